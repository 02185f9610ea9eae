/*
 * Edits a picture caption in a rich-text box under a formatting bar. The constructor preloads the
 * box from DialogResult when it holds text. OK converts the document into an HTML fragment and
 * plain text and writes both back to the shared state; Cancel clears both fields. DialogResult is
 * therefore both the input and an output, so the caller reads it only after the dialog closes.
 */
#include "mail/frmMailCap.h"

#include "core/AppState.h"
#include "mail/FormattingBar.h"
#include "mail/MailHtml.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

frmMailCap::frmMailCap(AppState& state, QWidget* parent) : QDialog(parent), m_state(state)
{
    setWindowTitle(QStringLiteral("Picture Caption"));
    auto* layout = new QVBoxLayout(this);
    MailCaption = new QTextEdit(this);
    MailCaption->setObjectName(QStringLiteral("MailCaption"));
    MailCaption->setAcceptRichText(true);
    auto* bar = new FormattingBar(*MailCaption, this);
    bar->setObjectName(QStringLiteral("TXButtonBar1"));
    layout->addWidget(bar);
    layout->addWidget(MailCaption);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &frmMailCap::OkClicked);
    connect(cancel, &QPushButton::clicked, this, &frmMailCap::CancelClicked);
    resize(460, 240);

    if (!m_state.DialogResult.isEmpty())
        MailCaption->setHtml(m_state.DialogResult);
}

void frmMailCap::OkClicked()
{
    QString html = MailHtml::exportDocument(*MailCaption->document());
    MailHtml::CutHtmlBody(html);
    QString plain = MailHtml::exportPlainText(*MailCaption->document());
    // A caption whose plain text is a single line break counts as empty, so both results are
    // cleared rather than storing a blank paragraph.
    if (plain == QLatin1String("\r\n")) {
        html.clear();
        plain.clear();
    }
    m_state.DialogText = html;
    m_state.DialogResult = plain;
    accept();
}

void frmMailCap::CancelClicked()
{
    m_state.DialogText.clear();
    m_state.DialogResult.clear();
    reject();
}
