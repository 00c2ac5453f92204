// Hearing a band alone from the editor: the momentary press on a handle, the selected band's
// latching solo switch, the cue on the handle and the strip, and the audition ending with the
// editor.
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "PluginProcessor.h"
#include "ProcessorTestSupport.h"
#include "TestSupport.h"
#include "gui/Layout.h"
#include "gui/PluginEditor.h"

using editortest::countPixelsNear;
using editortest::mouseEvent;

namespace
{
// Handles get their places only when the curve is painted, so each test snapshots the curve once
// before calling this.
juce::Point<float> handleCentre(ResponseCurveComponent& curve, int band)
{
    return curve.getHandleBounds(band).toFloat().getCentre();
}

// Sends mouseDown straight to the component rather than through a window; the press point is also
// given as the event's down position.
void press(juce::Component& target, juce::Point<float> at, juce::ModifierKeys mods)
{
    target.mouseDown(mouseEvent(target, at, mods, at));
}

// The release carries no modifier keys, so ending an audition must not depend on Ctrl or the
// middle button still being held.
void release(juce::Component& target, juce::Point<float> at, int clicks = 1)
{
    target.mouseUp(mouseEvent(target, at, {}, at, clicks));
}

// Audition-coloured pixels in a ring around a band's handle.
int ringPixels(PluginEditor& editor, int band)
{
    auto& curve = editor.responseCurve;
    const auto picture = curve.createComponentSnapshot(curve.getLocalBounds());
    const auto handle = curve.getHandleBounds(band);
    // Counting inside the handle grown by 4 and subtracting the count inside it shrunk by 1 leaves
    // only a ring from 1 pixel inside the edge to 4 outside, so the handle's own fill never
    // counts; with 30 matches in the outer rectangle and 30 in the inner one the result is 0.
    return countPixelsNear(picture, handle.expanded(4), audition::colour, 40) -
           countPixelsNear(picture, handle.reduced(1), audition::colour, 40);
}

// Counts audition-coloured pixels in the strip's fixed mark area, with the same colour tolerance
// of 40 as the ring.
int stripTagPixels(PluginEditor& editor, int band)
{
    auto& strip = editor.responseCurve.getBand(band);
    const auto picture = strip.createComponentSnapshot(strip.getLocalBounds());
    return countPixelsNear(picture, designLayout::stripAuditionMark, audition::colour, 40);
}
} // namespace

