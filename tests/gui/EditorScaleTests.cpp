// The editor at the user's scale: the scales and sizes, the remembered setting, the size menu,
// resizing by corner or host, widgets at their scaled places, and gestures through the window
// giving the same values at every scale.
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "FileFaults.h"
#include "PluginProcessor.h"
#include "TestSupport.h"
#include "gui/EditorScale.h"
#include "gui/PluginEditor.h"
#include "state/PluginParameter.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>
#include <iostream>

using testsupport::getPlain;
using testsupport::runMessagesUntil;

namespace
{
// Every test here gets its own configuration folder, so no choice leaks into other tests.
class EditorScaleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::createTempFile("tandrel-config");
        ASSERT_TRUE(folder.createDirectory());
        setenv("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }
    void TearDown() override
    {
        unsetenv("XDG_CONFIG_HOME");
        folder.deleteRecursively();
    }

    juce::File settingsFile() const
    {
        return folder.getChildFile("Tandrel").getChildFile("Tandrel EQ.settings");
    }

    static void remember(double scale)
    {
        EditorSettings settings;
        settings.setScale(scale);
        ASSERT_TRUE(settings.save());
    }

    juce::File folder;
};

// A component's area in the editor's coordinates, through every transform between them.
juce::Rectangle<float> areaInEditor(juce::Component& editor, juce::Component& child)
{
    return editor.getLocalArea(&child, child.getLocalBounds().toFloat());
}

struct GestureResult
{
    float frequency, gain, bandOneFrequency, bandOneGain;
};

// The same gestures, sized to the editor's scale, on an editor in a window.
GestureResult gesturesAt(double scale)
{
    PluginProcessor processor;
    PluginEditor editor(processor);
    editor.setUserScale(scale);
    editor.addToDesktop(0);
    editor.setVisible(true);
    auto* peer = editor.getPeer();
    if (peer == nullptr)
        return {};
    editortest::WindowMouse mouse{*peer};
    const float s = (float)scale;
    editor.createComponentSnapshot(editor.getLocalBounds()); // places the curve's handles

    // Band one's frequency knob: 60 design pixels up.
    mouse.drag(areaInEditor(editor, *editor.frequencyKnob).getCentre(), {0.0f, -60.0f * s});
    // Band one's gain knob: two wheel steps with Control held.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::ctrlModifier);
    mouse.wheel(areaInEditor(editor, *editor.gainKnob).getCentre(), 2.0f * 0.11f,
                juce::ModifierKeys::ctrlModifier);
    juce::ModifierKeys::currentModifiers = {};
    // Band two's handle on the curve: 40 design pixels right and 25 up.
    const auto handle =
        editor.getLocalArea(&editor.responseCurve, editor.responseCurve.getHandleBounds(1).toFloat());
    mouse.drag(handle.getCentre(), {40.0f * s, -25.0f * s});
    editor.removeFromDesktop();

    return {getPlain(processor.getState(), ParamIDs::bandFrequency[0]),
            getPlain(processor.getState(), ParamIDs::bandGain[0]),
            getPlain(processor.getState(), ParamIDs::bandFrequency[1]),
            getPlain(processor.getState(), ParamIDs::bandGain[1])};
}
} // namespace

//==============================================================================
TEST(EditorScale, ScalesAreLimitedAndSizesMapBothWays)
{
    const struct
    {
        double scale, limited;
        int width, height;
    } rows[] = {
        {0.5, 0.75, 938, 281},   {0.75, 0.75, 938, 281}, {1.0, 1.0, 1250, 375},
        {1.25, 1.25, 1562, 469}, {1.5, 1.5, 1875, 562},  {1.75, 1.75, 2188, 656},
        {2.0, 2.0, 2500, 750},   {3.0, 2.0, 2500, 750},  {std::nan(""), 1.0, 1250, 375},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.scale);
        EXPECT_EQ(editorScale::limit(row.scale), row.limited);
        EXPECT_EQ(editorScale::sizeFor(row.scale), juce::Rectangle<int>(row.width, row.height));
        EXPECT_NEAR(editorScale::scaleForSize(row.width, row.height), row.limited, 0.001);
    }
    // A size of another shape shows the scale that fits both of its sides.
    EXPECT_NEAR(editorScale::scaleForSize(1875, 1000), 1.5, 1e-9);
    EXPECT_NEAR(editorScale::scaleForSize(3000, 450), 1.2, 1e-9);
}

