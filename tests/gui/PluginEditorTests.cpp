// The editor: layout, band re-pointing, the refresh timer, the shared tooltip window, teardown
// while audio runs, the readouts, and snapshots for review.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include "EditorTestSupport.h"
#include "RepaintCounter.h"
#include "ProcessorTestSupport.h"
#include "gui/PluginEditor.h"
#include "TestSupport.h"
#include "PluginProcessor.h"

using editortest::countPixelsNear;
using testsupport::getPlain;
using testsupport::setPlain;

namespace
{
// Runs the message loop for the given time so that the timers and asynchronous updates the editor
// posted get delivered.
void pumpMessages(int milliseconds = 20)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

juce::File outputFolder()
{
    // Pictures are written next to the test executable.
    return juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory();
}
} // namespace

//==============================================================================
TEST(EditorLayout, MatchesTheLayoutTableAtDefaultSize)
{
    PluginProcessor processor;
    PluginEditor editor(processor);
    auto& main = editor.mainPanel;

    // Each row pairs a component's actual bounds with the design value at default size; bounds are
    // relative to each component's parent, so the analyzer, meters and gain sliders are in
    // mainPanel coordinates, which start 38 pixels down the editor.
    const struct
    {
        const char* name;
        juce::Rectangle<int> actual, expected;
    } rows[] = {
        {"editor", editor.getBounds(), {0, 0, 1250, 375}},
        {"topPanel", editor.topPanel.getBounds(), {0, 0, 1250, 38}},
        {"mainPanel", main.getBounds(), {0, 38, 1250, 338}},
        {"analyzer", main.analyzer->getBounds(), {396, 40, 570, 203}},
        {"inputReadoutArea", designLayout::inputGainReadout, {54, 336, 62, 15}},
        {"outputReadoutArea", designLayout::outputGainReadout, {1138, 336, 62, 15}},
        {"responseCurve", editor.responseCurve.getBounds(), {396, 79, 570, 255}},
        {"savePresetOverlay", editor.savePresetOverlay->getBounds(), {0, 0, 1250, 375}},
        {"deleteOverlay", editor.deleteOverlay->getBounds(), {0, 0, 1250, 375}},
        {"frequencyKnob", editor.frequencyKnob->getBounds(), {180, 124, 99, 99}},
        {"qualityKnob", editor.qualityKnob->getBounds(), {158, 272, 51, 51}},
        {"gainKnob", editor.gainKnob->getBounds(), {261, 274, 51, 51}},
        {"stereoModeButton", editor.stereoModeButton->getBounds(), {1019, 79, 81, 73}},
        {"prePostButton", editor.prePostButton->getBounds(), {1019, 178, 81, 73}},
        {"dryWetKnob", editor.dryWetKnob->getBounds(), {1022, 274, 74, 68}},
        {"presetBox", editor.topPanel.presetBox->getBounds(), {360, 8, 375, 27}},
        {"inputMeter", main.inputMeter->getBounds(), {77, 39, 18, 247}},
        {"inputGainSlider", main.inputGainSlider->getBounds(), {80, 41, 12, 247}},
        {"outputMeter", main.outputMeter->getBounds(), {1161, 41, 18, 254}},
        {"outputGainSlider", main.outputGainSlider->getBounds(), {1164, 37, 12, 254}},
        {"frequency readout", editor.getFrequencyReadoutArea(), {200, 234, 62, 4}},
        {"frequency refresh", editor.getFrequencyRefreshArea(), {188, 225, 75, 22}},
        {"version text", designLayout::versionText, {12, 19, 250, 4}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.actual, row.expected) << row.name;
}

TEST(EditorLayout, ChildrenAreStackedBackToFrontInConstructionOrder)
{
    PluginProcessor processor;
    PluginEditor editor(processor);
    auto& main = editor.mainPanel;

    // Children are listed back to front: the later in the list, the more in front, so the solo
    // button is frontmost and the two overlays lie behind every control.
    const std::vector<juce::Component*> editorOrder{&editor.topPanel,
                                                    &main,
                                                    editor.savePresetOverlay.get(),
                                                    editor.deleteOverlay.get(),
                                                    editor.stereoModeButton.get(),
                                                    editor.prePostButton.get(),
                                                    editor.responseModeSwitch.get(),
                                                    &editor.responseCurve,
                                                    editor.frequencyKnob.get(),
                                                    editor.qualityKnob.get(),
                                                    editor.gainKnob.get(),
                                                    editor.dryWetKnob.get(),
                                                    &editor.soloButton};
    const std::vector<juce::Component*> mainOrder{main.inputMeter.get(), main.outputMeter.get(),
                                                  main.inputGainSlider.get(), main.outputGainSlider.get(),
                                                  main.analyzer.get()};
    // The editor holds the scaled content and, in front, its corner resizer.
    ASSERT_EQ(editor.getNumChildComponents(), 2);
    // Child index 0 is the backmost: the content that holds the scaled design, with the corner
    // resizer in front of it.
    EXPECT_EQ(editor.getChildComponent(0), &editor.content);
    EXPECT_NE(dynamic_cast<juce::ResizableCornerComponent*>(editor.getChildComponent(1)), nullptr);
    EXPECT_EQ(editor.content.getChildren(),
              juce::Array<juce::Component*>(editorOrder.data(), (int)editorOrder.size()));
    EXPECT_EQ(main.getChildren(), juce::Array<juce::Component*>(mainOrder.data(), (int)mainOrder.size()));
    ASSERT_EQ(editor.topPanel.getNumChildComponents(), 1);
    EXPECT_EQ(editor.topPanel.getChildComponent(0), editor.topPanel.presetBox.get());
    // Every listed child is visible except the two overlays.
    for (auto* child : editorOrder)
        EXPECT_EQ(child->isVisible(),
                  child != editor.savePresetOverlay.get() && child != editor.deleteOverlay.get());
    // The editor draws with its own look-and-feel member, whose background colour is checked next.
    EXPECT_EQ(&editor.getLookAndFeel(), &editor.lookAndFeel);
    EXPECT_EQ(editor.getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId),
              juce::Colour(0xff323e44));
}

