/*
 * Tests the window that builds a web album page, driving it through a PickerHarness that supplies
 * its state, settings, paths and a recorder of the messages it shows. Most tests use the Window
 * helper below: they write settings into the harness first and call open() after, because the
 * window reads its settings when it is built. The folder picker, template chooser and caption
 * dialog are replaced by callbacks, so the tests run without a person and fail or warn if an
 * unexpected dialog comes up. The checks cover opening patterns and remembered folders, adding and
 * removing rows, captions, turning all three versions of a picture, the OK button's checks and
 * writing, and the layout at two sizes.
 */
#include "AlbumFixture.h"
#include "LayoutCheck.h"
#include <QLayout>

#include "picking/PickerHarness.h"
#include "picking/SelectDir.h"
#include "support/ExifFixture.h"
#include "webalbum/AlbumListModel.h"
#include "webalbum/AlbumPageGenerator.h"
#include "webalbum/AlbumWindowRules.h"
#include "webalbum/CreateWebPage.h"
#include "webalbum/frmCaption.h"

#include <QCheckBox>
#include <QImageReader>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include "widgets/ImageView.h"
#include <QTableView>
#include <QTimer>
#include <QtTest>

class TestCreateWebPage : public QObject {
    Q_OBJECT

private slots:
    void openingPatterns_data();
    void openingPatterns();
    void openingClearsListReadyAndReadsSettings();
    void cancelStoresNothing();
    void startAndRecentFolders();
    void addAddAllAndRemove();
    void captionDialog();
    void turningTurnsAllThreeVersions_data();
    void turningTurnsAllThreeVersions();
    void turningWithoutMediumVersion();
    void outputFolderAndTemplateChoices();
    void outputFolderPickerListsFoldersWithThePath();
    void okWithoutRowsOrOutputFolder_data();
    void okWithoutRowsOrOutputFolder();
    void okWritesThePageAndCloses();
    void okRefusedKeepsTheWindowOpen();
    void layoutFitsAtSmallestAndDefaultSize_data();
    void layoutFitsAtSmallestAndDefaultSize();
};

namespace {

// Holds a harness and a window built from it. The window exists only after open(), so any settings
// set through h before then are the ones it reads. Members are destroyed in reverse order, so
// window goes before h.
struct Window {
    PickerHarness h;
    std::unique_ptr<CreateWebPage> window;

    void open()
    {
        window = std::make_unique<CreateWebPage>(h.state, *h.settings, h.paths, h.messages);
        // Any test that expects a folder picker installs its own callback after open(); otherwise
        // a picker that comes up fails the test.
        window->runFolderPicker = [](QWidget*) { QFAIL("no folder picker expected"); };
        // An unexpected template dialog only warns. It returns an empty path, which
        // outputFolderAndTemplateChoices shows leaves the template text as it was.
        window->chooseTemplateFile = [](QWidget*) -> QString {
            qWarning("no template dialog expected");
            return {};
        };
    }
};

// Reads the whole image at path. A file that cannot be read gives a null image, so a later size
// comparison fails rather than crashing.
QImage read(const QString& path)
{
    QImageReader reader(path);
    return reader.read();
}

} // namespace

// The JPG and GIF settings are given as text, as they are stored, and pattern is the exact
// extension string expected after opening. The "gif" row includes its double space, and GIF left
// empty in the "none" row acts like "0".
void TestCreateWebPage::openingPatterns_data()
{
    QTest::addColumn<QString>("jpg");
    QTest::addColumn<QString>("gif");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("none") << "0" << "" << "*.lnk";
    QTest::newRow("jpg") << "1" << "0" << "*LR.Jpg";
    QTest::newRow("gif") << "0" << "1" << "*.lnk  *.GIF *LR.GIF";
    QTest::newRow("both") << "1" << "1" << "*LR.Jpg *LR.GIF";
}

