// The editor's logarithmic frequency axis, shared by the analyzer, its grid and the response
// curve: 20 Hz at the left edge, three decades, 20 kHz at the right edge.
#pragma once

#include <cmath>

namespace FrequencyAxis
{
inline const float logLowest = std::log10(20.0f);
inline constexpr float decades = 3.0f;

// Where a frequency sits along the axis, 0 at 20 Hz and 1 at 20 kHz.
template <typename T> T proportionOf(T frequency)
{
    return (std::log10(frequency) - static_cast<T>(logLowest)) / static_cast<T>(decades);
}

// The frequency at a proportion of the axis.
template <typename T> T frequencyAt(T proportion)
{
    return std::pow(static_cast<T>(10), proportion * static_cast<T>(decades) + static_cast<T>(logLowest));
}
} // namespace FrequencyAxis
