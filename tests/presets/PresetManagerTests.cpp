// Listing, loading, saving, deleting and stepping through presets, and keeping every file
// operation inside the user preset folder. HOME points at a fresh temporary folder for each
// test, so the real user's presets are never touched.
#include <gtest/gtest.h>

#include "state/PluginParameter.h"
#include "presets/PresetManager.h"
#include "FileFaults.h"
#include "StateOnlyProcessor.h"
#include "TestSupport.h"

#include <csignal>
#include <functional>
#include <memory>
#include <cstdlib>
#include <map>
#include <random>
#include <ostream>
#include <string>
#include <sys/resource.h>

// Readable failure messages for lists of presets.
void PrintTo(const PresetRef& ref, std::ostream* os)
{
    *os << "{\"" << ref.name << "\", " << (ref.isFactory ? "factory" : "user") << "}";
}

namespace
{

// The parameter most tests read and write; presets find its PARAM child by matching this value
// against the child's "id" property.
const char* const gainId = "eqGain_1";

// Every file and folder under a root with its content, to prove an operation changed nothing.
std::map<juce::String, juce::String> snapshot(const juce::File& root)
{
    // Keys are paths relative to the root, so two snapshots of the same root compare equal only
    // when the same paths exist with the same contents; std::map keeps them sorted, so creation
    // order does not matter.
    std::map<juce::String, juce::String> entries;
    for (const auto& entry :
         juce::RangedDirectoryIterator(root, true, "*", juce::File::findFilesAndDirectories))
    {
        const auto& file = entry.getFile();
        // Folders get a marker instead of content, so a newly created empty folder still shows up
        // as a difference.
        entries[file.getRelativePathFrom(root)] = file.isDirectory() ? "<dir>" : file.loadFileAsString();
    }
    return entries;
}

// Sets or unsets an environment variable for the object's life, restoring the old value afterwards.
class ScopedVariable
{
public:
    // A null value unsets the variable, while an empty string sets it to empty; the folder tests
    // rely on these being two different cases. The old value is copied into a std::string because
    // the text getenv returns may be overwritten by the setenv or unsetenv that follows.
    ScopedVariable(const char* variableName, const char* value) : name(variableName)
    {
        const char* old = std::getenv(name);
        hadPrevious = old != nullptr;
        previous = hadPrevious ? old : "";
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // A variable that existed before is set again, even if its old value was empty; one that did
    // not exist is removed.
    ~ScopedVariable()
    {
        if (hadPrevious)
            setenv(name, previous.c_str(), 1);
        else
            unsetenv(name);
    }

private:
    // Only the pointer is kept, so the name's text must outlive the object; every caller here
    // passes a string literal.
    const char* name;
    std::string previous;
    bool hadPrevious = false;
};
} // namespace

// Each test gets a fresh temporary folder as HOME and an unset XDG_DATA_HOME, so the user folder
// resolves under the sandbox. The manager works on a StateOnlyProcessor's parameters and a
// three-entry factory tree.
class PresetManagerTest : public ::testing::Test
{
protected:
    // The environment is changed before the manager is built because its constructor works out the
    // user folder and creates it. A fatal assertion here stops the test body, so no test can run
    // against a folder outside the sandbox.
    void SetUp() override
    {
        ASSERT_TRUE(sandbox.isDirectory());
        home = std::make_unique<testsupport::ScopedHome>(sandbox);
        // Unset so the fallback under the home folder applies whatever the environment of the
        // machine running the tests.
        dataHome = std::make_unique<ScopedVariable>("XDG_DATA_HOME", nullptr);

        processor = std::make_unique<StateOnlyProcessor>();
        // Built from the processor's state, so the processor has to exist first; the manager then
        // receives both.
        factoryTree = makeFactoryTree();
        manager = std::make_unique<PresetManager>(processor->parameters, factoryTree);
        folder = manager->getUserDirectory();

        ASSERT_TRUE(folder.isAChildOf(sandbox)) << folder.getFullPathName();
        ASSERT_EQ(folder, sandbox.getChildFile(".local/share/Tandrel/Tandrel EQ"));
        ASSERT_TRUE(folder.isDirectory());
    }

    void TearDown() override
    {
        // The processor goes first, as in the plug-in, where the manager outlives the state.
        processor.reset();
        manager.reset();
        // The environment is restored in reverse of the order SetUp changed it, after both the
        // manager and the processor are gone.
        dataHome.reset();
        home.reset();
    }

    juce::AudioProcessorValueTreeState& state() { return processor->parameters; }

    // The raw parameter value is in plain units, so this reads decibels, not a 0 to 1 value.
    float gain() const { return processor->parameters.getRawParameterValue(gainId)->load(); }

    void setGain(float decibels) { testsupport::setPlain(state(), gainId, decibels); }

    // A complete state tree named `storedName` whose band-1 gain is `decibels`.
    juce::ValueTree makePresetTree(const juce::String& storedName, float decibels)
    {
        // Starting from a copy of the live state puts every parameter in the preset. Only the name
        // and the band-1 value change: makePresetTree("JAZZ", 6) gives the full tree with eqGain_1
        // at 6.0.
        auto tree = state().copyState();
        tree.setProperty(PresetManager::presetNameProperty, storedName, nullptr);
        tree.getChildWithProperty("id", gainId).setProperty("value", static_cast<double>(decibels), nullptr);
        return tree;
    }