// Sets the two type settings before open(), then checks that both the extension text and the
// filter pattern match the row's pattern.
void TestCreateWebPage::openingPatterns()
{
    QFETCH(QString, jpg);
    QFETCH(QString, gif);
    QFETCH(QString, pattern);
    Window w;
    w.h.settings->setText(QStringLiteral("JPG"), jpg);
    w.h.settings->setText(QStringLiteral("GIF"), gif);
    w.open();
    QCOMPARE(w.window->panel().fileExts(), pattern);
    QCOMPARE(w.window->panel().filePattern(), pattern);

    // A click narrows the view to the low resolution copies of the ticked types.
    QCheckBox* gifBox = w.window->panel().typeBox(FilePatterns::Type::Gif);
    QVERIFY(gifBox);
    // The click toggles the GIF box. In the "both" row, for example, GIF goes from ticked to
    // unticked, so the expected pattern is clickPattern(true, false).
    gifBox->click();
    const bool jpgTicked = jpg == QLatin1String("1");
    // The click flips the box, so after it GIF is ticked exactly when the stored setting was not
    // "1".
    const bool gifTicked = gif != QLatin1String("1");
    QCOMPARE(w.window->panel().fileExts(), AlbumWindowRules::clickPattern(jpgTicked, gifTicked));
    // After a click the plain "*.GIF" that the "gif" row opens with never remains; only
    // low-resolution patterns are left.
    QVERIFY(!w.window->panel().fileExts().contains(QLatin1String("*.GIF")));
}

void TestCreateWebPage::openingClearsListReadyAndReadsSettings()
{
    Window w;
    // ListReady is set beforehand so that the check below proves that opening clears it.
    w.h.state.ListReady = true;
    w.h.settings->setText(QStringLiteral("MovePlaced"), QStringLiteral("1"));
    w.h.settings->setText(QStringLiteral("ImagesSub"), QStringLiteral("Pics"));
    // CurrentPath is stored with a trailing slash, and recentLocation keeps that slash, as the
    // comparison with "recent/" shows.
    w.h.settings->setText(QStringLiteral("CurrentPath"), w.h.folder(QStringLiteral("recent")) + QLatin1Char('/'));
    w.open();
    QVERIFY(!w.h.state.ListReady);
    QVERIFY(w.window->MovePlaced->isChecked());
    QCOMPARE(w.window->ImagesSub->text(), QStringLiteral("Pics"));
    QCOMPARE(w.window->panel().recentLocation(), w.h.path(QStringLiteral("recent/")));
    // Page name, output folder and template always start empty, the list too.
    QVERIFY(w.window->PageName->text().isEmpty());
    QVERIFY(w.window->OutputDirectory->text().isEmpty());
    QVERIFY(w.window->WebPageTemplate->text().isEmpty());
    QCOMPARE(w.window->album().rowCount(), 0);
}

// Cancel rejects the dialog and writes none of the window's own keys, even after MovePlaced and
// ImagesSub were changed in the window.
void TestCreateWebPage::cancelStoresNothing()
{
    Window w;
    w.h.state.ListReady = true;
    w.open();
    w.window->MovePlaced->setChecked(true);
    w.window->ImagesSub->setText(QStringLiteral("changed"));
    w.window->Cancel->click();
    QCOMPARE(w.window->result(), int(QDialog::Rejected));
    // These keys are looked for directly in the machine settings under this key, so a value that
    // is absent is not hidden by a default.
    const QString key = QString::fromLatin1(SettingsStore::kLumivoKey);
    for (const char* name : {"JPG", "GIF", "MovePlaced", "ImagesSub", "RecentCWP"})
        QVERIFY2(!w.h.settings->ReadMachineSetting(key, QString::fromLatin1(name)).isValid(), name);
    // ShellFolder keeps the harness's value for folder "p", and ImagesSub stays empty even though
    // the window showed "changed".
    QCOMPARE(w.h.settings->text(QStringLiteral("ShellFolder")), w.h.path(QStringLiteral("p")));
    QVERIFY(w.h.settings->text(QStringLiteral("ImagesSub")).isEmpty());
    QVERIFY(!w.h.state.ListReady);
    QVERIFY(w.h.messages.texts().isEmpty());
}

