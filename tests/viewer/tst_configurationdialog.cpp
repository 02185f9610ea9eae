/*
 * Drives the Directory Settings dialog through its widgets and checks what reaches three places: a
 * SettingsStore backed by a file in a fresh temporary folder, the recorded messages, and the
 * password store given to the dialog. init rebuilds the folder, settings file, message record and
 * in-memory password store before every test function and data row, so no case sees another's
 * writes. directoryDialog builds and shows each dialog with folder and file choosers that end the
 * run if opened, so only a test that installs its own chooser may reach a browse dialog. Raw
 * settings bytes taken before and after a close or a refused OK prove that nothing was written.
 * The password tests search those same bytes to show the secret never lands in the file.
 */
#include "core/settings/DirectorySettingsForm.h"
#include "core/settings/MailServerSettings.h"
#include "core/Messages.h"
#include "core/settings/PasswordStore.h"
#include "core/settings/SecretServicePasswordStore.h"
#include "core/settings/SettingsStore.h"
#include "support/SettingsDialogTesting.h"
#include "viewer/frmDirectorySettings.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <memory>

using SettingsDialogTesting::closeWithout;
using SettingsDialogTesting::fileBytes;

namespace {

// A store that cannot keep anything for good, as when no keyring runs.
class NoKeyring final : public PasswordStore {
public:
    // Every call fills error with the same reason text, which passwordKeptForSessionOnlyIsSaid
    // looks for in the dialog's password note.
    ReadStatus readPassword(const QString&, QString&, QString& error) override
    {
        error = QStringLiteral("no keyring here");
        return ReadStatus::Failed;
    }
    // Writes answer SessionOnly rather than failing outright, so the dialog accepts the typed
    // password for the running program only and has to say so in a message after OK.
    WriteStatus writePassword(const QString&, const QString&, QString& error) override
    {
        error = QStringLiteral("no keyring here");
        return WriteStatus::SessionOnly;
    }
    // Removal reports false with the same reason as the other two calls.
    bool removePassword(const QString&, QString& error) override
    {
        error = QStringLiteral("no keyring here");
        return false;
    }
};

// Every text the dialog shows in its fields and labels.
QStringList shownTexts(const QWidget& dialog)
{
    // Gathers text, displayText and placeholderText of every line edit, since a secret could
    // surface through any of the three, plus each label's text; callers join the list and search
    // it for a password.
    QStringList texts;
    for (const QLineEdit* edit : dialog.findChildren<QLineEdit*>())
        texts << edit->text() << edit->displayText() << edit->placeholderText();
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

// Typed into the password field and then looked for in the settings file, the messages and the
// shown texts; a distinctive literal keeps those searches from matching ordinary content.
constexpr const char* kPassword = "Tr0ub4dor&3";

} // namespace

// The Configuration dialog ("Directory Settings"): defaults, what OK stores,
// that Cancel and the close box store nothing, the sizes OK refuses, the
// browse buttons, and the mail password that is never shown nor written to
// the settings file.
class TestConfigurationDialog : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs init before each test function and before each data row, so every case starts
    // with an empty settings file and an empty password store.
    void init();

    void defaultsWithMessage();
    void samplesApartAndAddressesReadable();
    void okStoresFields();
    // Rows come from the shared closeWays_data; each row's how column tells closeWithout which way
    // to close the dialog instead of pressing OK.
    void cancelStoresNothing_data() { SettingsDialogTesting::closeWays_data(); }
    void cancelStoresNothing();
    // Each row gives a field's object name, the text put into it, and the field name that the
    // refusal message must begin with.
    void invalidSizesRefused_data();
    void invalidSizesRefused();
    void browse();
    void passwordNeverShownNorInSettings();
    void passwordKeptForSessionOnlyIsSaid();
    void passwordInRealKeyring();
    void layoutLeavesRoomForEveryField();

private:
    // Reads the whole settings file as bytes, so a before and after comparison catches any key
    // written, not only the ones a test asks about.
    QByteArray settingsBytes() const { return fileBytes(m_dir->filePath(QStringLiteral("Lumivo.conf"))); }
    // Builds and shows a dialog over the fixture's settings and messages with the given password
    // store; the caller holds it and drops it at the end of its scope.
    std::unique_ptr<frmDirectorySettings> directoryDialog(PasswordStore& store);