TEST(AuditionControls, APressWithCtrlOrTheMiddleButtonHearsTheHandlesBandWhileHeld)
{
    PluginProcessor processor;
    PluginEditor editor(processor);
    auto& curve = editor.responseCurve;
    curve.createComponentSnapshot(curve.getLocalBounds()); // places the handles
    const auto ctrl =
        juce::ModifierKeys(juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier);
    const auto middle = juce::ModifierKeys(juce::ModifierKeys::middleButtonModifier);

    // Each case pairs a way of pressing with the band pressed and whether that band should be
    // heard; a plain left press starts a drag instead, so no band is heard.
    struct Case
    {
        const char* name;
        juce::ModifierKeys mods;
        int band;
        bool heard;
    } cases[] = {{"Ctrl and the left button", ctrl, 2, true},
                 {"the middle button", middle, 4, true},
                 {"the left button alone (a drag)",
                  juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 1, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto at = handleCentre(curve, c.band);
        // Checked before every press, this also shows that the previous case's release removed its
        // ring.
        EXPECT_EQ(ringPixels(editor, c.band), 0);
        press(curve, at, c.mods);
        // A value of -1 means no band is being heard.
        EXPECT_EQ(processor.getAuditionedBand(), c.heard ? c.band : -1);
        EXPECT_EQ(curve.getBand(c.band).isAuditioned(), c.heard);
        // The thresholds of 8 and 20 pixels let stray antialiased pixels pass while still
        // demanding a visible cue.
        EXPECT_EQ(ringPixels(editor, c.band) > 8, c.heard);
        EXPECT_EQ(stripTagPixels(editor, c.band) > 20, c.heard);
        release(curve, at);
        EXPECT_EQ(processor.getAuditionedBand(), -1);
        EXPECT_EQ(ringPixels(editor, c.band), 0);
        EXPECT_EQ(stripTagPixels(editor, c.band), 0);
    }

    // Held with Ctrl, the handle still drags its band, and the band stays heard all the way.
    const auto at = handleCentre(curve, 2);
    // The frequency is read before the gesture so the drag can be shown to raise it to more than
    // 1.5 times its start.
    const auto before = testsupport::getPlain(processor.getState(), ParamIDs::bandFrequency[2]);
    press(curve, at, ctrl);
    // The drag event keeps Ctrl held and the original press point, so the curve treats it as the
    // same gesture that started the audition.
    curve.mouseDrag(mouseEvent(curve, at + juce::Point<float>(60.0f, 0.0f), ctrl, at, 1, true));
    EXPECT_EQ(processor.getAuditionedBand(), 2);
    EXPECT_GT(testsupport::getPlain(processor.getState(), ParamIDs::bandFrequency[2]), before * 1.5f);
    release(curve, at + juce::Point<float>(60.0f, 0.0f));
    EXPECT_EQ(processor.getAuditionedBand(), -1);

    // A press beside every handle hears nothing.
    press(curve, {5.0f, 5.0f}, ctrl);
    EXPECT_EQ(processor.getAuditionedBand(), -1);
    release(curve, {5.0f, 5.0f});
}

TEST(AuditionControls, TheSoloSwitchLatchesTheSelectedBandUntilSwitchedOffOrTheEditorCloses)
{
    PluginProcessor processor;
    // The band is selected before the editor exists, so the switch's first press hears band 1.
    processor.selectedBand = 1;
    const auto ctrl =
        juce::ModifierKeys(juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier);
    {
        PluginEditor editor(processor);
        auto& solo = editor.soloButton;
        // The switch's area is mapped into the content component's coordinates and must match its
        // design rectangle exactly.
        EXPECT_EQ(editor.content.getLocalArea(&solo, solo.getLocalBounds()), designLayout::soloButton);
        EXPECT_FALSE(solo.getToggleState());

        editortest::click(solo, solo.getLocalBounds().getCentre().toFloat());
        EXPECT_TRUE(solo.getToggleState());
        EXPECT_EQ(processor.getAuditionedBand(), 1);
        const auto lit = solo.createComponentSnapshot(solo.getLocalBounds());
        // Lit means on average more than 8 audition-coloured pixels per column of the switch's
        // width.
        EXPECT_GT(countPixelsNear(lit, lit.getBounds(), audition::colour, 30),
                  lit.getBounds().getWidth() * 8);

        // It follows the selection; a held handle takes over while held.
        processor.selectedBand = 3;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20); // values notify asynchronously
        EXPECT_EQ(processor.getAuditionedBand(), 3);
        EXPECT_TRUE(editor.responseCurve.getBand(3).isAuditioned());
        EXPECT_FALSE(editor.responseCurve.getBand(1).isAuditioned());
        testsupport::writeSnapshot(editor.createComponentSnapshot(editor.getLocalBounds()),
                                   "editor-solo-band-4");
        auto& curve = editor.responseCurve;
        // Painting places the handles before the handle of band 5 is looked up.
        curve.createComponentSnapshot(curve.getLocalBounds());
        const auto at = handleCentre(curve, 5);
        press(curve, at, ctrl);
        EXPECT_EQ(processor.getAuditionedBand(), 5);
        release(curve, at);
        // Letting go of the handle returns to the latched band, 3, instead of ending the audition.
        EXPECT_EQ(processor.getAuditionedBand(), 3);

        editortest::click(solo, solo.getLocalBounds().getCentre().toFloat());
        EXPECT_FALSE(solo.getToggleState());
        EXPECT_EQ(processor.getAuditionedBand(), -1);
        const auto dark = solo.createComponentSnapshot(solo.getLocalBounds());
        // Switched off, fewer than 4 pixels may still be near the audition colour.
        EXPECT_LT(countPixelsNear(dark, dark.getBounds(), audition::colour, 30), 4);

        editortest::click(solo, solo.getLocalBounds().getCentre().toFloat());
        // Switched on again, it hears the current selection, 3, not band 1, where the test
        // started.
        EXPECT_EQ(processor.getAuditionedBand(), 3);
    }
    // Closed with the switch on: the audition ends, and the next editor opens with it off.
    EXPECT_EQ(processor.getAuditionedBand(), -1);
    PluginEditor reopened(processor);
    // The switch starts off in the new editor even though it was on when the previous editor
    // closed.
    EXPECT_FALSE(reopened.soloButton.getToggleState());
    EXPECT_EQ(processor.getAuditionedBand(), -1);
}
