// The six band shapes, in the order of the band-type choice list. Stored parameter values and
// band records keep the plain index; code that branches on the shape uses this enum.
#pragma once

#include <array>

enum class BandType
{
    HighPass = 0,
    LowShelf,
    Peak1,
    Peak2,
    HighShelf,
    LowPass
};

inline constexpr int numBandTypes = 6;

// The names hosts and presets see, index for index.
inline constexpr std::array<const char*, numBandTypes> bandTypeNameList{"HighPass", "LowShelf",  "Peak1",
                                                                        "Peak2",    "HighShelf", "LowPass"};

// The stored index of a shape.
constexpr int bandTypeIndex(BandType type) noexcept
{
    return static_cast<int>(type);
}

// The shape for a stored index; anything outside the list is treated as a peak, as the filter does.
constexpr BandType bandTypeFromIndex(int index) noexcept
{
    return index >= 0 && index < numBandTypes ? static_cast<BandType>(index) : BandType::Peak1;
}