    // The children are appended in factoryGains order, CLASSIC, JAZZ, SOUL, which is the order
    // factoryRefs expects the manager to report.
    juce::ValueTree makeFactoryTree()
    {
        juce::ValueTree presets("Presets");
        for (const auto& [name, decibels] : factoryGains)
            presets.appendChild(makePresetTree(name, decibels), nullptr);
        return presets;
    }

    // The parent is created so that nested paths and folders outside the user folder can be
    // written. EXPECT is used because ASSERT cannot appear in a function that returns a value, so
    // a failed write is recorded and the test goes on.
    juce::File writeUserPreset(const juce::File& file, const juce::String& storedName, float decibels)
    {
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE(makePresetTree(storedName, decibels).createXml()->writeTo(file));
        return file;
    }

    juce::File writeUserPreset(const juce::String& fileName, float decibels)
    {
        // This overload stores the file name as the preset name; the other overload lets a test
        // make the two differ.
        return writeUserPreset(folder.getChildFile(fileName + ".preset"), fileName, decibels);
    }

    // The whole state as XML text, compared before and after an operation to prove the operation
    // changed nothing.
    juce::String stateText() { return state().copyState().toXmlString(); }

    // Same names and order as makeFactoryTree, all marked as factory presets.
    static std::vector<PresetRef> factoryRefs()
    {
        return {{"CLASSIC", true}, {"JAZZ", true}, {"SOUL", true}};
    }

    const std::vector<std::pair<juce::String, float>> factoryGains{
        {"CLASSIC", 3.0f}, {"JAZZ", 6.0f}, {"SOUL", 9.0f}};

    // Declared first, so it exists before sandbox reads it and is destroyed after every other
    // member.
    testsupport::TemporaryFolder temporaryFolder;
    const juce::File sandbox = temporaryFolder.get();
    std::unique_ptr<testsupport::ScopedHome> home;
    std::unique_ptr<ScopedVariable> dataHome;
    juce::File folder;
    std::unique_ptr<StateOnlyProcessor> processor;
    juce::ValueTree factoryTree;
    std::unique_ptr<PresetManager> manager;
};

TEST_F(PresetManagerTest, EmptyOrMissingFolderListsOnlyTheFactoryPresetsInDocumentOrder)
{
    EXPECT_EQ(manager->getAllPresets(), factoryRefs());

    // With the folder gone entirely, listing still works and gives the same factory list.
    ASSERT_TRUE(folder.deleteRecursively());
    EXPECT_EQ(manager->getAllPresets(), factoryRefs());
    EXPECT_TRUE(manager->getUserPresets().isEmpty());
    EXPECT_EQ(manager->getFactoryPresets(), juce::StringArray({"CLASSIC", "JAZZ", "SOUL"}));
}

// The files that are not *.preset, the folder named folder.preset and the preset in a subfolder
// all stay out of the list. "my.mix" is listed whole, so only the final .preset is taken off. Code
// point order puts "B" (66) before "a" (97).
TEST_F(PresetManagerTest, UserPresetsAreListedByFileNameInCodePointOrderBeforeTheFactoryPresets)
{
    writeUserPreset("b", 1.0f);
    writeUserPreset("a", 1.0f);
    writeUserPreset("my.mix", 1.0f);
    writeUserPreset("B", 1.0f);
    ASSERT_TRUE(folder.getChildFile("notes.txt").replaceWithText("not a preset"));
    ASSERT_TRUE(folder.getChildFile("folder.preset").createDirectory());
    writeUserPreset(folder.getChildFile("sub/nested.preset"), "nested", 1.0f);

    // Case-insensitive file systems cannot hold both b and B; then only the case-blind order is checked.
    const bool holdsBothCases =
        folder.getChildFile("b.preset").loadFileAsString().contains("presetName=\"b\"");
    // On a case-insensitive system the later write of B lands in b.preset, so that file no longer
    // carries presetName b.
    const auto expectedUsers = holdsBothCases ? juce::StringArray({"B", "a", "b", "my.mix"})
                                              : juce::StringArray({"a", "b", "my.mix"});

    EXPECT_EQ(manager->getUserPresets(), expectedUsers);

    // User presets come first and factory presets after them; a name can appear in both, which is
    // why each entry carries isFactory.
    std::vector<PresetRef> expectedAll;
    for (const auto& name : expectedUsers)
        expectedAll.push_back({name, false});
    for (const auto& ref : factoryRefs())
        expectedAll.push_back(ref);
    EXPECT_EQ(manager->getAllPresets(), expectedAll);
}

// The stored name "Cold" is ignored: both the manager's reported name and the name property of the
// live state take the file name.
TEST_F(PresetManagerTest, LoadingAUserPresetNamesItAfterItsFileNotItsStoredName)
{
    writeUserPreset(folder.getChildFile("Warm.preset"), "Cold", 4.5f);

    manager->loadPreset({"Warm", false});

    EXPECT_FLOAT_EQ(gain(), 4.5f);
    EXPECT_EQ(manager->getCurrentPresetName(), "Warm");
    EXPECT_EQ(state().state.getProperty(PresetManager::presetNameProperty).toString(), "Warm");
}

TEST_F(PresetManagerTest, LoadingAFactoryPresetAgainRestoresItsValuesAfterEdits)
{
    // The factory tree's text is recorded to prove that loading hands the state a copy, so later
    // edits cannot reach the factory tree.
    const auto factoryBefore = factoryTree.toXmlString();

    manager->loadPreset({"JAZZ", true});
    EXPECT_FLOAT_EQ(gain(), 6.0f);
    setGain(-5.0f);
    state().copyState(); // pushes the edit into the live tree, which must not be the factory's
    manager->loadPreset({"JAZZ", true});

    EXPECT_FLOAT_EQ(gain(), 6.0f);
    EXPECT_EQ(manager->getCurrentPresetName(), "JAZZ");
    EXPECT_EQ(factoryTree.toXmlString(), factoryBefore);
}

// An unknown user name, an unknown factory name and an empty name are each treated as a no-op,
// leaving the state and the current name as CLASSIC left them.
TEST_F(PresetManagerTest, MissingUserPresetChangesNothing)
{
    manager->loadPreset({"CLASSIC", true});
    const auto before = stateText();

    manager->loadPreset({"NotThere", false});
    manager->loadPreset({"NotAFactoryPreset", true});
    manager->loadPreset({"", false});

    EXPECT_EQ(stateText(), before);
    EXPECT_EQ(manager->getCurrentPresetName(), "CLASSIC");
}

TEST_F(PresetManagerTest, SavingOverAnExistingUserPresetReplacesItWithTheLatestValues)
{
    writeUserPreset("Mine", 2.0f);
    setGain(7.0f); // saved at once, before the state tree's own timer has caught up

    // The file already exists with 2 dB, so this save replaces it.
    manager->savePreset("Mine");

    EXPECT_EQ(manager->getCurrentPresetName(), "Mine");
    const auto saved = juce::ValueTree::fromXml(folder.getChildFile("Mine.preset").loadFileAsString());
    EXPECT_FLOAT_EQ(static_cast<float>(saved.getChildWithProperty("id", gainId)["value"]), 7.0f);
    // The stored name inside the file is rewritten to match the name it was saved under.
    EXPECT_EQ(saved[PresetManager::presetNameProperty].toString(), "Mine");

    setGain(0.0f);
    manager->loadPreset({"Mine", false});
    EXPECT_FLOAT_EQ(gain(), 7.0f);

    // Only the preset itself is left behind: no temporary files.
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 1);
}

