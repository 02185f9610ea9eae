/*
 * Tests what the command bar's buttons do when clicked: building the bar at start, reporting icons
 * that cannot load, and reloading the bar from the ini file. They also cover what each button type
 * does: copy, move, print, e-mail, web and unknown types, the clear-queue commands and the
 * separate Print button. Each test builds a Fixture, opens the window with or without a picture
 * list, and clicks an item. It then checks the files written under the output folders, the queues
 * and picture list in AppState, the status panels and the recorded messages. The last tests cover
 * clicks made while a picture still decodes and while an operation runs.
 */
#include "CommandBarFixture.h"

#include "core/files/EmailCopyLedger.h"
#include "core/ProgramFiles.h"
#include "support/TestPictures.h"
#include "viewer/PagingButton.h"
#include "viewer/ViewerCommandBar.h"
#include "viewer/ViewerControls.h"
#include "widgets/CommandBar.h"
#include "widgets/ImageView.h"
#include "support/Patience.h"

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QToolButton>

#include <cmath>


class TestCommandBarClicks : public QObject {
    Q_OBJECT

private slots:
    void barIsBuiltAtStartUp()
    {
        Fixture f;
        QVERIFY(f.open(false));
        // The bar holds one item for each button the fixture defines, ButtonCount in all, under
        // the User Buttons caption.
        QCOMPARE(f.bar().itemCount(), int(ButtonCount));
        QCOMPARE(f.bar().pageCaption(), QStringLiteral("User Buttons"));
        // Web has an icon and LowerCaseEmail has none, so the bar must build items both with and
        // without a picture.
        QVERIFY(f.bar().itemHasPicture(Web));
        QVERIFY(!f.bar().itemHasPicture(LowerCaseEmail));
        QCOMPARE(f.h.messages.count(), 0);
    }

    void unloadableBarPicturesReportedOnce()
    {
        // With Fixture(false) the bar's icon files cannot be loaded; the failures are gathered
        // into one message that names each file, not one message per icon.
        Fixture f(false);
        QVERIFY(f.open(false));
        QCOMPARE(f.h.messages.count(), 1);
        for (const char* file : {"CopyEM.ico", "MoveEM.ico", "PrintEM.ico", "EMList.ico", "Em.ico", "Web.ico",
                                 "EMHR.ico", "Copy.ico", "Move.ico"})
            QVERIFY2(f.h.messages.last().contains(QLatin1String(file)), file);
        // The bar is still built in full, with its captions, when its icons fail.
        QCOMPARE(f.bar().itemCount(), int(ButtonCount));
        QCOMPARE(f.bar().itemCaption(Web), QStringLiteral("Web"));
    }

    void reloadKeepsOrReplacesBar()
    {
        Fixture f;
        QVERIFY(f.open(false));
        // For an ini file with no button entries, reloading keeps the bar as it was, both on
        // screen and in AppState's button count.
        QVERIFY(TestPictures::writeFile(f.h.paths.iniFile(), "[Other]\nKey=1\n"));
        f.h.window->commandBar().LoadButtonBar();
        QCOMPARE(f.bar().itemCount(), int(ButtonCount));
        QCOMPARE(f.h.state.buttonCount(), int(ButtonCount));

        // Writing a single button and reloading replaces the whole bar with that one item at index
        // 0.
        f.writeButtons({{"Only", f.out("only"), "Copy", false, 0}});
        f.h.window->commandBar().LoadButtonBar();
        QCOMPARE(f.bar().itemCount(), 1);
        QCOMPARE(f.bar().itemCaption(0), QStringLiteral("Only"));
        QCOMPARE(f.h.messages.count(), 0);
    }

