// Changes while audio plays, as a host makes them: the built VST3 and LV2 get one parameter value
// at the start of every block (as hosts deliver automation) while a 1 kHz tone runs through band 3,
// and whatever the change adds above 2 kHz (a click, a step, a buzz of block-rate steps) must stay
// far below the tone, at several block sizes and sample rates.
#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "HostTestSupport.h"
#include "PluginProcessor.h"
#include "TestSupport.h"
#include "state/PluginParameter.h"

namespace
{
constexpr double renderSeconds = 4.5;
constexpr double moveStart = 0.25, moveSeconds = 4.0, switchAt = 2.25;
// The tone's onset is left out of the measure.
constexpr double measureFrom = 0.15;

// Band 3's starting point: a +12 dB bell at 1 kHz, Q 2, on the tone.
struct BandValues
{
    float type = 2.0f, frequency = 1000.0f, gain = 12.0f, quality = 2.0f, placement = 0.0f;
};

struct Motion
{
    const char* name;
    double limitDb;
    // Whether the tone's level moves by more than 1 dB along the way (a Q change at the bell's
    // own frequency leaves it where it is).
    bool movesToneLevel;
    BandValues start;
    // The parameter that moves (by its identifier; the host's bypass when empty) and its plain
    // value at a time in seconds.
    const char* id;
    std::function<float(double)> valueAt;
};

double progress(double t)
{
    return juce::jlimit(0.0, 1.0, (t - moveStart) / moveSeconds);
}

const Motion motions[] = {
    {"frequency 200 Hz to 5 kHz",
     -110.0,
     true,
     {2.0f, 200.0f, 12.0f, 2.0f},
     "eqFrequency_3",
     [](double t) { return (float)(200.0 * std::pow(25.0, progress(t))); }},
    {"gain -12 to +12 dB",
     -110.0,
     true,
     {2.0f, 1000.0f, -12.0f, 2.0f},
     "eqGain_3",
     [](double t) { return (float)(-12.0 + 24.0 * progress(t)); }},
    {"Q 0.2 to 4",
     -110.0,
     false,
     {2.0f, 1000.0f, 12.0f, 0.2f},
     "eqQuality_3",
     [](double t) { return (float)(0.2 * std::pow(20.0, progress(t))); }},
    {"band bypass on", -100.0, true, {}, "eqBypass3", [](double t) { return t >= switchAt ? 1.0f : 0.0f; }},
    {"type Peak1 to high shelf",
     -100.0,
     true,
     {},
     "eqType_3",
     [](double t) { return t >= switchAt ? 4.0f : 2.0f; }},
    {"host bypass on", -100.0, true, {}, "", [](double t) { return t >= switchAt ? 1.0f : 0.0f; }},
    {"response to Analog-matched",
     -100.0,
     false,
     {2.0f, 9000.0f, 12.0f, 1.0f},
     "responseMode",
     [](double t) { return t >= switchAt ? 1.0f : 0.0f; }},
    // The tone is the same on both sides and the left side is measured.
    {"placement Stereo to Right",
     -100.0,
     true,
     {},
     "eqPlacement_3",
     [](double t) { return t >= switchAt ? 2.0f : 0.0f; }},
    {"placement Stereo to Side",
     -100.0,
     true,
     {},
     "eqPlacement_3",
     [](double t) { return t >= switchAt ? 4.0f : 0.0f; }},
    // Left and Mid do the same to this tone; the band fades out on the left pair and in on the
    // mid/side pair, so the level dips on the way.
    {"placement Left to Mid",
     -100.0,
     true,
     {2.0f, 1000.0f, 12.0f, 2.0f, 1.0f},
     "eqPlacement_3",
     [](double t) { return t >= switchAt ? 3.0f : 1.0f; }},
};

struct Run
{
    double sampleRate;
    int blockSize;
};

const Run runs[] = {{48000.0, 64}, {48000.0, 512}, {48000.0, 2048}, {44100.0, 2048}, {96000.0, 512}};

class HostParameters
{
public:
    HostParameters(juce::AudioPluginInstance& hosted, bool isVst3) : plugin(hosted), vst3(isVst3) {}

