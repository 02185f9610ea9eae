/*
 * Tests SelectFiles, the picture picker, in a PickerHarness sandbox, building pick lists through
 * the panel's selection and the Add, Add All and remove buttons. Add takes selected files and
 * expands selected play lists line by line, keeping paths that do not exist now. Selections that
 * add nothing must leave the list and the messages alone. OK copies the list into AppState sorted
 * by PathOrder, ignoring case, while the pick list keeps its adding order. An empty list makes OK
 * show kNothingPickedMessage and stay open, and Cancel or the close box leave state and settings
 * untouched. The helpers below do the usual steps: show a folder, select and click Add or Add All.
 */
#include "PickerHarness.h"

#include "picking/PathOrder.h"
#include "picking/PickListModel.h"
#include "picking/SelectFiles.h"
#include "widgets/ImageView.h"

#include <QCheckBox>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace {

// Selects the files in their folder and clicks Add.
bool addFiles(SelectFiles& picker, const QStringList& files)
{
    // Every file is expected in the first file's folder; value(0) gives an empty string instead of
    // an out-of-range access when the list is empty.
    if (!picker.panel().showFolder(QFileInfo(files.value(0)).absolutePath()))
        return false;
    if (!selectInView(picker.panel(), files))
        return false;
    // Add is clicked only after the view confirms the whole selection.
    QTest::mouseClick(picker.AddButton, Qt::LeftButton);
    return true;
}

void addAllOf(SelectFiles& picker, const QString& folder)
{
    // QVERIFY in a void helper returns from the helper only, so a failed showFolder skips the
    // click but not the rest of the calling test.
    QVERIFY(picker.panel().showFolder(folder));
    QTest::mouseClick(picker.AddAllButton, Qt::LeftButton);
}

// A viewer state with a list of two pictures, the second one shown.
void fillViewerState(PickerHarness& h)
{
    // Both the state's SSTime and the stored setting are 5, so a test can tell whether the picker
    // changed either.
    h.state.setPictures({h.path(QStringLiteral("old/1.jpg")), h.path(QStringLiteral("old/2.jpg"))});
    // Index 1 is the second picture, the one shown.
    h.state.CurrentPicture = 1;
    h.state.ListReady = true;
    h.state.SSTime = 5;
    h.settings->setText(QStringLiteral("SSTime"), QStringLiteral("5"));
}

} // namespace

class TestSelectFiles : public QObject {
    Q_OBJECT

private slots:
    void addExpandsPlayListsLineByLine()
    {
        PickerHarness h;
        const QString b = h.picture(QStringLiteral("p/b.jpg"));
        const QString c = h.picture(QStringLiteral("x/c.jpg"));
        const QString a = h.picture(QStringLiteral("x/a.jpg"));
        // A picture on a drive that is not mounted now stays in the list.
        const QString unmounted = QStringLiteral("/media/not-mounted-now/d.jpg");
        // The blank line must be dropped, and the unmounted path kept although no file exists
        // there.
        const QString trip = h.playList(QStringLiteral("p/trip.lst"), {c, QString(), unmounted, a});
        SelectFiles picker(h.state, *h.settings, h.paths, h.messages);
        picker.show();

        QVERIFY(addFiles(picker, {b, trip}));
        // The selected file comes first, then the play list's lines in file order.
        QCOMPARE(picker.pickList().names(), QStringList({QStringLiteral("b.jpg"), QStringLiteral("c.jpg"),
                                                         QStringLiteral("d.jpg"), QStringLiteral("a.jpg")}));
        QCOMPARE(picker.pickList().paths(), QStringList({b, c, unmounted, a}));

        QTest::mouseClick(picker.OK, Qt::LeftButton);
        QCOMPARE(picker.result(), int(QDialog::Accepted));
        // OK orders by PathOrder, not by adding: p/b comes before x/a and x/c here.
        QCOMPARE(h.state.PictureList, QStringList({unmounted, b, a, c}));
        QCOMPARE(h.state.PictureCount, 4);
        // Accepting resets the shown picture to the first one and clears ListReady.
        QCOMPARE(h.state.CurrentPicture, 0);
        QVERIFY(!h.state.ListReady);
        QCOMPARE(h.messages.count(), 0);
    }

