// The processor's saved state: round trips, restores and damaged or foreign chunks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <string>

#include "ExpectedParameters.h"
#include "ProcessorTestSupport.h"

using namespace testsupport;
using Record = Filter<float>::Parameter;

//==============================================================================
// Saved state

TEST(ProcessorState, FreshStateRoundTripsIntoAnotherInstance)
{
    PluginProcessor a, b;
    const auto chunk = saveState(a);
    b.setStateInformation(chunk.getData(), (int)chunk.getSize());

    const auto tree = b.getState().copyState();
    EXPECT_TRUE(tree.hasType("TandrelEQ"));
    EXPECT_EQ(tree.getProperty("presetName").toString(), "");
    EXPECT_EQ(tree.getNumChildren(), testsupport::numExpectedParameters);
    EXPECT_TRUE(tree.isEquivalentTo(a.getState().copyState()));
    EXPECT_EQ(saveState(b), chunk);
}

TEST(ProcessorState, RestoredBandMatchesBeforeAnyAudioIsProcessed)
{
    PluginProcessor a, b;
    setBand(a, 2, 3, 2500.0f, 4.0f, 2.0f);
    const auto chunk = saveState(a); // saved immediately: the latest values must be in it

    b.setStateInformation(chunk.getData(), (int)chunk.getSize());
    EXPECT_EQ(getPlain(b, "eqType_3"), 3.0f);
    EXPECT_NEAR(getPlain(b, "eqFrequency_3"), 2500.0f, 0.01f);
    EXPECT_EQ(b.getEqualizer().getBand(2).getCurrentParameter(),
              (Record{false, bandTypeIndex(BandType::Peak2), 2500.0f, 4.0f, 2.0f}));
    // Not prepared yet: computed for 44.1 kHz until the first preparation.
    EXPECT_NEAR(bandMagnitudeDb(b.getEqualizer().getBand(2), 2500.0, 44100.0), 4.0, 0.01);
    const auto tree = b.getState().copyState();
    EXPECT_EQ((double)tree.getChildWithProperty("id", "eqType_3").getProperty("value"), 3.0);
}

TEST(ProcessorState, TreeWithoutDryWetKeepsTheCurrentMix)
{
    PluginProcessor p;
    setPlain(p, ParamIDs::dryWet, 0.3f);

    PluginProcessor other;
    setPlain(other, "eqGain_2", 5.0f);
    auto tree = other.getState().copyState();
    tree.removeChild(tree.getChildWithProperty("id", "dryWet"), nullptr);
    juce::MemoryOutputStream stream;
    tree.writeToStream(stream);
    p.setStateInformation(stream.getData(), (int)stream.getDataSize());

    EXPECT_NEAR(getPlain(p, ParamIDs::dryWet), 0.3f, 1e-6f);
    EXPECT_NEAR(getPlain(p, "eqGain_2"), 5.0f, 1e-6f);
    EXPECT_TRUE(p.getState().copyState().getChildWithProperty("id", "dryWet").isValid());
}

TEST(ProcessorState, DamagedChunksLeaveTheStateUntouched)
{
    PluginProcessor source;
    setBand(source, 1, 1, 150.0f, 3.0f, 0.9f);
    const auto chunk = saveState(source);

    PluginProcessor p;
    setBand(p, 4, 4, 6000.0f, -2.0f, 1.5f);
    const auto before = saveState(p);
    auto expectUnchanged = [&](const void* data, int size, const juce::String& what)
    {
        p.setStateInformation(data, size);
        EXPECT_EQ(saveState(p), before) << what;
    };

    expectUnchanged(nullptr, 0, "no data");
    expectUnchanged(chunk.getData(), 0, "zero bytes");
    for (int length = 1; length < (int)chunk.getSize(); ++length)
        expectUnchanged(chunk.getData(), length, "truncated to " + juce::String(length));

    std::mt19937 rng(2024);
    for (int i = 0; i < 2000; ++i)
    {
        std::vector<char> noise((size_t)(1 + rng() % 600));
        for (auto& c : noise)
            c = (char)(rng() & 0xff);
        expectUnchanged(noise.data(), (int)noise.size(), "random bytes " + juce::String(i));
    }

    // Counts and lengths far beyond the data: a valid start declaring a billion children.
    juce::MemoryOutputStream huge;
    huge.writeString("TandrelEQ");
    huge.writeCompressedInt(0);
    huge.writeCompressedInt(1 << 30);
    huge.writeString("PARAM");
    expectUnchanged(huge.getData(), (int)huge.getDataSize(), "huge child count");

    juce::MemoryOutputStream hugeProperty;
    hugeProperty.writeString("TandrelEQ");
    hugeProperty.writeCompressedInt(1);
    hugeProperty.writeString("presetName");
    hugeProperty.writeCompressedInt(0x7fffffff);
    hugeProperty.writeByte(5);
    expectUnchanged(hugeProperty.getData(), (int)hugeProperty.getDataSize(), "huge property length");
}