// After the save the list is JAZZ (user), CLASSIC, JAZZ, SOUL, so the user copy sits at index 0
// and the factory one at index 2.
TEST_F(PresetManagerTest, SavingUnderAFactoryNameCreatesAUserPresetAndLeavesTheFactoryPresetAlone)
{
    setGain(11.0f);
    manager->savePreset("JAZZ");

    const auto all = manager->getAllPresets();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0], (PresetRef{"JAZZ", false}));
    EXPECT_EQ(all[2], (PresetRef{"JAZZ", true}));

    manager->loadPreset({"JAZZ", true});
    EXPECT_FLOAT_EQ(gain(), 6.0f);
    manager->loadPreset({"JAZZ", false});
    EXPECT_FLOAT_EQ(gain(), 11.0f);
}

// deletePreset takes only a name, and a factory preset has no file, so the whole sandbox,
// including the unrelated user preset "Other", must be unchanged.
TEST_F(PresetManagerTest, DeletingAFactoryNameWithoutAUserFileDeletesNothing)
{
    writeUserPreset("Other", 1.0f);
    manager->loadPreset({"JAZZ", true});
    const auto before = snapshot(sandbox);

    manager->deletePreset("JAZZ");

    EXPECT_EQ(snapshot(sandbox), before);
    EXPECT_EQ(manager->getCurrentPresetName(), "JAZZ");
}

// Deleting the preset currently loaded also clears the current name to empty.
TEST_F(PresetManagerTest, DeletingAUserPresetRemovesItsFileAndClearsTheCurrentName)
{
    const auto file = writeUserPreset("JAZZ", 1.0f);
    manager->loadPreset({"JAZZ", false});

    manager->deletePreset("JAZZ");

    EXPECT_FALSE(file.exists());
    EXPECT_EQ(manager->getCurrentPresetName(), "");
    EXPECT_EQ(manager->getAllPresets(), factoryRefs());
}