//==============================================================================
TEST(EditorBands, RepointingFromBandOneToThreeLeavesBandOneUntouched)
{
    PluginProcessor processor;
    // The third band's gain is set before the editor exists, so re-pointing must show the stored
    // value as "6".
    setPlain(processor, ParamIDs::bandGain[2], 6.0f);
    PluginEditor editor(processor);
    EXPECT_EQ(editor.gainKnob->getParameterID(), juce::String(ParamIDs::bandGain[0]));

    // The editor picks up the new selection asynchronously, so the message loop runs until the
    // gain knob follows.
    processor.selectedBand = 2;
    ASSERT_TRUE(testsupport::runMessagesUntil(
        [&] { return editor.gainKnob->getParameterID() == juce::String(ParamIDs::bandGain[2]); }));

    EXPECT_EQ(editor.frequencyKnob->getParameterID(), juce::String(ParamIDs::bandFrequency[2]));
    EXPECT_EQ(editor.qualityKnob->getParameterID(), juce::String(ParamIDs::bandQuality[2]));
    EXPECT_EQ(editor.gainKnob->getParameterID(), juce::String(ParamIDs::bandGain[2]));
    EXPECT_EQ(editor.gainKnob->knobLookAndFeel.textFor(*editor.gainKnob), "6");

    const float gain1 = getPlain(processor, ParamIDs::bandGain[0]);
    // The press lands at the centre of the 51 by 51 gain knob.
    editortest::Drag drag{*editor.gainKnob, {25, 25}};
    drag.press();
    drag.moveBy(0, -25); // a tenth of 48 dB
    drag.release(0, -25);
    // 6 dB plus a tenth of 48 dB gives 10.8 dB on the third band, while the first band's gain
    // keeps its exact value.
    EXPECT_NEAR(getPlain(processor, ParamIDs::bandGain[2]), 10.8f, 1e-4);
    EXPECT_EQ(getPlain(processor, ParamIDs::bandGain[0]), gain1);

    // A value outside the six bands leaves the knobs where they are.
    processor.selectedBand = 9;
    // Gives the editor its chance to react before the check shows that it ignored band 9.
    pumpMessages();
    EXPECT_EQ(editor.gainKnob->getParameterID(), juce::String(ParamIDs::bandGain[2]));
}

TEST(EditorBands, OpeningWithBandFourSelectedShowsBandFourAtOnce)
{
    PluginProcessor processor;
    setPlain(processor, ParamIDs::bandQuality[3], 2.0f);
    // The selection is made and delivered before the editor exists, so the constructor itself has
    // to read it.
    processor.selectedBand = 3;
    pumpMessages();

    PluginEditor editor(processor); // no message loop between construction and the checks
    EXPECT_EQ(editor.frequencyKnob->getParameterID(), juce::String(ParamIDs::bandFrequency[3]));
    EXPECT_EQ(editor.qualityKnob->getParameterID(), juce::String(ParamIDs::bandQuality[3]));
    EXPECT_EQ(editor.gainKnob->getParameterID(), juce::String(ParamIDs::bandGain[3]));
    // The fourth band's frequency of 5000 Hz is also what the text check below expects as "5.00
    // kHz".
    EXPECT_NEAR(editor.frequencyKnob->getValue(), 5000.0, 0.01);
    EXPECT_EQ(editor.qualityKnob->knobLookAndFeel.textFor(*editor.qualityKnob), "2");
    EXPECT_EQ(editor.frequencyKnob->getTextFromValue(editor.frequencyKnob->getValue()), "5.00 kHz");
}

