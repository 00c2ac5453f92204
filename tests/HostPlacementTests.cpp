// Band placements through the built VST3 and LV2: the six placement parameters as hosts see them,
// what each placement does to signals on the left only, the right only, the mid only and the side
// only, sessions written before placements existed, and a full state round trip.
#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstring>

#include "HostTestSupport.h"
#include "PluginProcessor.h"
#include "TestSupport.h"

namespace
{
class Hosted
{
public:
    Hosted(bool isVst3, double sampleRate, int blockSize) : vst3(isVst3)
    {
        juce::String error;
        plugin = hosttest::load(vst3, sampleRate, blockSize, error);
        EXPECT_NE(plugin, nullptr) << error;
    }

    juce::AudioProcessorParameter* find(const juce::String& id) const
    {
        auto* own = local.getState().getParameter(id);
        return own != nullptr && plugin != nullptr ? hosttest::findByName(*plugin, own->getName(100))
                                                   : nullptr;
    }

    void set(const juce::String& id, float plain)
    {
        auto* hosted = find(id);
        ASSERT_NE(hosted, nullptr) << id;
        hosted->setValueNotifyingHost(
            hosttest::hostNormalised(vst3, *local.getState().getParameter(id), plain));
    }

    float plainValue(const juce::String& id) const
    {
        auto* hosted = find(id);
        auto* own = local.getState().getParameter(id);
        if (hosted == nullptr)
            return -1.0e9f;
        // A stepped parameter reaches the host as its steps; compare by what its text says.
        return own->convertFrom0to1(own->getValueForText(hosted->getText(hosted->getValue(), 100)));
    }

    // The hosts take values in with a block: the LV2 host sends them with the first block and
    // refreshes its view of them after one.
    void settle()
    {
        plugin->setPlayConfigDetails(2, 2, 48000.0, 512);
        plugin->prepareToPlay(48000.0, 512);
        juce::AudioBuffer<float> silence(2, 512);
        silence.clear();
        juce::MidiBuffer midi;
        plugin->processBlock(silence, midi);
        plugin->releaseResources();
    }

    mutable PluginProcessor local; // names, ranges and texts
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    bool vst3;
};

// Band 3 alone: a +12 dB bell at 1 kHz, Q 1, where it multiplies a 1 kHz tone by G = 10^(12/20)
// with no phase shift; everything else bypassed.
constexpr double bandGain = 3.9810717055349722;

struct Signal
{
    const char* name;
    double left, right; // amplitudes of the same 1 kHz tone
};

const Signal signals[] = {
    {"left only", 0.5, 0.0}, {"right only", 0.0, 0.5}, {"mid only", 0.25, 0.25}, {"side only", 0.25, -0.25}};

// What a band of gain G placed on `placement` makes of the amplitudes, from the definitions.
std::pair<double, double> expectedAmplitudes(Placement placement, const Signal& s)
{
    const double g = bandGain;
    const double mid = (s.left + s.right) / 2.0, side = (s.left - s.right) / 2.0;
    switch (placement)
    {
    case Placement::Stereo:
        return {g * s.left, g * s.right};
    case Placement::Left:
        return {g * s.left, s.right};
    case Placement::Right:
        return {s.left, g * s.right};
    case Placement::Mid:
        return {g * mid + side, g * mid - side};
    case Placement::Side:
        return {mid + g * side, mid - g * side};
    }
    return {};
}

// The tone's signed amplitude in a channel: its correlation with the input tone.
double amplitudeOf(const std::vector<float>& samples, double sampleRate, size_t from)
{
    double sum = 0.0;
    for (size_t i = from; i < samples.size(); ++i)
        sum += samples[i] * std::sin(2.0 * juce::MathConstants<double>::pi * 1000.0 * (double)i / sampleRate);
    return 2.0 * sum / (double)(samples.size() - from);
}
} // namespace

class HostPlacement : public ::testing::TestWithParam<bool>
{
protected:
    hosttest::PrivateLv2Home lv2Home;
};

