// The host-facing parameter table: order, names, version hints, ranges, skews and value texts.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>

#include "state/PluginParameter.h"
#include "ExpectedParameters.h"
#include "PluginProcessor.h"

namespace
{
// Looks the id up in the processor's parameter store and throws when it is absent, so a mistyped
// id fails the test with the id in the message instead of dereferencing null.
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
    // getText takes a normalised position, so the plain value goes through convertTo0to1 first; 0
    // is passed as the length limit.
    return parameter.getText(parameter.convertTo0to1(plain), 0);
}

// Plain value a host gets after typing the text (the parameter clamps and snaps it).
float valueFor(PluginProcessor& p, const char* id, const juce::String& text)
{
    auto& parameter = param(p, id);
    // getValueForText gives a normalised position, and convertFrom0to1 turns it back into a plain
    // value, so the result is what the parameter would actually hold.
    return parameter.convertFrom0to1(parameter.getValueForText(text));
}
} // namespace

TEST(PluginParameter, HostSeesTheParametersInTableOrderWithNamesAndVersionHints)
{
    PluginProcessor processor;
    const auto& parameters = processor.getParameters();
    // An assertion rather than an expectation: the loop below indexes expectedParameters by the
    // same i, so a size mismatch must stop the test first.
    ASSERT_EQ(parameters.size(), testsupport::numExpectedParameters);

    for (int i = 0; i < parameters.size(); ++i)
    {
        SCOPED_TRACE(testsupport::expectedParameters[i].id);
        // getParameters hands out base-class pointers; the cast reaches the id and version hint,
        // and a failed ASSERT returns from the whole test.
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(parameters[i]);
        ASSERT_NE(withId, nullptr);
        EXPECT_EQ(withId->getParameterID(), testsupport::expectedParameters[i].id);
        EXPECT_EQ(withId->getName(100), testsupport::expectedParameters[i].name);
        const juce::String id = testsupport::expectedParameters[i].id;
        // Expected hints by id: dryWet 0, responseMode 2, any eqPlacement_ band 3, every other
        // parameter 1; for example "eqGain_1" expects 1.
        EXPECT_EQ(withId->getVersionHint(), id == "dryWet"                  ? 0
                                            : id == "responseMode"          ? 2
                                            : id.startsWith("eqPlacement_") ? 3
                                                                            : 1);
        if (id.startsWith("eqPlacement_"))
        {
            auto* choice = dynamic_cast<juce::AudioParameterChoice*>(parameters[i]);
            ASSERT_NE(choice, nullptr);
            EXPECT_EQ(choice->choices, juce::StringArray({"Stereo", "Left", "Right", "Mid", "Side"}));
            // Index 0 is "Stereo" in the choice list checked above.
            EXPECT_EQ(choice->getIndex(), 0) << "every band starts on both channels";
        }
        EXPECT_TRUE(withId->isAutomatable());
        EXPECT_EQ(withId->getLabel(), "");
    }
}

