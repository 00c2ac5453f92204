// The "Response" switch through the built VST3 and LV2: in "Analog-matched" a band measured from
// the plug-in's impulse response follows its analog shape up to the top of the band, where the
// "Digital" design (the bilinear transform) cramps towards half the sample rate.
#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <complex>
#include <vector>

#include "HostTestSupport.h"
#include "PluginProcessor.h"
#include "TestSupport.h"

namespace
{
// The analog shapes the band types are drawn from, with s normalised to the band's frequency.
double analogMagnitudeDb(int type, double f0, double q, double gainDb, double f)
{
    const double a = std::pow(10.0, gainDb / 40.0), ra = std::sqrt(a);
    const std::complex<double> s(0.0, f / f0);
    std::complex<double> h;
    switch (type)
    {
    case 0:
        h = s * s / (s * s + s / q + 1.0);
        break;
    case 1:
        h = a * (s * s + (ra / q) * s + a) / (a * s * s + (ra / q) * s + 1.0);
        break;
    case 4:
        h = a * (a * s * s + (ra / q) * s + 1.0) / (s * s + (ra / q) * s + a);
        break;
    case 5:
        h = 1.0 / (s * s + s / q + 1.0);
        break;
    default:
        h = (s * s + s * (a / q) + 1.0) / (s * s + s / (a * q) + 1.0);
        break;
    }
    return 20.0 * std::log10(std::abs(h));
}

struct Case
{
    int type;
    float frequency, gain, quality;
    double sampleRate;
};

const Case table[] = {
    {2, 16000.0f, 12.0f, 1.0f, 44100.0},  {2, 18000.0f, 6.0f, 0.71f, 44100.0},
    {2, 12000.0f, -12.0f, 2.0f, 48000.0}, {4, 10000.0f, 6.0f, 0.71f, 44100.0},
    {2, 1000.0f, 12.0f, 1.0f, 44100.0},
};

// Band 3 alone, everything else bypassed; returns the left channel's impulse response.
std::vector<float> impulseResponse(juce::AudioPluginInstance& plugin, bool vst3, const Case& c,
                                   bool analogMatched, int blocks = 64)
{
    PluginProcessor local;
    const auto set = [&](const juce::String& id, float plain)
    {
        auto* own = local.getState().getParameter(id);
        auto* hosted = hosttest::findByName(plugin, own->getName(100));
        ASSERT_NE(hosted, nullptr) << id;
        hosted->setValueNotifyingHost(hosttest::hostNormalised(vst3, *own, plain));
    };
    for (int band = 0; band < 6; ++band)
        set(ParamIDs::bandBypass[(size_t)band], band == 2 ? 0.0f : 1.0f);
    set(ParamIDs::bandType[2], (float)c.type);
    set(ParamIDs::bandFrequency[2], c.frequency);
    set(ParamIDs::bandGain[2], c.gain);
    set(ParamIDs::bandQuality[2], c.quality);
    set(ParamIDs::responseMode, analogMatched ? 1.0f : 0.0f);

    plugin.setPlayConfigDetails(2, 2, c.sampleRate, 512);
    plugin.prepareToPlay(c.sampleRate, 512);
    juce::AudioBuffer<float> block(2, 512);
    juce::MidiBuffer midi;
    block.clear();
    plugin.processBlock(block, midi); // takes the values in
    plugin.releaseResources();
    plugin.prepareToPlay(c.sampleRate, 512); // and starts on them

    std::vector<float> response;
    for (int b = 0; b < blocks; ++b)
    {
        block.clear();
        if (b == 0)
            block.setSample(0, 0, 1.0f), block.setSample(1, 0, 1.0f);
        plugin.processBlock(block, midi);
        response.insert(response.end(), block.getReadPointer(0), block.getReadPointer(0) + 512);
    }
    plugin.releaseResources();
    return response;
}

std::vector<float> impulseResponse(bool vst3, const Case& c, bool analogMatched)
{
    juce::String error;
    auto plugin = hosttest::load(vst3, c.sampleRate, 512, error);
    EXPECT_NE(plugin, nullptr) << error;
    return plugin != nullptr ? impulseResponse(*plugin, vst3, c, analogMatched) : std::vector<float>{};
}

// Worst deviation in dB from the analog shape, 20 Hz to 20 kHz (or 0.45 of the rate below it),
// leaving out where the analog shape lies below -60 dB (the deep stop band of a high-pass or a
// low-pass, where a dB comparison says nothing).
double worstDeviationDb(const std::vector<float>& response, const Case& c, double step = 1.01)
{
    const double top = std::min(20000.0, 0.45 * c.sampleRate);
    double worst = 0.0;
    for (double f = 20.0; f <= top; f *= step)
    {
        const double expected = analogMagnitudeDb(c.type, c.frequency, c.quality, c.gain, f);
        if (expected < -60.0)
            continue;
        std::complex<double> sum;
        const double w = -2.0 * juce::MathConstants<double>::pi * f / c.sampleRate;
        for (size_t n = 0; n < response.size(); ++n)
            sum += (double)response[n] * std::polar(1.0, w * (double)n);
        worst = std::max(worst, std::abs(20.0 * std::log10(std::abs(sum)) - expected));
    }
    return worst;
}
} // namespace

