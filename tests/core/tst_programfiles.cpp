/*
 * Tests InstallProgramFiles, which fills the user's images folder from the installed images folder
 * found under the third AppPaths path. The first test builds an installed tree with a read-only
 * file and a subfolder, with one user picture already in place. It checks that only missing files
 * are copied, that subfolders come along, that a copy is owner-writable though its source is not,
 * and that a second run overwrites nothing. The second test points at a folder that does not exist
 * and checks the failure, the path named in the message, and that no images folder is created.
 */
#include "core/AppPaths.h"
#include "core/ProgramFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestProgramFiles : public QObject {
    Q_OBJECT

private slots:
    void copiesOnlyMissingPictures();
    void missingInstalledFolderIsReported();
};

namespace {

// On failure, QVERIFY and QCOMPARE return from this helper only; the failure is still recorded, so
// the calling test fails.
void writeFile(const QString& path, const QByteArray& content)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a copy that was never made fails the
    // comparison instead of stopping the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TestProgramFiles::copiesOnlyMissingPictures()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const AppPaths paths(dir.filePath(QStringLiteral("home")), dir.filePath(QStringLiteral("home/Lumivo.conf")),
                         dir.filePath(QStringLiteral("share")));
    const QString installed = dir.filePath(QStringLiteral("share/images"));
    writeFile(installed + QStringLiteral("/Move.ico"), "installed move");
    writeFile(installed + QStringLiteral("/Copy.ico"), "installed copy");
    writeFile(installed + QStringLiteral("/extra/Badge.png"), "installed badge");
    // Installed data is read-only.
    QVERIFY(QFile::setPermissions(installed + QStringLiteral("/Copy.ico"), QFile::ReadOwner | QFile::ReadGroup));
    // The user's own picture stays.
    writeFile(paths.imagesFolder() + QStringLiteral("/Move.ico"), "user move");

    QString error;
    QVERIFY2(InstallProgramFiles(paths, &error), qPrintable(error));
    QCOMPARE(readFile(paths.imagesFolder() + QStringLiteral("/Move.ico")), QByteArray("user move"));
    QCOMPARE(readFile(paths.imagesFolder() + QStringLiteral("/Copy.ico")), QByteArray("installed copy"));
    QCOMPARE(readFile(paths.imagesFolder() + QStringLiteral("/extra/Badge.png")), QByteArray("installed badge"));
    // The source was made read-only above; without the owner write bit on the copy, the user's
    // later edit below could not be written.
    QVERIFY(QFile::permissions(paths.imagesFolder() + QStringLiteral("/Copy.ico")) & QFile::WriteOwner);

    // A second start changes nothing, even a copy the user has edited since.
    writeFile(paths.imagesFolder() + QStringLiteral("/Copy.ico"), "user copy");
    QVERIFY2(InstallProgramFiles(paths, &error), qPrintable(error));
    QCOMPARE(readFile(paths.imagesFolder() + QStringLiteral("/Copy.ico")), QByteArray("user copy"));
}

void TestProgramFiles::missingInstalledFolderIsReported()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const AppPaths paths(dir.filePath(QStringLiteral("home")), dir.filePath(QStringLiteral("home/Lumivo.conf")),
                         dir.filePath(QStringLiteral("nowhere")));
    QString error;
    QVERIFY(!InstallProgramFiles(paths, &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(dir.filePath(QStringLiteral("nowhere/images")))),
             qPrintable(error));
    // A failed install must not leave an empty images folder behind.
    QVERIFY(!QFileInfo::exists(paths.imagesFolder()));
}

QTEST_GUILESS_MAIN(TestProgramFiles)
#include "tst_programfiles.moc"
