// The parameters hosts see, in host order, written out by hand: the 35 of the first release,
// then those added since, each after the last. The table the in-process
// parameter tests and the hosted-binary tests both check against.
#pragma once

namespace testsupport
{
struct ExpectedParameter
{
    const char* id;
    const char* name;
};

inline constexpr ExpectedParameter expectedParameters[] = {
    {"inGain", "Input Gain"},
    {"eqBypass1", "Band 1: Bypass"},
    {"eqType_1", "Band 1: Type"},
    {"eqFrequency_1", "Band 1: Frequency"},
    {"eqGain_1", "Band 1: Gain"},
    {"eqQuality_1", "Band 1: Q"},
    {"eqBypass2", "Band 2: Bypass"},
    {"eqType_2", "Band 2: Type"},
    {"eqFrequency_2", "Band 2: Frequency"},
    {"eqGain_2", "Band 2: Gain"},
    {"eqQuality_2", "Band 2: Q"},
    {"eqBypass3", "Band 3: Bypass"},
    {"eqType_3", "Band 3: Type"},
    {"eqFrequency_3", "Band 3: Frequency"},
    {"eqGain_3", "Band 3: Gain"},
    {"eqQuality_3", "Band 3: Q"},
    {"eqBypass4", "Band 4: Bypass"},
    {"eqType_4", "Band 4: Type"},
    {"eqFrequency_4", "Band 4: Frequency"},
    {"eqGain_4", "Band 4: Gain"},
    {"eqQuality_4", "Band 4: Q"},
    {"eqBypass5", "Band 5: Bypass"},
    {"eqType_5", "Band 5: Type"},
    {"eqFrequency_5", "Band 5: Frequency"},
    {"eqGain_5", "Band 5: Gain"},
    {"eqQuality_5", "Band 5: Q"},
    {"eqBypass6", "Band 6: Bypass"},
    {"eqType_6", "Band 6: Type"},
    {"eqFrequency_6", "Band 6: Frequency"},
    {"eqGain_6", "Band 6: Gain"},
    {"eqQuality_6", "Band 6: Q"},
    {"processStereoMode", "Stereo"},
    {"prePostMode", "Pre/Post"},
    {"outGain", "Output Gain"},
    {"dryWet", "Dry Wet Mix"},
    {"responseMode", "Response"},
    {"eqPlacement_1", "Band 1: Placement"},
    {"eqPlacement_2", "Band 2: Placement"},
    {"eqPlacement_3", "Band 3: Placement"},
    {"eqPlacement_4", "Band 4: Placement"},
    {"eqPlacement_5", "Band 5: Placement"},
    {"eqPlacement_6", "Band 6: Placement"},
};

inline constexpr int numExpectedParameters = 42;
// The parameters of the first release; sessions and presets written then hold these alone.
inline constexpr int numFirstReleaseParameters = 35;
} // namespace testsupport
