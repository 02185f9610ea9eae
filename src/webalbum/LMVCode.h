#pragma once

#include <QString>

// Text codecs of the album page. Each changes its argument in place.
namespace LMVCode {

// Every "{Q}" (exactly these three characters), scanned from the left,
// becomes one double-quote character.
void DecodeQuotes(QString& text);
// Every double-quote character becomes "{Q}".
void EncodeQuotes(QString& text);
// Every blank becomes "%20".
void EncodeSpaces(QString& text);

// A file or folder name as it stands in a link of the page: UTF-8, every
// byte other than letters, digits and "-._~" percent-encoded, so that no
// name can end the attribute it stands in or change the link's meaning.
QString linkName(const QString& name);

} // namespace LMVCode
