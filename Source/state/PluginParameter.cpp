// Builds the host parameters in their fixed order, with their text rules: the 35 of the first
// release, then the response switch, then the six band placements.
#include "state/PluginParameter.h"

#include "dsp/BandType.h"
#include "dsp/Placement.h"

#include <cmath>

namespace ParamRanges
{
// Gain factors are linear from 0 to 4, so the top is about +12 dB (20·log10 4). They are stepped
// by 0.01 and skewed by gainFactorSkew.
juce::NormalisableRange<float> gainFactor()
{
    return {0.0f, 4.0f, 0.01f, gainFactorSkew};
}
juce::NormalisableRange<float> frequency()
{
    return {20.0f, 20000.0f, 0.01f, frequencySkew};
}
juce::NormalisableRange<float> bandGain()
{
    // Band gain is in decibels, symmetrical around 0 and unskewed.
    return {-24.0f, 24.0f, 0.01f, 1.0f};
}
juce::NormalisableRange<float> quality()
{
    return {0.1f, 10.0f, 0.01f, qualitySkew};
}
juce::NormalisableRange<float> dryWet()
{
    return {0.0f, 1.0f, 0.01f, 1.0f};
}
} // namespace ParamRanges

// The index into this list is what a choice parameter stores, so reordering the names would change
// what saved sessions and presets recall.
juce::StringArray bandTypeNames()
{
    juce::StringArray names;
    for (const auto* name : bandTypeNameList)
        names.add(name);
    return names;
}

//==============================================================================
std::optional<double> readNumberWithUnit(const juce::String& text, std::initializer_list<TextUnit> units)
{
    // Sign, digits, fraction and exponent are scanned by hand so the number's exact end is known.
    // What follows is matched against the units, ignoring case and leading spaces. " 2.5 kHz" with
    // khz×1000 gives 2500, "2.5" gives 2.5, "2.5 MHz" gives nothing, and "." gives nothing.
    const auto trimmed = text.trim();
    const auto* const start = trimmed.toRawUTF8();
    const auto* p = start;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };

    if (*p == '+' || *p == '-')
        ++p;

    const auto* const mantissa = p;
    while (isDigit(*p))
        ++p;
    bool anyDigits = p != mantissa;
    if (*p == '.')
    {
        const auto* const fraction = ++p;
        while (isDigit(*p))
            ++p;
        anyDigits = anyDigits || p != fraction;
    }
    if (!anyDigits)
        return std::nullopt;

    // An exponent counts only when digits follow it; "1e" is not a number.
    if (*p == 'e' || *p == 'E')
    {
        // Without a digit after it, p stays on the 'e', so "1e" leaves "e" as unit text and is
        // refused unless a unit of that name is offered.
        const auto* q = p + 1;
        if (*q == '+' || *q == '-')
            ++q;
        if (isDigit(*q))
        {
            while (isDigit(*q))
                ++q;
            p = q;
        }
    }

    // Only the scanned prefix is converted, so the unit text cannot change the number.
    const auto number = juce::String(start, static_cast<size_t>(p - start)).getDoubleValue();
    const auto unit = juce::String(juce::CharPointer_UTF8(p)).trimStart();
    if (unit.isEmpty())
        return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;

    for (const auto& candidate : units)
        if (unit.equalsIgnoreCase(candidate.name))
        {
            // A factor that pushes a large number past the double range gives infinity, which is
            // refused like an infinite bare number.
            const auto value = number * candidate.factor;
            return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
        }

    return std::nullopt;
}

//==============================================================================
juce::String FrequencyTextConverter::operator()(float value, int) const
{
    // Below 1000 Hz the value uses String's default number formatting. From 1000 up it is shown in
    // kHz with two decimals, so 1500 shows as "1.50 kHz".
    if (value < 1000.0f)
        return juce::String(static_cast<double>(value)) + " Hz";

    return juce::String(value / 1000.0f, 2) + " kHz";
}

float FrequencyTextConverter::operator()(const juce::String& text) const
{
    // Unusable text reads as 0 Hz, which the range turns into its lowest frequency.
    const auto reading = readNumberWithUnit(text, {{"khz", 1000.0}, {"k", 1000.0}, {"hz", 1.0}});
    // "1.2k" reads as 1200 and "440 hz" as 440, because each unit must match the whole text after
    // the number.
    return static_cast<float>(reading.value_or(0.0));
}

juce::String GainTextConverter::operator()(float value, int) const
{
    // log10 of 0 is negative infinity, so silence and anything at or below -100 dB show as "-100.0
    // dB". A factor of 2 shows as "6.0 dB".
    const float db = 20.0f * std::log10(value);
    const float shown = (db > -100.0f && value > 0.0f) ? db : -100.0f;
    return juce::String(shown, 1) + " dB";
}

