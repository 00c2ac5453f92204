// The equalizer's processor: signal path, band updates and session state.
#include "PluginProcessor.h"

#include "state/ParameterState.h"
#include "state/StateTreeReader.h"

#include <BinaryData.h>

#include <cmath>
#include <cstring>
#include <utility>

namespace
{
constexpr double gainRampSeconds = 0.0002;
constexpr double mixerRampSeconds = 0.05; // juce::dsp::DryWetMixer's volume ramp
// Time constant of each of the three smoothers a band change or a bypass passes through: a
// change is heard in full after about 0.2 s (half of it after 30 ms), and what it adds more than
// 1 kHz away from a tone stays over 100 dB below the tone.
constexpr double glideSeconds = 0.01;
constexpr const char* stateType = "TandrelEQ";

} // namespace

//==============================================================================
PluginProcessor::PluginProcessor() : parameters(*this, nullptr, stateType, createParameters())
{
    inGain = dynamic_cast<juce::AudioParameterFloat*>(parameters.getParameter(ParamIDs::inGain));
    outGain = dynamic_cast<juce::AudioParameterFloat*>(parameters.getParameter(ParamIDs::outGain));
    for (size_t band = 0; band < (size_t)ParamIDs::numBands; ++band)
    {
        bandBypass[band] =
            dynamic_cast<juce::AudioParameterBool*>(parameters.getParameter(ParamIDs::bandBypass[band]));
        bandType[band] =
            dynamic_cast<juce::AudioParameterChoice*>(parameters.getParameter(ParamIDs::bandType[band]));
        bandFrequency[band] =
            dynamic_cast<juce::AudioParameterFloat*>(parameters.getParameter(ParamIDs::bandFrequency[band]));
        bandGain[band] =
            dynamic_cast<juce::AudioParameterFloat*>(parameters.getParameter(ParamIDs::bandGain[band]));
        bandQuality[band] =
            dynamic_cast<juce::AudioParameterFloat*>(parameters.getParameter(ParamIDs::bandQuality[band]));
    }
    processStereoMode =
        dynamic_cast<juce::AudioParameterBool*>(parameters.getParameter(ParamIDs::processStereoMode));
    prePostMode = dynamic_cast<juce::AudioParameterBool*>(parameters.getParameter(ParamIDs::prePostMode));
    dryWet = dynamic_cast<juce::AudioParameterFloat*>(parameters.getParameter(ParamIDs::dryWet));
    responseMode = dynamic_cast<juce::AudioParameterChoice*>(parameters.getParameter(ParamIDs::responseMode));

    equalizer.setRecordSource([this] { return makeBandRecords(); });
    equalizer.setGlideTime(glideSeconds);
    hostBypassGlide.jumpTo({1.0});

    for (size_t band = 0; band < (size_t)ParamIDs::numBands; ++band)
    {
        parameters.addParameterListener(ParamIDs::bandBypass[band], this);
        parameters.addParameterListener(ParamIDs::bandType[band], this);
        parameters.addParameterListener(ParamIDs::bandFrequency[band], this);
        parameters.addParameterListener(ParamIDs::bandGain[band], this);
        parameters.addParameterListener(ParamIDs::bandQuality[band], this);
    }
    parameters.addParameterListener(ParamIDs::responseMode, this);

    parameters.state.setProperty(PresetManager::presetNameProperty, juce::String(), nullptr);

    factoryPresets = juce::ValueTree::fromXml(
        juce::String::fromUTF8(BinaryData::FactoryPresets_xml, BinaryData::FactoryPresets_xmlSize));
    presetManager = std::make_unique<PresetManager>(parameters, factoryPresets);

    selectedBand = 0;

    // The bands hold their silent initial coefficients until someone applies the parameters; an
    // editor opened before the host prepares (or a Standalone without an audio device) would
    // show them all at 1 kHz on no line at all.
    updateEqualizer();
}

PluginProcessor::~PluginProcessor() = default;

const juce::String PluginProcessor::getName() const
{
    return JucePlugin_Name;
}

juce::AudioProcessorValueTreeState& PluginProcessor::getState()
{
    return parameters;
}
juce::String PluginProcessor::getVersionString()
{
    return JucePlugin_VersionString;
}
juce::String PluginProcessor::getPluginNameWithoutSpaces() const
{
    return getName().removeCharacters(" ");
}

//==============================================================================
Equalizer<float>::Records PluginProcessor::makeBandRecords() const
{
    Equalizer<float>::Records records;
    for (size_t band = 0; band < records.size(); ++band)
    {
        auto& r = records[band];
        r.bypass = bandBypass[band]->get();
        r.type = bandType[band]->getIndex();
        r.frequency = bandFrequency[band]->get();
        r.gain = bandGain[band]->get();
        r.quality = bandQuality[band]->get();
        r.analogMatched = responseMode->getIndex() == 1;
    }
    return records;
}

