/*
 * Each test function gets a new ViewerHarness from init and loses it in cleanup, so every data row
 * starts from a freshly opened LumivoViewer. The menu-item checks read the names, captions and
 * shortcuts that the window builds. The help checks drive the HelpWindow and crawl the html help
 * folder on disk. The window checks replace each menu window with a lambda through
 * setWindowRunner. That lambda records what it sees while the "window" runs, and the test then
 * checks what the main window does once it returns: paging, thumbnails, the saved list and
 * messages.
 */
#include "ViewerHarness.h"

#include "core/files/PlayListFile.h"
#include "support/TestPictures.h"
#include "viewer/ViewerControls.h"
#include "viewer/ViewerMenus.h"
#include "widgets/HelpWindow.h"
#include "support/Patience.h"

#include <QAction>
#include <QDirIterator>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTextBrowser>

// Registers the Window enum with the meta-type system so that windowsWithNothingAfter_data can use
// it as a QTest data column.
Q_DECLARE_METATYPE(ViewerMenus::Window)

namespace {

using Window = ViewerMenus::Window;

} // namespace

// The menu bar, the help, and what the main window does after the windows
// that its menu items and the Transfer button open.
class TestMenus : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init before every test function and before every data row, so no row sees
    // another's window, state or message log.
    void init() { m_h = std::make_unique<ViewerHarness>(); }
    // Resetting here destroys the window before the next init builds another one.
    void cleanup() { m_h.reset(); }

    void menuBarTitles();
    void menuItems_data();
    void menuItems();

    void helpOpensAtContents();
    void helpLinksResolve();
    void helpOfModalWindowBelongsToIt();

    void emailShowsCurrentPictureAgain_data();
    void emailShowsCurrentPictureAgain();
    void transferShowsFirstPicture_data();
    void transferShowsFirstPicture();
    void windowsWithNothingAfter_data();
    void windowsWithNothingAfter();
    void openersWithoutWindowDoNothing();

private:
    // Shows entry `index` of freshly made pictures.
    QStringList showPictures(int count, int index);

    // Owned by the test object; it is empty between cleanup and the next init.
    std::unique_ptr<ViewerHarness> m_h;
};

// showFirst(count) makes the pictures and returns their paths, or an empty list on failure. For
// index 0 nothing more is done, and entry 0 stays on screen. For a later index, CurrentPicture is
// set, showCurrent is called and the test waits for that path. An empty return means some step
// failed, so callers only need to check that the list is not empty.
QStringList TestMenus::showPictures(int count, int index)
{
    ViewerHarness& h = *m_h;
    const QStringList pictures = h.showFirst(count);
    if (pictures.isEmpty())
        return {};
    if (index > 0) {
        h.state.CurrentPicture = index;
        h.window->paging().showCurrent();
        // For example, showPictures(3, 2) sets CurrentPicture to 2 and waits until pictures[2] is
        // shown.
        if (!h.waitShown(pictures.at(index)))
            return {};
    }
    return pictures;
}

void TestMenus::menuBarTitles()
{
    LumivoViewer& w = m_h->open();
    QStringList titles;
    QStringList names;
    // Each top-level action is taken to own a submenu. The action gives the visible title and the
    // submenu gives the object name.
    for (QAction* action : w.menuBar()->actions()) {
        titles << action->text();
        names << action->menu()->objectName();
    }
    QCOMPARE(titles, QStringList({"File", "Setup", "Tools", "Help"}));
    // The object names are compared exactly as the window sets them, including their uneven
    // spelling and case.
    QCOMPARE(names, QStringList({"Files", "Setup", "mnutools", "hlp"}));
}