    // Recreated for each test; QTemporaryDir removes its folder when destroyed, taking the
    // settings file with it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_settings;
    RecordingMessages m_messages;
    // The default store for most tests; passwordKeptForSessionOnlyIsSaid and passwordInRealKeyring
    // hand other stores to directoryDialog.
    MemoryPasswordStore m_passwords;
};

void TestConfigurationDialog::init()
{
    // Replacing the folder destroys the previous one; m_settings still names the old path until it
    // is rebuilt two steps later.
    m_dir = std::make_unique<QTemporaryDir>();
    // An invalid temporary folder would make every file check meaningless, so the test stops here.
    QVERIFY(m_dir->isValid());
    m_settings = std::make_unique<SettingsStore>(m_dir->filePath(QStringLiteral("Lumivo.conf")));
    m_messages.clear();
    // A fresh MemoryPasswordStore drops any password an earlier test wrote.
    m_passwords = MemoryPasswordStore();
}

std::unique_ptr<frmDirectorySettings> TestConfigurationDialog::directoryDialog(PasswordStore& store)
{
    // The same settings and messages objects serve every dialog within one test, so a second
    // dialog sees what the first one's OK stored.
    auto dialog = std::make_unique<frmDirectorySettings>(*m_settings, m_messages, store);
    // Both default choosers call qFatal, ending the whole run, if a test clicks a browse button
    // without first installing its own chooser as browse does.
    dialog->setFolderChooser([](QWidget*, const QString&, const QString&) -> std::optional<QString> {
        qFatal("the folder dialog opened unasked");
    });
    dialog->setFileChooser([](QWidget*) -> QString { qFatal("the file dialog opened unasked"); });
    // Shown before return so that isVisibleTo and the geometry checks see a laid-out window.
    dialog->show();
    return dialog;
}

void TestConfigurationDialog::defaultsWithMessage()
{
    // With empty settings no print folder is stored, so opening issues exactly one message, the
    // no-print-folder text, and fills both folders from the desktop folder.
    const auto dialog = directoryDialog(m_passwords);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Directory Settings"));
    QCOMPARE(m_messages.texts(), QStringList{QLatin1String(DirectorySettingsForm::kNoPrintFolderMessage)});
    const QString desktop = DirectorySettingsForm::desktopFolder();
    // For a desktop folder /home/u/Desktop the expected print field is /home/u/Desktop/Print,
    // converted to the platform's separators.
    QCOMPARE(dialog->PrintDirectory->text(), QDir::toNativeSeparators(desktop + QStringLiteral("/Print")));
    QCOMPARE(dialog->WebDirectory->text(), QDir::toNativeSeparators(desktop + QStringLiteral("/WEB")));
    // Numeric defaults: high, medium and low resolution 900, 600 and 300, quality 95, e-mail size
    // 250.
    QCOMPARE(dialog->HR->text(), QStringLiteral("900"));
    QCOMPARE(dialog->MR->text(), QStringLiteral("600"));
    QCOMPARE(dialog->LR->text(), QStringLiteral("300"));
    QCOMPARE(dialog->JQ->text(), QStringLiteral("95"));
    QCOMPARE(dialog->EmailSize->text(), QStringLiteral("250"));
    QCOMPARE(dialog->ProductWebAddress->text(), QLatin1String(MailServerSettings::kDefaultProductWebAddress));
    // No DirSetting is stored, so none of the three options starts checked.
    for (const QRadioButton* option : {dialog->Option1, dialog->Option2, dialog->Option3})
        QVERIFY(!option->isChecked());
    for (const QCheckBox* box : dialog->findChildren<QCheckBox*>())
        QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
    // The store holds no password, so the field is empty and carries no kept-password placeholder.
    QVERIFY(dialog->SmtpPassword->text().isEmpty());
    QVERIFY(dialog->SmtpPassword->placeholderText().isEmpty());
}