TEST_F(EditorScaleTest, SettingIsKeptPerUserAndSurvivesDamage)
{
    EXPECT_EQ(EditorSettings().getScale(), 1.0) << "nothing stored yet";
    EXPECT_FALSE(settingsFile().exists()) << "reading writes nothing";

    remember(1.5);
    ASSERT_TRUE(settingsFile().existsAsFile());
    EXPECT_EQ(EditorSettings().getScale(), 1.5);
    // The file was replaced whole: no temporary files are left beside it.
    EXPECT_EQ(settingsFile().getParentDirectory().getNumberOfChildFiles(juce::File::findFiles), 1);

    const struct
    {
        const char* contents;
        double scale;
    } damaged[] = {
        {"", 1.0},
        {"not a settings file", 1.0},
        {"<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"editorScale\" val=\"7\"/></PROPERTIES>", 2.0},
        {"<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"editorScale\" val=\"nan\"/></PROPERTIES>", 1.0},
        {"<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"editorScale\" val=\"0.1\"/></PROPERTIES>", 0.75},
    };
    for (const auto& row : damaged)
    {
        SCOPED_TRACE(row.contents);
        ASSERT_TRUE(settingsFile().replaceWithText(row.contents));
        EXPECT_EQ(EditorSettings().getScale(), row.scale);
    }
}

// Each step of writing the settings made to fail in turn: the temporary file cannot be opened,
// takes no bytes, takes only part of them, or a folder stands where the file or a file where its
// folder should be. The save reports the failure, the older file stays whole with nothing left
// beside it, the new choice stays live, and once the fault is gone the next save writes it.
TEST_F(EditorScaleTest, EveryFailedStepOfASaveKeepsTheOlderFileAndTheChoice)
{
    struct Fault
    {
        const char* step;
        bool olderFile;
        std::function<std::shared_ptr<void>(const juce::File& target)> make;
        std::function<void(const juce::File& target)> undo;
    };
    const auto none = [](const juce::File&) {};
    const Fault faults[] = {
        {"no file handle for the temporary", true,
         [](const juce::File&) { return testsupport::noFreeFileHandles(); }, none},
        {"temporary takes no bytes", true, [](const juce::File&) { return testsupport::fileSizeLimit(0); },
         none},
        {"temporary takes 40 bytes", true, [](const juce::File&) { return testsupport::fileSizeLimit(40); },
         none},
        {"a folder where the file goes", false,
         [](const juce::File& target)
         {
             EXPECT_TRUE(target.createDirectory());
             return std::shared_ptr<void>();
         },
         [](const juce::File& target) { EXPECT_TRUE(target.deleteRecursively()); }},
        {"a file where its folder goes", false,
         [](const juce::File& target)
         {
             EXPECT_TRUE(target.getParentDirectory().replaceWithText("not a folder"));
             return std::shared_ptr<void>();
         },
         [](const juce::File& target) { EXPECT_TRUE(target.getParentDirectory().deleteFile()); }},
    };

    for (const auto& fault : faults)
    {
        SCOPED_TRACE(fault.step);
        ASSERT_TRUE(folder.deleteRecursively());
        ASSERT_TRUE(folder.createDirectory());
        if (fault.olderFile)
            remember(1.5);

        EditorSettings settings;
        settings.setScale(2.0);
        bool saved = true;
        juce::String filesBefore, filesAfter;
        {
            auto active = fault.make(settingsFile());
            filesBefore = testsupport::filesUnder(folder);
            saved = settings.save();
            filesAfter = testsupport::filesUnder(folder);
        }

        EXPECT_FALSE(saved);
        EXPECT_EQ(filesAfter, filesBefore);
        if (fault.olderFile)
            EXPECT_EQ(EditorSettings().getScale(), 1.5) << "the older file reads as it did";
        EXPECT_EQ(settings.getScale(), 2.0) << "the choice stays live";

        fault.undo(settingsFile());
        EXPECT_TRUE(settings.save());
        EXPECT_EQ(EditorSettings().getScale(), 2.0);
    }
}

