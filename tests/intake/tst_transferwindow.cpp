/*
 * Drives the card-transfer window from end to end. Each test writes its choices into the fixture's
 * settings, builds frmTransferPics over the fixture's state, settings and recorded messages, then
 * clicks OK through runTransfer or calls the window directly. Answers to the window's questions
 * are queued on the messages before they are asked, and the recorded texts are compared
 * afterwards. Results are read back from the destination folder, the window's lists and labels,
 * the state's PictureList and PictureCount, and the stored settings. Write-protection cases run
 * the transfer inside a WriteProtection::ActingAsNobody scope and are skipped where that
 * protection cannot be made.
 */
#include "CardFixture.h"
#include "support/WriteProtection.h"

#include "intake/CardTransfer.h"
#include "intake/frmTransferPics.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include <sys/stat.h>

namespace {

QStringList listItems(const QListWidget* list)
{
    QStringList items;
    // Row order is kept, so a comparison also checks the order in which the window listed them.
    for (int i = 0; i < list->count(); ++i)
        items.append(list->item(i)->text());
    return items;
}

QStringList namesIn(const QString& folder)
{
    // Hidden is included so that names beginning with a dot are counted too. QDir::Name sorts the
    // result, so comparisons do not depend on directory order.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Ticks nothing the test does not ask for: no defaults question.
void storeChoices(CardFixture& f, const QString& source, const QString& destination, bool jpg, bool tiff,
                  const QString& other, bool subFolders, bool move, bool display = true)
{
    // The options reach the settings before the window is built, so its constructor finds them.
    // display is ticked unless a test says otherwise.
    CardTransferOptions options;
    options.source = source;
    options.destination = destination;
    options.jpg = jpg;
    options.tiff = tiff;
    options.other = other;
    options.subFolders = subFolders;
    options.move = move;
    options.display = display;
    options.store(*f.settings);
}

// Clicks OK and waits for the transfer to end.
bool runTransfer(frmTransferPics& window)
{
    // The spy is made before the click, so a transferDone emitted during the click itself is
    // counted. wait() would only see a later signal, which is why count() is checked first. Up to
    // 30 s is allowed.
    QSignalSpy done(&window, &frmTransferPics::transferDone);
    QTest::mouseClick(window.OK, Qt::LeftButton);
    return done.count() > 0 || done.wait(30000);
}

} // namespace

class TestTransferWindow : public QObject {
    Q_OBJECT

private slots:
    void opensWithSettingsOrOffersDefaults_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<int>("answer");
        // Three rows. With stored choices, the queued No must go unused. With no stored choices,
        // the defaults question is answered Yes in one row and No in the other.
        QTest::newRow("stored choices") << true << int(Messages::Answer::No);
        QTest::newRow("defaults, Yes") << false << int(Messages::Answer::Yes);
        QTest::newRow("defaults, No") << false << int(Messages::Answer::No);
    }

