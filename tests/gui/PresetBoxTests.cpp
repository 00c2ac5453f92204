// The preset strip and the save, overwrite and delete boxes, driven the way a user drives
// them: clicks at positions in a 1250 x 375 stand-in for the editor, typing into the name
// field, and list picks as the pop-up menu delivers them. HOME points at a fresh folder for
// every test, so each starts with an empty user preset folder.
#include <gtest/gtest.h>

#include "state/PluginParameter.h"
#include "PluginProcessor.h"
#include "gui/PresetBox.h"
#include "gui/PresetOverlays.h"
#include "EditorTestSupport.h"
#include "TestSupport.h"

#include <ostream>
#include <vector>

// Drives the preset strip and its save and delete boxes through an EditorStandIn built over the
// PresetManager of a fresh PluginProcessor. The fixture's SetUp must install the home sandbox
// before making the processor, so that the manager's user folder lands inside it. Tests write
// preset files straight into that folder with writeUserPreset and read them back with fileGain,
// then act only through click, typeText and pick. Each of those ends in settle, so queued
// callbacks have run before anything is checked. Looped cases drop the view and delete their files
// at the end of each pass, and googletest finds PrintTo by lookup to show PresetRef values in
// failed comparisons.
void PrintTo(const PresetRef& ref, std::ostream* os);

namespace
{
// The ID of band 1's gain parameter: it reads the live value and also finds the band's child, by
// its "id" property, in a saved state tree.
const char* const gainId = "eqGain_1";

// The editor's layout of the preset parts: the strip in the 38-pixel top panel at
// (360, 8, 375, 27) and the two boxes over the whole editor.
class EditorStandIn final : public juce::Component
{
public:
    // presetBox is declared before savePresetOverlay, so it is already built when the overlay
    // takes a reference to it.
    explicit EditorStandIn(PresetManager& manager) : presetBox(manager), savePresetOverlay(presetBox, manager)
    {
        // The two boxes are added hidden and after topPanel, so they sit above the strip in
        // z-order and catch clicks anywhere once shown.
        addAndMakeVisible(topPanel);
        topPanel.addAndMakeVisible(presetBox);
        addChildComponent(savePresetOverlay);
        addChildComponent(deleteOverlay);
        // Wires the strip's buttons to the boxes and the manager; every test here relies on it,
        // since a click on save or delete must show a box.
        connectPresetActions(presetBox, savePresetOverlay, deleteOverlay, manager);
        // setSize runs resized at once. setVisible is needed because getComponentAt finds nothing
        // in an invisible component, and click depends on that hit test.
        setSize(1250, 375);
        setVisible(true);
    }

    void resized() override
    {
        topPanel.setBounds(0, 0, getWidth(), 38);
        // Relative to topPanel, which holds it, not to the editor.
        presetBox.setBounds(360, 8, 375, 27);
        // Both boxes cover the whole editor, so while one is shown nothing under it can be hit.
        savePresetOverlay.setBounds(getLocalBounds());
        deleteOverlay.setBounds(getLocalBounds());
    }

    juce::Component topPanel;
    PresetBox presetBox;
    SavePresetOverlay savePresetOverlay;
    PresetActionOverlay deleteOverlay;
};

// Lets queued callbacks run: the combo box and the text field report changes asynchronously.
void settle()
{
    // Five passes of up to 10 ms each: a callback posted by another callback still gets a later
    // pass.
    for (int i = 0; i < 5; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
}

// Clicks the middle of a component, found by position from the root and delivered to whatever
// component the point hits, as a real click would be. Returns the component that received it.
juce::Component* click(juce::Component& root, juce::Component& target)
{
    // The target's centre in root coordinates, e.g. a strip child at x 0 inside the box at (360,
    // 8) maps to root x 360 plus half its width.
    const auto centre = root.getLocalArea(&target, target.getLocalBounds()).getCentre();
    auto* hit = root.getComponentAt(centre);

    // Nothing visible at that point, so no click is sent.
    if (hit == nullptr)
        return nullptr;

    editortest::Mouse(root).click(centre.toFloat());
    settle();
    // Returns what the point hit, which may not be the target when something covers it; tests
    // compare the result with the target to prove it was reachable.
    return hit;
}

// Sends each character straight to the field's keyPressed, so keyboard focus is not needed, then
// lets its change messages arrive.
void typeText(juce::TextEditor& editor, const juce::String& text)
{
    for (auto character : text)
        editor.keyPressed(juce::KeyPress(static_cast<int>(character), juce::ModifierKeys(), character));
    settle();
}

// The list's rows as text: "[User]" for a heading, "---" for a separator, "name #id" for an item.
std::vector<std::string> rowsOf(juce::ComboBox& list)
{
    std::vector<std::string> rows;
    // Walks only the top level of the menu, including headings and separators, so both the order
    // and the item IDs are checked.
    for (juce::PopupMenu::MenuItemIterator it(*list.getRootMenu()); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSectionHeader)
            rows.push_back("[" + item.text.toStdString() + "]");
        else if (item.isSeparator)
            rows.push_back("---");
        else
            rows.push_back(item.text.toStdString() + " #" + std::to_string(item.itemID));
    }
    return rows;
}

// The factory section as the list shows it: heading and separator carry no ID, then ten names
// numbered from firstId, e.g. with two user presets firstId is 3, so CLASSIC #3 through SOUL #12.
std::vector<std::string> factoryRows(int firstId)
{
    std::vector<std::string> rows{"[Factory]", "---"};
    for (const auto* name :
         {"CLASSIC", "EASY LISTENING", "EDM", "HARD ROCK", "JAZZ", "METAL", "POP", "R&B", "ROCK", "SOUL"})
        rows.push_back(std::string(name) + " #" + std::to_string(firstId++));
    return rows;
}

void saveSnapshot(juce::Component& component, const juce::String& name)
{
    // Snapshots go into a "snapshots" folder next to the test executable.
    const auto folder =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getSiblingFile("snapshots");
    folder.createDirectory();
    const auto file = folder.getChildFile(name + ".png");
    // FileOutputStream writes after any existing content, so the old image is removed first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(component.createComponentSnapshot(component.getLocalBounds()),
                                              out);
}
} // namespace

class PresetBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // HOME must point into the sandbox before the processor exists, because the manager works
        // out its user folder from it.
        home = std::make_unique<testsupport::ScopedHome>(sandbox.get());
        processor = std::make_unique<PluginProcessor>();
        folder = processor->presetManager->getUserDirectory();
        // Stops every test at once if the user folder lies outside the sandbox, so no real preset
        // folder is touched.
        ASSERT_TRUE(folder.isAChildOf(sandbox.get())) << folder.getFullPathName();
        ASSERT_TRUE(folder.isDirectory());
    }

    void TearDown() override
    {
        // The view holds references into the manager, so it goes before the processor; HOME is
        // restored last.
        view.reset();
        processor.reset();
        home.reset();
    }

    PresetManager& manager() { return *processor->presetManager; }

    EditorStandIn& openEditor()
    {
        view = std::make_unique<EditorStandIn>(manager());
        settle();
        return *view;
    }

    // Needs openEditor first; view is null until then.
    juce::ComboBox& list() { return view->presetBox.getPresetList(); }

    // The raw value, which the tests compare in decibels.
    float gain() { return processor->getState().getRawParameterValue(gainId)->load(); }

    void setGain(float decibels) { testsupport::setPlain(processor->getState(), gainId, decibels); }

    // A user preset file written behind the manager's back, with band 1's gain set.
    juce::File writeUserPreset(const juce::String& name, float decibels)
    {
        // Starts from a copy of the whole live state, so every parameter except band 1's gain
        // matches the current settings.
        auto tree = processor->getState().copyState();
        tree.setProperty(PresetManager::presetNameProperty, name, nullptr);
        tree.getChildWithProperty("id", gainId).setProperty("value", static_cast<double>(decibels), nullptr);
        const auto file = folder.getChildFile(name + PresetManager::extension);
        // EXPECT rather than ASSERT, since googletest's fatal assertions only work in functions
        // returning void. The manager and list see the file only when they next read the folder,
        // e.g. on openEditor.
        EXPECT_TRUE(tree.createXml()->writeTo(file));
        return file;
    }

    // Band 1's gain stored in a user preset file.
    float fileGain(const juce::String& name)
    {
        const auto xml = juce::parseXML(folder.getChildFile(name + PresetManager::extension));
        // -1000 stands for a file that is missing or cannot be parsed, a value no test expects, so
        // the comparison fails visibly.
        if (xml == nullptr)
            return -1000.0f;
        return static_cast<float>(
            juce::ValueTree::fromXml(*xml).getChildWithProperty("id", gainId).getProperty("value"));
    }

    void pick(int itemIndex)
    {
        // Takes an item index, not an ID (IDs start at 1), and notifies as a menu pick does; the
        // notice arrives asynchronously, hence settle.
        list().setSelectedItemIndex(itemIndex, juce::sendNotification);
        settle();
    }

    // Declared first, so it is destroyed after every other member.
    testsupport::TemporaryFolder sandbox;
    std::unique_ptr<testsupport::ScopedHome> home;
    std::unique_ptr<PluginProcessor> processor;
    std::unique_ptr<EditorStandIn> view;
    juce::File folder;
};

