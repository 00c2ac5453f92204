// Loads the built VST3 and LV2 binaries through JUCE's own hosting classes and checks what a
// host sees: the parameters, the audio, the saved state and the accepted channel layouts.
#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "PluginParameter.h"
#include "PluginProcessor.h"
#include "TestSupport.h"

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

const char* const expectedNames[] = {
    "Input Gain",        "Band 1: Bypass", "Band 1: Type", "Band 1: Frequency", "Band 1: Gain",
    "Band 1: Q",         "Band 2: Bypass", "Band 2: Type", "Band 2: Frequency", "Band 2: Gain",
    "Band 2: Q",         "Band 3: Bypass", "Band 3: Type", "Band 3: Frequency", "Band 3: Gain",
    "Band 3: Q",         "Band 4: Bypass", "Band 4: Type", "Band 4: Frequency", "Band 4: Gain",
    "Band 4: Q",         "Band 5: Bypass", "Band 5: Type", "Band 5: Frequency", "Band 5: Gain",
    "Band 5: Q",         "Band 6: Bypass", "Band 6: Type", "Band 6: Frequency", "Band 6: Gain",
    "Band 6: Q",         "Stereo",         "Pre/Post",     "Output Gain",       "Dry Wet Mix",
};

// JUCE's LV2 host finds plug-ins by URI in ~/.lv2 and the system folders, and ignores LV2_PATH.
// HOME is pointed at a private folder holding a copy of the bundle under test before any LV2
// world is created, so an installed copy can never stand in for the build.
class PrivateLv2Home
{
public:
    PrivateLv2Home()
    {
        const juce::File bundle(TANDREL_LV2_BUNDLE);
        bundle.copyDirectoryTo(home.get().getChildFile(".lv2").getChildFile(bundle.getFileName()));
    }

    static bool systemHasAnotherCopy()
    {
        for (auto folder : {"/usr/lib/lv2", "/usr/local/lib/lv2"})
            for (const auto& entry : juce::File(folder).findChildFiles(juce::File::findDirectories, false, "*.lv2"))
                if (entry.getChildFile("manifest.ttl").loadFileAsString().contains(TANDREL_LV2_URI))
                    return true;
        return false;
    }

private:
    testsupport::TemporaryFolder home;
    testsupport::ScopedHome scopedHome{home.get()};
};

enum class Format
{
    vst3,
    lv2
};

std::string formatName(Format f) { return f == Format::vst3 ? "VST3" : "LV2"; }

std::unique_ptr<juce::AudioPluginInstance> load(Format format, juce::String& error)
{
    std::unique_ptr<juce::AudioPluginFormat> pluginFormat;
    juce::String identifier;
    if (format == Format::vst3)
    {
        pluginFormat = std::make_unique<juce::VST3PluginFormat>();
        // The module sits at <bundle>/Contents/<arch>/<name>.so.
        identifier = juce::File(TANDREL_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory()
                         .getFullPathName();
    }
    else
    {
        pluginFormat = std::make_unique<juce::LV2PluginFormat>();
        identifier = TANDREL_LV2_URI;
    }

    juce::OwnedArray<juce::PluginDescription> types;
    pluginFormat->findAllTypesForFile(types, identifier);
    if (types.isEmpty())
    {
        error = "no plug-in found at " + identifier;
        return nullptr;
    }
    return pluginFormat->createInstance(*types[0], sampleRate, blockSize, error);
}

juce::AudioProcessorParameter* findByName(juce::AudioProcessor& p, const juce::String& name)
{
    for (auto* parameter : p.getParameters())
        if (parameter->getName(100) == name)
            return parameter;
    return nullptr;
}

void render(juce::AudioProcessor& p, juce::AudioBuffer<float>& output, int blocks)
{
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> block(2, blockSize);
    output.setSize(2, blocks * blockSize);
    for (int b = 0; b < blocks; ++b)
    {
        juce::Random noise(b + 1);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                block.setSample(ch, i, (noise.nextFloat() * 2.0f - 1.0f) * 0.25f);
        p.processBlock(block, midi);
        for (int ch = 0; ch < 2; ++ch)
            output.copyFrom(ch, b * blockSize, block, ch, 0, blockSize);
    }
}

void prepareStereo(juce::AudioProcessor& p)
{
    p.setPlayConfigDetails(2, 2, sampleRate, blockSize);
    p.prepareToPlay(sampleRate, blockSize);
}

// An in-process processor with the settings both hosted formats are compared against.
void applyReferenceSettings(PluginProcessor& p)
{
    auto set = [&](const char* id, float plain) {
        auto* parameter = p.getState().getParameter(id);
        parameter->setValueNotifyingHost(parameter->convertTo0to1(plain));
    };
    set("eqType_2", 1.0f);
    set("eqFrequency_2", 120.0f);
    set("eqGain_2", 4.5f);
    set("eqFrequency_4", 3200.0f);
    set("eqGain_4", -7.0f);
    set("eqQuality_4", 2.5f);
    set("eqBypass5", 1.0f);
    set("outGain", 0.8f);
    set("dryWet", 0.9f);
}
} // namespace