// startFolder gives the parent of an absolute folder: "/Pics/2004" becomes "/Pics". It gives an
// empty string when the parent would be the root, as with "/P", or when the path is relative.
void TestCreateWebPage::startAndRecentFolders()
{
    QCOMPARE(AlbumWindowRules::startFolder(QStringLiteral("/Pics/2004")), QStringLiteral("/Pics"));
    QCOMPARE(AlbumWindowRules::startFolder(QStringLiteral("/P")), QString());
    QCOMPARE(AlbumWindowRules::startFolder(QStringLiteral("Pics")), QString());
    // With a file, the folder to save is that file's folder, whatever the second argument is.
    QCOMPARE(AlbumWindowRules::recentCwpToSave(QStringLiteral("/Pics/2004/aLR.jpg"), QStringLiteral("/Pics")),
             QStringLiteral("/Pics/2004"));
    // With no file, the folder to save is the parent of the given folder: "/Pics/2004" becomes
    // "/Pics".
    QCOMPARE(AlbumWindowRules::recentCwpToSave(QString(), QStringLiteral("/Pics/2004")), QStringLiteral("/Pics"));

    // The window opens at the parent of the saved folder and saves the
    // folder of the item it worked on.
    Window w;
    const QString trip = w.h.folder(QStringLiteral("albums/trip"));
    const QString low = AlbumFixture::webCopies(trip, QStringLiteral("a"), 1);
    // RecentCWP names albums/trip, so the window is expected to open one level up, at albums.
    w.h.settings->setText(QStringLiteral("RecentCWP"), trip);
    w.open();
    QCOMPARE(w.window->panel().currentFolder(), w.h.path(QStringLiteral("albums")));
    QCOMPARE(w.window->startFolderText(), w.h.path(QStringLiteral("albums")));
    QVERIFY(w.window->panel().showFolder(trip));
    QVERIFY(selectInView(w.window->panel(), {low}));
    // OK on an empty album saves the settings only. RecentCWP and ShellFolder become trip, the
    // folder of the selected copy, and no longer the folder the window opened at.
    w.window->OkClicked();  // an empty album: settings only
    QCOMPARE(w.h.settings->text(QStringLiteral("RecentCWP")), trip);
    QCOMPARE(w.h.settings->text(QStringLiteral("ShellFolder")), trip);
}

void TestCreateWebPage::addAddAllAndRemove()
{
    Window w;
    // JPG "1" makes the view list the low-resolution JPEG copies.
    w.h.settings->setText(QStringLiteral("JPG"), QStringLiteral("1"));
    const QString folder = w.h.folder(QStringLiteral("pics"));
    const QString a = AlbumFixture::webCopies(folder, QStringLiteral("a"), 1);
    const QString b = AlbumFixture::webCopies(folder, QStringLiteral("b"), 2);
    // A folder whose name looks like a low-resolution copy is selected along with the two files,
    // but it must not become a row.
    const QString sub = w.h.folder(QStringLiteral("pics/subLR.jpg"));
    w.open();
    QVERIFY(w.window->panel().showFolder(folder));
    QVERIFY(selectInView(w.window->panel(), {a, b, sub}));
    // Three entries are selected, yet only the files a and b become rows, in order, each with an
    // empty title and caption.
    w.window->AddButton->click();
    AlbumListModel& album = w.window->album();
    QCOMPARE(album.rowCount(), 2);
    QCOMPARE(album.name(0), QStringLiteral("aLR.jpg"));
    QCOMPARE(album.row(0).path, a);
    QVERIFY(album.row(0).title.isEmpty() && album.row(0).caption.isEmpty());
    QCOMPARE(album.row(1).path, b);

    // Add All: the files of the folder, only the low resolution copies the
    // view shows, appended; the same picture may stand twice.
    w.window->AddAllButton->click();
    // Rows 2 and 3 repeat a and b. Add All takes the files again, does not remove duplicates, and
    // again skips the subLR.jpg folder.
    QCOMPARE(album.rowCount(), 4);
    QCOMPARE(album.row(2).path, a);
    QCOMPARE(album.row(3).path, b);

    // Remove Selected without a selected row changes nothing.
    w.window->List1->clearSelection();
    w.window->RemoveSelectedButton->click();
    QCOMPARE(album.rowCount(), 4);
    // Clicking a row selects it and also previews its picture, which is checked through
    // previewPath.
    w.window->rowClicked(1);
    QCOMPARE(w.window->previewPath(), b);
    w.window->RemoveSelectedButton->click();
    // Removing row 1 from [a, b, a, b] leaves [a, a, b], so row 1 is now a.
    QCOMPARE(album.rowCount(), 3);
    QCOMPARE(album.row(1).path, a);
    w.window->RemoveAllButton->click();
    QCOMPARE(album.rowCount(), 0);
}