//==============================================================================
TEST_F(PresetBoxTest, ListHasUserAndFactorySectionsWithIdsFollowingTheFullPresetList)
{
    struct Case
    {
        std::vector<juce::String> userFiles;
        std::vector<std::string> userRows;
    };
    // The expected order puts "B" before "a", as a byte-wise name comparison would.
    const Case cases[] = {
        {{}, {}},
        {{"a", "B"}, {"B #1", "a #2"}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.userRows.size());
        for (const auto& name : c.userFiles)
            writeUserPreset(name, 1.0f);

        openEditor();

        auto expected = std::vector<std::string>{"[User]", "---"};
        expected.insert(expected.end(), c.userRows.begin(), c.userRows.end());
        // Factory IDs go on after the user ones: with two user presets CLASSIC is #3.
        const auto factory = factoryRows(static_cast<int>(c.userRows.size()) + 1);
        expected.insert(expected.end(), factory.begin(), factory.end());
        EXPECT_EQ(rowsOf(list()), expected);

        // Item index i stands for entry i of the full list.
        const auto all = manager().getAllPresets();
        // Headings and separators are not items, so the item count equals the number of entries in
        // getAllPresets.
        ASSERT_EQ(list().getNumItems(), static_cast<int>(all.size()));
        for (int i = 0; i < list().getNumItems(); ++i)
            EXPECT_EQ(list().getItemText(i), all[static_cast<size_t>(i)].name);

        // CLASSIC is the first factory entry, so its index equals the number of user presets and
        // its ID is one more.
        const auto classicIndex = static_cast<int>(c.userRows.size());
        EXPECT_EQ(view->presetBox.getPresetRefForIndex(classicIndex), (PresetRef{"CLASSIC", true}));
        EXPECT_EQ(list().getItemId(classicIndex), classicIndex + 1);
        // The processor's opening state names no listed preset, so no row is selected.
        EXPECT_EQ(list().getSelectedItemIndex(), -1);

        // The view goes before the files, so the next case's openEditor builds fresh rows.
        view.reset();
        for (const auto& name : c.userFiles)
            folder.getChildFile(name + PresetManager::extension).deleteFile();
    }
}

TEST_F(PresetBoxTest, PreviousAndNextButtonsStepWithWrapAroundAndLoadThePreset)
{
    struct Case
    {
        const char* what;
        bool withUserPresets;
        juce::String startPreset; // empty: nothing selected
        bool startIsFactory;
        bool next;
        int expectedIndex;
        juce::String expectedName;
    };
    // With the two user presets the list is B (0), a (1), CLASSIC (2) to SOUL (11); without them
    // SOUL is 9. Stepping past either end wraps, and with nothing selected next lands on entry 0
    // and previous on the last.
    const Case cases[] = {
        {"previous from the first entry", false, "CLASSIC", true, false, 9, "SOUL"},
        {"next from the last entry", false, "SOUL", true, true, 0, "CLASSIC"},
        {"next from the last entry with user presets", true, "SOUL", true, true, 0, "B"},
        {"previous from the first user entry", true, "B", false, false, 11, "SOUL"},
        {"next from a middle entry", true, "a", false, true, 2, "CLASSIC"},
        {"next with nothing selected", true, "", false, true, 0, "B"},
        {"previous with nothing selected", true, "", false, false, 11, "SOUL"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.withUserPresets)
        {
            writeUserPreset("a", 2.0f);
            writeUserPreset("B", 4.0f);
        }
        // loadPreset needs a real entry, so the no-selection start clears the stored name
        // directly.
        if (c.startPreset.isNotEmpty())
            manager().loadPreset({c.startPreset, c.startIsFactory});
        else
            processor->getState().state.setProperty(PresetManager::presetNameProperty, "", nullptr);

        auto& editor = openEditor();
        // Checks the starting state before the click, so a failure points at the setup rather than
        // the stepping.
        ASSERT_EQ(list().getText(), c.startPreset);
        ASSERT_EQ(list().getSelectedItemIndex() < 0, c.startPreset.isEmpty());

        auto& button = c.next ? *editor.presetBox.findChildWithID("next")
                              : *editor.presetBox.findChildWithID("previous");
        // The returned component equals the button only if nothing covers it at its centre.
        EXPECT_EQ(click(editor, button), &button);

        EXPECT_EQ(list().getSelectedItemIndex(), c.expectedIndex);
        EXPECT_EQ(list().getText(), c.expectedName);
        // A step also loads the entry, not just selects its row.
        EXPECT_EQ(manager().getCurrentPresetName(), c.expectedName);

        view.reset();
        folder.getChildFile("a.preset").deleteFile();
        folder.getChildFile("B.preset").deleteFile();
    }
}

TEST_F(PresetBoxTest, SteppingLoadsTheParameterValuesOfTheNewEntry)
{
    writeUserPreset("B", 4.0f);
    // -7 dB differs from the file's 4 dB, so the load shows in the live gain.
    setGain(-7.0f);
    auto& editor = openEditor();

    // From the opening state next lands on entry 0, the user preset B.
    click(editor, *editor.presetBox.findChildWithID("next"));

    EXPECT_EQ(manager().getCurrentPresetName(), "B");
    EXPECT_FLOAT_EQ(gain(), 4.0f);
}

TEST_F(PresetBoxTest, OpeningSelectsTheCurrentPresetsRowPreferringTheUserRow)
{
    manager().loadPreset({"JAZZ", true});

    openEditor();
    // No user presets: CLASSIC 0, EASY LISTENING 1, EDM 2, HARD ROCK 3, JAZZ 4.
    EXPECT_EQ(list().getSelectedItemIndex(), 4);
    EXPECT_EQ(list().getText(), "JAZZ");
    view.reset();

    writeUserPreset("JAZZ", 1.0f);
    openEditor();
    // Once a user file shares the name, its row at index 0 is selected instead of the factory row.
    EXPECT_EQ(list().getSelectedItemIndex(), 0);
    EXPECT_EQ(list().getText(), "JAZZ");
}

