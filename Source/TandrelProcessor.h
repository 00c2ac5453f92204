// The maker's product-independent processor base: bus layout, gain smoothing, level
// values for the meters, the analyzer collectors and ownership of the preset manager.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

#include "dsp/Fifo.h"
#include "presets/PresetManager.h"

class TandrelProcessor : public juce::AudioProcessor
{
public:
    TandrelProcessor();
    ~TandrelProcessor() override;

    virtual juce::AudioProcessorValueTreeState& getState() = 0;
    virtual juce::String getVersionString() = 0;
    virtual juce::String getPluginNameWithoutSpaces() const = 0;

    // Created by the product's constructor once its parameter store exists; destroyed after it,
    // as a base member, so its destructor never has to touch the store.
    std::unique_ptr<PresetManager> presetManager;

    std::atomic<float> inputLevelLeft{0.0f}, inputLevelRight{0.0f};
    std::atomic<float> outputLevelLeft{0.0f}, outputLevelRight{0.0f};

    StereoSumFifo<juce::AudioBuffer<float>> leftChannelFifo;
    StereoSumFifo<juce::AudioBuffer<float>> rightChannelFifo;

    // Written by prepareToPlay, read by the editor's timers.
    std::atomic<double> currentSampleRate{0.0};

protected:
    // Root mean square of one channel over the block, accumulated in double precision.
    // Zero for an empty block, a missing channel or a buffer marked silent.
    static float channelRms(const juce::AudioBuffer<float>& buffer, int channel, int numSamples) noexcept;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> inputGainSmoothed{0.0f};
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> outputGainSmoothed{0.0f};

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TandrelProcessor)
};