void TestCreateWebPage::captionDialog()
{
    Window w;
    const QString low = AlbumFixture::webCopies(w.h.folder(QStringLiteral("pics")), QStringLiteral("a"), 1);
    w.open();
    w.window->album().append(QStringLiteral("aLR.jpg"), low);

    bool shown = false;
    // The callback receives the real frmCaption before it is shown. This lets the test read what
    // the dialog starts with and answer it without a person.
    w.window->runCaptionDialog = [&](QDialog& dialog) {
        auto& caption = static_cast<frmCaption&>(dialog);
        shown = true;
        QCOMPARE(caption.windowTitle(), QStringLiteral("Enter Picture Caption"));
        QVERIFY(caption.PictureTitle->toPlainText().isEmpty());
        // The dialog shows the picture.
        QCOMPARE(caption.THBImage1->picture().size(), QImageReader(low).size());
        caption.PictureTitle->setPlainText(QStringLiteral("At the {Q}harbour{Q}"));
        caption.PictureCaption->setPlainText(QStringLiteral("Évening <b>light</b>"));
        caption.OK->click();
    };
    w.window->editCaption(0);
    QVERIFY(shown);
    // editCaption records the row's picture path in the shared state as CaptionPicture.
    QCOMPARE(w.h.state.CaptionPicture, low);
    // Title and caption are stored exactly as typed, with the {Q} markers, the accented letter and
    // the HTML tags left unchanged.
    QCOMPARE(w.window->album().row(0).title, QStringLiteral("At the {Q}harbour{Q}"));
    QCOMPARE(w.window->album().row(0).caption, QStringLiteral("Évening <b>light</b>"));

    // An emptied title keeps the old one; the close box changes nothing.
    w.window->runCaptionDialog = [&](QDialog& dialog) {
        auto& caption = static_cast<frmCaption&>(dialog);
        QCOMPARE(caption.PictureTitle->toPlainText(), QStringLiteral("At the {Q}harbour{Q}"));
        caption.PictureTitle->clear();
        caption.PictureCaption->setPlainText(QStringLiteral("new caption"));
        caption.OK->click();
    };
    w.window->editCaption(0);
    // OK with an emptied title keeps the old title but takes the new caption.
    QCOMPARE(w.window->album().row(0).title, QStringLiteral("At the {Q}harbour{Q}"));
    QCOMPARE(w.window->album().row(0).caption, QStringLiteral("new caption"));
    w.window->runCaptionDialog = [](QDialog& dialog) {
        static_cast<frmCaption&>(dialog).PictureCaption->setPlainText(QStringLiteral("typed, then closed"));
        // Rejecting the dialog discards the caption typed into it.
        dialog.reject();
    };
    w.window->editCaption(0);
    QCOMPARE(w.window->album().row(0).caption, QStringLiteral("new caption"));
}

void TestCreateWebPage::turningTurnsAllThreeVersions_data()
{
    // false presses Rotate Left, true presses Rotate Right.
    QTest::addColumn<bool>("right");
    QTest::newRow("Rotate Left") << false;
    QTest::newRow("Rotate Right") << true;
}

