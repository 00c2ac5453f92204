// The sliders' shared drag behaviour (sensitivity, fine dragging with Control, the Control wheel)
// and the vertical gain slider's relative drag.
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "ProcessorTestSupport.h"
#include "gui/Knobs.h"
#include "gui/Sliders.h"
#include "PluginProcessor.h"

#include <vector>

using testsupport::getPlain;

namespace
{
// One drag of the knob. When fineFromStart is set, Control is held from the press on.
struct DragCase
{
    const char* name;
    bool fineFromStart;
    std::vector<juce::Point<float>> moves; // offsets from the press point; last one is released
    double expected;                       // normalised position after the drag
};
} // namespace

TEST(SliderBase, DragSensitivityIs250PixelsOr5000WithControl)
{
    // At 250 pixels for the whole range, 100 up gives 100 / 250 = 0.4, and 250 with Control gives
    // 250 / 5000 = 0.05. Up and right both count, so 125 of each adds to 250 and gives 1.0. Moving
    // down from 0 clamps at the minimum.
    const DragCase cases[] = {
        {"250 up", false, {{0, -125}, {0, -250}}, 1.0},
        {"250 right", false, {{125, 0}, {250, 0}}, 1.0},
        {"125 up and 125 right", false, {{125, -125}}, 1.0},
        {"100 up", false, {{0, -100}}, 0.4},
        {"250 up with Control", true, {{0, -250}}, 0.05},
        {"100 down from the start stays at the minimum", false, {{0, 100}}, 0.0},
    };

    PluginProcessor processor;
    RotaryKnob knob(processor.getState(), ParamIDs::dryWet, RotaryKnob::Analog);
    knob.setBounds(0, 0, 74, 68);

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from 0 so that no case depends on the one before it.
        knob.setValue(0.0, juce::sendNotificationSync);
        editortest::Drag drag{knob, {37, 34}, c.fineFromStart ? juce::ModifierKeys::ctrlModifier : 0};
        drag.press();
        for (const auto& m : c.moves)
            drag.moveBy(m.x, m.y);
        drag.release(c.moves.back().x, c.moves.back().y);
        // Clears the fine setting, which outlives a release made with Control held, so the next
        // case drags at 250 pixels.
        knob.modifierKeysChanged({});
        EXPECT_NEAR(knob.valueToProportionOfLength(knob.getValue()), c.expected, 1e-6);
        // The attached parameter must follow too, its plain value equal to the expected
        // proportion.
        EXPECT_NEAR(getPlain(processor, ParamIDs::dryWet), c.expected, 1e-6);
    }
}

TEST(SliderBase, ControlPressedAndReleasedMidDragRecomputesTheWholeDrag)
{
    PluginProcessor processor;
    RotaryKnob knob(processor.getState(), ParamIDs::dryWet, RotaryKnob::Analog);
    knob.setBounds(0, 0, 74, 68);
    knob.setValue(0.0, juce::sendNotificationSync);

    editortest::Drag drag{knob, {37, 34}};
    drag.press();
    drag.moveBy(0, -100);
    EXPECT_NEAR(knob.getValue(), 0.4, 1e-6);

    // The knob is told of Control directly, and the drag's later events also carry it. Both are
    // set because they are separate paths.
    knob.modifierKeysChanged(juce::ModifierKeys::ctrlModifier);
    drag.mods = juce::ModifierKeys::ctrlModifier;
    drag.moveBy(0, -100);
    // Offsets are from the press point, so this is still 100 pixels, now read at 5000.
    EXPECT_NEAR(knob.getValue(), 0.02, 1e-6) << "100 / 5000 of the range above the start";

    knob.modifierKeysChanged({});
    drag.mods = {};
    drag.moveBy(0, -100);
    // Without Control the same 100 pixels are read at 250 again, giving 0.4 rather than a value
    // built on the fine part.
    EXPECT_NEAR(knob.getValue(), 0.4, 1e-6);

    // Released with Control held: the fine setting stays until Control goes.
    knob.modifierKeysChanged(juce::ModifierKeys::ctrlModifier);
    drag.mods = juce::ModifierKeys::ctrlModifier;
    drag.release(0, -100);
    EXPECT_EQ(knob.getMouseDragSensitivity(), 5000);
    knob.modifierKeysChanged({});
    EXPECT_EQ(knob.getMouseDragSensitivity(), 250);
}