TEST(PluginParameter, DefaultsGiveEachBandItsOwnTypeAndFrequency)
{
    PluginProcessor processor;
    // Band n's default type is n itself (band 0 is type 0, band 3 is type 3), and its default
    // frequency is the entry at the same index here.
    const float frequencies[] = {20.0f, 200.0f, 1000.0f, 5000.0f, 8000.0f, 20000.0f};
    for (int band = 0; band < 6; ++band)
    {
        SCOPED_TRACE(band + 1);
        auto& type = param(processor, ParamIDs::bandType[(size_t)band]);
        EXPECT_EQ(type.convertFrom0to1(type.getDefaultValue()), (float)band);
        auto& frequency = param(processor, ParamIDs::bandFrequency[(size_t)band]);
        // A tolerance rather than exact equality, because the default goes through the skewed
        // normalised range and back.
        EXPECT_NEAR(frequency.convertFrom0to1(frequency.getDefaultValue()), frequencies[band], 1e-3f);
        auto& gain = param(processor, ParamIDs::bandGain[(size_t)band]);
        EXPECT_FLOAT_EQ(gain.convertFrom0to1(gain.getDefaultValue()), 0.0f);
        // The default of 0.707 snaps to the 0.01 step like every other value.
        auto* quality =
            dynamic_cast<juce::AudioParameterFloat*>(&param(processor, ParamIDs::bandQuality[(size_t)band]));
        ASSERT_NE(quality, nullptr);
        // get() returns the held value, 0.707 snapped to 0.71 by the 0.01 step.
        EXPECT_NEAR(quality->get(), 0.71f, 1e-6f);
        EXPECT_EQ(param(processor, ParamIDs::bandBypass[(size_t)band]).getDefaultValue(), 0.0f);
    }
    // These two compare normalised defaults, so 1.0 is the top of each range, not a plain value of
    // one.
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
    // With the skew, the normalised midpoint is 700 Hz for frequency and a factor of 1.0 (0 dB)
    // for both gains, not the arithmetic middle of their ranges.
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
        // Frequencies: a bare number is Hz; "Hz", "kHz" and "k" with or without a space, in any
        // letter case, with spaces around.
        {"eqFrequency_2", "2.5 kHz", 2500.0f, 0.01f},
        {"eqFrequency_2", "440 Hz", 440.0f, 0.01f},
        {"eqFrequency_2", "440", 440.0f, 0.01f},
        {"eqFrequency_2", "440Hz", 440.0f, 0.01f},
        {"eqFrequency_2", "440 hz", 440.0f, 0.01f},
        {"eqFrequency_2", "  440 HZ  ", 440.0f, 0.01f},
        {"eqFrequency_2", "1000", 1000.0f, 0.01f},
        {"eqFrequency_2", "12000", 12000.0f, 0.01f},
        {"eqFrequency_2", "2.5k", 2500.0f, 0.01f},
        {"eqFrequency_2", "2.5K", 2500.0f, 0.01f},
        {"eqFrequency_2", "2.5 k", 2500.0f, 0.01f},
        {"eqFrequency_2", "2.5kHz", 2500.0f, 0.01f},
        {"eqFrequency_2", "2.5KHZ", 2500.0f, 0.01f},
        {"eqFrequency_2", ".5k", 500.0f, 0.01f},
        {"eqFrequency_2", "1.5e3", 1500.0f, 0.01f},
        {"eqFrequency_2", "+800", 800.0f, 0.01f},
        // Out of range: the range clamps.
        {"eqFrequency_2", "30k", 20000.0f, 0.0f},
        {"eqFrequency_2", "5", 20.0f, 0.0f},
        {"eqFrequency_2", "-440", 20.0f, 0.0f},
        // Not a number, or partly one: read as nothing (0 Hz), which the range makes 20 Hz.
        {"eqFrequency_2", "", 20.0f, 0.0f},
        {"eqFrequency_2", "abc", 20.0f, 0.0f},
        {"eqFrequency_2", "1.2.3", 20.0f, 0.0f},
        {"eqFrequency_2", "5-", 20.0f, 0.0f},
        {"eqFrequency_2", "1e", 20.0f, 0.0f},
        {"eqFrequency_2", "440 Hzz", 20.0f, 0.0f},
        {"eqFrequency_2", "440 dB", 20.0f, 0.0f},
        {"eqFrequency_2", "k", 20.0f, 0.0f},
        {"eqFrequency_2", "Hz 440", 20.0f, 0.0f},
        // Gain factors, typed in dB: a bare number or "dB" with or without a space.
        {"inGain", "0.0 dB", 1.0f, 1e-4f},
        {"inGain", "-6.0 dB", 0.501f, 0.006f},
        {"inGain", "-6", 0.501f, 0.006f},
        {"inGain", "-6dB", 0.501f, 0.006f},
        {"inGain", " -6 db ", 0.501f, 0.006f},
        {"outGain", "6 DB", 2.0f, 0.006f},
        {"inGain", "-100 dB", 0.0f, 0.0f},
        {"inGain", "-150.0 dB", 0.0f, 0.0f},
        {"outGain", "20 dB", 4.0f, 0.0f},
        // Unusable gain text reads as 0 dB, as it always has.
        {"outGain", "", 1.0f, 0.0f},
        {"outGain", "dB", 1.0f, 0.0f},
        {"outGain", "-6 Hz", 1.0f, 0.0f},
        {"outGain", "--6", 1.0f, 0.0f},
        {"outGain", "1.2.3 dB", 1.0f, 0.0f},
        // Band gains, in dB.
        {"eqGain_1", "-3.5", -3.5f, 1e-5f},
        {"eqGain_1", "-6dB", -6.0f, 1e-5f},
        {"eqGain_1", "-6 dB", -6.0f, 1e-5f},
        {"eqGain_1", "4.5 db", 4.5f, 1e-5f},
        {"eqGain_1", "30", 24.0f, 0.0f},
        {"eqGain_1", "5-", 0.0f, 0.0f},
        {"eqGain_1", "abc", 0.0f, 0.0f},
        {"eqType_3", "HighShelf", 4.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.id) + " '" + c.text + "'");
        EXPECT_NEAR(valueFor(processor, c.id, c.text), c.value, c.tolerance);
    }
}

