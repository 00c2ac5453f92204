// Loads the built (or, for the package test, the installed) VST3 and LV2 binaries through JUCE's own hosting
// classes and checks what a host sees: the parameters, the audio, the saved state and the accepted channel
// layouts.
#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "ExpectedParameters.h"
#include "HostTestSupport.h"
#include "state/PluginParameter.h"
#include "PluginProcessor.h"
#include "TestSupport.h"

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

using hosttest::PrivateLv2Home;

enum class Format
{
    vst3,
    lv2
};

std::string formatName(Format f)
{
    return f == Format::vst3 ? "VST3" : "LV2";
}

std::unique_ptr<juce::AudioPluginInstance> load(Format format, juce::String& error)
{
    return hosttest::load(format == Format::vst3, sampleRate, blockSize, error);
}

using hosttest::findByName;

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

struct Setting
{
    const char* id;
    const char* name;
    float plain;
};

const Setting referenceSettings[] = {
    {"eqType_2", "Band 2: Type", 1.0f},    {"eqFrequency_2", "Band 2: Frequency", 120.0f},
    {"eqGain_2", "Band 2: Gain", 4.5f},    {"eqFrequency_4", "Band 4: Frequency", 3200.0f},
    {"eqGain_4", "Band 4: Gain", -7.0f},   {"eqQuality_4", "Band 4: Q", 2.5f},
    {"eqBypass5", "Band 5: Bypass", 1.0f}, {"eqGain_3", "Band 3: Gain", 6.0f},
    {"outGain", "Output Gain", 0.8f},      {"dryWet", "Dry Wet Mix", 0.9f},
    {"processStereoMode", "Stereo", 0.0f},
};

float hostNormalised(Format format, const juce::RangedAudioParameter& local, float plain)
{
    return hosttest::hostNormalised(format == Format::vst3, local, plain);
}

void applySettings(PluginProcessor& local)
{
    for (const auto& s : referenceSettings)
    {
        auto* parameter = local.getState().getParameter(s.id);
        parameter->setValueNotifyingHost(parameter->convertTo0to1(s.plain));
    }
}

void applySettings(juce::AudioProcessor& hosted, Format format)
{
    PluginProcessor local; // only for the parameter ranges
    for (const auto& s : referenceSettings)
    {
        auto* parameter = findByName(hosted, s.name);
        ASSERT_NE(parameter, nullptr) << s.name;
        parameter->setValueNotifyingHost(
            hostNormalised(format, *local.getState().getParameter(s.id), s.plain));
    }
}