void TestConfigurationDialog::samplesApartAndAddressesReadable()
{
    const auto dialog = directoryDialog(m_passwords);
    // Tests the layout at the dialog's minimum size; qWait(0) then processes the pending events so
    // the new size takes effect before geometry is read.
    dialog->resize(dialog->minimumSize());
    QTest::qWait(0);
    QList<QRect> samples;
    // Labels that show a pixmap are taken as the sample pictures; each rectangle is mapped into
    // dialog coordinates so labels under different parents compare in one space.
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        if (!label->pixmap().isNull())
            samples.append(QRect(label->mapTo(dialog.get(), QPoint(0, 0)), label->size()));
    }
    // Exactly three such labels must exist, so a missing or extra picture fails before the overlap
    // loop.
    QCOMPARE(samples.size(), 3);
    // Every unordered pair is checked once: with three samples, pairs 0-1, 0-2 and 1-2.
    for (int i = 0; i < samples.size(); ++i) {
        for (int j = i + 1; j < samples.size(); ++j)
            QVERIFY2(!samples[i].intersects(samples[j]), qPrintable(QStringLiteral("samples %1 and %2").arg(i).arg(j)));
    }
    // The width a typical 30-character address needs in the dialog's font; each address field must
    // be at least that wide.
    const int address = dialog->fontMetrics().horizontalAdvance(QStringLiteral("firstname.lastname@example.com"));
    for (const QLineEdit* field : {dialog->EmailFrom, dialog->EmailName, dialog->AltFromEmail, dialog->AltFromName})
        QVERIFY2(field->width() >= address, qPrintable(field->objectName()));
}

void TestConfigurationDialog::okStoresFields()
{
    // Values stored before the dialog opens, to check that it loads them and that OK keeps what
    // was not touched.
    m_settings->setText(QStringLiteral("PrintDirectory"), QStringLiteral("/p"));
    m_settings->setText(QStringLiteral("WebDirectory"), QStringLiteral("/w"));
    m_settings->setText(QStringLiteral("DirSetting"), QStringLiteral("4"));
    m_settings->setText(QStringLiteral("SendItToMe"), QStringLiteral("1"));
    m_settings->setText(QStringLiteral("SmtpUser"), QStringLiteral("me"));
    const auto dialog = directoryDialog(m_passwords);
    // A print folder is stored, so no message appears on opening.
    QVERIFY(m_messages.texts().isEmpty());
    // Stored DirSetting 4 shows as Option2; choosing Option3 below is stored as 5.
    QVERIFY(dialog->Option2->isChecked());
    QVERIFY(dialog->SendItToMe->isChecked());
    QCOMPARE(dialog->SmtpUser->text(), QStringLiteral("me"));

    dialog->SendItToMe->setChecked(false);
    dialog->Option3->setChecked(true);
    dialog->HR->setText(QStringLiteral("1200"));
    dialog->AltFromEmail->setText(QStringLiteral("alt@example.org"));
    dialog->SmtpServer->setText(QStringLiteral("smtp.example.org:587"));
    dialog->CopyOriganal->setChecked(true);
    // After the edits, OK must accept the dialog and write every field, changed or not.
    dialog->OK->click();
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(m_settings->text(QStringLiteral("SendItToMe")), QStringLiteral("0"));
    QCOMPARE(m_settings->text(QStringLiteral("DirSetting")), QStringLiteral("5"));
    QCOMPARE(m_settings->text(QStringLiteral("HiRes")), QStringLiteral("1200"));
    // Untouched fields are written with their shown defaults: MedRes 600, JQuality 95, EmailSize
    // 250.
    QCOMPARE(m_settings->text(QStringLiteral("MedRes")), QStringLiteral("600"));
    QCOMPARE(m_settings->text(QStringLiteral("JQuality")), QStringLiteral("95"));
    QCOMPARE(m_settings->text(QStringLiteral("EmailSize")), QStringLiteral("250"));
    QCOMPARE(m_settings->text(QStringLiteral("AltEmailFrom")), QStringLiteral("alt@example.org"));
    QCOMPARE(m_settings->text(QStringLiteral("CopyOriganal")), QStringLiteral("1"));
    QCOMPARE(m_settings->text(QStringLiteral("SmtpServer")), QStringLiteral("smtp.example.org:587"));
    // The stored print folder comes back unchanged because no step edited that field.
    QCOMPARE(m_settings->text(QStringLiteral("PrintDirectory")), QStringLiteral("/p"));
}

