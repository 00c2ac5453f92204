// The one table of automatable parameters: identifiers, ranges, defaults and the
// text rules hosts and widgets use to show and parse frequencies and gains.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <initializer_list>
#include <optional>

namespace ParamIDs
{
inline constexpr const char* inGain = "inGain";
inline constexpr const char* outGain = "outGain";
inline constexpr const char* processStereoMode = "processStereoMode";
inline constexpr const char* prePostMode = "prePostMode";
inline constexpr const char* dryWet = "dryWet";
// Added after the first release: hosts see it after the 35 above.
inline constexpr const char* responseMode = "responseMode";

inline constexpr int numBands = 6;

// Note: the bypass identifiers have no underscore before the band number.
inline constexpr std::array<const char*, numBands> bandBypass{"eqBypass1", "eqBypass2", "eqBypass3",
                                                              "eqBypass4", "eqBypass5", "eqBypass6"};
inline constexpr std::array<const char*, numBands> bandType{"eqType_1", "eqType_2", "eqType_3",
                                                            "eqType_4", "eqType_5", "eqType_6"};
inline constexpr std::array<const char*, numBands> bandFrequency{
    "eqFrequency_1", "eqFrequency_2", "eqFrequency_3", "eqFrequency_4", "eqFrequency_5", "eqFrequency_6"};
inline constexpr std::array<const char*, numBands> bandGain{"eqGain_1", "eqGain_2", "eqGain_3",
                                                            "eqGain_4", "eqGain_5", "eqGain_6"};
inline constexpr std::array<const char*, numBands> bandQuality{"eqQuality_1", "eqQuality_2", "eqQuality_3",
                                                               "eqQuality_4", "eqQuality_5", "eqQuality_6"};
// Added after the response switch: hosts see them after it, band 1 first.
inline constexpr std::array<const char*, numBands> bandPlacement{
    "eqPlacement_1", "eqPlacement_2", "eqPlacement_3", "eqPlacement_4", "eqPlacement_5", "eqPlacement_6"};
} // namespace ParamIDs

namespace ParamRanges
{
inline constexpr float frequencySkew = 0.20504922f; // puts 700 Hz at the middle of the host range
inline constexpr float qualitySkew = 0.24828312f;   // puts Q 0.707 at the middle
inline constexpr float gainFactorSkew = 0.5f;       // puts unity gain at the middle

juce::NormalisableRange<float> gainFactor();
juce::NormalisableRange<float> frequency();
juce::NormalisableRange<float> bandGain();
juce::NormalisableRange<float> quality();
juce::NormalisableRange<float> dryWet();
} // namespace ParamRanges

// The six band types in the order of the type choice list.
juce::StringArray bandTypeNames();

// How the bands are designed, in the order of the response choice list: "Digital" (the bands as
// they always were) or "Analog-matched" (following the analog shapes up to the top of the band).
juce::StringArray responseModeNames();

// Which part of a stereo signal a band works on, in the order of the placement choice list:
// "Stereo" (both channels alike), "Left", "Right", "Mid" ((L + R) / 2) or "Side" ((L - R) / 2).
juce::StringArray placementNames();

inline constexpr std::array<float, ParamIDs::numBands> defaultBandFrequencies{20.0f,   200.0f,  1000.0f,
                                                                              5000.0f, 8000.0f, 20000.0f};

// A unit a typed value may carry, and what a number in that unit is worth in the parameter's own.
struct TextUnit
{
    const char* name; // compared without regard to case
    double factor;
};

// Reads text as users type values: a plain decimal number (sign, digits, point, exponent), then
// optionally one of `units`, with or without a space, in any letter case, surrounded by spaces
// or not. Anything else ("1.2.3", "5-", "1e", "abc", "") gives no value.
std::optional<double> readNumberWithUnit(const juce::String& text, std::initializer_list<TextUnit> units);

// Frequencies below 1 kHz read "440 Hz", from 1 kHz up "2.50 kHz". Typed text is a number in Hz,
// or in kHz with "kHz" or "k" after it ("2.5k", "2.5 kHz"); "Hz" after a number is allowed.
struct FrequencyTextConverter
{
    juce::String operator()(float value, int maximumLength) const;
    float operator()(const juce::String& text) const;
};

// Gain factors shown in dB with one decimal, -100 dB standing for silence. Typed text is a number
// in dB, with or without "dB" after it.
struct GainTextConverter
{
    juce::String operator()(float value, int maximumLength) const;
    float operator()(const juce::String& text) const;
};

// Band gains are shown as plain numbers in dB; typed text may add "dB" as the gain factors do.
struct DecibelTextConverter
{
    float operator()(const juce::String& text) const;
};

juce::AudioProcessorValueTreeState::ParameterLayout createParameters();
