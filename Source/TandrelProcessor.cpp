// The maker's product-independent processor base.
#include "TandrelProcessor.h"

#include <cmath>

TandrelProcessor::TandrelProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true))
{
}

TandrelProcessor::~TandrelProcessor() = default;

float TandrelProcessor::channelRms(const juce::AudioBuffer<float>& buffer, int channel,
                                   int numSamples) noexcept
{
    if (numSamples <= 0 || channel >= buffer.getNumChannels() || buffer.hasBeenCleared())
        return 0.0f;

    const float* samples = buffer.getReadPointer(channel);
    double sum = 0.0;
    for (int i = 0; i < numSamples; ++i)
        sum += static_cast<double>(samples[i]) * static_cast<double>(samples[i]);

    // Garbage input shows as silence on the meters rather than as NaN.
    const auto level = std::sqrt(sum / numSamples);
    return std::isfinite(level) ? static_cast<float>(level) : 0.0f;
}