    void opensWithSettingsOrOffersDefaults()
    {
        QFETCH(bool, stored);
        QFETCH(int, answer);
        CardFixture f;
        if (stored)
            storeChoices(f, QStringLiteral("/card"), QStringLiteral("/pics"), false, true, QStringLiteral("nef"),
                         true, false);
        // An answer is queued in every row; the stored row shows it is never asked for.
        f.messages.queueAnswer(Messages::Answer(answer));
        frmTransferPics window(f.state, *f.settings, f.messages);
        QCOMPARE(window.windowTitle(), QStringLiteral("Transfer Pictures"));
        // The rename base starts empty in every case.
        QVERIFY(window.RenamePics->text().isEmpty());
        if (stored) {
            QCOMPARE(f.messages.count(), 0);
            QCOMPARE(window.PictureSource->text(), QStringLiteral("/card"));
            QCOMPARE(window.Destination->text(), QStringLiteral("/pics"));
            QVERIFY(window.Tiff->isChecked() && window.SearchSubDirs->isChecked());
            QCOMPARE(window.Other->text(), QStringLiteral("nef"));
            QVERIFY(!window.Jpg->isChecked() && !window.DeletePicturesAfterCopy->isChecked());
            return;
        }
        // With nothing stored the window asks exactly once. Yes ticks Jpg, DisplayPicsAT and
        // DeletePicturesAfterCopy, No leaves them unticked, and SearchSubDirs stays unticked
        // either way.
        QCOMPARE(f.messages.texts(), QStringList({"Is it OK to set the defaults?"}));
        const bool yes = Messages::Answer(answer) == Messages::Answer::Yes;
        QCOMPARE(window.Jpg->isChecked(), yes);
        QCOMPARE(window.DisplayPicsAT->isChecked(), yes);
        QCOMPARE(window.DeletePicturesAfterCopy->isChecked(), yes);
        QVERIFY(!window.SearchSubDirs->isChecked());
        // Offered defaults are stored only by OK.
        QVERIFY(f.settings->text(QStringLiteral("Copyjpg")).isEmpty());
    }

    void copiesTheCardTreeAndHandsOverTheSortedList()
    {
        CardFixture f;
        const QString card = f.folder(QStringLiteral("card"));
        const QString a = f.jpeg(QStringLiteral("card/DCIM/100CANON/IMG_0002.JPG"), 1);
        const QString b = f.jpeg(QStringLiteral("card/DCIM/100CANON/IMG_0001.JPG"), 2);
        const QString c = f.jpeg(QStringLiteral("card/DCIM/101CANON/img_0003.jpg"), 3);
        const QString top = f.jpeg(QStringLiteral("card/top.jpg"), 4);
        const QString tif = f.tiff(QStringLiteral("card/scan.TIF"));
        const QString nef = f.file(QStringLiteral("card/raw.nef"), "raw bytes");
        f.file(QStringLiteral("card/DCIM/100CANON/info.txt"), "text");
        const QString destination = f.path(QStringLiteral("pics/2004/pool"));
        // Jpg unticked, TIFF ticked, Other "nef", sub-folders searched, and copy rather than move.
        // The destination lies three folders deep.
        storeChoices(f, card, destination, false, true, QStringLiteral("nef"), true, false);
        // A previous picture list that the transfer must replace rather than extend; this is
        // checked at the end.
        f.state.setPictures({QStringLiteral("/old.jpg")});

        frmTransferPics window(f.state, *f.settings, f.messages);
        // With base "Pool-", each copy gets the base plus a two-digit number and a lower-case
        // extension, so scan.TIF becomes Pool-04.tif.
        window.RenamePics->setText(QStringLiteral("Pool-"));
        window.show();
        QVERIFY(runTransfer(window));

        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(f.messages.count(), 0);
        // DCIM and both its sub-folders are listed; the card folder itself is not.
        QCOMPARE(listItems(window.DirList),
                 QStringList({f.path(QStringLiteral("card/DCIM")), f.path(QStringLiteral("card/DCIM/100CANON")),
                              f.path(QStringLiteral("card/DCIM/101CANON"))}));
        // IMG_0001 (b) comes before IMG_0002 (a), then img_0003 (c). That is why b becomes Pool-01
        // and a becomes Pool-02.
        QCOMPARE(listItems(window.FilesList), QStringList({b, a, c}));
        // Sub-folder JPEGs, then the card's own TIFF and Other files.
        QCOMPARE(namesIn(destination),
                 QStringList({"Pool-01.jpg", "Pool-02.jpg", "Pool-03.jpg", "Pool-04.tif", "Pool-05.nef"}));
        QCOMPARE(TestPictures::readFile(destination + QStringLiteral("/Pool-01.jpg")), TestPictures::readFile(b));
        QCOMPARE(TestPictures::readFile(destination + QStringLiteral("/Pool-03.jpg")), TestPictures::readFile(c));
        QCOMPARE(TestPictures::readFile(destination + QStringLiteral("/Pool-04.tif")), TestPictures::readFile(tif));
        QCOMPARE(TestPictures::readFile(destination + QStringLiteral("/Pool-05.nef")), QByteArray("raw bytes"));
        // A copy leaves every card file in place, including top.jpg, which is not among the five
        // copies.
        for (const QString& source : {a, b, c, top, tif, nef})
            QVERIFY(QFile::exists(source));
        QStringList expected;
        // Full paths in name order, which is also the Pool-01 to Pool-05 copy order.
        for (const QString& name : namesIn(destination))
            expected.append(destination + QLatin1Char('/') + name);
        // The "/old.jpg" entry is gone; the list holds only this transfer's pictures.
        QCOMPARE(f.state.PictureList, expected);
        // Five, because display is ticked by storeChoices' default.
        QCOMPARE(f.state.PictureCount, 5);
        // The labels show the last stage, the single Other file.
        QCOMPARE(window.FilesLab->text(), QStringLiteral("Copying 1 Other files"));
        QCOMPARE(window.FilesCopied->text(), QStringLiteral("1 of 1"));
        // OK stored the choices: the ticked TIFF box reads back as "1".
        QCOMPARE(f.settings->text(QStringLiteral("CopyTiff")), QStringLiteral("1"));
        QCOMPARE(f.settings->text(QStringLiteral("CopyOther")), QStringLiteral("nef"));
    }

