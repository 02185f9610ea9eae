/*
 * Exercises FileBrowserPanel, the file and folder browser that pickers host, against real files in
 * temporary folders. Fixture sets up a program folder with a SettingsStore and a pictures folder,
 * points the ShellFolder setting at the pictures folder, and builds panels from a
 * FileBrowserSettings host. That host picks the parts the panel shows and the add-to-list
 * callback. Listing a folder, previews and thumbnails finish on other threads, so checks poll with
 * QTRY macros bounded by Patience::kOtherThreadMs. initTestCase moves HOME and the XDG folders
 * into a temporary home, so the Desktop button and the home fallback point inside it.
 */
#include "widgets/FileBrowserPanel.h"

#include "core/thumbnails/ThumbnailCache.h"
#include "widgets/FolderThumbnailModel.h"

#include "core/AppPaths.h"
#include "core/files/MountedVolumes.h"
#include "core/files/PlayListFile.h"
#include "core/settings/SettingsStore.h"
#include "widgets/ImageView.h"
#include "support/FileReplacements.h"
#include "support/Patience.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QScopeGuard>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMutex>
#include <QSemaphore>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <memory>

using FilePatterns::Type;

namespace {

// Creates or truncates the file and writes the bytes. A QVERIFY failure inside a void helper only
// returns from the helper; the failure is recorded, but the caller goes on.
void touch(const QString& path, const QByteArray& bytes = {})
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Saves a solid picture in the named format, 40x30 unless a size is given, so the preview's size
// tells pictures apart.
void writePicture(const QString& path, const char* format, const QSize& size = QSize(40, 30))
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(path, format));
}

// A program folder, settings and a picture folder in a temporary folder.
struct Fixture {
    QTemporaryDir dir;
    // underFolder derives the settings file and play list folder from a program folder inside the
    // temporary folder.
    AppPaths paths = AppPaths::underFolder(dir.filePath(QStringLiteral("program")));
    SettingsStore settings{paths.settingsFile()};
    QString pictures = dir.filePath(QStringLiteral("pictures"));

    Fixture()
    {
        QDir().mkpath(paths.programFolder());
        QDir().mkpath(pictures);
        // ShellFolder is the folder a new panel opens on; missingStartFolder covers what happens
        // when it is gone or empty.
        settings.setText(QStringLiteral("ShellFolder"), pictures);
    }
    QString picture(const QString& name) const { return pictures + QLatin1Char('/') + name; }

    // Each call builds a new panel from the settings as they stand at that moment, so tests change
    // settings first.
    std::unique_ptr<FileBrowserPanel> panel(FileBrowserSettings host = {})
    {
        return std::make_unique<FileBrowserPanel>(settings, paths, std::move(host));
    }
};

// The names the view shows for the current folder, once it has listed them.
QStringList shownNames(const FileBrowserPanel& panel)
{
    // Reads only the rows under rootIndex, which belong to the current folder. The names are
    // sorted, so checks do not depend on the view's own sort order.
    QStringList names;
    const QAbstractItemModel* model = panel.view()->model();
    const QModelIndex root = panel.view()->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row)
        names.append(model->index(row, 0, root).data().toString());
    names.sort();
    return names;
}

// Looks for any visible QMessageBox among the top-level windows, to prove that an error was not
// shown to the user.
bool showsMessageBox()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(),
                       [](QWidget* w) { return qobject_cast<QMessageBox*>(w) && w->isVisible(); });
}

} // namespace

