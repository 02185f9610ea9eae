/*
 * init gives each test function and each data row a new temporary folder, with AppPaths under its
 * "program" folder, a SettingsStore on the settings file, an empty message log and a default
 * AppState. The Button Bar tests write ini text, open frmButtonBarSetup, edit its BBSetup grid,
 * press OK or close it another way, and compare the ini file byte for byte. The Thumbnail Setup
 * tests do the same with frmThumbSetup against the SettingsStore. SettingsDialogTesting supplies
 * the ways of closing without OK and the helper that performs each one.
 */
#include "core/AppPaths.h"
#include "core/AppState.h"
#include "core/settings/IniFile.h"
#include "core/Messages.h"
#include "core/settings/SettingsStore.h"
#include "picking/SelectDir.h"
#include "support/SettingsDialogTesting.h"
#include "viewer/frmButtonBarSetup.h"
#include "viewer/frmThumbSetup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using SettingsDialogTesting::closeWithout;
using SettingsDialogTesting::fileBytes;

// The Button Bar Setup and Thumbnail Setup dialogs: what they show, what OK
// writes, that Cancel and the close box write nothing, and what OK refuses.
class TestSettingsDialogs : public QObject {
    Q_OBJECT

private slots:
    void init();

    // Button Bar Setup.
    void buttonGridLoadsWithDefaults();
    void buttonOkRewritesSectionInOrder();
    void buttonAddEditsNameAndEnterEndsTheEdit();
    void buttonEmptyRowRefusedOnOk();
    void buttonUnknownTypeIsKept();
    // The shared data adds the "how" column that closeWithout reads to pick the way of closing.
    void buttonCancelWritesNothing_data() { SettingsDialogTesting::closeWays_data(); }
    void buttonCancelWritesNothing();
    void buttonInvalidNumbersRefused_data();
    void buttonInvalidNumbersRefused();
    void buttonBrowseFillsFolder();
    void buttonBrowseOpensFolderPicker();

    // Thumbnail Setup.
    void thumbDefaultsStoredOnOk();
    void thumbCancelStoresNothing_data() { SettingsDialogTesting::closeWays_data(); }
    void thumbCancelStoresNothing();
    void thumbInvalidSizeRefused_data();
    void thumbInvalidSizeRefused();

private:
    void writeIni(const QByteArray& text) const;
    // Reads the settings file's raw bytes, so any write at all shows up as a difference.
    QByteArray settingsBytes() const { return fileBytes(m_paths->settingsFile()); }
    std::unique_ptr<frmButtonBarSetup> buttonDialog();

    // The temporary folder is deleted when the next init replaces it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<AppPaths> m_paths;
    std::unique_ptr<SettingsStore> m_settings;
    RecordingMessages m_messages;
    AppState m_state;
};

// The order matters: the paths need the folder, and the store needs the paths. mkpath makes the
// program folder so that writeIni can create its file there.
void TestSettingsDialogs::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_paths = std::make_unique<AppPaths>(AppPaths::underFolder(m_dir->filePath(QStringLiteral("program"))));
    QVERIFY(QDir().mkpath(m_paths->programFolder()));
    m_settings = std::make_unique<SettingsStore>(m_paths->settingsFile());
    m_messages.clear();
    m_state = AppState();
}

