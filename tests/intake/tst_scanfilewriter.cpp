/*
 * Checks that ScanFileWriter::writeNew saves an image as the next free "Scan" file in a folder,
 * and that it reports either the new path or an error text. Each test makes its own QTemporaryDir,
 * puts empty look-alike files in it and calls writeNew. It then lists the folder, so a leftover
 * temporary file or a half-made folder fails the test. Numbering is tried from four-digit names up
 * past the 32-bit limit to the end of the 64-bit range. Folder creation is tried both where it can
 * succeed and where a file stands in the way.
 */
#include "intake/ScanFileWriter.h"

#include <QtTest>

class TestScanFileWriter : public QObject {
    Q_OBJECT
private slots:
    void writesTheNextNumber()
    {
        QTemporaryDir dir;
        QImage page(30, 20, QImage::Format_RGB888);
        page.fill(Qt::blue);
        // Other files and names that only look alike do not count.
        for (const char* name : {"Scan0007.bmp", "Scan12.jpg", "Scanner0099.bmp", "photo.bmp"}) {
            QFile file(dir.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const ScanFileWriter::Result first = ScanFileWriter::writeNew(page, dir.path());
        QVERIFY2(first.error.isEmpty(), qPrintable(first.error));
        // The name has four digits with leading zeros and is one above the highest: 7 gives 0008.
        QCOMPARE(first.path, dir.filePath(QStringLiteral("Scan0008.bmp")));
        const QImage written(first.path);
        QCOMPARE(written.size(), page.size());
        QCOMPARE(written.pixel(5, 5), qRgb(0, 0, 255));
        // The first write now counts as taken, so a second call moves on to 0009. The folder then
        // holds the four placeholders plus two scans, which are the six files counted below.
        QCOMPARE(ScanFileWriter::writeNew(page, dir.path()).path, dir.filePath(QStringLiteral("Scan0009.bmp")));
        // No temporary file stays behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 6);
    }

    void numbersBeyondThe32BitRange_data()
    {
        QTest::addColumn<QString>("highest");   // the scan file already there
        QTest::addColumn<QString>("written");   // the new file; empty: none, with a message
        QTest::newRow("last 32-bit number") << "Scan2147483647.bmp" << "Scan2147483648.bmp";
        QTest::newRow("beyond 32 bits") << "Scan4294967296.bmp" << "Scan4294967297.bmp";
        QTest::newRow("one before the last") << "Scan9223372036854775806.bmp" << "Scan9223372036854775807.bmp";
        // 9223372036854775807 is the largest qint64, so there is no next number. The row expects
        // no file and an error.
        QTest::newRow("the last number") << "Scan9223372036854775807.bmp" << QString();
        // A number too long for 64 bits gets no file either. Its error must still name the largest
        // possible file name.
        QTest::newRow("more digits than any number") << "Scan99999999999999999999999.bmp" << QString();
    }
    void numbersBeyondThe32BitRange()
    {
        QFETCH(QString, highest);
        QFETCH(QString, written);
        QTemporaryDir dir;
        // Scan0001.bmp sits below each row's number, so the result has to follow the highest file,
        // not the first one found.
        for (const QString& name : {QStringLiteral("Scan0001.bmp"), highest}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QImage page(8, 8, QImage::Format_RGB888);
        page.fill(Qt::red);
        const ScanFileWriter::Result result = ScanFileWriter::writeNew(page, dir.path());
        QStringList expected{QStringLiteral("Scan0001.bmp"), highest};
        if (written.isEmpty()) {
            QVERIFY(result.path.isEmpty());
            // For both refused rows, the message must name the last usable file name and the
            // folder, written with the platform's separators.
            QVERIFY2(result.error.contains(QStringLiteral("Scan9223372036854775807.bmp")), qPrintable(result.error));
            QVERIFY2(result.error.contains(QDir::toNativeSeparators(dir.path())), qPrintable(result.error));
        } else {
            QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
            QCOMPARE(result.path, dir.filePath(written));
            QCOMPARE(QImage(result.path).size(), page.size());
            expected.append(written);
        }
        // Nothing else, not even a temporary file.
        QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        // Both lists are sorted so the comparison does not depend on entryList order.
        files.sort();
        expected.sort();
        QCOMPARE(files, expected);
    }

    void makesAMissingFolder()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Pictures/new"));
        QImage page(4, 4, QImage::Format_Grayscale8);
        page.fill(0);
        // Both missing levels are created, and an empty folder starts at 0001. The expected path
        // is joined with a forward slash.
        QCOMPARE(ScanFileWriter::writeNew(page, folder).path, folder + QStringLiteral("/Scan0001.bmp"));
    }

    void folderThatCannotBeMadeLeavesNothing()
    {
        QTemporaryDir dir;
        // A file stands where the folder should be.
        QFile blocker(dir.filePath(QStringLiteral("Pictures")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QImage page(4, 4, QImage::Format_Grayscale8);
        page.fill(0);
        // The target lies under a plain file, so the folder cannot be created.
        const QString folder = blocker.fileName() + QStringLiteral("/scans");
        const ScanFileWriter::Result result = ScanFileWriter::writeNew(page, folder);
        QVERIFY(result.path.isEmpty());
        QVERIFY2(result.error.contains(QDir::toNativeSeparators(folder)), qPrintable(result.error));
        // AllEntries also lists folders, so this proves that nothing was left beside the blocker:
        // no partial folder and no file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Pictures")});
    }
};

QTEST_GUILESS_MAIN(TestScanFileWriter)
#include "tst_scanfilewriter.moc"
