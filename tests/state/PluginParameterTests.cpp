// The host-facing parameter table: order, names, version hints, ranges, skews and value texts.
#include <gtest/gtest.h>

#include <stdexcept>

#include "state/PluginParameter.h"
#include "ExpectedParameters.h"
#include "PluginProcessor.h"

namespace
{
juce::RangedAudioParameter& param(PluginProcessor& p, const char* id)
{
    auto* parameter = p.getState().getParameter(id);
    if (parameter == nullptr)
        throw std::runtime_error(std::string("missing parameter ") + id);
    return *parameter;
}

// Text for a plain value, as a host would ask for it.
juce::String textFor(PluginProcessor& p, const char* id, float plain)
{
    auto& parameter = param(p, id);
    return parameter.getText(parameter.convertTo0to1(plain), 0);
}

// Plain value a host gets after typing the text (the parameter clamps and snaps it).
float valueFor(PluginProcessor& p, const char* id, const juce::String& text)
{
    auto& parameter = param(p, id);
    return parameter.convertFrom0to1(parameter.getValueForText(text));
}
} // namespace

TEST(PluginParameter, HostSeesThirtyFiveParametersInTableOrderWithNamesAndVersionHints)
{
    PluginProcessor processor;
    const auto& parameters = processor.getParameters();
    ASSERT_EQ(parameters.size(), 35);

    for (int i = 0; i < parameters.size(); ++i)
    {
        SCOPED_TRACE(testsupport::expectedParameters[i].id);
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(parameters[i]);
        ASSERT_NE(withId, nullptr);
        EXPECT_EQ(withId->getParameterID(), testsupport::expectedParameters[i].id);
        EXPECT_EQ(withId->getName(100), testsupport::expectedParameters[i].name);
        EXPECT_EQ(withId->getVersionHint(),
                  juce::String(testsupport::expectedParameters[i].id) == "dryWet" ? 0 : 1);
        EXPECT_TRUE(withId->isAutomatable());
        EXPECT_EQ(withId->getLabel(), "");
    }
}

TEST(PluginParameter, DefaultsGiveEachBandItsOwnTypeAndFrequency)
{
    PluginProcessor processor;
    const float frequencies[] = {20.0f, 200.0f, 1000.0f, 5000.0f, 8000.0f, 20000.0f};
    for (int band = 0; band < 6; ++band)
    {
        SCOPED_TRACE(band + 1);
        auto& type = param(processor, ParamIDs::bandType[(size_t)band]);
        EXPECT_EQ(type.convertFrom0to1(type.getDefaultValue()), (float)band);
        auto& frequency = param(processor, ParamIDs::bandFrequency[(size_t)band]);
        EXPECT_NEAR(frequency.convertFrom0to1(frequency.getDefaultValue()), frequencies[band], 1e-3f);
        auto& gain = param(processor, ParamIDs::bandGain[(size_t)band]);
        EXPECT_FLOAT_EQ(gain.convertFrom0to1(gain.getDefaultValue()), 0.0f);
        // The default of 0.707 snaps to the 0.01 step like every other value.
        auto* quality =
            dynamic_cast<juce::AudioParameterFloat*>(&param(processor, ParamIDs::bandQuality[(size_t)band]));
        ASSERT_NE(quality, nullptr);
        EXPECT_NEAR(quality->get(), 0.71f, 1e-6f);
        EXPECT_EQ(param(processor, ParamIDs::bandBypass[(size_t)band]).getDefaultValue(), 0.0f);
    }
    EXPECT_EQ(param(processor, ParamIDs::processStereoMode).getDefaultValue(), 1.0f);
    EXPECT_EQ(param(processor, ParamIDs::prePostMode).getDefaultValue(), 1.0f);
    EXPECT_FLOAT_EQ(param(processor, ParamIDs::dryWet).getDefaultValue(), 1.0f);
    EXPECT_NEAR(param(processor, ParamIDs::inGain)
                    .convertFrom0to1(param(processor, ParamIDs::inGain).getDefaultValue()),
                1.0f, 1e-6f);
}

