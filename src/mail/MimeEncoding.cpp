/*
 * Encodes text for mail headers and bodies. Header values go through headerText, phrase or
 * parameter. These first drop or flatten line breaks, then pick the plainest form that holds the
 * text: as it is, quoted, as RFC 2047 encoded words or as an RFC 2231 parameter. Bodies go through
 * quotedPrintable, which first normalises line ends with crlfLines, or through base64Lines, and
 * both keep lines within kLineLimit characters. date writes the form the Date header takes.
 */
#include "mail/MimeEncoding.h"

#include <QLocale>
#include <QTimeZone>

namespace {

// Encoded lines hold at most 76 characters, the limit RFC 2045 sets for quoted-printable and
// base64.
constexpr int kLineLimit = 76;

QString withoutLineBreaks(const QString& text)
{
    QString clean = text;
    clean.remove(QLatin1Char('\r'));
    clean.remove(QLatin1Char('\n'));
    return clean;
}

// Every line break (CR LF, lone CR or lone LF) made one blank.
QString oneLine(const QString& text)
{
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // "a\r\nb" gives "a b", but "a\n\rb" gives "a  b", because an LF followed by a CR counts
        // as two breaks.
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            line += QLatin1Char(' ');
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            line += c;
        }
    }
    return line;
}

bool isPrintableAscii(const QString& text)
{
    for (const QChar c : text) {
        // Empty text passes, as does any text with no control character and no non-ASCII
        // character.
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

// Words of letters, digits and the other characters a header takes
// unquoted, one blank between them; nothing a reader could take for an
// encoded word.
bool isPlainWords(const QString& text)
{
    static const QString others = QStringLiteral("!#$%&'*+-/=?^_`{|}~");
    // "John Smith" passes; "J. Smith" fails on the dot and goes out quoted.
    if (text.isEmpty() || text.startsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char(' '))
        || text.contains(QLatin1String("  ")) || text.contains(QLatin1String("=?")))
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool letterOrDigit = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
        if (!letterOrDigit && u != ' ' && !others.contains(c))
            return false;
    }
    return true;
}

// RFC 2047 encoded words of at most 75 characters (UTF-8, base64), folded
// onto continuation lines: 45 bytes of UTF-8 give 60 of base64, never
// splitting a character.
QByteArray encodedWords(const QString& text)
{
    QByteArray out;
    const QByteArray utf8 = text.toUtf8();
    qsizetype start = 0;
    while (start < utf8.size()) {
        qsizetype end = qMin<qsizetype>(start + 45, utf8.size());
        // A byte of the form 10xxxxxx continues a character, so end steps back to the lead byte:
        // if bytes 44 to 46 form one character, end becomes 44. Each word then holds at most 10 +
        // 60 + 2 = 72 characters.
        while (end < utf8.size() && end > start && (static_cast<unsigned char>(utf8.at(end)) & 0xc0) == 0x80)
            --end;
        if (!out.isEmpty())
            out.append("\r\n ");
        out.append("=?UTF-8?B?").append(utf8.mid(start, end - start).toBase64()).append("?=");
        start = end;
    }
    return out;
}

// Appends one quoted-printable line (no line end in it).
void encodeLine(const QByteArray& line, QByteArray& out)
{
    static const char hex[] = "0123456789ABCDEF";
    int column = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line.at(i));
        const bool last = i + 1 == line.size();
        // A blank or tab at the end of a line is encoded so that it survives transport ("a " gives
        // "a=20"), and '=' is always encoded.
        const bool literal = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last);
        char piece[3];
        int length = 1;
        if (literal) {
            piece[0] = char(c);
        } else {
            piece[0] = '=';
            piece[1] = hex[c >> 4];
            piece[2] = hex[c & 0x0f];
            length = 3;
        }
        // Room for the soft break's "=" unless this is the line's last piece.
        const int limit = last ? kLineLimit : kLineLimit - 1;
        // A line of 80 'x' gives 75 of them, "=" and CR LF, then the other 5. Exactly 76 'x' fit
        // on one line because the last piece may reach the limit.
        if (column + length > limit) {
            out.append("=\r\n");
            column = 0;
        }
        out.append(piece, length);
        column += length;
    }
}

} // namespace

