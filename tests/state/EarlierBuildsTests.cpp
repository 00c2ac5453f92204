// Sessions and presets written by earlier builds (tests/fixtures, with the settings of
// FixtureSettings.h): they load with the values they were saved with, the parameters added
// since at the values that keep the old sound, and sound exactly as they did, sample for sample.
#include <gtest/gtest.h>

#include <cstring>

#include "FixtureSettings.h"
#include "ProcessorTestSupport.h"

namespace
{
const juce::File fixtures(TANDREL_TEST_FIXTURES_DIR);

juce::MemoryBlock fixtureData(const char* name)
{
    juce::MemoryBlock data;
    EXPECT_TRUE(fixtures.getChildFile(name).loadFileAsData(data)) << name;
    return data;
}

// A processor set far from the fixture, the parameters added since included.
void setOtherValues(PluginProcessor& p)
{
    for (const auto& v : fixture::values)
        testsupport::setPlain(p, v.id, juce::String(v.id).startsWith("eqBypass") ? 1.0f : 0.0f);
    testsupport::setPlain(p, ParamIDs::responseMode, 1.0f);
}

void expectFixtureValuesAndSound(PluginProcessor& p, const char* presetName)
{
    for (const auto& v : fixture::values)
        EXPECT_NEAR(testsupport::getPlain(p, v.id), v.plain, 1.0e-3f * (1.0f + std::abs(v.plain))) << v.id;
    EXPECT_EQ(testsupport::getPlain(p, ParamIDs::responseMode), 0.0f) << "older files load as \"Digital\"";
    EXPECT_EQ(p.getState().state.getProperty("presetName").toString(), presetName);
    // What would be saved next (a session, or a preset made from this state) holds a value for
    // every parameter, the ones the file did not mention included.
    const auto saved = p.getState().copyState();
    EXPECT_EQ(saved.getNumChildren(), p.getParameters().size());
    for (const auto& child : saved)
        EXPECT_TRUE(child.hasProperty("value")) << child.getProperty("id").toString();

    const auto expected = fixtureData("render-1.0.2.f32");
    const auto rendered = fixture::render(p);
    ASSERT_EQ(rendered.getSize(), expected.getSize());
    EXPECT_EQ(std::memcmp(rendered.getData(), expected.getData(), expected.getSize()), 0)
        << "the sound differs from what the earlier build made of the same settings";
}
} // namespace

TEST(EarlierBuilds, SessionLoadsAndSoundsAsItDid)
{
    const auto chunk = fixtureData("session-1.0.2.bin");
    for (bool otherValuesFirst : {false, true})
    {
        SCOPED_TRACE(otherValuesFirst ? "into an instance holding other values" : "into a fresh instance");
        PluginProcessor p;
        if (otherValuesFirst)
            setOtherValues(p);
        p.setStateInformation(chunk.getData(), (int)chunk.getSize());
        expectFixtureValuesAndSound(p, "Fixture session");
    }
}

TEST(EarlierBuilds, PresetLoadsAndSoundsAsItDid)
{
    testsupport::TemporaryFolder home;
    testsupport::ScopedHome scopedHome(home.get());
    for (bool otherValuesFirst : {false, true})
    {
        SCOPED_TRACE(otherValuesFirst ? "into an instance holding other values" : "into a fresh instance");
        PluginProcessor p;
        const auto folder = PresetManager::userPresetFolderFor(p.getName());
        ASSERT_TRUE(folder.createDirectory());
        ASSERT_TRUE(fixtures.getChildFile("preset-1.0.2.preset")
                        .copyFileTo(folder.getChildFile("Fixture preset.preset")));
        if (otherValuesFirst)
            setOtherValues(p);
        p.presetManager->loadPreset({"Fixture preset", false});
        expectFixtureValuesAndSound(p, "Fixture preset");
    }
}