void TestConfigurationDialog::cancelStoresNothing()
{
    QFETCH(QString, how);
    // No folders stored: the suggested ones are shown, and not stored either.
    m_settings->setText(QStringLiteral("HiRes"), QStringLiteral("800"));
    // Captured after HiRes is stored as 800, so the comparison covers the whole file as it stood
    // when the dialog opened.
    const QByteArray before = settingsBytes();
    const auto dialog = directoryDialog(m_passwords);
    // Edits of every kind, a typed password among them, so any close that stored something would
    // change the file or the store.
    dialog->HR->setText(QStringLiteral("1000"));
    dialog->Option1->setChecked(true);
    dialog->SaveZoomed->setChecked(true);
    QTest::keyClicks(dialog->SmtpPassword, QLatin1String(kPassword));
    closeWithout(*dialog, dialog->Cancel, how);
    // Byte equality shows that neither the edits nor the suggested folders were written.
    QCOMPARE(settingsBytes(), before);
    // The typed password did not reach the password store either.
    QVERIFY(!m_passwords.contains(QLatin1String(MailServerSettings::kPasswordName)));
}

void TestConfigurationDialog::invalidSizesRefused_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::newRow("Hi Res empty") << "HR" << "" << "Hi Res";
    QTest::newRow("Med Res zero") << "MR" << "0" << "Med Res";
    QTest::newRow("Low Res word") << "LR" << "small" << "Low Res";
    QTest::newRow("Low Res negative") << "LR" << "-30" << "Low Res";
    QTest::newRow("quality 101") << "JQ" << "101" << "Quality";
    QTest::newRow("quality empty") << "JQ" << "" << "Quality";
    QTest::newRow("e-mail size fraction") << "EmailSize" << "300.5" << "Default Email Size";
}

void TestConfigurationDialog::invalidSizesRefused()
{
    QFETCH(QString, widget);
    QFETCH(QString, text);
    QFETCH(QString, field);
    // A stored print folder means opening issues no message, so the single message expected below
    // is the refusal alone.
    m_settings->setText(QStringLiteral("PrintDirectory"), QStringLiteral("/p"));
    const QByteArray before = settingsBytes();
    const auto dialog = directoryDialog(m_passwords);
    // Looks the field up by the row's object name; a misspelt name fails here rather than later.
    auto* edit = dialog->findChild<QLineEdit*>(widget);
    QVERIFY(edit);
    edit->setText(text);
    // A password is typed too: a refused OK must store it no more than the fields.
    QTest::keyClicks(dialog->SmtpPassword, QLatin1String(kPassword));
    dialog->OK->click();
    QCOMPARE(m_messages.count(), 1);
    // The message names the field first, for example Quality must be a whole number for the row
    // with 101.
    QVERIFY2(m_messages.last().startsWith(field + QStringLiteral(" must be a whole number")),
             qPrintable(m_messages.last()));
    // A refused OK leaves the dialog open for correction.
    QVERIFY(dialog->isVisible());
    QCOMPARE(settingsBytes(), before);
    QVERIFY(!m_passwords.contains(QLatin1String(MailServerSettings::kPasswordName)));
}

void TestConfigurationDialog::browse()
{
    m_settings->setText(QStringLiteral("PrintDirectory"), QStringLiteral("/p"));
    m_settings->setText(QStringLiteral("WebDirectory"), QStringLiteral("/w"));
    const auto dialog = directoryDialog(m_passwords);
    const QString chosen = m_dir->filePath(QStringLiteral("chosen"));
    QVERIFY(QDir().mkpath(chosen));
    QStringList asked;
    std::optional<QString> answer = chosen;
    // Replaces the guard chooser; it records title and start folder joined by a bar and returns
    // whatever answer holds at call time, since answer is captured by reference.
    dialog->setFolderChooser([&](QWidget*, const QString& title, const QString& start) {
        asked << title + QLatin1Char('|') + start;
        return answer;
    });
    dialog->BrowsePrint->click();
    // The chosen folder is shown with native separators.
    QCOMPARE(dialog->PrintDirectory->text(), QDir::toNativeSeparators(chosen));
    // An empty answer acts as a cancelled chooser, so the web field must keep /w.
    answer.reset();
    dialog->BrowseWeb->click();
    QCOMPARE(dialog->WebDirectory->text(), QStringLiteral("/w"));
    // Each chooser starts in the folder its field held before: /p and /w.
    QCOMPARE(asked, (QStringList{"Select Print Directory|/p", "Select Web Directory|/w"}));

    QString file = QStringLiteral("/opt/tools/edit");
    // The file chooser hands back the current value of file, also captured by reference.
    dialog->setFileChooser([&](QWidget*) { return file; });
    dialog->BrowseEditor->click();
    QCOMPARE(dialog->ExternalEditor->text(), QStringLiteral("/opt/tools/edit"));
    // An empty result, as from a cancelled chooser, leaves the editor field as it was.
    file.clear();
    dialog->BrowseEditor->click();
    QCOMPARE(dialog->ExternalEditor->text(), QStringLiteral("/opt/tools/edit"));
}

