// Turning an album picture writes its three versions over their own files,
// low, medium, high; a version that may not be written ends the turning
// there with its reason, and what was turned before stays turned.

#include "AlbumFixture.h"
#include "webalbum/AlbumTurner.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

class TestAlbumProtectedTurn : public QObject {
    Q_OBJECT

private slots:
    void writeProtectedVersionEndsTheTurn_data()
    {
        QTest::addColumn<int>("locked");   // 0 low, 1 medium, 2 high
        QTest::newRow("low version") << 0;
        QTest::newRow("medium version") << 1;
        QTest::newRow("high version") << 2;
    }

    void writeProtectedVersionEndsTheTurn()
    {
        QFETCH(int, locked);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString low = AlbumFixture::webCopies(dir.path(), QStringLiteral("t"), 1);
        QVERIFY(!low.isEmpty());
        const QStringList versions = {low, dir.filePath(QStringLiteral("tMR.jpg")), dir.filePath(QStringLiteral("tHR.jpg"))};
        QList<QSize> sizes;
        QList<QByteArray> bytes;
        for (const QString& version : versions) {
            sizes.append(QImageReader(version).size());
            bytes.append(TestPictures::readFile(version));
        }
        // No write bit at all protects the file from root as well.
        QVERIFY(QFile::setPermissions(versions.at(locked), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

        const AlbumTurn turn = AlbumTurner::turnVersions(low, 1);
        QVERIFY(turn.error.contains(QDir::toNativeSeparators(versions.at(locked))));
        QVERIFY2(turn.error.contains(QString::fromLocal8Bit(std::strerror(EACCES))), qPrintable(turn.error));
        for (int i = 0; i < versions.size(); ++i) {
            if (i < locked)
                QCOMPARE(QImageReader(versions.at(i)).size(), sizes.at(i).transposed());
            else
                QCOMPARE(TestPictures::readFile(versions.at(i)), bytes.at(i));
        }
    }
};

QTEST_GUILESS_MAIN(TestAlbumProtectedTurn)
#include "tst_albumprotectedturn.moc"
