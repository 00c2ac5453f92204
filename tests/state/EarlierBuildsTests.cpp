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

// The files of each earlier build: the first release (35 parameters) and the build that added
// the response switch, saved with it on "Analog-matched".
struct Build
{
    const char* session;
    const char* preset;
    const char* render;
    float responseMode;
};

const Build builds[] = {
    {"session-1.0.2.bin", "preset-1.0.2.preset", "render-1.0.2.f32", 0.0f},
    {"session-36-parameters.bin", "preset-36-parameters.preset", "render-36-parameters.f32", 1.0f},
};

// A processor set far from the fixture, the parameters added since included.
void setOtherValues(PluginProcessor& p, const Build& build)
{
    for (const auto& v : fixture::values)
        testsupport::setPlain(p, v.id, juce::String(v.id).startsWith("eqBypass") ? 1.0f : 0.0f);
    testsupport::setPlain(p, ParamIDs::responseMode, 1.0f - build.responseMode);
    for (const auto* id : ParamIDs::bandPlacement)
        testsupport::setPlain(p, id, (float)placementIndex(Placement::Side));
}

void expectFixtureValuesAndSound(PluginProcessor& p, const char* presetName, const Build& build)
{
    for (const auto& v : fixture::values)
        EXPECT_NEAR(testsupport::getPlain(p, v.id), v.plain, 1.0e-3f * (1.0f + std::abs(v.plain))) << v.id;
    EXPECT_EQ(testsupport::getPlain(p, ParamIDs::responseMode), build.responseMode)
        << "files from before the switch load as \"Digital\"";
    for (const auto* id : ParamIDs::bandPlacement)
        EXPECT_EQ(testsupport::getPlain(p, id), 0.0f) << id << ": older files load every band on \"Stereo\"";
    EXPECT_EQ(p.getState().state.getProperty("presetName").toString(), presetName);
    // What would be saved next (a session, or a preset made from this state) holds a value for
    // every parameter, the ones the file did not mention included.
    const auto saved = p.getState().copyState();
    EXPECT_EQ(saved.getNumChildren(), p.getParameters().size());
    for (const auto& child : saved)
        EXPECT_TRUE(child.hasProperty("value")) << child.getProperty("id").toString();

    const auto expected = fixtureData(build.render);
    const auto rendered = fixture::render(p);
    ASSERT_EQ(rendered.getSize(), expected.getSize());
    EXPECT_EQ(std::memcmp(rendered.getData(), expected.getData(), expected.getSize()), 0)
        << "the sound differs from what the earlier build made of the same settings";
}
} // namespace

TEST(EarlierBuilds, SessionLoadsAndSoundsAsItDid)
{
    for (const auto& build : builds)
    {
        const auto chunk = fixtureData(build.session);
        for (bool otherValuesFirst : {false, true})
        {
            SCOPED_TRACE(juce::String(build.session) + (otherValuesFirst
                                                            ? " into an instance holding other values"
                                                            : " into a fresh instance"));
            PluginProcessor p;
            if (otherValuesFirst)
                setOtherValues(p, build);
            p.setStateInformation(chunk.getData(), (int)chunk.getSize());
            expectFixtureValuesAndSound(p, "Fixture session", build);
        }
    }
}

TEST(EarlierBuilds, PresetLoadsAndSoundsAsItDid)
{
    testsupport::TemporaryFolder home;
    testsupport::ScopedHome scopedHome(home.get());
    for (const auto& build : builds)
        for (bool otherValuesFirst : {false, true})
        {
            SCOPED_TRACE(juce::String(build.preset) + (otherValuesFirst
                                                           ? " into an instance holding other values"
                                                           : " into a fresh instance"));
            PluginProcessor p;
            const auto folder = PresetManager::userPresetFolderFor(p.getName());
            ASSERT_TRUE(folder.createDirectory());
            ASSERT_TRUE(
                fixtures.getChildFile(build.preset).copyFileTo(folder.getChildFile("Fixture preset.preset")));
            if (otherValuesFirst)
                setOtherValues(p, build);
            p.presetManager->loadPreset({"Fixture preset", false});
            expectFixtureValuesAndSound(p, "Fixture preset", build);
        }
}