// Indices into the full list are a 0, b 1, CLASSIC 2, JAZZ 3, SOUL 4. A preset not in the list
// counts as position 0, so "next" lands on 1 and "previous" wraps to 4.
TEST_F(PresetManagerTest, SteppingWrapsAtBothEndsAndStartsFromPositionZeroForUnknownPresets)
{
    writeUserPreset("a", 1.0f);
    writeUserPreset("b", 2.0f);
    // Full list: a, b (user), CLASSIC, JAZZ, SOUL (factory).
    const auto list = manager->getAllPresets();
    ASSERT_EQ(list.size(), 5u);

    struct Case
    {
        PresetRef from;
        bool next;
        int expected;
    };
    // For example, next from SOUL (4) wraps to 0, previous from a (0) wraps to 4, and previous
    // from CLASSIC (2) gives 1.
    const Case cases[] = {
        {{"SOUL", true}, true, 0},     {{"a", false}, false, 4},      {{"a", false}, true, 1},
        {{"CLASSIC", true}, false, 1}, {{"missing", false}, true, 1}, {{"missing", false}, false, 4},
        {{"JAZZ", false}, true, 1}, // a user JAZZ is not in the list, only the factory one
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.from.name + (c.from.isFactory ? " (factory)" : " (user)") +
                     (c.next ? " next" : " previous"));
        // A known preset is loaded before each case so every case starts from the same state; the
        // starting point comes from c.from, not from the current name.
        manager->loadPreset({"JAZZ", true});

        const auto position = c.next ? manager->loadNextPreset(c.from) : manager->loadPreviousPreset(c.from);

        EXPECT_EQ(position, c.expected);
        // The returned position and the preset actually loaded must agree.
        EXPECT_EQ(manager->getCurrentPresetName(), list[static_cast<size_t>(c.expected)].name);
    }
}

// The current name is read from the property on the state tree, so replacing the state with a
// session that carries a name changes what the manager reports.
TEST_F(PresetManagerTest, RestoredSessionReportsThePresetNameItWasSavedWith)
{
    EXPECT_EQ(manager->getCurrentPresetName(), "");

    auto session = state().copyState();
    session.setProperty(PresetManager::presetNameProperty, "JAZZ", nullptr);
    state().replaceState(session);

    EXPECT_EQ(manager->getCurrentPresetName(), "JAZZ");

    // The name stays bound to the restored tree for later loads.
    manager->loadPreset({"SOUL", true});
    // The load writes its name onto the tree that replaceState installed, not onto an earlier one.
    EXPECT_EQ(state().state.getProperty(PresetManager::presetNameProperty).toString(), "SOUL");
    EXPECT_EQ(manager->getCurrentPresetName(), "SOUL");
}

TEST_F(PresetManagerTest, NamesThatWouldLeaveTheFolderTouchNothing)
{
    // Valid presets wait wherever a hostile name could lead, so any read, write or delete shows.
    const auto tandrelFolder = folder.getParentDirectory();
    // Every decoy holds 12 dB, while the live gain is -3 before each attempt, so a load that
    // reached any of them would show in the state.
    writeUserPreset(tandrelFolder.getChildFile("x.preset"), "x", 12.0f);
    writeUserPreset(tandrelFolder.getParentDirectory().getChildFile("x.preset"), "x", 12.0f);
    writeUserPreset(folder.getChildFile("a/b.preset"), "b", 12.0f);
    // "..preset" and "...preset" are what the names "." and ".." become once ".preset" is
    // appended.
    writeUserPreset(folder.getChildFile("..preset"), ".", 12.0f);
    writeUserPreset(folder.getChildFile("...preset"), "..", 12.0f);
    // This is where the absolute name at the end of the list points once ".preset" is appended.
    writeUserPreset(sandbox.getChildFile("etc.preset"), "etc", 12.0f);

    const juce::String names[] = {
        "../x",
        "../../x",
        "a/b",
        "a\\b",
        ".",
        "..",
        "",
        "   ",
        juce::String(std::string("\0../x", 5)),
        sandbox.getChildFile("etc").getFullPathName(),
    };

    for (const auto& name : names)
    {
        for (const auto* operation : {"load", "save", "delete"})
        {
            SCOPED_TRACE(juce::String(operation) + " \"" + name + "\"");
            // Reset before each attempt so that a save has distinct edits to write and a load has
            // something to overwrite.
            manager->loadPreset({"CLASSIC", true});
            setGain(-3.0f);
            const auto filesBefore = snapshot(sandbox);
            const auto stateBefore = stateText();

            if (juce::String(operation) == "load")
                manager->loadPreset({name, false});
            else if (juce::String(operation) == "save")
                manager->savePreset(name);
            else
                manager->deletePreset(name);

            EXPECT_EQ(snapshot(sandbox), filesBefore);
            EXPECT_EQ(stateText(), stateBefore);
            EXPECT_EQ(manager->getCurrentPresetName(), "CLASSIC");
        }
    }

    // The decoys placed inside the user folder, in a subfolder and named "..preset" and
    // "...preset", must stay out of the list as well.
    for (const auto& ref : manager->getAllPresets())
        EXPECT_TRUE(ref.isFactory) << "listed a name that cannot be loaded: \"" << ref.name << "\"";
}