TEST_F(PresetBoxTest, OpeningWithTheNameOfAVanishedPresetShowsTheNameWithoutARow)
{
    processor->getState().state.setProperty(PresetManager::presetNameProperty, "Gone", nullptr);

    openEditor();

    EXPECT_EQ(list().getSelectedItemIndex(), -1);
    // The stored name is shown as the box's text even though no row matches it.
    EXPECT_EQ(list().getText(), "Gone");
}

TEST_F(PresetBoxTest, PickingARowLoadsItAndPickingTheSelectedRowAgainKeepsEdits)
{
    openEditor();

    pick(2); // EDM
    EXPECT_EQ(manager().getCurrentPresetName(), "EDM");
    const auto edmGain = gain();

    setGain(edmGain - 5.0f);
    // Picking the row that is already selected does not reload, so the edited gain stays.
    pick(2);
    EXPECT_FLOAT_EQ(gain(), edmGain - 5.0f);

    pick(0);
    // Picking another row and then coming back does reload EDM's stored values.
    pick(2);
    EXPECT_FLOAT_EQ(gain(), edmGain);
}

TEST_F(PresetBoxTest, RowsThatNoLongerMatchTheFolderLoadNothing)
{
    writeUserPreset("a", 2.0f);
    writeUserPreset("B", 4.0f);
    manager().loadPreset({"B", false});
    openEditor();
    // B, a and the ten factory entries.
    ASSERT_EQ(list().getNumItems(), 12);

    // Deleted outside the plug-in after the rows were built.
    ASSERT_TRUE(folder.getChildFile("a.preset").deleteFile());

    const auto stateBefore = processor->getState().copyState().toXmlString();

    // The folder's list now has 11 entries (0 to 10), so index 11 names nothing; no preset loads
    // and the state stays byte for byte the same.
    pick(11); // the last row, "SOUL": past the end of the folder's list now
    EXPECT_EQ(manager().getCurrentPresetName(), "B");
    EXPECT_EQ(processor->getState().copyState().toXmlString(), stateBefore);

    // The rows now show the folder as it is, with the current preset selected again, and a
    // pick loads what its row says.
    EXPECT_EQ(list().getNumItems(), 11);
    EXPECT_EQ(list().getText(), "B");
    // After the rebuild, index 10 is SOUL again: B, then ten factory entries.
    pick(10);
    EXPECT_EQ(manager().getCurrentPresetName(), "SOUL");
}

TEST_F(PresetBoxTest, AStaleRowNeverLoadsANeighbourOfThePresetItShows)
{
    writeUserPreset("a", 2.0f);
    writeUserPreset("B", 4.0f);
    openEditor();
    ASSERT_TRUE(folder.getChildFile("a.preset").deleteFile());

    // The rows still read B, a, CLASSIC, EASY LISTENING, EDM, HARD ROCK, JAZZ; the folder's list,
    // without a, puts METAL at 6.
    pick(6); // row "JAZZ"; entry 6 of the folder's list is now "METAL"

    EXPECT_NE(manager().getCurrentPresetName(), "METAL");
    // Nothing at all loads; the name stays as the opening state left it.
    EXPECT_EQ(manager().getCurrentPresetName(), "");
}

TEST_F(PresetBoxTest, StripLaysOutItsFiveChildrenSideBySide)
{
    struct Case
    {
        int width;
        int expected[5][2]; // x, width of previous, next, list, save, delete
    };
    // Children follow each other with 4-pixel gaps at full height: at width 400, 28 + 4 + 28 + 4 +
    // 200 + 4 + 62 + 4 + 62 ends at 396.
    const Case cases[] = {
        {400, {{0, 28}, {32, 28}, {64, 200}, {268, 62}, {334, 62}}},
        // The editor's strip; the end-to-end script clicks at these positions.
        {375, {{0, 26}, {30, 26}, {60, 188}, {252, 58}, {314, 58}}},
    };

    openEditor();
    auto& box = view->presetBox;
    // Same order as the pairs in each case's expected table.
    juce::Component* children[] = {box.findChildWithID("previous"), box.findChildWithID("next"), &list(),
                                   &box.saveButton, &box.deleteButton};

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.width);
        // setSize lays the box out at once, so the bounds can be read without settle.
        box.setSize(c.width, 27);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(children[i]->getBounds(),
                      juce::Rectangle<int>(c.expected[i][0], 0, c.expected[i][1], 27))
                << "child " << i;
    }
}

//==============================================================================
TEST_F(PresetBoxTest, SaveOpensWithTheCurrentNameAndSavesAFactoryNameWithoutAQuestion)
{
    manager().loadPreset({"JAZZ", true});
    auto& editor = openEditor();
    auto& overlay = editor.savePresetOverlay;

    // The save box opens filled with the current preset's name.
    click(editor, editor.presetBox.saveButton);

    ASSERT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.textEditor.getText(), "JAZZ");
    EXPECT_TRUE(overlay.okButton.isEnabled());

    // No user file named JAZZ exists yet, so OK writes it without the overwrite question.
    click(editor, overlay.okButton);

    EXPECT_FALSE(overlay.isVisible());
    EXPECT_FALSE(overlay.overwriteOverlay.isVisible());
    EXPECT_TRUE(folder.getChildFile("JAZZ.preset").existsAsFile());
    // The new user JAZZ row at index 0 is selected, not the factory one.
    EXPECT_EQ(list().getSelectedItemIndex(), 0);
    EXPECT_EQ(list().getText(), "JAZZ");
}

