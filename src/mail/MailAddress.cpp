/*
 * Parses and formats mail addresses as users type them. splitList cuts a list at commas outside
 * quotes and angle brackets, and parse splits one entry into name and address, with readName
 * checking the part before the bracket; parseList chains the two. entry and headerForm write an
 * address back out: the first for display, quoted when needed, the second for headers, with line
 * breaks stripped from the address. isValid checks only the address's shape.
 */
#include "mail/MailAddress.h"

#include "mail/MimeEncoding.h"

#include <QRegularExpression>

namespace {

// What an unquoted name cannot hold without changing the entry's meaning.
const QString kNameSpecials = QStringLiteral("@<>\":;,[]\\");

// The name before "<": quoted text (a backslash takes the next character as
// it is), or unquoted text without specials. False when it is neither.
bool readName(const QString& text, QString& name)
{
    name.clear();
    // An unquoted name is taken whole once no special is found: "Ann Lee" passes, "Lee, Ann" fails
    // on the comma, and parse then keeps the whole entry as the address.
    if (!text.startsWith(QLatin1Char('"'))) {
        for (const QChar c : text) {
            if (kNameSpecials.contains(c))
                return false;
        }
        name = text;
        return true;
    }
    // A lone quote fails the size check, while two quotes give an empty name.
    if (text.size() < 2 || !text.endsWith(QLatin1Char('"')))
        return false;
    const qsizetype last = text.size() - 1;
    for (qsizetype i = 1; i < last; ++i) {
        QChar c = text.at(i);
        if (c == QLatin1Char('\\')) {
            // A backslash just before the closing quote would escape it and leave the name open,
            // so a name such as "Ann\" is refused.
            if (i + 1 >= last)
                return false;
            c = text.at(++i);
        } else if (c == QLatin1Char('"')) {
            return false;
        }
        name += c;
    }
    return true;
}

} // namespace

QStringList MailAddress::splitList(const QString& list)
{
    QStringList entries;
    QString current;
    bool quoted = false;
    bool bracket = false;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QChar c = list.at(i);
        // Inside quotes, a backslash and the next character are copied together, so an escaped
        // quote does not toggle quoted; a final backslash is treated as a plain character.
        if (c == QLatin1Char('\\') && quoted && i + 1 < list.size()) {
            current += c;
            current += list.at(++i);
            continue;
        }
        // The toggles run before the comma test, so `A <a@x>, "B, C" <b@x>` splits into exactly
        // two entries.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('<'))
            bracket = true;
        else if (!quoted && c == QLatin1Char('>'))
            bracket = false;
        if (c == QLatin1Char(',') && !quoted && !bracket) {
            // Blank entries, as between the commas of "a@x,,b@x", are dropped; each kept entry is
            // trimmed.
            if (!current.trimmed().isEmpty())
                entries << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty())
        entries << current.trimmed();
    return entries;
}

MailAddress MailAddress::parse(const QString& entry)
{
    const QString text = entry.trimmed();
    // The first "<" outside quotes opens the address.
    qsizetype open = -1;
    bool quoted = false;
    // Stops at the first unquoted "<"; inside quotes a backslash skips the character after it.
    for (qsizetype i = 0; i < text.size() && open < 0; ++i) {
        const QChar c = text.at(i);
        if (quoted && c == QLatin1Char('\\'))
            ++i;
        else if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('<'))
            open = i;
    }
    if (open < 0)
        return {QString(), text};
    // The first ">" after the opening ends the address. Trailing text, as in "Ann <a@x> more", or
    // a name readName refuses, falls back to the whole text as the address.
    const qsizetype close = text.indexOf(QLatin1Char('>'), open + 1);
    MailAddress result;
    if (close < 0 || !text.mid(close + 1).trimmed().isEmpty() || !readName(text.left(open).trimmed(), result.name))
        return {QString(), text};
    result.address = text.mid(open + 1, close - open - 1).trimmed();
    return result;
}

QList<MailAddress> MailAddress::parseList(const QString& list)
{
    QList<MailAddress> result;
    for (const QString& entry : splitList(list))
        result << parse(entry);
    return result;
}

QString MailAddress::entry() const
{
    if (name.isEmpty())
        return address;
    // Parentheses also cause quoting here, though readName accepts them unquoted.
    static const QRegularExpression special(QStringLiteral("[,;\"<>@()\\[\\]:\\\\]"));
    const QString shown = name.contains(special) ? MimeEncoding::quotedString(name) : name;
    return shown + QStringLiteral(" <") + address + QLatin1Char('>');
}

QByteArray MailAddress::headerForm() const
{
    QString cleanAddress = address;
    // CR and LF are removed from the address before it goes into the header line.
    cleanAddress.remove(QLatin1Char('\r'));
    cleanAddress.remove(QLatin1Char('\n'));
    if (name.isEmpty())
        return cleanAddress.toUtf8();
    return MimeEncoding::phrase(name) + " <" + cleanAddress.toUtf8() + '>';
}

bool MailAddress::isValid() const
{
    // One "@" with at least one character on each side that is not whitespace, "@", an angle
    // bracket, a comma or a quote: "a@b" matches, "a@b@c" and "Ann <a@b>" do not.
    static const QRegularExpression form(QStringLiteral("^[^@\\s<>,\"]+@[^@\\s<>,\"]+$"));
    return form.match(address).hasMatch();
}