TEST_F(PresetManagerTest, DamagedOrForeignPresetFilesLeaveStateAndNameUntouched)
{
    const auto goodText = makePresetTree("Good", 10.0f).createXml()->toString();
    // Every truncation below cuts before this index, so the root element is never closed.
    const auto rootEnd = goodText.lastIndexOf("</TandrelEQ>");
    ASSERT_GT(rootEnd, 0);

    std::vector<std::pair<juce::String, juce::MemoryBlock>> damaged;
    auto addText = [&](const juce::String& label, const juce::String& text) {
        damaged.push_back({label, juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8())});
    };

    addText("empty", "");
    addText("plain text", "eqGain_1 = 10");
    addText("wrong root", goodText.replace("TandrelEQ", "OtherEQ"));
    // A valid state document, but its root is the factory list, not a single preset.
    addText("factory document", factoryTree.toXmlString());
    addText("no PARAM children",
            "<TandrelEQ presetName=\"x\"><OTHER id=\"eqGain_1\" value=\"10\"/></TandrelEQ>");
    addText("unknown parameter ids",
            "<TandrelEQ presetName=\"x\"><PARAM id=\"volume\" value=\"10\"/></TandrelEQ>");
    // Otherwise a valid preset, preceded by a comment of 2 << 20 = 2,097,152 characters; the state
    // must stay untouched, so a file this large is refused.
    addText("oversized", goodText.replace("<TandrelEQ", "<!--" + juce::String::repeatedString("x", 2 << 20) +
                                                            "-->\n<TandrelEQ"));

    // Seeded so a failure can be replayed; the case label carries the seed and the index.
    const juce::int64 seed = 0x7A4D3E1;
    juce::Random random(seed);
    for (int i = 0; i < 150; ++i)
    {
        const auto cut = random.nextInt(rootEnd); // always before the root element closes
        addText("truncated at " + juce::String(cut), goodText.substring(0, cut));
    }
    for (int i = 0; i < 100; ++i)
    {
        // Between 0 and 4095 random bytes.
        juce::MemoryBlock bytes(static_cast<size_t>(random.nextInt(4096)));
        random.fillBitsRandomly(bytes.getData(), bytes.getSize());
        damaged.push_back({"random bytes " + juce::String(i), bytes});
    }
    for (int i = 0; i < 50; ++i)
    {
        juce::MemoryBlock bytes(static_cast<size_t>(random.nextInt(512)));
        random.fillBitsRandomly(bytes.getData(), bytes.getSize());
        // A valid prefix cut before the root closes, followed by up to 511 random bytes.
        auto text = goodText.substring(0, random.nextInt(rootEnd));
        juce::MemoryBlock content(text.toRawUTF8(), text.getNumBytesAsUTF8());
        content.append(bytes.getData(), bytes.getSize());
        damaged.push_back({"valid start, random tail " + juce::String(i), content});
    }

    // CLASSIC is loaded first so both the state and the name have a known value that a bad load
    // would change.
    manager->loadPreset({"CLASSIC", true});
    const auto stateBefore = stateText();
    const auto file = folder.getChildFile("Damaged.preset");

    for (const auto& [label, content] : damaged)
    {
        SCOPED_TRACE("seed " + juce::String(seed) + ", " + label);
        // An empty block makes replaceWithData delete the file, so an empty file is created instead.
        if (content.isEmpty())
        {
            ASSERT_TRUE(file.deleteFile() && file.create());
        }
        else
        {
            ASSERT_TRUE(file.replaceWithData(content.getData(), content.getSize()));
        }

        manager->loadPreset({"Damaged", false});

        // ASSERT stops at the first damaged file that gets through, so the trace names exactly one
        // case.
        ASSERT_EQ(stateText(), stateBefore);
        ASSERT_EQ(manager->getCurrentPresetName(), "CLASSIC");
    }

    // The same file, undamaged, does load: the checks above are not refusing everything.
    ASSERT_TRUE(file.replaceWithText(goodText));
    manager->loadPreset({"Damaged", false});
    EXPECT_FLOAT_EQ(gain(), 10.0f);
    EXPECT_EQ(manager->getCurrentPresetName(), "Damaged");
}

// An external DTD defines the entity g as 7.5, and the preset uses &g; as the band-1 gain.
TEST_F(PresetManagerTest, PresetFileCannotPullInFilesFromOutsideTheFolder)
{
    const auto outside = sandbox.getChildFile("outside.dtd");
    ASSERT_TRUE(outside.replaceWithText("<!ENTITY g \"7.5\">"));
    const auto text = "<?xml version=\"1.0\"?>\n<!DOCTYPE TandrelEQ SYSTEM \"" + outside.getFullPathName() +
                      "\">\n<TandrelEQ presetName=\"e\"><PARAM id=\"eqGain_1\" value=\"&g;\"/></TandrelEQ>";
    ASSERT_TRUE(folder.getChildFile("Entity.preset").replaceWithText(text));

    manager->loadPreset({"Entity", false});

    // The check allows the file to fail or to load without the entity; it only requires that the
    // value from outside never reaches the parameter.
    EXPECT_NE(gain(), 7.5f);
}

TEST_F(PresetManagerTest, SaveThatCannotBeWrittenKeepsTheOlderFileIntact)
{
    const auto file = writeUserPreset("Keep", 2.0f);
    const auto goodContent = file.loadFileAsString();
    // The older file must exceed the 1 KiB cap set below, so that a new preset of similar size
    // cannot be written whole.
    ASSERT_GT(goodContent.getNumBytesAsUTF8(), 1024u);

    // Files may grow to 1 KiB only, so the new preset can be written only in part.
    rlimit previousLimit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previousLimit), 0);
    // With SIGXFSZ ignored, writing past the size cap makes the write fail with an error instead
    // of ending the process.
    auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit smallLimit = previousLimit;
    smallLimit.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &smallLimit), 0);

    manager->loadPreset({"JAZZ", true});
    setGain(9.0f);
    const bool saved = manager->savePreset("Keep");

    // The cap and the handler are restored right after the save, so the file reads in the checks
    // below are not limited.
    setrlimit(RLIMIT_FSIZE, &previousLimit);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(file.loadFileAsString(), goodContent);
    // One entry means no partly written temporary file was left beside the preset.
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 1);
    // The user's edits stay live: nothing is read back from the older file.
    EXPECT_FLOAT_EQ(gain(), 9.0f);
    EXPECT_EQ(manager->getCurrentPresetName(), "JAZZ");
}

