#pragma once

#include <QByteArray>
#include <QString>

// File names on a card as text, without loss. Names are bytes; most are
// UTF-8, but a card written by an older system may hold others (Latin-1
// "Café.JPG" is the byte E9 where UTF-8 has two bytes). The usual decoding
// turns such a byte into a replacement character, and the name can then no
// longer be opened. Here each byte that is not part of valid UTF-8 becomes
// one of the 128 unpaired low surrogates U+DC80..U+DCFF, which no decoded
// name holds, and encode() turns it back into that byte.
namespace CardNames {

// The name (or path) as text; encode() gives the same bytes back.
QString decode(const QByteArray& bytes);
// The bytes of a name (or path) that decode() made, or of any text (UTF-8).
QByteArray encode(const QString& text);
// The text to show and to name a copy with: each byte that was not UTF-8
// read as Latin-1, the older encoding such names come from most often.
QString readable(const QString& text);

} // namespace CardNames
