#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// The small modal window that asks for the name of a play list. OK hands
// back the name as typed and closes; OK with an empty box does nothing.
// There is no Cancel button: closing the window cancels.
class PlayListNameDialog : public QDialog {
    Q_OBJECT
public:
    explicit PlayListNameDialog(QWidget* parent = nullptr);

    // The name handed back by OK, as typed; empty while none was.
    const QString& name() const { return m_name; }

    // Shows the window modally and gives the name, or empty when it was
    // closed without OK.
    static QString ask(QWidget* parent);

    QLabel* Label1 = nullptr;
    QLineEdit* Playlist = nullptr;
    QPushButton* OK = nullptr;

private:
    void onOk();

    QString m_name;
};