void TestConfigurationDialog::passwordNeverShownNorInSettings()
{
    const QString name = QLatin1String(MailServerSettings::kPasswordName);
    QString error;
    // Preloads the store so the dialog opens with a kept password that it must not reveal.
    m_passwords.writePassword(name, QStringLiteral("old-secret"), error);
    m_settings->setText(QStringLiteral("PrintDirectory"), QStringLiteral("/p"));
    {
        // Each block builds and destroys its own dialog, so the next one reads the store as the
        // previous OK left it.
        const auto dialog = directoryDialog(m_passwords);
        QCOMPARE(dialog->SmtpPassword->echoMode(), QLineEdit::Password);
        QCOMPARE(dialog->SmtpPassword->placeholderText(), QLatin1String(frmDirectorySettings::kPasswordKept));
        // The kept password appears in no line edit text, display text, placeholder or label.
        QVERIFY(!shownTexts(*dialog).join(QLatin1Char('\n')).contains(QStringLiteral("old-secret")));
        // OK without typing keeps the password as it is.
        dialog->OK->click();
        QCOMPARE(MailServerSettings::password(m_passwords), QStringLiteral("old-secret"));
    }
    {
        const auto dialog = directoryDialog(m_passwords);
        QTest::keyClicks(dialog->SmtpPassword, QLatin1String(kPassword));
        dialog->OK->click();
        // Typing replaces the kept password in the store, and no message is issued.
        QCOMPARE(MailServerSettings::password(m_passwords), QLatin1String(kPassword));
        QVERIFY(m_messages.texts().isEmpty());
    }
    // The raw file bytes contain neither the password nor any key named SmtpPassword.
    QVERIFY(!settingsBytes().contains(kPassword));
    QVERIFY(!settingsBytes().contains("SmtpPassword"));
    {
        // Shown back only as kept, never in the clear; Remove forgets it.
        const auto dialog = directoryDialog(m_passwords);
        QVERIFY(dialog->SmtpPassword->text().isEmpty());
        QVERIFY(!shownTexts(*dialog).join(QLatin1Char('\n')).contains(QLatin1String(kPassword)));
        // Remove switches the placeholder to the removed text; after OK the store no longer holds
        // the name.
        dialog->RemovePassword->click();
        QCOMPARE(dialog->SmtpPassword->placeholderText(), QLatin1String(frmDirectorySettings::kPasswordRemoved));
        dialog->OK->click();
        QVERIFY(!m_passwords.contains(name));
    }
}

void TestConfigurationDialog::passwordKeptForSessionOnlyIsSaid()
{
    m_settings->setText(QStringLiteral("PrintDirectory"), QStringLiteral("/p"));
    // A store whose reads and removals fail and whose writes keep the password for the session
    // only.
    NoKeyring store;
    const auto dialog = directoryDialog(store);
    // Checked against the shown dialog: the note must be visible and carry the store's reason.
    QVERIFY(dialog->PasswordNote->isVisibleTo(dialog.get()));
    QVERIFY(dialog->PasswordNote->text().contains(QStringLiteral("no keyring here")));
    QTest::keyClicks(dialog->SmtpPassword, QLatin1String(kPassword));
    dialog->OK->click();
    // The dialog is still accepted; the session-only outcome comes as one message that mentions
    // the program's end and not the password.
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(m_messages.count(), 1);
    QVERIFY2(m_messages.last().contains(QStringLiteral("until the program ends")), qPrintable(m_messages.last()));
    QVERIFY(!m_messages.last().contains(QLatin1String(kPassword)));
    QVERIFY(!settingsBytes().contains(kPassword));
}