TEST(EditorRefresh, TimerRepaintsMetersAndReadoutsOnlyWhenWhatTheyShowChanged)
{
    // Records every area invalidated on the component it is attached to.
    struct Areas final : juce::CachedComponentImage
    {
        // Stands in for the component's cached image, so invalidations land in this record and no
        // real painting is scheduled.
        void paint(juce::Graphics&) override {}
        bool invalidateAll() override
        {
            // A whole-component invalidation counts as touching every watched area.
            all = true;
            return true;
        }
        bool invalidate(const juce::Rectangle<int>& area) override
        {
            areas.push_back(area);
            return true;
        }
        void releaseResources() override {}
        // True if anything was invalidated at all, or if any recorded area overlaps the watched
        // one.
        bool touches(juce::Rectangle<int> watched) const
        {
            return all ||
                   std::any_of(areas.begin(), areas.end(), [&](auto a) { return a.intersects(watched); });
        }
        std::vector<juce::Rectangle<int>> areas;
        bool all = false;
    };

    PluginProcessor processor;
    PluginEditor editor(processor);
    // With the timer stopped, timerCallback runs only when the tick below calls it.
    editor.stopTimer();
    // These pointers stay usable after the components take the two recorders.
    auto* onContent = new Areas();
    auto* onMainPanel = new Areas();
    editor.content.setCachedComponentImage(onContent); // owned by the components
    editor.mainPanel.setCachedComponentImage(onMainPanel);
    // Meter bounds are in mainPanel coordinates, the same ones onMainPanel records in.
    const auto inputMeter = editor.mainPanel.inputMeter->getBounds();
    const auto outputMeter = editor.mainPanel.outputMeter->getBounds();

    // Each tick starts from empty records, so every check sees only what that tick asked for.
    const auto tick = [&]
    {
        onContent->areas.clear();
        onMainPanel->areas.clear();
        onContent->all = onMainPanel->all = false;
        editor.timerCallback();
    };
    // What the first tick asked for gets painted: the meters until they stand still, and the
    // curve (which the editor's clock also ticks) once.
    const auto settleMeters = [&]
    {
        // Six paints per meter cover the five-step ramp and then the settled state, after which
        // the meters have nothing new to show.
        for (int i = 0; i < 6; ++i)
            for (auto* meter : {editor.mainPanel.inputMeter.get(), editor.mainPanel.outputMeter.get()})
                meter->createComponentSnapshot(meter->getLocalBounds());
        editor.responseCurve.createComponentSnapshot(editor.responseCurve.getLocalBounds());
    };

    tick();
    EXPECT_TRUE(onContent->touches(designLayout::inputGainReadout)) << "first tick shows every readout";
    EXPECT_TRUE(onContent->touches(editor.getFrequencyRefreshArea()));
    EXPECT_TRUE(onMainPanel->touches(inputMeter));
    settleMeters();

    // With the meters settled and the curve drawn, a tick with nothing changed must ask for
    // nothing at all.
    tick();
    EXPECT_TRUE(onContent->areas.empty()) << "nothing changed";
    EXPECT_TRUE(onMainPanel->areas.empty()) << "nothing changed";

    // Changing only the input gain must touch its own readout and neither the output readout nor
    // the frequency area.
    testsupport::setPlain(processor.getState(), ParamIDs::inGain, 3.0f);
    tick();
    EXPECT_TRUE(onContent->touches(designLayout::inputGainReadout));
    EXPECT_FALSE(onContent->touches(designLayout::outputGainReadout));
    EXPECT_FALSE(onContent->touches(editor.getFrequencyRefreshArea()));

    testsupport::setPlain(processor.getState(), ParamIDs::bandFrequency[0], 440.0f);
    tick();
    EXPECT_TRUE(onContent->touches(editor.getFrequencyRefreshArea()));
    EXPECT_FALSE(onContent->touches(designLayout::inputGainReadout));

    // A new output level must touch the output meter alone.
    processor.outputLevelLeft = 0.25f;
    tick();
    EXPECT_TRUE(onMainPanel->touches(outputMeter));
    EXPECT_FALSE(onMainPanel->touches(inputMeter));
}

//==============================================================================
TEST(EditorLifecycle, OneSharedTooltipWindowWhileEditorsAreOpenAndNoneAfter)
{
    PluginProcessor processor;
    // The safe pointer turns null once the window it points at is deleted, which is how its
    // lifetime is checked.
    juce::Component::SafePointer<juce::TooltipWindow> shared;
    // Three rounds show that a new shared window is made after the previous one went with the last
    // editor.
    for (int round = 0; round < 3; ++round)
    {
        auto first = std::make_unique<PluginEditor>(processor);
        auto second = std::make_unique<PluginEditor>(processor);
        // Both editors hold the same window, and the shared holder counts two users.
        EXPECT_EQ(&*first->tooltipWindow, &*second->tooltipWindow);
        EXPECT_EQ(first->tooltipWindow.getReferenceCount(), 2);
        shared = &*first->tooltipWindow;

        first.reset();
        EXPECT_NE(shared.getComponent(), nullptr) << "still held by the second editor";
        second.reset();
        EXPECT_EQ(shared.getComponent(), nullptr) << "gone with the last editor";
    }
}

TEST(EditorLifecycle, OpeningAndClosing200TimesWhileAudioRunsKeepsTheAudioSteady)
{
    PluginProcessor processor;
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 480; // 1 kHz sine: ten whole periods per block
    // Two inputs and two outputs at 48 kHz are set before prepareToPlay so that the processor is
    // prepared for that layout.
    processor.setPlayConfigDetails(2, 2, sampleRate, blockSize);
    processor.prepareToPlay(sampleRate, blockSize);

    juce::AudioBuffer<float> input(2, blockSize);
    // The input is a 0.5 amplitude sine; with whole periods per block, every block gets identical
    // input, so once processing has settled every output block should match.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            input.setSample(
                ch, i,
                0.5f * (float)std::sin(2.0 * juce::MathConstants<double>::pi * 1000.0 * i / sampleRate));

    // The first settled block is the reference; every later block must match it.
    std::atomic<bool> running{true};
    // blocks counts processed blocks; deviating counts blocks that differ from the reference.
    std::atomic<int> blocks{0}, deviating{0};
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, blockSize), reference(2, blockSize);
            juce::MidiBuffer midi;
            while (running)
            {
                buffer.makeCopyOf(input, true);
                processor.processBlock(buffer, midi);
                const int n = ++blocks;
                // Block 200 becomes the reference, and every later block is compared with it
                // sample by sample.
                if (n == 200)
                    reference.makeCopyOf(buffer, true);
                else if (n > 200)
                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < blockSize; ++i)
                            if (!(std::abs(buffer.getSample(ch, i) - reference.getSample(ch, i)) < 1e-4f))
                            {
                                ++deviating;
                                // Setting ch to 2 ends the outer loop as well, so a block counts
                                // once however many of its samples differ.
                                ch = 2;
                                break;
                            }
                // The short pause paces the audio thread so it does not spin and leaves time for
                // the message thread.
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });

    // Editors start only once the reference block exists.
    while (blocks < 200)
        std::this_thread::yield();
    // The block count at the start, against which the final check measures the blocks processed
    // while editors came and went.
    const int before = blocks;

    for (int i = 0; i < 200; ++i)
    {
        // createEditorIfNeeded registers the new editor as the active one; the unique_ptr deletes
        // it on reset, after which no editor may be active.
        auto editor = std::unique_ptr<juce::AudioProcessorEditor>(processor.createEditorIfNeeded());
        ASSERT_EQ(processor.getActiveEditor(), editor.get());
        // Every twentieth editor paints its whole tree once.
        if (i % 20 == 0)
            editor->createComponentSnapshot(editor->getLocalBounds()); // paint the whole tree now and then
        // Audio runs while this editor lives: wait for at least one more block, however slow the
        // machine is.
        const int seen = blocks;
        ASSERT_TRUE(testsupport::runMessagesUntil([&] { return blocks > seen; }));
        editor.reset();
        ASSERT_EQ(processor.getActiveEditor(), nullptr);
    }

    running = false;
    audio.join();
    // Each of the 200 editors waited for at least one new block, so at least 200 blocks ran after
    // the start.
    EXPECT_GE(blocks - before, 200) << "audio kept running while editors came and went";
    // No block after the reference may differ, whatever the editors did meanwhile.
    EXPECT_EQ(deviating.load(), 0);
}

