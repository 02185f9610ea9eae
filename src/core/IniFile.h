#pragma once

#include <QString>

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

    // The value, or empty for a missing file, section or key.
    QString GetIni(const QString& section, const QString& key) const;
    // Stores the value under the key of the section (argument order: key, value, section).
    bool PutIni(const QString& key, const QString& value, const QString& section);
    // Removes the section with all its keys.
    bool DeleteSection(const QString& section);

private:
    QString m_path;
};
