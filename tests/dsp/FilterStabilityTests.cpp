// Every band shape stays stable at every sample rate a host may run, whatever its settings, in
// either response mode.
#include <gtest/gtest.h>

#include <random>

#include "dsp/Filter.h"

namespace
{
using Record = Filter<float>::Parameter;

struct StabilityCase
{
    double sampleRate;
    Record record;
};

std::vector<StabilityCase> extremeSettings()
{
    std::vector<StabilityCase> cases;
    for (double rate : {8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0,
                        176400.0, 192000.0, 352800.0, 384000.0})
        for (int type = 0; type < numBandTypes; ++type)
            for (float frequency : {20.0f, 20000.0f})
                for (float quality : {0.1f, 10.0f})
                    for (float gain : {-24.0f, 24.0f})
                        for (bool analogMatched : {false, true})
                            cases.push_back({rate, {false, type, frequency, gain, quality, analogMatched}});
    return cases;
}

juce::String describe(const StabilityCase& c)
{
    return juce::String(c.sampleRate) + " Hz, " + bandTypeNameList[(size_t)c.record.type] + " " +
           juce::String(c.record.frequency) + " Hz, Q " + juce::String(c.record.quality) + ", " +
           juce::String(c.record.gain) + " dB" + (c.record.analogMatched ? ", analog-matched" : "");
}
} // namespace

TEST(FilterStability, PolesStayInsideTheUnitCircleAtEveryRateAndSetting)
{
    for (const auto& c : extremeSettings())
    {
        SCOPED_TRACE(describe(c));
        Filter<float> band;
        band.prepare({c.sampleRate, 64, 1});
        band.parameter(c.record);

        // The coefficients the band really filters with, normalised as the filter stores them.
        const auto* k = band.getRawCoefficients();
        const double a1 = k[3], a2 = k[4];
        // Both roots of z^2 + a1 z + a2 lie inside the unit circle exactly when these hold.
        EXPECT_LT(std::abs(a2), 1.0);
        EXPECT_LT(std::abs(a1), 1.0 + a2);
    }
}

TEST(FilterStability, NoiseThroughEveryBandComesOutFiniteAndBounded)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.25f, 0.25f);
    constexpr int blockSize = 512;
    juce::AudioBuffer<float> buffer(1, blockSize);

    for (const auto& c : extremeSettings())
    {
        SCOPED_TRACE(describe(c));
        Filter<float> band;
        band.prepare({c.sampleRate, (juce::uint32)blockSize, 1});
        band.parameter(c.record);

        // A quarter of a second, long enough for a growing mode to show at every rate.
        const int numBlocks = (int)(c.sampleRate / 4 / blockSize) + 1;
        float peak = 0.0f;
        for (int b = 0; b < numBlocks; ++b)
        {
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample(0, i, noise(random));
            juce::dsp::AudioBlock<float> block(buffer);
            band.process(juce::dsp::ProcessContextReplacing<float>(block));
            peak = std::max(peak, buffer.getMagnitude(0, 0, blockSize));
        }
        ASSERT_TRUE(std::isfinite(peak));
        // 24 dB of boost or a Q of 10 raise a quarter-scale input by at most a few times 16.
        EXPECT_LT(peak, 64.0f);
    }
}