TEST_F(PresetBoxTest, OkIsEnabledOnlyForANameThatCanBeSaved)
{
    struct Case
    {
        juce::String typed;
        bool enabled;
    };
    const Case cases[] = {
        {"", false},     {"   ", false}, {".", false},    {"..", false},
        {"a\\b", false}, {"x", true},    {"  x  ", true}, {"Drums Bus", true},
    };

    auto& editor = openEditor();
    auto& overlay = editor.savePresetOverlay;

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed.quoted().toStdString());
        click(editor, editor.presetBox.saveButton); // a new instance: empty name
        ASSERT_TRUE(overlay.isVisible());
        ASSERT_EQ(overlay.textEditor.getText(), "");
        EXPECT_FALSE(overlay.okButton.isEnabled());

        typeText(overlay.textEditor, c.typed);
        EXPECT_EQ(overlay.textEditor.getText(), c.typed);
        EXPECT_EQ(overlay.okButton.isEnabled(), c.enabled);

        if (!c.enabled)
        {
            // A click on the disabled OK changes nothing.
            click(editor, overlay.okButton);
            EXPECT_TRUE(overlay.isVisible());
            // Counting folders too shows that nothing at all was created.
            EXPECT_EQ(folder.findChildFiles(juce::File::findFilesAndDirectories, false).size(), 0);
        }

        click(editor, overlay.cancelButton);
        EXPECT_FALSE(overlay.isVisible());
        EXPECT_EQ(folder.findChildFiles(juce::File::findFilesAndDirectories, false).size(), 0);
    }
}

TEST_F(PresetBoxTest, ASlashTypedIntoTheNameIsRemoved)
{
    auto& editor = openEditor();
    auto& overlay = editor.savePresetOverlay;
    click(editor, editor.presetBox.saveButton);

    typeText(overlay.textEditor, "Drums/Bus");
    // The slash is dropped as it is typed, one character at a time.
    EXPECT_EQ(overlay.textEditor.getText(), "DrumsBus");

    typeText(overlay.textEditor, "/");
    EXPECT_EQ(overlay.textEditor.getText(), "DrumsBus");
    EXPECT_TRUE(overlay.okButton.isEnabled());

    // Typing goes on at the end of the cleaned name.
    typeText(overlay.textEditor, " 2");
    // The caret stays at the end of the cleaned text.
    EXPECT_EQ(overlay.textEditor.getText(), "DrumsBus 2");

    // Setting the whole text with a change message goes through the same cleaning; the message is
    // asynchronous, hence settle.
    overlay.textEditor.setText("//", true);
    settle();
    EXPECT_EQ(overlay.textEditor.getText(), "");
    EXPECT_FALSE(overlay.okButton.isEnabled());
}

TEST_F(PresetBoxTest, ReturnAndEscapeInTheNameFieldDoNothing)
{
    auto& editor = openEditor();
    auto& overlay = editor.savePresetOverlay;
    click(editor, editor.presetBox.saveButton);
    typeText(overlay.textEditor, "Keys");

    // Return neither saves nor closes, and Escape does not cancel.
    overlay.textEditor.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    overlay.textEditor.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    settle();

    EXPECT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.textEditor.getText(), "Keys");
    EXPECT_FALSE(folder.getChildFile("Keys.preset").exists());
}

