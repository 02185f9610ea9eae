#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

// One MIME entity of an outgoing mail: a leaf with a body, or a multipart
// with parts of its own, written as text with CR LF line ends. The top
// entity also carries the mail's headers (From, To, Subject, ...), given
// already encoded (MimeEncoding).
class MimeMessage {
public:
    enum class Encoding { SevenBit, QuotedPrintable, Base64 };

    MimeMessage() = default;
    MimeMessage(const MimeMessage&) = delete;
    MimeMessage& operator=(const MimeMessage&) = delete;

    // A header written before the MIME headers, in the order added.
    void addHeader(const QByteArray& name, const QByteArray& value);
    // "multipart/related", "text/plain", "image/jpeg" ...
    void setContentType(const QByteArray& type) { m_contentType = type; }
    // A parameter of the content type, written whole (MimeEncoding::parameter).
    void addParameter(const QByteArray& parameter) { m_parameters.append(parameter); }
    void setBoundary(const QByteArray& boundary) { m_boundary = boundary; }
    void setTransferEncoding(Encoding encoding) { m_encoding = encoding; }
    // Written in angle brackets as given: "<id@host>".
    void setContentId(const QByteArray& id) { m_contentId = id; }
    // The Content-Disposition header's value, written whole.
    void setDisposition(const QByteArray& disposition) { m_disposition = disposition; }
    // The body before its transfer encoding.
    void setBody(QByteArray body) { m_body = std::move(body); }

    // A new part at the end of this multipart.
    MimeMessage& addPart();
    const std::vector<std::unique_ptr<MimeMessage>>& parts() const { return m_parts; }

    // The whole entity; the top entity gets "MIME-Version: 1.0".
    QByteArray toBytes() const;

private:
    void write(QByteArray& out, bool top) const;

    QList<std::pair<QByteArray, QByteArray>> m_headers;
    QByteArray m_contentType = "text/plain";
    QList<QByteArray> m_parameters;
    QByteArray m_boundary;
    Encoding m_encoding = Encoding::SevenBit;
    QByteArray m_contentId;
    QByteArray m_disposition;
    QByteArray m_body;
    std::vector<std::unique_ptr<MimeMessage>> m_parts;
};