namespace MimeEncoding {

QByteArray crlfLines(const QByteArray& text)
{
    QByteArray out;
    // A bare CR, a bare LF and CR LF all become CR LF: "a\rb\nc" gives "a\r\nb\r\nc".
    out.reserve(text.size() + text.size() / 40);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '\r') {
            out.append("\r\n");
            if (i + 1 < text.size() && text.at(i + 1) == '\n')
                ++i;
        } else if (c == '\n') {
            out.append("\r\n");
        } else {
            out.append(c);
        }
    }
    return out;
}

QByteArray quotedPrintable(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size() + text.size() / 4);
    const QByteArray lines = crlfLines(text);
    qsizetype start = 0;
    // The <= lets a text ending in CR LF run once more on an empty last line, which appends
    // nothing; an empty text gives an empty result.
    while (start <= lines.size()) {
        const qsizetype end = lines.indexOf("\r\n", start);
        if (end < 0) {
            encodeLine(lines.mid(start), out);
            break;
        }
        encodeLine(lines.mid(start, end - start), out);
        out.append("\r\n");
        start = end + 2;
    }
    return out;
}

QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray plain = data.toBase64();
    QByteArray out;
    out.reserve(plain.size() + (plain.size() / kLineLimit + 1) * 2);
    // Every line, the last one included, ends with CR LF; empty data gives nothing.
    for (qsizetype i = 0; i < plain.size(); i += kLineLimit) {
        out.append(plain.constData() + i, qMin<qsizetype>(kLineLimit, plain.size() - i));
        out.append("\r\n");
    }
    return out;
}

QByteArray headerText(const QString& text)
{
    const QString clean = oneLine(text);
    // Plain ASCII of a reasonable length goes as it is.
    if (isPrintableAscii(clean) && clean.size() < 900)
        return clean.toLatin1();
    // Anything else, including a line of 900 or more characters, goes out as encoded words folded
    // over continuation lines.
    return encodedWords(clean);
}

QString quotedString(const QString& text)
{
    QString quoted = text;
    // Backslashes are doubled before quotes are escaped, or the backslash added for each quote
    // would be doubled too: a"b gives "a\"b".
    quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    quoted.replace(QLatin1String("\""), QLatin1String("\\\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray phrase(const QString& name)
{
    const QString clean = oneLine(name);
    if (isPlainWords(clean))
        return clean.toLatin1();
    if (isPrintableAscii(clean) && clean.size() < 200)
        return quotedString(clean).toLatin1();
    return encodedWords(clean);
}

QByteArray parameter(const QByteArray& name, const QString& value)
{
    const QString clean = withoutLineBreaks(value);
    // A value holding a quote or a backslash also takes the RFC 2231 form: "é.jpg" gives
    // name*=utf-8''%C3%A9.jpg, with letters, digits and - . _ ~ left unencoded.
    if (isPrintableAscii(clean) && !clean.contains(QLatin1Char('"')) && !clean.contains(QLatin1Char('\\')))
        return name + "=\"" + clean.toLatin1() + '"';
    return name + "*=utf-8''" + clean.toUtf8().toPercentEncoding();
}

QByteArray date(const QDateTime& moment)
{
    // The C locale gives English day and month names whatever the system locale is.
    const QLocale english = QLocale::c();
    // An offset of -19800 seconds gives -330 minutes and " -0530"; UTC gives " +0000".
    const int offset = moment.offsetFromUtc() / 60;
    const int hours = qAbs(offset) / 60;
    const int minutes = qAbs(offset) % 60;
    return english.toString(moment, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")).toLatin1()
        + (offset < 0 ? " -" : " +") + QByteArray::number(hours).rightJustified(2, '0')
        + QByteArray::number(minutes).rightJustified(2, '0');
}

} // namespace MimeEncoding
