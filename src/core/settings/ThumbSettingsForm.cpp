/*
 * Moves the thumbnail settings between SettingsStore and ThumbSettingsValues: load fills the
 * default size, check validates the size text, and store writes the values back.
 */
#include "core/settings/ThumbSettingsForm.h"

#include "core/settings/SettingsFields.h"
#include "core/settings/SettingsStore.h"

ThumbSettingsValues ThumbSettingsForm::load(const SettingsStore& settings)
{
    ThumbSettingsValues values;
    values.showSize = settings.flag(QStringLiteral("ThumbShowSize"));
    values.showCaption = settings.flag(QStringLiteral("ThumbShowCaption"));
    values.size = settings.text(QStringLiteral("ThumbSize"));
    // Both an unset and an empty stored size become 128.
    if (values.size.isEmpty())
        values.size = QStringLiteral("128");
    return values;
}

QString ThumbSettingsForm::check(const ThumbSettingsValues& values)
{
    return SettingsFields::checkNumber(QStringLiteral("Thumbnail Size"), values.size, 1, kMaxSize);
}

void ThumbSettingsForm::store(SettingsStore& settings, const ThumbSettingsValues& values)
{
    settings.setFlag(QStringLiteral("ThumbShowSize"), values.showSize);
    settings.setFlag(QStringLiteral("ThumbShowCaption"), values.showCaption);
    // The size is stored with surrounding spaces trimmed off.
    settings.setText(QStringLiteral("ThumbSize"), values.size.trimmed());
}
