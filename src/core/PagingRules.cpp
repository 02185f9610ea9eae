/*
 * Carries out the paging rules: computeStep only reads the state and returns a Step, and applyStep
 * then writes that Step into the state.
 */
#include "core/PagingRules.h"

#include "core/AppState.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace Paging {

namespace {

// Rounds to the nearest whole number, a half to the even neighbour.
double roundHalfToEven(double value)
{
    const double lower = std::floor(value);
    const double fraction = value - lower;
    if (fraction < 0.5)
        return lower;
    if (fraction > 0.5)
        return lower + 1.0;
    // An exact half goes to the even neighbour: 1.5 gives 2, 2.5 gives 2, -0.5 gives 0.
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

// The index the step starts from: -1 ("before the first entry") up to the last entry.
int clampedCurrent(const AppState& state)
{
    return std::clamp(state.CurrentPicture, -1, state.PictureCount - 1);
}

} // namespace

std::optional<double> parseJumpNumber(const QString& text)
{
    QString normalized = text.trimmed();
    if (normalized.isEmpty())
        return std::nullopt;
    // The comma is read as the decimal point before parsing, so "1,000" means 1.
    normalized.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double number = QLocale::c().toDouble(normalized, &ok);
    // Infinities and NaN are refused so that jumpIndex only ever clamps a finite number.
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

int jumpIndex(double number, int count)
{
    const double index = roundHalfToEven(number - 1.0);
    // The clamp happens on the double before the int conversion, so a huge number like 1e20 gives
    // the last entry instead of overflowing.
    return int(std::clamp(index, 0.0, double(count - 1)));
}

Step computeStep(const AppState& state, const QString& jumpText, Direction direction)
{
    Step step;
    step.jumpText = jumpText;
    if (!state.ListReady) {
        step.kind = Step::Kind::ShowFirst;
        step.index = 0;
        return step;
    }
    if (state.PictureCount <= 0) {
        step.kind = Step::Kind::NoPictures;
        step.index = state.CurrentPicture;
        return step;
    }

    const int count = state.PictureCount;
    const int current = clampedCurrent(state);
    step.kind = Step::Kind::Show;

    // With Previous, a current of -1 counts as being at the start, so it wraps to the last entry.
    const bool atEnd = direction == Direction::Next ? current == count - 1 : current <= 0;
    if (atEnd) {
        // Wrap; the jump box is not looked at.
        step.index = direction == Direction::Next ? 0 : count - 1;
        return step;
    }
    if (jumpText.isEmpty()) {
        step.index = direction == Direction::Next ? current + 1 : current - 1;
        return step;
    }
    const std::optional<double> number = parseJumpNumber(jumpText);
    // No number: the same entry again (entry 0 from "before the first entry").
    step.index = number ? jumpIndex(*number, count) : std::max(current, 0);
    // The jump box is emptied only when its text was read, even if it held no number.
    step.jumpText.clear();
    return step;
}

void applyStep(AppState& state, const Step& step)
{
    switch (step.kind) {
    case Step::Kind::ShowFirst:
        state.ListReady = true;
        state.CurrentPicture = 0;
        break;
    case Step::Kind::Show:
        state.CurrentPicture = step.index;
        break;
    case Step::Kind::NoPictures:
        break;
    }
}

QString positionText(int index, int count)
{
    return QString::number(index + 1) + QLatin1Char('\\') + QString::number(count);
}

} // namespace Paging
