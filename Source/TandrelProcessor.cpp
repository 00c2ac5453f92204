// The maker's product-independent processor base: the stages around a product's bands.
#include "TandrelProcessor.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace
{
constexpr double gainRampSeconds = 0.0002;
// Time constant of each of the three smoothers the host's bypass passes through: the switch is
// heard in full after about 0.2 s and adds nothing more than 100 dB below a tone 1 kHz away.
constexpr double bypassGlideSeconds = 0.01;
} // namespace

TandrelProcessor::TandrelProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true))
{
}

TandrelProcessor::~TandrelProcessor() = default;

void TandrelProcessor::attachStageParameters(const StageParameters& parameters)
{
    stageParameters = std::make_unique<StageParameters>(parameters);
    hostBypassGlide.jumpTo({1.0});
}

void TandrelProcessor::createPresetManager(juce::AudioProcessorValueTreeState& state,
                                           const juce::ValueTree& factoryPresets)
{
    state.state.setProperty(PresetManager::presetNameProperty, juce::String(), nullptr);
    presetManager = std::make_unique<PresetManager>(state, factoryPresets);
}

void TandrelProcessor::prepareStages(double sampleRate, int maximumExpectedSamplesPerBlock, int numChannels)
{
    jassert(stageParameters != nullptr);
    leftChannelFifo.prepare(maximumExpectedSamplesPerBlock);
    rightChannelFifo.prepare(maximumExpectedSamplesPerBlock);
    currentSampleRate.store(sampleRate);

    const float inGain = stageParameters->inGain.get();
    const float outGain = stageParameters->outGain.get();
    inputGainSmoothed.reset(sampleRate, gainRampSeconds);
    outputGainSmoothed.reset(sampleRate, gainRampSeconds);
    inputGainSmoothed.setCurrentAndTargetValue(inGain);
    outputGainSmoothed.setCurrentAndTargetValue(outGain);
    inputGainReached = inGain;
    outputGainReached = outGain;

    preparedBlockSize = juce::jmax(1, maximumExpectedSamplesPerBlock);
    bypassDry.setSize(juce::jmax(1, numChannels), preparedBlockSize, false, false, true);
    bypassGlideTimeConstant = bypassGlideSeconds * sampleRate;
    bypassWaypointLength = juce::jlimit(4, 128, juce::roundToInt(sampleRate / 3000.0));
    hostBypassGlide.jumpTo(hostBypassGlide.getTarget()); // a prepared plug-in starts where the host left it
    bypassWetReached = (float)hostBypassGlide.value()[0];
}

void TandrelProcessor::feedAnalyzer(const juce::AudioBuffer<float>& buffer) noexcept
{
    leftChannelFifo.updateSingleChannel(buffer, 0);
    if (buffer.getNumChannels() == 2)
        rightChannelFifo.updateSingleChannel(buffer, 1);
}

void TandrelProcessor::processStages(juce::AudioBuffer<float>& buffer, bool bypassedByHost) noexcept
{
    juce::ScopedNoDenormals noDenormals;

    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();

    hostBypassGlide.setTarget({bypassedByHost ? 0.0 : 1.0});
    const bool analyzerOnOutput = stageParameters->prePostMode.get() || analyzerFollowsOutput();
    GainPass output;
    if (!hostBypassGlide.isMoving() && !bypassedByHost)
    {
        output = runSignalPath(buffer, analyzerOnOutput);
    }
    else
    {
        // Pieces of at most the prepared size, each processed as usual and then faded against its
        // own input; the output is measured again, as it is what the host gets.
        const int pieceSize = juce::jmax(1, juce::jmin(preparedBlockSize, bypassDry.getNumSamples()));
        const int dryChannels = juce::jmin(numChannels, bypassDry.getNumChannels());
        for (int start = 0; start < numSamples; start += pieceSize)
        {
            const int length = juce::jmin(pieceSize, numSamples - start);
            juce::AudioBuffer<float> piece(buffer.getArrayOfWritePointers(), numChannels, start, length);
            for (int ch = 0; ch < dryChannels; ++ch)
                bypassDry.copyFrom(ch, 0, piece, ch, 0, length);
            runSignalPath(piece, analyzerOnOutput);
            mixWithBypass(piece, bypassDry);
        }
        output = applyGainRamp(buffer, numSamples, 1.0f, 1.0f, false);
    }

    // 9. Analyzer tap after processing.
    if (analyzerOnOutput)
        feedAnalyzer(buffer);

    // 10. Output levels.
    const float outLeft = levelFromSumOfSquares(output.sumOfSquares[0], numSamples);
    outputLevelLeft.store(outLeft);
    outputLevelRight.store(numChannels == 2 ? levelFromSumOfSquares(output.sumOfSquares[1], numSamples)
                                            : outLeft);
}