    void clashAnswersAndMove_data()
    {
        QTest::addColumn<int>("answer");
        // The clash question is answered OK in one row and Cancel in the other.
        QTest::newRow("OK") << int(Messages::Answer::Ok);
        QTest::newRow("Cancel") << int(Messages::Answer::Cancel);
    }

    void clashAnswersAndMove()
    {
        QFETCH(int, answer);
        const bool ok = Messages::Answer(answer) == Messages::Answer::Ok;
        CardFixture f;
        const QString card = f.folder(QStringLiteral("card"));
        // A.JPG has no clash; IMG_0001.JPG meets the file already in dest.
        const QString first = f.jpeg(QStringLiteral("card/A.JPG"), 1);
        const QString clashing = f.jpeg(QStringLiteral("card/IMG_0001.JPG"), 2);
        const QString destination = f.folder(QStringLiteral("dest"));
        const QString old = f.file(QStringLiteral("dest/IMG_0001.JPG"), "old picture");
        // Jpg only, no sub-folders, and move. There is no rename base, so names are kept.
        storeChoices(f, card, destination, true, false, QString(), false, true);
        f.messages.queueAnswer(Messages::Answer(answer));

        frmTransferPics window(f.state, *f.settings, f.messages);
        QVERIFY(runTransfer(window));

        // The question names the existing destination file, not the card file.
        QCOMPARE(f.messages.texts(), QStringList({old + QStringLiteral(" Already Exists... Ok to Continue at the end.")}));
        // The file already in the destination is never overwritten, whatever the answer.
        QCOMPARE(TestPictures::readFile(old), QByteArray("old picture"));
        // A.JPG is moved off the card whatever the answer.
        QVERIFY(!QFile::exists(first));
        QCOMPARE(QFile::exists(clashing), !ok);
        // With OK, the clashing picture is moved under this new name. With Cancel, it stays on the
        // card and nothing is written under that name.
        const QString renumbered = destination + QStringLiteral("/IMG_000103.jpg");
        QCOMPARE(QFile::exists(renumbered), ok);
        QStringList expected{destination + QStringLiteral("/A.JPG")};
        if (ok)
            expected.append(renumbered);
        // A.JPG comes first, followed by the renumbered picture only when OK was given.
        QCOMPARE(f.state.PictureList, expected);
        QCOMPARE(f.state.PictureCount, int(expected.size()));
    }