class HostResponseMode : public ::testing::TestWithParam<bool>
{
protected:
    hosttest::PrivateLv2Home lv2Home;
};

TEST_P(HostResponseMode, AnalogMatchedBandsFollowTheAnalogShapeUpToTheTopOfTheBand)
{
    ASSERT_FALSE(hosttest::PrivateLv2Home::systemHasAnotherCopy());
    const bool vst3 = GetParam();
    for (const auto& c : table)
    {
        const auto name = juce::String(bandTypeNameList[(size_t)c.type]) + " " + juce::String(c.frequency) +
                          " Hz " + juce::String(c.gain) + " dB Q " + juce::String(c.quality) + " at " +
                          juce::String(c.sampleRate) + " Hz";
        SCOPED_TRACE(name.toStdString());
        const double digital = worstDeviationDb(impulseResponse(vst3, c, false), c);
        const double matched = worstDeviationDb(impulseResponse(vst3, c, true), c);
        std::printf("%s %-40s Digital %5.2f dB, Analog-matched %5.2f dB\n", vst3 ? "VST3" : "LV2 ",
                    name.toRawUTF8(), digital, matched);
        EXPECT_LE(matched, 1.0);
        if (c.frequency >= 10000.0f)
            EXPECT_GT(digital, matched) << "the digital design should cramp up here";
    }
}

// A grid over the band types, from the middle of the band to its top, both gains and a wide and
// a narrow Q: within 1 dB at 44.1 kHz, within 0.25 dB at 96 kHz.
TEST_P(HostResponseMode, AnalogMatchedGridStaysCloseToTheAnalogShapes)
{
    ASSERT_FALSE(hosttest::PrivateLv2Home::systemHasAnotherCopy());
    const bool vst3 = GetParam();
    for (double rate : {44100.0, 96000.0})
    {
        juce::String error;
        auto plugin = hosttest::load(vst3, rate, 512, error);
        ASSERT_NE(plugin, nullptr) << error;
        const double limit = rate >= 96000.0 ? 0.25 : 1.0;
        double worst = 0.0;
        juce::String worstCase;
        for (int type : {0, 1, 2, 4, 5})
            for (float frequency : {1000.0f, 8000.0f, (float)std::min(20000.0, 0.45 * rate)})
                for (float gain : {-24.0f, 24.0f})
                    for (float quality : {0.5f, 2.0f})
                    {
                        const bool hasGain = type != 0 && type != 5;
                        if (!hasGain && gain > 0.0f)
                            continue;
                        const Case c{type, frequency, hasGain ? gain : 0.0f, quality, rate};
                        const double deviation =
                            worstDeviationDb(impulseResponse(*plugin, vst3, c, true, 32), c, 1.03);
                        const auto name = juce::String(bandTypeNameList[(size_t)type]) + " " +
                                          juce::String(frequency) + " Hz " + juce::String(c.gain) + " dB Q " +
                                          juce::String(quality);
                        EXPECT_LE(deviation, limit) << name << " at " << rate << " Hz";
                        if (deviation > worst)
                            worst = deviation, worstCase = name;
                    }
        std::printf("%s grid at %.0f Hz: worst %.2f dB (%s)\n", vst3 ? "VST3" : "LV2 ", rate, worst,
                    worstCase.toRawUTF8());
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, HostResponseMode, ::testing::Values(true, false),
                         [](const auto& info)
                         { return info.param ? std::string("VST3") : std::string("LV2"); });