//==============================================================================
// Pixels of `area` that drawing `text` there once more would change by more than an edge pixel
// can: none where the picture already shows exactly that text in that font and colour, many where
// it shows another text or none.
static int pixelsTheTextWouldAdd(const juce::Image& picture, juce::Rectangle<int> textArea,
                                 juce::Rectangle<int> area, const juce::String& text, const juce::Font& font,
                                 juce::Colour colour)
{
    // Drawing goes into a copy, so the picture passed in stays unchanged for the comparison.
    auto redrawn = picture.createCopy();
    {
        juce::Graphics g(redrawn);
        g.setColour(colour);
        g.setFont(font);
        g.drawText(text, textArea, juce::Justification::centred, false);
    }
    int added = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            // A pixel counts as added when any colour channel moves by more than 70.
            const auto a = picture.getPixelAt(x, y), b = redrawn.getPixelAt(x, y);
            // A partly covered edge pixel drawn twice moves by at most a quarter of the contrast.
            if (std::abs((int)a.getRed() - (int)b.getRed()) > 70 ||
                std::abs((int)a.getGreen() - (int)b.getGreen()) > 70 ||
                std::abs((int)a.getBlue() - (int)b.getBlue()) > 70)
                ++added;
        }
    return added;
}

TEST(EditorReadouts, ShowTheGainsAndTheSelectedBandsFrequencyAsText)
{
    PluginProcessor processor;
    // The plain gains are linear: 2.0 reads as 6.0 dB and 0.5 as -6.0 dB, since 20 log10 2 is
    // about 6.02.
    testsupport::setPlain(processor.getState(), ParamIDs::inGain, 2.0f);
    testsupport::setPlain(processor.getState(), ParamIDs::outGain, 0.5f);
    testsupport::setPlain(processor.getState(), ParamIDs::bandFrequency[0], 2500.0f);
    PluginEditor editor(processor);
    const auto snapshot = editor.createComponentSnapshot(editor.getLocalBounds());

    struct Readout
    {
        juce::Rectangle<int> area;
        const char* text;
        const char* wrongText;
        juce::Font font;
        juce::Colour colour;
    };
    // Each wrong text is another plausible readout value, so a readout that shows the wrong value
    // or none fails the second check.
    const Readout readouts[] = {
        {designLayout::inputGainReadout, "6.0 dB", "-6.0 dB", juce::Font(), juce::Colours::white},
        {designLayout::outputGainReadout, "-6.0 dB", "6.0 dB", juce::Font(), juce::Colours::white},
        {editor.getFrequencyReadoutArea(), "2.50 kHz", "20 Hz", juce::Font(16.0f), juce::Colour(0xffd2d2d2)},
    };
    for (const auto& r : readouts)
    {
        SCOPED_TRACE(r.text);
        // The text may reach past its nominal area (the frequency readout's is 4 pixels high).
        const auto inked = r.area.expanded(4, 10).getIntersection(editor.getLocalBounds());
        // Up to 2 pixels allow for edge pixels; the wrong text must add more than 10, which shows
        // the check can tell the two apart.
        EXPECT_LE(pixelsTheTextWouldAdd(snapshot, r.area, inked, r.text, r.font, r.colour), 2);
        EXPECT_GT(pixelsTheTextWouldAdd(snapshot, r.area, inked, r.wrongText, r.font, r.colour), 10);
    }
}