TEST_F(EditorScaleTest, EditorOpensAtTheRememberedScaleWithEveryWidgetAtItsScaledPlace)
{
    PluginProcessor processor;
    PluginEditor reference(processor);
    ASSERT_EQ(reference.getBounds(), juce::Rectangle<int>(0, 0, 1250, 375));
    ASSERT_TRUE(reference.getTransform().isIdentity());

    for (const double scale : {1.5, 2.0})
    {
        SCOPED_TRACE(scale);
        remember(scale);
        PluginEditor editor(processor);
        EXPECT_EQ(editor.getUserScale(), scale);
        EXPECT_EQ(editor.getBounds(), editorScale::sizeFor(scale).withPosition(0, 0));

        const auto pairs = [](PluginEditor& e)
        {
            std::vector<std::pair<const char*, juce::Component*>> list{
                {"preset box", e.topPanel.presetBox.get()},
                {"frequency knob", e.frequencyKnob.get()},
                {"gain knob", e.gainKnob.get()},
                {"dry/wet knob", e.dryWetKnob.get()},
                {"stereo switch", e.stereoModeButton.get()},
                {"analyzer", e.mainPanel.analyzer.get()},
                {"input gain slider", e.mainPanel.inputGainSlider.get()},
                {"response curve", &e.responseCurve},
            };
            for (int band = 0; band < e.responseCurve.getNumChildComponents(); ++band)
                list.push_back({"band strip", e.responseCurve.getChildComponent(band)});
            return list;
        };
        const auto scaled = pairs(editor), original = pairs(reference);
        ASSERT_EQ(scaled.size(), original.size());
        for (size_t i = 0; i < scaled.size(); ++i)
        {
            SCOPED_TRACE(scaled[i].first);
            const auto expected = areaInEditor(reference, *original[i].second) * (float)scale;
            const auto actual = areaInEditor(editor, *scaled[i].second);
            EXPECT_NEAR(actual.getX(), expected.getX(), 0.01f);
            EXPECT_NEAR(actual.getY(), expected.getY(), 0.01f);
            EXPECT_NEAR(actual.getWidth(), expected.getWidth(), 0.01f);
            EXPECT_NEAR(actual.getHeight(), expected.getHeight(), 0.01f);
        }
        for (int band = 0; band < 6; ++band)
        {
            const auto expected =
                reference
                    .getLocalArea(&reference.responseCurve, reference.responseCurve.getHandleBounds(band))
                    .toFloat() *
                (float)scale;
            const auto actual = editor.getLocalArea(&editor.responseCurve,
                                                    editor.responseCurve.getHandleBounds(band).toFloat());
            EXPECT_NEAR(actual.getCentreX(), expected.getCentreX(), 0.01f) << "handle " << band;
            EXPECT_NEAR(actual.getCentreY(), expected.getCentreY(), 0.01f) << "handle " << band;
        }
    }
}

TEST_F(EditorScaleTest, SizeMenuOffersTheStepsAndRemembersTheChoice)
{
    PluginProcessor processor;
    PluginEditor editor(processor);

    std::vector<juce::String> texts;
    juce::PopupMenu::Item* choice200 = nullptr;
    auto menu = editor.createSizeMenu();
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        auto& item = it.getItem();
        if (item.isSectionHeader)
            continue;
        texts.push_back(item.text);
        EXPECT_EQ(item.isTicked, item.text == "100 %") << item.text;
        if (item.text == "200 %")
            choice200 = &item;
    }
    EXPECT_EQ(texts, (std::vector<juce::String>{"75 %", "100 %", "125 %", "150 %", "175 %", "200 %"}));
    ASSERT_NE(choice200, nullptr);
    ASSERT_TRUE(choice200->action);
    choice200->action();

    EXPECT_EQ(editor.getBounds(), juce::Rectangle<int>(0, 0, 2500, 750));
    EXPECT_EQ(editor.getUserScale(), 2.0);
    editor.createComponentSnapshot(editor.getLocalBounds()); // paints at the new size
    {
        EditorSettings settings;
        EXPECT_EQ(settings.getScale(), 1.0) << "written half a second after the last change";
    }
    runMessagesUntil([&] { return EditorSettings().getScale() == 2.0; }, 3000);
    EXPECT_EQ(EditorSettings().getScale(), 2.0);

    // The version text opens the menu; elsewhere a right-click does, a left click does not.
    int requests = 0;
    editor.topPanel.onSizeMenuRequested = [&] { ++requests; };
    const auto version = editor.topPanel.getVersionArea().getCentre().toFloat();
    editortest::click(editor.topPanel, version);
    editortest::click(editor.topPanel, {1000.0f, 20.0f});
    EXPECT_EQ(requests, 1);
    editortest::click(editor.topPanel, {1000.0f, 20.0f}, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(requests, 2);
}

