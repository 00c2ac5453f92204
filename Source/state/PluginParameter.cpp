// Builds the 35 host parameters in their fixed order, with their text rules.
#include "state/PluginParameter.h"

#include "dsp/BandType.h"

#include <cmath>

namespace ParamRanges
{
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

juce::StringArray bandTypeNames()
{
    juce::StringArray names;
    for (const auto* name : bandTypeNameList)
        names.add(name);
    return names;
}

//==============================================================================
juce::String FrequencyTextConverter::operator()(float value, int) const
{
    if (value < 1000.0f)
        return juce::String(static_cast<double>(value)) + " Hz";

    return juce::String(value / 1000.0f, 2) + " kHz";
}

float FrequencyTextConverter::operator()(const juce::String& text) const
{
    // The unit is removed by length, whatever those characters are: "440" alone reads as 4.
    if (text.endsWith(" kHz"))
        return static_cast<float>(text.dropLastCharacters(4).getDoubleValue()) * 1000.0f;

    return static_cast<float>(text.dropLastCharacters(3).getDoubleValue());
}

juce::String GainTextConverter::operator()(float value, int) const
{
    const float db = 20.0f * std::log10(value);
    const float shown = (db > -100.0f && value > 0.0f) ? db : -100.0f;
    return juce::String(shown, 1) + " dB";
}

float GainTextConverter::operator()(const juce::String& text) const
{
    const auto db = static_cast<float>(text.dropLastCharacters(3).getDoubleValue());
    return db > -100.0f ? std::pow(10.0f, db * 0.05f) : 0.0f;
}

//==============================================================================
namespace
{
constexpr int versionHint = 1;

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

    for (int band = 0; band < ParamIDs::numBands; ++band)
    {
        const auto prefix = "Band " + juce::String(band + 1) + ": ";

        layout.add(std::make_unique<juce::AudioParameterBool>(
            juce::ParameterID{ParamIDs::bandBypass[(size_t)band], versionHint}, prefix + "Bypass", false));

        layout.add(std::make_unique<juce::AudioParameterChoice>(
            juce::ParameterID{ParamIDs::bandType[(size_t)band], versionHint}, prefix + "Type",
            bandTypeNames(), band));

        layout.add(std::make_unique<juce::AudioParameterFloat>(
            juce::ParameterID{ParamIDs::bandFrequency[(size_t)band], versionHint}, prefix + "Frequency",
            ParamRanges::frequency(), defaultBandFrequencies[(size_t)band],
            juce::AudioParameterFloatAttributes()
                .withStringFromValueFunction(FrequencyTextConverter{})
                .withValueFromStringFunction(FrequencyTextConverter{})));

        layout.add(std::make_unique<juce::AudioParameterFloat>(
            juce::ParameterID{ParamIDs::bandGain[(size_t)band], versionHint}, prefix + "Gain",
            ParamRanges::bandGain(), 0.0f));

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
    return layout;
}