TEST_F(PresetBoxTest, ANameTakenByAUserPresetAsksBeforeOverwriting)
{
    struct Case
    {
        juce::String typed;
        bool confirm;
    };
    // Each name, plain and with surrounding spaces, is answered once with OK and once with Cancel.
    const Case cases[] = {{"Bass", true}, {"  Bass  ", true}, {"Bass", false}, {"  Bass  ", false}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE((c.typed.quoted() + (c.confirm ? " OK" : " Cancel")).toStdString());
        writeUserPreset("Bass", 3.0f);
        manager().loadPreset({"CLASSIC", true});
        // A live gain of -9 dB differs from the file's 3 dB, so an overwrite shows in the file.
        setGain(-9.0f);

        auto& editor = openEditor();
        auto& overlay = editor.savePresetOverlay;
        click(editor, editor.presetBox.saveButton);
        ASSERT_EQ(overlay.textEditor.getText(), "CLASSIC");
        // Select all and type over it.
        overlay.textEditor.keyPressed(juce::KeyPress('a', juce::ModifierKeys::commandModifier, 0));
        typeText(overlay.textEditor, c.typed);
        ASSERT_EQ(overlay.textEditor.getText(), c.typed);
        click(editor, overlay.okButton);

        // The overwrite question is a part of the save box and opens on top of it.
        ASSERT_TRUE(overlay.overwriteOverlay.isVisible());
        EXPECT_EQ(overlay.overwriteOverlay.message, "Overwrite preset?");
        EXPECT_TRUE(overlay.isVisible());
        // The file keeps its old contents until the question is answered.
        EXPECT_FLOAT_EQ(fileGain("Bass"), 3.0f);

        // The question covers the save box: a click where the save box's Cancel button lies
        // reaches the question's Cancel button.
        EXPECT_EQ(editor.getComponentAt(
                      editor.getLocalArea(&overlay.cancelButton, overlay.cancelButton.getLocalBounds())
                          .getCentre()),
                  &overlay.overwriteOverlay.cancelButton);

        // Either answer closes both the question and the save box.
        click(editor, c.confirm ? overlay.overwriteOverlay.okButton : overlay.overwriteOverlay.cancelButton);

        EXPECT_FALSE(overlay.overwriteOverlay.isVisible());
        EXPECT_FALSE(overlay.isVisible());
        // A single file: the spaced name maps to the same "Bass" file, never a second one.
        EXPECT_EQ(folder.findChildFiles(juce::File::findFiles, false).size(), 1);

        if (c.confirm)
        {
            // OK writes the live settings into the file and makes it the current preset, selected
            // as user row 0.
            EXPECT_FLOAT_EQ(fileGain("Bass"), -9.0f);
            EXPECT_EQ(manager().getCurrentPresetName(), "Bass");
            EXPECT_EQ(list().getSelectedItemIndex(), 0);
            EXPECT_EQ(list().getText(), "Bass");
        }
        else
        {
            // Cancel leaves the file, the current preset and the live edits as they were.
            EXPECT_FLOAT_EQ(fileGain("Bass"), 3.0f);
            EXPECT_EQ(manager().getCurrentPresetName(), "CLASSIC");
            EXPECT_FLOAT_EQ(gain(), -9.0f);
        }

        view.reset();
        folder.getChildFile("Bass.preset").deleteFile();
    }
}

TEST_F(PresetBoxTest, TheNameMatchIsCaseSensitive)
{
    writeUserPreset("Bass", 3.0f);
    setGain(5.0f);
    auto& editor = openEditor();
    auto& overlay = editor.savePresetOverlay;

    click(editor, editor.presetBox.saveButton);
    typeText(overlay.textEditor, "bass");
    click(editor, overlay.okButton);

    EXPECT_FALSE(overlay.overwriteOverlay.isVisible());
    EXPECT_FALSE(overlay.isVisible());
    // A name differing only in case is a new file, so no question is asked.
    EXPECT_FLOAT_EQ(fileGain("bass"), 5.0f);
    EXPECT_FLOAT_EQ(fileGain("Bass"), 3.0f);
    // rowsOf counts the heading and separator too: Bass is item ID 1 at index 0 and bass ID 2 at
    // index 1, which is the selected one.
    EXPECT_EQ(rowsOf(list())[2], "Bass #1");
    EXPECT_EQ(rowsOf(list())[3], "bass #2");
    EXPECT_EQ(list().getSelectedItemIndex(), 1);
}

