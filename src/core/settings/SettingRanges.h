#pragma once

#include <QString>

// The range each numeric setting is held in when it is read: a value typed
// into the settings file by hand that lies outside it is taken as the
// nearest end, so no later arithmetic on it can overflow. 0 stays 0: it
// stands for a missing value, which the readers replace by their default.
namespace SettingRanges {

struct Range {
    int minimum;
    int maximum;
};

// The range of a setting; nothing limits names that are not listed.
const Range* of(const QString& name);
// The value brought into the setting's range (0 and unlisted names as they are).
int clamp(const QString& name, int value);

} // namespace SettingRanges