TEST(EditorSnapshot, PaintsPanelsReadoutsAndWidgetsAndIsWrittenForReview)
{
    PluginProcessor processor;
    // The meters read these levels straight from the processor; the input bars get about -10 dB on
    // the left.
    processor.inputLevelLeft = 0.3f;
    processor.inputLevelRight = 0.25f;
    processor.outputLevelLeft = 0.5f;
    processor.outputLevelRight = 0.45f;
    PluginEditor editor(processor);

    juce::Image snapshot;
    // Six paints let the meters finish their five-step ramp.
    for (int i = 0; i < 6; ++i) // let the meters settle
        snapshot = editor.createComponentSnapshot(editor.getLocalBounds());

    const auto file = outputFolder().getChildFile("editor-snapshot.png");
    // Removes any earlier picture, since the output stream would otherwise write into the existing
    // file.
    file.deleteFile();
    {
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(snapshot, out));
    }
    std::cout << "Editor snapshot written to " << file.getFullPathName() << std::endl;

    // The pixel at x 1000, y 3 must show the top strip's colour.
    EXPECT_EQ(snapshot.getPixelAt(1000, 3), juce::Colour(0xff242832)) << "top strip";
    // The pixel of an area farthest from black, which is the brightest ink in it.
    const auto lightInk = [&](juce::Rectangle<int> area)
    { return editortest::mostDifferentPixel(snapshot, area, juce::Colours::black); };
    EXPECT_GT(editortest::countBrightPixels(snapshot, {12, 10, 250, 20}, 120), 5) << "version text";
    EXPECT_LE(editortest::channelDistance(lightInk({12, 10, 250, 20}), juce::Colour(0xffd3d3d3)), 40);
    for (auto area : {designLayout::inputGainReadout, designLayout::outputGainReadout})
    {
        EXPECT_GT(editortest::countBrightPixels(snapshot, area, 120), 5) << "gain readout";
        EXPECT_LE(editortest::channelDistance(lightInk(area), juce::Colours::white), 40);
    }
    EXPECT_GT(editortest::countBrightPixels(snapshot, {195, 226, 72, 18}, 120), 5) << "frequency readout";
    EXPECT_LE(editortest::channelDistance(lightInk({195, 226, 72, 18}), juce::Colour(0xffd2d2d2)), 40);

    // The main panel shows the artwork, not the plain window colour.
    EXPECT_LT(countPixelsNear(snapshot, {0, 40, 1250, 330}, juce::Colour(0xff323e44), 0), 1000);

    // Input meter (editor x 77, y 77..323): -10 dB left bar reaches 10 % below the top.
    const int meterTop = 38 + 39;
    // A left bar near -10 dB starts about a tenth of 247 rows, about 25, below the top, so row 40
    // is inside the bar near its red top and row 240 is near its green bottom.
    const auto warm = snapshot.getPixelAt(78, meterTop + 40), low = snapshot.getPixelAt(78, meterTop + 240);
    EXPECT_GT(warm.getRed(), 200) << warm.toString();
    EXPECT_LT(warm.getBlue(), 60) << warm.toString();
    EXPECT_GT(low.getGreen(), 100) << low.toString();
    EXPECT_LT(low.getBlue(), 60) << low.toString();
}

//==============================================================================
// The whole editor as a user sees it: pink noise running through the plug-in, a few bands
// moved, the analyzer fed by its own timer. Written for people to look at.
TEST(EditorSnapshot, WholeEditorWithPinkNoiseAndMovedBands)
{
    PluginProcessor processor;
    processor.setPlayConfigDetails(2, 2, 48000.0, 512);
    processor.prepareToPlay(48000.0, 512);
    // Sets a parameter by plain value on the processor's state.
    auto set = [&](const char* id, float plain) { testsupport::setPlain(processor.getState(), id, plain); };
    set(ParamIDs::bandFrequency[0], 40.0f);
    set(ParamIDs::bandGain[1], 4.0f);
    set(ParamIDs::bandFrequency[2], 700.0f);
    set(ParamIDs::bandGain[2], -5.0f);
    set(ParamIDs::bandQuality[2], 2.0f);
    set(ParamIDs::bandGain[3], 6.0f);
    set(ParamIDs::bandGain[4], 3.0f);
    set(ParamIDs::bandFrequency[5], 16000.0f);
    // Index 2 is the third band, whose 700 Hz the frequency knob must show at the end.
    processor.selectedBand = 2;

    PluginEditor editor(processor);

    // Pink noise (Voss-McCartney, 16 rows) for about 1.5 s of audio, handed over while the
    // message loop runs the analyzer and meters.
    juce::Random random(5);
    std::array<float, 16> rows{};
    float running = 0.0f;
    long long counter = 0;
    juce::AudioBuffer<float> block(2, 512);
    juce::MidiBuffer midi;
    // 140 blocks of 512 samples are 71680 samples, about 1.49 s at 48 kHz.
    for (int b = 0; b < 140; ++b)
    {
        for (int i = 0; i < 512; ++i)
        {
            ++counter;
            // counter ^ (counter - 1) sets the bits up to and including the lowest set bit, and
            // after the shift the bit count is the number of trailing zeros: counter 8 gives 1111
            // shifted to 111, row 3, and every odd counter gives row 0; rows above 15 are capped.
            const int row =
                juce::jmin(15, (int)juce::countNumberOfBits((juce::uint32)((counter ^ (counter - 1)) >> 1)));
            // The running sum swaps the row's old value for its new one, so it always holds the
            // sum of all 16 rows without adding them up again.
            running -= rows[(size_t)row];
            rows[(size_t)row] = random.nextFloat() * 2.0f - 1.0f;
            running += rows[(size_t)row];
            // A fresh white sample is added to the row sum, and the result is scaled down by 0.06.
            const float sample = (running + random.nextFloat() * 2.0f - 1.0f) * 0.06f;
            block.setSample(0, i, sample);
            // The right channel is 0.8 of the left plus a little noise of its own, so the two
            // channels differ.
            block.setSample(1, i, sample * 0.8f + (random.nextFloat() - 0.5f) * 0.01f);
        }
        processor.processBlock(block, midi);
        // The analyzer's ticks, driven here rather than by its timer, so a busy machine cannot
        // leave blocks unanalysed.
        if (b % 2 == 1)
            editor.mainPanel.analyzer->timerCallback();
    }

    const auto snapshot = editor.createComponentSnapshot(editor.getLocalBounds());
    const auto file = outputFolder().getChildFile("editor-pink-noise.png");
    file.deleteFile();
    juce::FileOutputStream stream(file);
    ASSERT_TRUE(stream.openedOk());
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(snapshot, stream));

    // The analyzer has drawn its lines: inside the analysis area some pixels are neither the
    // dark display nor grey grid lines.
    int coloured = 0;
    // The scanned window is inside the response curve's area: rows 79 to 228 and columns 441 to
    // 933 of the editor.
    for (int y = 79; y < 79 + 150; ++y)
        for (int x = 396 + 45; x < 396 + 45 + 493; ++x)
        {
            const auto c = snapshot.getPixelAt(x, y);
            // Grid lines are grey, so their saturation is low, and the display is dark, so its
            // brightness is low; only drawn lines pass both limits.
            if (c.getSaturation() > 0.3f && c.getBrightness() > 0.3f)
                ++coloured;
        }
    // More than 500 such pixels show that the analyzer drew its lines.
    EXPECT_GT(coloured, 500);
    // Band 3 is selected: the knobs show its frequency.
    EXPECT_EQ(editor.frequencyKnob->getTextFromValue(editor.frequencyKnob->getValue()), "700 Hz");
}

