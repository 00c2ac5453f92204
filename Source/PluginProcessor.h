// The equalizer product's processor: its parameters and session state, and the bands with the
// dry/wet mix that the base processor runs between its input and output stages.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>

#include "TandrelProcessor.h"
#include "dsp/BandAudition.h"
#include "dsp/Equalizer.h"
#include "state/ParameterReferences.h"

// The six band records as the parameters stand, band 1 first.
Equalizer<float>::Records makeBandRecords(const ParameterReferences& parameters);

//==============================================================================
class PluginProcessor final : public TandrelProcessor, public juce::AudioProcessorValueTreeState::Listener
{
public:
    PluginProcessor();
    ~PluginProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    using juce::AudioProcessor::processBlock;
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    // The host's own bypass: the output fades to the input and stays exactly the input, while
    // the bands keep running so that switching back fades in from settled filters.
    using juce::AudioProcessor::processBlockBypassed;
    void processBlockBypassed(juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    juce::AudioProcessorValueTreeState& getState() override;
    juce::String getVersionString() override;
    juce::String getPluginNameWithoutSpaces() const override;

    void parameterChanged(const juce::String& parameterID, float newValue) override;

    // What the editor reads: every parameter by type, and the bands the response curve draws.
    const ParameterReferences& getParameterReferences() const noexcept { return parameterReferences; }
    Equalizer<float>& getEqualizer() noexcept { return equalizer; }

    juce::Value selectedBand;

    // The band the editor auditions (0 to 5), or -1 for none: while one is set, what is heard is
    // that band's region alone (see BandAudition), faded in and out. Editor state only: not a
    // parameter, not saved, never seen by a host. Any thread.
    void setAuditionedBand(int band) noexcept;
    int getAuditionedBand() const noexcept { return auditionedBand.load(); }

private:
    void processBands(juce::AudioBuffer<float>& buffer) noexcept override;
    void resetBands() noexcept override;
    bool analyzerFollowsOutput() const noexcept override;
    // The bands and the dry/wet mix.
    void processBandsAndMix(juce::AudioBuffer<float>& buffer) noexcept;

    juce::AudioProcessorValueTreeState parameters;
    ParameterReferences parameterReferences{parameters};

    Equalizer<float> equalizer;
    // Above zero while a session is restored: the store's listeners then leave the bands alone
    // and the restore updates them once, with every restored value.
    std::atomic<int> bandUpdatesHeld{0};

    std::atomic<int> auditionedBand{-1};
    BandAudition audition; // audio thread, once prepared

    juce::dsp::DryWetMixer<float> dryWetMixer;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> mixerWetVolume{1.0f};
    float mixProportion = 1.0f;     // the mixer's proportion, as last handed to it
    juce::ValueTree factoryPresets; // the embedded factory preset document, parsed once
    int preparedMixerChannels = 1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginProcessor)
};