    void moveTakesNothingFromBehindALinkOnTheCard()
    {
        CardFixture f;
        const QString card = f.folder(QStringLiteral("card"));
        const QString own = f.jpeg(QStringLiteral("card/DCIM/100/IMG_0001.JPG"), 1);
        const QStringList elsewhere{f.jpeg(QStringLiteral("elsewhere/a.jpg"), 2),
                                    f.jpeg(QStringLiteral("elsewhere/sub/b.jpg"), 3),
                                    f.jpeg(QStringLiteral("elsewhere/sub/c.jpg"), 4)};
        // card/DCIM/linked is a symbolic link to a folder outside the card that holds three more
        // JPEGs, two of them one level further down.
        QVERIFY(QFile::link(f.path(QStringLiteral("elsewhere")), f.path(QStringLiteral("card/DCIM/linked"))));
        const QString destination = f.path(QStringLiteral("dest"));
        // Jpg ticked, sub-folders searched, and move.
        storeChoices(f, card, destination, true, false, QString(), true, true);

        frmTransferPics window(f.state, *f.settings, f.messages);
        QVERIFY(runTransfer(window));

        QCOMPARE(f.messages.count(), 0);
        // The linked folder is not listed, so nothing behind it is searched.
        QCOMPARE(listItems(window.DirList),
                 QStringList({f.path(QStringLiteral("card/DCIM")), f.path(QStringLiteral("card/DCIM/100"))}));
        QCOMPARE(namesIn(destination), QStringList({"IMG_0001.JPG"}));
        QVERIFY(!QFile::exists(own));
        // Move removed the card's own picture, but nothing reached through the link.
        for (const QString& picture : elsewhere)
            QVERIFY(QFile::exists(picture));
        QCOMPARE(f.state.PictureCount, 1);
    }

    void otherJpgBesideJpgMovesEachPictureOnce()
    {
        CardFixture f;
        const QString card = f.folder(QStringLiteral("card"));
        const QStringList sources{f.jpeg(QStringLiteral("card/IMG_0001.JPG"), 1),
                                  f.jpeg(QStringLiteral("card/IMG_0002.jpg"), 2)};
        const QString destination = f.path(QStringLiteral("dest"));
        // Jpg is ticked and Other is "jpg" as well, so both choices match both files, whichever
        // case the extension has.
        storeChoices(f, card, destination, true, false, QStringLiteral("jpg"), false, true);

        frmTransferPics window(f.state, *f.settings, f.messages);
        QVERIFY(runTransfer(window));

        // No message at all and exactly two files in the destination show that each picture was
        // moved once.
        QCOMPARE(f.messages.texts(), QStringList());
        QCOMPARE(namesIn(destination), QStringList({"IMG_0001.JPG", "IMG_0002.jpg"}));
        for (const QString& source : sources)
            QVERIFY(!QFile::exists(source));
        QCOMPARE(f.state.PictureCount, 2);
    }

    void aNameThatIsNotUtf8AloneOnTheCardIsMoved()
    {
        CardFixture f;
        // rawFile takes the name as bytes, and this name is not valid UTF-8. It returns the raw
        // path.
        const QByteArray source = f.rawFile("card/Caf\xe9.JPG", "picture bytes");
        const QString destination = f.path(QStringLiteral("dest"));
        storeChoices(f, f.path(QStringLiteral("card")), destination, true, false, QString(), false, true);

        frmTransferPics window(f.state, *f.settings, f.messages);
        QVERIFY(runTransfer(window));

        QCOMPARE(f.messages.texts(), QStringList());
        // The picture arrives in the destination as Café.JPG with its bytes intact.
        QCOMPARE(namesIn(destination), QStringList({QStringLiteral("Café.JPG")}));
        QCOMPARE(TestPictures::readFile(destination + QStringLiteral("/Café.JPG")), QByteArray("picture bytes"));
        struct stat info {};
        // lstat on the raw bytes shows that the card entry itself is gone, without converting its
        // name to a QString.
        QVERIFY(::lstat(source.constData(), &info) != 0);
        QCOMPARE(f.state.PictureList, QStringList({destination + QStringLiteral("/Café.JPG")}));
        QCOMPARE(f.state.PictureCount, 1);
    }