// An editor that was painted at 100 % and then given another size shows exactly what an editor
// opened at that size shows: nothing kept from the earlier size (a picture, a rendition, a place)
// is left on screen. Band values, levels and gains differ from their defaults, so readouts,
// meters, knobs, handles and strips all have something to show.
TEST_F(EditorScaleTest, EditorGivenANewSizeLooksLikeOneOpenedAtThatSize)
{
    PluginProcessor processor;
    testsupport::setPlain(processor.getState(), ParamIDs::inGain, 2.0f);
    testsupport::setPlain(processor.getState(), ParamIDs::bandGain[1], 9.0f);
    testsupport::setPlain(processor.getState(), ParamIDs::bandFrequency[3], 2500.0f);
    testsupport::setPlain(processor.getState(), ParamIDs::dryWet, 0.4f);
    processor.inputLevelLeft = 0.5f;
    processor.inputLevelRight = 0.1f;
    processor.outputLevelLeft = 0.25f;
    processor.outputLevelRight = 0.7f;

    // Runs the editor's timers for a while (meters ramp, analyzer redraws), then paints it.
    auto settledPicture = [](PluginEditor& editor)
    {
        for (int i = 0; i < 8; ++i)
        {
            runMessagesUntil([] { return false; }, 20);
            editor.createComponentSnapshot(editor.getLocalBounds());
        }
        return editor.createComponentSnapshot(editor.getLocalBounds());
    };

    for (double scale : {0.75, 1.5, 2.0})
    {
        SCOPED_TRACE("scale " + std::to_string(scale));
        remember(1.0);
        PluginEditor resized(processor);
        settledPicture(resized);
        resized.setUserScale(scale);
        const auto afterResize = settledPicture(resized);

        remember(scale);
        PluginEditor opened(processor);
        ASSERT_EQ(opened.getUserScale(), scale);
        const auto atOpening = settledPicture(opened);

        ASSERT_EQ(afterResize.getBounds(), atOpening.getBounds());
        int differing = 0;
        for (int y = 0; y < atOpening.getHeight(); ++y)
            for (int x = 0; x < atOpening.getWidth(); ++x)
                differing +=
                    editortest::channelDistance(afterResize.getPixelAt(x, y), atOpening.getPixelAt(x, y)) > 8;
        EXPECT_EQ(differing, 0);
        if (differing > 0)
        {
            testsupport::writeSnapshot(afterResize, "resized-to-" + juce::String(scale));
            testsupport::writeSnapshot(atOpening, "opened-at-" + juce::String(scale));
        }
    }
}

TEST_F(EditorScaleTest, CornerOrHostResizingKeepsTheShapeAndBecomesTheNewScale)
{
    PluginProcessor processor;
    PluginEditor editor(processor);
    ASSERT_TRUE(editor.isResizable());
    ASSERT_NE(editor.getConstrainer(), nullptr);

    const struct
    {
        juce::Rectangle<int> asked;
        double scale; // 0: whatever the shape-keeping size shows
    } rows[] = {
        {{0, 0, 1875, 562}, 1.5}, {{0, 0, 5000, 1500}, 2.0}, {{0, 0, 400, 120}, 0.75},
        {{0, 0, 1562, 700}, 0.0}, {{0, 0, 1562, 469}, 1.25},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.asked.toString());
        editor.setBoundsConstrained(row.asked);
        const double scale = editor.getUserScale();
        if (row.scale > 0.0)
            EXPECT_NEAR(scale, row.scale, 0.001);
        EXPECT_NEAR(editor.getWidth(), 1250 * scale, 1.0) << "the shape is kept";
        EXPECT_NEAR(editor.getHeight(), 375 * scale, 1.0) << "the shape is kept";
        EXPECT_NEAR(areaInEditor(editor, *editor.frequencyKnob).getWidth(), 99 * scale, 0.01);
    }
    runMessagesUntil([] { return EditorSettings().getScale() != 1.0; }, 3000);
    EXPECT_NEAR(EditorSettings().getScale(), 1.25, 0.001);
}

