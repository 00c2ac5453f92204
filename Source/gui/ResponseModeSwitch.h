// The "Response" switch: two segments, "Digital" and "Analog-matched", bound to the response
// parameter. A click on a segment chooses it as one complete gesture for the host.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class ResponseModeSwitch final : public juce::Component, public juce::SettableTooltipClient
{
public:
    ResponseModeSwitch(juce::AudioProcessorValueTreeState& tree, const juce::String& parameterID);
    ~ResponseModeSwitch() override;

    void paint(juce::Graphics&) override;
    void mouseDown(const juce::MouseEvent&) override;

    // The segment a point (in this component's coordinates) falls in: 0 "Digital", 1 "Analog-matched".
    int segmentAt(juce::Point<float> point) const noexcept;
    int getChoice() const noexcept { return choice; }
    juce::Rectangle<float> getSegmentBounds(int index) const noexcept;

private:
    juce::AudioParameterChoice* parameter = nullptr;
    juce::ParameterAttachment attachment;
    juce::StringArray names;
    int choice = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ResponseModeSwitch)
};
