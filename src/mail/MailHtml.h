#pragma once

#include <QString>

class QTextDocument;

// The HTML of formatted mail text: the export of a text document, the cut
// that keeps its formatted content, and the blanks between tags.
namespace MailHtml {

// The document as <HTML><BODY><P><SPAN STYLE="...">run</SPAN>...</P>...</BODY></HTML>:
// one P per paragraph, every run of text in a SPAN with its format,
// characters outside Latin-1 as &#N;.
QString exportDocument(const QTextDocument& document);
// The document's plain text, paragraphs ended by CR LF (an empty document
// gives CR LF alone).
QString exportPlainText(const QTextDocument& document);

// Keeps the text from its first "<SPAN STYLE" (found ignoring case) on, then
// cuts it before its first "</P></BODY>"; a missing marker cuts nothing.
void CutHtmlBody(QString& text);
// Every "> <" becomes ">&nbsp;<", scanning from the left.
void ProtectSpaces(QString& text);

// Text for HTML: & < > " escaped, characters outside Latin-1 as &#N;.
QString escape(const QString& text);

} // namespace MailHtml