TEST_F(EditorScaleTest, GesturesThroughTheWindowGiveTheSameValuesAtEveryScale)
{
    ASSERT_TRUE(editortest::prepareDisplayForWindows()) << "needs a display (run under xvfb-run)";
    const auto atFull = gesturesAt(1.0);
    PluginProcessor untouched;
    ASSERT_NE(atFull.frequency, getPlain(untouched.getState(), ParamIDs::bandFrequency[0]))
        << "the knob drag moved";
    ASSERT_NE(atFull.gain, getPlain(untouched.getState(), ParamIDs::bandGain[0])) << "the wheel moved";
    ASSERT_NE(atFull.bandOneFrequency, getPlain(untouched.getState(), ParamIDs::bandFrequency[1]))
        << "the handle moved";
    ASSERT_NE(atFull.bandOneGain, getPlain(untouched.getState(), ParamIDs::bandGain[1]));

    for (const double scale : {0.75, 1.5, 2.0})
    {
        SCOPED_TRACE(scale);
        const auto result = gesturesAt(scale);
        // Positions land on the same design pixels; what differs is sub-pixel rounding only.
        EXPECT_NEAR(result.frequency, atFull.frequency, atFull.frequency * 0.01f);
        EXPECT_FLOAT_EQ(result.gain, atFull.gain);
        EXPECT_NEAR(result.bandOneFrequency, atFull.bandOneFrequency, atFull.bandOneFrequency * 0.01f);
        EXPECT_NEAR(result.bandOneGain, atFull.bandOneGain, 0.15f);
    }
}

TEST_F(EditorScaleTest, AnalyzerRedrawsItsGridAndLinesAtTheNewScale)
{
    PluginProcessor processor;
    PluginEditor editor(processor);
    auto& analyzer = *editor.mainPanel.analyzer;
    editor.createComponentSnapshot(editor.getLocalBounds());
    ASSERT_EQ(analyzer.getGridImageBounds(), juce::Rectangle<int>(0, 0, 570, 203));
    auto textAt100 = editor.createComponentSnapshot(editor.getLocalBounds());
    for (const double scale : {2.0, 1.5, 1.0})
    {
        SCOPED_TRACE(scale);
        editor.setUserScale(scale);
        const auto snapshot = editor.createComponentSnapshot(editor.getLocalBounds());
        EXPECT_FLOAT_EQ(analyzer.getDisplayScale(), (float)scale);
        EXPECT_EQ(analyzer.getGridImageBounds(),
                  juce::Rectangle<int>((int)std::ceil(570 * scale), (int)std::ceil(203 * scale)));
        // The "1kHz" label under the grid is drawn at physical resolution: at 200 % its ink has
        // edges as hard as at 100 %, not the soft ones of a stretched 100 % picture.
        if (scale == 2.0)
        {
            const auto label = editor.getLocalArea(&analyzer, juce::Rectangle<int>(300, 190, 60, 13));
            int hard = 0;
            for (int y = label.getY(); y < label.getBottom(); ++y)
                for (int x = label.getX(); x < label.getRight(); ++x)
                    hard += snapshot.getPixelAt(x, y).getBrightness() > 0.9f ? 1 : 0;
            EXPECT_GT(hard, 40) << "label pixels at full white";
        }
    }
    // Back at 100 %, the pixels are the same as before (the meters aside: they move on with
    // every paint).
    auto again = editor.createComponentSnapshot(editor.getLocalBounds());
    for (auto* meter : {editor.mainPanel.inputMeter.get(), editor.mainPanel.outputMeter.get()})
        for (auto* image : {&textAt100, &again})
        {
            juce::Graphics g(*image);
            g.setColour(juce::Colours::black);
            g.fillRect(editor.getLocalArea(meter, meter->getLocalBounds()));
        }
    EXPECT_EQ(editortest::countDifferingPixels(textAt100, again, {0, 0, 1250, 375}), 0);
}