// Each step of a save made to fail in turn: the temporary file cannot be opened, it takes no
// bytes at all, it takes only part of them, and the final replace meets a folder where the
// preset should go. The save reports the failure, every file is as it was (the older preset
// whole, no temporary left behind), the user's edits stay live, and once the fault is gone the
// same save succeeds.
TEST_F(PresetManagerTest, EveryFailedStepOfASaveKeepsTheOlderFileAndTheEdits)
{
    // make returns a handle whose lifetime keeps the fault active; dropping it at the end of the
    // inner block lifts the fault. The folder case returns an empty handle, because its fault is
    // the folder itself, removed further down.
    struct Fault
    {
        const char* step;
        // False for the folder case, where the target path is taken by a folder instead of a file.
        bool olderFile; // a preset of that name exists before the save
        std::function<std::shared_ptr<void>(const juce::File& target)> make;
    };
    const Fault faults[] = {
        {"no file handle for the temporary", true,
         [](const juce::File&) { return testsupport::noFreeFileHandles(); }},
        {"temporary takes no bytes", true, [](const juce::File&) { return testsupport::fileSizeLimit(0); }},
        {"temporary takes 100 bytes", true,
         [](const juce::File&) { return testsupport::fileSizeLimit(100); }},
        {"a folder where the preset goes", false,
         [](const juce::File& target)
         {
             EXPECT_TRUE(target.createDirectory());
             EXPECT_TRUE(target.getChildFile("inside.txt").replaceWithText("kept"));
             return std::shared_ptr<void>();
         }},
    };

    for (const auto& fault : faults)
    {
        SCOPED_TRACE(fault.step);
        // Each fault starts from an empty user folder, so files left by the previous fault cannot
        // mix in.
        folder.deleteRecursively();
        ASSERT_TRUE(folder.createDirectory());
        const auto target = folder.getChildFile("Keep.preset");
        if (fault.olderFile)
            writeUserPreset("Keep", 2.0f);
        manager->loadPreset({"JAZZ", true});
        setGain(9.0f);

        bool saved = true;
        juce::String filesBefore, filesAfter;
        {
            // The fault is set up before the files are listed, so the folder obstacle is part of
            // the "before" picture.
            auto active = fault.make(target);
            filesBefore = testsupport::filesUnder(folder);
            saved = manager->savePreset("Keep");
            filesAfter = testsupport::filesUnder(folder);
        }

        EXPECT_FALSE(saved);
        EXPECT_EQ(filesAfter, filesBefore);
        EXPECT_FLOAT_EQ(gain(), 9.0f) << "the edits stay live";
        EXPECT_EQ(manager->getCurrentPresetName(), "JAZZ");

        // The fault gone, the same save goes through.
        if (target.isDirectory())
            ASSERT_TRUE(target.deleteRecursively());
        // The retry runs with no fault active and must write the 9 dB edit; the load below proves
        // it did.
        EXPECT_TRUE(manager->savePreset("Keep"));
        setGain(0.0f);
        manager->loadPreset({"Keep", false});
        EXPECT_FLOAT_EQ(gain(), 9.0f);
    }
}

// A bad value leaves the live gain at -4, while eqGain_2's "5" still loads and the name becomes
// Odd. A missing parameter, by contrast, takes its default (tested further down).
TEST_F(PresetManagerTest, UnusableValueInAPresetSkipsOnlyThatParameter)
{
    // Texts that are only partly numbers are as unusable as the rest.
    for (const juce::String bad :
         {"nan", "inf", "-inf", "1e999", "ten", "",     "1.2.3", "5-",  "1e",  "1e+", "--1",
          "+-1", ".",   "-",    "e5",    "1,5", "0x10", "12abc", "1 2", "3dB", "4.."})
    {
        SCOPED_TRACE("value \"" + bad + "\"");
        // Set to -4 so an untouched value can be told apart from the 0 written into the tree.
        setGain(-4.0f);
        auto tree = makePresetTree("Odd", 0.0f);
        tree.getChildWithProperty("id", gainId).setProperty("value", bad, nullptr);
        tree.getChildWithProperty("id", "eqGain_2").setProperty("value", "5", nullptr);
        ASSERT_TRUE(tree.createXml()->writeTo(folder.getChildFile("Odd.preset")));

        manager->loadPreset({"Odd", false});

        EXPECT_FLOAT_EQ(gain(), -4.0f);
        EXPECT_FLOAT_EQ(testsupport::getPlain(state(), "eqGain_2"), 5.0f);
        EXPECT_EQ(manager->getCurrentPresetName(), "Odd");
    }
}