// Replaces the ini file with exactly the given bytes, using \n line ends. The dialog writes \r\n
// on OK, as buttonOkRewritesSectionInOrder shows.
void TestSettingsDialogs::writeIni(const QByteArray& text) const
{
    QFile file(m_paths->iniFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// The default opener fails the test if a browse button opens the picker without being asked. Tests
// that click Browse install their own opener.
std::unique_ptr<frmButtonBarSetup> TestSettingsDialogs::buttonDialog()
{
    auto dialog = std::make_unique<frmButtonBarSetup>(*m_paths, *m_settings, m_state, m_messages);
    dialog->setFolderPickerOpener([](QWidget*) { QFAIL("the folder picker opened unasked"); });
    dialog->show();
    return dialog;
}

// ---- Button Bar Setup ----

void TestSettingsDialogs::buttonGridLoadsWithDefaults()
{
    // On load, the missing SendList2 reads as unticked, the empty Resolution1 as "0", and both the
    // missing Quality1 and the out-of-range Quality2=150 as "100".
    writeIni("[Buttons]\nNumButtons=2\n"
             "ButtonName1=Mail\nButtonPath1=/out/mail\nButtonType1=Email\nSendList1=1\nResolution1=\n"
             "ButtonName2=Print\nButtonPath2=/out/print\nButtonType2=Print\nResolution2=640\nQuality2=150\n");
    const auto dialog = buttonDialog();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Button Bar Setup"));
    const QTableWidget& grid = *dialog->BBSetup;
    QStringList titles;
    for (int c = 0; c < grid.columnCount(); ++c)
        titles << grid.horizontalHeaderItem(c)->text();
    QCOMPARE(titles, (QStringList{"Button Name", "Path", "Browse", "Type", "Send List", "Resolution", "Quality"}));
    QCOMPARE(grid.rowCount(), 2);
    // Every row's browse button is captioned "Path".
    QCOMPARE(dialog->browseButton(0)->text(), QStringLiteral("Path"));
    const auto* type = qobject_cast<QComboBox*>(grid.cellWidget(0, frmButtonBarSetup::TypeColumn));
    QVERIFY(type);
    QStringList items;
    for (int i = 0; i < type->count(); ++i)
        items << type->itemText(i);
    QCOMPARE(items, (QStringList{"Copy", "Move", "Web", "Email", "Print", "Email Hi-Res"}));

    const QList<ButtonSetupRow> rows = dialog->rows();
    QCOMPARE(rows.at(0), (ButtonSetupRow{"Mail", "/out/mail", "Email", true, "0", "100"}));
    QCOMPARE(rows.at(1), (ButtonSetupRow{"Print", "/out/print", "Print", false, "640", "100"}));
}

// Row B is deleted, A is renamed A2, and C, now row 1, gets Send List ticked. On OK the whole
// [Buttons] section is dropped and written again after [Other], renumbered 1..2 with NumButtons=2
// and \r\n line ends.
void TestSettingsDialogs::buttonOkRewritesSectionInOrder()
{
    writeIni("[Buttons]\nNumButtons=3\n"
             "ButtonName1=A\nButtonPath1=/a\nButtonType1=Copy\nSendList1=0\nResolution1=0\nQuality1=90\n"
             "ButtonName2=B\nButtonPath2=/b\nButtonType2=Move\nSendList2=1\nResolution2=0\nQuality2=90\n"
             "ButtonName3=C\nButtonPath3=/c\nButtonType3=Web\nSendList3=0\nResolution3=0\nQuality3=0\n"
             "[Other]\nKeep=1\n");
    const auto dialog = buttonDialog();
    dialog->BBSetup->setCurrentCell(1, frmButtonBarSetup::NameColumn);
    dialog->DeleteButton->click();
    dialog->BBSetup->item(0, frmButtonBarSetup::NameColumn)->setText(QStringLiteral("A2"));
    dialog->BBSetup->item(1, frmButtonBarSetup::SendListColumn)->setCheckState(Qt::Checked);
    dialog->OK->click();
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QVERIFY(m_messages.texts().isEmpty());
    QCOMPARE(fileBytes(m_paths->iniFile()),
             QByteArray("[Other]\r\nKeep=1\r\n\r\n[Buttons]\r\nNumButtons=2\r\n"
                        "ButtonName1=A2\r\nButtonPath1=/a\r\nButtonType1=Copy\r\nSendList1=0\r\n"
                        "Resolution1=0\r\nQuality1=90\r\n"
                        "ButtonName2=C\r\nButtonPath2=/c\r\nButtonType2=Web\r\nSendList2=1\r\n"
                        "Resolution2=0\r\nQuality2=0\r\n"));
}

// Real mouse and key events are used. Add puts the new row's name cell into edit mode, so focus
// must land in an editor inside the grid before the name is typed.
void TestSettingsDialogs::buttonAddEditsNameAndEnterEndsTheEdit()
{
    writeIni("[Buttons]\nNumButtons=1\nButtonName1=A\nButtonPath1=/a\nButtonType1=Copy\n");
    const auto dialog = buttonDialog();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    QTest::mouseClick(dialog->AddButton, Qt::LeftButton);
    QTRY_VERIFY(QApplication::focusWidget() && dialog->BBSetup->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Mail"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The edit ends once pending events have run.
    QTRY_COMPARE(dialog->rows().at(1).name, QStringLiteral("Mail"));
    QCOMPARE(dialog->BBSetup->rowCount(), 2);
}

// With no ini file the grid starts empty. OK with an unnamed row is refused by one message that
// numbers the row from 1. The dialog stays open and no ini file is created.
void TestSettingsDialogs::buttonEmptyRowRefusedOnOk()
{
    // No file at all: the grid opens empty; an added row left empty is no button.
    const auto dialog = buttonDialog();
    QCOMPARE(dialog->BBSetup->rowCount(), 0);
    dialog->AddButton->click();
    dialog->OK->click();
    QCOMPARE(m_messages.texts(),
             QStringList{QStringLiteral("Button 1 has no name. Please type its name or delete the row.")});
    QVERIFY(dialog->isVisible());
    QVERIFY(!QFileInfo::exists(m_paths->iniFile()));
}

void TestSettingsDialogs::buttonUnknownTypeIsKept()
{
    // "email" in lower case is not one of the combo's items, yet it is kept exactly as written
    // through both load and OK.
    writeIni("[Buttons]\nNumButtons=1\nButtonName1=Odd\nButtonPath1=/o\nButtonType1=email\n");
    const auto dialog = buttonDialog();
    QCOMPARE(dialog->rows().at(0).type, QStringLiteral("email"));
    dialog->OK->click();
    IniFile ini(m_paths->iniFile());
    QCOMPARE(ini.GetIni(QStringLiteral("Buttons"), QStringLiteral("ButtonType1")), QStringLiteral("email"));
}

// A rename and an added row are both made and then discarded, since closing in any way other than
// OK must leave the file's bytes unchanged.
void TestSettingsDialogs::buttonCancelWritesNothing()
{
    QFETCH(QString, how);
    writeIni("[Buttons]\nNumButtons=1\nButtonName1=A\nButtonPath1=/a\nButtonType1=Copy\n");
    const QByteArray before = fileBytes(m_paths->iniFile());
    const auto dialog = buttonDialog();
    dialog->BBSetup->item(0, frmButtonBarSetup::NameColumn)->setText(QStringLiteral("changed"));
    dialog->AddButton->click();
    closeWithout(*dialog, dialog->Cancel, how);
    QCOMPARE(fileBytes(m_paths->iniFile()), before);
}

// The message names the field, the 1-based button number and its name in quotes. Quality 150 typed
// into the grid is refused here, unlike the 150 read from the file, which loads as 100.
void TestSettingsDialogs::buttonInvalidNumbersRefused_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::newRow("resolution word") << int(frmButtonBarSetup::ResolutionColumn) << "wide"
                                     << "Resolution of button 2 (\"B\")";
    QTest::newRow("resolution negative") << int(frmButtonBarSetup::ResolutionColumn) << "-640"
                                         << "Resolution of button 2 (\"B\")";
    QTest::newRow("quality above 100") << int(frmButtonBarSetup::QualityColumn) << "150"
                                       << "Quality of button 2 (\"B\")";
    QTest::newRow("quality fraction") << int(frmButtonBarSetup::QualityColumn) << "9.5"
                                      << "Quality of button 2 (\"B\")";
}

// A refused OK shows exactly one message, leaves the dialog open and does not touch the file.
void TestSettingsDialogs::buttonInvalidNumbersRefused()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, field);
    writeIni("[Buttons]\nNumButtons=2\nButtonName1=A\nButtonPath1=/a\nButtonType1=Copy\nButtonName2=B\n"
             "ButtonPath2=/b\nButtonType2=Email\n");
    const QByteArray before = fileBytes(m_paths->iniFile());
    const auto dialog = buttonDialog();
    dialog->BBSetup->item(1, column)->setText(text);
    dialog->OK->click();
    QCOMPARE(m_messages.count(), 1);
    QVERIFY2(m_messages.last().startsWith(field + QStringLiteral(" must be a whole number")),
             qPrintable(m_messages.last()));
    QVERIFY(dialog->isVisible());
    QCOMPARE(fileBytes(m_paths->iniFile()), before);
}

