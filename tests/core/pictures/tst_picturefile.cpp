/*
 * Checks that a named pipe, a folder, or a sparse file of 64 GiB placed at a picture's path is
 * refused in the same way by PictureFile::open, PictureReader::canRead and read, decodeAtWidth and
 * copyFileSafely. Each data row names the kind of thing to build and a phrase that every error
 * must contain. The test builds that thing in a temporary folder and then asks each reader in
 * turn.
 */
#include "core/pictures/PictureFile.h"
#include "core/pictures/PictureReader.h"
#include "core/files/SafeCopy.h"
#include "core/files/WebCopies.h"
#include "support/SpecialFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Every reader of picture files (copies, e-mail and web copies, the picture
// reader) opens them the same way: only regular files of a picture's size.
class TestPictureFile : public QObject {
    Q_OBJECT

private slots:
    void refusesWhatIsNoPictureFile_data()
    {
        QTest::addColumn<QString>("kind");     // what lies at the path
        QTest::addColumn<QString>("reason");   // a part of every error
        QTest::newRow("named pipe") << "pipe" << "not an ordinary file";
        QTest::newRow("folder") << "folder" << "not an ordinary file";
        QTest::newRow("far larger than memory") << "sparse" << "too large";
    }

    void refusesWhatIsNoPictureFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("picture.jpg"));
        // The pipe is held here so that it lives until the test ends, while every reader tries the
        // path.
        std::unique_ptr<NamedPipe> pipe;
        // Any kind other than pipe or folder gets a sparse file of 64 << 30 bytes (64 GiB),
        // refused for its size and not its content.
        if (kind == QLatin1String("pipe"))
            QVERIFY((pipe = std::make_unique<NamedPipe>(path))->isValid());
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        else
            QVERIFY(makeSparseJpeg(path, qint64(64) << 30));

        PictureFile file;
        QString error;
        QVERIFY(!file.open(path, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));

        QVERIFY(!PictureReader::canRead(path));
        // Cleared so that the check below shows that read() itself wrote the reason, not the
        // earlier open().
        error.clear();
        QVERIFY(PictureReader::read(path, &error).isNull());
        QVERIFY2(error.contains(reason), qPrintable(error));

        const ReducedPicture reduced = decodeAtWidth(path, 640);
        QVERIFY(reduced.image.isNull());
        QVERIFY2(reduced.error.contains(reason), qPrintable(reduced.error));

        const QString copy = dir.filePath(QStringLiteral("copy.jpg"));
        const FileCopyResult copied = copyFileSafely(path, copy);
        QVERIFY(!copied.ok);
        QVERIFY2(copied.error.contains(reason), qPrintable(copied.error));
        // A refused copy leaves no file at the destination.
        QVERIFY(!QFileInfo::exists(copy));
    }
};

QTEST_GUILESS_MAIN(TestPictureFile)
#include "tst_picturefile.moc"