// The data tag of each row is the QAction's objectName, and menuItems reads it back with
// currentDataTag. Captions are compared letter for letter, spelling included. An empty
// QKeySequence means the item must have no shortcut.
void TestMenus::menuItems_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    const struct {
        const char* name;
        const char* menu;
        int position;
        const char* caption;
        QKeySequence shortcut;
    } rows[] = {
        {"mnuEmail", "Files", 0, "Send Email", QKeySequence(QStringLiteral("Ctrl+E"))},
        {"mnuClearEm", "Files", 1, "Clear Email List", QKeySequence(QStringLiteral("F2"))},
        {"mnuClearPrint", "Files", 2, "Clear Print List", QKeySequence()},
        {"mnuSave", "Files", 3, "Save", QKeySequence(QStringLiteral("Ctrl+S"))},
        {"mnuSaveCropped", "Files", 4, "Save Cropped", QKeySequence(QStringLiteral("Ctrl+T"))},
        {"mnuSelectPictures", "Files", 5, "Select Pictures", QKeySequence(QStringLiteral("F12"))},
        {"mnuSavePlayList", "Files", 6, "Save Playlist", QKeySequence()},
        {"mnuPrint", "Files", 7, "Print", QKeySequence(QStringLiteral("Ctrl+P"))},
        {"mnuTwain", "Files", 8, "Twian - Import", QKeySequence()},
        {"nmuQuit", "Files", 9, "Quit", QKeySequence(QStringLiteral("Ctrl+Q"))},
        {"mnuBottonBar", "Setup", 0, "Button Bar Setup", QKeySequence()},
        {"mnuThumb", "Setup", 1, "Thumbnail Setup", QKeySequence()},
        {"mnuSelDirectories", "Setup", 2, "Configuration", QKeySequence(QStringLiteral("F11"))},
        {"mnuRenamePics", "mnutools", 0, "Rename Pictures", QKeySequence(QStringLiteral("Ctrl+R"))},
        {"MnuWebPage", "mnutools", 1, "Create Web Page", QKeySequence(QStringLiteral("Ctrl+W"))},
        {"mnuTransfer", "mnutools", 2, "Tranfer Pictures", QKeySequence(QStringLiteral("Ctrl+F"))},
        {"mnuHelp", "hlp", 0, "Help", QKeySequence()},
        {"mnuAbout", "hlp", 1, "About", QKeySequence()},
    };
    // fromLatin1 is enough because every literal in the table is plain ASCII.
    for (const auto& row : rows)
        QTest::newRow(row.name) << QString::fromLatin1(row.menu) << row.position
                                << QString::fromLatin1(row.caption) << row.shortcut;
}

void TestMenus::menuItems()
{
    QFETCH(QString, menu);
    QFETCH(int, position);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    LumivoViewer& w = m_h->open();
    const auto* m = w.findChild<QMenu*>(menu);
    QVERIFY(m);
    // The row tag is the action's object name, so findChild looks the action up across the whole
    // window, not just inside the menu.
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    auto* action = w.findChild<QAction*>(name);
    QVERIFY2(action, qPrintable(name));
    // indexOf returns -1 when the action sits in another menu, so this catches both a wrong menu
    // and a wrong order.
    QCOMPARE(m->actions().indexOf(action), position);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), shortcut);
}

void TestMenus::helpOpensAtContents()
{
    LumivoViewer& w = m_h->open();
    // HelpCommand counts how often help was opened: 0 before the trigger and 1 after it.
    QCOMPARE(m_h->state.HelpCommand, 0);
    w.controls().mnuHelp->trigger();
    QCOMPARE(m_h->state.HelpCommand, 1);
    auto* help = w.findChild<HelpWindow*>();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    const QString contents = HelpWindow::helpFolder(m_h->paths.dataFolder()) + QStringLiteral("/index.html");
    QCOMPARE(help->browser()->source(), QUrl::fromLocalFile(contents));
    QCOMPARE(help->browser()->documentTitle(), QStringLiteral("Lumivo Help"));

    // Away and back, then Help again: the same window, at the contents.
    auto* back = help->findChild<QPushButton*>(QStringLiteral("helpBack"));
    // A help window that has just opened has no history yet, so Back is disabled until the browser
    // leaves the contents page.
    QVERIFY(!back->isEnabled());
    help->browser()->setSource(QUrl::fromLocalFile(HelpWindow::helpFolder(m_h->paths.dataFolder())
                                                   + QStringLiteral("/paging.html")));
    QVERIFY(back->isEnabled());
    back->click();
    QCOMPARE(help->browser()->source(), QUrl::fromLocalFile(contents));
    // Leaving the browser on keys.html before closing checks that reopening goes back to
    // index.html rather than to where the reader left off.
    help->browser()->setSource(QUrl::fromLocalFile(HelpWindow::helpFolder(m_h->paths.dataFolder())
                                                   + QStringLiteral("/keys.html")));
    help->close();
    w.menus().OpenHelpFile();
    // Opening help again reuses the one existing HelpWindow child instead of making a second one.
    QCOMPARE(w.findChildren<HelpWindow*>().size(), 1);
    QVERIFY(help->isVisible());
    QCOMPARE(help->browser()->source(), QUrl::fromLocalFile(contents));
}

