// The maker's product-independent processor base: bus layout, gain smoothing, level
// values for the meters, the analyzer collectors and ownership of the preset manager.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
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
    // What one pass of a gain stage saw: each of the first two channels' sum of squares after
    // the gain (in double precision) and whether every sample was finite before it.
    struct GainPass
    {
        std::array<double, 2> sumOfSquares{};
        bool finiteBeforeGain = true;
    };

    // One pass over every channel: multiplies sample i of n by a factor moving in equal steps
    // from `from` (the previous block's last factor) to `to` (reached on the last sample), and
    // measures the result. A steady factor acts as juce::AudioBuffer::applyGain does (1 leaves the
    // samples alone, 0 clears them). A buffer marked silent is left alone and measures zero.
    static GainPass applyGainRamp(juce::AudioBuffer<float>& buffer, int numSamples, float from, float to,
                                  bool checkFinite) noexcept;

    // Root mean square from a sum of squares; zero for an empty block or a non-finite level, so
    // meters never show NaN.
    static float levelFromSumOfSquares(double sumOfSquares, int numSamples) noexcept;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> inputGainSmoothed{0.0f};
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> outputGainSmoothed{0.0f};
    // The factors each stage reached on the last sample of the previous block.
    float inputGainReached = 0.0f, outputGainReached = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TandrelProcessor)
};
