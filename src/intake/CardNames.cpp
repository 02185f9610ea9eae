/*
 * Turns name bytes into text and back without loss. decode() keeps each valid UTF-8 sequence as
 * its character and maps every other byte b to U+DC00|b. encode() writes runs of ordinary text as
 * UTF-8 and each such escape as its single byte. readable() swaps escapes for Latin-1 characters.
 */
#include "intake/CardNames.h"

namespace {

// Any byte below 0x80 is valid UTF-8, so escaped bytes are always 0x80 or above and land in
// U+DC80..U+DCFF: byte E9 becomes U+DCE9.
constexpr char16_t kEscapeBase = 0xDC00;

bool isEscapedByte(QChar c)
{
    return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF;
}

// The length of the valid UTF-8 sequence at i (its code point in *code), or
// 0: overlong forms, encoded surrogates and code points beyond U+10FFFF are
// not valid.
int validSequence(const QByteArray& bytes, qsizetype i, char32_t* code)
{
    const auto lead = uchar(bytes.at(i));
    if (lead < 0x80) {
        *code = lead;
        return 1;
    }
    int length = 0;
    char32_t smallest = 0;
    char32_t value = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        smallest = 0x80;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        smallest = 0x800;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        smallest = 0x10000;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > bytes.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        const auto next = uchar(bytes.at(i + k));
        if ((next & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (next & 0x3F);
    }
    // Rejects overlong forms such as C0 AF (value 0x2F, below 0x80), encoded surrogates such as ED
    // A0 80 (0xD800), and leads F5..F7, whose values pass 0x10FFFF.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *code = value;
    return length;
}

} // namespace

namespace CardNames {

QString decode(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        char32_t code = 0;
        const int length = validSequence(bytes, i, &code);
        // Only the first byte of a bad sequence is escaped and decoding resumes at the next byte,
        // so its stray continuation bytes are escaped one by one.
        if (length == 0) {
            text.append(QChar(char16_t(kEscapeBase | uchar(bytes.at(i)))));
            ++i;
            continue;
        }
        if (QChar::requiresSurrogates(code)) {
            text.append(QChar(QChar::highSurrogate(code)));
            text.append(QChar(QChar::lowSurrogate(code)));
        } else {
            text.append(QChar(char16_t(code)));
        }
        i += length;
    }
    return text;
}

QByteArray encode(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype run = 0;  // start of the text not yet encoded
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A paired high surrogate is skipped together with its partner, because a real character's
        // low half can fall in U+DC80..U+DCFF and must not be read as an escape.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (!isEscapedByte(c))
            continue;
        bytes += QStringView(text).mid(run, i - run).toUtf8();
        bytes += char(c.unicode() & 0xFF);
        run = i + 1;
    }
    bytes += QStringView(text).mid(run).toUtf8();
    return bytes;
}

QString readable(const QString& text)
{
    QString shown = text;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // The pair check has the same reason as in encode. An escape such as U+DCE9 becomes
        // U+00E9, whose UTF-8 encoding is no longer the card's original byte.
        if (shown.at(i).isHighSurrogate() && i + 1 < shown.size() && shown.at(i + 1).isLowSurrogate())
            ++i;
        else if (isEscapedByte(shown.at(i)))
            shown[i] = QChar(char16_t(shown.at(i).unicode() & 0xFF));
    }
    return shown;
}

} // namespace CardNames