TEST(ProcessorState, BitFlippedChunksLeaveTheStateUntouchedOrAValidStateOfOurs)
{
    PluginProcessor source;
    setBand(source, 2, 4, 2500.0f, -6.0f, 1.4f);
    const auto chunk = saveState(source);
    std::mt19937 rng(77);
    int untouched = 0, restored = 0;

    for (int i = 0; i < 1500; ++i)
    {
        SCOPED_TRACE("case " + juce::String(i));
        juce::MemoryBlock damaged(chunk);
        const int flips = 1 + (int)(rng() % 4);
        for (int f = 0; f < flips; ++f)
        {
            auto* bytes = static_cast<juce::uint8*>(damaged.getData());
            bytes[rng() % damaged.getSize()] ^= (juce::uint8)(1u << (rng() % 8));
        }
        PluginProcessor p;
        setBand(p, 5, 5, 9000.0f, 0.0f, 3.0f);
        const auto before = saveState(p);
        p.setStateInformation(damaged.getData(), (int)damaged.getSize());
        const auto after = saveState(p);

        if (after == before)
        {
            ++untouched;
            continue;
        }
        ++restored;

        // A valid state of ours: our type, every parameter in range, bands that follow the
        // parameters, and a session that saves and restores as itself.
        ASSERT_EQ(p.getState().state.getType().toString(), "TandrelEQ");
        for (auto* parameter : p.getParameters())
        {
            const float v = parameter->getValue();
            ASSERT_TRUE(std::isfinite(v) && v >= 0.0f && v <= 1.0f) << parameter->getName(50);
        }
        const auto records = makeBandRecords(p.getParameterReferences());
        for (int band = 0; band < 6; ++band)
            ASSERT_EQ(p.getEqualizer().getBand(band).getCurrentParameter(), records[(size_t)band])
                << "band " << band;
        PluginProcessor reopened;
        reopened.setStateInformation(after.getData(), (int)after.getSize());
        ASSERT_EQ(saveState(reopened), after);
    }
    // Both outcomes occur, so neither branch above is checked vacuously.
    EXPECT_GT(untouched, 0);
    EXPECT_GT(restored, 0);
}

TEST(ProcessorState, UnusableValuesInAChunkSkipOnlyTheirParameters)
{
    struct BadValue
    {
        const char* childType;
        juce::var value;
    };
    const BadValue cases[] = {
        {"PARAM", std::numeric_limits<double>::quiet_NaN()},
        {"PARAM", std::numeric_limits<double>::infinity()},
        {"PARAM", "nan"},
        {"PARAM", "-inf"},
        {"PARAM", "loud"},
        {"PARAM", ""},
        // The parameter store binds any child whose id matches, whatever its type.
        {"SOMETHING", "nan"},
        {"SOMETHING", std::numeric_limits<double>::quiet_NaN()},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.childType) + " " + c.value.toString());
        PluginProcessor source, p;
        setPlain(p, "eqGain_1", -5.0f);
        auto tree = source.getState().copyState();
        auto bad = tree.getChildWithProperty("id", "eqGain_1");
        bad.setProperty("value", c.value, nullptr);
        if (juce::String(c.childType) != "PARAM")
        {
            // Moved into a child of another type, after the PARAM children it overrides.
            tree.removeChild(bad, nullptr);
            juce::ValueTree other(c.childType);
            other.copyPropertiesFrom(bad, nullptr);
            tree.appendChild(other, nullptr);
        }
        tree.getChildWithProperty("id", "eqGain_2").setProperty("value", 7.0, nullptr);

        const auto chunk = chunkOf(tree);
        p.setStateInformation(chunk.getData(), (int)chunk.getSize());

        EXPECT_FLOAT_EQ(getPlain(p, "eqGain_1"), -5.0f) << "the damaged value is skipped";
        EXPECT_FLOAT_EQ(getPlain(p, "eqGain_2"), 7.0f) << "the rest of the session loads";

        // The next saved session restores as a whole.
        PluginProcessor reopened;
        const auto saved = saveState(p);
        reopened.setStateInformation(saved.getData(), (int)saved.getSize());
        EXPECT_FLOAT_EQ(getPlain(reopened, "eqGain_1"), -5.0f);
        EXPECT_FLOAT_EQ(getPlain(reopened, "eqGain_2"), 7.0f);
    }
}