TEST_F(PresetBoxTest, DeleteAsksAndRemovesOnlyAUserPresetFile)
{
    struct Case
    {
        const char* what;
        PresetRef current;
        bool confirm;
        bool fileRemains;
        juce::String nameAfter;
    };
    // Only a user preset's file is removed; for a factory preset OK changes nothing on disk and
    // the name stays.
    const Case cases[] = {
        {"user preset, OK", {"a", false}, true, false, ""},
        {"user preset, Cancel", {"a", false}, false, true, "a"},
        {"factory preset, OK", {"CLASSIC", true}, true, true, "CLASSIC"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        writeUserPreset("a", 2.0f);
        manager().loadPreset(c.current);
        auto& editor = openEditor();
        auto& overlay = editor.deleteOverlay;

        click(editor, editor.presetBox.deleteButton);
        ASSERT_TRUE(overlay.isVisible());
        EXPECT_EQ(overlay.message, "Delete preset?");

        click(editor, c.confirm ? overlay.okButton : overlay.cancelButton);

        EXPECT_FALSE(overlay.isVisible());
        EXPECT_EQ(folder.getChildFile("a.preset").existsAsFile(), c.fileRemains);
        EXPECT_EQ(manager().getCurrentPresetName(), c.nameAfter);
        // The box shows the current preset, and nothing once it is gone.
        EXPECT_EQ(list().getText(), c.nameAfter);
        // Two headings, two separators and ten factory rows make 14, plus one if the user file
        // remains.
        EXPECT_EQ(rowsOf(list()).size(), c.fileRemains ? 15u : 14u);

        view.reset();
        folder.getChildFile("a.preset").deleteFile();
    }
}

TEST_F(PresetBoxTest, ADeleteThatFailsOnDiskKeepsListAndCurrentPresetAsTheyAre)
{
    writeUserPreset("a", 2.0f);
    manager().loadPreset({"a", false});
    auto& editor = openEditor();

    // A folder the user may not write to: the file cannot be removed.
    ASSERT_TRUE(folder.setReadOnly(true));
    click(editor, editor.presetBox.deleteButton);
    ASSERT_TRUE(editor.deleteOverlay.isVisible());
    // The click must reach OK itself, not something covering it.
    EXPECT_EQ(click(editor, editor.deleteOverlay.okButton), &editor.deleteOverlay.okButton);
    EXPECT_FALSE(editor.deleteOverlay.isVisible());
    // Write rights come back before the skip check, so the sandbox can be removed on either path.
    folder.setReadOnly(false);

    // With rights that ignore folder permissions the delete succeeds, and the rest of the test no
    // longer applies.
    if (!folder.getChildFile("a.preset").existsAsFile())
        GTEST_SKIP() << "running with rights that ignore folder permissions";

    EXPECT_EQ(manager().getCurrentPresetName(), "a");
    EXPECT_EQ(list().getText(), "a");
    EXPECT_EQ(list().getSelectedItemIndex(), 0);
}

TEST_F(PresetBoxTest, ASaveThatFailsOnDiskKeepsTheBoxOpenTheEditsLiveAndLeavesNoRow)
{
    // A non-empty folder named like the preset file: the write cannot replace it, whatever
    // the rights of the user running the test.
    const auto blocker = folder.getChildFile("Nowhere.preset");
    ASSERT_TRUE(blocker.createDirectory());
    // The file inside keeps the folder non-empty.
    ASSERT_TRUE(blocker.getChildFile("keep").create());

    // Band 2's gain is moved away from its starting value before the state is recorded.
    testsupport::setPlain(processor->getState(), "eqGain_2", 5.5f);
    const auto stateBefore = processor->getState().copyState().toXmlString();

    auto& editor = openEditor();
    auto& overlay = editor.savePresetOverlay;
    click(editor, editor.presetBox.saveButton);
    ASSERT_TRUE(overlay.isVisible());
    typeText(overlay.textEditor, "Nowhere");
    const auto field = overlay.textEditor.getBounds();
    // The strip just below the name field, 6 pixels under it and the field's size, where the
    // failure message is drawn.
    const juce::Rectangle<int> messageArea(field.getX(), field.getBottom() + 6, field.getWidth(),
                                           field.getHeight());
    const auto before = overlay.createComponentSnapshot(messageArea);
    EXPECT_EQ(click(editor, overlay.okButton), &overlay.okButton);

    EXPECT_TRUE(blocker.isDirectory());
    // The box stays open and says the save failed; the live settings are exactly as they were.
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_TRUE(overlay.isShowingFailure());
    const auto after = overlay.createComponentSnapshot(messageArea);
    int changed = 0;
    for (int y = 0; y < after.getHeight(); ++y)
        for (int x = 0; x < after.getWidth(); ++x)
            changed += before.getPixelAt(x, y) != after.getPixelAt(x, y) ? 1 : 0;
    EXPECT_GT(changed, 20) << "the failure message is drawn under the name field";
    EXPECT_EQ(processor->getState().copyState().toXmlString(), stateBefore);
    // A failed save does not make "Nowhere" the current preset.
    EXPECT_EQ(manager().getCurrentPresetName(), "");

    // Editing the name takes the message away again.
    typeText(overlay.textEditor, "2");
    EXPECT_FALSE(overlay.isShowingFailure());
    // Still the 14 rows with no user row.
    EXPECT_EQ(rowsOf(list()).size(), 14u);
    EXPECT_EQ(list().getText(), "");
    // Nothing half-written is left behind.
    EXPECT_EQ(folder.findChildFiles(juce::File::findFiles, false, "*").size(), 0);
}

TEST_F(PresetBoxTest, ConfirmationBoxAndQuestionSitWhereTheEditorExpectsThem)
{
    auto& editor = openEditor();
    click(editor, editor.presetBox.deleteButton);
    ASSERT_TRUE(editor.deleteOverlay.isVisible());

    // The box alone, over the editor's whole area: pixels it leaves undrawn stay fully
    // transparent.
    const auto image = editor.deleteOverlay.createComponentSnapshot(editor.getLocalBounds());
    // Kept on disk to look at; nothing below reads the file.
    saveSnapshot(editor, "delete-confirmation");

    const juce::Colour boxColour(0xff3d434e);
    const juce::Rectangle<int> box(380, 50, 490, 275);
    struct Probe
    {
        int x, y;
        bool inside;
    };
    // Each pair sits on the two sides of one edge of the box; the box rectangle decides which
    // pixels are inside, e.g. x 380 is inside and 379 is not.
    const Probe probes[] = {{380, 187}, {379, 187, false}, {869, 187}, {870, 187, false},
                            {625, 50},  {625, 49, false},  {625, 324}, {625, 325, false}};
    for (const auto& p : probes)
    {
        SCOPED_TRACE(juce::String(p.x) + ", " + juce::String(p.y));
        const auto pixel = image.getPixelAt(p.x, p.y);
        if (p.inside || box.contains(p.x, p.y))
            EXPECT_EQ(pixel.getARGB(), boxColour.getARGB());
        else
            EXPECT_EQ(pixel.getAlpha(), 0);
    }

    // The question: orange text centred in (402, 109, 457, 134).
    juce::Rectangle<int> text;
    // Gathers the bounding rectangle of every orange pixel (red over 200, green 60 to 140, blue
    // under 60), starting from the first one found.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt(x, y);
            if (pixel.getRed() > 200 && pixel.getGreen() > 60 && pixel.getGreen() < 140 &&
                pixel.getBlue() < 60)
                text = text.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                      : text.getUnion(juce::Rectangle<int>(x, y, 1, 1));
        }

    const juce::Rectangle<int> question(402, 109, 457, 134);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(question.contains(text)) << text.toString();
    EXPECT_NEAR(text.getCentreX(), question.getCentreX(), 2);
    EXPECT_NEAR(text.getCentreY(), question.getCentreY(), 3);
    EXPECT_GT(text.getWidth(), 80) << "the whole question is drawn on one line";

    // OK is filled blue, Cancel only outlined over the box colour.
    const auto okPixel = image.getPixelAt(editor.deleteOverlay.okButton.getX() + 6,
                                          editor.deleteOverlay.okButton.getBounds().getCentreY());
    const auto cancelPixel = image.getPixelAt(editor.deleteOverlay.cancelButton.getX() + 6,
                                              editor.deleteOverlay.cancelButton.getBounds().getCentreY());
    EXPECT_EQ(okPixel.getARGB(), juce::Colour(60, 100, 170).getARGB());
    EXPECT_EQ(cancelPixel.getARGB(), boxColour.getARGB());
}