void TestConfigurationDialog::passwordInRealKeyring()
{
    // Needs a keyring session prepared outside the test, signalled by LUMIVO_TEST_KEYRING;
    // otherwise the test is skipped.
    if (qEnvironmentVariableIsEmpty("LUMIVO_TEST_KEYRING"))
        QSKIP("No test keyring session (run through scripts/run-tests.sh)");
    // A random service name per run keeps entries from different runs, and from ordinary use,
    // apart.
    const QString service = QStringLiteral("LumivoTest-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_settings->setText(QStringLiteral("PrintDirectory"), QStringLiteral("/p"));
    {
        // The first store and its dialog end with this block, so the read below cannot come from a
        // copy held in memory.
        SecretServicePasswordStore store(service);
        const auto dialog = directoryDialog(store);
        // With a working keyring the note stays hidden; if it shows, its text is printed.
        QVERIFY2(!dialog->PasswordNote->isVisibleTo(dialog.get()), qPrintable(dialog->PasswordNote->text()));
        QTest::keyClicks(dialog->SmtpPassword, QLatin1String(kPassword));
        dialog->OK->click();
        QVERIFY2(m_messages.texts().isEmpty(), qPrintable(m_messages.texts().join(QLatin1Char('\n'))));
    }
    // A new store has no copy of its own: the keyring answers.
    SecretServicePasswordStore store(service);
    QString error;
    // The empty error confirms that the read itself succeeded, not just that the text matched.
    QCOMPARE(MailServerSettings::password(store, &error), QLatin1String(kPassword));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!settingsBytes().contains(kPassword));
    {
        const auto dialog = directoryDialog(store);
        QVERIFY(dialog->SmtpPassword->text().isEmpty());
        QCOMPARE(dialog->SmtpPassword->placeholderText(), QLatin1String(frmDirectorySettings::kPasswordKept));
    }
    // Deletes the entry so the keyring is left without the test's secret.
    QVERIFY2(store.removePassword(QLatin1String(MailServerSettings::kPasswordName), error), qPrintable(error));
}

void TestConfigurationDialog::layoutLeavesRoomForEveryField()
{
    const auto dialog = directoryDialog(m_passwords);
    // Geometry is only meaningful once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // At the size it opens with and at the smallest it can be made.
    for (const QSize size : {dialog->size(), dialog->minimumSizeHint()}) {
        dialog->resize(size);
        // Lets the resize and relayout finish before positions are read.
        QApplication::processEvents();
        // Maps a named child into dialog coordinates; an absent name gives an empty rectangle,
        // which the picture check below rejects.
        const auto placed = [&](const char* name) {
            const auto* widget = dialog->findChild<QWidget*>(QLatin1String(name));
            return widget ? QRect(widget->mapTo(dialog.get(), QPoint(0, 0)), widget->size()) : QRect();
        };
        const char* const pictures[] = {"HiSample", "MedSample", "LowSample"};
        const char* const fields[] = {"HR", "MR", "LR", "JQ"};
        for (const char* picture : pictures) {
            QVERIFY2(!placed(picture).isEmpty(), picture);
            for (const char* other : pictures) {
                // Both loops walk the same array, so pointer comparison tells the same entry apart
                // from another.
                if (other != picture)
                    QVERIFY2(!placed(picture).intersects(placed(other)), picture);
            }
            // No sample picture may overlap any of the four number fields.
            for (const char* field : fields)
                QVERIFY2(!placed(picture).intersects(placed(field)), field);
        }
        // An ordinary address of 30 characters fits.
        const int address = dialog->EmailFrom->fontMetrics().horizontalAdvance(
                                QStringLiteral("firstname.lastname@example.org")) + 8;
        // With the 8-pixel allowance, an address 200 pixels wide needs a field at least 208 wide.
        for (const QLineEdit* field : {dialog->EmailFrom, dialog->EmailName, dialog->AltFromEmail,
                                       dialog->AltFromName})
            QVERIFY2(field->width() >= address, qPrintable(field->objectName()));
    }
}

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is declared in this source.
QTEST_MAIN(TestConfigurationDialog)
#include "tst_configurationdialog.moc"