namespace
{
// Every parameter at a random point of its host range, so skewed ranges are covered end to end.
void randomise(juce::AudioProcessor& p, std::mt19937& rng)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (auto* parameter : p.getParameters())
        parameter->setValueNotifyingHost(unit(rng));
}

// Each parameter's plain value, by identifier.
std::map<juce::String, float> plainValues(PluginProcessor& p)
{
    std::map<juce::String, float> values;
    for (auto* parameter : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
            values[ranged->getParameterID()] = ranged->convertFrom0to1(ranged->getValue());
    return values;
}

void restore(PluginProcessor& p, const juce::MemoryBlock& chunk)
{
    p.setStateInformation(chunk.getData(), (int)chunk.getSize());
}

// The bands hold what the parameters say, with nothing left for later.
void expectBandsFollowTheParameters(PluginProcessor& p)
{
    EXPECT_FALSE(p.getEqualizer().hasPendingUpdate());
    const auto expected = makeBandRecords(p.getParameterReferences());
    for (int band = 0; band < 6; ++band)
        EXPECT_EQ(p.getEqualizer().getBand(band).getCurrentParameter(), expected[(size_t)band])
            << "band " << band;
}
} // namespace

// Random values for every parameter, saved and restored into a fresh instance and into one
// holding other values: every parameter comes back to its value, the bands follow, and saving
// again gives the same session.
TEST(ProcessorState, RandomValuesOfEveryParameterRestoreIntoFreshAndUsedInstances)
{
    for (unsigned seed = 1; seed <= 20; ++seed)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        PluginProcessor source, fresh, used;
        randomise(source, rng);
        randomise(used, rng);
        const auto chunk = saveState(source);
        const auto wanted = plainValues(source);

        for (auto* target : {&fresh, &used})
        {
            SCOPED_TRACE(target == &fresh ? "fresh" : "holding other values");
            restore(*target, chunk);
            const auto got = plainValues(*target);
            for (const auto& [id, value] : wanted)
                EXPECT_FLOAT_EQ(got.at(id), value) << id;
            expectBandsFollowTheParameters(*target);
            EXPECT_TRUE(target->getState().copyState().isEquivalentTo(source.getState().copyState()));
        }
    }
}

// Each parameter left out of a session in turn, restored into an instance holding other values:
// the one left out keeps the value it holds, in its own units (one added after the first release
// takes its default, as sessions saved before it existed sound that way), and every other one
// takes the session's value.
TEST(ProcessorState, ParameterLeftOutOfASessionKeepsItsValueAndTheRestLoad)
{
    std::mt19937 rng(42);
    PluginProcessor source;
    randomise(source, rng);
    const auto tree = source.getState().copyState();
    const auto wanted = plainValues(source);

    for (auto* parameter : source.getParameters())
    {
        auto* left = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        ASSERT_NE(left, nullptr);
        const auto id = left->getParameterID();
        SCOPED_TRACE(id);

        PluginProcessor p;
        randomise(p, rng);
        const auto before = plainValues(p);
        auto partial = tree.createCopy();
        partial.removeChild(partial.getChildWithProperty("id", id), nullptr);
        ASSERT_EQ(partial.getNumChildren(), tree.getNumChildren() - 1);
        restore(p, chunkOf(partial));

        const auto got = plainValues(p);
        const float kept =
            left->getVersionHint() <= 1 ? before.at(id) : left->convertFrom0to1(left->getDefaultValue());
        EXPECT_FLOAT_EQ(got.at(id), kept) << "the parameter left out";
        for (const auto& [other, value] : wanted)
            if (other != id)
                EXPECT_FLOAT_EQ(got.at(other), value) << other;
        expectBandsFollowTheParameters(p);
    }
}

