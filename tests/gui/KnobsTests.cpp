// The rotary knobs: the filmstrip frame and value text they draw, and the resets a double click or
// an Alt click make.
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "ProcessorTestSupport.h"
#include "gui/Knobs.h"
#include "PluginProcessor.h"

using editortest::countDifferingPixels;
using testsupport::getPlain;
using testsupport::setPlain;

namespace
{
// Renders one filmstrip frame the way a knob of the given size draws it.
juce::Image filmstripFrame(const juce::Image& filmstrip, int frame, juce::Rectangle<int> size)
{
    // The image starts cleared to transparent, so a comparison sees only what the frame itself
    // draws, scaled to the knob's width and height.
    juce::Image image(juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
    juce::Graphics g(image);
    // Frames are square and stacked down the strip: each is as tall as the strip is wide, so frame
    // n starts at row n * s; for a strip 200 wide, frame 33 is the source square from y 6600.
    const int s = filmstrip.getWidth();
    // Scales the s by s source square to the knob's size.
    g.drawImage(filmstrip, 0, 0, size.getWidth(), size.getHeight(), 0, frame * s, s, s);
    return image;
}
} // namespace

//==============================================================================
struct KnobCase
{
    // One row per checked value: the parameter and knob type, the value set, the filmstrip index
    // the look-and-feel must pick for it, and the value text expected.
    const char* parameterID;
    RotaryKnob::Type type;
    float value;
    int frame;
    const char* text; // nullptr for knobs without value text
};

TEST(RotaryKnob, ShowsTheFilmstripFrameAndTextOfItsValue)
{
    // The range ends land on the first and the last expected frame (60 for the Big frequency knob,
    // 127 for the others), and -0.02 shares frame 64 with 0 while its text keeps the sign as "-0".
    const KnobCase cases[] = {
        {ParamIDs::bandFrequency[0], RotaryKnob::Big, 1000.0f, 33, nullptr},
        {ParamIDs::bandFrequency[0], RotaryKnob::Big, 20.0f, 0, nullptr},
        {ParamIDs::bandFrequency[0], RotaryKnob::Big, 20000.0f, 60, nullptr},
        {ParamIDs::dryWet, RotaryKnob::Analog, 0.5f, 64, nullptr},
        {ParamIDs::dryWet, RotaryKnob::Analog, 0.0f, 0, nullptr},
        {ParamIDs::dryWet, RotaryKnob::Analog, 1.0f, 127, nullptr},
        {ParamIDs::bandGain[0], RotaryKnob::Medium, 0.0f, 64, "0"},
        {ParamIDs::bandGain[0], RotaryKnob::Medium, -0.02f, 64, "-0"},
        {ParamIDs::bandGain[0], RotaryKnob::Medium, -3.46f, 55, "-3.5"},
        {ParamIDs::bandQuality[0], RotaryKnob::Medium, 0.707f, 64, "0.7"},
        {ParamIDs::bandQuality[0], RotaryKnob::Medium, 10.0f, 127, "10"},
    };

    // Each case builds a fresh knob attached to this one processor's state and sets its own value,
    // so earlier cases leave nothing the next one reads.
    PluginProcessor processor;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.parameterID) + " = " + juce::String(c.value));
        const bool big = c.type == RotaryKnob::Big;
        RotaryKnob knob(processor.getState(), c.parameterID, c.type);
        // Big knobs get 99 by 99 and the others 51 by 51, the sizes the editor layout gives its
        // frequency knob and its quality and gain knobs.
        knob.setBounds(0, 0, big ? 99 : 51, big ? 99 : 51);
        // The synchronous notification pushes the value through before the frame and text are
        // read.
        knob.setValue(c.value, juce::sendNotificationSync);

        auto& lnf = knob.knobLookAndFeel;
        ASSERT_TRUE(lnf.filmstrip.isValid());
        // positionOf turns the knob's value into a position, and frameIndexFor turns that position
        // into the filmstrip index.
        EXPECT_EQ(lnf.frameIndexFor(lnf.positionOf(knob)), c.frame);

        // The drawn picture is that frame: compare the top rows, which the value text never reaches.
        const auto snapshot = knob.createComponentSnapshot(knob.getLocalBounds());
        // Only the top quarter is compared: for a 51 pixel knob that is rows 0 to 11, above the
        // centred text that is 0.21 of the height tall.
        const juce::Rectangle<int> compared(0, 0, knob.getWidth(), knob.getHeight() / 4);
        EXPECT_EQ(countDifferingPixels(snapshot,
                                       filmstripFrame(lnf.filmstrip.decode(), c.frame, knob.getLocalBounds()),
                                       compared),
                  0);

        // Value text: the frame with the expected text on top, in 0xff78c896 at 0.21 of the knob
        // height, centred; drawn here independently, it must match the knob pixel for pixel.
        const auto reference = filmstripFrame(lnf.filmstrip.decode(), c.frame, knob.getLocalBounds());
        // Knobs with value text must draw exactly the reference text over the frame; knobs without
        // it must draw the bare frame.
        if (c.text != nullptr)
        {
            EXPECT_EQ(lnf.textFor(knob), juce::String(c.text));
            auto withText = reference.createCopy();
            {
                juce::Graphics g(withText);
                g.setColour(juce::Colour(0xff78c896));
                // 0.21 of a 51 pixel knob gives a font about 10.7 pixels high.
                g.setFont(juce::Font().withHeight(0.21f * (float)knob.getHeight()));
                g.drawText(c.text, knob.getLocalBounds(), juce::Justification::centred, false);
            }
            EXPECT_EQ(countDifferingPixels(snapshot, withText, knob.getLocalBounds()), 0);
            // Without the text more than 5 pixels differ, so the exact match above cannot pass for
            // a knob that draws no text.
            EXPECT_GT(countDifferingPixels(snapshot, reference, knob.getLocalBounds()), 5);
        }
        else
        {
            EXPECT_FALSE(lnf.showValueText);
            EXPECT_EQ(countDifferingPixels(snapshot, reference, knob.getLocalBounds()), 0);
        }
    }
}