// Crawls the help breadth-first from index.html. Each page must be non-empty and have a non-empty
// <title>. Every href must stay local, which is checked by the absence of ':', so scheme links
// fail. Each href must also point to an existing file once its #fragment is dropped; for example,
// "keys.html#top" resolves to keys.html in the linking page's folder. The set seen keeps each page
// from being queued twice, even when links form loops.
void TestMenus::helpLinksResolve()
{
    const QString folder = HelpWindow::helpFolder(m_h->paths.dataFolder());
    const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    const QRegularExpression title(QStringLiteral("<title>[^<]+</title>"));
    QSet<QString> seen{QDir(folder).filePath(QStringLiteral("index.html"))};
    QStringList queue(seen.values());
    while (!queue.isEmpty()) {
        const QString page = queue.takeFirst();
        const QString html = QString::fromUtf8(TestPictures::readFile(page));
        QVERIFY2(!html.isEmpty(), qPrintable(page));
        QVERIFY2(title.match(html).hasMatch(), qPrintable(page + " has no title"));
        for (auto it = href.globalMatch(html); it.hasNext();) {
            const QString link = it.next().captured(1);
            QVERIFY2(!link.contains(QLatin1Char(':')), qPrintable(page + " links outside: " + link));
            const QString target = QFileInfo(QFileInfo(page).dir(), link.section(QLatin1Char('#'), 0, 0))
                                       .canonicalFilePath();
            // canonicalFilePath is empty when the file does not exist, which is how a broken link
            // is detected.
            QVERIFY2(!target.isEmpty(), qPrintable(page + " links to a missing page: " + link));
            if (!seen.contains(target)) {
                seen.insert(target);
                queue.append(target);
            }
        }
    }
    // Every page of the help can be reached from the contents.
    QDirIterator pages(folder, {QStringLiteral("*.html")}, QDir::Files);
    // No Subdirectories flag is passed, so only html files at the top of the help folder must be
    // reachable.
    while (pages.hasNext()) {
        const QString page = QFileInfo(pages.next()).canonicalFilePath();
        QVERIFY2(seen.contains(page), qPrintable(page + " cannot be reached from the contents"));
    }
    // The crawl must also have reached at least 20 pages.
    QVERIFY(seen.size() >= 20);
}

// When the free OpenHelpFile is called with a dialog as parent, the help window is parented to
// that dialog and is not modal itself. It still counts in HelpCommand.
void TestMenus::helpOfModalWindowBelongsToIt()
{
    m_h->open();
    QDialog printWindow(m_h->window.get());
    HelpWindow* help = OpenHelpFile(m_h->state, m_h->paths, &printWindow);
    QCOMPARE(help->parentWidget(), &printWindow);
    QVERIFY(!help->isModal());
    QCOMPARE(m_h->state.HelpCommand, 1);
}

void TestMenus::emailShowsCurrentPictureAgain_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("first picture") << 0;
    QTest::newRow("middle picture") << 1;
    QTest::newRow("last picture") << 2;
}

// The runner stands in for the Email window. It records the widget it was given and CurrentPicture
// at the moment it runs. The starting value -2 is neither a list index nor the -1 that means no
// picture. After the window returns, a pictureShown with a true second argument must show the same
// entry again, and no message may be raised.
void TestMenus::emailShowsCurrentPictureAgain()
{
    QFETCH(int, index);
    ViewerHarness& h = *m_h;
    h.open();
    const QStringList pictures = showPictures(3, index);
    QVERIFY(!pictures.isEmpty());
    QWidget* runOver = nullptr;
    int currentDuringWindow = -2;
    h.window->menus().setWindowRunner(Window::Email, [&](QWidget* mainWindow) {
        runOver = mainWindow;
        currentDuringWindow = h.state.CurrentPicture;
    });
    QSignalSpy shown(&h.window->paging(), &ViewerPaging::pictureShown);
    h.press(Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(runOver, h.window.get());
    QCOMPARE(currentDuringWindow, index);
    // tst_paging treats a false second argument of pictureShown as a preview, so true here waits
    // for the full picture rather than the first signal.
    QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty() && shown.last().at(1).toBool(), Patience::kOtherThreadMs);
    QCOMPARE(shown.last().at(0).toString(), pictures.at(index));
    QCOMPARE(h.state.CurrentPicture, index);
    QVERIFY(h.waitShown(pictures.at(index)));
    QCOMPARE(h.messages.count(), 0);
}

// The three rows are the menu item with two new pictures, the button with two, and the button with
// none.
void TestMenus::transferShowsFirstPicture_data()
{
    QTest::addColumn<bool>("button");
    QTest::addColumn<int>("transferred");
    QTest::newRow("menu item, pictures") << false << 2;
    QTest::newRow("button, pictures") << true << 2;
    QTest::newRow("button, nothing transferred") << true << 0;
}

