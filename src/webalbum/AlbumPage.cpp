/*
 * Builds the HTML lines of an album page from a template and one AlbumBlock per picture, then
 * turns those lines into the bytes of the page file. pageLines takes the template's head, adds a
 * UTF-8 meta tag when the head has none, then adds the start marker, each pictureBlock and the
 * template's tail. pageBytes encodes that list. Links to the medium and high versions point at
 * view_image.html and call openWindowPhoto with a window name and size.
 */
#include "webalbum/AlbumPage.h"

#include "webalbum/AlbumTemplate.h"
#include "webalbum/LMVCode.h"

#include <QRegularExpression>

namespace {

// The opening tag of a link to the viewer page on a copy of the image
// folder. A click opens the viewer in a window of its own, sized for the
// picture; without the script the link opens the viewer page in place. The
// picture's path reaches the script only as the text of the link's href,
// which holds nothing but letters, digits, "-._~", "%" and "/".
QString viewerLinkStart(const QString& imagePath, const char* window, const QSize& size)
{
    // The window gets the picture's size and room for the page around it.
    return QStringLiteral("<a href=\"view_image.html?Image=%1\" "
                          "onclick=\"openWindowPhoto(this.getAttribute('href'),'%2','%3','%4');return false;\">")
        .arg(imagePath, QLatin1String(window), QString::number(size.height() + 75),
             QString::number(size.width() + 140));
}

// Link-encodes the subfolder and the file name separately and joins them with "/". An empty
// subfolder gives the bare encoded name, relative to the page.
QString inImages(const QString& imagesSub, const QString& name)
{
    const QString link = LMVCode::linkName(name);
    return imagesSub.isEmpty() ? link : LMVCode::linkName(imagesSub) + QLatin1Char('/') + link;
}

// The text is taken by value, so DecodeQuotes works on a copy and the block's own title or caption
// stays as typed.
QString decoded(QString text)
{
    LMVCode::DecodeQuotes(text);
    return text;
}

} // namespace

namespace AlbumPage {

QStringList pictureBlock(const AlbumBlock& b)
{
    const QString low = inImages(b.imagesSub, b.lowName);
    // Every value is filled in one pass: a name's "%2C" is no place for a number.
    const QString thumbnail = QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\" alt=\"\" border=\"0\">")
                                  .arg(low, QString::number(b.low.width()), QString::number(b.low.height()));
    // Built once and used twice, around the thumbnail and around the "Medium Resolution" text, so
    // both open the same medium viewer window.
    const QString mediumLink = b.medium ? viewerLinkStart(inImages(b.imagesSub, b.mediumName), "medium", *b.medium)
                                        : QString();

