/*
 * Holds the mail window's decisions as free functions over strings and AppState, apart from any
 * widget. senderFor, subjectFor and blindCopiesFor fill the draft's fields. checkSender and
 * checkRecipients return an empty string when the texts pass, and envelopeSender and
 * envelopeRecipients give the SMTP envelope. rowsFromQueue and storeCaptions carry picture
 * captions between openings through AppState's queue and caption arrays, which share indices.
 */
#include "mail/MailWindowRules.h"

#include "core/AppState.h"
#include "core/settings/MailServerSettings.h"
#include "mail/MailAddress.h"

namespace {

QString identity(const QString& address, const QString& name)
{
    return MailAddress{name, address}.entry();
}

bool hasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

QString lineBreakMessage(const QString& box)
{
    return QStringLiteral("The %1 box holds a line break. Please write it on one line and send again.").arg(box);
}

} // namespace

namespace MailWindowRules {

QStringList senderChoices(const QString& emailFrom, const QString& emailName, const QString& altFrom,
                          const QString& altName)
{
    QStringList choices{identity(emailFrom, emailName)};
    // The first identity is always offered, even when both of its parts are empty.
    if (!altName.isEmpty() || !altFrom.isEmpty())
        choices << identity(altFrom, altName);
    return choices;
}

QString subjectFor(const QString& typed)
{
    // Only an empty subject is replaced; a subject of blanks is kept as typed.
    return typed.isEmpty() ? QLatin1String(kDefaultSubject) : typed;
}

QString senderFor(const QString& typed, const QString& defaultSender)
{
    return typed.isEmpty() ? defaultSender : typed;
}

QString blindCopiesFor(const QString& bcc, bool sendItToMe, const QString& sender)
{
    if (!sendItToMe)
        return bcc;
    // "a@x" with the sender "Me <m@y>" gives "a@x,Me <m@y>".
    return bcc.isEmpty() ? sender : bcc + QLatin1Char(',') + sender;
}

QString inlineServerFor(const QString& fromText, const MailServerSettings& servers)
{
    // The emptiness check matters because QString::contains of an empty string is true, so an
    // empty in-house sender would otherwise pick the in-house server for every sender.
    if (!servers.houseSender.isEmpty() && fromText.contains(servers.houseSender, Qt::CaseSensitive))
        return servers.houseSmtpServer;
    return servers.smtpServer;
}

QString appendRecipients(const QString& field, const QString& chosen)
{
    if (chosen.isEmpty())
        return field;
    // "a@x" with "b@y" gives "a@x,b@y".
    return field.isEmpty() ? chosen : field + QLatin1Char(',') + chosen;
}

QString captionText(const QString& editorText)
{
    // Only one CR LF is removed: "a\r\n\r\n" gives "a\r\n".
    return editorText.endsWith(QLatin1String("\r\n")) ? editorText.chopped(2) : editorText;
}

QString captionDocument(const QString& captionHtml)
{
    if (captionHtml.isEmpty())
        return {};
    // Adds back the closing tags that MailHtml::CutHtmlBody cuts off.
    return QStringLiteral("<html><body>") + captionHtml + QStringLiteral("</P></BODY></html>");
}

QString checkSender(const QString& sender)
{
    if (hasLineBreak(sender))
        return lineBreakMessage(QStringLiteral("From"));
    const QList<MailAddress> senders = MailAddress::parseList(sender);
    // The text must parse to exactly one address, and that address must be valid; an empty text or
    // a text with two addresses fails.
    if (senders.size() != 1 || !senders.first().isValid())
        return QStringLiteral("\"%1\" holds no e-mail address to send from. Please choose or type the sender in the "
                              "From box.").arg(sender);
    return {};
}

QString checkRecipients(const QString& to, const QString& cc, const QString& bcc)
{
    // The pairs hold pointers, so the three fields are not copied; the box names are the ones
    // shown in the messages.
    const std::pair<QString, const QString*> fields[] = {
        {QStringLiteral("To"), &to}, {QStringLiteral("CC"), &cc}, {QStringLiteral("BCC"), &bcc}};
    for (const auto& [box, text] : fields) {
        if (hasLineBreak(*text))
            return lineBreakMessage(box);
    }
    // Line breaks are checked in all three boxes first. Then To must hold at least one entry, and
    // then the entries are checked in the order To, CC, BCC, with the first bad one named.
    if (MailAddress::parseList(to).isEmpty())
        return QLatin1String(kEmptyToMessage);
    for (const auto& [box, text] : fields) {
        for (const MailAddress& address : MailAddress::parseList(*text)) {
            if (!address.isValid())
                return QStringLiteral("\"%1\" is not an e-mail address. Please correct it and send again.")
                    .arg(address.address);
        }
    }
    return {};
}

QList<QByteArray> envelopeRecipients(const QString& to, const QString& cc, const QString& bcc)
{
    QList<QByteArray> recipients;
    QStringList seen;
    for (const QString* field : {&to, &cc, &bcc}) {
        for (const MailAddress& address : MailAddress::parseList(*field)) {
            // Duplicates are found ignoring case, and the first spelling wins: "A@x" in To and
            // "a@x" in BCC give the single recipient "A@x".
            if (seen.contains(address.address, Qt::CaseInsensitive))
                continue;
            seen << address.address;
            recipients << address.address.toUtf8();
        }
    }
    return recipients;
}

QByteArray envelopeSender(const QString& sender)
{
    const QList<MailAddress> addresses = MailAddress::parseList(sender);
    // A sender text with no parsable address gives an empty address.
    return addresses.isEmpty() ? QByteArray() : addresses.first().address.toUtf8();
}

QList<MailPicture> rowsFromQueue(const AppState& state)
{
    QList<MailPicture> rows;
    const QStringList& queue = state.EmailQueue.items();
    for (int i = 0; i < queue.size(); ++i) {
        // Empty queue entries give no row, so row indices can differ from queue indices while
        // captions are still read by queue index. value(i) gives empty captions past the end of
        // the arrays.
        if (queue.at(i).isEmpty())
            continue;
        rows << MailPicture{queue.at(i), state.EmailCaptionText.value(i), state.EmailCaptionHtml.value(i)};
    }
    return rows;
}

void storeCaptions(AppState& state, const QList<MailPicture>& rows)
{
    const QStringList& queue = state.EmailQueue.items();
    QStringList texts;
    QStringList htmls;
    for (const QString& path : queue) {
        QString text;
        QString html;
        for (const MailPicture& row : rows) {
            // Rows are matched by path and the first match wins, so a picture queued twice gets
            // the same captions at both entries; an empty queue entry gets empty captions.
            if (!path.isEmpty() && row.path == path) {
                text = row.captionText;
                html = row.captionHtml;
                break;
            }
        }
        texts << text;
        htmls << html;
    }
    // An empty queue still leaves one empty entry in each caption array.
    if (texts.isEmpty()) {
        texts << QString();
        htmls << QString();
    }
    state.EmailCaptionText = texts;
    state.EmailCaptionHtml = htmls;
}

} // namespace MailWindowRules
