/*
 * Computes the fixed scan preset's values and fits each one to what a scanner option allows: a
 * range is clamped and snapped to its steps, a word list gives its nearest entry, and an
 * unconstrained number passes through, rounded for whole-number options. settingsFor looks each
 * preset option up by name, keeps only the settable numeric ones, and lists the area edges, then
 * brightness and contrast, then resolution. heldValues reads the current values of the same
 * options so they can be set back later.
 */
#include "intake/ScanPreset.h"

#include <algorithm>
#include <cmath>

namespace {

// A pica is a sixth of an inch: 25.4 / 6 is about 4.233 mm.
constexpr double kMillimetresPerPica = 25.4 / 6.0;
constexpr double kLevelMin = -1000.0;
constexpr double kLevelMax = 1000.0;

// Only a strictly closer word replaces best, so a tie keeps the earlier one: wanted 15 among 10
// and 20 gives 10.
std::optional<double> nearestWord(double wanted, const QList<double>& words)
{
    if (words.isEmpty())
        return std::nullopt;
    double best = words.first();
    for (const double word : words) {
        if (std::abs(word - wanted) < std::abs(best - wanted))
            best = word;
    }
    return best;
}

} // namespace

namespace ScanPreset {

QRectF areaMillimetres()
{
    const double left = 3.0 * kMillimetresPerPica;
    const double top = 0.0;
    const double right = 5.0 * kMillimetresPerPica;
    const double bottom = 8.0 * kMillimetresPerPica;
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

std::optional<double> snapToOffered(double wanted, const ScanOption& option)
{
    if (!option.isNumber())
        return std::nullopt;
    switch (option.constraint) {
    case ScanOption::Constraint::Range: {
        double value = std::clamp(wanted, option.minimum, option.maximum);
        if (option.step > 0.0) {
            // Steps are counted from the minimum: with minimum 50, step 25 and wanted 90, this
            // gives 50 + round(1.6) * 25 = 100.
            value = option.minimum + std::round((value - option.minimum) / option.step) * option.step;
            // Rounding up can pass the maximum when the range is not a whole number of steps: with
            // minimum 0, maximum 10, step 4 and wanted 10, this gives 12, then one step back gives
            // 8.
            if (value > option.maximum)
                value -= option.step;
        }
        return option.type == ScanOption::Type::Int ? std::round(value) : value;
    }
    case ScanOption::Constraint::WordList:
        return nearestWord(wanted, option.words);
    case ScanOption::Constraint::None:
        return option.type == ScanOption::Type::Int ? std::round(wanted) : wanted;
    // A list of strings has no number to fit, so the result is nullopt.
    case ScanOption::Constraint::StringList:
        break;
    }
    return std::nullopt;
}

std::optional<double> mapLevel(double level, const ScanOption& option)
{
    if (!option.isNumber())
        return std::nullopt;
    // Level -1000 gives share 0 and level 1000 gives share 1; the preset's 50 gives (50 + 1000) /
    // 2000 = 0.525.
    const double share = (std::clamp(level, kLevelMin, kLevelMax) - kLevelMin) / (kLevelMax - kLevelMin);
    switch (option.constraint) {
    case ScanOption::Constraint::Range:
        // For a range of 0 to 100 this is 52.5, which a whole-number option with no step rounds to
        // 53.
        return snapToOffered(option.minimum + share * (option.maximum - option.minimum), option);
    case ScanOption::Constraint::WordList: {
        if (option.words.isEmpty())
            return std::nullopt;
        // The words need not be sorted, so the lowest and highest are found first and the share is
        // laid between them.
        const auto [low, high] = std::minmax_element(option.words.begin(), option.words.end());
        return nearestWord(*low + share * (*high - *low), option.words);
    }
    case ScanOption::Constraint::None:
        // No range given: the value is taken on the -1000..1000 scale itself.
        return snapToOffered(level, option);
    case ScanOption::Constraint::StringList:
        break;
    }
    return std::nullopt;
}

QList<Setting> settingsFor(const QList<ScanOption>& options)
{
    QList<Setting> settings;
    const auto settable = [&](const char* name) -> const ScanOption* {
        const ScanOption* option = findScanOption(options, QLatin1String(name));
        // Only an option that exists, can be set and holds a number is used; every other option is
        // passed over.
        return option && option->canSet() && option->isNumber() ? option : nullptr;
    };
    const auto add = [&](const ScanOption& option, const std::optional<double>& value) {
        if (value)
            settings.append({option.index, option.name, *value});
    };

    const QRectF area = areaMillimetres();
    const std::pair<const char*, double> edges[] = {{ScanOptionName::kLeft, area.left()},
                                                    {ScanOptionName::kTop, area.top()},
                                                    {ScanOptionName::kRight, area.right()},
                                                    {ScanOptionName::kBottom, area.bottom()}};
    for (const auto& [name, millimetres] : edges) {
        const ScanOption* option = settable(name);
        // The preset's edges are millimetres and are not converted, so a scanner measuring in
        // pixels keeps its own area.
        if (option && option->unit == ScanOption::Unit::Millimetre)
            add(*option, snapToOffered(millimetres, *option));
    }
    const std::pair<const char*, double> levels[] = {{ScanOptionName::kBrightness, kBrightness},
                                                     {ScanOptionName::kContrast, kContrast}};
    for (const auto& [name, level] : levels) {
        if (const ScanOption* option = settable(name))
            add(*option, mapLevel(level, *option));
    }
    // Resolution comes last of the settings.
    if (const ScanOption* option = settable(ScanOptionName::kResolution))
        add(*option, snapToOffered(kResolutionDpi, *option));
    return settings;
}

QList<Setting> heldValues(const QList<Setting>& settings, const QList<ScanOption>& options)
{
    QList<Setting> held;
    for (const Setting& setting : settings) {
        for (const ScanOption& option : options) {
            // Matched by index, not by name; an option with an invalid value, as an unreadable one
            // has, is left out.
            if (option.index == setting.index && option.isNumber() && option.value.isValid())
                held.append({option.index, option.name, option.value.toDouble()});
        }
    }
    return held;
}

} // namespace ScanPreset
