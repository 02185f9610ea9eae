#include "mail/MailAddress.h"

#include "mail/MimeEncoding.h"

#include <QRegularExpression>

QStringList MailAddress::splitList(const QString& list)
{
    QStringList entries;
    QString current;
    bool quoted = false;
    bool bracket = false;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QChar c = list.at(i);
        if (c == QLatin1Char('\\') && quoted && i + 1 < list.size()) {
            current += c;
            current += list.at(++i);
            continue;
        }
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('<'))
            bracket = true;
        else if (!quoted && c == QLatin1Char('>'))
            bracket = false;
        if (c == QLatin1Char(',') && !quoted && !bracket) {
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
    MailAddress result;
    const QString text = entry.trimmed();
    const qsizetype open = text.lastIndexOf(QLatin1Char('<'));
    const qsizetype close = text.lastIndexOf(QLatin1Char('>'));
    if (open >= 0 && close > open) {
        result.address = text.mid(open + 1, close - open - 1).trimmed();
        QString name = text.left(open).trimmed();
        if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"'))) {
            name = name.mid(1, name.size() - 2);
            name.replace(QLatin1String("\\\""), QLatin1String("\""));
            name.replace(QLatin1String("\\\\"), QLatin1String("\\"));
        }
        result.name = name;
    } else {
        result.address = text;
    }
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
    static const QRegularExpression special(QStringLiteral("[,;\"<>@()\\[\\]:\\\\]"));
    QString shown = name;
    if (shown.contains(special)) {
        shown.replace(QLatin1String("\\"), QLatin1String("\\\\"));
        shown.replace(QLatin1String("\""), QLatin1String("\\\""));
        shown = QLatin1Char('"') + shown + QLatin1Char('"');
    }
    return shown + QStringLiteral(" <") + address + QLatin1Char('>');
}

QByteArray MailAddress::headerForm() const
{
    QString cleanAddress = address;
    cleanAddress.remove(QLatin1Char('\r'));
    cleanAddress.remove(QLatin1Char('\n'));
    if (name.isEmpty())
        return cleanAddress.toUtf8();
    bool ascii = true;
    for (const QChar c : name)
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7f;
    if (!ascii)
        return MimeEncoding::headerText(name) + " <" + cleanAddress.toUtf8() + '>';
    QString quoted = name;
    quoted.remove(QLatin1Char('\r'));
    quoted.remove(QLatin1Char('\n'));
    quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    quoted.replace(QLatin1String("\""), QLatin1String("\\\""));
    return '"' + quoted.toLatin1() + "\" <" + cleanAddress.toUtf8() + '>';
}

bool MailAddress::isValid() const
{
    static const QRegularExpression form(QStringLiteral("^[^@\\s<>,\"]+@[^@\\s<>,\"]+$"));
    return form.match(address).hasMatch();
}
