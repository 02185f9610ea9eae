/*
 * Turns a tree of MIME entities into one CR LF byte stream. toBytes starts the recursive write at
 * the top entity, which alone gets MIME-Version and the preamble line. Each part is written by the
 * same routine with top false, between delimiter lines made from its parent's boundary. A
 * non-empty boundary alone makes an entity a multipart: its parts are written, and its own
 * transfer encoding, Content-ID, disposition and body are not. A leaf's body goes through the
 * MimeEncoding function that matches its encoding.
 */
#include "mail/MimeMessage.h"

#include "mail/MimeEncoding.h"

void MimeMessage::addHeader(const QByteArray& name, const QByteArray& value)
{
    // Kept in the order added; the same name may be added more than once.
    m_headers.append({name, value});
}

MimeMessage& MimeMessage::addPart()
{
    m_parts.push_back(std::make_unique<MimeMessage>());
    // The part is owned through a unique_ptr, so this reference stays valid when later parts make
    // the vector grow.
    return *m_parts.back();
}

QByteArray MimeMessage::toBytes() const
{
    QByteArray out;
    write(out, true);
    return out;
}

void MimeMessage::write(QByteArray& out, bool top) const
{
    for (const auto& [name, value] : m_headers)
        out.append(name).append(": ").append(value).append("\r\n");
    if (top)
        out.append("MIME-Version: 1.0\r\n");

    out.append("Content-Type: ").append(m_contentType);
    for (const QByteArray& parameter : m_parameters)
        out.append(";\r\n\t").append(parameter);
    // Parts added to an entity with no boundary are never written, since only this test selects
    // the multipart branch.
    const bool multipart = !m_boundary.isEmpty();
    if (multipart)
        out.append(";\r\n\tboundary=\"").append(m_boundary).append('"');
    out.append("\r\n");

    if (multipart) {
        out.append("\r\n");
        if (top)
            out.append("This is a multi-part message in MIME format.\r\n\r\n");
        for (const auto& part : m_parts) {
            out.append("--").append(m_boundary).append("\r\n");
            part->write(out, false);
            // Ends the part's last line so the next delimiter starts a line of its own: a body
            // "hi" followed by boundary "b" gives "hi" CR LF "--b".
            out.append("\r\n");
        }
        // The closing delimiter carries a trailing "--", and the early return keeps the leaf
        // headers below out of a multipart.
        out.append("--").append(m_boundary).append("--\r\n");
        return;
    }

    switch (m_encoding) {
    case Encoding::SevenBit:
        out.append("Content-Transfer-Encoding: 7bit\r\n");
        break;
    case Encoding::QuotedPrintable:
        out.append("Content-Transfer-Encoding: quoted-printable\r\n");
        break;
    case Encoding::Base64:
        out.append("Content-Transfer-Encoding: base64\r\n");
        break;
    }
    if (!m_contentId.isEmpty())
        out.append("Content-ID: ").append(m_contentId).append("\r\n");
    if (!m_disposition.isEmpty())
        out.append("Content-Disposition: ").append(m_disposition).append("\r\n");
    // The blank line that ends the headers; the body follows it.
    out.append("\r\n");
    switch (m_encoding) {
    case Encoding::SevenBit:
        out.append(MimeEncoding::crlfLines(m_body));
        break;
    case Encoding::QuotedPrintable:
        out.append(MimeEncoding::quotedPrintable(m_body));
        break;
    case Encoding::Base64:
        out.append(MimeEncoding::base64Lines(m_body));
        break;
    }
    // Inside a multipart the line end before the next boundary belongs to
    // the boundary, so a body keeps its last line exactly as it is.
    if (top && !out.endsWith("\r\n"))
        out.append("\r\n");
}
