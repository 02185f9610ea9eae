/*
 * Reads, edits and writes INI-style settings files as a list of text lines, kept as they are in
 * the file. IniFile loads a file into an IniDocument, which looks up values through a lazily
 * built, cached index of sections and keys. put and deleteSection edit the lines in place, and
 * each edit drops the cache. Section and key names compare without case. value and put use only
 * the first section or key of a name, while deleteSection removes every section of that name.
 * Saving writes the whole document as UTF-8 with CRLF line ends.
 */
#include "core/settings/IniFile.h"
#include "core/WholeFile.h"

#include <QFile>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

#include <optional>

namespace {

// The file's lines as text. UTF-8 first; old files written in the Windows
// code page are not valid UTF-8 and are read as Windows-1252.
QString decodeProfile(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // Stateless decoding reports invalid bytes as errors. One bad sequence therefore switches the
    // whole file to Windows-1252, or to Latin-1 when that codec is not available.
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        QStringDecoder windows("Windows-1252");
        text = windows.isValid() ? QString(windows.decode(bytes)) : QString::fromLatin1(bytes);
    }
    // Without this, a leading byte order mark would become part of the first section name or key.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// The file as lines without their line ends; a missing file gives no lines.
std::optional<QStringList> readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = decodeProfile(file.readAll());
    // Example: "a\r\nb\r\n" splits into "a\r", "b\r" and "". The \r characters are chopped, and
    // the empty line after the final line end is dropped, giving "a" and "b".
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool writeBytes(const QString& path, const QByteArray& bytes, QString* error)
{
    return WholeFile::write(path, bytes, error);
}

// The section named by a "[name]" line (up to "]" or the line end), if the line is a header.
std::optional<QString> sectionOf(const QString& line)
{
    // Examples: "  [ Buttons ] x" gives "Buttons", and "[Buttons" without "]" also gives
    // "Buttons". "[]" gives an empty name.
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return std::nullopt;
    qsizetype end = trimmed.indexOf(QLatin1Char(']'));
    if (end < 0)
        end = trimmed.size();
    return trimmed.mid(1, end - 1).trimmed();
}

// The key of a "key=value" line; lines without "=", with an empty key or
// starting with ";" (comments) hold no key.
std::optional<QString> keyOf(const QString& line)
{
    // Only the first "=" splits the line, so "a=b=c" has key "a" and value "b=c".
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return std::nullopt;
    const QString key = line.left(equals).trimmed();
    if (key.isEmpty() || key.startsWith(QLatin1Char(';')))
        return std::nullopt;
    return key;
}

QString valueOf(const QString& line)
{
    // Called only for lines that keyOf accepted, so an "=" is present. The value is trimmed, so
    // surrounding spaces are not kept.
    return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool hasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// Lines [first, last) of the first section with that name: first is the
// line after its header, last the next header or the end.
struct SectionRange {
    qsizetype header = -1;
    qsizetype first = -1;
    qsizetype last = -1;
};

SectionRange findSection(const QStringList& lines, const QString& section)
{
    SectionRange range;
    // A header with any name ends the found section, so last is the next header whatever its name.
    // Later sections with the same name are ignored.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto name = sectionOf(lines.at(i));
        if (!name)
            continue;
        if (range.header >= 0) {
            range.last = i;
            return range;
        }
        if (sameName(*name, section)) {
            range.header = i;
            range.first = i + 1;
        }
    }
    if (range.header >= 0)
        range.last = lines.size();
    return range;
}

} // namespace

IniDocument::IniDocument(QStringList lines) : m_lines(std::move(lines)) {}

void IniDocument::index() const
{
    // The index is built once and kept until put or deleteSection resets it. value fills in each
    // section's keys on first use.
    if (m_index)
        return;
    QHash<QString, Section> sections;
    Section* current = nullptr;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        // Only header lines are looked at closely here.
        const QString& line = m_lines.at(i);
        qsizetype start = 0;
        while (start < line.size() && line.at(start).isSpace())
            ++start;
        // Lines that do not start with "[" after leading spaces are skipped without being trimmed
        // or copied.
        if (start == line.size() || line.at(start) != QLatin1Char('['))
            continue;
        const auto name = sectionOf(line);
        // Any header closes the open section, even one that repeats an earlier section's name.
        if (current)
            current->last = i;
        const QString lower = name->toLower();
        // A repeated section name keeps the first range. current becomes null, so the repeat's
        // lines belong to no section, as in findSection.
        current = sections.contains(lower) ? nullptr : &sections[lower];
        if (current)
            current->first = i + 1;
    }
    if (current)
        current->last = m_lines.size();
    m_index = std::move(sections);
}