// Starts at entry 2 of 3 with ThumbsFilled set. The runner records whether ThumbsFilled had
// already been cleared and then replaces the list with fresh, which may be empty. onListReplaced
// counts thumbnail refills.
void TestMenus::transferShowsFirstPicture()
{
    QFETCH(bool, button);
    QFETCH(int, transferred);
    ViewerHarness& h = *m_h;
    h.open();
    QVERIFY(!showPictures(3, 2).isEmpty());
    const QStringList fresh = [&] {
        QStringList made;
        for (int i = 0; i < transferred; ++i)
            made << h.makePicture(QStringLiteral("card/new%1.jpg").arg(i), QSize(200, 150), Qt::blue);
        return made;
    }();
    h.state.ThumbsFilled = true;
    int fills = 0;
    bool thumbsStaleDuringWindow = false;
    h.window->context().onListReplaced = [&] { ++fills; };
    h.window->menus().setWindowRunner(Window::Transfer, [&](QWidget*) {
        thumbsStaleDuringWindow = !h.state.ThumbsFilled;
        h.state.setPictures(fresh);
    });

    if (button)
        h.window->controls().TransferPictures->click();
    else
        h.window->controls().mnuTransfer->trigger();

    // Only the button clears ThumbsFilled before the window runs; the menu item leaves it set.
    QCOMPARE(thumbsStaleDuringWindow, button);
    // lastPicturesFile is written only from the button, and only when something was transferred.
    // It then holds the fresh paths in order.
    const bool saved = button && transferred > 0;
    QCOMPARE(QFile::exists(h.paths.lastPicturesFile()), saved);
    if (saved)
        QCOMPARE(PlayListFile::read(h.paths.lastPicturesFile()), fresh);
    // A new list, from the button or the menu item, gets new thumbnails.
    QCOMPARE(fills, transferred > 0 ? 1 : 0);
    // An empty transfer leaves no current picture (-1) and raises no message, so nothing further
    // is checked.
    if (transferred == 0) {
        QCOMPARE(h.state.CurrentPicture, -1);
        QCOMPARE(h.messages.count(), 0);
        return;
    }
    // A non-empty transfer shows its first picture as entry 0.
    QVERIFY(h.waitShown(fresh.first()));
    QCOMPARE(h.state.CurrentPicture, 0);
}

void TestMenus::windowsWithNothingAfter_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<Window>("window");
    // Tags are the captions, with the menu's spelling kept; the action column gives the objectName
    // that the test triggers.
    QTest::newRow("Print") << "mnuPrint" << Window::Print;
    QTest::newRow("Twian - Import") << "mnuTwain" << Window::Twain;
    QTest::newRow("Rename Pictures") << "mnuRenamePics" << Window::RenamePictures;
    QTest::newRow("Create Web Page") << "MnuWebPage" << Window::WebPage;
}

// Each of these windows must run exactly once, over the main window. Afterwards the current entry
// (1) stays, nothing is loading and no pictureShown is emitted.
void TestMenus::windowsWithNothingAfter()
{
    QFETCH(QString, action);
    QFETCH(Window, window);
    ViewerHarness& h = *m_h;
    h.open();
    QVERIFY(!showPictures(3, 1).isEmpty());
    int runs = 0;
    h.window->menus().setWindowRunner(window, [&](QWidget* mainWindow) {
        QCOMPARE(mainWindow, h.window.get());
        ++runs;
    });
    QSignalSpy shown(&h.window->paging(), &ViewerPaging::pictureShown);
    h.window->findChild<QAction*>(action)->trigger();
    QCOMPARE(runs, 1);
    QCOMPARE(h.state.CurrentPicture, 1);
    QVERIFY(!h.window->paging().isLoading());
    QCOMPARE(shown.count(), 0);
}

// No runner is set through setWindowRunner here. Triggering every opener, plus the Transfer
// button, must leave the entry, the thumbnails, the paging, the messages and lastPicturesFile as
// they were.
void TestMenus::openersWithoutWindowDoNothing()
{
    ViewerHarness& h = *m_h;
    h.open();
    QVERIFY(!showPictures(3, 1).isEmpty());
    h.state.ThumbsFilled = true;
    QSignalSpy shown(&h.window->paging(), &ViewerPaging::pictureShown);
    const ViewerControls& ui = h.window->controls();
    for (QAction* action : {ui.mnuEmail, ui.mnuPrint, ui.mnuTwain, ui.mnuRenamePics, ui.MnuWebPage, ui.mnuTransfer})
        action->trigger();
    ui.TransferPictures->click();
    QCOMPARE(h.state.CurrentPicture, 1);
    QVERIFY(h.state.ThumbsFilled);
    QVERIFY(!h.window->paging().isLoading());
    QCOMPARE(shown.count(), 0);
    QCOMPARE(h.messages.count(), 0);
    QVERIFY(!QFile::exists(h.paths.lastPicturesFile()));
}

// The Q_OBJECT class is declared in this .cpp, so the moc output for this file is included at its
// end.
QTEST_MAIN(TestMenus)
#include "tst_menus.moc"
