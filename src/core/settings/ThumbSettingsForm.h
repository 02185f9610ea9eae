#pragma once

#include <QString>

class SettingsStore;

// The thumbnail settings as the Thumbnail Setup dialog shows them.
struct ThumbSettingsValues {
    QString size;              // ThumbSize, pixels, as text
    bool showSize = false;     // ThumbShowSize
    bool showCaption = false;  // ThumbShowCaption
};

// Reading, checking and storing the thumbnail settings.
class ThumbSettingsForm {
public:
    static constexpr int kMaxSize = 999;   // the field takes three digits

    // The stored values; an empty size shows 128.
    static ThumbSettingsValues load(const SettingsStore& settings);
    // Empty when the size is a whole number from 1 to 999, else the message
    // that names the field.
    static QString check(const ThumbSettingsValues& values);
    // Stores the ticks as "1" or "0" and the size as typed.
    static void store(SettingsStore& settings, const ThumbSettingsValues& values);
};
