// The equalizer's processor: signal path, band updates and session state.
#include "PluginProcessor.h"

#include "PluginEditor.h" // only for createEditor

#include <BinaryData.h>

#include <cmath>
#include <cstring>

namespace
{
constexpr double gainRampSeconds = 0.0002;
constexpr const char* stateType = "TandrelEQ";

//==============================================================================
// Reads the binary form of a state tree without trusting anything it declares. The framework's
// own reader believes every count and length in the data, so a damaged session could make it
// allocate without bound or read past the end. This reader checks each count against the bytes
// that are really left, limits nesting, and accepts the data only if it is consumed exactly.
class StateTreeReader
{
public:
    StateTreeReader(const void* data, size_t size) : bytes(static_cast<const juce::uint8*>(data)), end(size) {}

    juce::ValueTree read()
    {
        juce::ValueTree tree;
        if (!readTree(tree, 0) || position != end)
            return {};
        return tree;
    }

private:
    static constexpr int maxDepth = 16;

    size_t remaining() const { return end - position; }

    bool readByte(juce::uint8& value)
    {
        if (remaining() < 1)
            return false;
        value = bytes[position++];
        return true;
    }

    bool readCompressedInt(int& value)
    {
        juce::uint8 sizeByte = 0;
        if (!readByte(sizeByte))
            return false;
        if (sizeByte == 0)
        {
            value = 0;
            return true;
        }
        const int numBytes = sizeByte & 0x7f;
        if (numBytes > 4 || remaining() < (size_t)numBytes)
            return false;

        juce::uint32 raw = 0;
        for (int i = 0; i < numBytes; ++i)
            raw |= (juce::uint32)bytes[position++] << (8 * i);

        if (raw > (juce::uint32)std::numeric_limits<int>::max())
            return false;
        value = (sizeByte & 0x80) != 0 ? -(int)raw : (int)raw;
        return true;
    }

    bool readString(juce::String& text)
    {
        const auto* start = bytes + position;
        const auto* terminator = static_cast<const juce::uint8*>(std::memchr(start, 0, remaining()));
        if (terminator == nullptr)
            return false;
        const auto length = (size_t)(terminator - start);
        text = juce::String::fromUTF8(reinterpret_cast<const char*>(start), (int)length);
        position += length + 1;
        return true;
    }

    // Numbers are stored little-endian, whatever the machine.
    template <typename T>
    bool readLittleEndian(T& value)
    {
        if (remaining() < sizeof(T))
            return false;
        juce::uint64 raw = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            raw |= (juce::uint64)bytes[position + i] << (8 * i);
        static_assert(sizeof(T) == 4 || sizeof(T) == 8, "4 or 8 byte numbers only");
        if constexpr (sizeof(T) == 4)
        {
            const auto narrow = (juce::uint32)raw;
            std::memcpy(&value, &narrow, sizeof(T));
        }
        else
        {
            std::memcpy(&value, &raw, sizeof(T));
        }
        position += sizeof(T);
        return true;
    }

    bool readVar(juce::var& value, int depth)
    {
        int numBytes = 0;
        if (!readCompressedInt(numBytes) || numBytes < 0 || (size_t)numBytes > remaining())
            return false;
        if (numBytes == 0)
        {
            value = juce::var();
            return true;
        }

        const size_t payloadEnd = position + (size_t)numBytes;
        juce::uint8 marker = 0;
        readByte(marker);

        switch (marker)
        {
        case 1: {
            juce::uint32 v = 0;
            if (!readLittleEndian(v))
                return false;
            value = (int)v;
            break;
        }
        case 2: value = true; break;
        case 3: value = false; break;
        case 4: {
            double v = 0;
            if (!readLittleEndian(v))
                return false;
            value = v;
            break;
        }
        case 5: {
            // The text is stored with its terminating zero.
            const auto* start = bytes + position;
            const auto* terminator = static_cast<const juce::uint8*>(std::memchr(start, 0, payloadEnd - position));
            const auto length = terminator != nullptr ? (size_t)(terminator - start) : payloadEnd - position;
            value = juce::String::fromUTF8(reinterpret_cast<const char*>(start), (int)length);
            position = payloadEnd;
            break;
        }
        case 6: {
            juce::int64 v = 0;
            if (!readLittleEndian(v))
                return false;
            value = v;
            break;
        }
        case 7: {
            if (depth >= maxDepth)
                return false;
            int count = 0;
            if (!readCompressedInt(count) || count < 0 || (size_t)count > payloadEnd - position)
                return false;
            juce::Array<juce::var> items;
            for (int i = 0; i < count; ++i)
            {
                juce::var item;
                if (!readVar(item, depth + 1) || position > payloadEnd)
                    return false;
                items.add(item);
            }
            value = items;
            break;
        }
        case 8: {
            value = juce::MemoryBlock(bytes + position, payloadEnd - position);
            position = payloadEnd;
            break;
        }
        default: position = payloadEnd; value = juce::var(); break;
        }

        // The declared size must match what the value really took.
        return position == payloadEnd;
    }

