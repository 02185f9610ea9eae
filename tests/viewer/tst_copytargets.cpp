// Where the command bar's copies go: a link in the target folder is
// replaced, never written through; a folder that is not a full path makes
// nothing; a full disk is reported with the file and the system's reason.

#include "CommandBarFixture.h"

#include "support/FileSizeLimit.h"
#include "support/Patience.h"

#include <cerrno>
#include <cstring>

// Each test builds its own Fixture; f.h gives the settings, messages, state and folder, and
// f.click presses a command bar entry.
class TestCopyTargets : public QObject {
    Q_OBJECT

private slots:
    // Rows pair a command bar item with the subfolder its copy is written to; the Web row depends
    // on CopyOriganal, which the test sets.
    void linkInTargetFolderIsReplaced_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("folder");
        QTest::newRow("Copy") << int(CopyQueued) << "copy";
        QTest::newRow("Move") << int(MoveQueued) << "move";
        QTest::newRow("Print") << int(PrintQueued) << "print";
        QTest::newRow("Web with the original") << int(Web) << "web";
    }

    void linkInTargetFolderIsReplaced()
    {
        QFETCH(int, item);
        QFETCH(QString, folder);
        Fixture f;
        f.h.settings->setFlag(QStringLiteral("CopyOriganal"), true);
        // Another picture, outside the folder, that a link there points to.
        const QString other = f.h.dir.filePath(QStringLiteral("other/precious.jpg"));
        const QByteArray otherBytes = TestPictures::jpegBytes(TestPictures::quarters(20, 10));
        QVERIFY(QDir().mkpath(QFileInfo(other).absolutePath()));
        QVERIFY(TestPictures::writeFile(other, otherBytes));
        const QString target = f.out(folder + QStringLiteral("/holiday.2004.jpg"));
        QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
        // The target name is a symbolic link to the outside picture before the window opens, so
        // the command meets the link when it writes.
        QVERIFY(QFile::link(other, target));
        QVERIFY(f.open());

        f.click(item);
        // The copy runs on another thread, so the test polls until the link is gone and then until
        // the operation ends.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo(target).isSymLink(), Patience::kOtherThreadMs);
        QTRY_VERIFY_WITH_TIMEOUT(!f.context().operationRunning(), Patience::kOtherThreadMs);
        // The target now holds the shown picture's bytes, while the linked-to file and the source
        // keep theirs.
        QCOMPARE(TestPictures::readFile(target), f.bytes);
        QCOMPARE(TestPictures::readFile(other), otherBytes);
        QCOMPARE(TestPictures::readFile(f.picture), f.bytes);
        QCOMPARE(f.h.messages.count(), 0);
    }

    void folderThatIsNoFullPathMakesNothing_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("type");
        QTest::newRow("relative, Copy") << "relative/out" << "Copy";
        QTest::newRow("home shorthand, Move") << "~/x" << "Move";
        QTest::newRow("relative, Email") << "relative/out" << "Email";
        QTest::newRow("relative, Web") << "relative/out" << "Web";
    }

    void folderThatIsNoFullPathMakesNothing()
    {
        QFETCH(QString, folder);
        QFETCH(QString, type);
        Fixture f;
        const QByteArray typeName = type.toLatin1();
        // One button whose folder is the row's relative or ~ path and whose type is the row's
        // type.
        f.writeButtons({{"Odd folder", folder, typeName.constData(), true, 0}});
        const QString started = f.h.dir.filePath(QStringLiteral("started"));
        QVERIFY(QDir().mkpath(started));
        const QString before = QDir::currentPath();
        // The working folder is switched to an empty one, so a file made from the relative path
        // would land there; it is restored before any check can fail and return early.
        QVERIFY(QDir::setCurrent(started));
        QVERIFY(f.open());
        f.click(0);
        QDir::setCurrent(before);

        QCOMPARE(f.h.messages.count(), 1);
        QVERIFY2(f.h.messages.last().contains(folder) && f.h.messages.last().contains("not a full path"),
                 qPrintable(f.h.messages.last()));
        // Nothing was created there, the list is unchanged, nothing was queued for e-mail and the
        // busy colour is off.
        QVERIFY(QDir(started).isEmpty());
        QCOMPARE(f.h.state.PictureList, QStringList({f.picture, f.second}));
        QCOMPARE(f.h.state.EmailQueue.count(), 0);
        QVERIFY(!f.context().isBusyColour());
    }

    void fullDiskNamesFileAndReason()
    {
        Fixture f;
        QVERIFY(f.open());
        const QString target = f.out(QStringLiteral("copy/holiday.2004.jpg"));
        {
            // The size limit, half the picture, exists only for the click; the message must then
            // carry the system text for EFBIG.
            const FileSizeLimit full(f.bytes.size() / 2);
            f.click(CopyQueued);
        }
        QCOMPARE(f.h.messages.count(), 1);
        const QString message = f.h.messages.last();
        QVERIFY2(message.contains(target), qPrintable(message));
        QVERIFY2(message.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(message));
        QVERIFY(!QFileInfo::exists(target));
        // No file, hidden or not, remains in the copy folder, so no partial or temporary copy is
        // left behind.
        QCOMPARE(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(f.h.state.EmailQueue.count(), 0);
    }
};

// Runs the slots; the moc include builds the meta-object for the class declared here.
QTEST_MAIN(TestCopyTargets)
#include "tst_copytargets.moc"