float GainTextConverter::operator()(const juce::String& text) const
{
    // Unusable text reads as 0 dB (unity), as it always has.
    const auto db = static_cast<float>(readNumberWithUnit(text, {{"db", 1.0}}).value_or(0.0));
    // Decibels become a factor by 10^(dB/20), so "6 dB" gives about 1.995. Anything at or below
    // -100 dB gives exactly 0, matching the display's floor.
    return db > -100.0f ? std::pow(10.0f, db * 0.05f) : 0.0f;
}

float DecibelTextConverter::operator()(const juce::String& text) const
{
    // Band gain text is read as plain decibels with no conversion; unusable text gives 0 dB.
    return static_cast<float>(readNumberWithUnit(text, {{"db", 1.0}}).value_or(0.0));
}

juce::StringArray responseModeNames()
{
    // The stored value is the choice index, so a new mode belongs at the end.
    return {"Digital", "Analog-matched"};
}

juce::StringArray placementNames()
{
    juce::StringArray names;
    for (const auto* name : placementNameList)
        names.add(name);
    return names;
}

//==============================================================================
namespace
{
constexpr int versionHint = 1;
// Parameters added after the first release carry the version that added them; a saved session
// without them is older than they are (see PluginProcessor::setStateInformation).
constexpr int responseModeVersionHint = 2;
constexpr int placementVersionHint = 3;

// Input and output gain share this builder: a linear factor defaulting to 1 (unity), with dB text
// both ways.
std::unique_ptr<juce::AudioParameterFloat> makeGainFactorParameter(const char* id, const char* name)
{
    return std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{id, versionHint}, name,
                                                       ParamRanges::gainFactor(), 1.0f,
                                                       juce::AudioParameterFloatAttributes()
                                                           .withStringFromValueFunction(GainTextConverter{})
                                                           .withValueFromStringFunction(GainTextConverter{}));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameters()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    layout.add(makeGainFactorParameter(ParamIDs::inGain, "Input Gain"));

    // The order of adds is the order hosts see. Each band adds bypass, type, frequency, gain and Q
    // in turn, so the bands are interleaved, and a new parameter must go after all existing ones.
    for (int band = 0; band < ParamIDs::numBands; ++band)
    {
        const auto prefix = "Band " + juce::String(band + 1) + ": ";

        layout.add(std::make_unique<juce::AudioParameterBool>(
            juce::ParameterID{ParamIDs::bandBypass[(size_t)band], versionHint}, prefix + "Bypass", false));

        // Each band's default type is its own index into the band-type names, so band 1 starts as
        // the first type and band 2 as the second.
        layout.add(std::make_unique<juce::AudioParameterChoice>(
            juce::ParameterID{ParamIDs::bandType[(size_t)band], versionHint}, prefix + "Type",
            bandTypeNames(), band));

        layout.add(std::make_unique<juce::AudioParameterFloat>(
            juce::ParameterID{ParamIDs::bandFrequency[(size_t)band], versionHint}, prefix + "Frequency",
            ParamRanges::frequency(), defaultBandFrequencies[(size_t)band],
            juce::AudioParameterFloatAttributes()
                .withStringFromValueFunction(FrequencyTextConverter{})
                .withValueFromStringFunction(FrequencyTextConverter{})));

        // Gain customises only text-to-value; its display uses the float parameter's default
        // formatting.
        layout.add(std::make_unique<juce::AudioParameterFloat>(
            juce::ParameterID{ParamIDs::bandGain[(size_t)band], versionHint}, prefix + "Gain",
            ParamRanges::bandGain(), 0.0f,
            juce::AudioParameterFloatAttributes().withValueFromStringFunction(DecibelTextConverter{})));

        // Q uses the float parameter's default text in both directions.
        layout.add(std::make_unique<juce::AudioParameterFloat>(
            juce::ParameterID{ParamIDs::bandQuality[(size_t)band], versionHint}, prefix + "Q",
            ParamRanges::quality(), 0.707f));
    }

    layout.add(std::make_unique<juce::AudioParameterBool>(
        juce::ParameterID{ParamIDs::processStereoMode, versionHint}, "Stereo", true));
    layout.add(std::make_unique<juce::AudioParameterBool>(
        juce::ParameterID{ParamIDs::prePostMode, versionHint}, "Pre/Post", true));
    layout.add(makeGainFactorParameter(ParamIDs::outGain, "Output Gain"));

    // Dry/wet carries no version hint: sessions have always stored it without one.
    layout.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{ParamIDs::dryWet}, "Dry Wet Mix",
                                                           ParamRanges::dryWet(), 1.0f));

    layout.add(std::make_unique<juce::AudioParameterChoice>(
        juce::ParameterID{ParamIDs::responseMode, responseModeVersionHint}, "Response", responseModeNames(),
        0));

    // Placements come last, each starting at Stereo, so every earlier parameter keeps its
    // position.
    for (int band = 0; band < ParamIDs::numBands; ++band)
        layout.add(std::make_unique<juce::AudioParameterChoice>(
            juce::ParameterID{ParamIDs::bandPlacement[(size_t)band], placementVersionHint},
            "Band " + juce::String(band + 1) + ": Placement", placementNames(),
            placementIndex(Placement::Stereo)));
    return layout;
}
