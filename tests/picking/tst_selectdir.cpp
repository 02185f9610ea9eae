/*
 * Tests frmSelectDir, the folder picker, in a fresh PickerHarness sandbox whose ShellFolder is p.
 * Each test shows the dialog, drives its FileBrowserPanel as a user would, then checks the dialog
 * result, AppState::SelectedDirectory and the "RecentName" setting. The tests cover what OK gives
 * for folders, files, no selection and folders removed before OK. They also cover that Cancel and
 * the close box empty the shared choice, where the next opening starts, and which panel parts the
 * reduced picker hides.
 */
#include "PickerHarness.h"

#include "picking/SelectDir.h"
#include "support/Patience.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>

class TestSelectDir : public QObject {
    Q_OBJECT

private slots:
    void okGivesTheSelectedFolder_data()
    {
        QTest::addColumn<QString>("selected");   // relative path; empty: nothing selected
        QTest::addColumn<bool>("removeBeforeOk");
        QTest::addColumn<QString>("expected");   // relative path; empty: the folder chosen before
        QTest::newRow("a folder") << "p/Pics" << false << "p/Pics";
        // Selecting a file makes OK give the folder that holds it, here p.
        QTest::newRow("a file gives its folder") << "p/a.jpg" << false << "p";
        QTest::newRow("nothing selected") << QString() << false << QString();
        // The folder is removed after it was selected, so OK must fall back to the earlier choice.
        QTest::newRow("folder gone before OK") << "p/Pics" << true << QString();
    }

    void okGivesTheSelectedFolder()
    {
        QFETCH(QString, selected);
        QFETCH(bool, removeBeforeOk);
        QFETCH(QString, expected);
        PickerHarness h;
        // Creating these pictures also creates p, p/Pics and p/a.jpg for the rows to select.
        h.picture(QStringLiteral("p/Pics/in.jpg"));
        h.picture(QStringLiteral("p/a.jpg"));
        // p/Trip is never created; the dialog is expected to open at p, the folder that would hold
        // it.
        const QString remembered = h.path(QStringLiteral("p/Trip"));
        h.settings->setText(QStringLiteral("RecentName"), remembered);
        // A path that is never created; it only marks the earlier choice that OK keeps when
        // nothing usable is selected.
        h.state.SelectedDirectory = QStringLiteral("/earlier");

        frmSelectDir picker(h.state, *h.settings, h.paths);
        picker.show();
        QCOMPARE(picker.panel().currentFolder(), h.path(QStringLiteral("p")));
        if (!selected.isEmpty())
            QVERIFY(selectInView(picker.panel(), {h.path(selected)}));
        if (removeBeforeOk)
            QVERIFY(QDir(h.path(selected)).removeRecursively());
        QTest::mouseClick(picker.OK, Qt::LeftButton);

        // Every row, including the fallback ones, expects the dialog to be accepted.
        QCOMPARE(picker.result(), int(QDialog::Accepted));
        // Without a selection the folder chosen before stays and is remembered again.
        const QString result = expected.isEmpty() ? QStringLiteral("/earlier") : h.path(expected);
        QCOMPARE(h.state.SelectedDirectory, result);
        QCOMPARE(h.settings->text(QStringLiteral("RecentName")), result);
    }

    // After OK the next dialog should open at the folder holding the chosen one, here p for
    // p/Pics.
    void nextOpeningStartsBesideTheChosenFolder()
    {
        PickerHarness h;
        const QString pics = h.folder(QStringLiteral("p/Pics"));
        h.settings->setText(QStringLiteral("RecentName"), h.path(QStringLiteral("p/Trip")));
        {
            frmSelectDir picker(h.state, *h.settings, h.paths);
            picker.show();
            // An empty relative path names the sandbox root, which lists p.
            QVERIFY(picker.panel().showFolder(h.path(QString())));
            QVERIFY(selectInView(picker.panel(), {h.path(QStringLiteral("p"))}));
            QTest::keyClick(picker.panel().view(), Qt::Key_Return);   // opens p
            // The panel reads folders in the background, so the test waits for the new folder
            // instead of checking at once.
            QTRY_COMPARE_WITH_TIMEOUT(picker.panel().currentFolder(), h.path(QStringLiteral("p")), Patience::kOtherThreadMs);
            QVERIFY(selectInView(picker.panel(), {pics}));
            QTest::mouseClick(picker.OK, Qt::LeftButton);
        }
        QCOMPARE(h.state.SelectedDirectory, pics);
        frmSelectDir again(h.state, *h.settings, h.paths);
        // The second dialog is not shown; its start folder is set as it is built.
        QCOMPARE(again.panel().currentFolder(), h.path(QStringLiteral("p")));
    }