// Stored texts that begin like numbers but are not wholly numbers are refused like any other
// unusable value (the parameter keeps its value, the rest of the session loads); texts that are
// whole numbers, spaces around them or not, load as those numbers.
TEST(ProcessorState, TextsThatAreOnlyPartlyNumbersAreRefused)
{
    const char* const refused[] = {"1.2.3", "5-",  "1e",  "1e+",   "--1",   "+-1",   ".",
                                   "-",     "+",   "e5",  "1,5",   "0x10",  "12abc", "1 2",
                                   "1e5e",  "3dB", "4..", "1e999", "-1e999"};
    for (const char* text : refused)
    {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        PluginProcessor source, p;
        setPlain(p, "eqGain_1", -5.0f);
        auto tree = source.getState().copyState();
        tree.getChildWithProperty("id", "eqGain_1").setProperty("value", text, nullptr);
        tree.getChildWithProperty("id", "eqGain_2").setProperty("value", "7", nullptr);
        restore(p, chunkOf(tree));
        EXPECT_FLOAT_EQ(getPlain(p, "eqGain_1"), -5.0f);
        EXPECT_FLOAT_EQ(getPlain(p, "eqGain_2"), 7.0f);
    }

    const struct
    {
        const char* text;
        float value;
    } accepted[] = {{"3", 3.0f},  {" 3 ", 3.0f}, {"-4.5", -4.5f}, {"+2", 2.0f}, {"1e1", 10.0f},
                    {".5", 0.5f}, {"5.", 5.0f},  {"-2E0", -2.0f}, {"99", 24.0f}};
    for (const auto& row : accepted)
    {
        SCOPED_TRACE(std::string("\"") + row.text + "\"");
        PluginProcessor source, p;
        setPlain(p, "eqGain_1", -5.0f);
        auto tree = source.getState().copyState();
        tree.getChildWithProperty("id", "eqGain_1").setProperty("value", row.text, nullptr);
        restore(p, chunkOf(tree));
        EXPECT_FLOAT_EQ(getPlain(p, "eqGain_1"), row.value);
    }
}

TEST(ProcessorState, ChunkOfAnotherTypeIsRefusedAndPresetsStillLoad)
{
    PluginProcessor source, p;
    setPlain(source, "eqGain_3", 9.0f);
    for (const char* type : {"TandrelEQ\x01", "TandrelEP", "SomeOtherPlugin"})
    {
        SCOPED_TRACE(type);
        auto tree = source.getState().copyState();
        juce::ValueTree foreign(type);
        foreign.copyPropertiesAndChildrenFrom(tree, nullptr);
        const auto before = saveState(p);
        const auto chunk = chunkOf(foreign);
        p.setStateInformation(chunk.getData(), (int)chunk.getSize());
        EXPECT_EQ(saveState(p), before);
        EXPECT_EQ(p.getState().state.getType().toString(), "TandrelEQ");
    }

    p.presetManager->loadPreset({"JAZZ", true});
    EXPECT_EQ(p.presetManager->getCurrentPresetName(), "JAZZ");
}

TEST(ProcessorState, BytesAfterACompleteTreeAreIgnored)
{
    PluginProcessor source, p;
    setPlain(source, "eqGain_4", -6.0f);
    auto chunk = saveState(source);
    const char trailing[] = {0x00, 0x7f, 0x12, 0x34};
    chunk.append(trailing, sizeof(trailing));

    p.setStateInformation(chunk.getData(), (int)chunk.getSize());
    EXPECT_FLOAT_EQ(getPlain(p, "eqGain_4"), -6.0f);
}

TEST(ProcessorState, SessionCarriesTheCurrentPresetName)
{
    PluginProcessor a, b;
    EXPECT_EQ(a.presetManager->getCurrentPresetName(), "");
    EXPECT_EQ(a.presetManager->getFactoryPresets().size(), 10);

    a.presetManager->loadPreset({"JAZZ", true});
    EXPECT_NEAR(getPlain(a, "eqFrequency_1"), 64.58f, 0.001f);
    const auto chunk = saveState(a);
    b.setStateInformation(chunk.getData(), (int)chunk.getSize());
    EXPECT_EQ(b.presetManager->getCurrentPresetName(), "JAZZ");
    EXPECT_NEAR(getPlain(b, "eqGain_6"), 5.46f, 0.001f);
    EXPECT_NEAR(b.getEqualizer().getBand(5).getCurrentParameter().gain, 5.46f, 0.001f);
}