void TestCreateWebPage::turningTurnsAllThreeVersions()
{
    QFETCH(bool, right);
    Window w;
    const QString folder = w.h.folder(QStringLiteral("pics"));
    const QString low = AlbumFixture::webCopies(folder, QStringLiteral("t"), 3);
    // The medium version is renamed with an upper-case extension. The turn must still find it and
    // leave it under that name.
    QVERIFY(QFile::rename(QDir(folder).filePath("tMR.jpg"), QDir(folder).filePath("tMR.JPG")));
    const QStringList versions = {low, QDir(folder).filePath("tMR.JPG"), QDir(folder).filePath("tHR.jpg")};
    ExifFixture::Fields camera;
    camera.dateTimeOriginal = QStringLiteral("2004:07:14 18:30:00");
    camera.make = QStringLiteral("Lumivo Camera");
    camera.iptcCaption = QStringLiteral("Harbour");
    QString exifError;
    // Camera date, make and an IPTC caption are written into the medium version, so the test can
    // check below that turning keeps them.
    QVERIFY2(ExifFixture::write(versions.at(1), camera, &exifError), qPrintable(exifError));
    QList<QSize> sizes;
    for (const QString& version : versions)
        sizes.append(QImageReader(version).size());
    w.open();
    w.window->album().append(QStringLiteral("tLR.jpg"), low);
    w.window->rowClicked(0);
    (right ? w.window->RotateRight : w.window->RotateLeft)->click();
    // An empty message list means the turn reported no failure. The last message is printed if one
    // was shown.
    QVERIFY2(w.h.messages.texts().isEmpty(), qPrintable(w.h.messages.last()));

    for (int i = 0; i < versions.size(); ++i) {
        const QImage turned = read(versions.at(i));
        // Each of the three versions has its width and height swapped: a 300×200 picture becomes
        // 200×300.
        QCOMPARE(turned.size(), sizes.at(i).transposed());
        // The black mark of the top left corner went with the turn.
        const QList<QRgb> corners = TestPictures::cornerColours(turned);
        const QRgb black = qRgb(0, 0, 0);
        // In the order cornerColours returns them, the black top-left mark ends at index 1 after a
        // right turn and at index 2 after a left turn.
        QVERIFY2(TestPictures::near(corners.at(right ? 1 : 2), black), qPrintable(versions.at(i)));
        // At least one of corners 0 and 3 must not be black, so a picture whose corners are all
        // black cannot pass the check above.
        QVERIFY(!TestPictures::near(corners.at(0), black) || !TestPictures::near(corners.at(3), black));
    }
    // The metadata stays with the turned file.
    const ExifFixture::Fields kept = ExifFixture::read(versions.at(1));
    QCOMPARE(kept.dateTimeOriginal, camera.dateTimeOriginal);
    QCOMPARE(kept.make, camera.make);
    QCOMPARE(kept.iptcCaption, camera.iptcCaption);
    // The orientation tag is absent or normal, so the turn is in the pixels and a viewer will not
    // turn the picture a second time.
    QVERIFY(kept.orientation == 0 || kept.orientation == 1);
    // The preview shows the turned low-resolution version.
    QCOMPARE(w.window->panel().preview()->picture().size(), sizes.at(0).transposed());
    // The list is not changed.
    QCOMPARE(w.window->album().rowCount(), 1);
}

void TestCreateWebPage::turningWithoutMediumVersion()
{
    Window w;
    const QString folder = w.h.folder(QStringLiteral("pics"));
    const QString low = AlbumFixture::webCopies(folder, QStringLiteral("n"), 4);
    const QString high = QDir(folder).filePath(QStringLiteral("nHR.jpg"));
    // Only the low and high versions remain, so the turn has a missing middle step.
    QVERIFY(QFile::remove(QDir(folder).filePath(QStringLiteral("nMR.jpg"))));
    const QSize lowSize = QImageReader(low).size();
    const QByteArray highBytes = TestPictures::readFile(high);
    w.open();
    w.window->RotateLeft->click();
    // Turning before any row is previewed only shows a message and turns nothing.
    QCOMPARE(w.h.messages.count(), 1);  // nothing previewed yet
    w.window->album().append(QStringLiteral("nLR.jpg"), low);
    w.window->rowClicked(0);
    w.window->RotateLeft->click();
    QCOMPARE(w.h.messages.count(), 2);
    // The message names the missing medium version with an upper-case extension, although the
    // removed file was nMR.jpg.
    QVERIFY2(w.h.messages.last().contains(QStringLiteral("nMR.JPG")), qPrintable(w.h.messages.last()));
    // The low version was turned before the turn stopped, and it stays turned; the high version,
    // which comes after the missing one, keeps its exact bytes.
    QCOMPARE(QImageReader(low).size(), lowSize.transposed());
    QCOMPARE(TestPictures::readFile(high), highBytes);
}

