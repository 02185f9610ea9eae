#pragma once

#include <QDialog>

struct AppState;
class QTextEdit;

// "Picture Caption": edits one picture's formatted caption. It loads the
// HTML document in DialogResult; OK leaves the caption as an HTML fragment
// in DialogText and as plain text in DialogResult (both empty for an empty
// caption); Cancel leaves both empty and rejects, and the mail window then
// keeps the caption it had.
class frmMailCap : public QDialog {
    Q_OBJECT
public:
    explicit frmMailCap(AppState& state, QWidget* parent = nullptr);

    void OkClicked();
    void CancelClicked();

    QTextEdit* MailCaption = nullptr;

private:
    AppState& m_state;
};
