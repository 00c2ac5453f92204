// The response switch: it shows the parameter's choice, a click on the other segment chooses it
// as one complete gesture for the host, and a click on the chosen one sends nothing.
#include <gtest/gtest.h>

#include <vector>

#include "EditorTestSupport.h"
#include "PluginProcessor.h"
#include "TestSupport.h"
#include "gui/ResponseModeSwitch.h"

namespace
{
struct Recorder final : juce::AudioProcessorParameter::Listener
{
    std::vector<juce::String> events;
    void parameterValueChanged(int, float v) override { events.push_back("value " + juce::String(v)); }
    void parameterGestureChanged(int, bool starting) override
    {
        events.push_back(starting ? "begin" : "end");
    }
};
} // namespace

TEST(ResponseModeSwitch, ClickChoosesASegmentAsOneGestureAndTheChoiceIsFilled)
{
    PluginProcessor processor;
    ResponseModeSwitch control(processor.getState(), ParamIDs::responseMode);
    control.setBounds(0, 0, 163, 15);
    auto* parameter = processor.getState().getParameter(ParamIDs::responseMode);
    Recorder recorder;
    parameter->addListener(&recorder);

    const auto digital = control.getSegmentBounds(0).getCentre();
    const auto matched = control.getSegmentBounds(1).getCentre();
    const juce::Colour accent(0xff2dafc3);
    const auto filled = [&](int segment)
    {
        const auto image = control.createComponentSnapshot(control.getLocalBounds());
        return editortest::countPixelsNear(image, control.getSegmentBounds(segment).toNearestInt().reduced(4),
                                           accent, 8);
    };
    EXPECT_EQ(control.getChoice(), 0);
    EXPECT_GT(filled(0), 20);
    EXPECT_EQ(filled(1), 0);

    editortest::click(control, digital); // already chosen: nothing reaches the host
    EXPECT_TRUE(recorder.events.empty());

    editortest::click(control, matched);
    EXPECT_EQ(parameter->getValue(), 1.0f);
    EXPECT_EQ(recorder.events, (std::vector<juce::String>{"begin", "value 1", "end"}));
    EXPECT_EQ(control.getChoice(), 1);
    EXPECT_EQ(filled(0), 0);
    EXPECT_GT(filled(1), 20);

    // A host's change shows once the attachment has delivered it on the message thread.
    parameter->setValueNotifyingHost(0.0f);
    testsupport::runMessagesUntil([&] { return control.getChoice() == 0; }, 2000);
    EXPECT_EQ(control.getChoice(), 0);
    parameter->removeListener(&recorder);
}
