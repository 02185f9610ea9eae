/*
 * Rewrites album page text in place: double quotes to and from "{Q}", blanks to "%20", and names
 * percent-encoded for use in links.
 */
#include "webalbum/LMVCode.h"

#include <QByteArray>

namespace LMVCode {

void DecodeQuotes(QString& text)
{
    text.replace(QStringLiteral("{Q}"), QStringLiteral("\""));
}

void EncodeQuotes(QString& text)
{
    text.replace(QLatin1Char('"'), QStringLiteral("{Q}"));
}

void EncodeSpaces(QString& text)
{
    text.replace(QLatin1Char(' '), QStringLiteral("%20"));
}

QString linkName(const QString& name)
{
    // The encoded bytes are plain ASCII, so fromLatin1 takes them byte for byte.
    return QString::fromLatin1(name.toUtf8().toPercentEncoding());
}

} // namespace LMVCode