void TestCreateWebPage::outputFolderAndTemplateChoices()
{
    Window w;
    w.open();
    // The picker reports its choice through the shared SelectedDirectory; the button copies that
    // value into OutputDirectory.
    w.window->runFolderPicker = [&](QWidget*) { w.h.state.SelectedDirectory = QStringLiteral("/srv/www/album"); };
    w.window->BrowseOuputDir->click();
    QCOMPARE(w.window->OutputDirectory->text(), QStringLiteral("/srv/www/album"));
    // An empty choice counts as cancelled, and the earlier output folder stays.
    w.window->runFolderPicker = [&](QWidget*) { w.h.state.SelectedDirectory.clear(); };
    w.window->BrowseOuputDir->click();
    QCOMPARE(w.window->OutputDirectory->text(), QStringLiteral("/srv/www/album"));

    w.window->chooseTemplateFile = [](QWidget*) { return QStringLiteral("/home/me/Templates/Mine/Template.html"); };
    w.window->BrowseTemplateFile->click();
    QCOMPARE(w.window->WebPageTemplate->text(), QStringLiteral("/home/me/Templates/Mine/Template.html"));
    // Choosing a template file also records its folder as TemplateFolder.
    QCOMPARE(w.h.state.TemplateFolder, QStringLiteral("/home/me/Templates/Mine"));
    w.window->chooseTemplateFile = [](QWidget*) { return QString(); };
    w.window->BrowseTemplateFile->click();
    QCOMPARE(w.window->WebPageTemplate->text(), QStringLiteral("/home/me/Templates/Mine/Template.html"));
}

// Opens the real folder picker modally from Browse and checks where it starts, that it lists
// folders only, and that its OK returns the selected folder.
void TestCreateWebPage::outputFolderPickerListsFoldersWithThePath()
{
    PickerHarness h;
    const QString sites = h.folder(QStringLiteral("sites"));
    const QString trip = h.folder(QStringLiteral("sites/trip"));
    h.picture(QStringLiteral("sites/stray.jpg"));
    // The picker opens beside the folder chosen last.
    h.settings->setText(QStringLiteral("RecentName"), h.path(QStringLiteral("sites/old")));
    CreateWebPage window(h.state, *h.settings, h.paths, h.messages);
    window.show();

    bool folderListed = false;
    bool fileListed = false;
    QString shownPath;
    // The picker is modal: it is looked at and answered once it is up.
    QTimer::singleShot(0, &window, [&] {
        auto* picker = qobject_cast<frmSelectDir*>(QApplication::activeModalWidget());
        if (!picker)
            return;
        FileBrowserPanel& panel = picker->panel();
        folderListed = selectInView(panel, {trip});
        // A file of the folder would be listed well within this wait.
        const auto listed = [&] {
            const QAbstractItemView* view = panel.view();
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
                if (view->model()->index(row, 0, view->rootIndex()).data().toString() == QLatin1String("stray.jpg"))
                    return true;
            }
            return false;
        };
        QElapsedTimer waited;
        waited.start();
        // Polls every 20 ms for up to 3 seconds. Finding stray.jpg would mean files are listed,
        // and the check after the click fails on that.
        while (!(fileListed = listed()) && waited.elapsed() < 3000)
            QTest::qWait(20);
        shownPath = panel.folderTextBox() ? panel.folderTextBox()->text() : QString();
        // Whatever it shows, the picker is closed, so that the test goes on.
        picker->OK->click();
    });
    // This click returns only once the timer callback has pressed the picker's OK.
    window.BrowseOuputDir->click();
    QVERIFY(folderListed);
    QVERIFY(!fileListed);
    QCOMPARE(shownPath, sites);
    QCOMPARE(window.OutputDirectory->text(), trip);
}

