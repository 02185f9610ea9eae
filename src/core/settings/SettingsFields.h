#pragma once

#include <QString>

#include <optional>

// Number fields of the settings dialogs.
namespace SettingsFields {

// The largest picture size in pixels the program takes (sizes are held in
// 16-bit whole numbers).
inline constexpr int kMaxSize = 32767;

// The text as a whole number from minimum to maximum (spaces around it are
// allowed), or nothing.
std::optional<int> wholeNumber(const QString& text, int minimum, int maximum);

// "<field> must be a whole number from <minimum> to <maximum>." with the
// text found, for the box that refuses it.
QString rangeMessage(const QString& field, const QString& text, int minimum, int maximum);

// Checks one field: empty when the text is a whole number in range, else the
// message naming the field.
QString checkNumber(const QString& field, const QString& text, int minimum, int maximum);

} // namespace SettingsFields
