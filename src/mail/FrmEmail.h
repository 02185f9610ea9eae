#pragma once

#include "mail/MailDraft.h"
#include "mail/MailWindowRules.h"

#include <QDialog>

#include <functional>

struct AppState;
class AppPaths;
class ImageView;
class MailDelivery;
class Messages;
class PasswordStore;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class SettingsStore;

// "Lumivo Mail": sender, To, CC and BCC (typed or from the address book),
// subject, a formatted body and the pictures with their captions, sent as
// one HTML mail with the pictures inline ("Send Pictures in Message") or as
// a plain mail with the pictures attached ("Send as Attachments").
//
// A send runs off the window's thread; the window stays painted, shows the
// progress and takes no other input until the send has ended. A completed
// send closes the window; a failed one leaves it open with everything as
// typed. Closing without sending asks first when anything was typed,
// picked or captioned. The rows come from the e-mail queue with their
// captions; captions belong to their picture, and the inline send keeps
// them for the next opening by picture.
class FrmEmail : public QDialog {
    Q_OBJECT
public:
    // Runs a dialog of this window until it closes.
    using DialogRunner = std::function<void(QDialog& dialog)>;
    // Asks for a font, starting from the given one; false when cancelled.
    using FontChooser = std::function<bool(QFont& font, QWidget* owner)>;

    enum Column { PathColumn = 0, CaptionColumn = 1, CaptionHtmlColumn = 2 };

    FrmEmail(AppState& state, SettingsStore& settings, const AppPaths& paths, Messages& messages,
             PasswordStore& passwords, QWidget* parent = nullptr);
    ~FrmEmail() override;

    // QDialog::exec by default; tests act on the dialog instead.
    void setDialogRunner(DialogRunner runner) { m_run = std::move(runner); }
    void setFontChooser(FontChooser chooser) { m_chooseFont = std::move(chooser); }
    // The longest wait for an answer of the server (the default is a minute).
    void setResponseTimeout(int seconds) { m_responseTimeout = seconds; }

    // The window became the program's active window: the internet warning
    // unless the user asked not to see it again.
    void windowActivated();

    // Handlers, as the controls call them.
    void recipientsClicked(QLineEdit* field);
    void AddClicked();
    void RemovePicClicked();
    void rowClicked(QTreeWidgetItem* item);
    void rowDoubleClicked(QTreeWidgetItem* item);
    void FormatFontClicked();
    void SendInLineClicked();
    void SendMailClicked();
    // The preview of one picture; an unreadable file leaves the view empty.
    void ShowPreview(const QString& path);

    // The rows as they stand.
    QList<MailPicture> rows() const;
    // Everything typed, picked and captioned as it stands.
    MailWindowRules::Composition composition() const;
    bool previewsEnabled() const { return m_previewsEnabled; }
    bool isSending() const { return m_sending; }

    QComboBox* txtFrom = nullptr;
    QLineEdit* txtTO = nullptr;
    QLineEdit* txtCC = nullptr;
    QLineEdit* txtBCC = nullptr;
    QPushButton* cmdTO = nullptr;
    QPushButton* cmdCC = nullptr;
    QPushButton* cmdBCC = nullptr;
    QLineEdit* MailSubject = nullptr;
    QTextEdit* MailText = nullptr;
    QTreeWidget* PicsToSend = nullptr;
    ImageView* THBImage1 = nullptr;
    QPushButton* SendMail = nullptr;
    QPushButton* SendInLine = nullptr;
    QLabel* Label4 = nullptr;
    QProgressBar* SendProgress = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void buildLayout();
    void load();
    void addRow(const MailPicture& picture);
    void runChild(QDialog& dialog);
    void showProgress(qint64 sent, qint64 total);
    // "Starting to send Email!" on cyan.
    void showSendStarting();
    // The progress as before any send.
    void resetProgress();
    // The draft of both sends; false (the user told) when it cannot go.
    bool draftFor(const QString& sender, const QString& bcc, MailDraft& draft);
    // Sends the composed mail; true when the server took it.
    bool deliver(const QString& server, const QByteArray& message, const MailDraft& draft);
    QString logoPath() const;

    AppState& m_state;
    SettingsStore& m_settings;
    const AppPaths& m_paths;
    Messages& m_messages;
    PasswordStore& m_passwords;
    MailDelivery* m_delivery = nullptr;
    DialogRunner m_run;
    FontChooser m_chooseFont;
    int m_responseTimeout = 60;
    bool m_previewsEnabled = false;
    bool m_sending = false;
    bool m_warningShown = false;
    bool m_firstShow = true;
    // What the window opened with; closing asks when the composition differs.
    MailWindowRules::Composition m_opened;
    // The progress label's colours outside a send.
    QPalette m_progressPalette;
};
