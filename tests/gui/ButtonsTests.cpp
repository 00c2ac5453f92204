// The preset strip's drawn buttons and the parameter switches.
#include <gtest/gtest.h>

#include "gui/Buttons.h"
#include "EditorTestSupport.h"
#include "PluginProcessor.h"

namespace
{
using editortest::countDifferingPixels;
using editortest::countPixelsNear;

// Alpha is forced to 255 so the comparisons look only at colour, whatever alpha the snapshot
// holds.
juce::Colour opaque(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y).withAlpha((juce::uint8)255);
}

// The label's region of the 126 × 54 face: from x 45 to the right edge, over the full height.
const juce::Rectangle<int> textArea{45, 0, 81, 54};
} // namespace

// The face's fill and label colour expected for one mouse state, as ARGB values.
struct FaceCase
{
    juce::Button::ButtonState state;
    juce::uint32 fill;
    juce::uint32 text;
};

TEST(PressButton, SaveFaceShowsFillAndTextColourOfEachMouseState)
{
    const FaceCase cases[] = {{juce::Button::buttonNormal, 0xff383c47, 0xffffffff},
                              {juce::Button::buttonOver, 0xff53596a, 0xffd1d4dc},
                              {juce::Button::buttonDown, 0xff56d0ff, 0xff13171b}};

    PressButton button(PressButton::Save);
    // The face's own size, so the snapshot's pixel positions match the coordinates checked below.
    button.setBounds(0, 0, PressButton::faceWidth, PressButton::faceHeight);

    for (const auto& c : cases)
    {
        SCOPED_TRACE((int)c.state);
        button.setState(c.state);
        const auto snapshot = button.createComponentSnapshot(button.getLocalBounds());

        // With alpha forced to opaque, both the corner outside the outline and the outline itself
        // read as black.
        EXPECT_EQ(opaque(snapshot, 0, 0), juce::Colour(0xff000000)) << "corner outside the outline";
        EXPECT_EQ(opaque(snapshot, 1, 27), juce::Colour(0xff000000)) << "outline";
        EXPECT_EQ(opaque(snapshot, 8, 27), juce::Colour(c.fill)) << "face left of the icon";
        EXPECT_EQ(opaque(snapshot, 120, 5), juce::Colour(c.fill)) << "face above the text";
        // The label's ink is the state's text colour: the pixel most unlike the face carries it.
        EXPECT_LE(editortest::channelDistance(
                      editortest::mostDifferentPixel(snapshot, textArea, juce::Colour(c.fill)),
                      juce::Colour(c.text)),
                  32);
        // The icon sits between the outline and the label.
        EXPECT_GT(24 * 34 - countPixelsNear(snapshot, {14, 10, 24, 34}, juce::Colour(c.fill), 0), 30);
    }
}

TEST(PressButton, DeleteKeepsItsIconOnHoverAndChangesOnlyFaceAndText)
{
    PressButton button(PressButton::Delete);
    // drawButton returns the picture for a state and type directly, so these checks need no bounds
    // or snapshot.
    const auto normal = button.drawButton(PressButton::Normal, PressButton::Delete);
    const auto over = button.drawButton(PressButton::Over, PressButton::Delete);
    const auto down = button.drawButton(PressButton::Down, PressButton::Delete);

    // These are assertions because the pixel loops below assume a 126 × 54 picture.
    ASSERT_EQ(normal.getWidth(), 126);
    ASSERT_EQ(normal.getHeight(), 54);
    // (60, 5) lies in the face above both the icon and the label, so it shows only the fill.
    EXPECT_EQ(opaque(normal, 60, 5), juce::Colour(0xff383c47));
    EXPECT_EQ(opaque(over, 60, 5), juce::Colour(0xff53596a));

    // On hover only the face changes; the icon's own pixels stay, so no pixel of the icon area
    // moves by more than the face colours differ. Pressed uses another icon and moves further.
    const int faceStep = editortest::channelDistance(juce::Colour(0xff383c47), juce::Colour(0xff53596a));
    int overMoves = 0, downMoves = 0;
    // The loops cover the icon's area, 24 × 34 pixels starting at (10, 8).
    for (int y = 8; y < 42; ++y)
        for (int x = 10; x < 34; ++x)
        {
            overMoves =
                juce::jmax(overMoves, editortest::channelDistance(opaque(normal, x, y), opaque(over, x, y)));
            downMoves =
                juce::jmax(downMoves, editortest::channelDistance(opaque(normal, x, y), opaque(down, x, y)));
        }
    // The 2-level margin allows for rounding where antialiased icon edges blend with the face.
    EXPECT_LE(overMoves, faceStep + 2);
    // A rise of more than 40 levels beyond the face change can only come from different icon
    // artwork.
    EXPECT_GT(downMoves, faceStep + 40);
}

TEST(PressButton, ArrowButtonsShowTheirArtworkAndOverImage)
{
    for (auto type : {PressButton::Next, PressButton::Previous})
    {
        SCOPED_TRACE((int)type);
        PressButton button(type);
        ASSERT_NE(button.getNormalImage(), nullptr);
        ASSERT_NE(button.getOverImage(), nullptr);
        ASSERT_NE(button.getDownImage(), nullptr);
        button.setBounds(0, 0, 42, 40);
        const auto normal = button.createComponentSnapshot(button.getLocalBounds());
        button.setState(juce::Button::buttonOver);
        const auto over = button.createComponentSnapshot(button.getLocalBounds());
        EXPECT_GT(countDifferingPixels(normal, over, {0, 0, 42, 40}), 20);
        // Arrow buttons stay momentary: a click does not latch them.
        EXPECT_FALSE(button.getClickingTogglesState());
    }
}

TEST(ImageToggleButton, ClickTogglesTheBoundParameterAndSwapsTheImage)
{
    PluginProcessor processor;
    auto* parameter = processor.getState().getParameter(ParamIDs::processStereoMode);
    ASSERT_NE(parameter, nullptr);
    // The switch state is read from the normalised value, on at 0.5 or above.
    const bool initial = parameter->getValue() >= 0.5f;

    ImageToggleButton toggle(processor.getState(), ParamIDs::processStereoMode, ImageToggleButton::Large);
    toggle.setBounds(0, 0, 81, 73);
    EXPECT_EQ(toggle.getToggleState(), initial);
    const auto before = toggle.createComponentSnapshot(toggle.getLocalBounds());

    // The clicks go through the window system's peer, so the toggle needs a real window on a
    // display.
    ASSERT_TRUE(editortest::prepareDisplayForWindows()) << "needs a display (run under xvfb-run)";
    toggle.addToDesktop(0);
    toggle.setVisible(true);
    ASSERT_NE(toggle.getPeer(), nullptr) << "needs a display (run under xvfb-run)";
    // (40, 36) is about the centre of the 81 × 73 toggle.
    editortest::peerClick(toggle, {40.0f, 36.0f});

    EXPECT_EQ(toggle.getToggleState(), !initial);
    EXPECT_EQ(parameter->getValue() >= 0.5f, !initial);
    const auto after = toggle.createComponentSnapshot(toggle.getLocalBounds());
    // Swapping the image must change more than 100 pixels.
    EXPECT_GT(countDifferingPixels(before, after, {0, 0, 81, 73}), 100);
    EXPECT_EQ(toggle.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::PointingHandCursor));
    // The second click must set the parameter back to its starting value, which shows the click
    // toggles it rather than setting it.
    editortest::peerClick(toggle, {40.0f, 36.0f});
    EXPECT_EQ(parameter->getValue() >= 0.5f, initial);
    toggle.removeFromDesktop();
}