QString IniDocument::value(const QString& section, const QString& key) const
{
    index();
    const auto found = m_index->find(section.trimmed().toLower());
    if (found == m_index->end())
        return {};
    Section& lines = found.value();
    // Keys are parsed on the first lookup in a section. A repeated key keeps its first value,
    // which is the line put would replace.
    if (!lines.keys) {
        QHash<QString, QString> keys;
        for (qsizetype i = lines.first; i < lines.last; ++i) {
            if (const auto name = keyOf(m_lines.at(i))) {
                const QString lower = name->toLower();
                if (!keys.contains(lower))
                    keys.insert(lower, valueOf(m_lines.at(i)));
            }
        }
        lines.keys = std::move(keys);
    }
    // A missing section or key gives an empty string, the same as a key stored with an empty
    // value.
    return lines.keys->value(key.trimmed().toLower());
}

bool IniDocument::put(const QString& key, const QString& value, const QString& section)
{
    const QString keyName = key.trimmed();
    const QString sectionName = section.trimmed();
    // Names and values must fit on their line and be found again.
    if (keyName.isEmpty() || keyName.contains(QLatin1Char('='))
        || keyName.startsWith(QLatin1Char('[')) || keyName.startsWith(QLatin1Char(';'))
        || sectionName.contains(QLatin1Char(']')) || hasLineBreak(keyName)
        || hasLineBreak(sectionName) || hasLineBreak(value))
        return false;
    // The cache is dropped before the lines change, since the line ranges it holds would shift.
    m_index.reset();

    const QString newLine = keyName + QLatin1Char('=') + value.trimmed();
    const SectionRange range = findSection(m_lines, sectionName);
    // When there is no such section, a blank line separates it from any earlier content, and the
    // header and key are appended at the end.
    if (range.header < 0) {
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_lines.append(QString());
        m_lines.append(QLatin1Char('[') + sectionName + QLatin1Char(']'));
        m_lines.append(newLine);
        return true;
    }

    // New keys go after the section's last non-blank line, so blank lines before the next header
    // stay there. In an empty section, that is right after the header. Example: header at 0, "a=1"
    // at 1, a blank at 2 and the next header at 3 give insertAt 2.
    qsizetype insertAt = range.first;
    for (qsizetype i = range.first; i < range.last; ++i) {
        const auto name = keyOf(m_lines.at(i));
        if (name && sameName(*name, keyName)) {
            // The stored spelling of the key stays.
            m_lines[i] = *name + QLatin1Char('=') + value.trimmed();
            return true;
        }
        if (!m_lines.at(i).trimmed().isEmpty())
            insertAt = i + 1;
    }
    m_lines.insert(insertAt, newLine);
    return true;
}

bool IniDocument::deleteSection(const QString& section)
{
    const QString sectionName = section.trimmed();
    bool removed = false;
    // findSection runs again after each removal, so every section of that name is removed. Each
    // goes with its header and every line up to the next header, blank lines and comments
    // included.
    for (SectionRange range = findSection(m_lines, sectionName); range.header >= 0;
         range = findSection(m_lines, sectionName)) {
        m_lines.remove(range.header, range.last - range.header);
        removed = true;
    }
    if (removed)
        m_index.reset();
    return removed;
}

QByteArray IniDocument::bytes() const
{
    QString text;
    for (const QString& line : m_lines)
        text += line + QStringLiteral("\r\n");
    return text.toUtf8();
}

IniDocument IniFile::read() const
{
    // A missing or unreadable file reads as an empty document.
    return IniDocument(readLines(m_path).value_or(QStringList()));
}

bool IniFile::write(const IniDocument& document, QString* error)
{
    // With no path, the write gives false without setting error.
    if (m_path.isEmpty())
        return false;
    return writeBytes(m_path, document.bytes(), error);
}

QString IniFile::GetIni(const QString& section, const QString& key) const
{
    // Reads the file anew on each call; nothing is kept between calls.
    return read().value(section, key);
}

bool IniFile::PutIni(const QString& key, const QString& value, const QString& section)
{
    if (m_path.isEmpty())
        return false;
    IniDocument document = read();
    // Each PutIni reads and writes the whole file. A rejected put writes nothing.
    return document.put(key, value, section) && write(document);
}

bool IniFile::DeleteSection(const QString& section)
{
    const auto lines = readLines(m_path);
    if (!lines)
        return true;  // no file, no section
    IniDocument document(*lines);
    // A file without that section is not rewritten.
    return document.deleteSection(section) ? write(document) : true;
}
