// The maker's product-independent processor base.
#include "TandrelProcessor.h"

#include <cmath>
#include <cstring>

TandrelProcessor::TandrelProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true))
{
}

TandrelProcessor::~TandrelProcessor() = default;

namespace
{
// Eight partial sums in each accumulator family let the compiler use vector instructions; the
// sums of squares stay in double precision.
constexpr int lanes = 8;

template <bool checkFinite, typename Gain>
void gainChannel(float* samples, int numSamples, Gain gain, double& sumOfSquares, float& probe) noexcept
{
    double sums[lanes] = {};
    float probes[lanes] = {};
    int i = 0;
    for (; i + lanes <= numSamples; i += lanes)
        for (int k = 0; k < lanes; ++k)
        {
            const float x = samples[i + k];
            if constexpr (checkFinite)
                probes[k] += x * 0.0f; // 0 for every finite x, NaN otherwise
            const float y = gain(x, i + k);
            samples[i + k] = y;
            sums[k] += static_cast<double>(y) * static_cast<double>(y);
        }
    for (; i < numSamples; ++i)
    {
        const float x = samples[i];
        if constexpr (checkFinite)
            probes[0] += x * 0.0f;
        const float y = gain(x, i);
        samples[i] = y;
        sums[0] += static_cast<double>(y) * static_cast<double>(y);
    }
    for (int k = 0; k < lanes; ++k)
    {
        sumOfSquares += sums[k];
        probe += probes[k];
    }
}

template <bool checkFinite>
void gainChannel(float* samples, int numSamples, float from, float to, double& sumOfSquares,
                 float& probe) noexcept
{
    if (from == to && to == 1.0f)
    {
        gainChannel<checkFinite>(
            samples, numSamples, [](float x, int) { return x; }, sumOfSquares, probe);
    }
    else if (from == to && to == 0.0f)
    {
        if constexpr (checkFinite)
            gainChannel<true>(
                samples, numSamples, [](float, int) { return 0.0f; }, sumOfSquares, probe);
        else
            std::memset(samples, 0, sizeof(float) * (size_t)numSamples);
    }
    else if (from == to)
    {
        gainChannel<checkFinite>(
            samples, numSamples, [to](float x, int) { return x * to; }, sumOfSquares, probe);
    }
    else
    {
        // Counted back from the last sample, so the last one gets exactly `to`.
        const float step = (to - from) / static_cast<float>(numSamples);
        const int last = numSamples - 1;
        gainChannel<checkFinite>(
            samples, numSamples,
            [=](float x, int i) { return x * (to - step * static_cast<float>(last - i)); }, sumOfSquares,
            probe);
    }
}
} // namespace

TandrelProcessor::GainPass TandrelProcessor::applyGainRamp(juce::AudioBuffer<float>& buffer, int numSamples,
                                                           float from, float to, bool checkFinite) noexcept
{
    GainPass pass;
    if (numSamples <= 0 || buffer.hasBeenCleared())
        return pass;

    float probe = 0.0f;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        double sum = 0.0;
        if (checkFinite)
            gainChannel<true>(buffer.getWritePointer(ch), numSamples, from, to, sum, probe);
        else
            gainChannel<false>(buffer.getWritePointer(ch), numSamples, from, to, sum, probe);
        if (ch < 2)
            pass.sumOfSquares[(size_t)ch] = sum;
    }
    pass.finiteBeforeGain = probe == 0.0f;
    return pass;
}

float TandrelProcessor::levelFromSumOfSquares(double sumOfSquares, int numSamples) noexcept
{
    if (numSamples <= 0)
        return 0.0f;
    const auto level = std::sqrt(sumOfSquares / numSamples);
    return std::isfinite(level) ? static_cast<float>(level) : 0.0f;
}