TEST(EditorReadouts, TheSelectedBandsPanelNamesItsPlacementUnlessStereo)
{
    PluginProcessor processor;
    processor.selectedBand = 2;
    // The third band starts on Mid, so its panel must read "Band 3 on Mid".
    testsupport::setPlain(processor.getState(), ParamIDs::bandPlacement[2],
                          (float)placementIndex(Placement::Mid));
    PluginEditor editor(processor);
    const auto area = designLayout::placementReadout;
    // The text may ink up to 4 pixels beyond its nominal area on every side.
    const auto inked = area.expanded(4, 4).getIntersection(editor.getLocalBounds());
    const juce::Font font(13.0f);
    const juce::Colour colour(0xffd2d2d2);

    auto snapshot = editor.createComponentSnapshot(editor.getLocalBounds());
    EXPECT_LE(pixelsTheTextWouldAdd(snapshot, area, inked, "Band 3 on Mid", font, colour), 2);
    EXPECT_GT(pixelsTheTextWouldAdd(snapshot, area, inked, "Band 3 on Side", font, colour), 10);

    // Changes reach the screen through the refresh timer, which asks for that area to be painted
    // again, even after paints of other parts of the editor came first.
    for (const auto placement : {Placement::Side, Placement::Stereo})
    {
        SCOPED_TRACE(placementNameList[(size_t)placementIndex(placement)]);
        // The tick before the change takes in the current placement, so the next tick sees the
        // change as new.
        editor.timerCallback();
        testsupport::setPlain(processor.getState(), ParamIDs::bandPlacement[2],
                              (float)placementIndex(placement));
        // A paint of an unrelated area comes first, to show that the later request for the
        // placement area still follows.
        editor.content.createComponentSnapshot({600, 100, 100, 100}); // some other part first
        auto* counter = new testsupport::RepaintCounter(area);
        editor.content.setCachedComponentImage(counter); // the content owns it
        // Requests made by attaching the counter are cleared, so only the timer's requests count.
        counter->requests = 0;                           // attaching it asks for a repaint
        editor.timerCallback();
        EXPECT_GT(counter->requests, 0);
        counter->requests = 0;
        editor.timerCallback();
        EXPECT_EQ(counter->requests, 0) << "asked once per change";
        // Detached so that the next round attaches a fresh counter.
        editor.content.setCachedComponentImage(nullptr);
    }
    snapshot = editor.createComponentSnapshot(editor.getLocalBounds());
    // With Stereo the area shows no text, so drawing the Mid text there would add many pixels.
    EXPECT_GT(pixelsTheTextWouldAdd(snapshot, area, inked, "Band 3 on Mid", font, colour), 10)
        << "Stereo: no text";
}

TEST(EditorRefresh, OneClockDrivesTheAnalyzerAndTheCurve)
{
    PluginProcessor processor;
    processor.setPlayConfigDetails(2, 2, 48000.0, 512);
    processor.prepareToPlay(48000.0, 512);
    PluginEditor editor(processor);
    // With the timer stopped, only the explicit timerCallback calls below tick.
    editor.stopTimer();
    // Only the editor's timer wakes the message thread for them.
    EXPECT_FALSE(editor.mainPanel.analyzer->isTimerRunning());
    EXPECT_FALSE(editor.responseCurve.isTimerRunning());

    // A block of a tone reaches the analyzer's picture through the editor's tick alone.
    juce::AudioBuffer<float> block(2, 512);
    juce::MidiBuffer midi;
    for (int i = 0; i < 512; ++i)
        for (int ch = 0; ch < 2; ++ch)
            block.setSample(ch, i, 0.5f * (float)std::sin(0.3 * i));
    for (int n = 0; n < 2; ++n) // a collected block is handed on once the next one starts
        processor.processBlock(block, midi);
    // The count of picture builds before the tick; the tick must raise it.
    const auto builds = editor.mainPanel.analyzer->getNumReadyPictureBuilds();
    editor.timerCallback();
    EXPECT_GT(editor.mainPanel.analyzer->getNumReadyPictureBuilds(), builds);

    // A band change reaches the curve the same way.
    editor.responseCurve.createComponentSnapshot(editor.responseCurve.getLocalBounds());
    // Counts repaint requests that touch anywhere on the curve.
    auto* areas = new testsupport::RepaintCounter(editor.responseCurve.getLocalBounds());
    editor.responseCurve.setCachedComponentImage(areas);
    // Requests made by attaching the counter are cleared first.
    areas->requests = 0;
    // A gain change on the third band must make the next tick ask the curve to repaint.
    testsupport::setPlain(processor.getState(), ParamIDs::bandGain[2], 6.0f);
    editor.timerCallback();
    EXPECT_GT(areas->requests, 0);
    editor.responseCurve.setCachedComponentImage(nullptr);
}

