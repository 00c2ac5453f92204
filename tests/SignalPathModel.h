// The whole signal path written out once more in the tests, in double precision, from what the
// README and the framework document: the stereo switch, the input gain and its ramp, the six bands
// (ReferenceFilters.h) on their placements, the dry/wet mix with the framework mixer's ramp, and
// the output gain. Processors in process and the built binaries are compared against it.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ReferenceFilters.h"

#include <array>
#include <cmath>
#include <random>
#include <string>

namespace testsupport
{
// Every setting the path depends on, in plain values.
struct PathSettings
{
    struct Band
    {
        bool bypass = false;
        int type = 2;
        float frequency = 1000.0f, gain = 0.0f, quality = 0.707f;
        int placement = 0; // Stereo, Left, Right, Mid, Side
    };

    bool stereo = true;
    float inGain = 1.0f, outGain = 1.0f, mix = 1.0f;
    std::array<Band, 6> bands;

    std::string describe() const
    {
        std::string text = (stereo ? "stereo" : "left to both") + std::string(", in ") +
                           std::to_string(inGain) + ", out " + std::to_string(outGain) + ", mix " +
                           std::to_string(mix);
        for (const auto& b : bands)
            text += "\n  type " + std::to_string(b.type) + " " + std::to_string(b.frequency) + " Hz " +
                    std::to_string(b.gain) + " dB Q " + std::to_string(b.quality) + " on " +
                    std::to_string(b.placement) + (b.bypass ? " (bypassed)" : "");
        return text;
    }
};

// A value that moves linearly to each new target in a fixed number of steps, restarting from
// where it is when the target changes on the way: the framework's linear smoothing.
class LinearRamp
{
public:
    void setSteps(int s) { steps = s; }
    void jumpTo(double v) { current = target = v, left = 0; }
    void setTarget(double v)
    {
        if (v == target)
            return;
        if (steps <= 0)
            return jumpTo(v);
        target = v, left = steps, step = (target - current) / steps;
    }
    bool moving() const { return left > 0; }
    double value() const { return current; }
    double targetValue() const { return target; }
    double next()
    {
        if (left <= 0)
            return current;
        if (--left == 0)
            current = target;
        else
            current += step;
        return current;
    }

private:
    double current = 1.0, target = 1.0, step = 0.0;
    int steps = 0, left = 0;
};

class SignalPathModel
{
public:
    // The framework mixer starts at full wet when it is created and stands on its last target
    // after a new preparation; the gain stages start at their values, the bands at rest on their
    // settings. A host that creates the plug-in anew when it prepares it (`recreated`) delivers
    // the values with the first block: the gains then ramp from unity and the mix from full wet.
    void prepare(double rate, const PathSettings& s, bool recreated = false)
    {
        if (recreated)
        {
            wetVolume.jumpTo(1.0);
            dryVolume.jumpTo(0.0);
        }
        fs = rate;
        settings = s;
        // The gain stages take one step per block, floor(0.2 ms x rate) steps to a new value.
        for (auto* g : {&inGain, &outGain})
            g->setSteps((int)std::floor(0.0002 * fs));
        inGain.jumpTo(recreated ? 1.0 : s.inGain);
        outGain.jumpTo(recreated ? 1.0 : s.outGain);
        // The framework's dry/wet mixer ramps both volumes over 50 ms, sample by sample.
        for (auto* m : {&wetVolume, &dryVolume})
        {
            const double where = m->targetValue();
            m->setSteps((int)std::floor(0.05 * fs));
            m->jumpTo(where);
        }
        for (auto& b : bandState)
            b = {};
        designBands();
    }

    // Changes between blocks: gains and mix ramp, bands jump to their new settings (the product
    // glides to them, so compare once it has arrived).
    void change(const PathSettings& s)
    {
        settings = s;
        designBands();
    }

    // One host block, both channels (or one).
    void process(juce::AudioBuffer<float>& buffer)
    {
        const int n = buffer.getNumSamples(), channels = buffer.getNumChannels();
        if (n == 0)
            return;
        std::vector<double> left(n), right(n);
        for (int i = 0; i < n; ++i)
        {
            left[(size_t)i] = buffer.getSample(0, i);
            right[(size_t)i] =
                channels > 1 ? buffer.getSample(channels > 1 && settings.stereo ? 1 : 0, i) : 0.0;
        }

        auto ramp = [n](LinearRamp& r, double target, std::vector<double>& l, std::vector<double>& rr)
        {
            r.setTarget(target);
            const double from = r.value(), to = r.next();
            for (int i = 0; i < n; ++i)
            {
                const double g = from + (to - from) * (double)(i + 1) / n;
                l[(size_t)i] *= g;
                rr[(size_t)i] *= g;
            }
        };
        ramp(inGain, settings.inGain, left, right);

        wetVolume.setTarget(settings.mix);
        dryVolume.setTarget(1.0 - settings.mix);
        const bool wetMoving = wetVolume.moving(), dryMoving = dryVolume.moving();
        for (int i = 0; i < n; ++i)
        {
            double l = left[(size_t)i], r = right[(size_t)i];
            double wl = l, wr = r;
            runBands(wl, wr, channels > 1);
            const double wet = wetMoving ? wetVolume.next() : wetVolume.value();
            const double dry = dryMoving ? dryVolume.next() : dryVolume.value();
            left[(size_t)i] = wl * wet + l * dry;
            right[(size_t)i] = wr * wet + r * dry;
        }

        ramp(outGain, settings.outGain, left, right);
        for (int i = 0; i < n; ++i)
        {
            buffer.setSample(0, i, (float)left[(size_t)i]);
            if (channels > 1)
                buffer.setSample(1, i, (float)right[(size_t)i]);
        }
    }

