// Which part of a stereo signal a band works on, in the order of the placement choice list.
// Stored parameter values and band records keep the plain index; code that branches on the
// placement uses this enum.
#pragma once

#include <array>

enum class Placement
{
    Stereo = 0, // both channels alike
    Left,
    Right,
    Mid,  // (L + R) / 2, with L = M + S and R = M - S after
    Side, // (L - R) / 2
};

inline constexpr int numPlacements = 5;

// The names hosts and presets see, index for index.
inline constexpr std::array<const char*, numPlacements> placementNameList{"Stereo", "Left", "Right", "Mid",
                                                                          "Side"};

constexpr int placementIndex(Placement placement) noexcept
{
    return static_cast<int>(placement);
}

// The placement for a stored index; anything outside the list acts on both channels.
constexpr Placement placementFromIndex(int index) noexcept
{
    return index >= 0 && index < numPlacements ? static_cast<Placement>(index) : Placement::Stereo;
}

// Mid and Side work on the sum and difference of the channels.
constexpr bool worksOnMidSide(Placement placement) noexcept
{
    return placement == Placement::Mid || placement == Placement::Side;
}