// The stub stands in for the picker: whatever it leaves in SelectedDirectory is the chosen folder,
// and an empty answer counts as a cancel. Each browse button fills only its own row. That stays
// true after a row above it is deleted, so the button that started in row 2 then fills row 1,
// which holds C.
void TestSettingsDialogs::buttonBrowseFillsFolder()
{
    writeIni("[Buttons]\nNumButtons=3\nButtonName1=A\nButtonPath1=/a\nButtonName2=B\nButtonPath2=/b\n"
             "ButtonName3=C\nButtonPath3=/c\n");
    const auto dialog = buttonDialog();
    QString answer = QStringLiteral("/chosen/folder");
    QWidget* owner = nullptr;
    dialog->setFolderPickerOpener([&](QWidget* parent) {
        owner = parent;
        m_state.SelectedDirectory = answer;
    });
    dialog->browseButton(1)->click();
    // The picker is opened with the setup dialog as its parent.
    QCOMPARE(owner, dialog.get());
    QCOMPARE(dialog->BBSetup->item(1, frmButtonBarSetup::PathColumn)->text(), answer);
    QCOMPARE(dialog->BBSetup->item(0, frmButtonBarSetup::PathColumn)->text(), QStringLiteral("/a"));

    // The picker cancelled: the folder stays.
    answer.clear();
    dialog->browseButton(2)->click();
    QCOMPARE(dialog->BBSetup->item(2, frmButtonBarSetup::PathColumn)->text(), QStringLiteral("/c"));

    // After a delete above it, a row's button still fills its own row.
    dialog->BBSetup->setCurrentCell(0, frmButtonBarSetup::NameColumn);
    dialog->DeleteButton->click();
    QPushButton* formerThird = dialog->browseButton(1);
    answer = QStringLiteral("/other");
    formerThird->click();
    QCOMPARE(dialog->rows().at(1).name, QStringLiteral("C"));
    QCOMPARE(dialog->rows().at(1).path, answer);
    QCOMPARE(dialog->rows().at(0).path, QStringLiteral("/chosen/folder"));
}