    // How long a band takes to forget its past, in samples: until its memory has fallen to 1e-7
    // of what it held (0 when bypassed).
    double memorySamples(size_t b) const
    {
        if (settings.bands[b].bypass)
            return 0.0;
        const auto& k = coefficients[b];
        const double a1 = k[4] / k[3], a2 = k[5] / k[3];
        const double disc = a1 * a1 - 4.0 * a2;
        const double radius = disc < 0.0 ? std::sqrt(a2)
                                         : std::max(std::abs((-a1 + std::sqrt(disc)) / 2.0),
                                                    std::abs((-a1 - std::sqrt(disc)) / 2.0));
        return radius > 0.0 && radius < 1.0 ? std::log(1e-7) / std::log(radius) : 0.0;
    }

private:
    struct Memory
    {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        double run(const std::array<double, 6>& k, double x)
        {
            const double y = (k[0] * x + k[1] * x1 + k[2] * x2 - k[4] * y1 - k[5] * y2) / k[3];
            x2 = x1, x1 = x, y2 = y1, y1 = y;
            return y;
        }
    };
    struct BandMemory
    {
        Memory a, b; // left and right, or mid or side in a
    };

    void designBands()
    {
        for (size_t b = 0; b < 6; ++b)
        {
            Filter<float>::Parameter record;
            record.type = settings.bands[b].type;
            record.frequency = settings.bands[b].frequency;
            record.gain = settings.bands[b].gain;
            record.quality = settings.bands[b].quality;
            coefficients[b] = referenceCoefficients(record, fs);
        }
    }

    void runBands(double& l, double& r, bool stereoBus)
    {
        for (size_t b = 0; b < 6; ++b)
        {
            const auto& band = settings.bands[b];
            if (band.bypass)
                continue;
            const auto& k = coefficients[b];
            auto& m = bandState[b];
            const int placement = stereoBus ? band.placement : 0;
            switch (placement)
            {
            case 1:
                l = m.a.run(k, l);
                break;
            case 2:
                r = m.b.run(k, r);
                break;
            case 3:
            case 4:
            {
                double mid = (l + r) / 2.0, side = (l - r) / 2.0;
                (placement == 3 ? mid : side) = m.a.run(k, placement == 3 ? mid : side);
                l = mid + side, r = mid - side;
                break;
            }
            default:
                l = m.a.run(k, l);
                r = m.b.run(k, r);
            }
        }
    }

    double fs = 48000.0;
    PathSettings settings;
    LinearRamp inGain, outGain, wetVolume, dryVolume;
    std::array<std::array<double, 6>, 6> coefficients{};
    std::array<BandMemory, 6> bandState{};

public:
    SignalPathModel()
    {
        wetVolume.jumpTo(1.0);
        dryVolume.jumpTo(0.0);
    }
};

// Random settings over every range (frequencies and Q spread evenly on a log scale), with gains
// and the mix landing exactly on unity and full wet often enough to test those edges.
inline PathSettings randomPathSettings(std::mt19937& rng, bool withPlacements = true)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto pick = [&](double p) { return unit(rng) < p; };
    auto gainFactor = [&]
    { return pick(0.3) ? 1.0f : (float)std::pow(10.0, (unit(rng) * 30.0 - 18.0) / 20.0); };
    PathSettings s;
    s.stereo = !pick(0.25);
    s.inGain = gainFactor();
    s.outGain = gainFactor();
    s.mix = pick(0.4) ? 1.0f : (pick(0.2) ? 0.0f : (float)unit(rng));
    for (auto& b : s.bands)
    {
        b.bypass = pick(0.2);
        b.type = (int)(unit(rng) * 6.0) % 6;
        b.frequency = (float)(20.0 * std::pow(1000.0, unit(rng)));
        b.gain = (float)(unit(rng) * 48.0 - 24.0);
        b.quality = (float)(0.1 * std::pow(100.0, unit(rng)));
        b.placement = withPlacements && pick(0.5) ? 1 + (int)(unit(rng) * 4.0) % 4 : 0;
    }
    return s;
}
} // namespace testsupport
