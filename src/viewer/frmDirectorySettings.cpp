/*
 * Builds the Directory Settings dialog, which edits folders, resolutions, e-mail fields, the view
 * mode and the SMTP password. The constructor loads the values through DirectorySettingsForm::load
 * and copies them into the widgets with fill. values() reads the widgets back into one
 * DirectorySettingsValues, and onOk checks it, stores it and accepts. The password takes a
 * separate path through the PasswordStore: it is loaded once, never read into the field, and
 * handed to save on OK only if the field was edited or Remove was pressed.
 */
#include "viewer/frmDirectorySettings.h"

#include "core/Messages.h"
#include "core/settings/PasswordStore.h"
#include "core/settings/SettingsStore.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

frmDirectorySettings::frmDirectorySettings(SettingsStore& settings, Messages& messages, PasswordStore& passwords,
                                           QWidget* parent)
    : QDialog(parent), m_settings(settings), m_messages(messages), m_password(passwords),
      m_chooseFolder(systemFolderChooser())
{
    Q_INIT_RESOURCE(viewer);
    setWindowTitle(QStringLiteral("Directory Settings"));
    setModal(true);
    // Any file may be chosen as the editor. A cancelled dialog returns an empty name, which
    // browseEditor ignores.
    m_chooseFile = [](QWidget* owner) {
        return QFileDialog::getOpenFileName(owner, QStringLiteral("Open"), QString(),
                                            QStringLiteral("Application (*)"));
    };
    build();

    const DirectorySettingsValues values =
        DirectorySettingsForm::load(m_settings, DirectorySettingsForm::desktopFolder());
    fill(values);
    // The suggestion is shown during construction, before the dialog itself is on screen.
    if (values.printDirectorySuggested)
        m_messages.show(QLatin1String(DirectorySettingsForm::kNoPrintFolderMessage));
    // Must come before showPasswordState, which reads isStored and loadError from this load.
    m_password.load();
    showPasswordState();

    connect(BrowsePrint, &QPushButton::clicked, this, [this] {
        browseFolder(PrintDirectory, QStringLiteral("Select Print Directory"));
    });
    connect(BrowseWeb, &QPushButton::clicked, this, [this] {
        browseFolder(WebDirectory, QStringLiteral("Select Web Directory"));
    });
    connect(BrowseEditor, &QPushButton::clicked, this, &frmDirectorySettings::browseEditor);
    // textEdited fires only for typing, not for setText or clear, which is why removePassword sets
    // the flag itself.
    connect(SmtpPassword, &QLineEdit::textEdited, this, [this] {
        m_passwordEdited = true;
        showPasswordState();
    });
    connect(RemovePassword, &QPushButton::clicked, this, &frmDirectorySettings::removePassword);
    connect(OK, &QPushButton::clicked, this, &frmDirectorySettings::onOk);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmDirectorySettings::fill(const DirectorySettingsValues& values)
{
    PrintDirectory->setText(values.printDirectory);
    WebDirectory->setText(values.webDirectory);
    SendItToMe->setChecked(values.sendItToMe);
    SendZoomed->setChecked(values.sendZoomed);
    SaveZoomed->setChecked(values.saveZoomed);
    CleanUpEmail->setChecked(values.cleanUpEmail);
    EmailSize->setText(values.emailSize);
    EmailFrom->setText(values.emailFrom);
    EmailName->setText(values.emailName);
    AltFromEmail->setText(values.altEmailFrom);
    AltFromName->setText(values.altEmailName);
    ExternalEditor->setText(values.editor);
    HR->setText(values.hiRes);
    MR->setText(values.medRes);
    LR->setText(values.lowRes);
    JQ->setText(values.jpegQuality);
    CopyOriganal->setChecked(values.copyOriginal);
    // A stored mode that matches none of the three leaves every option unticked, and values() then
    // returns NoViewMode.
    Option1->setChecked(values.viewMode == DirectorySettingsValues::ListMode);
    Option2->setChecked(values.viewMode == DirectorySettingsValues::DetailsMode);
    Option3->setChecked(values.viewMode == DirectorySettingsValues::ThumbnailsMode);

    SmtpServer->setText(values.mail.smtpServer);
    AttachSmtpServer->setText(values.mail.attachSmtpServer);
    HouseSender->setText(values.mail.houseSender);
    HouseSmtpServer->setText(values.mail.houseSmtpServer);
    SmtpUser->setText(values.mail.smtpUser);
    DefaultSender->setText(values.mail.defaultSender);
    ProductWebAddress->setText(values.mail.productWebAddress);
}

DirectorySettingsValues frmDirectorySettings::values() const
{
    DirectorySettingsValues values;
    values.printDirectory = PrintDirectory->text();
    values.webDirectory = WebDirectory->text();
    values.hiRes = HR->text();
    values.medRes = MR->text();
    values.lowRes = LR->text();
    values.jpegQuality = JQ->text();
    values.copyOriginal = CopyOriganal->isChecked();
    values.emailSize = EmailSize->text();
    values.emailFrom = EmailFrom->text();
    values.emailName = EmailName->text();
    values.altEmailFrom = AltFromEmail->text();
    values.altEmailName = AltFromName->text();
    values.sendItToMe = SendItToMe->isChecked();
    values.sendZoomed = SendZoomed->isChecked();
    values.editor = ExternalEditor->text();
    // The first ticked option wins; with none ticked the result is NoViewMode.
    values.viewMode = Option1->isChecked()   ? DirectorySettingsValues::ListMode
                      : Option2->isChecked() ? DirectorySettingsValues::DetailsMode
                      : Option3->isChecked() ? DirectorySettingsValues::ThumbnailsMode
                                             : DirectorySettingsValues::NoViewMode;
    values.saveZoomed = SaveZoomed->isChecked();
    values.cleanUpEmail = CleanUpEmail->isChecked();
    values.mail.smtpServer = SmtpServer->text();
    values.mail.attachSmtpServer = AttachSmtpServer->text();
    values.mail.houseSender = HouseSender->text();
    values.mail.houseSmtpServer = HouseSmtpServer->text();
    values.mail.smtpUser = SmtpUser->text();
    values.mail.defaultSender = DefaultSender->text();
    values.mail.productWebAddress = ProductWebAddress->text();
    return values;
}

// The field shows what will happen on OK; the kept password itself is never
// read into it.
void frmDirectorySettings::showPasswordState()
{
    QString placeholder;
    // Example: a stored password with no edit shows kPasswordKept. After typing or Remove it shows
    // kPasswordRemoved, and any typed text hides that placeholder while the field is non-empty.
    // With nothing stored there is no placeholder.
    if (m_password.isStored())
        placeholder = QLatin1String(m_passwordEdited ? kPasswordRemoved : kPasswordKept);
    SmtpPassword->setPlaceholderText(placeholder);
    // Remove stays usable while there is a stored password or typed text to clear.
    RemovePassword->setEnabled(m_password.isStored() || !SmtpPassword->text().isEmpty());

    const QString& error = m_password.loadError();
    // The note appears only when the load reported an error, and it is hidden otherwise.
    PasswordNote->setVisible(!error.isEmpty());
    if (!error.isEmpty())
        PasswordNote->setText(QStringLiteral("The desktop's secret service cannot be reached (%1). A password "
                                             "typed here is kept only until Lumivo ends.").arg(error));
}

void frmDirectorySettings::browseFolder(QLineEdit* field, const QString& title)
{
    QString folder = field->text();
    QString caption = title;
    // folder and caption are read back after the picker. An empty folder means nothing was chosen,
    // and the field keeps its text.
    DirectoryPicker(this, folder, caption, m_chooseFolder);
    if (!folder.isEmpty())
        field->setText(folder);
}

void frmDirectorySettings::browseEditor()
{
    const QString file = m_chooseFile ? m_chooseFile(this) : QString();
    if (!file.isEmpty())
        ExternalEditor->setText(file);
}

void frmDirectorySettings::removePassword()
{
    SmtpPassword->clear();
    m_passwordEdited = true;
    showPasswordState();
}

void frmDirectorySettings::onOk()
{
    const DirectorySettingsValues typed = values();
    if (const QString problem = DirectorySettingsForm::check(typed); !problem.isEmpty()) {
        m_messages.show(problem, Messages::Icon::Warning);
        return;
    }
    // One write of the settings file for all the values.
    const SettingsStore::Batch batch(m_settings);
    DirectorySettingsForm::store(m_settings, typed);
    // nullopt leaves the stored password alone when the field was never touched. After an edit or
    // a Remove the field's text is handed over, even when it is empty.
    const QString passwordProblem =
        m_password.save(m_passwordEdited ? std::optional<QString>(SmtpPassword->text()) : std::nullopt);
    // The password was kept for this run at least, or the user is told why not.
    SmtpPassword->clear();
    if (!passwordProblem.isEmpty())
        m_messages.show(passwordProblem, Messages::Icon::Warning);
    // The dialog closes even when the password could not be saved, because the other settings are
    // stored by then.
    accept();
}