TEST_P(HostPlacement, HostsSeeSixPlacementChoicesStartingOnStereo)
{
    Hosted hosted(GetParam(), 48000.0, 512);
    ASSERT_NE(hosted.plugin, nullptr);
    const juce::StringArray names{"Stereo", "Left", "Right", "Mid", "Side"};
    for (int band = 0; band < 6; ++band)
    {
        SCOPED_TRACE(band + 1);
        auto* placement = hosted.find(ParamIDs::bandPlacement[(size_t)band]);
        ASSERT_NE(placement, nullptr);
        EXPECT_EQ(placement->getName(100), "Band " + juce::String(band + 1) + ": Placement");
        EXPECT_TRUE(placement->isAutomatable());
        EXPECT_EQ(placement->getNumSteps(), 5);
        EXPECT_EQ(placement->getText(placement->getDefaultValue(), 100), "Stereo");
        EXPECT_EQ(placement->getText(placement->getValue(), 100), "Stereo");
        for (int i = 0; i < names.size(); ++i)
            EXPECT_EQ(placement->getText((float)i / 4.0f, 100), names[i]);
    }
}

TEST_P(HostPlacement, EachPlacementActsOnItsPartOfTheSignal)
{
    const bool vst3 = GetParam();
    for (const auto& [sampleRate, blockSize] : {std::pair{44100.0, 512}, std::pair{96000.0, 128}})
    {
        Hosted hosted(vst3, sampleRate, blockSize);
        ASSERT_NE(hosted.plugin, nullptr);
        auto& plugin = *hosted.plugin;
        for (int band = 0; band < 6; ++band)
            hosted.set(ParamIDs::bandBypass[(size_t)band], band == 2 ? 0.0f : 1.0f);
        hosted.set(ParamIDs::bandType[2], 2.0f);
        hosted.set(ParamIDs::bandFrequency[2], 1000.0f);
        hosted.set(ParamIDs::bandGain[2], 12.0f);
        hosted.set(ParamIDs::bandQuality[2], 1.0f);

        for (int p = 0; p < numPlacements; ++p)
            for (const auto& signal : signals)
            {
                SCOPED_TRACE(juce::String(placementNameList[(size_t)p]) + ", " + signal.name + " at " +
                             juce::String(sampleRate) + " Hz, blocks of " + juce::String(blockSize));
                hosted.set(ParamIDs::bandPlacement[2], (float)p);
                plugin.setPlayConfigDetails(2, 2, sampleRate, blockSize);
                plugin.prepareToPlay(sampleRate, blockSize);
                juce::AudioBuffer<float> block(2, blockSize);
                juce::MidiBuffer midi;
                std::vector<float> left, right;
                const auto total = (size_t)(0.5 * sampleRate);
                for (size_t start = 0; start < total; start += (size_t)blockSize)
                {
                    for (int i = 0; i < blockSize; ++i)
                    {
                        const double tone = std::sin(2.0 * juce::MathConstants<double>::pi * 1000.0 *
                                                     (double)(start + (size_t)i) / sampleRate);
                        block.setSample(0, i, (float)(signal.left * tone));
                        block.setSample(1, i, (float)(signal.right * tone));
                    }
                    plugin.processBlock(block, midi);
                    left.insert(left.end(), block.getReadPointer(0), block.getReadPointer(0) + blockSize);
                    right.insert(right.end(), block.getReadPointer(1), block.getReadPointer(1) + blockSize);
                }
                plugin.releaseResources();

                // Past the band's own settling; whole periods of the tone to the end.
                const auto from = (size_t)(0.1 * sampleRate);
                const auto expected = expectedAmplitudes(placementFromIndex(p), signal);
                EXPECT_NEAR(amplitudeOf(left, sampleRate, from), expected.first, 2.0e-3);
                EXPECT_NEAR(amplitudeOf(right, sampleRate, from), expected.second, 2.0e-3);
            }
    }
}

