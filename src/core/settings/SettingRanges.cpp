#include "core/settings/SettingRanges.h"

#include "core/settings/SettingsFields.h"
#include "core/settings/ThumbSettingsForm.h"

#include <algorithm>

namespace SettingRanges {

namespace {

struct Entry {
    const char* name;
    Range range;
};

constexpr int kLongestSlideSeconds = 24 * 60 * 60;

// Counts and sizes that are computed with. Choices (view mode, type boxes)
// are matched against their few values by their readers and need no range.
constexpr Entry kRanges[] = {
    {"SSTime", {1, kLongestSlideSeconds}},
    {"ThumbSize", {1, ThumbSettingsForm::kMaxSize}},
    {"EmailSize", {1, SettingsFields::kMaxSize}},
    {"HiRes", {1, SettingsFields::kMaxSize}},
    {"MedRes", {1, SettingsFields::kMaxSize}},
    {"LowRes", {1, SettingsFields::kMaxSize}},
    {"JQuality", {1, 100}},
};

} // namespace

const Range* of(const QString& name)
{
    for (const Entry& entry : kRanges) {
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return &entry.range;
    }
    return nullptr;
}

int clamp(const QString& name, int value)
{
    const Range* range = of(name);
    if (!range || value == 0)
        return value;
    return std::clamp(value, range->minimum, range->maximum);
}

} // namespace SettingRanges
