#pragma once

#include <QString>
#include <QStringList>

// An album page template: an HTML file read whole, split into lines, with
// the two marker comments that enclose its sample content. The start marker
// "<!-- LMV -->" is found in any letter case, the end marker
// "<!-- LMV END -->" (after the start marker) only as written.
class AlbumTemplate {
public:
    static constexpr const char* kStartMarker = "<!-- LMV -->";
    static constexpr const char* kEndMarker = "<!-- LMV END -->";

    // Reads the file; false with a reason when it cannot be read or lacks a
    // marker. A UTF-8 file is read as UTF-8, any other as Latin-1.
    bool load(const QString& path, QString* error);
    // The same from text already read.
    bool parse(const QString& text, QString* error);

    // Lines end at a carriage return, a line feed, or both.
    static QStringList splitLines(const QString& text);

    // The lines before the start marker line.
    QStringList head() const { return m_lines.mid(0, m_start); }
    // The end marker line and every line after it.
    QStringList tail() const { return m_lines.mid(m_end); }
    // Whether the head declares the page's character set in a meta tag.
    bool declaresCharset() const;

private:
    QStringList m_lines;
    qsizetype m_start = -1;
    qsizetype m_end = -1;
};