void PluginProcessor::updateEqualizer()
{
    equalizer.parameter(makeBandRecords());
}

void PluginProcessor::parameterChanged(const juce::String&, float)
{
    // Also before the first preparation: an editor opened before the host starts audio (or a
    // Standalone without an audio device) shows the bands from these records and coefficients,
    // computed at 44.1 kHz until preparation recomputes them at the host's rate.
    updateEqualizer();
}

//==============================================================================
void PluginProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const auto numChannels = (juce::uint32)getMainBusNumInputChannels();
    const juce::dsp::ProcessSpec spec{sampleRate, (juce::uint32)juce::jmax(0, maximumExpectedSamplesPerBlock),
                                      numChannels};

    equalizer.prepare(spec);

    leftChannelFifo.prepare(maximumExpectedSamplesPerBlock);
    rightChannelFifo.prepare(maximumExpectedSamplesPerBlock);

    currentSampleRate.store(sampleRate);

    inputGainSmoothed.reset(sampleRate, gainRampSeconds);
    outputGainSmoothed.reset(sampleRate, gainRampSeconds);
    inputGainSmoothed.setCurrentAndTargetValue(inGain->get());
    outputGainSmoothed.setCurrentAndTargetValue(outGain->get());
    inputGainReached = inGain->get();
    outputGainReached = outGain->get();

    // The mixer needs at least one channel and one sample to prepare its buffers.
    preparedBlockSize = juce::jmax(1, maximumExpectedSamplesPerBlock);
    preparedMixerChannels = (int)juce::jmax(1u, numChannels);
    dryWetMixer.prepare({sampleRate, (juce::uint32)preparedBlockSize, (juce::uint32)preparedMixerChannels});
    // Follows the mixer's wet volume (same ramp, same targets, same steps), so the block knows
    // when the mixer has settled at full wet.
    mixerWetVolume.reset(sampleRate, mixerRampSeconds);
    mixerWetVolume.setCurrentAndTargetValue(mixProportion);

    bypassDry.setSize((int)juce::jmax(1u, numChannels), preparedBlockSize, false, false, true);
    bypassGlideTimeConstant = glideSeconds * sampleRate;
    bypassWaypointLength = juce::jlimit(4, 128, juce::roundToInt(sampleRate / 3000.0));
    hostBypassGlide.jumpTo(hostBypassGlide.getTarget()); // a prepared plug-in starts where the host left it
    bypassWetReached = (float)hostBypassGlide.value()[0];

    updateEqualizer();
}

void PluginProcessor::releaseResources() {}

void PluginProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    process(buffer, false);
}

void PluginProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    process(buffer, true);
}

void PluginProcessor::process(juce::AudioBuffer<float>& buffer, bool bypassedByHost)
{
    juce::ScopedNoDenormals noDenormals;

    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    const bool postAnalysis = prePostMode->get();
    auto feedAnalyzer = [&]
    {
        leftChannelFifo.updateSingleChannel(buffer, 0);
        if (numChannels == 2)
            rightChannelFifo.updateSingleChannel(buffer, 1);
    };

    hostBypassGlide.setTarget({bypassedByHost ? 0.0 : 1.0});
    GainPass output;
    if (!hostBypassGlide.isMoving() && !bypassedByHost)
    {
        output = runSignalPath(buffer);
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
            runSignalPath(piece);
            mixWithBypass(piece, bypassDry);
        }
        output = applyGainRamp(buffer, numSamples, 1.0f, 1.0f, false);
    }

    // 9. Analyzer tap after processing.
    if (postAnalysis)
        feedAnalyzer();

    // 10. Output levels.
    const float outLeft = levelFromSumOfSquares(output.sumOfSquares[0], numSamples);
    outputLevelLeft.store(outLeft);
    outputLevelRight.store(numChannels == 2 ? levelFromSumOfSquares(output.sumOfSquares[1], numSamples)
                                            : outLeft);
}

void PluginProcessor::mixWithBypass(juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& dry)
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

