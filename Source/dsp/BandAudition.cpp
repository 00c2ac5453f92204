// Hearing one band's region alone.
#include "dsp/BandAudition.h"

#include <algorithm>
#include <cmath>

#include "dsp/BandType.h"

namespace
{
// Each of the glide's three smoothers has this time constant: a start or a stop is half heard
// after 40 ms and in full after about 0.15 s. Half as long again as the bands' own, since an
// audition changes the whole sound at once and must still add nothing within 100 dB of a tone
// 1 kHz away.
constexpr double glideSeconds = 0.015;
// The bands' own limit: every shape is designed below this share of the sample rate.
constexpr double maxFrequencyRatio = 0.49;
constexpr double arrival = 2.0e-8;
} // namespace

BandAudition::Shape BandAudition::design(int bandType, double frequency, double quality,
                                         double sampleRate) noexcept
{
    if (!(sampleRate > 0.0))
        return {};
    frequency = std::clamp(frequency, 1.0, sampleRate * maxFrequencyRatio);

    // The framework's designs (as for the bands): the bilinear transform of the analog shape,
    // warped to be exact at the band's frequency; the pass-band halves maximally flat.
    using Maker = juce::dsp::IIR::ArrayCoefficients<double>;
    Shape s;
    std::array<double, 6> c{};
    switch (bandTypeFromIndex(bandType))
    {
    case BandType::HighPass:
    case BandType::LowShelf:
        s.pass = Shape::Pass::low;
        c = Maker::makeLowPass(sampleRate, frequency);
        break;
    case BandType::LowPass:
    case BandType::HighShelf:
        s.pass = Shape::Pass::high;
        c = Maker::makeHighPass(sampleRate, frequency);
        break;
    case BandType::Peak1:
    case BandType::Peak2:
        s.pass = Shape::Pass::band;
        c = Maker::makeBandPass(sampleRate, frequency, std::max(quality, 0.01));
        break;
    }
    // The framework hands them over with a0 = 1.
    s.b0 = c[0];
    s.b1 = c[1];
    s.b2 = c[2];
    s.a1 = c[4];
    s.a2 = c[5];
    return s;
}

void BandAudition::prepare(double sampleRate, int maxBlockSize, int numChannels)
{
    input.setSize(std::max(1, numChannels), std::max(1, maxBlockSize), false, false, true);
    memories.assign((size_t)std::max(1, numChannels), {0.0, 0.0});
    timeConstant = glideSeconds * sampleRate;
    // Waypoints a third of a millisecond apart: the straight lines between them stay far below
    // what the glide itself adds to the sound.
    stretch = juce::jlimit(4, 128, juce::roundToInt(sampleRate / 3000.0));
    glide.jumpTo(glide.getTarget());
    reached = glide.value();
    heard = reached[levelIndex] > 0.0;
}

void BandAudition::reset() noexcept
{
    std::fill(memories.begin(), memories.end(), std::array<double, 2>{0.0, 0.0});
}

bool BandAudition::begin(const juce::AudioBuffer<float>& block, bool bandRequested) noexcept
{
    heard = bandRequested || glide.isMoving() || glide.value()[levelIndex] > 0.0;
    if (!heard)
        return false;
    const int samples = std::min(block.getNumSamples(), input.getNumSamples());
    const int channels = std::min(block.getNumChannels(), input.getNumChannels());
    for (int ch = 0; ch < channels; ++ch)
        input.copyFrom(ch, 0, block, ch, 0, samples);
    return true;
}

void BandAudition::mix(juce::AudioBuffer<float>& output, int band, const Shape* shape) noexcept
{
    const bool idle = !glide.isMoving() && glide.value()[levelIndex] == 0.0;
    if (idle)
    {
        if (shape == nullptr)
        {
            heard = false;
            return;
        }
        // Heard from nothing: the filter starts at rest on the band's shape and only fades in.
        glide.jumpTo(valuesOf(*shape, 0.0));
        reached = glide.value();
        reset();
        heardBand = band;
        heardPass = shape->pass;
    }
    // Another band, or another kind of shape: out first, and in again from idle.
    const bool follow = shape != nullptr && band == heardBand && shape->pass == heardPass;
    const auto& target = glide.getTarget();
    glide.setTarget(follow ? valuesOf(*shape, 1.0)
                           : Values{target[0], target[1], target[2], target[3], target[4], 0.0});

    const int numSamples = std::min(output.getNumSamples(), input.getNumSamples());
    const int channels = std::min({output.getNumChannels(), input.getNumChannels(), (int)memories.size()});
    for (int start = 0; start < numSamples;)
    {
        const bool moving = glide.isMoving();
        const int length = moving ? std::min(stretch, numSamples - start) : numSamples - start;
        const Values from = reached;
        if (moving)
            glide.advance(Glide<6>::factorFor(length, timeConstant), arrival);
        const Values& to = glide.value();
        Values step{};
        for (size_t v = 0; v < step.size(); ++v)
            step[v] = (to[v] - from[v]) / (double)length;

        for (int ch = 0; ch < channels; ++ch)
        {
            float* out = output.getWritePointer(ch, start);
            const float* in = input.getReadPointer(ch, start);
            auto& m = memories[(size_t)ch];
            double s1 = m[0], s2 = m[1];
            if (!moving)
            {
                // Settled: the same section throughout, and only the audition once fully in.
                const double b0 = to[0], b1 = to[1], b2 = to[2], a1 = to[3], a2 = to[4];
                const double level = to[levelIndex];
                for (int i = 0; i < length; ++i)
                {
                    const double x = in[i];
                    const double y = b0 * x + s1;
                    s1 = b1 * x - a1 * y + s2;
                    s2 = b2 * x - a2 * y;
                    out[i] = level == 1.0 ? (float)y : (float)(out[i] + level * (y - out[i]));
                }
            }
            else
            {
                // Each sample a step further along the straight line, the last one on the waypoint.
                Values c = from;
                for (int i = 0; i < length; ++i)
                {
                    for (size_t v = 0; v < c.size(); ++v)
                        c[v] += step[v];
                    const double x = in[i];
                    const double y = c[0] * x + s1;
                    s1 = c[1] * x - c[3] * y + s2;
                    s2 = c[2] * x - c[4] * y;
                    out[i] = (float)(out[i] + c[levelIndex] * (y - out[i]));
                }
            }
            m = {s1, s2};
        }
        reached = to;
        start += length;
    }
    heard = shape != nullptr || glide.isMoving() || reached[levelIndex] > 0.0;
}
