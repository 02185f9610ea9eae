#include "core/files/ResizeRule.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Nearest whole number, a half to the even neighbour, independent of the
// floating-point rounding mode in force.
double roundHalfToEven(double value)
{
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction > 0.5)
        return below + 1.0;
    if (fraction < 0.5)
        return below;
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

} // namespace

int scaledHeight(int width, int height, int size)
{
    if (width <= 0)
        return 0;
    // Evaluated as (height / width) x size, in this order.
    const double exact = double(height) / double(width) * double(size);
    return int(std::min(roundHalfToEven(exact), double(std::numeric_limits<int>::max())));
}

QSize resizedSize(const QSize& picture, int size)
{
    if (size <= 0 || picture.width() <= 0 || picture.height() <= 0)
        return {};
    return {size, std::max(1, scaledHeight(picture.width(), picture.height(), size))};
}