TEST(PresetBoxLookAndFeel, ListLabelReachesAboveTheBoxAndMenuRowsTakeTheListColours)
{
    // The pixel counts below are for the system's regular face, as in a process where no editor
    // was opened yet; whatever face earlier tests left as the default comes back afterwards.
    struct SystemFaceForThisTest
    {
        // Kept so the destructor can restore it even if an assertion ends the test early.
        juce::Typeface::Ptr previous =
            juce::LookAndFeel::getDefaultLookAndFeel().getTypefaceForFont(juce::Font());
        SystemFaceForThisTest()
        {
            // Clearing the sans-serif face makes fonts fall back to the system face.
            juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface(nullptr);
        }
        ~SystemFaceForThisTest()
        {
            juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface(previous);
        }
    } systemFace;
    PresetBoxLookAndFeel look;

    juce::ComboBox box;
    box.setLookAndFeel(&look);
    box.setBounds(0, 0, 200, 30);
    // The combo box's first child is its text label.
    auto* label = dynamic_cast<juce::Label*>(box.getChildComponent(0));
    ASSERT_NE(label, nullptr);
    look.positionComboBoxText(box, *label);
    // For a 30-high box the label starts 3 pixels above it and reaches its bottom edge.
    EXPECT_EQ(label->getBounds(), juce::Rectangle<int>(0, -3, 200, 33));
    EXPECT_FLOAT_EQ(label->getFont().getHeight(), 16.5f);

    juce::Image closed(juce::Image::ARGB, 200, 30, true);
    {
        // The block ends the Graphics context before any pixel is read.
        juce::Graphics g(closed);
        look.drawComboBox(g, 200, 30, false, 0, 0, 200, 30, box);
    }
    EXPECT_EQ(closed.getPixelAt(20, 15).getARGB(), juce::Colour(20, 22, 26).getARGB());
    EXPECT_EQ(closed.getPixelAt(184, 12).getARGB(), juce::Colour(240, 240, 240).getARGB())
        << "arrow pointing down";
    EXPECT_EQ(closed.getPixelAt(184, 20).getARGB(), juce::Colour(20, 22, 26).getARGB());
    // Detaches the look from the box; the menu rows below are drawn with the look directly.
    box.setLookAndFeel(nullptr);

    // Rows: fill and text colour by state. The text is a row of upright strokes, so some of its
    // pixels are fully covered and show the exact text colour.
    struct Case
    {
        bool highlighted, ticked;
        juce::Colour fill, text;
    };
    // An unticked row uses the plain colours, a ticked one changes only the text colour, and a
    // highlighted one takes the highlight fill with text in the background colour.
    const Case cases[] = {
        {false, false, look.backgroundColour, look.textColour},
        {false, true, look.backgroundColour, look.tickedTextColour},
        {true, true, look.highlightColour, look.backgroundColour},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(int(c.highlighted)) + juce::String(int(c.ticked)));
        juce::Image row(juce::Image::ARGB, 200, 30, true);
        {
            juce::Graphics g(row);
            // Not a separator, active, no submenu, no shortcut, icon or text colour override; the
            // eight I's give upright strokes.
            look.drawPopupMenuItem(g, row.getBounds(), false, true, c.highlighted, c.ticked, false,
                                   "IIIIIIII", {}, nullptr, nullptr);
        }
        // A corner pixel, away from the text, shows the fill.
        EXPECT_EQ(row.getPixelAt(1, 1).getARGB(), c.fill.getARGB());

        // textLeft starts at the image width, meaning no text pixel found yet.
        int textPixels = 0, textLeft = 200;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 200; ++x)
                if (row.getPixelAt(x, y).getARGB() == c.text.getARGB())
                {
                    ++textPixels;
                    textLeft = juce::jmin(textLeft, x);
                }
        EXPECT_GT(textPixels, 10);
        EXPECT_GE(textLeft, 20) << "text starts a tenth of the width in";
    }
}
