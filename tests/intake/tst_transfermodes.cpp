// Pictures taken from a card keep their permission bits (less the
// file-creation mask, as cp gives them): a private picture does not become
// readable by every user. A scanned page is a new file and gets the usual
// mode of new files.

#include "intake/CardFileCopy.h"
#include "intake/ScanFileWriter.h"
#include "support/TestPictures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

QString permissionsOf(const QString& path)
{
    // stat follows a link, so this is the mode of the file itself. Any failure reads as "missing",
    // and that word then shows in the QCOMPARE instead of a number.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("missing");
    // Keeps the permission bits plus the set-id and sticky bits, written in octal without a
    // leading zero: mode 0100640 gives "640".
    return QString::number(info.st_mode & 07777, 8);
}

// Sets the file-creation mask for its lifetime.
class CreationMask {
public:
    // umask returns the previous mask, which is kept so the destructor can put it back. Copying is
    // deleted, so the mask is restored exactly once.
    explicit CreationMask(mode_t mask) : m_old(::umask(mask)) {}
    ~CreationMask() { ::umask(m_old); }
    CreationMask(const CreationMask&) = delete;
    CreationMask& operator=(const CreationMask&) = delete;

private:
    mode_t m_old;
};

} // namespace

class TestTransferModes : public QObject {
    Q_OBJECT

private slots:
    // Four rows, copy and move, each with 0600 and 0640. %o writes the mode in octal, so a row is
    // named, for example, "move, 640".
    void cardCopyKeepsThePicturesPermissions_data()
    {
        QTest::addColumn<bool>("move");
        QTest::addColumn<unsigned>("mode");
        for (const bool move : {false, true}) {
            for (const unsigned mode : {0600u, 0640u})
                QTest::addRow("%s, %o", move ? "move" : "copy", mode) << move << mode;
        }
    }

    void cardCopyKeepsThePicturesPermissions()
    {
        QFETCH(bool, move);
        QFETCH(unsigned, mode);
        // Under mask 022 a new file gets 644 (see the scan test), so a target that came out as 644
        // would fail both modes. The mask itself leaves 0600 and 0640 unchanged.
        const CreationMask mask(022);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("card")));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("pictures")));
        const QString source = dir.filePath(QStringLiteral("card/IMG_0001.JPG"));
        QVERIFY(TestPictures::writeFile(source, TestPictures::jpegBytes(TestPictures::quarters(64, 32))));
        // chmod sets the mode exactly, whatever the mask is.
        QVERIFY(::chmod(QFile::encodeName(source).constData(), mode) == 0);
        const QString target = dir.filePath(QStringLiteral("pictures/IMG_0001.JPG"));

        const CardCopyResult result = copyCardFile(source, target, move);
        QVERIFY2(result.transferred(), qPrintable(result.error));
        // QString::number(0640, 8) is "640", the same form that permissionsOf gives.
        QCOMPARE(permissionsOf(target), QString::number(mode, 8));
    }

    void scanIsANewFileWithTheUsualMode_data()
    {
        QTest::addColumn<unsigned>("mask");
        QTest::addColumn<QString>("mode");
        // Both expected modes are 666 less the mask: 022 leaves 644 and 027 leaves 640.
        QTest::newRow("mask 022") << 022u << QStringLiteral("644");
        QTest::newRow("mask 027") << 027u << QStringLiteral("640");
    }

    void scanIsANewFileWithTheUsualMode()
    {
        QFETCH(unsigned, mask);
        QFETCH(QString, mode);
        const CreationMask creationMask(mask);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // An empty path means the writer failed, and QVERIFY2 then shows its error text.
        const ScanFileWriter::Result result = ScanFileWriter::writeNew(TestPictures::quarters(64, 32), dir.path());
        QVERIFY2(!result.path.isEmpty(), qPrintable(result.error));
        QCOMPARE(permissionsOf(result.path), mode);
    }
};

QTEST_GUILESS_MAIN(TestTransferModes)
#include "tst_transfermodes.moc"