PluginProcessor::GainPass PluginProcessor::runSignalPath(juce::AudioBuffer<float>& buffer)
{
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    const bool postAnalysis = prePostMode->get();

    // 1. Stereo switch: the left channel feeds both sides.
    if (numChannels == 2 && !processStereoMode->get())
        buffer.copyFrom(1, 0, buffer, 0, 0, numSamples);

    auto feedAnalyzer = [&]
    {
        leftChannelFifo.updateSingleChannel(buffer, 0);
        if (numChannels == 2)
            rightChannelFifo.updateSingleChannel(buffer, 1);
    };

    // 2. Analyzer tap before processing.
    if (!postAnalysis)
        feedAnalyzer();

    // 3.-4. Input gain, one smoothing step per block, ramped across the block so a step never
    // lands on one sample; the input levels come from the same pass.
    inputGainSmoothed.setTargetValue(inGain->get());
    const float inputFrom = std::exchange(inputGainReached, inputGainSmoothed.getNextValue());
    const auto input = applyGainRamp(buffer, numSamples, inputFrom, inputGainReached, false);
    const float inLeft = levelFromSumOfSquares(input.sumOfSquares[0], numSamples);
    inputLevelLeft.store(inLeft);
    inputLevelRight.store(numChannels == 2 ? levelFromSumOfSquares(input.sumOfSquares[1], numSamples)
                                           : inLeft);

    // 5.-7. Dry copy, the six bands and the dry/wet mix. The mixer's buffers hold one prepared
    // block, so a host block longer than announced is worked through in pieces of that size (the
    // bands settle their memories at the end of each piece, so the pieces stay in either case).
    if (numChannels > 0 && numSamples > 0 && preparedBlockSize > 0)
    {
        mixProportion = juce::jlimit(0.0f, 1.0f, dryWet->get());
        dryWetMixer.setWetMixProportion(mixProportion);
        mixerWetVolume.setTargetValue(mixProportion);
        // Settled at full wet the mixer gives wet * 1 + dry * 0 and keeps no state that changes;
        // the bands produce exactly that without the copy.
        const bool fullWet =
            mixProportion == 1.0f && !mixerWetVolume.isSmoothing() && numChannels <= preparedMixerChannels;
        const int mixerChannels = juce::jmin(numChannels, preparedMixerChannels);
        juce::dsp::AudioBlock<float> whole(buffer);

        for (int start = 0; start < numSamples; start += preparedBlockSize)
        {
            const int length = juce::jmin(preparedBlockSize, numSamples - start);
            auto piece = whole.getSubBlock((size_t)start, (size_t)length);
            if (fullWet)
            {
                equalizer.processAsFullWetMix(piece);
                continue;
            }
            auto mixed = piece.getSubsetChannelBlock(0, (size_t)mixerChannels);
            dryWetMixer.pushDrySamples(mixed);
            equalizer.process(juce::dsp::ProcessContextReplacing<float>(piece));
            dryWetMixer.mixWetSamples(mixed);
            mixerWetVolume.skip(length);
        }
    }

    // 8. Output gain and the output levels in one pass, which also looks for non-finite samples.
    // A non-finite sample (from NaN or infinite input) would stay in the filters' memories for
    // good: such a block is silenced and the memories cleared, so the output recovers with the
    // input.
    outputGainSmoothed.setTargetValue(outGain->get());
    const float outputFrom = std::exchange(outputGainReached, outputGainSmoothed.getNextValue());
    auto output = applyGainRamp(buffer, numSamples, outputFrom, outputGainReached, true);
    if (!output.finiteBeforeGain)
    {
        equalizer.reset();
        buffer.clear();
        output = {};
    }

    return output;
}

//==============================================================================
double PluginProcessor::getTailLengthSeconds() const
{
    return 0.0;
}
bool PluginProcessor::acceptsMidi() const
{
    return false;
}
bool PluginProcessor::producesMidi() const
{
    return false;
}
bool PluginProcessor::isMidiEffect() const
{
    return false;
}

bool PluginProcessor::hasEditor() const
{
    return true;
}
int PluginProcessor::getNumPrograms()
{
    return 1;
}
int PluginProcessor::getCurrentProgram()
{
    return 0;
}
void PluginProcessor::setCurrentProgram(int) {}
const juce::String PluginProcessor::getProgramName(int)
{
    return {};
}
void PluginProcessor::changeProgramName(int, const juce::String&) {}

//==============================================================================
void PluginProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    // copyState() first flushes every parameter's latest value into the tree, so a value set a
    // moment before the host saves is not stored with its previous value.
    juce::MemoryOutputStream stream(destData, false);
    parameters.copyState().writeToStream(stream);
}

void PluginProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    auto tree = readStateTree(data, (size_t)sizeInBytes);
    if (!ParameterState::hasOurType(tree, parameters))
        return;

    // One damaged value costs only that parameter's restore, never the whole session.
    ParameterState::keepCurrentValuesInPlaceOfUnusableOnes(tree, parameters);

    // A restored session keeps the parameters it does not mention as they are. A parameter
    // added after the first release is the exception: a session without it was saved before it
    // existed and sounds as it did then with the parameter's default.
    ParameterState::addMissingParameters(
        tree, parameters, [](const juce::RangedAudioParameter& p) { return p.getVersionHint() <= 1; });

    parameters.replaceState(tree);
    updateEqualizer();
}

bool PluginProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == output;
}