    bool readTree(juce::ValueTree& tree, int depth)
    {
        if (depth >= maxDepth)
            return false;

        juce::String type;
        if (!readString(type) || type.isEmpty())
            return false;

        tree = juce::ValueTree(juce::Identifier(type));

        int numProperties = 0;
        // Each property takes at least three bytes: a one-letter name, its terminator and a size.
        if (!readCompressedInt(numProperties) || numProperties < 0 || (size_t)numProperties > remaining() / 3)
            return false;

        for (int i = 0; i < numProperties; ++i)
        {
            juce::String name;
            juce::var value;
            if (!readString(name) || name.isEmpty() || !readVar(value, depth))
                return false;
            tree.setProperty(juce::Identifier(name), value, nullptr);
        }

        int numChildren = 0;
        // A child takes at least four bytes: a one-letter type, its terminator and two counts.
        if (!readCompressedInt(numChildren) || numChildren < 0 || (size_t)numChildren > remaining() / 4)
            return false;

        for (int i = 0; i < numChildren; ++i)
        {
            juce::ValueTree child;
            if (!readTree(child, depth + 1))
                return false;
            tree.appendChild(child, nullptr);
        }
        return true;
    }

    const juce::uint8* bytes;
    size_t end;
    size_t position = 0;
};

// A restored parameter value must be a finite number, or the filters would turn it into noise.
bool hasOnlyFiniteParameterValues(const juce::ValueTree& tree)
{
    for (const auto& child : tree)
    {
        if (!child.hasType("PARAM") || !child.hasProperty("value"))
            continue;
        const auto& value = child.getProperty("value");
        const double number = value.isString() ? value.toString().getDoubleValue() : static_cast<double>(value);
        if (!std::isfinite(number))
            return false;
    }
    return true;
}

bool isFinite(const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    // x * 0 is 0 for every finite x and NaN otherwise. Eight independent sums let the compiler
    // use vector instructions without reordering any single sum.
    float lanes[8] = {};
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const float* samples = buffer.getReadPointer(ch);
        int i = 0;
        for (; i + 8 <= numSamples; i += 8)
            for (int k = 0; k < 8; ++k)
                lanes[k] += samples[i + k] * 0.0f;
        for (; i < numSamples; ++i)
            lanes[0] += samples[i] * 0.0f;
    }
    float probe = 0.0f;
    for (float lane : lanes)
        probe += lane;
    return probe == 0.0f;
}
} // namespace

//==============================================================================
PluginProcessor::PluginProcessor()
    : parameters(*this, nullptr, stateType, createParameters())
{
    inGain = dynamic_cast<juce::AudioParameterFloat*>(parameters.getParameter(ParamIDs::inGain));
    outGain = dynamic_cast<juce::AudioParameterFloat*>(parameters.getParameter(ParamIDs::outGain));
    for (size_t band = 0; band < (size_t)ParamIDs::numBands; ++band)
    {
        bandBypass[band] = dynamic_cast<juce::AudioParameterBool*>(parameters.getParameter(ParamIDs::bandBypass[band]));
        bandType[band] = dynamic_cast<juce::AudioParameterChoice*>(parameters.getParameter(ParamIDs::bandType[band]));
        bandFrequency[band] =
            dynamic_cast<juce::AudioParameterFloat*>(parameters.getParameter(ParamIDs::bandFrequency[band]));
        bandGain[band] = dynamic_cast<juce::AudioParameterFloat*>(parameters.getParameter(ParamIDs::bandGain[band]));
        bandQuality[band] =
            dynamic_cast<juce::AudioParameterFloat*>(parameters.getParameter(ParamIDs::bandQuality[band]));
    }
    processStereoMode =
        dynamic_cast<juce::AudioParameterBool*>(parameters.getParameter(ParamIDs::processStereoMode));
    prePostMode = dynamic_cast<juce::AudioParameterBool*>(parameters.getParameter(ParamIDs::prePostMode));
    dryWet = dynamic_cast<juce::AudioParameterFloat*>(parameters.getParameter(ParamIDs::dryWet));

    equalizer.setRecordSource([this] { return makeBandRecords(); });

    for (size_t band = 0; band < (size_t)ParamIDs::numBands; ++band)
    {
        parameters.addParameterListener(ParamIDs::bandBypass[band], this);
        parameters.addParameterListener(ParamIDs::bandType[band], this);
        parameters.addParameterListener(ParamIDs::bandFrequency[band], this);
        parameters.addParameterListener(ParamIDs::bandGain[band], this);
        parameters.addParameterListener(ParamIDs::bandQuality[band], this);
    }

    parameters.state.setProperty(PresetManager::presetNameProperty, juce::String(), nullptr);

    factoryPresets = juce::ValueTree::fromXml(
        juce::String::fromUTF8(BinaryData::FactoryPresets_xml, BinaryData::FactoryPresets_xmlSize));
    presetManager = std::make_unique<PresetManager>(parameters, factoryPresets);

    selectedBand = 0;
}

PluginProcessor::~PluginProcessor() = default;

const juce::String PluginProcessor::getName() const { return JucePlugin_Name; }

