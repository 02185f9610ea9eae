#pragma once

#include "intake/ScanOption.h"

#include <QList>
#include <QRectF>

#include <optional>

// The fixed settings of the "AcquireNoUi" scan and the rules that fit them
// to what a scanner offers.
namespace ScanPreset {

// The area: left 3, top 0, right 5, bottom 8 picas (a pica is 1/6 inch),
// given in millimetres.
QRectF areaMillimetres();
// Brightness and contrast on the scale of -1000 to 1000.
inline constexpr double kBrightness = 50.0;
inline constexpr double kContrast = 50.0;
inline constexpr double kResolutionDpi = 300.0;

// A level of -1000..1000 placed at the same share of the option's range,
// on one of its steps; for a list, the offered value nearest to it.
std::optional<double> mapLevel(double level, const ScanOption& option);
// The value the option offers nearest to the wanted one: clamped to its
// range and put on its steps, or the nearest of its list.
std::optional<double> snapToOffered(double wanted, const ScanOption& option);

// One option to set and its value.
struct Setting {
    int index = 0;
    QString name;
    double value = 0.0;
};

// The settings of the preset that the scanner's options allow, in the
// order they are to be set: area, brightness, contrast, resolution. An
// option the scanner lacks, or cannot set, is passed over; the area only
// when the scanner measures it in millimetres.
QList<Setting> settingsFor(const QList<ScanOption>& options);

// The values that the options of the settings hold now, so that they can be
// set back after the preset's scan; an option whose value cannot be read is
// left out.
QList<Setting> heldValues(const QList<Setting>& settings, const QList<ScanOption>& options);

} // namespace ScanPreset