TEST(PluginParameter, EveryShownTextReadsBackToTheValueItShows)
{
    PluginProcessor processor;
    struct Sweep
    {
        const char* id;
        int steps;
    } sweeps[] = {{"eqFrequency_3", 997}, {"inGain", 400}, {"outGain", 400}, {"eqGain_2", 4800}};
    for (const auto& sweep : sweeps)
    {
        auto& parameter = param(processor, sweep.id);
        for (int i = 0; i <= sweep.steps; ++i)
        {
            // Values the parameter can hold: positions across the host range, snapped.
            const auto normalised = parameter.convertTo0to1(
                parameter.convertFrom0to1(static_cast<float>(i) / static_cast<float>(sweep.steps)));
            const auto shown = parameter.getText(normalised, 0);
            SCOPED_TRACE(juce::String(sweep.id) + " '" + shown + "'");
            // The check compares texts, not values: two held values that share one text pass as
            // long as that text reads back to a value shown the same way.
            EXPECT_EQ(parameter.getText(parameter.getValueForText(shown), 0), shown);
        }
    }
}

TEST(PluginParameter, ConvertersMatchTheirRulesOutsideTheParameterRanges)
{
    // The converters are called directly, with no range to clamp or snap, so "40 kHz" stays 40000
    // and "20 dB" gives a factor of 10.
    FrequencyTextConverter frequency;
    GainTextConverter gain;
    EXPECT_FLOAT_EQ(frequency(juce::String("2.5k")), 2500.0f);
    EXPECT_FLOAT_EQ(frequency(juce::String("440")), 440.0f);
    EXPECT_FLOAT_EQ(frequency(juce::String("4400")), 4400.0f);
    EXPECT_FLOAT_EQ(frequency(juce::String("40 kHz")), 40000.0f);
    EXPECT_FLOAT_EQ(frequency(juce::String(" kHz")), 0.0f); // no number is nothing
    EXPECT_FLOAT_EQ(frequency(juce::String("  12.5 kHz")), 12500.0f);
    EXPECT_FLOAT_EQ(frequency(juce::String("1e999")), 0.0f); // not a finite number
    EXPECT_NEAR(gain(juce::String("20 dB")), 10.0f, 1e-4f);
    EXPECT_EQ(gain(juce::String("dB")), 1.0f); // nothing readable is 0 dB
    // The (factor, length) overload writes text; a negative factor shows the same floor as a
    // factor of 0.
    EXPECT_EQ(gain(-1.0f, 0), "-100.0 dB");
    // Every gain text the converter writes reads back to a factor it writes the same way.
    for (int tenths = -1000; tenths <= 120; ++tenths)
    {
        // 10^(tenths/200) is 10^((tenths/10)/20), so the loop walks -100.0 dB to +12.0 dB in 0.1
        // dB steps; tenths = -60 gives about 0.501, shown "-6.0 dB".
        const auto shown = gain(std::pow(10.0f, static_cast<float>(tenths) / 200.0f), 0);
        SCOPED_TRACE(shown);
        EXPECT_EQ(gain(gain(shown), 0), shown);
    }
}

TEST(PluginParameter, NumbersWithUnitsAreReadOnlyWhenTheWholeTextIsUsable)
{
    struct Case
    {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"12", 12.0},    {"-12.5", -12.5}, {"+3", 3.0},  {"3.", 3.0}, {".25", 0.25},
        {"2e3", 2000.0}, {"2E-1", 0.2},    {"2 u", 2.0}, {"2U", 2.0}, {" 2 uu ", 4.0},
        {"", {}},        {" ", {}},        {"-", {}},    {".", {}},   {"1.2.3", {}},
        {"5-", {}},      {"1e", {}},       {"1e+", {}},  {"abc", {}}, {"u", {}},
        {"2 u u", {}},   {"2 v", {}},      {"nan", {}},  {"inf", {}}, {"1,5", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String("'") + c.text + "'");
        const auto read = readNumberWithUnit(c.text, {{"uu", 2.0}, {"u", 1.0}});
        // Presence is asserted before dereferencing, so *c.value is only read when both sides hold
        // a number.
        ASSERT_EQ(read.has_value(), c.value.has_value());
        if (read)
            EXPECT_DOUBLE_EQ(*read, *c.value);
    }
}