// The session fixture holds what the processor saved; a VST3 host keeps that as the component's
// state inside its own document, which is rebuilt here. (An LV2 host keeps it inside a Turtle
// description of its own making; the in-process fixture tests cover that path's processor side.)
TEST(HostPlacementVst3, SessionsWrittenBeforePlacementsLoadOnStereoAndSoundAsTheyDid)
{
    const juce::File fixtures(TANDREL_TEST_FIXTURES_DIR);
    juce::MemoryBlock chunk, expected;
    ASSERT_TRUE(fixtures.getChildFile("session-36-parameters.bin").loadFileAsData(chunk));
    ASSERT_TRUE(fixtures.getChildFile("render-36-parameters.f32").loadFileAsData(expected));
    juce::XmlElement document("VST3PluginState");
    document.createNewChildElement("IComponent")->addTextElement(chunk.toBase64Encoding());
    juce::MemoryBlock hostChunk;
    juce::AudioProcessor::copyXmlToBinary(document, hostChunk);

    Hosted hosted(true, 48000.0, 512);
    ASSERT_NE(hosted.plugin, nullptr);
    for (int band = 0; band < 6; ++band)
        hosted.set(ParamIDs::bandPlacement[(size_t)band], 3.0f); // somewhere else first
    hosted.settle();
    hosted.plugin->setStateInformation(hostChunk.getData(), (int)hostChunk.getSize());
    hosted.settle();
    for (int band = 0; band < 6; ++band)
        EXPECT_EQ(hosted.plainValue(ParamIDs::bandPlacement[(size_t)band]), 0.0f) << band + 1;
    EXPECT_EQ(hosted.plainValue(ParamIDs::responseMode), 1.0f);

    // The render the fixture was made with: seeded noise, different on each side, at 48 kHz in
    // blocks of 512, left then right for each block.
    auto& plugin = *hosted.plugin;
    plugin.setPlayConfigDetails(2, 2, 48000.0, 512);
    plugin.prepareToPlay(48000.0, 512);
    juce::Random random(2024);
    juce::AudioBuffer<float> block(2, 512);
    juce::MidiBuffer midi;
    juce::MemoryOutputStream out;
    for (int b = 0; b < 16; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                block.setSample(ch, i, (random.nextFloat() * 2.0f - 1.0f) * (ch == 0 ? 0.5f : 0.3f));
        plugin.processBlock(block, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.write(block.getReadPointer(ch), sizeof(float) * 512);
    }
    plugin.releaseResources();
    ASSERT_EQ(out.getDataSize(), expected.getSize());
    // The fixture's render began on a fresh instance whose dry/wet mix ramped from 1 to the
    // session's value over its first 50 ms; a host's instance has been running already, so the
    // comparison starts after that, and from there it is bit for bit.
    const auto* a = static_cast<const float*>(out.getData());
    const auto* b = static_cast<const float*>(expected.getData());
    double worst = 0.0;
    for (size_t i = 6 * 2 * 512; i < expected.getSize() / sizeof(float); ++i)
        worst = std::max(worst, std::abs((double)a[i] - (double)b[i]));
    std::printf("largest difference from the earlier build's render: %.3g\n", worst);
    EXPECT_EQ(worst, 0.0) << "the session sounds different from what the earlier build made of it";
}

TEST_P(HostPlacement, StateRoundTripKeepsEveryPlacement)
{
    const bool vst3 = GetParam();
    Hosted first(vst3, 48000.0, 512);
    ASSERT_NE(first.plugin, nullptr);
    const float placements[] = {4.0f, 1.0f, 3.0f, 2.0f, 0.0f, 4.0f};
    for (int band = 0; band < 6; ++band)
        first.set(ParamIDs::bandPlacement[(size_t)band], placements[band]);
    first.set(ParamIDs::bandGain[1], 7.5f);
    first.settle();
    juce::MemoryBlock chunk;
    first.plugin->getStateInformation(chunk);

    Hosted second(vst3, 48000.0, 512);
    ASSERT_NE(second.plugin, nullptr);
    second.plugin->setStateInformation(chunk.getData(), (int)chunk.getSize());
    second.settle();
    for (int band = 0; band < 6; ++band)
        EXPECT_EQ(second.plainValue(ParamIDs::bandPlacement[(size_t)band]), placements[band]) << band + 1;
    EXPECT_NEAR(second.plainValue(ParamIDs::bandGain[1]), 7.5f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Formats, HostPlacement, ::testing::Values(true, false),
                         [](const auto& info)
                         { return info.param ? std::string("VST3") : std::string("LV2"); });