namespace
{
// Every parameter gets a uniform value on the normalised 0 to 1 scale.
void randomise(juce::AudioProcessor& p, std::mt19937& rng)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (auto* parameter : p.getParameters())
        parameter->setValueNotifyingHost(unit(rng));
}

// Parameters are converted to plain units and keyed by ID, so a value stored or read back on the
// wrong scale, or through a skewed range, shows as a mismatch. Parameters that are not ranged are
// skipped.
std::map<juce::String, float> plainValues(juce::AudioProcessor& p)
{
    std::map<juce::String, float> values;
    for (auto* parameter : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
            values[ranged->getParameterID()] = ranged->convertFrom0to1(ranged->getValue());
    return values;
}
} // namespace

// Random values for every parameter, saved as a preset, edited away and loaded again: every
// parameter comes back to its value, skewed ranges included.
TEST_F(PresetManagerTest, RandomValuesOfEveryParameterComeBackFromASavedPreset)
{
    // Ten seeds; the second randomise call moves every value away, so a load that did nothing
    // would fail.
    for (unsigned seed = 1; seed <= 10; ++seed)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        randomise(*processor, rng);
        const auto wanted = plainValues(*processor);
        ASSERT_TRUE(manager->savePreset("Random"));
        randomise(*processor, rng);
        manager->loadPreset({"Random", false});
        const auto got = plainValues(*processor);
        for (const auto& [id, value] : wanted)
            EXPECT_FLOAT_EQ(got.at(id), value) << id;
    }
}

// Each parameter left out of a preset in turn: a preset sets everything, so the one it does not
// mention takes its default (in its own units) and every other one the preset's value.
TEST_F(PresetManagerTest, ParameterLeftOutOfAPresetTakesItsDefaultAndTheRestLoad)
{
    std::mt19937 rng(7);
    randomise(*processor, rng);
    const auto wanted = plainValues(*processor);
    auto tree = state().copyState();
    tree.setProperty(PresetManager::presetNameProperty, "Partial", nullptr);

    for (auto* parameter : processor->getParameters())
    {
        auto* left = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        // Every parameter must be ranged, because the ID and the default value are taken through
        // that interface.
        ASSERT_NE(left, nullptr);
        const auto id = left->getParameterID();
        SCOPED_TRACE(id);
        auto partial = tree.createCopy();
        partial.removeChild(partial.getChildWithProperty("id", id), nullptr);
        ASSERT_TRUE(partial.createXml()->writeTo(folder.getChildFile("Partial.preset")));

        // Re-randomised before each load, so the left-out parameter cannot keep its old value by
        // chance and pass as the default.
        randomise(*processor, rng);
        manager->loadPreset({"Partial", false});

        const auto got = plainValues(*processor);
        // The default is converted to plain units to compare with plainValues.
        EXPECT_FLOAT_EQ(got.at(id), left->convertFrom0to1(left->getDefaultValue()))
            << "the parameter left out";
        for (const auto& [other, value] : wanted)
            if (other != id)
                EXPECT_FLOAT_EQ(got.at(other), value) << other;
        EXPECT_EQ(manager->getCurrentPresetName(), "Partial");
    }
}

//==============================================================================
// Where the user folder is, and the one-time copy of presets from the folder earlier versions used.

TEST(PresetFolder, FollowsXdgDataHomeWhenItIsAnAbsolutePathAndTheHomeFolderOtherwise)
{
    testsupport::TemporaryFolder temporaryFolder;
    const auto sandbox = temporaryFolder.get();
    testsupport::ScopedHome home(sandbox);
    // Kept as a named std::string because the case table keeps only its c_str pointer.
    const auto absolute = sandbox.getChildFile("data").getFullPathName().toStdString();
    struct Case
    {
        const char* label;
        const char* dataHome;
        juce::File expected;
    } cases[] = {
        {"unset", nullptr, sandbox.getChildFile(".local/share/Tandrel/Tandrel EQ")},
        {"empty", "", sandbox.getChildFile(".local/share/Tandrel/Tandrel EQ")},
        {"relative", "data", sandbox.getChildFile(".local/share/Tandrel/Tandrel EQ")},
        {"absolute", absolute.c_str(), sandbox.getChildFile("data/Tandrel/Tandrel EQ")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Created inside the loop, so each case's value is restored before the next one is set.
        ScopedVariable dataHome("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(PresetManager::userPresetFolderFor("Tandrel EQ"), c.expected);

        StateOnlyProcessor processor;
        PresetManager manager(processor.parameters, juce::ValueTree("Presets"));
        EXPECT_EQ(manager.getUserDirectory(), c.expected);
        // Building the manager creates the resolved folder.
        EXPECT_TRUE(c.expected.isDirectory());
        // The old folder is never created.
        EXPECT_FALSE(sandbox.getChildFile("Library").exists());
    }
}

// The parameter chooses between XDG_DATA_HOME set to sandbox/xdg (true) and unset (false); folder
// is where the new user folder is expected in each case.
class PresetCopyOver : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // ScopedVariable reads the value only inside its constructor, so the temporary string's
        // text is long enough lived.
        if (GetParam())
            dataHome = std::make_unique<ScopedVariable>(
                "XDG_DATA_HOME", sandbox.getChildFile("xdg").getFullPathName().toRawUTF8());
        else
            dataHome = std::make_unique<ScopedVariable>("XDG_DATA_HOME", nullptr);
        folder = GetParam() ? sandbox.getChildFile("xdg/Tandrel/Tandrel EQ")
                            : sandbox.getChildFile(".local/share/Tandrel/Tandrel EQ");
    }

    // A preset file with a band-1 gain, as the plug-in writes them.
    void writePreset(const juce::File& file, float decibels)
    {
        // Unlike makePresetTree, no preset name property is set here.
        auto tree = processor.parameters.copyState();
        tree.getChildWithProperty("id", "eqGain_1")
            .setProperty("value", static_cast<double>(decibels), nullptr);
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE(tree.createXml()->writeTo(file));
    }

    std::unique_ptr<PresetManager> openManager()
    {
        // An empty factory list, so the user list reflects only the files that were copied.
        return std::make_unique<PresetManager>(processor.parameters, juce::ValueTree("Presets"));
    }

    testsupport::TemporaryFolder temporaryFolder;
    const juce::File sandbox = temporaryFolder.get();
    testsupport::ScopedHome home{sandbox};
    std::unique_ptr<ScopedVariable> dataHome;
    // The old folder lies under the sandbox's Library folder; several tests check that this
    // Library folder is never created.
    const juce::File oldFolder = sandbox.getChildFile("Library/Audio/Presets/Tandrel/Tandrel EQ");
    juce::File folder;
    StateOnlyProcessor processor;
};