    void addThatFindsNothingChangesNothing_data()
    {
        QTest::addColumn<QString>("selected");   // relative path, or empty for no selection
        QTest::newRow("nothing selected") << QString();
        QTest::newRow("a folder") << QStringLiteral("p/sub");
        QTest::newRow("play list of blank lines") << QStringLiteral("p/bad.lst");
        QTest::newRow("empty play list") << QStringLiteral("p/empty.lst");
        QTest::newRow("play list of stray bytes") << QStringLiteral("p/debris.lst");
    }

    void addThatFindsNothingChangesNothing()
    {
        QFETCH(QString, selected);
        PickerHarness h;
        const QString first = h.picture(QStringLiteral("p/first.jpg"));
        h.folder(QStringLiteral("p/sub"));
        h.playList(QStringLiteral("p/bad.lst"), {QString(), QStringLiteral("   ")});
        h.file(QStringLiteral("p/empty.lst"), {});
        // The length is given explicitly because the bytes contain NUL, at which a plain C string
        // would end early.
        h.file(QStringLiteral("p/debris.lst"), QByteArray("\x00\xff\xfe\x01\r\n\x80\x00", 8));
        SelectFiles picker(h.state, *h.settings, h.paths, h.messages);
        picker.show();
        // One picture is added first, so each row proves that a useless Add leaves exactly that
        // entry.
        QVERIFY(addFiles(picker, {first}));

        if (selected.isEmpty()) {
            // An empty path list clears the selection, giving the row in which Add has nothing to
            // take.
            picker.panel().selectPaths({});
            QVERIFY(picker.panel().selectedPaths().isEmpty());
        } else {
            QVERIFY(selectInView(picker.panel(), {h.path(selected)}));
        }
        QTest::mouseClick(picker.AddButton, Qt::LeftButton);
        QCOMPARE(picker.pickList().paths(), QStringList{first});
        QCOMPARE(h.messages.count(), 0);
    }

    void badInputAddsNothing_data()
    {
        QTest::addColumn<bool>("addAll");
        QTest::newRow("folder gone before Add All") << true;
        QTest::newRow("selected file gone before Add") << false;
    }

    // The file or folder vanishes after it was selected, while the view may still list it.
    void badInputAddsNothing()
    {
        QFETCH(bool, addAll);
        PickerHarness h;
        const QString picture = h.picture(QStringLiteral("p/gone/a.jpg"));
        SelectFiles picker(h.state, *h.settings, h.paths, h.messages);
        picker.show();
        QVERIFY(picker.panel().showFolder(h.path(QStringLiteral("p/gone"))));
        QVERIFY(selectInView(picker.panel(), {picture}));

        if (addAll) {
            QVERIFY(QDir(h.path(QStringLiteral("p/gone"))).removeRecursively());
            QTest::mouseClick(picker.AddAllButton, Qt::LeftButton);
        } else {
            QVERIFY(QFile::remove(picture));
            QTest::mouseClick(picker.AddButton, Qt::LeftButton);
        }
        // Nothing is added for a path that is gone.
        QVERIFY(picker.pickList().isEmpty());
        QTest::qWait(50);   // the view notices the change meanwhile
        // Even after the view catches up, no message may have been shown.
        QCOMPARE(h.messages.count(), 0);
    }