// Built directly rather than through buttonDialog, so the dialog's own folder picker opens. The
// click blocks inside the modal picker. A 10 ms timer finds whichever modal window is not the
// setup dialog, records its class name and rejects it, which returns control to the test.
// SelectedDirectory is set beforehand to show that the cancel clears it.
void TestSettingsDialogs::buttonBrowseOpensFolderPicker()
{
    writeIni("[Buttons]\nNumButtons=1\nButtonName1=A\nButtonPath1=/a\n");
    frmButtonBarSetup dialog(*m_paths, *m_settings, m_state, m_messages);
    dialog.show();
    m_state.SelectedDirectory = QStringLiteral("/left/over");
    QString opened;
    // Closes the picker as soon as it shows; any other modal window too, so
    // that the test never hangs.
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == &dialog)
            return;
        opened = modal->metaObject()->className();
        if (auto* box = qobject_cast<QDialog*>(modal))
            box->reject();
    });
    closer.start(10);
    dialog.browseButton(0)->click();
    closer.stop();
    QCOMPARE(opened, QStringLiteral("frmSelectDir"));
    // Its Cancel empties the hand-over text: the folder stays.
    QVERIFY(m_state.SelectedDirectory.isEmpty());
    QCOMPARE(dialog.rows().at(0).path, QStringLiteral("/a"));
}