TEST(PluginParameter, SkewPutsMeaningfulValuesAtTheMiddleOfTheHostRange)
{
    PluginProcessor processor;
    EXPECT_NEAR(param(processor, "eqFrequency_2").convertFrom0to1(0.5f), 700.0f, 0.02f);
    EXPECT_NEAR(param(processor, "eqQuality_5").convertFrom0to1(0.5f), 0.707f, 0.006f);
    EXPECT_NEAR(param(processor, "inGain").convertFrom0to1(0.5f), 1.0f, 1e-6f);
    EXPECT_NEAR(param(processor, "outGain").convertFrom0to1(0.5f), 1.0f, 1e-6f);
    // Values snap to the 0.01 step counted from the range start.
    EXPECT_FLOAT_EQ(
        param(processor, "eqGain_1").convertFrom0to1(param(processor, "eqGain_1").convertTo0to1(3.456f)),
        3.46f);
}

TEST(PluginParameter, ValuesShowAsTheHostTextRulesSay)
{
    PluginProcessor processor;
    struct Case
    {
        const char* id;
        float value;
        const char* text;
    } cases[] = {
        {"eqFrequency_1", 20.0f, "20 Hz"},
        {"eqFrequency_1", 440.0f, "440 Hz"},
        {"eqFrequency_1", 123.45f, "123.45 Hz"},
        {"eqFrequency_1", 999.99f, "999.99 Hz"},
        {"eqFrequency_1", 1000.0f, "1.00 kHz"},
        {"eqFrequency_4", 5000.0f, "5.00 kHz"},
        {"eqFrequency_6", 20000.0f, "20.00 kHz"},
        {"inGain", 1.0f, "0.0 dB"},
        {"inGain", 4.0f, "12.0 dB"},
        {"outGain", 0.5f, "-6.0 dB"},
        {"inGain", 0.0f, "-100.0 dB"},
        {"eqGain_3", 0.0f, "0.00"},
        {"eqQuality_3", 0.707f, "0.71"},
        {"dryWet", 1.0f, "1.00"},
        {"eqType_4", 3.0f, "Peak2"},
        {"eqType_1", 0.0f, "HighPass"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.id) + " " + juce::String(c.value));
        EXPECT_EQ(textFor(processor, c.id, c.value), c.text);
    }
}

TEST(PluginParameter, TypedTextBecomesTheValueTheRulesSay)
{
    PluginProcessor processor;
    struct Case
    {
        const char* id;
        const char* text;
        float value;
        float tolerance;
    } cases[] = {
        {"eqFrequency_2", "2.5 kHz", 2500.0f, 0.01f},
        {"eqFrequency_2", "440 Hz", 440.0f, 0.01f},
        // The last three characters are dropped whatever they are: "2.5k" reads 2, "440" reads 4,
        // and the range clamps both to 20 Hz.
        {"eqFrequency_2", "2.5k", 20.0f, 0.0f},
        {"eqFrequency_2", "440", 20.0f, 0.0f},
        {"eqFrequency_2", "", 20.0f, 0.0f},
        {"inGain", "0.0 dB", 1.0f, 1e-4f},
        {"inGain", "-6.0 dB", 0.501f, 0.006f},
        {"inGain", "-100 dB", 0.0f, 0.0f},
        {"inGain", "-150.0 dB", 0.0f, 0.0f},
        {"outGain", "20 dB", 4.0f, 0.0f},
        {"eqGain_1", "-3.5", -3.5f, 1e-5f},
        {"eqType_3", "HighShelf", 4.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.id) + " '" + c.text + "'");
        EXPECT_NEAR(valueFor(processor, c.id, c.text), c.value, c.tolerance);
    }
}

TEST(PluginParameter, ConvertersMatchTheirRulesOutsideTheParameterRanges)
{
    FrequencyTextConverter frequency;
    GainTextConverter gain;
    EXPECT_FLOAT_EQ(frequency(juce::String("2.5k")), 2.0f);
    EXPECT_FLOAT_EQ(frequency(juce::String("440")), 0.0f); // three characters or fewer leave nothing
    EXPECT_FLOAT_EQ(frequency(juce::String("4400")), 4.0f);
    EXPECT_FLOAT_EQ(frequency(juce::String(" kHz")), 0.0f);
    EXPECT_FLOAT_EQ(frequency(juce::String("  12.5 kHz")), 12500.0f);
    EXPECT_NEAR(gain(juce::String("20 dB")), 10.0f, 1e-4f);
    EXPECT_EQ(gain(juce::String("dB")), 1.0f); // nothing readable is 0 dB
    EXPECT_EQ(gain(-1.0f, 0), "-100.0 dB");
}