    // Returns false when the hosted plug-in has no parameter of that identifier's name.
    bool set(const char* id, float plain)
    {
        auto* own = local.getState().getParameter(id);
        auto* hosted = own != nullptr ? hosttest::findByName(plugin, own->getName(100)) : nullptr;
        if (hosted == nullptr)
            return false;
        hosted->setValueNotifyingHost(hosttest::hostNormalised(vst3, *own, plain));
        return true;
    }

private:
    PluginProcessor local; // only for names and ranges
    juce::AudioPluginInstance& plugin;
    bool vst3;
};

// Renders the tone through the hosted plug-in with the motion applied block by block and returns
// the left channel.
std::vector<float> render(juce::AudioPluginInstance& plugin, bool vst3, const Motion& motion, const Run& run)
{
    HostParameters parameters(plugin, vst3);
    auto* hostBypass = plugin.getBypassParameter();
    const auto setMoving = [&](double t)
    {
        if (*motion.id == 0)
        {
            if (hostBypass != nullptr)
                hostBypass->setValueNotifyingHost(motion.valueAt(t));
            return hostBypass != nullptr;
        }
        return parameters.set(motion.id, motion.valueAt(t));
    };

    plugin.setPlayConfigDetails(2, 2, run.sampleRate, run.blockSize);
    plugin.prepareToPlay(run.sampleRate, run.blockSize);
    EXPECT_TRUE(parameters.set("eqType_3", motion.start.type));
    EXPECT_TRUE(parameters.set("eqFrequency_3", motion.start.frequency));
    EXPECT_TRUE(parameters.set("eqGain_3", motion.start.gain));
    EXPECT_TRUE(parameters.set("eqQuality_3", motion.start.quality));
    EXPECT_TRUE(parameters.set("eqBypass3", 0.0f));
    EXPECT_TRUE(parameters.set("eqPlacement_3", motion.start.placement));
    EXPECT_TRUE(parameters.set("responseMode", 0.0f));
    if (hostBypass != nullptr)
        hostBypass->setValueNotifyingHost(0.0f);
    EXPECT_TRUE(setMoving(0.0)) << motion.name;

    // One silent block takes the starting values in; preparing again starts the sound on them.
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> block(2, run.blockSize);
    block.clear();
    plugin.processBlock(block, midi);
    plugin.releaseResources();
    plugin.prepareToPlay(run.sampleRate, run.blockSize);

    const auto total = (size_t)(renderSeconds * run.sampleRate);
    std::vector<float> left;
    left.reserve(total);
    for (size_t start = 0; start < total; start += (size_t)run.blockSize)
    {
        setMoving((double)start / run.sampleRate);
        testsupport::fillSine(block, run.sampleRate, 1000.0, 0.5f, (long long)start);
        plugin.processBlock(block, midi);
        left.insert(left.end(), block.getReadPointer(0), block.getReadPointer(0) + run.blockSize);
    }
    plugin.releaseResources();
    left.erase(left.begin(), left.begin() + (long)(measureFrom * run.sampleRate));
    return left;
}
} // namespace

class HostMotion : public ::testing::TestWithParam<bool>
{
protected:
    hosttest::PrivateLv2Home lv2Home;
};

TEST_P(HostMotion, AutomationAndSwitchesAddNothingAudibleAboveTheTone)
{
    const bool vst3 = GetParam();
    ASSERT_FALSE(hosttest::PrivateLv2Home::systemHasAnotherCopy());
    for (const auto& run : runs)
    {
        juce::String error;
        auto plugin = hosttest::load(vst3, run.sampleRate, run.blockSize, error);
        ASSERT_NE(plugin, nullptr) << error;
        for (const auto& motion : motions)
        {
            SCOPED_TRACE(std::string(motion.name) + " at " + std::to_string((int)run.sampleRate) +
                         " Hz, blocks of " + std::to_string(run.blockSize));
            const auto output = render(*plugin, vst3, motion, run);
            const double added = testsupport::worstShareAboveDb(output, run.sampleRate);
            // The change is heard: the tone's level moves along the way.
            double lowest = 1.0e9, highest = -1.0e9;
            const auto window = (size_t)(0.05 * run.sampleRate);
            for (size_t from = 0; from + window <= output.size(); from += window)
            {
                double sum = 0.0;
                for (size_t i = from; i < from + window; ++i)
                    sum += (double)output[i] * output[i];
                const double level = 10.0 * std::log10(sum / (double)window);
                lowest = std::min(lowest, level);
                highest = std::max(highest, level);
            }
            EXPECT_EQ(highest - lowest > 1.0, motion.movesToneLevel) << highest - lowest << " dB";
            std::printf("%s %-26s %6.0f Hz %5d: %7.1f dB\n", vst3 ? "VST3" : "LV2 ", motion.name,
                        run.sampleRate, run.blockSize, added);
            EXPECT_LT(added, motion.limitDb);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, HostMotion, ::testing::Values(true, false),
                         [](const auto& info)
                         { return info.param ? std::string("VST3") : std::string("LV2"); });
