/*
 * Turns a MailDraft into the full bytes of a mail by building a MimeMessage tree and serialising
 * it with toBytes. Both inlineMail and attachmentMail write the same headers through addHeaders.
 * Each then reads every picture file as it adds that file's part, and returns at the first file
 * that cannot be read with only Result::error set. In the inline mail, the HTML from htmlDocument
 * refers to the logo and the pictures by content id. The ids in htmlDocument and in inlineMail
 * both come from kLogoId and from pictureId(row) for the same row index.
 */
#include "mail/MailComposer.h"

#include "mail/MailAddress.h"
#include "mail/MailHtml.h"
#include "mail/MimeEncoding.h"
#include "mail/MimeMessage.h"

#include <QFile>
#include <QMimeDatabase>

namespace {

// A double quote, used to wrap the attribute values of the HTML tags built below.
const QString kQ = QStringLiteral("\"");

// Reads the whole file into bytes. If the open fails or the read reports an error, error gets the
// user message and false is returned.
bool readFile(const QString& path, QByteArray& bytes, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = MailComposer::unreadableMessage(path, file.errorString());
        return false;
    }
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = MailComposer::unreadableMessage(path, file.errorString());
        return false;
    }
    return true;
}

bool fitsLatin1(const QString& text)
{
    // Each UTF-16 unit above 0xff fails the test, so a surrogate pair also sends the text as
    // UTF-8; empty text passes.
    for (const QChar c : text) {
        if (c.unicode() > 0xff)
            return false;
    }
    return true;
}

// The plain text part: ISO-8859-1 when the text fits, else UTF-8 so that
// nothing typed is lost.
void setPlainText(MimeMessage& part, const QString& text)
{
    part.setContentType("text/plain");
    if (fitsLatin1(text)) {
        part.addParameter("charset=\"iso-8859-1\"");
        part.setBody(text.toLatin1());
    } else {
        part.addParameter("charset=\"utf-8\"");
        part.setBody(text.toUtf8());
    }
    part.setTransferEncoding(MimeMessage::Encoding::QuotedPrintable);
}

// Renders a comma-separated field as one header value: each parsed address in its headerForm,
// joined by ",\r\n " so that every address after the first starts on a folded continuation line. A
// field with no parsable address gives an empty value.
QByteArray addressList(const QString& list)
{
    QByteArray out;
    for (const MailAddress& address : MailAddress::parseList(list)) {
        if (!out.isEmpty())
            out.append(",\r\n ");
        out.append(address.headerForm());
    }
    return out;
}

} // namespace

MailComposer::MailComposer(QDateTime date, QString productWebAddress)
    : m_date(std::move(date)), m_webAddress(std::move(productWebAddress))
{
}

QString MailComposer::fileName(const QString& path)
{
    // lastIndexOf gives -1 when a separator is missing, so a bare name is kept whole:
    // "C:\pics/a.jpg" gives "a.jpg", and "a.jpg" stays "a.jpg".
    const qsizetype slash = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

QByteArray MailComposer::pictureId(int row)
{
    // Row 12 gives "0012" followed by the tail; rightJustified never truncates, so row 12345 keeps
    // all five digits.
    return QByteArray::number(row).rightJustified(4, '0') + kPictureIdTail;
}

QByteArray MailComposer::partKey(int row)
{
    // The row is offset by three and padded to at least two digits: row 5 gives "08".
    return QByteArray::number(row + 3).rightJustified(2, '0');
}

QString MailComposer::unreadableMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("The picture \"%1\" cannot be read (%2). Remove it from the list or put it back, "
                          "then send again.").arg(path, reason);
}

void MailComposer::addHeaders(MimeMessage& message, const MailDraft& draft) const
{
    // draft.bcc is not read here, so blind copies appear in no header.
    message.addHeader("From", addressList(draft.sender));
    message.addHeader("To", addressList(draft.to));
    // Cc is written only when it holds more than blanks; To is written even when it is empty.
    if (!draft.cc.trimmed().isEmpty())
        message.addHeader("Cc", addressList(draft.cc));
    message.addHeader("Subject", MimeEncoding::headerText(draft.subject));
    // m_date is set only at construction, so every mail from one composer carries the same Date.
    message.addHeader("Date", MimeEncoding::date(m_date));
}

