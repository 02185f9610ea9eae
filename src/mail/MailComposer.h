#pragma once

#include "mail/MailDraft.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Writes a draft as the mail text handed to the server.
//
// The inline mail: multipart/related holding a multipart/alternative (the
// plain text and the HTML document, both quoted-printable), the logo, then
// one picture per row, each base64 with a content id the HTML refers to.
// The attachment mail: multipart/mixed with the plain text and one
// attachment per picture.
class MailComposer {
public:
    static constexpr const char* kRelatedBoundary = "----=_NextPart_000_0004_01C06B5E.74675200";
    static constexpr const char* kAlternativeBoundary = "----=_NextPart_000_0005_01C06B5E.74675200";
    static constexpr const char* kMixedBoundary = "----=_NextPart_000_0006_01C06B5E.74675200";
    static constexpr const char* kLogoId = "LMVemlc0dd59$8cbd7bf0$0100007f@lmv";
    static constexpr const char* kPictureIdTail = "c0dd59$8cbd7bf0$0100007f@lmv";

    struct Result {
        QByteArray message;
        QString error;     // empty on success: which file could not be read
        bool ok() const { return error.isEmpty(); }
    };

    MailComposer(QDateTime date, QString productWebAddress);

    Result inlineMail(const MailDraft& draft, const QString& logoPath) const;
    Result attachmentMail(const MailDraft& draft) const;

    // The HTML document of the inline mail.
    QString htmlDocument(const MailDraft& draft) const;

    // The name of a picture in the mail: its path after the last "/" or "\".
    static QString fileName(const QString& path);
    // "0000c0dd59$...@lmv" for row 0.
    static QByteArray pictureId(int row);
    // "03" for row 0, "100" for row 97.
    static QByteArray partKey(int row);
    // The message text of a file that cannot be read.
    static QString unreadableMessage(const QString& path, const QString& reason);

private:
    void addHeaders(class MimeMessage& message, const MailDraft& draft) const;

    QDateTime m_date;
    QString m_webAddress;
};
