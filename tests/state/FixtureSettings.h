// The settings of the session and preset fixtures in tests/fixtures, and the render they are
// checked with: every parameter away from its default, the non-linear ranges included.
#pragma once

#include "ProcessorTestSupport.h"

namespace fixture
{
struct Value
{
    const char* id;
    float plain;
};

inline constexpr Value values[] = {
    {"inGain", 1.3f},           {"eqBypass1", 0.0f},         {"eqType_1", 0.0f},
    {"eqFrequency_1", 45.0f},   {"eqGain_1", 0.0f},          {"eqQuality_1", 0.9f},
    {"eqBypass2", 0.0f},        {"eqType_2", 1.0f},          {"eqFrequency_2", 180.0f},
    {"eqGain_2", 4.5f},         {"eqQuality_2", 0.6f},       {"eqBypass3", 0.0f},
    {"eqType_3", 2.0f},         {"eqFrequency_3", 950.0f},   {"eqGain_3", -6.25f},
    {"eqQuality_3", 2.4f},      {"eqBypass4", 1.0f},         {"eqType_4", 3.0f},
    {"eqFrequency_4", 3300.0f}, {"eqGain_4", 9.0f},          {"eqQuality_4", 5.0f},
    {"eqBypass5", 0.0f},        {"eqType_5", 4.0f},          {"eqFrequency_5", 9000.0f},
    {"eqGain_5", 3.5f},         {"eqQuality_5", 0.8f},       {"eqBypass6", 0.0f},
    {"eqType_6", 5.0f},         {"eqFrequency_6", 15500.0f}, {"eqGain_6", 0.0f},
    {"eqQuality_6", 1.1f},      {"processStereoMode", 1.0f}, {"prePostMode", 0.0f},
    {"outGain", 0.7f},          {"dryWet", 0.85f},
};

inline void apply(PluginProcessor& p)
{
    for (const auto& v : values)
        testsupport::setPlain(p, v.id, v.plain);
}

// 8192 frames of seeded noise, different on each side, through the processor at 48 kHz in
// blocks of 512, as interleaved-by-block raw floats: left then right for each block.
inline juce::MemoryBlock render(PluginProcessor& p)
{
    constexpr int blockSize = 512;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(juce::AudioChannelSet::stereo());
    layout.outputBuses.add(juce::AudioChannelSet::stereo());
    p.setBusesLayout(layout);
    p.setRateAndBufferSizeDetails(48000.0, blockSize);
    p.prepareToPlay(48000.0, blockSize);
    juce::Random random(2024);
    juce::AudioBuffer<float> block(2, blockSize);
    juce::MidiBuffer midi;
    juce::MemoryOutputStream out;
    for (int b = 0; b < 16; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                block.setSample(ch, i, (random.nextFloat() * 2.0f - 1.0f) * (ch == 0 ? 0.5f : 0.3f));
        p.processBlock(block, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.write(block.getReadPointer(ch), sizeof(float) * blockSize);
    }
    return out.getMemoryBlock();
}
} // namespace fixture
