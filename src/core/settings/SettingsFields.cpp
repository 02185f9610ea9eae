/*
 * Parses and checks the number fields of the settings dialogs; checkNumber combines wholeNumber's
 * test with rangeMessage's text.
 */
#include "core/settings/SettingsFields.h"

namespace SettingsFields {

std::optional<int> wholeNumber(const QString& text, int minimum, int maximum)
{
    bool ok = false;
    // toInt fails on fractions and on numbers beyond int, such as "3.5" or "99999999999", so these
    // are refused like values outside the range.
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

QString rangeMessage(const QString& field, const QString& text, int minimum, int maximum)
{
    // For example, field "Size", text " 0 " and the range 1 to 100 give: Size must be a whole
    // number from 1 to 100; "0" is not.
    const QString found = text.trimmed().isEmpty() ? QStringLiteral("it is empty")
                                                   : QStringLiteral("\"%1\" is not").arg(text.trimmed());
    return QStringLiteral("%1 must be a whole number from %2 to %3; %4.")
        .arg(field).arg(minimum).arg(maximum).arg(found);
}

QString checkNumber(const QString& field, const QString& text, int minimum, int maximum)
{
    return wholeNumber(text, minimum, maximum) ? QString() : rangeMessage(field, text, minimum, maximum);
}

} // namespace SettingsFields