TEST(EditorRefresh, OnScreenTheDisplaysRefreshDrivesSixtyTicksASecondAndOffScreenTheTimer)
{
    PluginProcessor processor;
    PluginEditor editor(processor);
    // Off screen, the timer runs at the tick interval.
    EXPECT_EQ(editor.getTimerInterval(), PluginEditor::tickTimerMs) << "off screen";

    // On the desktop, the display's refresh starts delivering ticks and the timer drops to the
    // watch interval.
    editor.addToDesktop(0);
    editor.setVisible(true);
    ASSERT_TRUE(testsupport::runMessagesUntil([&] { return editor.getNumDisplayTicks() > 0; }));
    EXPECT_EQ(editor.getTimerInterval(), PluginEditor::watchTimerMs) << "the display's refresh took over";
    const auto ticks = editor.getNumDisplayTicks();
    // Ticks are counted over about a second of message loop and divided by the real time that
    // passed.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    pumpMessages(1000);
    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    const auto perSecond = (editor.getNumDisplayTicks() - ticks) / seconds;
    // Whatever the display's rate (the virtual display here names none: 100 Hz).
    EXPECT_GT(perSecond, 50.0);
    EXPECT_LT(perSecond, 64.0);

    editor.removeFromDesktop();
    // Once off the desktop, the timer returns to the tick interval.
    EXPECT_TRUE(
        testsupport::runMessagesUntil([&] { return editor.getTimerInterval() == PluginEditor::tickTimerMs; }))
        << "off screen again, the timer ticks";
}

//==============================================================================
// What a host sees of the editor's gestures

namespace
{
// Records what a host's wrapper hears from the processor: gesture starts and ends and value
// changes, in order.
class GestureRecorder final : public juce::AudioProcessorListener
{
public:
    // The three kinds of notice a host gets: a gesture's start, a value change, and a gesture's
    // end.
    enum class Kind
    {
        begin,
        change,
        end
    };
    // One notice: its kind, the parameter index and, for a change, the value the host received.
    struct Event
    {
        Kind kind;
        int index;
        float value;
    };

    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        events.push_back({Kind::change, index, value});
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        events.push_back({Kind::begin, index, 0.0f});
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        events.push_back({Kind::end, index, 0.0f});
    }

    // What a host would object to from event `from` on: a gesture started twice or ended without
    // a start, a value outside 0..1, a change of a parameter with no gesture of its own open, a
    // gesture left open.
    std::vector<std::string> problems(size_t from) const
    {
        std::vector<std::string> found;
        // Indices of parameters whose gesture has started and not yet ended.
        std::set<int> open;
        for (size_t i = from; i < events.size(); ++i)
        {
            const auto& e = events[i];
            const auto what = "parameter " + std::to_string(e.index);
            switch (e.kind)
            {
            case Kind::begin:
                // insert reports false when the index is already open, that is, a second start.
                if (!open.insert(e.index).second)
                    found.push_back(what + ": gesture started again while open");
                break;
            case Kind::end:
                if (open.erase(e.index) == 0)
                    found.push_back(what + ": gesture ended without a start");
                break;
            case Kind::change:
                // Written negated so that a NaN value also counts as out of range.
                if (!(e.value >= 0.0f && e.value <= 1.0f))
                    found.push_back(what + ": value " + std::to_string(e.value) + " outside 0..1");
                if (open.count(e.index) == 0)
                    found.push_back(what + ": changed outside a gesture");
                break;
            }
        }
        // Anything still open after the last event is a gesture that never ended.
        for (int index : open)
            found.push_back("parameter " + std::to_string(index) + ": gesture never ended");
        return found;
    }

    // Counts the value changes from event from to the end.
    size_t changesSince(size_t from) const
    {
        return (size_t)std::count_if(events.begin() + (long)from, events.end(),
                                     [](const Event& e) { return e.kind == Kind::change; });
    }

    std::vector<Event> events;
};

// The child's bounds in editor coordinates, as floats, so points in it can be passed to the mouse
// helper.
juce::Rectangle<float> areaIn(juce::Component& editor, juce::Component& child)
{
    return editor.getLocalArea(&child, child.getLocalBounds().toFloat());
}
} // namespace