TEST_P(PresetCopyOver, PresetsOfTheOldFolderAreCopiedKeepingSameNamedFilesAndTheOldFolderAsItWas)
{
    // Only presets at the top level of the old folder are copied: the file in Sub and notes.txt
    // stay behind.
    writePreset(oldFolder.getChildFile("Warm.preset"), 3.0f);
    writePreset(oldFolder.getChildFile("Bright.preset"), 6.0f);
    writePreset(oldFolder.getChildFile("Sub/Nested.preset"), 1.0f);
    ASSERT_TRUE(oldFolder.getChildFile("notes.txt").replaceWithText("not a preset"));
    // The user already has a "Bright" in the new folder: it stays as it is.
    writePreset(folder.getChildFile("Bright.preset"), -9.0f);
    const auto keptBright = folder.getChildFile("Bright.preset").loadFileAsString();
    const auto oldBefore = snapshot(oldFolder);

    auto manager = openManager();
    ASSERT_EQ(manager->getUserDirectory(), folder);

    EXPECT_EQ(folder.getChildFile("Warm.preset").loadFileAsString(),
              oldFolder.getChildFile("Warm.preset").loadFileAsString());
    EXPECT_EQ(folder.getChildFile("Bright.preset").loadFileAsString(), keptBright);
    EXPECT_FALSE(folder.getChildFile("notes.txt").exists());
    EXPECT_FALSE(folder.getChildFile("Sub").exists());
    EXPECT_EQ(snapshot(oldFolder), oldBefore);
    // Both presets are listed in sorted order, whichever folder they came from.
    EXPECT_EQ(manager->getUserPresets(), juce::StringArray({"Bright", "Warm"}));

    manager->loadPreset({"Warm", false});
    EXPECT_FLOAT_EQ(processor.parameters.getRawParameterValue("eqGain_1")->load(), 3.0f);
    manager->loadPreset({"Bright", false});
    EXPECT_FLOAT_EQ(processor.parameters.getRawParameterValue("eqGain_1")->load(), -9.0f);
}

TEST_P(PresetCopyOver, CopyHappensOnceSoADeletedPresetStaysDeleted)
{
    writePreset(oldFolder.getChildFile("Warm.preset"), 3.0f);
    // The first manager performs the copy, and Warm is then deleted from the new folder only.
    openManager()->deletePreset("Warm");
    ASSERT_FALSE(folder.getChildFile("Warm.preset").exists());
    ASSERT_TRUE(oldFolder.getChildFile("Warm.preset").existsAsFile());

    writePreset(oldFolder.getChildFile("Later.preset"), 1.0f);
    // The second manager copies back neither Warm nor the newly added Later, so the copy is tied
    // to the first opening, not to which files are missing.
    auto manager = openManager();
    EXPECT_TRUE(manager->getUserPresets().isEmpty());
}

TEST_P(PresetCopyOver, WithoutAnOldFolderNothingIsCopiedAndNoOldFolderAppears)
{
    auto manager = openManager();
    EXPECT_TRUE(folder.isDirectory());
    EXPECT_TRUE(manager->getUserPresets().isEmpty());
    EXPECT_FALSE(sandbox.getChildFile("Library").exists());
    // With no old folder, a direct call reports 0 and still does not create the old folder.
    EXPECT_EQ(PresetManager::copyPresetsFromOldFolder(oldFolder, folder), 0);
    EXPECT_FALSE(sandbox.getChildFile("Library").exists());
}

// The suite is run once with XDG_DATA_HOME set and once without it; the names mark which run
// failed.
INSTANTIATE_TEST_SUITE_P(DataHome, PresetCopyOver, ::testing::Values(true, false),
                         [](const auto& info)
                         { return std::string(info.param ? "XdgDataHomeSet" : "XdgDataHomeUnset"); });
