// A run of the plug-in against the signal path model (SignalPathModel.h), the same for the
// processor in process and the built binaries: random settings from a seed, a different signal on
// each side, random block sizes, gains and the mix changed between blocks (ramps that end exactly
// at unity, the mix moving to and from full wet), bands changed while audio plays (compared once
// their glide has arrived), and a second preparation with new settings in the middle, after
// which the plug-in must sound like a fresh one.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ParameterAccess.h"
#include "SignalPathModel.h"
#include "state/PluginParameter.h"

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace testsupport
{
struct PathValue
{
    const char* id;
    juce::String name; // as a host shows the parameter
    float plain;
};

inline std::vector<PathValue> pathValues(const PathSettings& s)
{
    std::vector<PathValue> values{{ParamIDs::processStereoMode, "Stereo", s.stereo ? 1.0f : 0.0f},
                                  {ParamIDs::inGain, "Input Gain", s.inGain},
                                  {ParamIDs::outGain, "Output Gain", s.outGain},
                                  {ParamIDs::dryWet, "Dry Wet Mix", s.mix}};
    for (size_t b = 0; b < 6; ++b)
    {
        const auto prefix = "Band " + juce::String((int)b + 1) + ": ";
        const auto& band = s.bands[b];
        values.push_back({ParamIDs::bandBypass[b], prefix + "Bypass", band.bypass ? 1.0f : 0.0f});
        values.push_back({ParamIDs::bandType[b], prefix + "Type", (float)band.type});
        values.push_back({ParamIDs::bandFrequency[b], prefix + "Frequency", band.frequency});
        values.push_back({ParamIDs::bandGain[b], prefix + "Gain", band.gain});
        values.push_back({ParamIDs::bandQuality[b], prefix + "Q", band.quality});
        values.push_back({ParamIDs::bandPlacement[b], prefix + "Placement", (float)band.placement});
    }
    return values;
}

// The settings as the parameters hold them once set (their ranges round them).
inline PathSettings snapped(const PathSettings& s, juce::AudioProcessorValueTreeState& state)
{
    for (const auto& v : pathValues(s))
        parameteraccess::setPlain(state, v.id, v.plain);
    auto get = [&state](const char* id) { return parameteraccess::getPlain(state, id); };
    PathSettings r;
    r.stereo = get(ParamIDs::processStereoMode) > 0.5f;
    r.inGain = get(ParamIDs::inGain);
    r.outGain = get(ParamIDs::outGain);
    r.mix = get(ParamIDs::dryWet);
    for (size_t b = 0; b < 6; ++b)
    {
        auto& band = r.bands[b];
        band.bypass = get(ParamIDs::bandBypass[b]) > 0.5f;
        band.type = juce::roundToInt(get(ParamIDs::bandType[b]));
        band.frequency = get(ParamIDs::bandFrequency[b]);
        band.gain = get(ParamIDs::bandGain[b]);
        band.quality = get(ParamIDs::bandQuality[b]);
        band.placement = juce::roundToInt(get(ParamIDs::bandPlacement[b]));
    }
    return r;
}

// What single-precision processing may differ from the model by, relative to the signal's level
// (its running RMS): far below any misplaced channel, gain step or wrong band.
inline constexpr double pathTolerance = 3e-3;

// The largest difference seen and where.
struct Worst
{
    double difference = 0.0;
    std::string where;
    void note(double d, const std::string& w)
    {
        if (d > difference)
            difference = d, where = w;
    }
};

struct PathRun
{
    juce::AudioProcessor& plugin;
    // Sets one value on the plug-in, as a host or a user would.
    std::function<void(const PathValue&)> set;
    // A processor of ours whose parameter ranges round the settings as the plug-in's do.
    juce::AudioProcessorValueTreeState& ranges;
    // The host creates the plug-in anew when it prepares it (see SignalPathModel::prepare).
    bool recreatedOnPrepare = false;
    // Differences relative to the signal's running level.
    Worst exact, settled;
};

namespace pathdetail
{
inline void applyChanges(PathRun& run, const PathSettings& from, const PathSettings& to, bool all)
{
    const auto before = pathValues(from), after = pathValues(to);
    for (size_t i = 0; i < after.size(); ++i)
        if (all || before[i].plain != after[i].plain)
            run.set(after[i]);
}

struct Signal
{
    explicit Signal(unsigned seed) : left((juce::int64)seed * 2 + 1), right((juce::int64)seed * 2 + 2) {}
    void fill(juce::AudioBuffer<float>& b, double rate)
    {
        for (int i = 0; i < b.getNumSamples(); ++i, ++position)
        {
            const double t = (double)position / rate, twoPi = 2.0 * juce::MathConstants<double>::pi;
            b.setSample(0, i,
                        0.2f * (left.nextFloat() * 2.0f - 1.0f) + 0.1f * (float)std::sin(twoPi * 220.0 * t));
            b.setSample(
                1, i, 0.1f * (right.nextFloat() * 2.0f - 1.0f) + 0.2f * (float)std::sin(twoPi * 3150.0 * t));
        }
    }
    juce::Random left, right;
    long long position = 0;
};
} // namespace pathdetail

// One seed's run. Differences are noted in run.exact where the model is exact from the first
// sample (after each preparation, with gains and the mix moving) and in run.settled once moved
// bands have arrived.
inline void runPathScenario(PathRun& run, unsigned seed)
{
    using namespace pathdetail;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto pick = [&](double p) { return unit(rng) < p; };
    auto blockLength = [&](int maximum)
    { return pick(0.2) ? 1 + (int)(unit(rng) * 16.0) : 1 + (int)(unit(rng) * (maximum - 1)); };

    const double rates[] = {44100.0, 48000.0, 96000.0};
    Signal signal(seed);
    SignalPathModel model;
    PathSettings current;
    double rate = 0.0;
    int maximumBlock = 0;
    juce::MidiBuffer midi;

    // Bands whose poles sit so near the unit circle that they remember more than this are drawn
    // again: there the framework's single-precision designs stray from the formulas by more than
    // the tolerance (those bands are compared with the framework's own filters elsewhere).
    const double memoryLimitSeconds = 0.03;
    auto conditioned = [&](PathSettings s)
    {
        for (size_t b = 0; b < 6; ++b)
            for (int tries = 0; tries < 100; ++tries)
            {
                SignalPathModel probe;
                probe.prepare(rate, s);
                if (probe.memorySamples(b) <= memoryLimitSeconds * rate)
                    break;
                s.bands[b] = randomPathSettings(rng).bands[b];
            }
        return s;
    };

    auto prepare = [&](bool first)
    {
        rate = rates[(size_t)(unit(rng) * 3.0) % 3];
        maximumBlock = 32 + (int)(unit(rng) * 1000.0);
        const auto next = snapped(conditioned(randomPathSettings(rng)), run.ranges);
        applyChanges(run, current, next, first);
        current = next;
        // As hosts do, a prepared plug-in is released before it is prepared again (the framework's
        // VST3 host skips a preparation at the size and rate it already holds).
        if (!first)
            run.plugin.releaseResources();
        run.plugin.setPlayConfigDetails(2, 2, rate, maximumBlock);
        run.plugin.prepareToPlay(rate, maximumBlock);
        model.prepare(rate, current, run.recreatedOnPrepare);
    };

    // Blocks of random length, at least `blocks` of them and `samples` in all; compares every
    // sample once `compareFrom` samples have passed.
    auto play = [&](int blocks, long long samples, long long compareFrom, Worst& worst,
                    const std::string& phase, bool moveGainsAndMix)
    {
        long long done = 0;
        std::array<double, 2> meanSquare{};
        juce::AudioBuffer<float> block, expected;
        for (int n = 0; n < blocks || done < samples; ++n)
        {
            if (moveGainsAndMix && n > 0 && pick(0.3))
            {
                auto next = current;
                auto gain = [&] { return pick(0.4) ? 1.0f : (float)std::pow(10.0, unit(rng) * 1.2 - 0.7); };
                if (pick(0.6))
                    next.inGain = gain();
                if (pick(0.6))
                    next.outGain = gain();
                if (pick(0.5))
                    next.mix = current.mix == 1.0f ? (float)unit(rng) : (pick(0.6) ? 1.0f : (float)unit(rng));
                next = snapped(next, run.ranges);
                applyChanges(run, current, next, false);
                current = next;
                model.change(current);
            }
            const int length = blockLength(maximumBlock);
            block.setSize(2, length, false, false, true);
            signal.fill(block, rate);
            expected.makeCopyOf(block);
            run.plugin.processBlock(block, midi);
            model.process(expected);
            for (int i = 0; i < length; ++i, ++done)
                for (int ch = 0; ch < 2; ++ch)
                {
                    // Differences are weighed against the signal's running level on that side, as
                    // a listener hears them: a sample near a zero crossing is not held to a
                    // tighter standard than its neighbours.
                    const double want = expected.getSample(ch, i);
                    auto& level = meanSquare[(size_t)ch];
                    level += (want * want - level) / 1024.0;
                    if (done < compareFrom)
                        continue;
                    const double d =
                        std::abs((double)block.getSample(ch, i) - want) / std::max(0.01, std::sqrt(level));
                    if (d > worst.difference)
                        worst.note(
                            d, "seed " + std::to_string(seed) + ", " + phase + ", block " +
                                   std::to_string(n) + " (" + std::to_string(length) + " samples), sample " +
                                   std::to_string(i) + ", channel " + std::to_string(ch) + ": got " +
                                   std::to_string(block.getSample(ch, i)) + ", model " +
                                   std::to_string(want) + ", level " + std::to_string(std::sqrt(level)) +
                                   " at " + std::to_string(rate) + " Hz\n" + current.describe());
                }
        }
    };

    // A fresh plug-in.
    prepare(true);
    play(40, 0, 0, run.exact, "fresh", true);

    // Bands moved while audio plays: compared once the glide has arrived and the memory of the
    // path has faded.
    {
        auto next = current;
        double longestMemory = 0.0;
        for (int tries = 0, changed = 0; tries < 12 && changed < 2; ++tries)
        {
            const auto b = (size_t)(unit(rng) * 6.0) % 6;
            auto proposal = next;
            auto other = randomPathSettings(rng);
            proposal.bands[b] = other.bands[b];
            proposal.bands[b].placement = next.bands[b].placement;
            proposal = snapped(proposal, run.ranges);
            SignalPathModel probe;
            probe.prepare(rate, proposal);
            const double memory = std::max(model.memorySamples(b), probe.memorySamples(b));
            if (memory > memoryLimitSeconds * rate)
                continue;
            next = proposal;
            longestMemory = std::max(longestMemory, memory);
            ++changed;
        }
        applyChanges(run, current, next, false);
        current = next;
        model.change(current);
        const auto settle = (long long)(0.5 * rate + longestMemory);
        play(1, settle + (long long)(0.1 * rate), settle, run.settled, "bands moved", false);
    }

    // Prepared again with other settings: it must sound like a fresh plug-in.
    prepare(false);
    play(40, 0, 0, run.exact, "prepared again", true);
}
} // namespace testsupport