void TandrelProcessor::mixWithBypass(juce::AudioBuffer<float>& buffer,
                                     const juce::AudioBuffer<float>& dry) noexcept
{
    const int numSamples = buffer.getNumSamples();
    const int channels = juce::jmin(buffer.getNumChannels(), dry.getNumChannels());
    for (int start = 0; start < numSamples;)
    {
        if (!hostBypassGlide.isMoving())
        {
            // Settled: bypassed is exactly the input, in use exactly the processed signal.
            if (hostBypassGlide.value()[0] == 0.0)
                for (int ch = 0; ch < channels; ++ch)
                    buffer.copyFrom(ch, start, dry, ch, start, numSamples - start);
            bypassWetReached = (float)hostBypassGlide.value()[0];
            return;
        }
        const int length = juce::jmin(bypassWaypointLength, numSamples - start);
        hostBypassGlide.advance(Glide<1>::factorFor(length, bypassGlideTimeConstant), 1.0e-7);
        const float from = bypassWetReached;
        const float to = (float)hostBypassGlide.value()[0];
        const float step = (to - from) / (float)length;
        for (int ch = 0; ch < channels; ++ch)
        {
            float* out = buffer.getWritePointer(ch, start);
            const float* in = dry.getReadPointer(ch, start);
            float wet = from;
            for (int i = 0; i < length; ++i, wet += step)
                out[i] = in[i] + wet * (out[i] - in[i]);
        }
        bypassWetReached = to;
        start += length;
    }
}

TandrelProcessor::GainPass TandrelProcessor::runSignalPath(juce::AudioBuffer<float>& buffer,
                                                           bool analyzerOnOutput) noexcept
{
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    const auto& parameters = *stageParameters;

    // 1. Stereo switch: the left channel feeds both sides.
    if (numChannels == 2 && !parameters.processStereoMode.get())
        buffer.copyFrom(1, 0, buffer, 0, 0, numSamples);

    // 2. Analyzer tap before processing.
    if (!analyzerOnOutput)
        feedAnalyzer(buffer);

    // 3.-4. Input gain, one smoothing step per block, ramped across the block so a step never
    // lands on one sample; the input levels come from the same pass.
    inputGainSmoothed.setTargetValue(parameters.inGain.get());
    const float inputFrom = std::exchange(inputGainReached, inputGainSmoothed.getNextValue());
    const auto input = applyGainRamp(buffer, numSamples, inputFrom, inputGainReached, false);
    const float inLeft = levelFromSumOfSquares(input.sumOfSquares[0], numSamples);
    inputLevelLeft.store(inLeft);
    inputLevelRight.store(numChannels == 2 ? levelFromSumOfSquares(input.sumOfSquares[1], numSamples)
                                           : inLeft);

    // 5.-7. The product's bands, in pieces of at most the prepared size.
    if (numChannels > 0 && numSamples > 0 && preparedBlockSize > 0)
    {
        for (int start = 0; start < numSamples; start += preparedBlockSize)
        {
            const int length = juce::jmin(preparedBlockSize, numSamples - start);
            juce::AudioBuffer<float> piece(buffer.getArrayOfWritePointers(), numChannels, start, length);
            processBands(piece);
        }
    }

    // 8. Output gain and the output levels in one pass, which also looks for non-finite samples.
    // A non-finite sample (from NaN or infinite input) would stay in the filters' memories for
    // good: such a block is silenced and the memories cleared, so the output recovers with the
    // input.
    outputGainSmoothed.setTargetValue(parameters.outGain.get());
    const float outputFrom = std::exchange(outputGainReached, outputGainSmoothed.getNextValue());
    auto output = applyGainRamp(buffer, numSamples, outputFrom, outputGainReached, true);
    if (!output.finiteBeforeGain)
    {
        resetBands();
        buffer.clear();
        output = {};
    }
    return output;
}