    QStringList lines;
    // The comment holds the encoded low name and marks where this picture's block starts.
    lines << QStringLiteral("<!-- start image Image #") + LMVCode::linkName(b.lowName) + QStringLiteral(" -->")
          << QStringLiteral("<table border=\"0\" width=\"100%\"  cellpadding=\"10\" cellspacing=\"0\">")
          << QStringLiteral("<tr>")
          << QStringLiteral("    <th colspan=\"2\">")
          << QStringLiteral("    <!-- Place the image title here Start-->")
          << decoded(b.title)
          << QStringLiteral("    <!-- Place the image title here Start-->")
          << QStringLiteral("    </th>")
          << QStringLiteral("</tr>")
          << QStringLiteral("        <tr>")
          << QStringLiteral("          <td align=\"center\">")
          << QStringLiteral("          <!-- image table here -->")
          << QStringLiteral("          <table border=\"0\" width=\"100%\" cellpadding=\"0\" cellspacing=\"0\">")
          << QStringLiteral("        <tr>")
          << QStringLiteral("            <td align=\"center\">")
          << QStringLiteral("            <!-- this is the thumbnail image -->");
    // Without a medium version the thumbnail is shown unlinked, and the medium text link below is
    // left out.
    if (b.medium)
        lines << QStringLiteral("            ") + mediumLink + thumbnail + QStringLiteral("</a>");
    else
        lines << QStringLiteral("            ") + thumbnail;
    lines << QStringLiteral("            </td>")
          << QStringLiteral("        </tr>")
          << QStringLiteral("        <tr>")
          << QStringLiteral("           <td align=\"center\">")
          << QStringLiteral("            <!-- this is the med res image-->");
    if (b.medium)
        lines << QStringLiteral("            ") + mediumLink + QStringLiteral("Medium Resolution</a>");
    lines << QStringLiteral("            <!-- this is the separator -->")
          << QStringLiteral("            <br>")
          << QStringLiteral("            <!-- this is the hi res image-->");
    // The high link depends only on its own version, so a block may have a high link without a
    // medium one.
    if (b.high) {
        lines << QStringLiteral("            ") + viewerLinkStart(inImages(b.imagesSub, b.highName), "high", *b.high)
                     + QStringLiteral("High Resolution</a>");
    }
    lines << QStringLiteral("            </td>")
          << QStringLiteral("        </tr>")
          << QStringLiteral("        </table>")
          << QString()
          << QStringLiteral("        <!-- image table here -->")
          << QStringLiteral("    </td>")
          << QStringLiteral("    <td valign=\"top\" align=\"left\">")
          << QStringLiteral("    <!-- This is the text description -->")
          << decoded(b.caption)
          << QString()
          << QStringLiteral("    <!-- This is the text description -->")
          << QStringLiteral("    </td>")
          << QStringLiteral("</tr>")
          << QStringLiteral("<tr>")
          << QStringLiteral("    <td colspan=\"2\"><hr noshade width=\"100%\" size=\"1\" color=\"#ff6600\"></td>")
          << QStringLiteral("</tr>")
          << QStringLiteral("</table>")
          << QStringLiteral("<!-- end image  -->")
          << QString();
    return lines;
}

QStringList pageLines(const AlbumTemplate& albumTemplate, const QList<AlbumBlock>& blocks)
{
    QStringList lines = albumTemplate.head();
    // Only a head without any meta charset gets the added tag, so a template's own declaration is
    // never doubled.
    if (!albumTemplate.declaresCharset()) {
        // The [\s>] after "head" keeps tags such as <header> from matching.
        static const QRegularExpression headTag(QStringLiteral("<head[\\s>]"),
                                                QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression doctype(QStringLiteral("^\\s*<!doctype"),
                                                QRegularExpression::CaseInsensitiveOption);
        qsizetype at = 0;
        // The tag goes at the top by default, or second when the first line is a doctype. A <head>
        // line found anywhere overrides both. Example: "<!DOCTYPE html>", "<html>", "<head>" gives
        // at = 3, right after <head>.
        if (!lines.isEmpty() && doctype.match(lines.first()).hasMatch())
            at = 1;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (headTag.match(lines.at(i)).hasMatch()) {
                at = i + 1;
                break;
            }
        }
        lines.insert(at, QStringLiteral("<meta charset=\"utf-8\">"));
    }
    // The start marker line is written from the constant, whatever case the template's own line
    // used.
    lines << QString::fromLatin1(AlbumTemplate::kStartMarker) << QStringLiteral("<!-- start image loop -->");
    for (const AlbumBlock& block : blocks)
        lines << pictureBlock(block);
    lines << QStringLiteral("         <!-- End -->");
    // The tail begins at the end marker, so the template's own end line stays in the page after
    // the "End" comment.
    lines << albumTemplate.tail();
    return lines;
}

QByteArray pageBytes(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        // A title or caption of several lines gives several lines of the page.
        QString text = line;
        // The order matters. CR LF and lone CR first become LF, and then every LF becomes CR LF;
        // replacing LF first would turn CR LF into CR CR LF. Example: "a\r\nb\rc" gives
        // "a\r\nb\r\nc".
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        bytes += text.toUtf8();
        // Every line ends with CR LF, the last and the empty ones too.
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace AlbumPage
