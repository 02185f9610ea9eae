#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The encodings of outgoing mail: body transfer encodings with lines of at
// most 76 characters and CR LF line ends, and the header forms for text
// outside ASCII.
namespace MimeEncoding {

// Every line end (CR LF, lone LF or lone CR) made CR LF.
QByteArray crlfLines(const QByteArray& text);
// Quoted-printable of text whose line ends are CR LF: hard breaks stay CR LF,
// longer lines get soft breaks ("=" CR LF), blanks before a line end are encoded.
QByteArray quotedPrintable(const QByteArray& text);
// Base64 in lines of 76 characters, each ended by CR LF.
QByteArray base64Lines(const QByteArray& data);

// A header text: ASCII stays as it is, anything else becomes RFC 2047
// encoded words (UTF-8, base64), folded onto continuation lines. Every line
// break becomes a blank first, so no text can start a header of its own.
QByteArray headerText(const QString& text);
// Text as an RFC 5322 quoted string: in double quotes, with each backslash
// and double quote escaped by a backslash.
QString quotedString(const QString& text);
// A display name in an address header: plain words as they stand, other
// printable ASCII as a quoted string, anything else RFC 2047 encoded words.
// Line breaks become blanks first.
QByteArray phrase(const QString& name);
// A MIME parameter: name="value" for printable ASCII, else the RFC 2231
// form name*=utf-8''percent-encoded. CR and LF are dropped.
QByteArray parameter(const QByteArray& name, const QString& value);
// The RFC 5322 date, always with English day and month names.
QByteArray date(const QDateTime& moment);

} // namespace MimeEncoding