namespace
{
// Eight partial sums in each accumulator family let the compiler use vector instructions; the
// sums of squares stay in double precision.
constexpr int lanes = 8;

template <bool checkFinite, typename Gain>
void gainChannel(float* samples, int numSamples, Gain gain, double& sumOfSquares, float& probe) noexcept
{
    double sums[lanes] = {};
    float probes[lanes] = {};
    int i = 0;
    for (; i + lanes <= numSamples; i += lanes)
        for (int k = 0; k < lanes; ++k)
        {
            const float x = samples[i + k];
            if constexpr (checkFinite)
                probes[k] += x * 0.0f; // 0 for every finite x, NaN otherwise
            const float y = gain(x, i + k);
            samples[i + k] = y;
            sums[k] += static_cast<double>(y) * static_cast<double>(y);
        }
    for (; i < numSamples; ++i)
    {
        const float x = samples[i];
        if constexpr (checkFinite)
            probes[0] += x * 0.0f;
        const float y = gain(x, i);
        samples[i] = y;
        sums[0] += static_cast<double>(y) * static_cast<double>(y);
    }
    for (int k = 0; k < lanes; ++k)
    {
        sumOfSquares += sums[k];
        probe += probes[k];
    }
}

template <bool checkFinite>
void gainChannel(float* samples, int numSamples, float from, float to, double& sumOfSquares,
                 float& probe) noexcept
{
    if (from == to && to == 1.0f)
    {
        gainChannel<checkFinite>(
            samples, numSamples, [](float x, int) { return x; }, sumOfSquares, probe);
    }
    else if (from == to && to == 0.0f)
    {
        if constexpr (checkFinite)
            gainChannel<true>(
                samples, numSamples, [](float, int) { return 0.0f; }, sumOfSquares, probe);
        else
            std::memset(samples, 0, sizeof(float) * (size_t)numSamples);
    }
    else if (from == to)
    {
        gainChannel<checkFinite>(
            samples, numSamples, [to](float x, int) { return x * to; }, sumOfSquares, probe);
    }
    else
    {
        // Counted back from the last sample, so the last one gets exactly `to`.
        const float step = (to - from) / static_cast<float>(numSamples);
        const int last = numSamples - 1;
        gainChannel<checkFinite>(
            samples, numSamples,
            [=](float x, int i) { return x * (to - step * static_cast<float>(last - i)); }, sumOfSquares,
            probe);
    }
}
} // namespace

TandrelProcessor::GainPass TandrelProcessor::applyGainRamp(juce::AudioBuffer<float>& buffer, int numSamples,
                                                           float from, float to, bool checkFinite) noexcept
{
    GainPass pass;
    if (numSamples <= 0 || buffer.hasBeenCleared())
        return pass;

    float probe = 0.0f;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        double sum = 0.0;
        if (checkFinite)
            gainChannel<true>(buffer.getWritePointer(ch), numSamples, from, to, sum, probe);
        else
            gainChannel<false>(buffer.getWritePointer(ch), numSamples, from, to, sum, probe);
        if (ch < 2)
            pass.sumOfSquares[(size_t)ch] = sum;
    }
    pass.finiteBeforeGain = probe == 0.0f;
    return pass;
}

float TandrelProcessor::levelFromSumOfSquares(double sumOfSquares, int numSamples) noexcept
{
    if (numSamples <= 0)
        return 0.0f;
    const auto level = std::sqrt(sumOfSquares / numSamples);
    return std::isfinite(level) ? static_cast<float>(level) : 0.0f;
}