juce::AudioProcessorValueTreeState& PluginProcessor::getState() { return parameters; }
juce::String PluginProcessor::getVersionString() { return JucePlugin_VersionString; }
juce::String PluginProcessor::getPluginNameWithoutSpaces() const { return getName().removeCharacters(" "); }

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
    }
    return records;
}

void PluginProcessor::updateEqualizer() { equalizer.parameter(makeBandRecords()); }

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

    // The mixer needs at least one channel and one sample to prepare its buffers.
    preparedBlockSize = juce::jmax(1, maximumExpectedSamplesPerBlock);
    preparedMixerChannels = (int)juce::jmax(1u, numChannels);
    dryWetMixer.prepare({sampleRate, (juce::uint32)preparedBlockSize, (juce::uint32)preparedMixerChannels});

    updateEqualizer();
}

void PluginProcessor::releaseResources() {}

void PluginProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    const bool postAnalysis = prePostMode->get();

    // 1. Stereo switch: the left channel feeds both sides.
    if (numChannels == 2 && !processStereoMode->get())
        buffer.copyFrom(1, 0, buffer, 0, 0, numSamples);

    auto feedAnalyzer = [&] {
        leftChannelFifo.updateSingleChannel(buffer, 0);
        if (numChannels == 2)
            rightChannelFifo.updateSingleChannel(buffer, 1);
    };

    // 2. Analyzer tap before processing.
    if (!postAnalysis)
        feedAnalyzer();

    // 3. Input gain, one smoothing step per block.
    inputGainSmoothed.setTargetValue(inGain->get());
    buffer.applyGain(inputGainSmoothed.getNextValue());

    // 4. Input levels.
    const float inLeft = channelRms(buffer, 0, numSamples);
    inputLevelLeft.store(inLeft);
    inputLevelRight.store(numChannels == 2 ? channelRms(buffer, 1, numSamples) : inLeft);

    // 5.-7. Dry copy, the six bands and the dry/wet mix. The mixer's buffers hold one prepared
    // block, so a host block longer than announced is worked through in pieces of that size.
    if (numChannels > 0 && numSamples > 0 && preparedBlockSize > 0)
    {
        dryWetMixer.setWetMixProportion(juce::jlimit(0.0f, 1.0f, dryWet->get()));
        const int mixerChannels = juce::jmin(numChannels, preparedMixerChannels);
        juce::dsp::AudioBlock<float> whole(buffer);

        for (int start = 0; start < numSamples; start += preparedBlockSize)
        {
            const int length = juce::jmin(preparedBlockSize, numSamples - start);
            auto piece = whole.getSubBlock((size_t)start, (size_t)length);
            auto mixed = piece.getSubsetChannelBlock(0, (size_t)mixerChannels);

            dryWetMixer.pushDrySamples(mixed);
            equalizer.process(juce::dsp::ProcessContextReplacing<float>(piece));
            dryWetMixer.mixWetSamples(mixed);
        }
    }

    // A non-finite sample (from NaN or infinite input) would stay in the filters' memories for
    // good. Silence this block and clear the memories, so the output recovers with the input.
    if (!isFinite(buffer, numSamples))
    {
        equalizer.reset();
        buffer.clear();
    }

    // 8. Output gain.
    outputGainSmoothed.setTargetValue(outGain->get());
    buffer.applyGain(outputGainSmoothed.getNextValue());

    // 9. Analyzer tap after processing.
    if (postAnalysis)
        feedAnalyzer();

    // 10. Output levels.
    const float outLeft = channelRms(buffer, 0, numSamples);
    outputLevelLeft.store(outLeft);
    outputLevelRight.store(numChannels == 2 ? channelRms(buffer, 1, numSamples) : outLeft);
}

//==============================================================================
double PluginProcessor::getTailLengthSeconds() const { return 0.0; }
bool PluginProcessor::acceptsMidi() const { return false; }
bool PluginProcessor::producesMidi() const { return false; }
bool PluginProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    return new PluginEditor(*this);
}

bool PluginProcessor::hasEditor() const { return true; }
int PluginProcessor::getNumPrograms() { return 1; }
int PluginProcessor::getCurrentProgram() { return 0; }
void PluginProcessor::setCurrentProgram(int) {}
const juce::String PluginProcessor::getProgramName(int) { return {}; }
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

    auto tree = StateTreeReader(data, (size_t)sizeInBytes).read();
    if (!tree.isValid() || !hasOnlyFiniteParameterValues(tree))
        return;

    // The parameter store resets any parameter the tree does not mention to its default. A
    // restored session keeps such parameters as they are, so give them a child with their
    // current value before the swap.
    for (auto* parameter : getParameters())
    {
        auto* withId = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        if (withId == nullptr || tree.getChildWithProperty("id", withId->getParameterID()).isValid())
            continue;
        juce::ValueTree child("PARAM");
        child.setProperty("id", withId->getParameterID(), nullptr);
        child.setProperty("value", withId->convertFrom0to1(withId->getValue()), nullptr);
        tree.appendChild(child, nullptr);
    }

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

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new PluginProcessor(); }