class TestFileBrowserPanel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral(".config")).toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral(".local/share")).toUtf8());
        QDir().mkpath(m_home.filePath(QStringLiteral("Desktop")));
    }

    // The list the boxes give when the picker opens (TIF as the picture
    // picker or the mail picker appends it) and after a click on a box.
    void patternTexts_data()
    {
        // Each value is one type's setting, in FilePatterns order: 1 ticks the box, 2 greys it and
        // 0 leaves it clear.
        QTest::addColumn<QList<int>>("values");   // JPG GIF PlayList TIF BMP PNG settings
        QTest::addColumn<QString>("tifPattern");
        QTest::addColumn<QString>("startup");
        QTest::addColumn<int>("clicked");          // box clicked afterwards
        QTest::addColumn<QString>("afterClick");
        // With every box ticked, the TIF pattern " *.TIF " is spliced in as given, and its leading
        // space doubles the gap before it; the whole text is trimmed at both ends. A click then
        // rebuilds the list from the boxes alone, each pattern followed by one space.
        QTest::newRow("all, picture picker")
            << QList<int>{1, 1, 1, 1, 1, 1} << " *.TIF " << "*.Jpg *.GIF *.LST  *.TIF *.BMP *.PNG"
            << int(Type::PlayList) << "*.Jpg *.GIF *.TIF *.BMP *.PNG ";
        QTest::newRow("all, mail picker")
            << QList<int>{1, 1, 1, 1, 1, 1} << "*.TIF " << "*.Jpg *.GIF *.LST *.TIF *.BMP *.PNG"
            << int(Type::Jpg) << "*.GIF *.LST *.TIF *.BMP *.PNG ";
        QTest::newRow("Tif alone") << QList<int>{0, 0, 0, 1, 0, 0} << " *.TIF " << "*.TIF"
                                   << int(Type::Bmp) << "*.TIF *.BMP ";
        QTest::newRow("Jpg and PNG, Gif clicked")
            << QList<int>{1, 0, 0, 0, 0, 1} << " *.TIF " << "*.Jpg *.PNG" << int(Type::Gif)
            << "*.Jpg *.GIF *.PNG ";
        // A greyed JPG adds no pattern, so the start text is just "*.PNG"; clicking PNG then
        // clears the list.
        QTest::newRow("greyed counts as not ticked")
            << QList<int>{2, 0, 0, 0, 0, 1} << " *.TIF " << "*.PNG" << int(Type::Png) << "";
        // Nothing ticked gives an empty list and filter mode 0. Ticking PNG gives "*.PNG " and
        // filter mode 3.
        QTest::newRow("none") << QList<int>{0, 0, 0, 0, 0, 0} << " *.TIF " << "" << int(Type::Png)
                              << "*.PNG ";
    }

    void patternTexts()
    {
        QFETCH(QList<int>, values);
        QFETCH(QString, tifPattern);
        QFETCH(QString, startup);
        QFETCH(int, clicked);
        QFETCH(QString, afterClick);
        Fixture f;
        // values[int(type)] relies on the types being numbered 0 to 5 in the column's order.
        for (const Type type : FilePatterns::kAllTypes)
            f.settings.setText(FilePatterns::settingName(type), QString::number(values[int(type)]));
        FileBrowserSettings host;
        host.startupTifPattern = tifPattern;
        auto panel = f.panel(host);
        QCOMPARE(panel->fileExts(), startup);
        QCOMPARE(panel->filePattern(), startup);
        // Any pattern sets filter mode 3; an empty list leaves mode 0.
        QCOMPARE(panel->filterMode(), startup.isEmpty() ? 0 : 3);

        QSignalSpy clicks(panel.get(), &FileBrowserPanel::typeBoxClicked);
        // One click toggles the box and emits typeBoxClicked once; patternList, fileExts and
        // filePattern all follow the rebuilt list.
        panel->typeBox(Type(clicked))->click();
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(panel->patternList(), afterClick);
        QCOMPARE(panel->fileExts(), afterClick);
        QCOMPARE(panel->filePattern(), afterClick);
        // An empty list leaves the filter mode as it was.
        QCOMPARE(panel->filterMode(), startup.isEmpty() && afterClick.isEmpty() ? 0 : 3);
    }

    void patternsIgnoreCase_data()
    {
        QTest::addColumn<QString>("patterns");
        QTest::addColumn<QStringList>("shown");
        // Matching ignores case and must cover the whole name: a.jpg.bak and c.JPGX fail *.Jpg.
        // The sub folder is listed whatever the patterns.
        QTest::newRow("jpg") << "*.Jpg " << QStringList{"IMG_1.JPG", "a.jpg", "sub", "xlr.JPG"};
        QTest::newRow("png and gif") << "*.GIF *.PNG" << QStringList{"b.Png", "c.gif", "sub"};
        // *LR.Jpg matches only names that end in lr.jpg in any case, here xlr.JPG.
        QTest::newRow("prefix") << "*LR.Jpg" << QStringList{"sub", "xlr.JPG"};
        // An empty pattern list shows every file.
        QTest::newRow("none: every file")
            << "" << QStringList{"IMG_1.JPG", "a.jpg", "a.jpg.bak", "b.Png", "c.JPGX", "c.gif", "d.txt",
                                 "notes.gif.bak", "notes.jpg.txt", "sub", "x.jpg.xmp", "xlr.JPG"};
    }

    void patternsIgnoreCase()
    {
        QFETCH(QString, patterns);
        QFETCH(QStringList, shown);
        Fixture f;
        // Names that only hold a pattern's ending somewhere inside match no pattern.
        for (const char* name : {"IMG_1.JPG", "a.jpg", "b.Png", "c.gif", "d.txt", "xlr.JPG", "a.jpg.bak",
                                 "notes.jpg.txt", "x.jpg.xmp", "c.JPGX", "notes.gif.bak"})
            touch(f.picture(QString::fromLatin1(name)));
        QDir().mkpath(f.picture(QStringLiteral("sub")));
        FileBrowserSettings host;
        host.fileTypes = FileBrowserSettings::FileTypes::Two;
        auto panel = f.panel(host);
        panel->setFileExts(patterns);
        QTRY_COMPARE_WITH_TIMEOUT(shownNames(*panel), shown, Patience::kOtherThreadMs);
        QStringList added;
        // pickedFiles(All) holds the files shown but no folders, so the expected list drops sub.
        for (const PickedFile& file : panel->pickedFiles(FileBrowserPanel::ItemScope::All))
            added.append(file.name);
        added.sort();
        shown.removeAll(QStringLiteral("sub"));
        QCOMPARE(added, shown);
    }

    void folderButtons()
    {
        Fixture f;
        const QString deep = f.picture(QStringLiteral("a/b"));
        QDir().mkpath(deep);
        auto panel = f.panel();
        // showFolder reports true when the folder is shown, and folderText then gives its full
        // path.
        QVERIFY(panel->showFolder(deep));
        QCOMPARE(panel->folderText(), deep);

        panel->button(FileBrowserPanel::Up)->click();
        QCOMPARE(panel->currentFolder(), f.picture(QStringLiteral("a")));

        // PlayLists goes to the program's play list folder, and the folder text box follows.
        panel->button(FileBrowserPanel::PlayLists)->click();
        QCOMPARE(panel->currentFolder(), f.paths.playListFolder());
        QCOMPARE(panel->folderTextBox()->text(), f.paths.playListFolder());

        panel->button(FileBrowserPanel::Desktop)->click();
        QCOMPARE(panel->currentFolder(), m_home.filePath(QStringLiteral("Desktop")));

        panel->button(FileBrowserPanel::DriveC)->click();
        QCOMPARE(panel->currentFolder(), QDir::rootPath());
        QCOMPARE(panel->folderText(), QDir::rootPath());

        // Up from the root shows the mounted volumes, named as such.
        panel->button(FileBrowserPanel::Up)->click();
        QCOMPARE(panel->currentFolder(), QString());
        QCOMPARE(panel->folderText(), QStringLiteral("My Computer"));
        // The root volume can be selected, but it is a folder, so no file is picked.
        panel->selectPaths({QDir::rootPath()});
        QCOMPARE(panel->selectedPaths(), QStringList{QDir::rootPath()});
        QVERIFY(panel->pickedFiles(FileBrowserPanel::ItemScope::Selected).isEmpty());

        panel->goTo(FileBrowserPanel::MyComputer);
        QCOMPARE(panel->folderText(), QStringLiteral("My Computer"));
        // The Network button is shown only when there are network shares to offer.
        QCOMPARE(panel->buttonShown(FileBrowserPanel::Network),
                 !MountedVolumes::networkShares().isEmpty());

        // Recent goes to the folder of the picture selected last.
        touch(f.picture(QStringLiteral("a/x.jpg")));
        panel->showFolder(f.picture(QStringLiteral("a")));
        QTRY_VERIFY_WITH_TIMEOUT(shownNames(*panel).contains(QStringLiteral("x.jpg")), Patience::kOtherThreadMs);
        // Recent goes to the folder of this selection, so a/x.jpg brings back folder a after a
        // jump to the root.
        panel->selectPaths({f.picture(QStringLiteral("a/x.jpg"))});
        panel->goTo(FileBrowserPanel::DriveC);
        panel->button(FileBrowserPanel::Recent)->click();
        QCOMPARE(panel->currentFolder(), f.picture(QStringLiteral("a")));
    }

    void folderPickerButtons()
    {
        Fixture f;
        // RecentName names a folder that was never created; ParentOfRecentName starts the panel at
        // its parent, the pictures folder.
        f.settings.setText(QStringLiteral("RecentName"), f.picture(QStringLiteral("chosen")));
        FileBrowserSettings host;
        host.fileTypes = FileBrowserSettings::FileTypes::None;
        host.buttons = FileBrowserPanel::Desktop | FileBrowserPanel::DriveC
            | FileBrowserPanel::MyComputer | FileBrowserPanel::Up;
        host.startFolder = FileBrowserSettings::StartFolder::ParentOfRecentName;
        host.folderText = host.preview = host.handleViewEvents = false;
        auto panel = f.panel(host);
        QCOMPARE(panel->currentFolder(), f.pictures);
        // Buttons left out of host.buttons are hidden.
        QVERIFY(!panel->buttonShown(FileBrowserPanel::Recent));
        QVERIFY(!panel->buttonShown(FileBrowserPanel::PlayLists));
        // Parts switched off in the host are not built, and their accessors return null.
        QVERIFY(panel->folderTextBox() == nullptr);
        QVERIFY(panel->preview() == nullptr);
        QVERIFY(panel->typeBox(Type::Jpg) == nullptr);
    }

    void addPassesOverFoldersAndExpandsPlayLists()
    {
        Fixture f;
        const QString elsewhere = f.dir.filePath(QStringLiteral("elsewhere"));
        QDir().mkpath(elsewhere);
        touch(elsewhere + QStringLiteral("/c.jpg"));
        touch(f.picture(QStringLiteral("b.jpg")));
        // A folder with a picture's name must never be added as a file.
        QDir().mkpath(f.picture(QStringLiteral("folder.jpg")));
        // The play list holds a good picture, a blank line and a picture that does not exist.
        QVERIFY(PlayListFile::write(f.picture(QStringLiteral("trip.lst")),
                                    {elsewhere + QStringLiteral("/c.jpg"), QStringLiteral("   "),
                                     elsewhere + QStringLiteral("/missing.jpg")}));
        touch(f.picture(QStringLiteral("empty.lst")));

        QList<PickedFile> added;
        int calls = 0;
        FileBrowserSettings host;
        host.addToList = [&](const QList<PickedFile>& files) { added += files; ++calls; };
        auto panel = f.panel(host);
        // Four entries: b.jpg, the folder.jpg folder, trip.lst and empty.lst.
        QTRY_COMPARE_WITH_TIMEOUT(shownNames(*panel).size(), 4, Patience::kOtherThreadMs);

        panel->selectPaths({f.picture(QStringLiteral("folder.jpg"))});
        // Only a folder is selected: addSelected returns 0, and the callback is not called at all.
        QCOMPARE(panel->addSelected(), 0);
        QCOMPARE(calls, 0);

        panel->selectPaths({f.picture(QStringLiteral("b.jpg")), f.picture(QStringLiteral("folder.jpg")),
                            f.picture(QStringLiteral("trip.lst")), f.picture(QStringLiteral("empty.lst"))});
        // b.jpg plus the two non-blank lines of trip.lst make 3. empty.lst adds nothing, and all
        // files arrive in a single call.
        QCOMPARE(panel->addSelected(), 3);
        QCOMPARE(calls, 1);
        // Each non-blank line is taken as it stands, a missing picture too.
        const QList<PickedFile> expected = {
            {QStringLiteral("b.jpg"), f.picture(QStringLiteral("b.jpg"))},
            {QStringLiteral("c.jpg"), elsewhere + QStringLiteral("/c.jpg")},
            {QStringLiteral("missing.jpg"), elsewhere + QStringLiteral("/missing.jpg")},
        };
        QCOMPARE(added, expected);

        // Without expansion the play list is a file like the others.
        FileBrowserSettings plain;
        // With expansion off, the play list is handed over as an ordinary file.
        plain.expandPlayLists = false;
        auto other = f.panel(plain);
        QTRY_COMPARE_WITH_TIMEOUT(shownNames(*other).size(), 4, Patience::kOtherThreadMs);
        other->selectPaths({f.picture(QStringLiteral("trip.lst"))});
        QCOMPARE(other->pickedFiles(FileBrowserPanel::ItemScope::Selected),
                 (QList<PickedFile>{{QStringLiteral("trip.lst"), f.picture(QStringLiteral("trip.lst"))}}));
    }

    void addAllListsEveryFile()
    {
        Fixture f;
        // A large folder: pickedFiles is called right after the panel is built, with no wait, so
        // the result cannot depend on the view having finished its listing.
        constexpr int kCount = 10000;
        for (int i = 0; i < kCount; ++i)
            touch(f.picture(QStringLiteral("p%1.jpg").arg(i)));
        touch(f.picture(QStringLiteral("notes.txt")));
        QDir().mkpath(f.picture(QStringLiteral("sub.jpg")));
        // With JPG ticked, notes.txt does not match, and sub.jpg is a folder, so neither is
        // counted.
        f.settings.setText(QStringLiteral("JPG"), QStringLiteral("1"));
        int handed = 0;
        FileBrowserSettings host;
        host.addToList = [&](const QList<PickedFile>& files) { handed += int(files.size()); };
        auto panel = f.panel(host);

        const QList<PickedFile> files = panel->pickedFiles(FileBrowserPanel::ItemScope::All);
        QCOMPARE(files.size(), kCount);
        QSet<QString> paths;
        for (const PickedFile& file : files) {
            QVERIFY(QFileInfo(file.path).isFile());
            paths.insert(file.path);
        }
        QCOMPARE(paths.size(), kCount);
        QCOMPARE(files.first().name, QStringLiteral("p0.jpg"));
        // addAll returns the number of files and hands every one of them to the callback.
        QCOMPARE(panel->addAll(), kCount);
        QCOMPARE(handed, kCount);
    }

    // Add All hands the files over in the order the view shows them, also
    // after the details view was sorted the other way.
    void addAllFollowsViewOrder()
    {
        Fixture f;
        // The names are chosen so that case and digit runs affect the order, as with p10 against
        // p2 and B against a.
        for (const char* name : {"p10.jpg", "p2.jpg", "B.jpg", "a.jpg", "p1.jpg"})
            touch(f.picture(QString::fromLatin1(name)));
        // DirSetting 4 selects the details view, a QTreeView whose columns can be sorted.
        f.settings.setText(QStringLiteral("DirSetting"), QStringLiteral("4"));
        auto panel = f.panel();
        auto* details = qobject_cast<QTreeView*>(panel->view());
        QVERIFY(details);
        const auto viewOrder = [details] {
            QStringList names;
            const QModelIndex root = details->rootIndex();
            for (int row = 0; row < details->model()->rowCount(root); ++row)
                names.append(details->model()->index(row, 0, root).data().toString());
            return names;
        };
        QStringList previous;
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            details->sortByColumn(0, order);
            QStringList added;
            for (const PickedFile& file : panel->pickedFiles(FileBrowserPanel::ItemScope::All))
                added.append(file.name);
            QCOMPARE(added.size(), 5);
            // Switching from ascending to descending must change the order handed over.
            QVERIFY(added != previous);
            // The view may re-sort later, so the check polls until the view shows the order
            // pickedFiles gave.
            QTRY_COMPARE_WITH_TIMEOUT(viewOrder(), added, Patience::kOtherThreadMs);
            previous = added;
        }
    }

    void selectionStoresCurrentPath()
    {
        Fixture f;
        writePicture(f.picture(QStringLiteral("a.png")), "PNG");
        QDir().mkpath(f.picture(QStringLiteral("sub")));
        // A stale value that the first selection must overwrite.
        f.settings.setText(QStringLiteral("CurrentPath"), QStringLiteral("old"));
        auto panel = f.panel();
        QTRY_COMPARE_WITH_TIMEOUT(shownNames(*panel).size(), 2, Patience::kOtherThreadMs);
        QSignalSpy handled(panel.get(), &FileBrowserPanel::selectionHandled);

        panel->selectPaths({f.picture(QStringLiteral("a.png"))});
        QCOMPARE(handled.count(), 1);
        // CurrentPath holds the folder of the selected picture, with a trailing slash, and
        // recentLocation reports the same text.
        QCOMPARE(f.settings.text(QStringLiteral("CurrentPath")), f.pictures + QLatin1Char('/'));
        QCOMPARE(panel->recentLocation(), f.pictures + QLatin1Char('/'));
        QCOMPARE(panel->previewPath(), f.picture(QStringLiteral("a.png")));

        // A folder selected afterwards keeps the picture as the one previewed.
        panel->selectPaths({f.picture(QStringLiteral("sub"))});
        QCOMPARE(handled.count(), 2);
        QCOMPARE(panel->previewPath(), f.picture(QStringLiteral("a.png")));
        QCOMPARE(f.settings.text(QStringLiteral("CurrentPath")), f.pictures + QLatin1Char('/'));
    }

    void previewShowsPictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("PNG") << "a.png" << QByteArray("PNG");
        QTest::newRow("TIFF") << "b.tif" << QByteArray("TIFF");
        QTest::newRow("JPEG") << "c.jpg" << QByteArray("JPEG");
    }

    void previewShowsPictures()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        Fixture f;
        writePicture(f.picture(name), format.constData(), QSize(80, 60));
        auto panel = f.panel();
        QTRY_COMPARE_WITH_TIMEOUT(shownNames(*panel).size(), 1, Patience::kOtherThreadMs);
        QSignalSpy shown(panel.get(), &FileBrowserPanel::previewShown);
        panel->selectPaths({f.picture(name)});
        // previewShown carries the path of the picture it shows.
        QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, Patience::kOtherThreadMs);
        QCOMPARE(shown.first().first().toString(), f.picture(name));
        QCOMPARE(panel->preview()->SizePic(), QSize(80, 60));
        QVERIFY(panel->preview()->KeepAspect());
    }

    // A file that is not a picture clears the preview without a word; a
    // picture read late never replaces the newer selection's.
    void previewOfNonPictureAndLateResults()
    {
        Fixture f;
        // A large picture takes longer to decode, so selecting the small one right after makes the
        // large one's result arrive second.
        writePicture(f.picture(QStringLiteral("big.png")), "PNG", QSize(3000, 2000));
        writePicture(f.picture(QStringLiteral("small.png")), "PNG", QSize(30, 20));
        touch(f.picture(QStringLiteral("notes.jpg")), "not a picture at all");
        auto panel = f.panel();
        panel->show();
        QTRY_COMPARE_WITH_TIMEOUT(shownNames(*panel).size(), 3, Patience::kOtherThreadMs);
        QSignalSpy shown(panel.get(), &FileBrowserPanel::previewShown);

        panel->selectPaths({f.picture(QStringLiteral("big.png"))});
        panel->selectPaths({f.picture(QStringLiteral("small.png"))});
        QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, Patience::kOtherThreadMs);
        QTRY_VERIFY_WITH_TIMEOUT(!panel->previewLoading(), Patience::kOtherThreadMs);
        // Once loading is over there is still one previewShown: the large picture's late result
        // was dropped.
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.first().first().toString(), f.picture(QStringLiteral("small.png")));
        QCOMPARE(panel->preview()->SizePic(), QSize(30, 20));

        panel->selectPaths({f.picture(QStringLiteral("notes.jpg"))});
        QTRY_VERIFY_WITH_TIMEOUT(!panel->previewLoading(), Patience::kOtherThreadMs);
        // previewPath follows the selection even when the file fails to decode. The preview is
        // then empty, previewShown is not emitted, and no message box appears.
        QCOMPARE(panel->previewPath(), f.picture(QStringLiteral("notes.jpg")));
        QVERIFY(panel->preview()->picture().isNull());
        QCOMPARE(shown.count(), 1);
        QVERIFY(!showsMessageBox());
    }

    void vanishedFolder()
    {
        Fixture f;
        const QString doomed = f.picture(QStringLiteral("a/b"));
        QDir().mkpath(doomed);
        touch(doomed + QStringLiteral("/x.jpg"));
        auto panel = f.panel();
        QVERIFY(panel->showFolder(doomed));
        QTRY_COMPARE_WITH_TIMEOUT(shownNames(*panel), QStringList{"x.jpg"}, Patience::kOtherThreadMs);
        panel->selectPaths({doomed + QStringLiteral("/x.jpg")});

        // Removes a along with b. The panel falls back to pictures, the nearest folder still
        // present above b.
        QVERIFY(QDir(f.picture(QStringLiteral("a"))).removeRecursively());
        QTRY_COMPARE_WITH_TIMEOUT(panel->currentFolder(), f.pictures, Patience::kOtherThreadMs);
        QCOMPARE(panel->folderText(), f.pictures);
        // The selection inside the removed folder is cleared.
        QVERIFY(panel->pickedFiles(FileBrowserPanel::ItemScope::Selected).isEmpty());

        // Buttons and texts that name the gone folders show what exists.
        panel->button(FileBrowserPanel::Recent)->click();
        QCOMPARE(panel->currentFolder(), f.pictures);
        QVERIFY(panel->showFolder(doomed));
        QCOMPARE(panel->currentFolder(), f.pictures);
        // Text that is not a path does not move the panel, and the box shows the current folder
        // again.
        panel->folderTextBox()->setText(QStringLiteral("not a path"));
        emit panel->folderTextBox()->returnPressed();
        QCOMPARE(panel->folderText(), f.pictures);
    }

    void missingStartFolder()
    {
        Fixture f;
        // A start folder that is gone falls back to its nearest existing parent; an empty setting
        // falls back to the home folder.
        f.settings.setText(QStringLiteral("ShellFolder"), f.picture(QStringLiteral("gone/deeper")));
        QCOMPARE(f.panel()->currentFolder(), f.pictures);
        f.settings.setText(QStringLiteral("ShellFolder"), QString());
        QCOMPARE(f.panel()->currentFolder(), m_home.path());
    }

    void unreadableFolder()
    {
        Fixture f;
        const QString locked = f.picture(QStringLiteral("locked"));
        QDir().mkpath(locked);
        touch(locked + QStringLiteral("/x.jpg"));
        // Strips every permission; the guard below gives them back so QTemporaryDir can delete the
        // folder.
        QFile::setPermissions(locked, QFileDevice::Permissions());
        const auto restore = qScopeGuard([&] {
            QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });
        // Some users, such as root, can read a folder without permissions, so the test cannot run
        // for them.
        if (QDir(locked).isReadable())
            QSKIP("permissions do not restrict this user");
        auto panel = f.panel();
        // The folder still opens, but it yields no files.
        QVERIFY(panel->showFolder(locked));
        QVERIFY(panel->pickedFiles(FileBrowserPanel::ItemScope::All).isEmpty());
    }

    // Thumbnails replace the file icons of pictures once read.
    void thumbnailsOfPictures()
    {
        Fixture f;
        writePicture(f.picture(QStringLiteral("a.png")), "PNG", QSize(80, 60));
        // DirSetting 5 selects the thumbnail view, an icon-mode QListView.
        f.settings.setText(QStringLiteral("DirSetting"), QStringLiteral("5"));
        auto panel = f.panel();
        // Only items on screen get thumbnails.
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        QTRY_COMPARE_WITH_TIMEOUT(shownNames(*panel).size(), 1, Patience::kOtherThreadMs);
        const QModelIndex item = panel->view()->model()->index(0, 0, panel->view()->rootIndex());
        // An 80x60 picture is smaller than the thumbnail size, so its thumbnail keeps 80x60.
        QTRY_VERIFY_WITH_TIMEOUT(item.data(Qt::DecorationRole).value<QIcon>().availableSizes().contains(QSize(80, 60)), Patience::kOtherThreadMs);
    }

    // Thumbnails go to the desktop's thumbnail cache: the folder shown again
    // (the picker opened again) decodes no picture.
    void thumbnailsOfAFolderShownAgainComeFromTheCache()
    {
        Fixture f;
        QStringList pictures;
        for (const char* name : {"a.jpg", "b.png", "c.jpg"}) {
            pictures << f.picture(QString::fromLatin1(name));
            // name[2] is the first letter of the suffix, so a.jpg and c.jpg are saved as JPEG and
            // b.png as PNG.
            writePicture(pictures.last(), name[2] == 'j' ? "JPEG" : "PNG", QSize(300, 200));
        }
        f.settings.setText(QStringLiteral("DirSetting"), QStringLiteral("5"));
        QAtomicInt decoded;
        QAtomicInt fromCache;
        int decodedFirst = 0;
        for (int open = 0; open < 2; ++open) {
            auto panel = f.panel();
            auto* thumbnails = qobject_cast<FolderThumbnailModel*>(panel->view()->model());
            QVERIFY(thumbnails);
            const ThumbnailCache cache;
            // Wraps the real cache so the test can count decodes against cache hits. The lambda
            // holds its own copy of cache, and the counters are atomic because the maker runs on
            // loader threads.
            thumbnails->loader().setMaker([&, cache](const QString& path) {
                ThumbnailCache::Result result = cache.thumbnail(path, ThumbnailCache::Flavour::Normal);
                ++(result.fromCache ? fromCache : decoded);
                return result;
            });
            panel->show();
            QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
            QTRY_COMPARE_WITH_TIMEOUT(shownNames(*panel).size(), 3, Patience::kOtherThreadMs);
            for (int row = 0; row < 3; ++row) {
                const QModelIndex item = panel->view()->model()->index(row, 0, panel->view()->rootIndex());
                // The picture, fitted into the thumbnail size of 96.
                QTRY_COMPARE_WITH_TIMEOUT(item.data(Qt::DecorationRole).value<QIcon>().availableSizes().value(0).width(), 96, Patience::kOtherThreadMs);
            }
            if (open == 0) {
                // At least 3 on the first open, since all three pictures start out uncached.
                QVERIFY(decoded.loadRelaxed() >= 3);
                decodedFirst = decoded.loadRelaxed();
            } else {
                // The second open decodes nothing new; every thumbnail comes from the cache.
                QCOMPARE(decoded.loadRelaxed(), decodedFirst);
                QVERIFY(fromCache.loadRelaxed() >= 3);
            }
        }
        for (const QString& picture : pictures)
            QVERIFY(QFileInfo::exists(ThumbnailCache().cacheFile(picture, ThumbnailCache::Flavour::Normal)));
    }

    // Items scrolled past before their turn are never made.
    void thumbnailsOfItemsScrolledPastAreDropped()
    {
        Fixture f;
        constexpr int kCount = 400;
        // Zero-padded names, p000 to p399, sort the same way as their numbers, and
        // name.mid(1).toInt() gives the index back.
        for (int i = 0; i < kCount; ++i)
            writePicture(f.picture(QStringLiteral("p%1.png").arg(i, 3, 10, QLatin1Char('0'))), "PNG", QSize(8, 8));
        f.settings.setText(QStringLiteral("DirSetting"), QStringLiteral("5"));
        auto panel = f.panel();
        auto* thumbnails = qobject_cast<FolderThumbnailModel*>(panel->view()->model());
        QVERIFY(thumbnails);
        QMutex mutex;
        QStringList made;
        QSemaphore gate;
        // Releases the gate if the test fails early, so the loader thread is not left blocked.
        const auto letGo = qScopeGuard([&gate] { gate.release(kCount * 2); });
        // One thread, and every maker call blocks on the gate, so only one thumbnail is in
        // progress at a time.
        thumbnails->loader().setMaxThreads(1);
        thumbnails->loader().setMaker([&](const QString& path) {
            {
                const QMutexLocker lock(&mutex);
                made << QFileInfo(path).completeBaseName();
            }
            gate.acquire();
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(Qt::red);
            return ThumbnailCache::Result{image, false, 100, {}};
        });
        const auto madeNow = [&] {
            const QMutexLocker lock(&mutex);
            return made;
        };
        panel->resize(700, 500);
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        QTRY_COMPARE_WITH_TIMEOUT(shownNames(*panel).size(), kCount, Patience::kOtherThreadMs);
        // The first maker call, for an item at the top, is now running and blocked.
        QTRY_VERIFY_WITH_TIMEOUT(!madeNow().isEmpty(), Patience::kOtherThreadMs);

        // Scrolls to the end while the loader is blocked, and processEvents lets the view report
        // its new visible items before the gate opens.
        panel->view()->scrollToBottom();
        QCoreApplication::processEvents();
        gate.release(kCount * 2);
        const QAbstractItemModel* model = panel->view()->model();
        const QModelIndex lastItem = model->index(kCount - 1, 0, panel->view()->rootIndex());
        QTRY_VERIFY_WITH_TIMEOUT(lastItem.data(Qt::DecorationRole).value<QIcon>().availableSizes().contains(QSize(8, 8)), Patience::kOtherThreadMs);
        // At most the one being made when the list moved is from the top.
        const QStringList all = madeNow();
        // Fewer than 200 of the 400 are made. Apart from the first, every one made has an index of
        // 200 or more, for example p000 and then only p3xx names.
        QVERIFY2(all.size() < kCount / 2, qPrintable(QString::number(all.size())));
        for (const QString& name : all.mid(1))
            QVERIFY2(name.mid(1).toInt() >= kCount / 2, qPrintable(name));
    }

    void viewModeFromDirSetting_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("viewClass");
        QTest::addColumn<int>("listMode");   // QListView::ViewMode, -1 for the details view
        QTest::newRow("list") << "3" << "QListView" << int(QListView::ListMode);
        QTest::newRow("details") << "4" << "QTreeView" << -1;
        QTest::newRow("thumbnails") << "5" << "QListView" << int(QListView::IconMode);
        // No setting gives 0, which the panel shows as the plain list.
        QTest::newRow("missing") << "" << "QListView" << int(QListView::ListMode);
    }

    void viewModeFromDirSetting()
    {
        QFETCH(QString, setting);
        QFETCH(QString, viewClass);
        QFETCH(int, listMode);
        Fixture f;
        f.settings.setText(QStringLiteral("DirSetting"), setting);
        auto panel = f.panel();
        QCOMPARE(panel->viewMode(), setting.toInt());
        QCOMPARE(QString::fromLatin1(panel->view()->metaObject()->className()), viewClass);
        if (auto* list = qobject_cast<QListView*>(panel->view()))
            QCOMPARE(int(list->viewMode()), listMode);
    }

    void storeSettingsWritesBoxesAndFolder()
    {
        Fixture f;
        // TIF 2 starts greyed, as the check below shows.
        f.settings.setText(QStringLiteral("TIF"), QStringLiteral("2"));
        f.settings.setText(QStringLiteral("GIF"), QStringLiteral("1"));
        auto panel = f.panel();
        QCOMPARE(panel->typeBox(Type::Tif)->checkState(), Qt::PartiallyChecked);
        panel->typeBox(Type::Png)->click();
        panel->goTo(FileBrowserPanel::DriveC);
        panel->storeSettings();
        // Expected: JPG, PlayList and BMP 0, as they were unset; GIF 1; TIF still 2; PNG 1 after
        // its click; and ShellFolder the root after DriveC.
        const QStringList names = {"JPG", "GIF", "PlayList", "TIF", "BMP", "PNG", "ShellFolder"};
        const QStringList values = {"0", "1", "0", "2", "0", "1", QDir::rootPath()};
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(f.settings.text(names[i]), values[i]);
    }

    void networkSharesFromMountTable()
    {
        // A mount table as the kernel lists it: \040 is the table's escape for a space. NFS, CIFS
        // and SSHFS entries are network shares; ext4 and proc are not.
        const QByteArray table =
            "/dev/sda1 / ext4 rw 0 0\n"
            "server:/export /mnt/nfs nfs4 rw 0 0\n"
            "//nas/photos /mnt/my\\040photos cifs rw 0 0\n"
            "me@host: /home/me/remote fuse.sshfs rw 0 0\n"
            "proc /proc proc rw 0 0\n";
        const QList<MountedVolume> shares = MountedVolumes::networkSharesIn(table);
        QStringList roots;
        for (const MountedVolume& share : shares)
            roots.append(share.rootPath);
        // The shares come back sorted by root path, with the escape decoded.
        QCOMPARE(roots, (QStringList{"/home/me/remote", "/mnt/my photos", "/mnt/nfs"}));
        QVERIFY(MountedVolumes::networkSharesIn("/dev/sda1 / ext4 rw 0 0\n").isEmpty());
    }

    // A container or chroot may have no mount entry for "/": My Computer
    // still offers the root folder, once.
    void rootFolderAlwaysOffered()
    {
        const MountedVolume data{QStringLiteral("data"), QStringLiteral("/data"), QStringLiteral("ext4")};
        const MountedVolume root{QStringLiteral("disk"), QStringLiteral("/"), QStringLiteral("ext4")};
        // withRoot puts a root entry first when the list has none, and returns a list that already
        // holds one unchanged.
        const QList<MountedVolume> added = MountedVolumes::withRoot({data});
        QCOMPARE(added.size(), 2);
        QCOMPARE(added.first().rootPath, QStringLiteral("/"));
        QCOMPARE(MountedVolumes::withRoot({root, data}), (QList<MountedVolume>{root, data}));
        // The live list has exactly one root entry.
        const QList<MountedVolume> all = MountedVolumes::all();
        QCOMPARE(std::count_if(all.cbegin(), all.cend(),
                               [](const MountedVolume& v) { return v.rootPath == QStringLiteral("/"); }),
                 1);
    }

    // Every window that hosts the panel (the pickers, print, album, batch
    // rename) changes the selection's folder at every selection: the settings
    // file is written once, as the panel hides, not at every click.
    void selectionsAreWrittenOnceAsThePanelHides()
    {
        Fixture f;
        QDir().mkpath(f.picture(QStringLiteral("p")));
        QDir().mkpath(f.picture(QStringLiteral("q")));
        const QStringList pictures = {f.picture(QStringLiteral("p/a.jpg")), f.picture(QStringLiteral("p/b.jpg")),
                                      f.picture(QStringLiteral("q/c.jpg"))};
        for (const QString& picture : pictures)
            writePicture(picture, "JPG");
        QWidget window;
        // The panel is a child of the window, so hiding the window hides the panel.
        FileBrowserPanel* panel = new FileBrowserPanel(f.settings, f.paths, {}, &window);
        window.show();
        // Counts how many times the settings file in the program folder is replaced on disk.
        FileReplacements writes(f.paths.programFolder(), QFileInfo(f.paths.settingsFile()).fileName());
        QVERIFY(writes.valid());
        for (const QString& picture : pictures) {
            QVERIFY(panel->showFolder(QFileInfo(picture).absolutePath()));
            // The comma expression selects again on each poll, because the listing may not hold
            // the file yet.
            QTRY_VERIFY_WITH_TIMEOUT((panel->selectPaths({picture}), panel->selectedPaths().size() == 1),
                                     Patience::kOtherThreadMs);
        }
        const QString folder = f.picture(QStringLiteral("q/"));
        // CurrentPath in memory already names the last folder, yet the file has not been written.
        QCOMPARE(f.settings.text(QStringLiteral("CurrentPath")), folder);
        QCOMPARE(writes.take(), 0);

        window.hide();
        // Hiding writes the settings file exactly once.
        QCOMPARE(writes.take(), 1);
        // A fresh SettingsStore reads the file from disk and finds the last folder.
        QCOMPARE(SettingsStore(f.paths.settingsFile()).text(QStringLiteral("CurrentPath")), folder);
    }

private:
    // The temporary home that HOME and the XDG variables point into for every test.
    QTemporaryDir m_home;
};

QTEST_MAIN(TestFileBrowserPanel)
#include "tst_filebrowserpanel.moc"
