// Just enough processor to own a parameter state shaped like the plug-in's: the preset tests
// and benchmarks build their own preset managers on it, without the equalizer or the one the
// real processor owns.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "state/PluginParameter.h"

class StateOnlyProcessor final : public juce::AudioProcessor
{
public:
    StateOnlyProcessor() : parameters(*this, nullptr, "TandrelEQ", createParameters()) {}

    const juce::String getName() const override { return "Tandrel EQ"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}

    juce::AudioProcessorValueTreeState parameters;
};
