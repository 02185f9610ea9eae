#pragma once

#include "mail/MailDraft.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct AppState;
struct MailServerSettings;

// The decisions of the mail window, apart from its widgets.
namespace MailWindowRules {

inline constexpr const char* kDefaultSubject = "Pictures from Lumivo User";
inline constexpr const char* kEmptyToMessage =
    "Please enter at least one address in the To field (or pick one with the TO button).";
inline constexpr const char* kCloseQuestion =
    "This mail has not been sent. Close it and lose what you typed?";
inline constexpr const char* kProgressCaption = "Send Progress";

// What the user has composed in the window: closing asks first when it is
// no longer what the window opened with.
struct Composition {
    QString sender;
    QString to;
    QString cc;
    QString bcc;
    QString subject;
    QString body;      // the formatted body as HTML
    QList<MailPicture> rows;

    bool operator==(const Composition&) const = default;
};

// The sender combo's entries: "Name <address>" (the name quoted when it
// holds a special) or the address alone for the first (even when empty);
// the alternative only when it has an address or a name.
QStringList senderChoices(const QString& emailFrom, const QString& emailName, const QString& altFrom,
                          const QString& altName);
// The typed subject, or the default one.
QString subjectFor(const QString& typed);
// The chosen sender, or the default sender when the combo is empty.
QString senderFor(const QString& typed, const QString& defaultSender);
// The blind copies: with sendItToMe the sender is added.
QString blindCopiesFor(const QString& bcc, bool sendItToMe, const QString& sender);
// The inline send's server: the in-house server when the combo's text
// contains the in-house sender (exact case).
QString inlineServerFor(const QString& fromText, const MailServerSettings& servers);

// A recipient field after the address book: the book's list is appended
// after a ","; an empty list (Cancel, or OK with nothing chosen) leaves
// the field as it was.
QString appendRecipients(const QString& field, const QString& chosen);
// The caption text the editor hands back, without one trailing CR LF.
QString captionText(const QString& editorText);
// The caption HTML as the editor loads it.
QString captionDocument(const QString& captionHtml);

// Empty when the sender text is one well-formed address on one line; else
// the message for the user.
QString checkSender(const QString& sender);
// Empty when the mail can go: no line break in any box, a To address, every
// entry well formed; else the message for the user, naming the text that is
// not an address (so that no recipient typed is left out unnoticed).
QString checkRecipients(const QString& to, const QString& cc, const QString& bcc);
// The envelope: every To, CC and BCC address, each once.
QList<QByteArray> envelopeRecipients(const QString& to, const QString& cc, const QString& bcc);
// The envelope sender address of a sender text.
QByteArray envelopeSender(const QString& sender);

// The window's rows from the e-mail queue: one per non-empty entry, with
// the captions of the same index.
QList<MailPicture> rowsFromQueue(const AppState& state);
// Keeps the captions for the next opening, by picture: entry i of the
// caption arrays gets the captions of the row showing queue entry i.
void storeCaptions(AppState& state, const QList<MailPicture>& rows);

} // namespace MailWindowRules
