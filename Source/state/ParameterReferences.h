// Typed references to every parameter of the table, looked up once from the store built with
// createParameters(): the processor, the curve, the strips, the benchmarks and the tests reach a
// band's values through these instead of spelling identifiers again.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

#include "state/PluginParameter.h"

// One band's parameters.
struct BandParameters
{
    juce::AudioParameterBool& bypass;
    juce::AudioParameterChoice& type;
    juce::AudioParameterFloat& frequency;
    juce::AudioParameterFloat& gain;
    juce::AudioParameterFloat& quality;
    juce::AudioParameterChoice& placement; // Stereo, Left, Right, Mid or Side

    // The six in the order above.
    std::array<juce::RangedAudioParameter*, 6> all() const
    {
        return {&bypass, &type, &frequency, &gain, &quality, &placement};
    }
};

struct ParameterReferences
{
    // The store must hold the table of createParameters(); a missing or mistyped parameter is a
    // programming error and stops here in a debug build.
    explicit ParameterReferences(juce::AudioProcessorValueTreeState& state);

    juce::AudioParameterFloat& inGain;
    juce::AudioParameterFloat& outGain;
    std::array<BandParameters, ParamIDs::numBands> bands;
    juce::AudioParameterBool& processStereoMode;
    juce::AudioParameterBool& prePostMode;
    juce::AudioParameterFloat& dryWet;
    juce::AudioParameterChoice& responseMode;

    JUCE_DECLARE_NON_COPYABLE(ParameterReferences)
};