    void moveFromWriteProtectedCardNamesThePicturesThatStay_data()
    {
        QTest::addColumn<bool>("mounted");
        // A card in a read-only mount, as a card with its lock switch on.
        QTest::newRow("read-only mount") << true;
        // A folder whose entries cannot be removed.
        QTest::newRow("write-protected folder") << false;
    }

    void moveFromWriteProtectedCardNamesThePicturesThatStay()
    {
        QFETCH(bool, mounted);
        CardFixture f;
        const QString folder = f.folder(QStringLiteral("card"));
        const QStringList pictures{f.jpeg(QStringLiteral("card/a.jpg"), 1), f.jpeg(QStringLiteral("card/b.jpg"), 2)};
        const QString destination = f.folder(QStringLiteral("dest"));
        // Made in both rows, because the ActingAsNobody scope below needs it even for the mount.
        WriteProtection protection(f.dir.path());
        // Declared after protection, so the mount is undone before the protection is; locals are
        // destroyed in reverse order.
        std::unique_ptr<ReadOnlyMount> mount;
        QString card = folder;
        if (mounted) {
            // In the mount row the card is read through the mount point, and the message must name
            // paths under it.
            card = f.path(QStringLiteral("mounted"));
            mount = std::make_unique<ReadOnlyMount>(folder, card);
            if (!mount->made())
                QSKIP("no read-only bind mount here: it needs root with CAP_SYS_ADMIN");
        } else {
            if (!protection.protect(folder))
                QSKIP(WriteProtection::kUnsupported);
            // The destination stays writable, so the copies themselves succeed.
            protection.allowWriting(destination);
        }
        storeChoices(f, card, destination, true, false, QString(), false, true);

        frmTransferPics window(f.state, *f.settings, f.messages);
        {
            // Only the transfer runs under ActingAsNobody; the scope ends before the checks.
            const WriteProtection::ActingAsNobody acting(protection);
            QVERIFY(runTransfer(window));
        }

        // One message names every picture that stays on the card.
        QCOMPARE(f.messages.count(), 1);
        const QString message = f.messages.last();
        // The count 2 leads the message, and each card path in it is followed by ": ".
        QVERIFY2(message.startsWith(QStringLiteral("2 picture(s) were copied but could not be removed from the card")),
                 qPrintable(message));
        for (const QString& name : {QStringLiteral("/a.jpg"), QStringLiteral("/b.jpg")})
            QVERIFY2(message.contains(card + name + QStringLiteral(": ")), qPrintable(message));
        // Both originals stay and both copies exist, so the move ended as a copy.
        for (const QString& picture : pictures)
            QVERIFY(QFile::exists(picture));
        QCOMPARE(namesIn(destination), QStringList({"a.jpg", "b.jpg"}));
        QCOMPARE(TestPictures::readFile(destination + QStringLiteral("/b.jpg")), TestPictures::readFile(pictures[1]));
        // Both copies are still handed over.
        QCOMPARE(f.state.PictureCount, 2);
    }