QString MailComposer::htmlDocument(const MailDraft& draft) const
{
    // The web address is escaped once and used both as the logo's link and in the closing line.
    const QString web = MailHtml::escape(m_webAddress);
    const QString crlf = QStringLiteral("\r\n");
    const QString font = QStringLiteral("<div><font face=Arial size=2>");
    QString html = QStringLiteral("<html>") + crlf + QStringLiteral("<body bgColor=#ffffff>") + crlf;
    // The logo's src is cid: plus kLogoId, which inlineMail gives the logo part as its content id.
    html += QStringLiteral("<div><a href=%1%2%1><img align=baseline border=0 hspace=0 src=%1cid:%3%1></a></div>")
                .arg(kQ, web, QLatin1String(kLogoId)) + crlf;
    // bodyHtml goes in unescaped because it is already HTML.
    html += font + draft.bodyHtml + QStringLiteral("</font></div>") + crlf;
    html += QStringLiteral("<p>") + crlf;
    for (int row = 0; row < draft.pictures.size(); ++row) {
        const MailPicture& picture = draft.pictures.at(row);
        const QString name = MailHtml::escape(fileName(picture.path));
        // The cid uses pictureId(row) with the same row index as the part inlineMail adds. The
        // file name is escaped for both the alt text and the separator line below.
        html += QStringLiteral("<div><img border=0 alt = %1%2%1 hspace=0 src=%1cid:%3%1></div>")
                    .arg(kQ, name, QString::fromLatin1(pictureId(row))) + crlf;
        if (!picture.captionHtml.isEmpty())
            html += font + picture.captionHtml + QStringLiteral("</font></div>") + crlf;
        html += font + QStringLiteral("-------") + name + QStringLiteral(" --------</font></div>") + crlf;
    }
    // This runs after the pictures and before the closing line, so it covers the logo, the body,
    // the captions and the separators: "<b> </b>" becomes "<b>&nbsp;</b>".
    MailHtml::ProtectSpaces(html);
    html += font + QStringLiteral("Get your Free Trial copy of Lumivo today at: <a href=%1%2%1>%2</a></font></div>")
                       .arg(kQ, web) + crlf;
    html += QStringLiteral("</body></html>");
    return html;
}

MailComposer::Result MailComposer::inlineMail(const MailDraft& draft, const QString& logoPath) const
{
    Result result;
    QByteArray logo;
    // The logo is read before anything is built; if the read fails, the Result holds only the
    // error.
    if (!readFile(logoPath, logo, result.error))
        return result;

    MimeMessage message;
    addHeaders(message, draft);
    // The alternative part is added first because multipart/related takes its first part as the
    // root unless a start parameter names another.
    message.setContentType("multipart/related");
    message.addParameter("type=\"multipart/alternative\"");
    message.setBoundary(kRelatedBoundary);

    MimeMessage& alternative = message.addPart();
    alternative.setContentType("multipart/alternative");
    alternative.setBoundary(kAlternativeBoundary);
    // The plain text comes first and the HTML second: in multipart/alternative, readers prefer the
    // last part they can show.
    setPlainText(alternative.addPart(), draft.plainBody);
    MimeMessage& html = alternative.addPart();
    html.setContentType("text/html");
    html.addParameter("charset=\"iso-8859-1\"");
    html.setTransferEncoding(MimeMessage::Encoding::QuotedPrintable);
    // Every character outside Latin-1 is already a character reference.
    html.setBody(htmlDocument(draft).toLatin1());

    MimeMessage& logoPart = message.addPart();
    logoPart.setContentType("image/jpeg");
    logoPart.addParameter("name=\"LMV.JPG\"");
    logoPart.setTransferEncoding(MimeMessage::Encoding::Base64);
    // The content id is written inside angle brackets, while the HTML's cid: reference omits them.
    logoPart.setContentId(QByteArray("<") + kLogoId + '>');
    logoPart.setBody(std::move(logo));

    for (int row = 0; row < draft.pictures.size(); ++row) {
        const QString& path = draft.pictures.at(row).path;
        QByteArray bytes;
        // At the first unreadable picture the function returns with the error set and an empty
        // message; nothing already built is returned.
        if (!readFile(path, bytes, result.error))
            return result;
        MimeMessage& part = message.addPart();
        // Every picture is declared image/jpeg here, whereas attachmentMail asks the MIME
        // database.
        part.setContentType("image/jpeg");
        part.addParameter(MimeEncoding::parameter("name", fileName(path)));
        part.setTransferEncoding(MimeMessage::Encoding::Base64);
        part.setContentId('<' + pictureId(row) + '>');
        part.setBody(std::move(bytes));
    }
    result.message = message.toBytes();
    return result;
}

MailComposer::Result MailComposer::attachmentMail(const MailDraft& draft) const
{
    Result result;
    MimeMessage message;
    addHeaders(message, draft);
    message.setContentType("multipart/mixed");
    message.setBoundary(kMixedBoundary);
    // There is no HTML part and no logo here: only the plain text and the attachments.
    setPlainText(message.addPart(), draft.plainBody);
    for (const MailPicture& picture : draft.pictures) {
        QByteArray bytes;
        if (!readFile(picture.path, bytes, result.error))
            return result;
        const QString name = fileName(picture.path);
        MimeMessage& part = message.addPart();
        // QMimeDatabase judges by the file name and the contents; a type it cannot tell comes back
        // as application/octet-stream.
        part.setContentType(QMimeDatabase().mimeTypeForFile(picture.path).name().toLatin1());
        part.addParameter(MimeEncoding::parameter("name", name));
        part.setTransferEncoding(MimeMessage::Encoding::Base64);
        // The filename parameter goes on a continuation line started by CR LF and a tab;
        // MimeEncoding::parameter picks the quoted form or the RFC 2231 form.
        part.setDisposition("attachment;\r\n\t" + MimeEncoding::parameter("filename", name));
        part.setBody(std::move(bytes));
    }
    result.message = message.toBytes();
    return result;
}
