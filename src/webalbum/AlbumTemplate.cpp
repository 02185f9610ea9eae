/*
 * Reads an HTML template and finds the two marker lines between which the album's picture blocks
 * go. load reads and decodes the file and hands the text to parse. parse splits the text into
 * lines and records the start and end marker lines. declaresCharset searches the head lines for a
 * meta charset. When load fails, the reason is left in *error.
 */
#include "webalbum/AlbumTemplate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("AlbumTemplate", text);
}

} // namespace

bool AlbumTemplate::load(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = tr("The template %1 could not be read: %2")
                     .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = tr("The template %1 could not be read: %2")
                     .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    // Text that is not valid UTF-8 is read as Latin-1, which maps every byte, so any readable file
    // decodes.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    // parse's reason is wrapped with the path, as in "The template X cannot be used: it has no …
    // line".
    if (!parse(text, error)) {
        *error = tr("The template %1 cannot be used: %2").arg(QDir::toNativeSeparators(path), *error);
        return false;
    }
    return true;
}

bool AlbumTemplate::parse(const QString& text, QString* error)
{
    m_lines = splitLines(text);
    m_start = -1;
    m_end = -1;
    const QString start = QString::fromLatin1(kStartMarker);
    const QString end = QString::fromLatin1(kEndMarker);
    for (qsizetype i = 0; i < m_lines.size() && m_start < 0; ++i) {
        // Only the line is upper-cased before the search, and the first line holding the start
        // marker wins.
        if (m_lines.at(i).toUpper().contains(start))
            m_start = i;
    }
    if (m_start < 0) {
        *error = tr("it has no %1 line, where the pictures go.").arg(start);
        return false;
    }
    for (qsizetype i = m_start + 1; i < m_lines.size() && m_end < 0; ++i) {
        // The end marker is matched as it stands, and only on a later line than the start, so both
        // markers on one line do not count.
        if (m_lines.at(i).contains(end))
            m_end = i;
    }
    if (m_end < 0) {
        *error = tr("it has no %1 line after the %2 line.").arg(end, start);
        return false;
    }
    return true;
}

QStringList AlbumTemplate::splitLines(const QString& text)
{
    QStringList lines;
    qsizetype begin = 0;
    const qsizetype size = text.size();
    // CR, LF and CR LF each end a line: "a\r\n\r\nb" gives "a", "", "b".
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(begin, i - begin));
        if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        begin = i + 1;
    }
    // A final line ending adds no empty last line, and empty text gives no lines.
    if (begin < size)
        lines.append(text.mid(begin));
    return lines;
}

bool AlbumTemplate::declaresCharset() const
{
    // The meta tag and the word charset must be on one line with no ">" between them.
    static const QRegularExpression charset(QStringLiteral("<meta\\b[^>]*charset"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Only the lines returned by head() are searched, one line at a time.
    for (const QString& line : head()) {
        if (charset.match(line).hasMatch())
            return true;
    }
    return false;
}
