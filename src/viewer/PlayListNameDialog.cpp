/*
 * Builds the modal name window from a label, a line edit and an OK button; ask runs it and reads
 * back the name that onOk stored before accepting.
 */
#include "viewer/PlayListNameDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PlayListNameDialog::PlayListNameDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Play List Name"));
    setModal(true);

    Label1 = new QLabel(QStringLiteral("Playlist Name"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Playlist = new QLineEdit(this);
    Playlist->setObjectName(QStringLiteral("Playlist"));
    Label1->setBuddy(Playlist);
    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    // Enter in the name box does not press OK.
    OK->setAutoDefault(false);
    OK->setDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Playlist);
    layout->addWidget(OK, 0, Qt::AlignRight);

    connect(OK, &QPushButton::clicked, this, &PlayListNameDialog::onOk);
    Playlist->setFocus();
}

void PlayListNameDialog::onOk()
{
    const QString text = Playlist->text();
    // An empty box leaves the window open; a name of only blanks is not trimmed and is accepted.
    if (text.isEmpty())
        return;
    m_name = text;
    accept();
}

QString PlayListNameDialog::ask(QWidget* parent)
{
    PlayListNameDialog dialog(parent);
    dialog.exec();
    // Closing without OK gives Rejected, so the caller gets an empty name.
    return dialog.result() == QDialog::Accepted ? dialog.name() : QString();
}