// Every gesture the editor offers (knob drags, wheels and double-clicks, the gain sliders, the
// curve's handles, the strips' wheel and value fields, the switches, a new size) at each editor
// size: every start has its end for the same parameter, values stay in range, nothing is sent
// outside a gesture, and each gesture did change what it should.
TEST(EditorGestures, HostSeesWholeGesturesWithValuesInRangeAtEveryScale)
{
    // Files the editor writes under the per-user config location during the test go to a temporary
    // folder; the variable is unset again at the end.
    testsupport::TemporaryFolder config;
    setenv("XDG_CONFIG_HOME", config.get().getFullPathName().toRawUTF8(), 1);

    for (double scale : {0.75, 1.0, 1.5, 2.0})
    {
        SCOPED_TRACE("scale " + std::to_string(scale));
        PluginProcessor processor;
        PluginEditor editor(processor);
        // The scale is set before the editor is shown and painted, so handles and strips are
        // placed at that scale.
        editor.setUserScale(scale);
        editor.setVisible(true);
        editor.createComponentSnapshot(editor.getLocalBounds()); // places the curve's handles
        GestureRecorder recorder;
        processor.addListener(&recorder);
        editortest::Mouse mouse(editor);
        // Offsets below are in design pixels and are multiplied by s, so each gesture covers the
        // same design distance at every scale.
        const float s = (float)scale;
        auto& curve = editor.responseCurve;

        // The centre of a band's handle, from the curve's coordinates into the editor's.
        auto handle = [&](int band)
        { return editor.getLocalArea(&curve, curve.getHandleBounds(band).toFloat()).getCentre(); };
        // Band strips are the curve's children by band index; the offset is scaled from the
        // strip's top left.
        auto strip = [&](int band, juce::Point<float> offset)
        { return areaIn(editor, *curve.getChildComponent(band)).getTopLeft() + offset * s; };
        // Two moves, halfway and then the whole way: at scale 1.5, a drag of {0, -60} goes to -45
        // and then -90 pixels.
        auto drag = [&](juce::Point<float> from, juce::Point<float> by)
        {
            mouse.press(from);
            mouse.dragTo(from + by * 0.5f * s);
            mouse.dragTo(from + by * s);
            mouse.release();
        };

        struct Step
        {
            const char* name;
            std::function<void()> run;
            // Steps marked false must reach no host at all; the others must send at least one
            // change.
            bool changes = true;
        };
        const Step steps[] = {
            {"frequency knob drag",
             [&] {
                 drag(areaIn(editor, *editor.frequencyKnob).getCentre(), {0.0f, -60.0f});
             }},
            {"gain knob wheel", [&] { mouse.wheel(areaIn(editor, *editor.gainKnob).getCentre(), 0.22f); }},
            {"Q knob drag",
             [&] {
                 drag(areaIn(editor, *editor.qualityKnob).getCentre(), {0.0f, -40.0f});
             }},
            {"gain knob fine wheel",
             [&] {
                 mouse.wheel(areaIn(editor, *editor.gainKnob).getCentre(), 0.22f,
                             juce::ModifierKeys::ctrlModifier);
             }},
            {"gain knob Alt-click", [&]
             { mouse.click(areaIn(editor, *editor.gainKnob).getCentre(), juce::ModifierKeys::altModifier); }},
            {"Q knob double-click",
             [&] { mouse.doubleClick(areaIn(editor, *editor.qualityKnob).getCentre()); }},
            {"dry/wet knob drag",
             [&] {
                 drag(areaIn(editor, *editor.dryWetKnob).getCentre(), {0.0f, 50.0f});
             }},
            {"input gain slider drag",
             [&] {
                 drag(areaIn(editor, *editor.mainPanel.inputGainSlider).getCentre(), {0.0f, -30.0f});
             }},
            {"output gain slider wheel",
             [&] { mouse.wheel(areaIn(editor, *editor.mainPanel.outputGainSlider).getCentre(), -0.22f); }},
            {"output gain slider fine wheel",
             [&]
             {
                 mouse.wheel(areaIn(editor, *editor.mainPanel.outputGainSlider).getCentre(), 0.3f,
                             juce::ModifierKeys::ctrlModifier);
             }},
            {"handle drag",
             [&] {
                 drag(handle(1), {40.0f, -25.0f});
             }},
            {"handle drag beyond the curve",
             [&] {
                 // Moves the handle far past the curve's edges, where every value the host gets
                 // must still lie in 0..1.
                 drag(handle(2), {900.0f, -400.0f});
             }},
            {"handle wheel", [&] { mouse.wheel(handle(3), 0.3f); }},
            {"handle double-click", [&] { mouse.doubleClick(handle(1)); }},
            {"strip value drag",
             [&] {
                 drag(strip(4, {60.0f, 35.0f}), {0.0f, -50.0f});
             }},
            {"strip value double-click",
             [&] {
                 mouse.doubleClick(strip(4, {60.0f, 35.0f}));
             }},
            {"stereo switch click",
             [&] { mouse.click(areaIn(editor, *editor.stereoModeButton).getCentre()); }},
            {"new size", [&] { editor.setUserScale(scale == 2.0 ? 1.25 : scale + 0.25); }, false},
        };

        for (const auto& step : steps)
        {
            SCOPED_TRACE(step.name);
            // Each step's events are checked from this index on, apart from the steps before.
            const auto from = recorder.events.size();
            step.run();
            // A short pump delivers any asynchronous notices before the events are checked.
            pumpMessages(5);
            for (const auto& problem : recorder.problems(from))
                ADD_FAILURE() << problem;
            if (step.changes)
                EXPECT_GT(recorder.changesSince(from), 0u) << "the gesture changed nothing";
            else
                EXPECT_EQ(recorder.events.size(), from) << "a host heard of it";
        }
        // The listener is removed before the processor is destroyed at the end of the loop body.
        processor.removeListener(&recorder);
    }
    unsetenv("XDG_CONFIG_HOME");
}

// The wheel over a band strip steps the band's type; a host must hear that as a whole gesture too.
TEST(EditorGestures, StripWheelChangesTheTypeInsideAGesture)
{
    PluginProcessor processor;
    PluginEditor editor(processor);
    editor.setVisible(true);
    // The painted snapshot places the curve's strips before the wheel is aimed at one.
    editor.createComponentSnapshot(editor.getLocalBounds());
    GestureRecorder recorder;
    processor.addListener(&recorder);
    editortest::Mouse mouse(editor);
    // The wheel lands 20 pixels into strip index 4, on the fifth band.
    mouse.wheel(areaIn(editor, *editor.responseCurve.getChildComponent(4)).getTopLeft() +
                    juce::Point<float>(20, 20),
                0.2f);
    pumpMessages(5);
    processor.removeListener(&recorder);
    EXPECT_GT(recorder.changesSince(0), 0u);
    for (const auto& problem : recorder.problems(0))
        ADD_FAILURE() << problem;
}