    void unwritableDestinationIsReportedOnceAndLosesNothing()
    {
        CardFixture f;
        const QString card = f.folder(QStringLiteral("card"));
        const QStringList sources{f.jpeg(QStringLiteral("card/a.jpg"), 1), f.jpeg(QStringLiteral("card/b.jpg"), 2)};
        const QString destination = f.folder(QStringLiteral("dest"));
        WriteProtection protection(f.dir.path());
        // Only the destination is protected; the card stays writable.
        if (!protection.protect(destination))
            QSKIP(WriteProtection::kUnsupported);
        storeChoices(f, card, destination, true, false, QString(), false, true);
        // An old list that a failed transfer must clear.
        f.state.setPictures({QStringLiteral("/old.jpg")});

        frmTransferPics window(f.state, *f.settings, f.messages);
        {
            const WriteProtection::ActingAsNobody acting(protection);
            QVERIFY(runTransfer(window));
        }

        // One message covers the whole failure and names each card picture.
        QCOMPARE(f.messages.count(), 1);
        for (const QString& source : sources) {
            // A failed copy removes nothing from the card, even though move is ticked.
            QVERIFY(QFile::exists(source));
            QVERIFY2(f.messages.last().contains(source), qPrintable(f.messages.last()));
        }
        QVERIFY(namesIn(destination).isEmpty());
        // Nothing reached the destination, so nothing is handed over and the old list is emptied.
        QVERIFY(f.state.PictureList.isEmpty());
        QCOMPARE(f.state.PictureCount, 0);
    }

    void failedChecksKeepTheWindowOpen_data()
    {
        QTest::addColumn<QString>("source");       // relative; "-" for none
        QTest::addColumn<QString>("destination");  // relative; "-" for none
        QTest::addColumn<bool>("jpg");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("message");      // start of the message
        QTest::addColumn<bool>("settingsStored");
        // The last column says whether the settings are expected to be written before the check
        // fails: yes for the source and destination failures, no for the type and base-name ones.
        QTest::newRow("no type") << "card" << "dest" << false << "" << "You must choose a type of image" << false;
        QTest::newRow("no destination") << "card" << "-" << true << "" << "You must specify a Destination directory" << true;
        QTest::newRow("no source") << "-" << "dest" << true << "" << "You must specify a Source directory" << true;
        QTest::newRow("missing source") << "nocard" << "dest" << true << "" << "The Source directory" << true;
        // "a/b" holds a folder separator, and ".Pool-" would give names beginning with a dot.
        QTest::newRow("separator in base") << "card" << "dest" << true << "a/b" << "The name 'a/b'" << false;
        QTest::newRow("base hides the pictures") << "card" << "dest" << true << ".Pool-" << "The name '.Pool-'"
                                                 << false;
    }

    void failedChecksKeepTheWindowOpen()
    {
        QFETCH(QString, source);
        QFETCH(QString, destination);
        QFETCH(bool, jpg);
        QFETCH(QString, base);
        QFETCH(QString, message);
        QFETCH(bool, settingsStored);
        CardFixture f;
        // This card picture must still exist at the end, since nothing may be transferred.
        f.jpeg(QStringLiteral("card/a.jpg"));
        f.state.setPictures({QStringLiteral("/old.jpg")});
        // With nothing stored the window asks about defaults; answering No leaves the boxes for
        // the row to set.
        f.messages.setDefaultAnswer(Messages::Answer::No);
        frmTransferPics window(f.state, *f.settings, f.messages);
        // Drops the defaults question, so the count below covers only the failed check.
        f.messages.clear();
        // "-" stands for an empty field; any other value becomes a path inside the fixture.
        window.PictureSource->setText(source == QLatin1String("-") ? QString() : f.path(source));
        window.Destination->setText(destination == QLatin1String("-") ? QString() : f.path(destination));
        window.Jpg->setChecked(jpg);
        window.RenamePics->setText(base);
        window.show();

        // runTransfer is not used here, because it would wait for a transferDone that never comes.
        QTest::mouseClick(window.OK, Qt::LeftButton);
        QCOMPARE(f.messages.count(), 1);
        QVERIFY2(f.messages.last().startsWith(message), qPrintable(f.messages.last()));
        // The window stays open and idle, with the base name left as typed.
        QVERIFY(window.isVisible());
        QVERIFY(!window.isRunning());
        QCOMPARE(window.RenamePics->text(), base);
        // A failed check leaves the state untouched.
        QCOMPARE(f.state.PictureList, QStringList({"/old.jpg"}));
        QCOMPARE(f.settings->text(QStringLiteral("Copyjpg")).isEmpty(), !settingsStored);
        QVERIFY(QFile::exists(f.path(QStringLiteral("card/a.jpg"))));
    }

