// A save writes the picture's bytes and keeps everything else that belongs
// to the file: its other hard links, its extended attributes and access
// control list, its owner, group and mode, and it works in a folder that
// takes no new names as long as the file itself may be written. A save
// killed at any step leaves the old or the new picture whole (after the
// recovery the next start makes).

#include "core/InPlaceWrite.h"
#include "support/Tracer.h"
#include "core/WholeFile.h"
#include "core/pictures/PictureSaver.h"
#include "support/FileSizeLimit.h"
#include "support/TestPictures.h"
#include "support/WriteProtection.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// In the child process: the file to save and the file with its new bytes.
const char* const kChildTarget = "LUMIVO_TEST_SAVE_TARGET";
const char* const kChildBytes = "LUMIVO_TEST_SAVE_BYTES";

// An access control list as the kernel keeps it: owner rw, user 4242 r,
// group r, mask r, others r.
QByteArray accessControlList()
{
    QByteArray acl;
    const auto put32 = [&acl](quint32 value) { acl.append(reinterpret_cast<const char*>(&value), 4); };
    const auto entry = [&](quint16 tag, quint16 permissions, quint32 id) {
        acl.append(reinterpret_cast<const char*>(&tag), 2);
        acl.append(reinterpret_cast<const char*>(&permissions), 2);
        put32(id);
    };
    put32(2);   // version
    entry(0x01, 6, quint32(-1));
    entry(0x02, 4, 4242);
    entry(0x04, 4, quint32(-1));
    entry(0x10, 4, quint32(-1));
    entry(0x20, 4, quint32(-1));
    return acl;
}

QByteArray attribute(const QString& path, const char* name)
{
    QByteArray value(4096, '\0');
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), name, value.data(), size_t(value.size()));
    return size < 0 ? QByteArray() : value.left(size);
}

struct stat statOf(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info;
}

} // namespace

class TestSavedIdentity : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void saveKeepsWhatBelongsToTheFile_data();
    void saveKeepsWhatBelongsToTheFile();
    void failedInPlaceWriteKeepsTheOldFile();
    void killedSaveLeavesAPictureWhole_data();
    void killedSaveLeavesAPictureWhole();

private:
    QString path(const QString& relative) const { return m_dir->filePath(relative); }
    QStringList entries(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_backups;
    QImage m_original;
    QByteArray m_old;   // the picture's file, large
    QByteArray m_new;   // a smaller picture for it
};

void TestSavedIdentity::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("pics")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("program")));
    qputenv("LUMIVO_HOME", QFile::encodeName(path(QStringLiteral("program"))));
    m_backups = InPlaceWrite::backupFolder();
    QVERIFY(m_backups.startsWith(path(QStringLiteral("program"))));
    m_original = TestPictures::pattern(160, 96);
    m_old = TestPictures::jpegBytes(m_original, 100);
    m_new = TestPictures::jpegBytes(m_original.transformed(QTransform().rotate(90)), 30);
    QVERIFY(m_new.size() < m_old.size());
    QVERIFY(TestPictures::writeFile(path(QStringLiteral("pics/real.jpg")), m_old));
}

void TestSavedIdentity::cleanup()
{
    qunsetenv("LUMIVO_HOME");
}

void TestSavedIdentity::saveKeepsWhatBelongsToTheFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("second hard link") << "hard link";
    QTest::newRow("extended attribute") << "attribute";
    QTest::newRow("access control list") << "acl";
    QTest::newRow("another user's file") << "owner";
    QTest::newRow("folder takes no new names") << "folder";
}

void TestSavedIdentity::saveKeepsWhatBelongsToTheFile()
{
    QFETCH(QString, kind);
    const QString real = path(QStringLiteral("pics/real.jpg"));
    const QString other = path(QStringLiteral("other.jpg"));
    const QByteArray realName = QFile::encodeName(real);
    const QByteArray comment("Harbour at dawn");
    if (kind == QLatin1String("hard link")) {
        QVERIFY(::link(realName.constData(), QFile::encodeName(other).constData()) == 0);
    } else if (kind == QLatin1String("attribute")) {
        if (::setxattr(realName.constData(), "user.comment", comment.constData(), size_t(comment.size()), 0) != 0)
            QSKIP("the file system here keeps no user attributes");
    } else if (kind == QLatin1String("acl")) {
        const QByteArray acl = accessControlList();
        if (::setxattr(realName.constData(), "system.posix_acl_access", acl.constData(), size_t(acl.size()), 0) != 0)
            QSKIP("the file system here keeps no access control lists");
    } else if (kind == QLatin1String("owner")) {
        if (::geteuid() != 0)
            QSKIP("only root can give a file to another user");
        QVERIFY(::chown(realName.constData(), 4242, 4343) == 0);
        QVERIFY(::chmod(realName.constData(), 0640) == 0);
    }
    const struct stat before = statOf(real);
    const QStringList folderBefore = entries(path(QStringLiteral("pics")));
    const QByteArray aclBefore = attribute(real, "system.posix_acl_access");

    QString error;
    {
        WriteProtection protection(m_dir->path());
        std::optional<WriteProtection::ActingAsNobody> acting;
        if (kind == QLatin1String("folder")) {
            // The file itself may be written by whoever saves it.
            QVERIFY(::chmod(realName.constData(), 0666) == 0);
            QVERIFY(QDir().mkpath(m_backups));
            protection.allowWriting(path(QStringLiteral("program")));
            protection.allowWriting(m_backups);
            if (!protection.protect(path(QStringLiteral("pics"))))
                QSKIP(WriteProtection::kUnsupported);
            acting.emplace(protection);
        }
        const QImage turned = m_original.transformed(QTransform().rotate(90));
        QVERIFY2(PictureSaver::saveOver(turned, real, 90, &error), qPrintable(error));
    }

    QCOMPARE(QImageReader(real).size(), QSize(96, 160));
    const struct stat after = statOf(real);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(after.st_mode, kind == QLatin1String("folder") ? (S_IFREG | 0666) : before.st_mode);
    QCOMPARE(attribute(real, "system.posix_acl_access"), aclBefore);
    if (kind == QLatin1String("hard link")) {
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_nlink, nlink_t(2));
        QCOMPARE(TestPictures::readFile(other), TestPictures::readFile(real));
    }
    if (kind == QLatin1String("attribute"))
        QCOMPARE(attribute(real, "user.comment"), comment);
    if (kind == QLatin1String("acl"))
        QCOMPARE(attribute(real, "system.posix_acl_access"), accessControlList());
    QCOMPARE(entries(path(QStringLiteral("pics"))), folderBefore);
    // No backup is left once a save is done.
    QCOMPARE(entries(m_backups), QStringList());
}