    void cancelAndCloseBoxGiveTheEmptyText_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Cancel") << false;
        QTest::newRow("close box") << true;
    }

    // Both ways of closing must reject the dialog and empty SelectedDirectory even though it held
    // an earlier OK, while RecentName keeps its value.
    void cancelAndCloseBoxGiveTheEmptyText()
    {
        QFETCH(bool, closeBox);
        PickerHarness h;
        const QString pics = h.folder(QStringLiteral("p/Pics"));
        h.settings->setText(QStringLiteral("RecentName"), pics);
        h.state.SelectedDirectory = pics;   // an earlier OK
        frmSelectDir picker(h.state, *h.settings, h.paths);
        picker.show();
        // A selection is made first, so Cancel has something it could wrongly take.
        QVERIFY(selectInView(picker.panel(), {pics}));
        if (closeBox)
            picker.close();
        else
            QTest::mouseClick(picker.Cancel, Qt::LeftButton);
        QCOMPARE(picker.result(), int(QDialog::Rejected));
        QVERIFY(h.state.SelectedDirectory.isEmpty());
        QCOMPARE(h.settings->text(QStringLiteral("RecentName")), pics);
    }

    void startFolder_data()
    {
        QTest::addColumn<QString>("recentName");   // relative; "~" for none
        QTest::addColumn<QString>("shown");        // relative; "~" for the home folder
        // The remembered path p/Pics/Trip exists, and the dialog is expected to open at its parent
        // p/Pics.
        QTest::newRow("remembered folder") << "p/Pics/Trip" << "p/Pics";
        // Neither gone nor gone/deeper exists; the expected start is the sandbox root, not
        // ShellFolder's p.
        QTest::newRow("remembered folder gone") << "gone/deeper/Trip" << "";
        // With no RecentName at all the home folder is shown, not ShellFolder.
        QTest::newRow("nothing remembered") << "~" << "~";
    }

    void startFolder()
    {
        QFETCH(QString, recentName);
        QFETCH(QString, shown);
        PickerHarness h;
        h.folder(QStringLiteral("p/Pics/Trip"));
        if (recentName != QLatin1String("~"))
            h.settings->setText(QStringLiteral("RecentName"), h.path(recentName));
        frmSelectDir picker(h.state, *h.settings, h.paths);
        // Both sides go through absolutePath, so redundant separators do not make equal folders
        // compare unequal.
        const QString expected = shown == QLatin1String("~") ? QDir::homePath() : QDir(h.path(shown)).absolutePath();
        QCOMPARE(QDir(picker.panel().currentFolder()).absolutePath(), expected);
    }

    // The folder picker must show title, four navigation buttons and nothing of the file-picking
    // extras.
    void reducedPanel()
    {
        PickerHarness h;
        frmSelectDir picker(h.state, *h.settings, h.paths);
        QCOMPARE(picker.windowTitle(), QStringLiteral("Select Directory"));
        FileBrowserPanel& panel = picker.panel();
        for (const auto button : {FileBrowserPanel::Desktop, FileBrowserPanel::DriveC,
                                  FileBrowserPanel::MyComputer, FileBrowserPanel::Up})
            QVERIFY(panel.buttonShown(button));
        for (const auto button : {FileBrowserPanel::Network, FileBrowserPanel::Recent,
                                  FileBrowserPanel::PlayLists})
            QVERIFY(!panel.buttonShown(button));
        QVERIFY(!panel.preview());
        QVERIFY(!panel.folderTextBox());
        // findChild searches all descendants, so no check box may exist anywhere in the dialog.
        QVERIFY(!picker.findChild<QCheckBox*>());
    }
};

QTEST_MAIN(TestSelectDir)
#include "tst_selectdir.moc"
