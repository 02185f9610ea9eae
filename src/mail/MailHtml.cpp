/*
 * Turns a QTextDocument into HTML or plain text for mail, and holds the small text edits the
 * composer applies to that HTML. exportDocument walks the blocks and their fragments, writing one
 * P per block and one SPAN per fragment. Each SPAN's style is derived by styleOf from the
 * fragment's character format, and escape makes text HTML that converts to Latin-1 without loss.
 * CutHtmlBody then keeps the inner runs of an exported document, and ProtectSpaces marks the
 * blanks between tags.
 */
#include "mail/MailHtml.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>

namespace {

QString styleOf(const QTextCharFormat& format, const QFont& defaultFont)
{
    QStringList parts;
    const QStringList families = format.fontFamilies().toStringList();
    const QString family = families.isEmpty() ? defaultFont.family() : families.first();
    // Single quotes are removed after escaping so that the family cannot close the quoted CSS
    // value.
    parts << QStringLiteral("font-family:'%1'").arg(MailHtml::escape(family).remove(QLatin1Char('\'')));
    // A format without its own size falls back to the document's default font; a size of zero or
    // less writes no font-size.
    const double points = format.fontPointSize() > 0 ? format.fontPointSize() : defaultFont.pointSizeF();
    if (points > 0)
        parts << QStringLiteral("font-size:%1pt").arg(points);
    // QFont::Bold and heavier weights count as bold; lighter ones write normal, so the span
    // overrides any inherited weight.
    parts << (format.fontWeight() >= QFont::Bold ? QStringLiteral("font-weight:bold")
                                                 : QStringLiteral("font-weight:normal"));
    if (format.fontItalic())
        parts << QStringLiteral("font-style:italic");
    QStringList decorations;
    if (format.fontUnderline())
        decorations << QStringLiteral("underline");
    if (format.fontStrikeOut())
        decorations << QStringLiteral("line-through");
    // Underline and strike-out share one property, e.g. "text-decoration:underline line-through".
    if (!decorations.isEmpty())
        parts << QStringLiteral("text-decoration:") + decorations.join(QLatin1Char(' '));
    if (format.foreground().style() != Qt::NoBrush)
        parts << QStringLiteral("color:") + format.foreground().color().name();
    if (format.background().style() != Qt::NoBrush)
        parts << QStringLiteral("background-color:") + format.background().color().name();
    return parts.join(QLatin1Char(';'));
}

QString alignmentOf(const QTextBlock& block)
{
    const Qt::Alignment alignment = block.blockFormat().alignment();
    // Center is checked before right and justify; left or no alignment adds nothing.
    if (alignment & Qt::AlignHCenter)
        return QStringLiteral(" ALIGN=center");
    if (alignment & Qt::AlignRight)
        return QStringLiteral(" ALIGN=right");
    if (alignment & Qt::AlignJustify)
        return QStringLiteral(" ALIGN=justify");
    return {};
}

QString span(const QString& style, const QString& content)
{
    return QStringLiteral("<SPAN STYLE=\"") + style + QStringLiteral("\">") + content + QStringLiteral("</SPAN>");
}

} // namespace

namespace MailHtml {

QString escape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        default:
            // A surrogate pair becomes one reference to the whole code point: U+1F600 gives
            // "&#128512;". Characters 0x80 to 0xff stay as they are, so toLatin1 keeps each of
            // them as one byte.
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                out += QStringLiteral("&#%1;").arg(QChar::surrogateToUcs4(c, text.at(i + 1)));
                ++i;
            } else if (c.unicode() > 0xff) {
                out += QStringLiteral("&#%1;").arg(c.unicode());
            } else {
                out += c;
            }
        }
    }
    return out;
}

QString exportDocument(const QTextDocument& document)
{
    const QFont defaultFont = document.defaultFont();
    QString html = QStringLiteral("<HTML><BODY>");
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        html += QStringLiteral("<P") + alignmentOf(block) + QLatin1Char('>');
        bool any = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.text().isEmpty())
                continue;
            QString text = escape(fragment.text());
            text.replace(QChar(QChar::LineSeparator), QStringLiteral("<BR>"));
            html += span(styleOf(fragment.charFormat(), defaultFont), text);
            any = true;
        }
        // An empty paragraph keeps its line.
        if (!any)
            html += span(styleOf(block.charFormat(), defaultFont), QStringLiteral("&nbsp;"));
        html += QStringLiteral("</P>");
    }
    html += QStringLiteral("</BODY></HTML>");
    return html;
}

QString exportPlainText(const QTextDocument& document)
{
    QString text;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString line = block.text();
        // Line separators inside a paragraph become CR LF and no-break spaces become plain blanks;
        // every block, the last one included, ends with CR LF.
        line.replace(QChar(QChar::LineSeparator), QStringLiteral("\r\n"));
        line.replace(QChar(QChar::Nbsp), QLatin1Char(' '));
        text += line + QStringLiteral("\r\n");
    }
    return text;
}

void CutHtmlBody(QString& text)
{
    // For exportDocument output, the kept text starts at the first paragraph's first SPAN, so the
    // HTML and BODY tags and that paragraph's own P tag are dropped. It ends before the last
    // paragraph's closing P, and the P tags between paragraphs stay.
    const qsizetype start = text.indexOf(QLatin1String("<SPAN STYLE"), 0, Qt::CaseInsensitive);
    if (start >= 0)
        text = text.mid(start);
    // The end marker is searched for in the already cut text, so a match before the first SPAN
    // cannot shorten it.
    const qsizetype end = text.indexOf(QLatin1String("</P></BODY>"), 0, Qt::CaseInsensitive);
    if (end >= 0)
        text.truncate(end);
}

void ProtectSpaces(QString& text)
{
    // QString::replace works from left to right over matches that do not overlap.
    text.replace(QLatin1String("> <"), QLatin1String(">&nbsp;<"));
}

} // namespace MailHtml