TEST(SliderBase, ControlWheelMovesGainKnobByOneTwentiethOfTheRangePerUnit)
{
    PluginProcessor processor;
    RotaryKnob knob(processor.getState(), ParamIDs::bandGain[0], RotaryKnob::Medium);
    knob.setBounds(0, 0, 51, 51);
    knob.setValue(0.0, juce::sendNotificationSync);

    struct Recorder final : juce::AudioProcessorParameter::Listener
    {
        std::vector<float> values;
        void parameterValueChanged(int, float v) override { values.push_back(v); }
        void parameterGestureChanged(int, bool) override {}
    } recorder;
    auto* gain = processor.getState().getParameter(ParamIDs::bandGain[0]);
    gain->addListener(&recorder);

    juce::MouseWheelDetails wheel{};
    wheel.deltaY = 0.1f;
    const auto at = juce::Point<float>(25, 25);
    knob.mouseWheelMove(editortest::mouseEvent(knob, at, juce::ModifierKeys::ctrlModifier, at), wheel);
    EXPECT_NEAR(getPlain(processor, ParamIDs::bandGain[0]), 0.24f, 1e-5);
    wheel.deltaY = -0.1f;
    knob.mouseWheelMove(editortest::mouseEvent(knob, at, juce::ModifierKeys::ctrlModifier, at), wheel);
    EXPECT_NEAR(getPlain(processor, ParamIDs::bandGain[0]), 0.0f, 1e-5);
    gain->removeListener(&recorder);

    // The host saw only the fine values, never an intermediate coarse wheel step.
    ASSERT_EQ(recorder.values.size(), 2u);
    // The recorder holds normalised values, so they are converted back to plain before comparing.
    EXPECT_NEAR(gain->convertFrom0to1(recorder.values[0]), 0.24f, 1e-5);

    // Without Control the framework's own, coarser step applies.
    wheel.deltaY = 0.1f;
    // This starts from 0, where the second wheel move left it. The framework's step lands at 0.72,
    // three times the Control step.
    knob.mouseWheelMove(editortest::mouseEvent(knob, at, {}, at), wheel);
    EXPECT_NEAR(getPlain(processor, ParamIDs::bandGain[0]), 0.72f, 1e-4);
}

TEST(VerticalSlider, ClickOnTheTrackKeepsTheValueAndDragIsRelative)
{
    PluginProcessor processor;
    VerticalSlider slider(processor.getState(), VerticalSlider::Gain, ParamIDs::outGain);
    slider.setBounds(0, 0, 12, 247);
    slider.setValue(slider.proportionOfLengthToValue(0.5), juce::sendNotificationSync);
    const double before = slider.getValue();

    // A click near the top of the track does not jump the value there.
    editortest::click(slider, {6, 10});
    EXPECT_EQ(slider.getValue(), before);

    editortest::Drag drag{slider, {6, 10}};
    drag.press();
    drag.moveBy(40, -25); // sideways movement does not count
    drag.release(40, -25);
    // 25 pixels up moves 0.5 to 0.6, so the whole range spans 250 pixels, as on the knobs. The 40
    // pixels sideways add nothing here, unlike on the knob.
    EXPECT_NEAR(slider.valueToProportionOfLength(slider.getValue()), 0.6, 1e-2);

    // The thumb square sits on the track position, the bottom 5 % kept free.
    auto layout = slider.getLookAndFeel().getSliderLayout(slider);
    // Of the 247 rows, 5 % (12.35) leaves 235 for the track, with no text box.
    EXPECT_EQ(layout.sliderBounds, juce::Rectangle<int>(0, 0, 12, 235));
    EXPECT_TRUE(layout.textBoxBounds.isEmpty());
}
