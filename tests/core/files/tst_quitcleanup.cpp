/*
 * Tests what RunQuit does at program end. Only e-mail copies that are recorded in the ledger, lie
 * directly in the folder of an Email button that queues, and are JPEG files get deleted, and only
 * when the CleanUpEmail flag is on. The last pictures are always written. Before each test, init
 * builds a new file tree, a ledger written by a separate ledger object standing in for an earlier
 * run, and a button list. Each test then reads the ledger back with a new object, runs RunQuit,
 * and checks the report, the files on disk and the remaining ledger entries.
 */
#include "core/AppPaths.h"
#include "core/AppState.h"
#include "core/files/EmailCopyLedger.h"
#include "core/Messages.h"
#include "core/files/PlayListFile.h"
#include "core/files/QuitCleanup.h"
#include "core/settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

bool makeFile(const QString& path)
{
    QFile file(path);
    // Parent folders are made first so nested names like "mail/sub/eEM.jpg" work. The 4-byte write
    // check confirms the file really holds content.
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly)
        && file.write("jpeg") == 4;
}

UserButton button(const QString& path, bool sendList)
{
    UserButton b;
    b.name = QFileInfo(path).fileName();
    b.path = path;
    b.type = QStringLiteral("Email");
    // sendList is the flag the cleanup looks at to decide whether a button's folder is cleaned.
    b.sendList = sendList;
    return b;
}

QStringList sorted(QStringList list)
{
    // The order of report.deleted is not relied on, so lists are sorted before comparison.
    list.sort();
    return list;
}

} // namespace

