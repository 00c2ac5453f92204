// The equalizer product's processor: runs the signal path on the host's audio thread, keeps the
// bands in step with the parameters and hands its state to the host.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

#include "TandrelProcessor.h"
#include "dsp/Equalizer.h"
#include "dsp/Glide.h"
#include "state/PluginParameter.h"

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

    // The six band records built from the current parameter values, band 1 first.
    Equalizer<float>::Records makeBandRecords() const;

    juce::Value selectedBand;

private:
    void updateEqualizer();
    void process(juce::AudioBuffer<float>& buffer, bool bypassedByHost);
    // Everything up to the output gain; returns what the output gain pass measured.
    GainPass runSignalPath(juce::AudioBuffer<float>& buffer);
    // Fades `buffer` (the processed piece) towards or away from `dry` along the bypass glide.
    void mixWithBypass(juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& dry);

    juce::AudioProcessorValueTreeState parameters;

    juce::AudioParameterFloat* inGain = nullptr;
    juce::AudioParameterFloat* outGain = nullptr;
    std::array<juce::AudioParameterBool*, ParamIDs::numBands> bandBypass{};
    std::array<juce::AudioParameterChoice*, ParamIDs::numBands> bandType{};
    std::array<juce::AudioParameterFloat*, ParamIDs::numBands> bandFrequency{};
    std::array<juce::AudioParameterFloat*, ParamIDs::numBands> bandGain{};
    std::array<juce::AudioParameterFloat*, ParamIDs::numBands> bandQuality{};
    juce::AudioParameterBool* processStereoMode = nullptr;
    juce::AudioParameterBool* prePostMode = nullptr;
    juce::AudioParameterFloat* dryWet = nullptr;
    juce::AudioParameterChoice* responseMode = nullptr;

public:
    Equalizer<float> equalizer;

private:
    juce::dsp::DryWetMixer<float> dryWetMixer;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> mixerWetVolume{1.0f};
    float mixProportion = 1.0f;     // the mixer's proportion, as last handed to it
    juce::ValueTree factoryPresets; // the embedded factory preset document, parsed once
    int preparedBlockSize = 0;
    int preparedMixerChannels = 1;

    // The host's bypass: how much of the processed signal is heard (1 in use, 0 bypassed), the
    // input of the piece being processed, and the glide's waypoints.
    Glide<1> hostBypassGlide;
    juce::AudioBuffer<float> bypassDry;
    double bypassGlideTimeConstant = 1.0;
    int bypassWaypointLength = 16;
    float bypassWetReached = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginProcessor)
};
