#pragma once

#include "core/settings/DirectorySettingsForm.h"
#include "core/settings/SmtpPasswordSetting.h"
#include "widgets/DirectoryPicker.h"

#include <QDialog>

#include <functional>

class Messages;
class PasswordStore;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class SettingsStore;

// "Directory Settings", the program's configuration: the folders of print
// and web copies, the sizes and JPEG quality of derived pictures, the mail
// identities and mail server, the external editor, the pickers' view mode
// and a few switches. Reads the settings when it opens (missing values show
// their defaults; a missing print folder is suggested on the desktop, with a
// message); OK checks the sizes and the quality, then stores every value;
// Cancel and the close box store nothing.
//
// The mail server password is kept by the desktop's secret service, never in
// the settings file. The field never shows it: it says whether one is kept,
// and OK replaces it only when the user typed a new one (Remove forgets it).
class frmDirectorySettings : public QDialog {
    Q_OBJECT
public:
    // Asks for the external editor's program file; empty when cancelled.
    using FileChooser = std::function<QString(QWidget* owner)>;

    frmDirectorySettings(SettingsStore& settings, Messages& messages, PasswordStore& passwords,
                         QWidget* parent = nullptr);

    // The system dialogs by default.
    void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    // The values as the fields hold them now.
    DirectorySettingsValues values() const;
    // Whether a new password was typed (or Remove pressed) since the window opened.
    bool passwordEdited() const { return m_passwordEdited; }

    QLineEdit* PrintDirectory = nullptr;
    QPushButton* BrowsePrint = nullptr;
    QLineEdit* WebDirectory = nullptr;
    QPushButton* BrowseWeb = nullptr;
    QLineEdit* HR = nullptr;
    QLineEdit* MR = nullptr;
    QLineEdit* LR = nullptr;
    QLineEdit* JQ = nullptr;
    QCheckBox* CopyOriganal = nullptr;
    QLineEdit* EmailSize = nullptr;
    QLineEdit* EmailFrom = nullptr;
    QLineEdit* EmailName = nullptr;
    QLineEdit* AltFromEmail = nullptr;
    QLineEdit* AltFromName = nullptr;
    QCheckBox* SendItToMe = nullptr;
    QCheckBox* SendZoomed = nullptr;
    QLineEdit* ExternalEditor = nullptr;
    QPushButton* BrowseEditor = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QRadioButton* Option3 = nullptr;
    QCheckBox* SaveZoomed = nullptr;
    QCheckBox* CleanUpEmail = nullptr;
    // Mail server.
    QLineEdit* SmtpServer = nullptr;
    QLineEdit* AttachSmtpServer = nullptr;
    QLineEdit* HouseSender = nullptr;
    QLineEdit* HouseSmtpServer = nullptr;
    QLineEdit* SmtpUser = nullptr;
    QLineEdit* SmtpPassword = nullptr;
    QPushButton* RemovePassword = nullptr;
    QLabel* PasswordNote = nullptr;
    QLineEdit* DefaultSender = nullptr;
    QLineEdit* ProductWebAddress = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Cancel = nullptr;

    // Placeholders of the password field.
    static constexpr const char* kPasswordKept = "(stored)";
    static constexpr const char* kPasswordRemoved = "(will be removed)";

private:
    void build();
    QWidget* buildFoldersAndSizes();
    QWidget* buildMail();
    QWidget* buildMailServer();
    QWidget* buildOthers();
    void fill(const DirectorySettingsValues& values);
    void showPasswordState();
    void browseFolder(QLineEdit* field, const QString& title);
    void browseEditor();
    void removePassword();
    void onOk();

    SettingsStore& m_settings;
    Messages& m_messages;
    SmtpPasswordSetting m_password;
    bool m_passwordEdited = false;
    FolderChooser m_chooseFolder;
    FileChooser m_chooseFile;
};