class TestQuitCleanup : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        m_paths = std::make_unique<AppPaths>(AppPaths::underFolder(m_dir->filePath("prog")));
        m_settings = std::make_unique<SettingsStore>(m_paths->settingsFile());

        // mail: a queueing button; keep: a button that does not queue; gone:
        // a queueing button whose folder does not exist.
        for (const char* name : {"mail/aEM.jpg", "mail/bem.JPG", "mail/Poem.jpg", "mail/cEM.png",
                                 "keep/dEM.jpg", "mail/sub/eEM.jpg"})
            QVERIFY(makeFile(path(name)));
        // A folder with content under a copy's name cannot be deleted as a file. It is how a
        // failed delete reaches report.notDeleted.
        QVERIFY(QDir().mkpath(path("mail/busyEM.jpg/inside")));  // cannot be removed as a file

        // Recorded by an earlier run: a fresh ledger object reads them back.
        EmailCopyLedger earlier = EmailCopyLedger::forProgram(*m_paths);
        // aEM.jpg is recorded twice, to show the ledger keeps one entry. gone/fEM.jpg is recorded
        // though no such file was made.
        for (const char* name : {"mail/aEM.jpg", "mail/bem.JPG", "mail/cEM.png", "keep/dEM.jpg",
                                 "mail/sub/eEM.jpg", "gone/fEM.jpg", "mail/aEM.jpg"})
            QVERIFY(earlier.record(path(name)));

        // The default-built first button, the trailing slash on the mail folder and the missing
        // gone folder are all cases the cleanup must get past without error.
        m_state.Buttons = {UserButton(), button(path("mail") + "/", true), button(path("keep"), false),
                           button(path("gone"), true)};
        m_state.setPictures({"/p/one.jpg", "/p/two.jpg"});
    }

    void ledgerKeepsAbsolutePathsOnce()
    {
        EmailCopyLedger ledger = EmailCopyLedger::forProgram(*m_paths);
        QCOMPARE(ledger.file(), m_paths->programFile("EmailCopies.lst"));
        QCOMPARE(ledger.entries(), QStringList({path("mail/aEM.jpg"), path("mail/bem.JPG"),
                                                path("mail/cEM.png"), path("keep/dEM.jpg"),
                                                path("mail/sub/eEM.jpg"), path("gone/fEM.jpg")}));
        // An empty path is refused and not stored.
        QVERIFY(!ledger.record(QString()));
    }

    void quitDeletesOnlyRecordedCopiesOfQueueingButtons()
    {
        m_settings->setFlag("CleanUpEmail", true);
        EmailCopyLedger ledger = EmailCopyLedger::forProgram(*m_paths);
        QVERIFY(ledger.record(path("mail/busyEM.jpg")));
        RecordingMessages messages;

        const QuitReport report = RunQuit(m_state, *m_settings, *m_paths, ledger, messages);

        QVERIFY(report.cleanedUp);
        // Of the recorded copies, only the two JPEGs directly in the queueing mail folder go. The
        // png, the copy in the subfolder and the copy in the non-queueing keep folder stay, and
        // the unrecorded Poem.jpg stays despite its name.
        QCOMPARE(sorted(report.deleted), QStringList({path("mail/aEM.jpg"), path("mail/bem.JPG")}));
        QCOMPARE(report.notDeleted, QStringList{path("mail/busyEM.jpg")});
        QVERIFY(!QFileInfo::exists(path("mail/aEM.jpg")));
        QVERIFY(!QFileInfo::exists(path("mail/bem.JPG")));
        for (const char* kept : {"mail/Poem.jpg", "mail/cEM.png", "keep/dEM.jpg", "mail/sub/eEM.jpg"})
            QVERIFY2(QFileInfo::exists(path(kept)), kept);
        // Deleted and vanished copies leave the ledger; the rest stay for later.
        QCOMPARE(ledger.entries(), QStringList({path("mail/cEM.png"), path("keep/dEM.jpg"),
                                                path("mail/sub/eEM.jpg"), path("mail/busyEM.jpg")}));
        // The failed delete and the missing folder do not stop the last pictures.
        QVERIFY(report.lastPicturesSaved);
        QCOMPARE(PlayListFile::read(m_paths->lastPicturesFile()), m_state.PictureList);
        QCOMPARE(messages.count(), 0);
    }

    void quitWithoutCleanUpDeletesNothing_data()
    {
        QTest::addColumn<bool>("cleanUp");
        QTest::addColumn<bool>("buttonsLoaded");
        QTest::newRow("setting off") << false << true;
        // With the setting on but no buttons loaded, nothing is deleted. The ledger still loses
        // the entry whose file no longer exists, which takes it from 6 entries to 5.
        QTest::newRow("no buttons loaded") << true << false;
    }

    void quitWithoutCleanUpDeletesNothing()
    {
        QFETCH(bool, cleanUp);
        QFETCH(bool, buttonsLoaded);
        m_settings->setFlag("CleanUpEmail", cleanUp);
        if (!buttonsLoaded)
            m_state.Buttons.clear();
        EmailCopyLedger ledger = EmailCopyLedger::forProgram(*m_paths);
        const QStringList before = ledger.entries();
        RecordingMessages messages;

        const QuitReport report = RunQuit(m_state, *m_settings, *m_paths, ledger, messages);

        QVERIFY(report.deleted.isEmpty());
        QVERIFY(QFileInfo::exists(path("mail/aEM.jpg")));
        QVERIFY(QFileInfo::exists(path("mail/bem.JPG")));
        QCOMPARE(ledger.entries().size(), cleanUp ? 5 : before.size());  // only gone/fEM.jpg may go
        QVERIFY(report.lastPicturesSaved);
        QCOMPARE(PlayListFile::read(m_paths->lastPicturesFile()), m_state.PictureList);
    }

    void quitBeforeAnyPicturesLeavesEmptyLastPictures()
    {
        // A fresh AppState has no pictures, so the last-pictures file must still be written, with
        // zero bytes.
        AppState fresh;
        EmailCopyLedger ledger = EmailCopyLedger::forProgram(*m_paths);
        RecordingMessages messages;
        const QuitReport report = RunQuit(fresh, *m_settings, *m_paths, ledger, messages);
        QVERIFY(report.lastPicturesSaved);
        QFile file(m_paths->lastPicturesFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.size(), 0);
    }

private:
    QString path(const char* relative) const { return m_dir->filePath(QString::fromUtf8(relative)); }

    // The folder, paths and settings are held by pointer so init can rebuild them for every test.
    // AppPaths and SettingsStore depend on the folder, so they are made after it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<AppPaths> m_paths;
    std::unique_ptr<SettingsStore> m_settings;
    AppState m_state;
};

QTEST_GUILESS_MAIN(TestQuitCleanup)
#include "tst_quitcleanup.moc"
