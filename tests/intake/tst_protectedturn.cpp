// Turning in the rename window writes the picture over its own file; a
// file that may not be written is reported and stays as it is.

#include "intake/BatchRename.h"
#include "support/TestPictures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

class TestProtectedTurn : public QObject {
    Q_OBJECT

private slots:
    void writeProtectedPictureIsNotTurned_data()
    {
        QTest::addColumn<int>("permissions");
        // No write bit at all protects the file from root as well.
        QTest::newRow("0444") << int(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        QTest::newRow("0400") << int(QFile::ReadOwner);
    }

    void writeProtectedPictureIsNotTurned()
    {
        QFETCH(int, permissions);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("a.jpg"));
        const QByteArray before = TestPictures::jpegBytes(TestPictures::quarters(64, 32));
        QVERIFY(TestPictures::writeFile(path, before));
        QVERIFY(QFile::setPermissions(path, QFile::Permissions(permissions)));

        QString error;
        QVERIFY(!BatchRename::turnPicture(path, 1, &error));
        QVERIFY2(error.contains(QString::fromLocal8Bit(std::strerror(EACCES))), qPrintable(error));
        QCOMPARE(TestPictures::readFile(path), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.jpg")});
    }
};

QTEST_GUILESS_MAIN(TestProtectedTurn)
#include "tst_protectedturn.moc"