    void emptyListMakesFolderAndShowsMessageOnce_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("folder");
        QTest::newRow("Copy") << int(CopyQueued) << "copy";
        QTest::newRow("Move") << int(MoveQueued) << "move";
        QTest::newRow("Email") << int(EmailQueued) << "mail";
        QTest::newRow("Web") << int(Web) << "web";
        // A button whose type the bar does not know still gets its folder made and shows the same
        // message.
        QTest::newRow("unknown type") << int(LowerCaseEmail) << "odd";
    }

    void emptyListMakesFolderAndShowsMessageOnce()
    {
        QFETCH(int, item);
        QFETCH(QString, folder);
        Fixture f;
        QVERIFY(f.open(false));
        // With no picture list the click makes the button's folder, leaves it empty and shows
        // kNoPicturesMessage once; nothing is queued for e-mail.
        f.click(item);
        QVERIFY(QFileInfo(f.out(folder)).isDir());
        QVERIFY(QDir(f.out(folder)).isEmpty());
        QCOMPARE(f.h.messages.texts(), QStringList{QString::fromLatin1(kNoPicturesMessage)});
        QCOMPARE(f.h.state.EmailQueue.count(), 0);
    }

    void unknownTypeOnlyMakesFolder()
    {
        Fixture f;
        QVERIFY(f.open());
        // With a picture shown, an unknown type does nothing beyond making its empty folder, and
        // it shows no message.
        f.click(LowerCaseEmail);
        QVERIFY(QFileInfo(f.out(QStringLiteral("odd"))).isDir());
        QVERIFY(QDir(f.out(QStringLiteral("odd"))).isEmpty());
        QCOMPARE(f.h.messages.count(), 0);
    }

    // Copy and Print queue the picture's own path, Email Hi-Res makes nothing.
    void queueingButtons_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("onEmailQueue");
        QTest::addColumn<QString>("copyFolder");
        QTest::addColumn<int>("panel");
        QTest::addColumn<QString>("panelText");
        // Each row names the queue the click must add to, the folder of its byte copy if there is
        // one, and the status panel with its expected text.
        QTest::newRow("Copy") << int(CopyQueued) << true << "copy" << 4 << "1 Pictures in email queue ";
        QTest::newRow("Print") << int(PrintQueued) << false << "print" << 5 << "1 Pictures in Print List ";
        QTest::newRow("Email Hi-Res") << int(EmailHiRes) << true << QString() << 4
                                      << "1 Pictures in email queue ";
    }

    void queueingButtons()
    {
        QFETCH(int, item);
        QFETCH(bool, onEmailQueue);
        QFETCH(QString, copyFolder);
        QFETCH(int, panel);
        QFETCH(QString, panelText);
        Fixture f;
        QVERIFY(f.open());
        f.click(item);

        // Picks the queue the row expects to grow and checks that the other stays empty, so one
        // click never adds to both queues.
        const QueueList& queued = onEmailQueue ? f.h.state.EmailQueue : f.h.state.PrintList;
        const QueueList& other = onEmailQueue ? f.h.state.PrintList : f.h.state.EmailQueue;
        QCOMPARE(queued.entries(), QStringList{f.picture});
        QCOMPARE(other.count(), 0);
        QCOMPARE(f.h.panel(panel), panelText);
        if (!copyFolder.isEmpty())
            QCOMPARE(TestPictures::readFile(f.out(copyFolder + QStringLiteral("/holiday.2004.jpg"))), f.bytes);
        // The picture list entry is left as it was: unlike Move, these buttons never change what
        // the list points to.
        QCOMPARE(f.h.state.PictureList.first(), f.picture);
        QVERIFY(!f.context().isBusyColour());
        QCOMPARE(f.h.messages.count(), 0);
    }

    void moveReplacesEntryAndKeepsSource()
    {
        Fixture f;
        QVERIFY(f.open());
        // Move copies into the move folder and keeps the source file, then points the list entry,
        // the e-mail queue and the edit path at the new copy.
        f.click(MoveQueued);
        const QString moved = f.out(QStringLiteral("move/holiday.2004.jpg"));
        QCOMPARE(TestPictures::readFile(moved), f.bytes);
        QCOMPARE(TestPictures::readFile(f.picture), f.bytes);
        QCOMPARE(f.h.state.PictureList, QStringList({moved, f.second}));
        QCOMPARE(f.h.state.EmailQueue.entries(), QStringList{moved});
        QCOMPARE(f.h.panel(4), QStringLiteral("1 Pictures in email queue "));
        QCOMPARE(f.context().editPath, moved);
        QCOMPARE(f.h.messages.count(), 0);

        // Paging reads the picture from its new place.
        f.h.window->paging().Reload();
        // Reloading after the move must show the picture from its new path, which shows that
        // paging follows the replaced list entry.
        QVERIFY(f.h.waitShown(moved));
        QCOMPARE(f.h.messages.count(), 0);
    }

    void moveWhoseCopyFailsKeepsSource()
    {
        Fixture f;
        QVERIFY(f.open());
        // A folder in the way of the copy's name.
        QVERIFY(QDir().mkpath(f.out(QStringLiteral("move/holiday.2004.jpg"))));
        // Panel 3 is read before the click so the test can show that a failed move leaves it
        // unchanged.
        const QString panel3 = f.h.panel(3);
        // The copy fails because a folder holds the target name, so the move stops there: source,
        // list and queue stay unchanged, one message is shown and the busy colour is not set.
        f.click(MoveQueued);
        QCOMPARE(TestPictures::readFile(f.picture), f.bytes);
        QCOMPARE(f.h.state.PictureList, QStringList({f.picture, f.second}));
        QCOMPARE(f.h.state.EmailQueue.count(), 0);
        QCOMPARE(f.h.messages.count(), 1);
        QCOMPARE(f.h.panel(3), panel3);
        QVERIFY(!f.context().isBusyColour());
    }

    void targetIsSourceLeavesItIdentical_data()
    {
        QTest::addColumn<int>("item");
        QTest::newRow("Copy") << int(CopyOntoItself);
        // Both items point at the folder that already holds the picture; in the Move row the
        // folder ends in a separator, so both spellings must count as the same folder.
        QTest::newRow("Move, folder with a trailing separator") << int(MoveOntoItself);
    }

    void targetIsSourceLeavesItIdentical()
    {
        QFETCH(int, item);
        Fixture f;
        QVERIFY(f.open());
        f.click(item);
        QCOMPARE(TestPictures::readFile(f.picture), f.bytes);
        QCOMPARE(f.h.state.PictureList, QStringList({f.picture, f.second}));
        // Exactly two files stay in the pictures folder, the picture and the second entry, so no
        // extra copy was written beside them.
        QCOMPARE(QDir(f.picturesFolder()).entryList(QDir::Files).size(), 2);
        QCOMPARE(f.h.messages.count(), 0);
    }

    void emailCopyAtWidthInLedger_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("queued");
        QTest::newRow("button resolution, queued") << int(EmailQueued) << "mail" << 80 << true;
        // A button with resolution 0 takes kEmailSize as its width and does not queue its copy;
        // the other row uses the button's own width of 80.
        QTest::newRow("resolution 0 takes EmailSize") << int(EmailDefaultSize) << "maildefault"
                                                      << kEmailSize << false;
    }

    void emailCopyAtWidthInLedger()
    {
        QFETCH(int, item);
        QFETCH(QString, folder);
        QFETCH(int, width);
        QFETCH(bool, queued);
        Fixture f;
        QVERIFY(f.open());
        f.click(item);

        // E-mail copies are named after the source with EM added before the extension, here
        // holidayEM.jpg.
        const QString copy = f.out(folder + QStringLiteral("/holidayEM.jpg"));
        QCOMPARE(QImage(copy).size(), ruleSize(kPictureSize, width));
        // In both rows the copy is entered in the program's ledger, whether or not it is queued.
        QVERIFY(EmailCopyLedger::forProgram(f.h.paths).entries().contains(copy));
        QCOMPARE(f.h.state.EmailQueue.entries(), queued ? QStringList{copy} : QStringList());
        // Panel 3 reads Completed/Ready once the copy is done.
        QCOMPARE(f.h.panel(3), QStringLiteral("Completed/Ready"));
        QCOMPARE(f.h.messages.count(), 0);
    }

    void emailWithSendZoomedTakesShownPart()
    {
        Fixture f;
        f.h.settings->setFlag(QStringLiteral("SendZoomed"), true);
        QVERIFY(f.open());
        ImageView& view = *f.h.window->controls().THBImage1;
        // A zoom of 8 centred on (40, 30) leaves only a small part of the picture on screen.
        view.setZoom(8.0);
        view.centreOn(QPointF(40, 30));
        const QRect part = view.SizePicDisplayedPart();
        // Only the red top left quarter is shown.
        QVERIFY(part.right() < kPictureSize.width() / 2 && part.bottom() < kPictureSize.height() / 2);
        // With SendZoomed set, the e-mail copy is made from the part on screen, so its size
        // follows that part and not the whole picture.
        f.click(EmailDefaultSize);

        const QImage copy(f.out(QStringLiteral("maildefault/holidayEM.jpg")));
        QCOMPARE(copy.size(), ruleSize(part.size(), kEmailSize));
        // All four corners are red, which shows that nothing from outside the part on screen got
        // into the copy.
        for (const QRgb colour : TestPictures::cornerColours(copy))
            QVERIFY(TestPictures::near(colour, qRgb(255, 0, 0)));
    }

    void webWritesThreeCopiesAndReloads()
    {
        Fixture f;
        QVERIFY(f.open());
        f.click(Web);
        // The three web copies, HR, MR and LR, are told apart by width: 90, 60 and 30.
        const QList<std::pair<QString, int>> copies{
            {QStringLiteral("holidayHR.jpg"), 90}, {QStringLiteral("holidayMR.jpg"), 60},
            {QStringLiteral("holidayLR.jpg"), 30}};
        for (const auto& [name, width] : copies)
            QCOMPARE(QImage(f.out(QStringLiteral("web/") + name)).width(), width);
        QVERIFY(!QFileInfo::exists(f.out(QStringLiteral("web/holiday.2004.jpg"))));   // CopyOriganal unset
        QCOMPARE(f.h.panel(3), QStringLiteral("Completed/Ready"));
        QVERIFY(!f.context().isBusyColour());
        // After the copies the view reloads; the test waits until the picture is shown again and
        // paging has stopped loading.
        QVERIFY(f.h.waitShown(f.picture));
        QTRY_VERIFY_WITH_TIMEOUT(!f.h.window->paging().isLoading(), Patience::kOtherThreadMs);
        QCOMPARE(f.h.state.EmailQueue.count(), 0);
        QCOMPARE(f.h.messages.count(), 0);
    }

    void clearQueues_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("email");
        QTest::addColumn<int>("panel");
        QTest::addColumn<QString>("clearedText");
        QTest::newRow("Clear Email List") << int(EmailHiRes) << true << 4 << "0 Pictures to email ";
        QTest::newRow("Clear Print List") << int(PrintQueued) << false << 5 << "0 Pictures in print list ";
    }

    void clearQueues()
    {
        QFETCH(int, item);
        QFETCH(bool, email);
        QFETCH(int, panel);
        QFETCH(QString, clearedText);
        Fixture f;
        QVERIFY(f.open());
        const QueueList& queue = email ? f.h.state.EmailQueue : f.h.state.PrintList;
        // Two clicks queue the same picture twice, so the queue keeps duplicates.
        f.click(item);
        f.click(item);
        QCOMPARE(queue.count(), 2);
        QVERIFY(f.h.panel(panel).startsWith(QStringLiteral("2 Pictures in ")));

        const ViewerControls& ui = f.h.window->controls();
        (email ? ui.mnuClearEm : ui.mnuClearPrint)->trigger();
        QCOMPARE(f.h.panel(panel), clearedText);
        QCOMPARE(queue.count(), 0);
        if (email)
            QCOMPARE(f.h.state.EmailCaptionText, QStringList{QString()});

        // The next append uses element 0 again.
        f.click(item);
        // After the clear, items holds only the picture from the new click.
        QCOMPARE(queue.items(), QStringList{f.picture});
    }

    void toPrintCopiesIntoPrintDirectory()
    {
        Fixture f;
        QVERIFY(f.open());
        // The Print button copies into the PrintDirectory setting, which the harness points at the
        // print folder inside the test's folder.
        QTest::mouseClick(f.h.window->controls().ToPrint, Qt::LeftButton);
        QCOMPARE(TestPictures::readFile(f.h.dir.filePath(QStringLiteral("print/holiday.2004.jpg"))), f.bytes);
        // The Print button does not add to PrintList, unlike the Print item on the bar.
        QCOMPARE(f.h.state.PrintList.count(), 0);
        QVERIFY(!f.context().isBusyColour());
        QCOMPARE(f.h.messages.count(), 0);
    }

    void toPrintWithEmptyListShowsMessage()
    {
        Fixture f;
        QVERIFY(f.open(false));
        // The Next button's style sheet and the busy colour are read before the click so the test
        // can show that an empty list never marks the window busy.
        const QString sheet = f.h.window->controls().NextPicture->styleSheet();
        const bool busy = f.context().isBusyColour();
        QTest::mouseClick(f.h.window->controls().ToPrint, Qt::LeftButton);
        QCOMPARE(f.h.messages.texts(), QStringList{QString::fromLatin1(kNoPicturesMessage)});
        QCOMPARE(f.h.window->controls().NextPicture->styleSheet(), sheet);
        QCOMPARE(f.context().isBusyColour(), busy);
        // Nothing is written into the print folder.
        QVERIFY(QDir(f.h.dir.filePath(QStringLiteral("print"))).isEmpty());
    }

    // A click given while the paging still decodes a large picture is not
    // lost: a plain copy is made at once, before the picture arrives; a web
    // or e-mail copy is made once it has arrived, of the full picture.
    void clickWhileThePictureDecodes_data()
    {
        QTest::addColumn<int>("item");   // -1: the Print button
        QTest::addColumn<QString>("made");
        QTest::addColumn<int>("width");   // of the made picture; 0: a byte copy
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("Copy") << int(CopyQueued) << "out/copy/large.jpg" << 0 << true;
        QTest::newRow("Move") << int(MoveQueued) << "out/move/large.jpg" << 0 << true;
        QTest::newRow("Print copy") << int(PrintQueued) << "out/print/large.jpg" << 0 << true;
        QTest::newRow("Print button") << -1 << "print/large.jpg" << 0 << true;
        QTest::newRow("Email") << int(EmailQueued) << "out/mail/largeEM.jpg" << 80 << false;
        QTest::newRow("Web") << int(Web) << "out/web/largeHR.jpg" << 90 << false;
    }

    void clickWhileThePictureDecodes()
    {
        QFETCH(int, item);
        QFETCH(QString, made);
        QFETCH(int, width);
        QFETCH(bool, atOnce);
        Fixture f;
        QVERIFY(f.open(false));
        // Entry 3 is no neighbour of entry 0: nothing decodes it ahead.
        const QSize size(2400, 1600);
        const QString large = f.h.makePicture(QStringLiteral("pics/large.jpg"), size, Qt::blue);
        const QString other = f.h.makePicture(QStringLiteral("pics/other.jpg"));
        // The list is picture, second, other, large, other, so entry 3 is the large blue picture.
        f.h.setList({f.picture, f.second, other, large, other});
        QTest::mouseClick(f.h.window->controls().NextPicture, Qt::LeftButton);
        QVERIFY(f.h.waitShown(f.picture));
        QTRY_VERIFY_WITH_TIMEOUT(!f.h.window->paging().isLoading(), Patience::kOtherThreadMs);
        // With entry 2 current, the next Next steps to entry 3, the large picture, which then
        // starts decoding.
        f.h.state.CurrentPicture = 2;
        f.h.window->paging().Next();
        // The picture must still be loading when the button is clicked, or the test would not
        // cover a click made during decoding.
        QVERIFY(f.h.window->paging().isLoading());

        // A row item of -1 stands for the Print button; every other row clicks a bar item.
        QWidget* const button = item < 0 ? static_cast<QWidget*>(f.h.window->controls().ToPrint)
                                         : f.bar().itemButton(item);
        QTest::mouseClick(button, Qt::LeftButton);
        const QString path = f.h.dir.filePath(made);
        // Byte copies exist right after the click and match the large file, even though it is not
        // on screen yet.
        if (atOnce) {
            QVERIFY(QFileInfo::exists(path));
            QCOMPARE(TestPictures::readFile(path), TestPictures::readFile(large));
        }
        // Waits for both the copy and the decoding to end before checking the made file.
        QTRY_VERIFY_WITH_TIMEOUT(!f.context().operationRunning(), Patience::kOtherThreadMs);
        QTRY_VERIFY_WITH_TIMEOUT(!f.h.window->paging().isLoading(), Patience::kOtherThreadMs);
        QVERIFY(QFileInfo::exists(path));
        // Scaled copies must come from the full 2400 by 1600 picture, so their size is ruleSize of
        // that size at the row's width.
        if (width > 0)
            QCOMPARE(QImage(path).size(), ruleSize(size, width));
        QCOMPARE(f.h.messages.count(), 0);
        // The click does not move paging: entry 3 stays current and is shown once it has decoded.
        QCOMPARE(f.h.state.CurrentPicture, 3);
        QVERIFY(f.h.waitShown(large));
        QVERIFY(!f.context().isBusyColour());
    }

    void clickWhileOperationRunsIsIgnored()
    {
        Fixture f;
        QVERIFY(f.open());
        {
            // OperationScope marks an operation as running for the length of the block, so the
            // click inside it must be ignored.
            const OperationScope running(f.context());
            QTest::mouseClick(f.bar().itemButton(CopyQueued), Qt::LeftButton);
        }
        // Not even the copy folder is made, so the ignored click had no effect at all.
        QVERIFY(!QFileInfo::exists(f.out(QStringLiteral("copy"))));
        QCOMPARE(f.h.state.EmailQueue.count(), 0);
        QCOMPARE(f.h.messages.count(), 0);
    }
};

QTEST_MAIN(TestCommandBarClicks)
#include "tst_commandbarclicks.moc"