    void fileThatIsNotAPictureShowsNoPreviewAndNoMessage()
    {
        PickerHarness h;
        // The name ends in .jpg but the content is plain text, so only decoding can tell it is no
        // picture.
        const QString notes = h.file(QStringLiteral("p/notes.jpg"), "not a picture at all");
        SelectFiles picker(h.state, *h.settings, h.paths, h.messages);
        picker.show();
        QVERIFY(selectInView(picker.panel(), {notes}));
        // Gives the preview time to try the file before its picture is checked.
        QTest::qWait(100);
        QVERIFY(picker.panel().preview()->picture().isNull());
        QCOMPARE(h.messages.count(), 0);
        // It is still a file: Add takes its path; the viewer reports it when shown.
        QTest::mouseClick(picker.AddButton, Qt::LeftButton);
        QCOMPARE(picker.pickList().paths(), QStringList{notes});
    }

    // Add All must append the folder's files after the entries already in the list, not replace
    // them.
    void addAllAppendsAfterEarlierEntries()
    {
        PickerHarness h;
        const QStringList earlier{h.picture(QStringLiteral("q/1.jpg")), h.picture(QStringLiteral("q/2.jpg")),
                                  h.picture(QStringLiteral("q/3.jpg"))};
        const QString a = h.picture(QStringLiteral("p/a.jpg"));
        const QString b = h.picture(QStringLiteral("p/b.jpg"));
        SelectFiles picker(h.state, *h.settings, h.paths, h.messages);
        picker.show();
        QVERIFY(addFiles(picker, earlier));
        addAllOf(picker, h.path(QStringLiteral("p")));
        // The three earlier paths keep their places and a, b follow in that order.
        QCOMPARE(picker.pickList().paths(), earlier + QStringList({a, b}));
        // The view's model must have the same five rows as the pick list.
        QCOMPARE(picker.List1->model()->rowCount(), 5);
    }

