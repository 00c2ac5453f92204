// The maker's product-independent processor base. It owns every stage around a product's bands:
// the bus layout, the stereo switch, the analyzer taps, the input and output gains with their
// level values for the meters, the host's bypass fade and the preset manager. A product supplies
// its parameters and its bands (processBands, resetBands) and nothing else of the signal path.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

#include "dsp/Fifo.h"
#include "dsp/Glide.h"
#include "presets/PresetManager.h"

class TandrelProcessor : public juce::AudioProcessor
{
public:
    TandrelProcessor();
    ~TandrelProcessor() override;

    virtual juce::AudioProcessorValueTreeState& getState() = 0;
    virtual juce::String getVersionString() = 0;
    virtual juce::String getPluginNameWithoutSpaces() const = 0;

    // Made by createPresetManager once the product's parameter store exists; destroyed after it,
    // as a base member, so its destructor never has to touch the store.
    std::unique_ptr<PresetManager> presetManager;

    std::atomic<float> inputLevelLeft{0.0f}, inputLevelRight{0.0f};
    std::atomic<float> outputLevelLeft{0.0f}, outputLevelRight{0.0f};

    StereoSumFifo<juce::AudioBuffer<float>> leftChannelFifo;
    StereoSumFifo<juce::AudioBuffer<float>> rightChannelFifo;

    // Written by prepareToPlay, read by the editor's timers.
    std::atomic<double> currentSampleRate{0.0};

    // The product's parameters that the stages follow, read once per block; the base editor binds
    // its gain sliders to the two gains.
    struct StageParameters
    {
        juce::AudioParameterFloat& inGain;
        juce::AudioParameterFloat& outGain;
        juce::AudioParameterBool& processStereoMode; // off: the left channel feeds both sides
        juce::AudioParameterBool& prePostMode;       // on: the analyzer shows the output
    };
    const StageParameters& getStageParameters() const noexcept { return *stageParameters; }

protected:
    // Once, from the product's constructor.
    void attachStageParameters(const StageParameters& parameters);
    void createPresetManager(juce::AudioProcessorValueTreeState& state,
                             const juce::ValueTree& factoryPresets);

    // From the product's prepareToPlay, before it prepares its bands: the collectors, the sample
    // rate, the gain smoothers (starting on the current gains, without a ramp) and the bypass fade.
    void prepareStages(double sampleRate, int maximumExpectedSamplesPerBlock, int numChannels);

    // The whole path of one block, from the product's processBlock (bypassedByHost false) and
    // processBlockBypassed (true): stereo switch, analyzer tap, input gain, input levels, the
    // bands, output gain, analyzer tap, output levels. The host's bypass fades the output to the
    // input and then keeps it exactly the input, while the bands keep running so that switching
    // back fades in from settled filters.
    void processStages(juce::AudioBuffer<float>& buffer, bool bypassedByHost) noexcept;

    // The hook for the bands. processBands runs on the audio thread between the input and the
    // output gain, in place, on blocks of at most the prepared size; resetBands clears their
    // memories after a block that carried non-finite samples (the block is then silenced).
    virtual void processBands(juce::AudioBuffer<float>& buffer) noexcept = 0;
    virtual void resetBands() noexcept = 0;
    // Audio thread, at the start of a block: whether the analyzer shows the output whatever the
    // tap switch says, because the output is not the product's usual sound (an audition).
    virtual bool analyzerFollowsOutput() const noexcept { return false; }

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

private:
    // Everything from the stereo switch to the output gain; returns what the output gain measured.
    GainPass runSignalPath(juce::AudioBuffer<float>& buffer, bool analyzerOnOutput) noexcept;
    // Fades `buffer` (the processed piece) towards or away from `dry` along the bypass glide.
    void mixWithBypass(juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& dry) noexcept;
    void feedAnalyzer(const juce::AudioBuffer<float>& buffer) noexcept;

    std::unique_ptr<StageParameters> stageParameters;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> inputGainSmoothed{0.0f};
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> outputGainSmoothed{0.0f};
    // The factors each gain stage reached on the last sample of the previous block.
    float inputGainReached = 0.0f, outputGainReached = 0.0f;

    // The host's bypass: how much of the processed signal is heard (1 in use, 0 bypassed), the
    // input of the piece being processed, and the glide's waypoints.
    int preparedBlockSize = 0;
    Glide<1> hostBypassGlide;
    juce::AudioBuffer<float> bypassDry;
    double bypassGlideTimeConstant = 1.0;
    int bypassWaypointLength = 16;
    float bypassWetReached = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TandrelProcessor)
};