// On screen most paints are a few strips of the analyzer, with the curve painted over them: each
// strip must show what a paint of the whole editor shows there, at every scale.
TEST_F(EditorScaleTest, APaintOfPartOfTheDisplayShowsWhatAPaintOfTheWholeShowsThere)
{
    PluginProcessor processor;
    processor.setPlayConfigDetails(2, 2, 48000.0, 512);
    processor.prepareToPlay(48000.0, 512);
    auto set = [&](const char* id, float plain) { testsupport::setPlain(processor.getState(), id, plain); };
    set(ParamIDs::bandGain[1], 9.0f);
    set(ParamIDs::bandFrequency[2], 700.0f);
    set(ParamIDs::bandGain[2], -12.0f);
    set(ParamIDs::bandGain[4], 6.0f);
    PluginEditor editor(processor);
    auto& analyzer = *editor.mainPanel.analyzer;

    juce::Random random(11);
    juce::AudioBuffer<float> block(2, 512);
    juce::MidiBuffer midi;
    for (const double scale : {1.0, 2.0, 1.5})
    {
        SCOPED_TRACE(scale);
        editor.setUserScale(scale);
        for (int b = 0; b < 24; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    block.setSample(ch, i, (random.nextFloat() * 2.0f - 1.0f) * (ch == 0 ? 0.3f : 0.05f));
            processor.processBlock(block, midi);
            if (b % 2 == 1)
                analyzer.timerCallback();
        }
        const auto whole = editor.createComponentSnapshot(editor.getLocalBounds());
        const auto display = editor.getLocalArea(&analyzer, analyzer.getLocalBounds());
        // Strips as the analyzer asks for them (narrow or wide, short or tall, anywhere), and thin
        // ones at every row, whose edges pass just above and below the curve somewhere.
        std::vector<juce::Rectangle<int>> strips;
        for (int i = 0; i < 60; ++i)
        {
            const int w = 1 + random.nextInt(juce::jmax(1, display.getWidth() / 4));
            const int h = 1 + random.nextInt(display.getHeight());
            strips.emplace_back(display.getX() + random.nextInt(display.getWidth() - w + 1),
                                display.getY() + random.nextInt(display.getHeight() - h + 1), w, h);
        }
        for (int y = display.getY(); y < display.getBottom() - 2; ++y)
            strips.emplace_back(display.getX() + random.nextInt(display.getWidth() - 60), y, 60, 2);
        // And short ones whose edges pass just above, through and just below the curve (its bright,
        // colourless pixels) in columns across the display.
        int curveColumns = 0;
        for (int x = display.getX() + 60; x < display.getRight() - 60; x += display.getWidth() / 24)
        {
            int top = display.getBottom(), bottom = display.getY();
            for (int y = display.getY(); y < display.getBottom() - (int)(40 * scale); ++y)
                if (const auto c = whole.getPixelAt(x, y);
                    c.getBrightness() > 0.6f && c.getSaturation() < 0.1f)
                {
                    top = juce::jmin(top, y);
                    bottom = juce::jmax(bottom, y);
                }
            if (top > bottom)
                continue;
            ++curveColumns;
            for (int y = top - 4; y <= bottom + 2; ++y)
                for (const int h : {1, 2})
                    strips.emplace_back(x - 3, y, 6, h);
        }
        EXPECT_GT(curveColumns, 15);
        int compared = 0;
        for (const auto area : strips)
        {
            const auto part = editor.createComponentSnapshot(area);
            const auto expected = whole.getClippedImage(area);
            // The framework's edges of a filled shape start from the top of the area painted, so the
            // curve's antialiasing may differ by a level or two; a misplaced or missing part differs
            // by far more.
            int wrong = 0;
            for (int y = 0; y < area.getHeight(); ++y)
                for (int x = 0; x < area.getWidth(); ++x)
                    wrong +=
                        editortest::channelDistance(part.getPixelAt(x, y), expected.getPixelAt(x, y)) > 8;
            ASSERT_EQ(wrong, 0) << area.toString();
            compared += area.getWidth() * area.getHeight();
        }
        EXPECT_GT(compared, 10000);
    }
}

TEST_F(EditorScaleTest, SnapshotAt200PercentIsWrittenForReview)
{
    remember(2.0);
    PluginProcessor processor;
    PluginEditor editor(processor);
    const auto snapshot = editor.createComponentSnapshot(editor.getLocalBounds());
    ASSERT_EQ(snapshot.getWidth(), 2500);

    const auto file = juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                          .getParentDirectory()
                          .getChildFile("editor-snapshot-200.png");
    file.deleteFile();
    {
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(snapshot, out));
    }
    std::cout << "200 % snapshot written to " << file.getFullPathName() << std::endl;

    // The same places as at 100 %, twice as far: the top strip's colour, the version text, the
    // artwork of the main panel.
    EXPECT_EQ(snapshot.getPixelAt(2000, 6), juce::Colour(0xff242832));
    EXPECT_GT(editortest::countBrightPixels(snapshot, {24, 20, 500, 40}, 120), 20) << "version text";
    EXPECT_LT(editortest::countPixelsNear(snapshot, {0, 80, 2500, 660}, juce::Colour(0xff323e44), 0), 4000);
}
