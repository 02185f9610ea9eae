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
        QCOMPARE(first.path, dir.filePath(QStringLiteral("Scan0008.bmp")));
        const QImage written(first.path);
        QCOMPARE(written.size(), page.size());
        QCOMPARE(written.pixel(5, 5), qRgb(0, 0, 255));
        QCOMPARE(ScanFileWriter::writeNew(page, dir.path()).path, dir.filePath(QStringLiteral("Scan0009.bmp")));
        // No temporary file stays behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 6);
    }

    void makesAMissingFolder()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Pictures/new"));
        QImage page(4, 4, QImage::Format_Grayscale8);
        page.fill(0);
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
        const QString folder = blocker.fileName() + QStringLiteral("/scans");
        const ScanFileWriter::Result result = ScanFileWriter::writeNew(page, folder);
        QVERIFY(result.path.isEmpty());
        QVERIFY2(result.error.contains(QDir::toNativeSeparators(folder)), qPrintable(result.error));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Pictures")});
    }
};

QTEST_GUILESS_MAIN(TestScanFileWriter)
#include "tst_scanfilewriter.moc"
