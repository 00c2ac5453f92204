// The equalizer's processor: parameters, band updates, the bands and the mix, session state.
#include "PluginProcessor.h"

#include "state/ParameterState.h"
#include "state/StateTreeReader.h"

#include <BinaryData.h>

namespace
{
constexpr double mixerRampSeconds = 0.05; // juce::dsp::DryWetMixer's volume ramp
// Time constant of each of the three smoothers a band change passes through: a change is heard
// in full after about 0.2 s (half of it after 30 ms), and what it adds more than 1 kHz away from
// a tone stays over 100 dB below the tone.
constexpr double glideSeconds = 0.01;

} // namespace

Equalizer<float>::Records makeBandRecords(const ParameterReferences& parameters)
{
    Equalizer<float>::Records records;
    const bool analogMatched = parameters.responseMode.getIndex() == 1;
    for (size_t band = 0; band < records.size(); ++band)
    {
        const auto& p = parameters.bands[band];
        records[band] = {p.bypass.get(),  p.type.getIndex(), p.frequency.get(),     p.gain.get(),
                         p.quality.get(), analogMatched,     p.placement.getIndex()};
    }
    return records;
}

//==============================================================================
PluginProcessor::PluginProcessor()
    // The state type is the product's name without spaces; this class's getName() already answers
    // here, as construction has reached it.
    : parameters(*this, nullptr, PluginProcessor::getPluginNameWithoutSpaces(), createParameters())
{
    const auto& p = parameterReferences;
    attachStageParameters({p.inGain, p.outGain, p.processStereoMode, p.prePostMode});

    equalizer.setRecordSource([&p] { return makeBandRecords(p); });
    equalizer.setGlideTime(glideSeconds);

    // Every value that goes into a band record, band 1 first.
    for (const auto& band : p.bands)
        for (const auto* value : band.all())
            parameters.addParameterListener(value->getParameterID(), this);
    parameters.addParameterListener(p.responseMode.getParameterID(), this);

    factoryPresets = juce::ValueTree::fromXml(
        juce::String::fromUTF8(BinaryData::FactoryPresets_xml, BinaryData::FactoryPresets_xmlSize));
    createPresetManager(parameters, factoryPresets);

    selectedBand = 0;

    // The bands hold their silent initial coefficients until someone applies the parameters; an
    // editor opened before the host prepares (or a Standalone without an audio device) would
    // show them all at 1 kHz on no line at all.
    equalizer.update();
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

void PluginProcessor::parameterChanged(const juce::String&, float)
{
    // Also before the first preparation: an editor opened before the host starts audio (or a
    // Standalone without an audio device) shows the bands from these records and coefficients,
    // computed at 44.1 kHz until preparation recomputes them at the host's rate.
    if (bandUpdatesHeld.load() == 0)
        equalizer.update();
}

//==============================================================================
void PluginProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const auto numChannels = (juce::uint32)getMainBusNumInputChannels();
    prepareStages(sampleRate, maximumExpectedSamplesPerBlock, (int)numChannels);

    equalizer.prepare({sampleRate, (juce::uint32)juce::jmax(0, maximumExpectedSamplesPerBlock), numChannels});
    audition.prepare(sampleRate, maximumExpectedSamplesPerBlock, (int)numChannels);

    // The mixer needs at least one channel and one sample to prepare its buffers.
    preparedMixerChannels = (int)juce::jmax(1u, numChannels);
    dryWetMixer.prepare({sampleRate, (juce::uint32)juce::jmax(1, maximumExpectedSamplesPerBlock),
                         (juce::uint32)preparedMixerChannels});
    // Follows the mixer's wet volume (same ramp, same targets, same steps), so the block knows
    // when the mixer has settled at full wet.
    mixerWetVolume.reset(sampleRate, mixerRampSeconds);
    mixerWetVolume.setCurrentAndTargetValue(mixProportion);

    equalizer.update();
}

void PluginProcessor::releaseResources() {}

void PluginProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processStages(buffer, false);
}

void PluginProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processStages(buffer, true);
}

void PluginProcessor::setAuditionedBand(int band) noexcept
{
    auditionedBand.store(band >= 0 && band < Equalizer<float>::numBands ? band : -1);
}

bool PluginProcessor::analyzerFollowsOutput() const noexcept
{
    return audition.isHeard();
}

void PluginProcessor::processBands(juce::AudioBuffer<float>& buffer) noexcept
{
    // The bands keep running under an audition, so that its end fades back to settled filters.
    const int band = auditionedBand.load(std::memory_order_relaxed);
    const bool auditioned = audition.begin(buffer, band >= 0);
    processBandsAndMix(buffer);
    if (auditioned)
        audition.mix(buffer, band, band >= 0 ? &equalizer.getAuditionShape(band) : nullptr);
}

void PluginProcessor::processBandsAndMix(juce::AudioBuffer<float>& buffer) noexcept
{
    // Dry copy, the six bands and the dry/wet mix.
    const int numChannels = buffer.getNumChannels();
    mixProportion = juce::jlimit(0.0f, 1.0f, parameterReferences.dryWet.get());
    dryWetMixer.setWetMixProportion(mixProportion);
    mixerWetVolume.setTargetValue(mixProportion);

    juce::dsp::AudioBlock<float> block(buffer);
    // Settled at full wet the mixer gives wet * 1 + dry * 0 and keeps no state that changes; the
    // bands produce exactly that without the copy.
    if (mixProportion == 1.0f && !mixerWetVolume.isSmoothing() && numChannels <= preparedMixerChannels)
    {
        equalizer.processAsFullWetMix(block);
        return;
    }
    auto mixed = block.getSubsetChannelBlock(0, (size_t)juce::jmin(numChannels, preparedMixerChannels));
    dryWetMixer.pushDrySamples(mixed);
    equalizer.process(juce::dsp::ProcessContextReplacing<float>(block));
    dryWetMixer.mixWetSamples(mixed);
    mixerWetVolume.skip(buffer.getNumSamples());
}

void PluginProcessor::resetBands() noexcept
{
    equalizer.reset();
    audition.reset();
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

    // A chunk of another plug-in (or with a damaged type name) is not ours.
    auto tree = readStateTree(data, (size_t)sizeInBytes);
    if (!tree.hasType(getPluginNameWithoutSpaces()))
        return;

    // One damaged value costs only that parameter's restore, never the whole session.
    ParameterState::keepCurrentValuesInPlaceOfUnusableOnes(tree, parameters);

    // A restored session keeps the parameters it does not mention as they are. A parameter
    // added after the first release is the exception: a session without it was saved before it
    // existed and sounds as it did then with the parameter's default.
    ParameterState::addMissingParameters(
        tree, parameters, [](const juce::RangedAudioParameter& p) { return p.getVersionHint() <= 1; });

    ++bandUpdatesHeld;
    parameters.replaceState(tree);
    --bandUpdatesHeld;
    equalizer.update();
}

bool PluginProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == output;
}
