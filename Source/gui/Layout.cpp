// Fractional layout helpers.
#include "gui/Layout.h"

#include <cmath>

int roundHalfEven(float v) noexcept
{
    // The default floating-point rounding mode rounds halves to even.
    return (int)std::nearbyint(v);
}

juce::Rectangle<int> relativeBounds(int parentWidth, int parentHeight, float x, float y, float w, float h)
{
    const float pw = (float)parentWidth, ph = (float)parentHeight;
    return {roundHalfEven(x * pw), roundHalfEven(y * ph), roundHalfEven(w * pw), roundHalfEven(h * ph)};
}