// says holds the start of each expected message line, in order. Output made of spaces counts as
// missing, and with both things missing the pictures line comes first.
void TestCreateWebPage::okWithoutRowsOrOutputFolder_data()
{
    QTest::addColumn<bool>("withRow");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("says");
    const QString pictures = QStringLiteral("The album has no pictures yet");
    const QString folder = QStringLiteral("Please choose an output folder for the web page.");
    QTest::newRow("no pictures") << false << "site" << QStringList{pictures};
    QTest::newRow("no output folder") << true << "" << QStringList{folder};
    QTest::newRow("blank output folder") << true << "   " << QStringList{folder};
    QTest::newRow("neither") << false << "" << QStringList{pictures, folder};
}

void TestCreateWebPage::okWithoutRowsOrOutputFolder()
{
    QFETCH(bool, withRow);
    QFETCH(QString, output);
    QFETCH(QStringList, says);
    Window w;
    QVERIFY(AlbumFixture::installTemplates(w.h.paths.programFolder(), w.h.paths.dataFolder()));
    const QString low = AlbumFixture::webCopies(w.h.folder(QStringLiteral("pics")), QStringLiteral("a"), 1);
    w.open();
    w.window->ImagesSub->setText(QStringLiteral("Pics"));
    w.window->PageName->setText(QStringLiteral("album"));
    // Empty and blank outputs are passed as they are; any other value becomes a path under the
    // harness.
    w.window->OutputDirectory->setText(output.trimmed().isEmpty() ? output : w.h.path(output));
    if (withRow)
        w.window->album().append(QStringLiteral("aLR.jpg"), low);
    // WebDirectory is preset so the test can show that a refused OK leaves it unchanged.
    w.h.state.WebDirectory = QStringLiteral("/before");
    w.window->show();
    // OK saves ImagesSub and MovePlaced before it checks the rows and output folder. The missing
    // items are joined into one message, one per line.
    w.window->OK->click();
    // Settings are saved; the window says what is missing, writes nothing and stays.
    QCOMPARE(w.h.settings->text(QStringLiteral("ImagesSub")), QStringLiteral("Pics"));
    QCOMPARE(w.h.settings->text(QStringLiteral("MovePlaced")), QStringLiteral("0"));
    QCOMPARE(w.h.messages.count(), 1);
    const QStringList lines = w.h.messages.last().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), says.size());
    for (qsizetype i = 0; i < says.size(); ++i)
        QVERIFY2(lines.at(i).startsWith(says.at(i)), qPrintable(lines.at(i)));
    QVERIFY(w.window->isVisible());
    QCOMPARE(w.h.state.WebDirectory, QStringLiteral("/before"));
    QVERIFY(!QFileInfo::exists(w.h.path(QStringLiteral("site"))));
}

