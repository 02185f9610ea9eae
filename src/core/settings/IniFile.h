#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// The parsed content of a profile file: its lines, and an index of the first
// section of each name with the first value of each key in it. Lookups work
// in memory; edits change the lines and are written with IniFile::write.
class IniDocument {
public:
    IniDocument() = default;
    explicit IniDocument(QStringList lines);

    // The value, or empty for a missing section or key.
    QString value(const QString& section, const QString& key) const;
    // Stores the value under the key of the section; false, changing
    // nothing, for a key, section or value that would not fit on its line
    // or could not be found again.
    bool put(const QString& key, const QString& value, const QString& section);
    // Removes every section of that name with all its keys; true when one was there.
    bool deleteSection(const QString& section);

    const QStringList& lines() const { return m_lines; }
    // The lines as the file holds them: UTF-8, CR LF after every line.
    QByteArray bytes() const;

private:
    // The lines of the first section of each name; the keys of a section
    // are indexed when it is first asked for, so large sections nobody reads
    // cost only their scan for headers.
    struct Section {
        qsizetype first = 0;   // the line after the header
        qsizetype last = 0;    // the next header or the end
        std::optional<QHash<QString, QString>> keys;   // lower-case key -> value
    };
    void index() const;

    QStringList m_lines;
    // Lower-case section name -> its lines; built on first use.
    mutable std::optional<QHash<QString, Section>> m_index;
};

// The program's profile file LMV.INI: plain "key=value" lines under
// "[section]" headers, no escaping, sections and keys matched without regard
// to case. The file is created on the first write and always written whole
// (temporary file, then rename). Read as UTF-8, or Windows-1252 for old files.
class IniFile {
public:
    IniFile() = default;
    explicit IniFile(QString path) : m_path(std::move(path)) {}

    // Points the object at a file.
    void OpenIni(const QString& path) { m_path = path; }
    const QString& fileName() const { return m_path; }

    // The file read and parsed once, for many lookups; empty for a missing file.
    IniDocument read() const;
    // Writes the document as the whole new file; false with the reason in *error.
    bool write(const IniDocument& document, QString* error = nullptr);

    // The value, or empty for a missing file, section or key. Each call
    // reads the file: for several keys, read() once.
    QString GetIni(const QString& section, const QString& key) const;
    // Stores the value under the key of the section (argument order: key, value, section).
    bool PutIni(const QString& key, const QString& value, const QString& section);
    // Removes the section with all its keys.
    bool DeleteSection(const QString& section);

private:
    QString m_path;
};