// ---- Thumbnail Setup ----

void TestSettingsDialogs::thumbDefaultsStoredOnOk()
{
    // A store with nothing in it gives size 128 and both boxes unticked. The size field keeps only
    // digits, three at most, so typing "12a345" leaves "123". OK stores the size as text and each
    // box as "1" or "0".
    frmThumbSetup dialog(*m_settings, m_messages);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Thumbnail Setup"));
    QCOMPARE(dialog.ThumbSize->text(), QStringLiteral("128"));
    QVERIFY(!dialog.ShowSize->isChecked());
    QVERIFY(!dialog.ShowCaption->isChecked());
    // Three digits at most.
    dialog.ThumbSize->clear();
    QTest::keyClicks(dialog.ThumbSize, QStringLiteral("12a345"));
    QCOMPARE(dialog.ThumbSize->text(), QStringLiteral("123"));
    dialog.ShowSize->setChecked(true);
    dialog.OKButton->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(m_settings->text(QStringLiteral("ThumbSize")), QStringLiteral("123"));
    QCOMPARE(m_settings->text(QStringLiteral("ThumbShowSize")), QStringLiteral("1"));
    QCOMPARE(m_settings->text(QStringLiteral("ThumbShowCaption")), QStringLiteral("0"));
}

void TestSettingsDialogs::thumbCancelStoresNothing()
{
    QFETCH(QString, how);
    // Starting values 96 and a ticked caption are stored first, and the dialog must show them when
    // it opens.
    m_settings->setText(QStringLiteral("ThumbSize"), QStringLiteral("96"));
    m_settings->setText(QStringLiteral("ThumbShowCaption"), QStringLiteral("1"));
    const QByteArray before = settingsBytes();
    frmThumbSetup dialog(*m_settings, m_messages);
    dialog.show();
    QCOMPARE(dialog.ThumbSize->text(), QStringLiteral("96"));
    QVERIFY(dialog.ShowCaption->isChecked());
    QVERIFY(!dialog.ShowSize->isChecked());
    dialog.ThumbSize->setText(QStringLiteral("200"));
    dialog.ShowCaption->setChecked(false);
    closeWithout(dialog, dialog.CancelButton, how);
    QCOMPARE(settingsBytes(), before);
}

// Empty, "0" and "000" are all outside 1 to 999 and must be refused.
void TestSettingsDialogs::thumbInvalidSizeRefused_data()
{
    QTest::addColumn<QString>("size");
    QTest::newRow("empty") << "";
    QTest::newRow("zero") << "0";
    QTest::newRow("zeros") << "000";
}

// Each refused size raises one message and leaves the dialog open. The settings file stays empty
// because nothing is stored.
void TestSettingsDialogs::thumbInvalidSizeRefused()
{
    QFETCH(QString, size);
    frmThumbSetup dialog(*m_settings, m_messages);
    dialog.show();
    dialog.ThumbSize->setText(size);
    dialog.ShowSize->setChecked(true);
    dialog.OKButton->click();
    QCOMPARE(m_messages.count(), 1);
    QVERIFY2(m_messages.last().startsWith(QStringLiteral("Thumbnail Size must be a whole number from 1 to 999")),
             qPrintable(m_messages.last()));
    QVERIFY(dialog.isVisible());
    QVERIFY(settingsBytes().isEmpty());
}

// As in the other test files, QTEST_MAIN builds the application and runs every private slot, and
// the moc include supplies the Q_OBJECT code.
QTEST_MAIN(TestSettingsDialogs)
#include "tst_settingsdialogs.moc"
