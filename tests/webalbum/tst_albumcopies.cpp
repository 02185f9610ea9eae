// An album's picture copies are readable by no more users than their
// pictures: each gets its picture's permission bits, less the file-creation
// mask, as cp gives them.

#include "webalbum/AlbumCopies.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

class TestAlbumCopies : public QObject {
    Q_OBJECT

private slots:
    // The mask is fixed at 022 for the whole run so the expected modes below do not depend on the
    // user's own mask; the previous mask is kept here and put back in cleanupTestCase.
    void initTestCase() { m_oldMask = ::umask(022); }
    void cleanupTestCase() { ::umask(m_oldMask); }

    void copyHasThePicturesPermissions_data()
    {
        QTest::addColumn<uint>("mode");
        QTest::addColumn<uint>("expected");
        QTest::newRow("0600") << 0600u << 0600u;
        QTest::newRow("0640") << 0640u << 0640u;
        // The mask takes the group and other write bits from the picture's mode: 0666 & ~022 =
        // 0644, so a copy never ends up more writable than the mask allows.
        QTest::newRow("0666 less the mask") << 0666u << 0644u;
    }

    void copyHasThePicturesPermissions()
    {
        QFETCH(uint, mode);
        QFETCH(uint, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString picture = dir.filePath(QStringLiteral("pictureLR.jpg"));
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(QByteArray(4096, 'x')) == 4096);
        file.close();
        // chmod sets the picture's bits exactly, so the mode QFile gave it on creation has no
        // effect on the row being tested.
        QCOMPARE(::chmod(QFile::encodeName(picture).constData(), mode), 0);
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Pics")));
        const QString target = dir.filePath(QStringLiteral("Pics/pictureLR.jpg"));

        AlbumCopies copies;
        // The test expects an empty string from copy and an empty list from commit; the target's
        // mode is read only after commit.
        QCOMPARE(copies.copy(picture, target), QString());
        QCOMPARE(copies.commit(), QStringList());
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &info), 0);
        // The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops the
        // file-type bits of st_mode.
        QCOMPARE(uint(info.st_mode & 07777), expected);
    }

private:
    mode_t m_oldMask = 022;
};

QTEST_MAIN(TestAlbumCopies)
#include "tst_albumcopies.moc"