void TestCreateWebPage::okWritesThePageAndCloses()
{
    Window w;
    QVERIFY(AlbumFixture::installTemplates(w.h.paths.programFolder(), w.h.paths.dataFolder()));
    const QString folder = w.h.folder(QStringLiteral("pics"));
    const QString low = AlbumFixture::webCopies(folder, QStringLiteral("a"), 1);
    w.open();
    // One titled row is given, and no template is chosen, so the default template is used.
    w.window->album().append(QStringLiteral("aLR.jpg"), low);
    w.window->album().setTitle(0, QStringLiteral("Title"));
    w.window->PageName->setText(QStringLiteral("Index"));
    w.window->ImagesSub->setText(QStringLiteral("Pics"));
    w.window->OutputDirectory->setText(w.h.path(QStringLiteral("site")));
    w.window->MovePlaced->setChecked(true);
    w.window->show();
    w.window->OK->click();
    // Success shows exactly one message and accepts the dialog.
    QCOMPARE(w.h.messages.texts(), QStringList{QStringLiteral("Page Created successfully")});
    QCOMPARE(w.window->result(), int(QDialog::Accepted));
    QVERIFY(QFileInfo::exists(w.h.path(QStringLiteral("site/Home.html"))));
    // The medium version is copied into the images subfolder under the output folder, keeping its
    // upper-case extension.
    QVERIFY(QFileInfo::exists(w.h.path(QStringLiteral("site/Pics/aMR.JPG"))));
    // With MovePlaced ticked, the low-resolution copy is moved into a Placed folder beside it, so
    // the original path no longer exists.
    QVERIFY(QFileInfo::exists(w.h.path(QStringLiteral("pics/Placed/aLR.jpg"))));
    QVERIFY(!QFileInfo::exists(low));
    QCOMPARE(w.h.state.WebDirectory, w.h.path(QStringLiteral("site")));
    // With no template chosen, TemplateFolder becomes Templates/Blank under the program folder.
    QCOMPARE(w.h.state.TemplateFolder, QDir(w.h.paths.programFolder()).filePath(QStringLiteral("Templates/Blank")));
    QCOMPARE(w.h.settings->text(QStringLiteral("MovePlaced")), QStringLiteral("1"));
    QCOMPARE(w.h.settings->text(QStringLiteral("ImagesSub")), QStringLiteral("Pics"));
}

void TestCreateWebPage::okRefusedKeepsTheWindowOpen()
{
    Window w;
    QVERIFY(AlbumFixture::installTemplates(w.h.paths.programFolder(), w.h.paths.dataFolder()));
    const QString low = AlbumFixture::webCopies(w.h.folder(QStringLiteral("pics")), QStringLiteral("a"), 1);
    w.open();
    w.window->album().append(QStringLiteral("aLR.jpg"), low);
    // A page name that climbs out of the output folder is refused.
    w.window->PageName->setText(QStringLiteral("../outside"));
    w.window->OutputDirectory->setText(w.h.path(QStringLiteral("site")));
    w.window->show();
    w.window->OK->click();
    QCOMPARE(w.h.messages.count(), 1);
    QVERIFY(w.h.messages.last().contains(QStringLiteral("../outside")));
    QVERIFY(w.window->isVisible());
    // The refusal writes nothing: no output folder, and no page next to it.
    QVERIFY(!QFileInfo::exists(w.h.path(QStringLiteral("site"))));
    QVERIFY(!QFileInfo::exists(w.h.path(QStringLiteral("outside.html"))));
    // WebDirectory stays empty, as the harness started it.
    QVERIFY(w.h.state.WebDirectory.isEmpty());
}

void TestCreateWebPage::layoutFitsAtSmallestAndDefaultSize_data()
{
    QTest::addColumn<bool>("smallest");
    QTest::newRow("smallest") << true;
    QTest::newRow("default") << false;
}

void TestCreateWebPage::layoutFitsAtSmallestAndDefaultSize()
{
    // true checks the window shrunk to its minimum size, false checks it at the size it opens
    // with.
    QFETCH(bool, smallest);
    Window w;
    const QString low = AlbumFixture::webCopies(w.h.folder(QStringLiteral("pics")), QStringLiteral("a"), 1);
    w.open();
    // A row with a long path: its column must still be in sight.
    w.window->album().append(QStringLiteral("aLR.jpg"), low);
    w.window->show();
    // The layout is checked only after the window is exposed and its geometry is real.
    QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
    if (smallest) {
        const QSize minimum = w.window->minimumSize();
        // A zero minimum would let the window shrink to nothing, and the resize below would test
        // nothing.
        QVERIFY2(minimum.width() > 0 && minimum.height() > 0, "the window can be shrunk to nothing");
        w.window->resize(minimum);
        // QTRY_COMPARE waits, because the resize may take effect only after events are processed.
        QTRY_COMPARE(w.window->size(), minimum);
    }
    const QStringList faults = LayoutCheck::faults(w.window.get());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// QTEST_MAIN creates a full QApplication, which these widget tests need.
QTEST_MAIN(TestCreateWebPage)
#include "tst_createwebpage.moc"
