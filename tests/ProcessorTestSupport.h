// Helpers for tests that drive the product processor directly.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "PluginProcessor.h"
#include "TestSupport.h"

namespace testsupport
{
inline void setPlain(PluginProcessor& p, const char* id, float plain)
{
    setPlain(p.getState(), id, plain);
}
inline float getPlain(PluginProcessor& p, const char* id)
{
    return getPlain(p.getState(), id);
}

// One band's five parameters in one call; `band` counts from 0.
inline void setBand(PluginProcessor& p, int band, int type, float frequency, float gain, float quality,
                    bool bypass = false)
{
    const auto i = (size_t)band;
    setPlain(p, ParamIDs::bandType[i], (float)type);
    setPlain(p, ParamIDs::bandFrequency[i], frequency);
    setPlain(p, ParamIDs::bandGain[i], gain);
    setPlain(p, ParamIDs::bandQuality[i], quality);
    setPlain(p, ParamIDs::bandBypass[i], bypass ? 1.0f : 0.0f);
}

inline void bypassAllBands(PluginProcessor& p)
{
    for (int band = 0; band < ParamIDs::numBands; ++band)
        setPlain(p, ParamIDs::bandBypass[(size_t)band], 1.0f);
}

inline void processBlocks(PluginProcessor& p, juce::AudioBuffer<float>& block, int count)
{
    juce::MidiBuffer midi;
    for (int i = 0; i < count; ++i)
        p.processBlock(block, midi);
}

inline juce::MemoryBlock saveState(PluginProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation(block);
    return block;
}

// The binary form of a tree, as a host stores a session.
inline juce::MemoryBlock chunkOf(const juce::ValueTree& tree)
{
    juce::MemoryOutputStream stream;
    tree.writeToStream(stream);
    return stream.getMemoryBlock();
}

// A band's magnitude in dB at a frequency, from the coefficients it really holds.
inline double bandMagnitudeDb(const Filter<float>& band, double frequency, double fs)
{
    return juce::Decibels::gainToDecibels(band.getMagnitudeForFrequency(frequency, fs), -300.0);
}
} // namespace testsupport