void TestSavedIdentity::failedInPlaceWriteKeepsTheOldFile()
{
    // A small file with a second link, and a new content the disk has no room for.
    const QString real = path(QStringLiteral("pics/small.txt"));
    const QByteArray old(300, 'o');
    QVERIFY(TestPictures::writeFile(real, old));
    QVERIFY(::link(QFile::encodeName(real).constData(), QFile::encodeName(path(QStringLiteral("other.txt"))).constData()) == 0);
    QString error;
    bool written = true;
    {
        const FileSizeLimit full(1024);
        written = WholeFile::write(real, QByteArray(5000, 'n'), &error);
    }
    QVERIFY(!written);
    QVERIFY2(error.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(error));
    QCOMPARE(TestPictures::readFile(real), old);
    QCOMPARE(TestPictures::readFile(path(QStringLiteral("other.txt"))), old);
    QCOMPARE(entries(m_backups), QStringList());
}

void TestSavedIdentity::killedSaveLeavesAPictureWhole_data()
{
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("replaced by a new file") << false;
    QTest::newRow("written in place (second hard link)") << true;
}

// The save runs in a child process that is killed at the n-th call of each
// system call that writes, names or flushes, for every n until it
// completes; after each kill the recovery of the next start runs.
void TestSavedIdentity::killedSaveLeavesAPictureWhole()
{
    QFETCH(bool, inPlace);
    LUMIVO_REQUIRE_STRACE(strace);
    const QString real = path(QStringLiteral("pics/real.jpg"));
    const QString other = path(QStringLiteral("other.jpg"));
    const QString newBytes = path(QStringLiteral("new.bin"));
    QVERIFY(TestPictures::writeFile(newBytes, m_new));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kChildTarget), real);
    environment.insert(QLatin1String(kChildBytes), newBytes);
    // The leak checker of a sanitizer build cannot run under a tracer.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    const QStringList calls = {"write", "pwrite64", "ftruncate", "fsync", "fdatasync", "rename",
                               "unlink", "fchown", "fchmod", "fsetxattr"};
    int kills = 0;
    int torn = 0;   // kills that left the file neither old nor new before the recovery
    for (const QString& call : calls) {
        for (int n = 1;; ++n) {
            QVERIFY(TestPictures::writeFile(real, m_old));
            QFile::remove(other);
            if (inPlace)
                QVERIFY(::link(QFile::encodeName(real).constData(), QFile::encodeName(other).constData()) == 0);
            QProcess child;
            child.setProcessEnvironment(environment);
            child.start(strace, {QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                 QStringLiteral("-e"), QStringLiteral("inject=%1:signal=KILL:when=%2").arg(call).arg(n),
                                 QCoreApplication::applicationFilePath()});
            QVERIFY(child.waitForFinished(60000));
            const bool completed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
            const QByteArray left = TestPictures::readFile(real);
            if (left != m_old && left != m_new)
                ++torn;
            // The next start recovers, or else the next save of the file.
            if (n % 2 == 1)
                InPlaceWrite::recoverAll();
            else
                WholeFile::finishInterruptedWrite(real);
            const QByteArray recovered = TestPictures::readFile(real);
            const QString where = QStringLiteral("%1 #%2").arg(call).arg(n);
            QVERIFY2(recovered == m_old || recovered == m_new, qPrintable(where));
            if (inPlace) {
                QCOMPARE(statOf(other).st_ino, statOf(real).st_ino);
                QVERIFY2(TestPictures::readFile(other) == recovered, qPrintable(where));
            }
            InPlaceWrite::recoverAll();
            QCOMPARE(entries(m_backups), QStringList());
            if (completed) {
                QVERIFY2(recovered == m_new, qPrintable(where + child.readAllStandardError()));
                break;
            }
            ++kills;
            QVERIFY2(n < 100, qPrintable(where));
        }
    }
    QVERIFY(kills > 3);
    // Written in place, a kill between the new bytes and the cut to their
    // length leaves a torn file that only the recovery makes whole.
    if (inPlace)
        QVERIFY(torn > 0);
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(kChildTarget)) {
        const QByteArray bytes = TestPictures::readFile(qEnvironmentVariable(kChildBytes));
        QString error;
        if (bytes.isEmpty() || !WholeFile::write(qEnvironmentVariable(kChildTarget), bytes, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestSavedIdentity test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_savedidentity.moc"