// Runs one silent block so pending parameter changes reach the processor, then prepares again,
// so smoothers, mixer and filter memories start from the same place in every instance.
void settle(juce::AudioProcessor& p)
{
    prepareStereo(p);
    juce::AudioBuffer<float> silence(2, blockSize);
    silence.clear();
    juce::MidiBuffer midi;
    p.processBlock(silence, midi);
    p.releaseResources();
    prepareStereo(p);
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

TEST_P(HostedPlugin, ShowsItsParametersByNameInHostOrder)
{
    EXPECT_EQ(plugin->getName(), "Tandrel EQ");
    juce::StringArray hostedNames;
    for (auto* parameter : plugin->getParameters())
        hostedNames.add(parameter->getName(100));

    if (GetParam() == Format::vst3)
    {
        ASSERT_GE(hostedNames.size(), testsupport::numExpectedParameters);
        for (int i = 0; i < testsupport::numExpectedParameters; ++i)
            EXPECT_EQ(hostedNames[i], testsupport::expectedParameters[i].name) << i;
    }
    else
    {
        // An LV2 host lists parameters in an order of its own; the order is the one declared in
        // the bundle (checked below).
        for (const auto& expected : testsupport::expectedParameters)
            EXPECT_TRUE(hostedNames.contains(expected.name)) << expected.name;
    }
    // Anything beyond ours can only be the wrapper's own host bypass.
    EXPECT_LE(hostedNames.size(), testsupport::numExpectedParameters + 1);
    juce::StringArray expectedNames;
    for (const auto& expected : testsupport::expectedParameters)
        expectedNames.add(expected.name);
    for (auto& name : hostedNames)
        EXPECT_TRUE(expectedNames.contains(name) || name == "Bypass") << name;
}

TEST(Lv2Bundle, DeclaresTheParametersInHostOrder)
{
    const auto ttl = hosttest::lv2Bundle().getChildFile("dsp.ttl").loadFileAsString();
    const auto writable =
        ttl.fromFirstOccurrenceOf("patch:writable", false, false).upToFirstOccurrenceOf(";", false, false);
    juce::StringArray declared;
    declared.addTokens(writable.removeCharacters(" \t\r\n"), ",", "");
    declared.removeEmptyStrings();

    // Against the hand-written table, not the table the bundle was generated from.
    juce::StringArray ids;
    for (const auto& expected : testsupport::expectedParameters)
        ids.add(juce::String("plug:") + expected.id);
    declared.removeString("plug:Bypass"); // the wrapper's own
    EXPECT_EQ(declared, ids);
}

TEST_P(HostedPlugin, OutputEqualsTheInProcessProcessorForTheSameSettings)
{
    PluginProcessor reference;
    applySettings(reference);
    applySettings(*plugin, GetParam());
    settle(reference);
    settle(*plugin);

    juce::AudioBuffer<float> expected, hosted;
    render(reference, expected, 40);
    render(*plugin, hosted, 40);

    // The LV2 host re-creates the plug-in when it prepares it and sends the parameter values
    // with the first block, so its gain and mix ramps start one block late. Compare once those
    // ramps (under 0.06 s) have passed: from then on the outputs must agree to the sample.
    double maxDifference = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = (GetParam() == Format::lv2 ? 10 : 0) * blockSize; i < expected.getNumSamples(); ++i)
            maxDifference = std::max(maxDifference,
                                     (double)std::abs(expected.getSample(ch, i) - hosted.getSample(ch, i)));
    EXPECT_LT(maxDifference, 1e-6);
    EXPECT_GT(testsupport::rms(hosted, 0, 0, hosted.getNumSamples()), 0.01);
    // Stereo switch off: both sides carry the processed left input.
    EXPECT_EQ(hosted.getSample(0, 1000), hosted.getSample(1, 1000));
}

TEST_P(HostedPlugin, StateRoundTripsThroughTheHost)
{
    applySettings(*plugin, GetParam());
    settle(*plugin); // the LV2 host refreshes its view of the values once a block has run
    juce::MemoryBlock saved;
    plugin->getStateInformation(saved);

    juce::String error;
    auto restored = load(GetParam(), error);
    ASSERT_NE(restored, nullptr) << error;
    restored->setStateInformation(saved.getData(), (int)saved.getSize());
    settle(*restored);

    PluginProcessor local;
    for (const auto& s : referenceSettings)
    {
        auto* parameter = findByName(*restored, s.name);
        ASSERT_NE(parameter, nullptr) << s.name;
        EXPECT_NEAR(parameter->getValue(),
                    hostNormalised(GetParam(), *local.getState().getParameter(s.id), s.plain), 1e-4f)
            << s.name;
    }
}

