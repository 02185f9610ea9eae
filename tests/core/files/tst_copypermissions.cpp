// Copies of a picture are readable by no more users than the picture: a
// copy, a web copy and an e-mail copy get the picture's permission bits
// (less the file-creation mask, as cp gives them), also where they replace
// a file of their name that others could read.

#include "core/AppState.h"
#include "core/Messages.h"
#include "core/files/DerivedPictures.h"
#include "core/files/SafeCopy.h"
#include "support/derived_fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace derived_fixtures;

namespace {

// Returns the permission and special bits of path, or 07777 when stat fails; no test mode equals
// that value, so the compare fails.
unsigned permissionsOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 07777) : 07777u;
}

} // namespace

class TestCopyPermissions : public QObject {
    Q_OBJECT

private slots:
    // A umask of 022 removes nothing from 0600 or 0640, so each copy must show exactly the
    // picture's mode. The previous mask is restored after the test case.
    void initTestCase() { m_oldMask = ::umask(022); }
    void cleanupTestCase() { ::umask(m_oldMask); }
    void init();
    void copyHasThePicturesPermissions_data();
    void copyHasThePicturesPermissions();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_picture;
    AppState m_state;
    RecordingMessages m_messages;
    mode_t m_oldMask = 022;
};

// Each row gets a fresh temporary folder holding pics/private.jpg, with the print and web folders
// pointed inside it.
void TestCopyPermissions::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("pics")));
    m_picture = m_dir->filePath(QStringLiteral("pics/private.jpg"));
    QVERIFY(writeFile(m_picture, jpegBytes(twoColourPicture(320, 240))));
    m_state = AppState();
    m_state.setPictures({m_picture});
    m_state.PrintDirectory = m_dir->filePath(QStringLiteral("print"));
    m_state.WebDirectory = m_dir->filePath(QStringLiteral("web"));
    m_messages.clear();
}

void TestCopyPermissions::copyHasThePicturesPermissions_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<unsigned>("mode");
    // Each of the six ways runs with 0600 and with 0640, giving twelve rows.
    const QStringList ways = {QStringLiteral("copy"), QStringLiteral("copy over a readable file"),
                              QStringLiteral("move"), QStringLiteral("web copies"),
                              QStringLiteral("e-mail copy from the file"), QStringLiteral("e-mail copy of the view")};
    for (const QString& way : ways) {
        for (const unsigned mode : {0600u, 0640u})
            QTest::addRow("%s, %o", qPrintable(way), mode) << way << mode;
    }
}

void TestCopyPermissions::copyHasThePicturesPermissions()
{
    QFETCH(QString, way);
    QFETCH(unsigned, mode);
    // The picture's mode is set for each row before anything is copied.
    QVERIFY(::chmod(QFile::encodeName(m_picture).constData(), mode) == 0);
    const QString folder = m_dir->filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    DerivedPictures derived(m_state, m_messages);
    QStringList made;
    // Both "copy" rows start with "copy". The second first writes a 0644 file at the target name,
    // so the copy must not keep that file's wider mode.
    if (way.startsWith(QLatin1String("copy"))) {
        const QString target = QDir(folder).filePath(QStringLiteral("private.jpg"));
        if (way.endsWith(QLatin1String("readable file"))) {
            QVERIFY(writeFile(target, "an older copy"));
            QVERIFY(::chmod(QFile::encodeName(target).constData(), 0644) == 0);
        }
        const CopyOutcome copy = derived.CopyPictureTo(m_picture, folder);
        QVERIFY(copy.ok);
        made << copy.path;
    } else if (way == QLatin1String("move")) {
        const QString target = QDir(folder).filePath(QStringLiteral("moved.jpg"));
        // For a move, only the removal of the source is checked here; the moved file's mode is
        // then compared like the copies' modes.
        QVERIFY(moveFileSafely(m_picture, target).sourceRemoved);
        made << target;
    } else if (way == QLatin1String("web copies")) {
        WebCopySettings settings;
        // The four files expected below are a copy of the original and copies with the HR, MR and
        // LR suffixes.
        settings.sizes = {200, 100, 50, 80};
        settings.copyOriginal = true;
        QCOMPARE(derived.CreateWebFiles(m_picture, folder, settings), WebCopiesResult::Made);
        for (const char* name : {"private.jpg", "privateHR.jpg", "privateMR.jpg", "privateLR.jpg"})
            made << QDir(folder).filePath(QLatin1String(name));
    } else if (way == QLatin1String("e-mail copy from the file")) {
        made << derived.CreateEmailFileFromFile(m_picture, folder, 100, 80);
    } else {
        made << derived.CreateEmailFile(twoColourPicture(320, 240), m_picture, folder, 100, 80);
    }
    // Any message recorded by DerivedPictures fails the row, and the messages are printed as the
    // failure text.
    QVERIFY2(m_messages.texts().isEmpty(), qPrintable(m_messages.texts().join(QLatin1Char('\n'))));
    for (const QString& copy : made) {
        QVERIFY2(QFileInfo::exists(copy), qPrintable(copy));
        // The modes are compared as octal strings, so a failure prints, for example, 644 against
        // 600.
        QCOMPARE(QString::number(permissionsOf(copy), 8), QString::number(mode, 8));
    }
}

QTEST_GUILESS_MAIN(TestCopyPermissions)
#include "tst_copypermissions.moc"