TEST(RotaryKnob, ValueTextRoundsToOneDecimalAndDropsTrailingZeros)
{
    // The text has at most one decimal and no trailing zero: 2 gives "2", -3.46 gives "-3.5", 0.25
    // gives "0.2", and a small negative such as -0.02 keeps its sign as "-0" while 0.04 gives "0".
    const std::pair<float, const char*> cases[] = {{0.707f, "0.7"}, {2.0f, "2"},    {-3.46f, "-3.5"},
                                                   {10.0f, "10"},   {-0.02f, "-0"}, {0.04f, "0"},
                                                   {24.0f, "24"},   {0.25f, "0.2"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(RotaryKnob::RotaryLookAndFeel::valueText(value), juce::String(text)) << value;
}

TEST(RotaryKnob, DoubleClickAndAltClickResetTheCurrentParameter)
{
    PluginProcessor processor;
    RotaryKnob knob(processor.getState(), ParamIDs::bandFrequency[0], RotaryKnob::Big);
    knob.setBounds(0, 0, 99, 99);
    // The knob now points at the second band's frequency, and the reset must act on that parameter
    // and not on the one the knob was built with.
    knob.replaceAttachment(ParamIDs::bandFrequency[1]);

    for (bool alt : {false, true})
    {
        SCOPED_TRACE(alt ? "alt-click" : "double-click");
        // Each round first moves the parameter away from its reset value, so that the reset has
        // something to undo.
        setPlain(processor, ParamIDs::bandFrequency[1], 3000.0f);
        if (alt)
            editortest::click(knob, {50, 50}, juce::ModifierKeys::altModifier);
        else
            knob.mouseDoubleClick(editortest::mouseEvent(knob, {50, 50}, {}, {50, 50}, 2));
        // The reset brings the second band back to 200 Hz.
        EXPECT_NEAR(getPlain(processor, ParamIDs::bandFrequency[1]), 200.0f, 0.01f);
        // The parameter the knob was built with stays at 20 Hz, so the reset never reaches it.
        EXPECT_NEAR(getPlain(processor, ParamIDs::bandFrequency[0]), 20.0f, 0.01f);
    }
}
