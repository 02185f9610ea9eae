#pragma once

#include <QList>
#include <QString>

// One picture of the mail window's list, with its caption.
struct MailPicture {
    QString path;
    QString captionText;   // plain text
    QString captionHtml;   // HTML fragment

    bool operator==(const MailPicture&) const = default;
};

// A mail as the window hands it to the composer: every field already
// decided (sender chosen, subject defaulted, blind copies added).
struct MailDraft {
    QString sender;        // "Name <address>" or the address alone
    QString to;            // entries separated by ","
    QString cc;
    QString bcc;           // never written into the headers
    QString subject;
    QString plainBody;     // the body as plain text
    QString bodyHtml;      // the body's formatted content (MailHtml::CutHtmlBody)
    QList<MailPicture> pictures;
};