    void removeSelected_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<QList<int>>("selectedRows");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("first") << 0 << QList<int>{0} << QStringList{"b.jpg", "c.jpg"};
        QTest::newRow("last") << 2 << QList<int>{2} << QStringList{"a.jpg", "b.jpg"};
        // All three rows are selected but only the current one, b.jpg, is removed, so removal
        // follows the current index, not the selection.
        QTest::newRow("several selected: the current goes")
            << 1 << QList<int>{0, 1, 2} << QStringList{"a.jpg", "c.jpg"};
        // With no current index, nothing is removed.
        QTest::newRow("no current entry") << -1 << QList<int>{} << QStringList{"a.jpg", "b.jpg", "c.jpg"};
    }

    void removeSelected()
    {
        QFETCH(int, current);
        QFETCH(QList<int>, selectedRows);
        QFETCH(QStringList, left);
        PickerHarness h;
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
            h.picture(QStringLiteral("p/") + QLatin1String(name));
        SelectFiles picker(h.state, *h.settings, h.paths, h.messages);
        picker.show();
        addAllOf(picker, h.path(QStringLiteral("p")));

        QItemSelectionModel* selection = picker.List1->selectionModel();
        selection->clear();
        const QAbstractItemModel* model = picker.List1->model();
        for (const int row : selectedRows)
            selection->select(model->index(row, 0), QItemSelectionModel::Select);
        if (current >= 0)
            selection->setCurrentIndex(model->index(current, 0), QItemSelectionModel::NoUpdate);
        QTest::mouseClick(picker.RemoveSelectedButton, Qt::LeftButton);
        QCOMPARE(picker.pickList().names(), left);
        QCOMPARE(picker.pickList().count(), int(left.size()));
    }

    // An OK refused for an empty list must show one message, keep the dialog open and leave the
    // viewer's list and shown picture as they were.
    void emptyListOnOkShowsMessageAndStaysOpen()
    {
        PickerHarness h;
        fillViewerState(h);
        // A copy taken before the picker opens, to compare the list with after the refused OK.
        const AppState before = h.state;
        h.picture(QStringLiteral("p/a.jpg"));
        SelectFiles picker(h.state, *h.settings, h.paths, h.messages);
        picker.show();
        addAllOf(picker, h.path(QStringLiteral("p")));
        QTest::mouseClick(picker.RemoveAllButton, Qt::LeftButton);
        QVERIFY(picker.pickList().isEmpty());
        QCOMPARE(picker.List1->model()->rowCount(), 0);

        QTest::mouseClick(picker.OK, Qt::LeftButton);
        QCOMPARE(h.messages.texts(), QStringList{QString::fromLatin1(PicturePicker::kNothingPickedMessage)});
        QVERIFY(picker.isVisible());
        // The dialog was never accepted, so its result must not be Accepted.
        QVERIFY(picker.result() != QDialog::Accepted);
        QCOMPARE(h.state.PictureList, before.PictureList);
        QCOMPARE(h.state.CurrentPicture, 1);
    }

    // Six pictures are added one by one in reverse order; OK must sort them by path, ignoring
    // case.
    void okSortsByPathIgnoringCase()
    {
        PickerHarness h;
        const QString z = h.picture(QStringLiteral("x/b/Z.jpg"));
        const QString y = h.picture(QStringLiteral("x/a/y.jpg"));
        const QString x = h.picture(QStringLiteral("x/A/x.jpg"));
        const QString c = h.picture(QStringLiteral("p/c.jpg"));
        const QString bigB = h.picture(QStringLiteral("p/B.jpg"));
        const QString a = h.picture(QStringLiteral("p/a.jpg"));
        SelectFiles picker(h.state, *h.settings, h.paths, h.messages);
        picker.show();
        for (const QString& file : {z, y, x, c, bigB, a})
            QVERIFY(addFiles(picker, {file}));
        QCOMPARE(picker.pickList().paths(), QStringList({z, y, x, c, bigB, a}));

        QTest::mouseClick(picker.OK, Qt::LeftButton);
        // Under p the order is a, B, c; under x, folders A and a tie when case is ignored, so the
        // file names decide, x before y, and b/Z comes last.
        QCOMPARE(h.state.PictureList, QStringList({a, bigB, c, x, y, z}));
        // The picker's own list keeps the order of adding.
        QCOMPARE(picker.pickList().paths(), QStringList({z, y, x, c, bigB, a}));
    }

    // The same cases run under the C, English and German locales, so the order must not depend on
    // the locale.
    void pathOrderIgnoresCase_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("sorted");
        const QStringList names{"/p/c.jpg", "/p/B.jpg", "/p/a.jpg"};
        const QStringList sortedNames{"/p/a.jpg", "/p/B.jpg", "/p/c.jpg"};
        const QStringList folders{"/b/Z.jpg", "/a/y.jpg", "/A/x.jpg"};
        const QStringList sortedFolders{"/A/x.jpg", "/a/y.jpg", "/b/Z.jpg"};
        const QStringList equal{"/p/IMG.jpg", "/p/img.jpg", "/p/Img.jpg"};
        for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                      QLocale(QLocale::German, QLocale::Germany)}) {
            const QByteArray name = locale.name().toLatin1();
            QTest::newRow(name + " names") << locale << names << sortedNames;
            QTest::newRow(name + " folders") << locale << folders << sortedFolders;
            // The three names are equal when case is ignored and must keep their input order, so
            // the sort is stable.
            QTest::newRow(name + " equal keep their order") << locale << equal << equal;
            QTest::newRow(name + " empty") << locale << QStringList() << QStringList();
        }
    }

    void pathOrderIgnoresCase()
    {
        QFETCH(QLocale, locale);
        QFETCH(QStringList, paths);
        QFETCH(QStringList, sorted);
        const PathOrder order(locale);
        QCOMPARE(order.sorted(paths), sorted);
        // lessThan must agree with sorted: no element may be less than the one before it.
        for (qsizetype i = 1; i < sorted.size(); ++i)
            QVERIFY(!order.lessThan(sorted.at(i), sorted.at(i - 1)));
    }

    void cancelLeavesSharedStateAlone_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Cancel") << false;
        QTest::newRow("close box") << true;
    }

    // Changes made in the picker, an added picture, the 10-second option and the Jpg type box,
    // must all be dropped on Cancel or the close box.
    void cancelLeavesSharedStateAlone()
    {
        QFETCH(bool, closeBox);
        PickerHarness h;
        fillViewerState(h);
        const QString a = h.picture(QStringLiteral("p/a.jpg"));
        SelectFiles picker(h.state, *h.settings, h.paths, h.messages);
        picker.show();
        QVERIFY(addFiles(picker, {a}));
        QTest::mouseClick(picker.SStime10, Qt::LeftButton);
        QTest::mouseClick(picker.panel().typeBox(FilePatterns::Type::Jpg), Qt::LeftButton);

        if (closeBox)
            picker.close();
        else
            QTest::mouseClick(picker.Cancel, Qt::LeftButton);
        QVERIFY(!picker.isVisible());
        QCOMPARE(picker.result(), int(QDialog::Rejected));
        QCOMPARE(h.state.PictureList,
                 QStringList({h.path(QStringLiteral("old/1.jpg")), h.path(QStringLiteral("old/2.jpg"))}));
        QCOMPARE(h.state.PictureCount, 2);
        QCOMPARE(h.state.CurrentPicture, 1);
        QVERIFY(h.state.ListReady);
        QCOMPARE(h.state.SSTime, 5);
        QCOMPARE(h.settings->text(QStringLiteral("SSTime")), QStringLiteral("5"));
        // The type box click must not have reached the settings.
        QVERIFY(h.settings->text(QStringLiteral("JPG")).isEmpty());
    }

    void slideShowTime_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("shownAtOpen");   // 0: no option selected
        QTest::addColumn<int>("clicked");       // 0: no click
        QTest::addColumn<int>("expected");
        // Without a setting no option is checked and 0 is stored, even though the state held 3.
        QTest::newRow("missing setting, nothing chosen") << QString() << 0 << 0 << 0;
        QTest::newRow("stored 5 kept") << "5" << 5 << 0 << 5;
        QTest::newRow("stored 3, 10 chosen") << "3" << 3 << 10 << 10;
        // A stored 7 matches no option, so none is checked and OK keeps 7.
        QTest::newRow("stored 7 selects none and stays") << "7" << 0 << 0 << 7;
        QTest::newRow("missing setting, 3 chosen") << QString() << 0 << 3 << 3;
    }

    void slideShowTime()
    {
        QFETCH(QString, stored);
        QFETCH(int, shownAtOpen);
        QFETCH(int, clicked);
        QFETCH(int, expected);
        PickerHarness h;
        if (!stored.isEmpty())
            h.settings->setText(QStringLiteral("SSTime"), stored);
        h.state.SSTime = 3;   // what the main window made of a missing setting
        h.picture(QStringLiteral("p/a.jpg"));
        SelectFiles picker(h.state, *h.settings, h.paths, h.messages);
        picker.show();

        const QList<QPair<int, QRadioButton*>> options{
            {3, picker.SSTime3}, {5, picker.SStime5}, {10, picker.SStime10}};
        // Only the option matching the stored value may be checked at opening.
        for (const auto& [seconds, option] : options)
            QCOMPARE(option->isChecked(), seconds == shownAtOpen);
        for (const auto& [seconds, option] : options) {
            if (seconds == clicked)
                QTest::mouseClick(option, Qt::LeftButton);
        }
        addAllOf(picker, h.path(QStringLiteral("p")));
        QTest::mouseClick(picker.OK, Qt::LeftButton);
        QCOMPARE(h.state.SSTime, expected);
        // OK writes the result as its decimal text, "0" in the first row.
        QCOMPARE(h.settings->text(QStringLiteral("SSTime")), QString::number(expected));
    }

    // OK stores the type boxes and the shown folder even when it refuses an empty list, and a
    // later OK with a picture is still accepted.
    void okStoresPanelSettingsAlsoWhenRefused()
    {
        PickerHarness h;
        const QString a = h.picture(QStringLiteral("p/a.jpg"));
        SelectFiles picker(h.state, *h.settings, h.paths, h.messages);
        picker.show();
        QTest::mouseClick(picker.panel().typeBox(FilePatterns::Type::Jpg), Qt::LeftButton);
        QTest::mouseClick(picker.OK, Qt::LeftButton);
        QCOMPARE(h.messages.count(), 1);
        // After the click the JPG box stores 1 and the untouched GIF box stores 0.
        QCOMPARE(h.settings->text(QStringLiteral("JPG")), QStringLiteral("1"));
        QCOMPARE(h.settings->text(QStringLiteral("GIF")), QStringLiteral("0"));
        QCOMPARE(h.settings->text(QStringLiteral("ShellFolder")), h.path(QStringLiteral("p")));
        // The refused OK takes no pictures into the state.
        QCOMPARE(h.state.PictureCount, 0);

        QVERIFY(addFiles(picker, {a}));
        QTest::mouseClick(picker.OK, Qt::LeftButton);
        QCOMPARE(picker.result(), int(QDialog::Accepted));
        QCOMPARE(h.state.PictureList, QStringList{a});
    }

    // 2 times 20000 gives 40000 entries, more than 32767, the largest signed 16-bit count, so
    // every count and index on the way must use wider types.
    void listsBeyondSixteenBitsAreTakenWhole()
    {
        PickerHarness h;
        const int perFolder = 20000;
        // Folder b is added before folder a, so that OK has the whole list to reorder.
        const QStringList folders{h.folder(QStringLiteral("many/b")), h.folder(QStringLiteral("many/a"))};
        for (const QString& folder : folders) {
            for (int i = 0; i < perFolder; ++i) {
                // Opening for writing creates an empty file; Add All takes these paths although
                // they hold no pictures.
                QFile file(folder + QStringLiteral("/img%1.jpg").arg(i));
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
        }
        SelectFiles picker(h.state, *h.settings, h.paths, h.messages);
        picker.show();
        for (const QString& folder : folders)
            addAllOf(picker, folder);
        QCOMPARE(picker.pickList().count(), 2 * perFolder);
        QCOMPARE(picker.List1->model()->rowCount(), 2 * perFolder);
        // The pick list starts with folder b, the one added first.
        QCOMPARE(picker.pickList().paths().first(), folders[0] + QStringLiteral("/img0.jpg"));

        QTest::mouseClick(picker.OK, Qt::LeftButton);
        QCOMPARE(picker.result(), int(QDialog::Accepted));
        QCOMPARE(h.state.PictureCount, 2 * perFolder);
        QCOMPARE(h.state.PictureList.size(), 2 * perFolder);
        // After sorting, folder a's 20000 files come first; names compare as text, so img0, img1,
        // img10 make img10 the third entry.
        QCOMPARE(h.state.PictureList.first(), folders[1] + QStringLiteral("/img0.jpg"));
        QCOMPARE(h.state.PictureList.at(2), folders[1] + QStringLiteral("/img10.jpg"));
        QCOMPARE(h.state.PictureList.at(perFolder), folders[0] + QStringLiteral("/img0.jpg"));
        // As text, img9999 is the greatest of img0 to img19999, so it ends folder b's part and the
        // list.
        QCOMPARE(h.state.PictureList.last(), folders[0] + QStringLiteral("/img9999.jpg"));
        const PathOrder order;
        // The whole list must be in PathOrder's default order.
        QVERIFY(std::is_sorted(h.state.PictureList.cbegin(), h.state.PictureList.cend(),
                               [&order](const QString& a, const QString& b) { return order.lessThan(a, b); }));
    }
};

QTEST_MAIN(TestSelectFiles)
#include "tst_selectfiles.moc"