    void emptyCardSaysSoAndHandsOverNothing()
    {
        CardFixture f;
        const QString card = f.folder(QStringLiteral("card"));
        f.file(QStringLiteral("card/readme.txt"), "text");
        // Jpg and TIFF are ticked, but the card holds only a text file.
        storeChoices(f, card, f.path(QStringLiteral("dest")), true, true, QString(), false, true);
        f.state.setPictures({QStringLiteral("/old.jpg")});
        frmTransferPics window(f.state, *f.settings, f.messages);
        QVERIFY(runTransfer(window));
        QCOMPARE(f.messages.count(), 1);
        // Exactly one message, beginning "No pictures", and nothing handed over.
        QVERIFY(f.messages.last().startsWith(QStringLiteral("No pictures")));
        QCOMPARE(f.state.PictureCount, 0);
        // The destination folder exists afterwards, even though nothing was copied.
        QVERIFY(QFileInfo(f.path(QStringLiteral("dest"))).isDir());
    }

    void secondOkWhileRunningStartsNothing()
    {
        CardFixture f;
        const QString card = f.folder(QStringLiteral("card"));
        for (int i = 0; i < 20; ++i)
            f.jpeg(QStringLiteral("card/p%1.jpg").arg(i, 2, 10, QLatin1Char('0')), i);
        const QString destination = f.path(QStringLiteral("dest"));
        // Copy rather than move, with "Display Pictures when done" unticked by the last argument.
        storeChoices(f, card, destination, true, false, QString(), false, false, false);
        frmTransferPics window(f.state, *f.settings, f.messages);
        window.show();
        QSignalSpy done(&window, &frmTransferPics::transferDone);

        // okClicked is called directly, so the running state can be checked as soon as it returns.
        window.okClicked();
        QVERIFY(window.isRunning());
        // While the transfer runs, OK and Cancel are disabled.
        QVERIFY(!window.OK->isEnabled());
        QVERIFY(!window.Cancel->isEnabled());
        // A second OK and a reject during the run must start nothing and must not close the
        // window.
        window.okClicked();
        window.reject();
        QVERIFY(window.isVisible());
        QVERIFY(done.wait(30000));

        // Exactly one transferDone for the two OK calls.
        QCOMPARE(done.count(), 1);
        QCOMPARE(f.messages.count(), 0);
        // All 20 pictures are copied once and all 20 are listed in PictureList.
        QCOMPARE(namesIn(destination).size(), 20);
        QCOMPARE(f.state.PictureList.size(), 20);
        QCOMPARE(f.state.PictureCount, 0);   // "Display Pictures when done" unticked
        QCOMPARE(window.FilesCopied->text(), QStringLiteral("20 of 20"));
    }

    void cancelStoresNothing()
    {
        CardFixture f;
        // With nothing stored, the defaults question is answered Yes, which ticks boxes in the
        // window only.
        f.messages.setDefaultAnswer(Messages::Answer::Yes);
        frmTransferPics window(f.state, *f.settings, f.messages);
        window.PictureSource->setText(QStringLiteral("/card"));
        // Cancel rejects the dialog without storing the typed source or the defaults.
        QTest::mouseClick(window.Cancel, Qt::LeftButton);
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QVERIFY(f.settings->text(QStringLiteral("PictureSourceDirectory")).isEmpty());
        QVERIFY(f.settings->text(QStringLiteral("Copyjpg")).isEmpty());
    }
};

// QTEST_MAIN rather than the GUI-less form, because the window needs a widget application.
QTEST_MAIN(TestTransferWindow)
#include "tst_transferwindow.moc"