class HostedPlugin : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(PrivateLv2Home::systemHasAnotherCopy())
            << "another copy of the LV2 bundle is installed system-wide and would shadow the build";
        juce::String error;
        plugin = load(GetParam(), error);
        ASSERT_NE(plugin, nullptr) << error;
    }

    PrivateLv2Home lv2Home;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

TEST_P(HostedPlugin, ShowsItsThirtyFiveParametersByNameInOrder)
{
    EXPECT_EQ(plugin->getName(), "Tandrel EQ");
    const auto& parameters = plugin->getParameters();
    ASSERT_GE(parameters.size(), 35);
    for (int i = 0; i < 35; ++i)
        EXPECT_EQ(parameters[i]->getName(100), expectedNames[i]) << i;
    // Anything beyond the 35 can only be the wrapper's own host bypass.
    for (int i = 35; i < parameters.size(); ++i)
        EXPECT_TRUE(parameters[i]->isMetaParameter() || parameters[i]->getName(100).containsIgnoreCase("bypass"))
            << parameters[i]->getName(100);
}

TEST_P(HostedPlugin, OutputEqualsTheInProcessProcessorForTheSameSettings)
{
    PluginProcessor reference;
    applyReferenceSettings(reference);
    juce::MemoryBlock state;
    reference.getStateInformation(state);
    plugin->setStateInformation(state.getData(), (int)state.getSize());

    // One value set the way a host does it: by name, with a normalised value. Band gain is
    // linear over its range, so both formats agree on the mapping.
    auto* gain3 = findByName(*plugin, "Band 3: Gain");
    ASSERT_NE(gain3, nullptr);
    gain3->setValueNotifyingHost((6.0f + 24.0f) / 48.0f);
    reference.getState().getParameter("eqGain_3")->setValueNotifyingHost((6.0f + 24.0f) / 48.0f);

    prepareStereo(reference);
    prepareStereo(*plugin);
    juce::AudioBuffer<float> expected, hosted;
    render(reference, expected, 40);
    render(*plugin, hosted, 40);

    double maxDifference = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            maxDifference = std::max(maxDifference, (double)std::abs(expected.getSample(ch, i) - hosted.getSample(ch, i)));
    EXPECT_LT(maxDifference, 1e-6);
    EXPECT_GT(testsupport::rms(hosted, 0, 0, hosted.getNumSamples()), 0.01);
    EXPECT_NEAR(gain3->getValue(), 0.625f, 1e-4f);
}

TEST_P(HostedPlugin, StateRoundTripsThroughTheHost)
{
    PluginProcessor reference;
    applyReferenceSettings(reference);
    juce::MemoryBlock state;
    reference.getStateInformation(state);
    plugin->setStateInformation(state.getData(), (int)state.getSize());

    // The LV2 host refreshes its view of the values once a block has run.
    prepareStereo(*plugin);
    juce::AudioBuffer<float> ignored;
    render(*plugin, ignored, 1);

    juce::MemoryBlock saved;
    plugin->getStateInformation(saved);
    PluginProcessor restored;
    restored.setStateInformation(saved.getData(), (int)saved.getSize());
    for (auto* parameter : reference.getParameters())
    {
        auto* withId = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        auto* other = restored.getState().getParameter(withId->getParameterID());
        EXPECT_FLOAT_EQ(other->getValue(), withId->getValue()) << withId->getParameterID();
    }
}

TEST_P(HostedPlugin, AcceptsMatchingMonoAndStereoLayoutsAndRefusesMonoToStereo)
{
    using Set = juce::AudioChannelSet;
    auto layoutOf = [](Set in, Set out) {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(in);
        layout.outputBuses.add(out);
        return layout;
    };
    EXPECT_TRUE(plugin->checkBusesLayoutSupported(layoutOf(Set::stereo(), Set::stereo())));
    EXPECT_FALSE(plugin->checkBusesLayoutSupported(layoutOf(Set::mono(), Set::stereo())));
    if (GetParam() == Format::vst3) // an LV2 bundle declares one fixed set of ports
        EXPECT_TRUE(plugin->checkBusesLayoutSupported(layoutOf(Set::mono(), Set::mono())));
}

INSTANTIATE_TEST_SUITE_P(Formats, HostedPlugin, ::testing::Values(Format::vst3, Format::lv2),
                         [](const auto& info) { return formatName(info.param); });