TEST_P(HostedPlugin, AcceptsMatchingMonoAndStereoLayoutsAndRefusesMonoToStereo)
{
    using Set = juce::AudioChannelSet;
    auto layoutOf = [](Set in, Set out)
    {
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

TEST_P(HostedPlugin, DefaultsStayStableAtEveryRateAndBlockSize)
{
    // Band 6 defaults to a low-pass at 20 kHz, above half of every rate below 40 kHz; extreme
    // bands on top (a resonant 20 Hz high-pass, a +24 dB bell at 20 kHz) at rates up to 384 kHz.
    struct RateCase
    {
        double rate;
        int blockSize;
        bool extremeBands;
    };
    const RateCase cases[] = {{8000.0, 64, false},    {22050.0, 512, false}, {32000.0, 1024, false},
                              {44100.0, 333, true},   {96000.0, 512, true},  {192000.0, 2048, true},
                              {384000.0, 4096, true}, {8000.0, 1, true}};
    const Setting extremeSettings[] = {{"eqQuality_1", "Band 1: Q", 10.0f},
                                       {"eqType_6", "Band 6: Type", 2.0f},
                                       {"eqGain_6", "Band 6: Gain", 24.0f},
                                       {"eqQuality_6", "Band 6: Q", 10.0f}};
    PluginProcessor local; // only for the parameter ranges
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.rate) + " Hz, blocks of " + juce::String(c.blockSize));
        plugin->releaseResources();
        plugin->setPlayConfigDetails(2, 2, c.rate, c.blockSize);
        plugin->prepareToPlay(c.rate, c.blockSize);
        if (c.extremeBands)
            for (const auto& setting : extremeSettings)
            {
                auto* parameter = findByName(*plugin, setting.name);
                ASSERT_NE(parameter, nullptr) << setting.name;
                parameter->setValueNotifyingHost(
                    hostNormalised(GetParam(), *local.getState().getParameter(setting.id), setting.plain));
            }

        juce::MidiBuffer midi;
        juce::AudioBuffer<float> block(2, c.blockSize);
        juce::Random noise(5);
        float peak = 0.0f;
        // Half a second of quarter-scale noise: long enough for any growing mode to show.
        const int blocks = juce::jmax(1, (int)(c.rate / 2) / c.blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < c.blockSize; ++i)
                    block.setSample(ch, i, (noise.nextFloat() * 2.0f - 1.0f) * 0.25f);
            plugin->processBlock(block, midi);
            for (int ch = 0; ch < 2; ++ch)
                peak = std::max(peak, block.getMagnitude(ch, 0, c.blockSize));
        }
        ASSERT_TRUE(std::isfinite(peak));
        EXPECT_LT(peak, 64.0f);
        EXPECT_GT(peak, 0.01f) << "the plug-in passed audio";
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, HostedPlugin, ::testing::Values(Format::vst3, Format::lv2),
                         [](const auto& info) { return formatName(info.param); });

// Hosts let users type a value: the text goes through the plug-in's own reading (VST3) or, in
// JUCE's LV2 host, is read by the host itself as a bare number in the parameter's own units.
TEST_P(HostedPlugin, TypedValuesReadAsUsersTypeThem)
{
    PluginProcessor local; // for the ranges
    struct Typed
    {
        const char* id;
        const char* text;
        float plain;
        bool lv2ReadsIt; // a bare number in the parameter's own units
    };
    const Typed cases[] = {
        {"eqFrequency_3", "1000", 1000.0f, true},
        {"eqFrequency_3", "440", 440.0f, true},
        {"eqFrequency_3", "440Hz", 440.0f, false},
        {"eqFrequency_3", "2.5k", 2500.0f, false},
        {"eqFrequency_3", "2.5 kHz", 2500.0f, false},
        {"eqFrequency_3", "12000", 12000.0f, true},
        {"eqGain_3", "-6", -6.0f, true},
        {"eqGain_3", "-6dB", -6.0f, false},
    };
    const bool vst3 = GetParam() == Format::vst3;
    for (const auto& c : cases)
    {
        if (!vst3 && !c.lv2ReadsIt)
            continue;
        SCOPED_TRACE(std::string(c.id) + " \"" + c.text + "\"");
        auto* own = local.getState().getParameter(c.id);
        auto* hosted = findByName(*plugin, own->getName(100));
        ASSERT_NE(hosted, nullptr);
        const float normalised = hosted->getValueForText(c.text);
        const auto& range = own->getNormalisableRange();
        const float plain =
            vst3 ? own->convertFrom0to1(normalised) : range.start + normalised * (range.end - range.start);
        EXPECT_NEAR(plain, c.plain, 0.01f * std::abs(c.plain) + 0.01f);
    }
}
