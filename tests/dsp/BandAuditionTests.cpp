// Auditioning a band through the processor, as the editor asks for it: what is heard against the
// analog shapes written out here, never louder than the input, no click on the way in or out, and
// nothing of it in the saved state or among the parameters.
#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <vector>

#include "PluginProcessor.h"
#include "TestSupport.h"
#include "dsp/BandType.h"
#include "state/PluginParameter.h"

namespace
{
using parameteraccess::setPlain;

constexpr int auditioned = 2; // band 3

struct BandSetting
{
    BandType type;
    double frequency, quality, gainDb;
};

void setBand(PluginProcessor& p, int band, const BandSetting& s)
{
    auto& state = p.getState();
    setPlain(state, ParamIDs::bandType[(size_t)band], (float)bandTypeIndex(s.type));
    setPlain(state, ParamIDs::bandFrequency[(size_t)band], (float)s.frequency);
    setPlain(state, ParamIDs::bandQuality[(size_t)band], (float)s.quality);
    setPlain(state, ParamIDs::bandGain[(size_t)band], (float)s.gainDb);
}

// The magnitude of what auditioning a band should let through at `frequency`: the analog
// prototype (s = j * omega, omega relative to the band's frequency), at the frequency the
// bilinear transform maps there once warped to be exact at the band's frequency.
double expectedMagnitude(const BandSetting& s, double frequency, double sampleRate)
{
    const double centre = std::min(s.frequency, 0.49 * sampleRate);
    const double pi = juce::MathConstants<double>::pi;
    const double w = std::tan(pi * frequency / sampleRate) / std::tan(pi * centre / sampleRate);
    const double w2 = w * w;
    switch (s.type)
    {
    case BandType::HighPass: // what it takes away lies below: 1 / (s^2 + sqrt(2) s + 1)
    case BandType::LowShelf:
        return 1.0 / std::sqrt(1.0 + w2 * w2);
    case BandType::LowPass: // s^2 / (s^2 + sqrt(2) s + 1)
    case BandType::HighShelf:
        return w2 / std::sqrt(1.0 + w2 * w2);
    case BandType::Peak1: // (s / Q) / (s^2 + s / Q + 1)
    case BandType::Peak2:
        break;
    }
    const double bw = w / s.quality;
    return bw / std::sqrt((1.0 - w2) * (1.0 - w2) + bw * bw);
}

// The level in dB at which a sine of `frequency` leaves the processor relative to its level at
// the input, measured on both channels once the filters have settled.
std::array<double, 2> measuredGainDb(PluginProcessor& p, double frequency, double sampleRate, int blockSize)
{
    juce::AudioBuffer<float> block(2, blockSize);
    juce::MidiBuffer midi;
    // Long enough for the glides (about 0.2 s) and the narrowest band to settle; then a whole
    // number of periods, about a quarter of a second.
    const auto settle = (long long)(0.6 * sampleRate);
    const double periods = std::max(1.0, std::round(0.25 * frequency));
    const auto measure = (long long)std::llround(periods / frequency * sampleRate);
    std::array<double, 2> sum{};
    for (long long start = 0; start < settle + measure; start += blockSize)
    {
        testsupport::fillSine(block, sampleRate, frequency, 0.5f, start);
        // A different signal on the right: the same sine at a quarter of the level.
        block.applyGain(1, 0, blockSize, 0.25f);
        p.processBlock(block, midi);
        for (int i = 0; i < blockSize; ++i)
            if (start + i >= settle && start + i < settle + measure)
                for (int ch = 0; ch < 2; ++ch)
                    sum[(size_t)ch] += (double)block.getSample(ch, i) * block.getSample(ch, i);
    }
    const double inLevel[2] = {0.5 * 0.5 / 2.0, 0.125 * 0.125 / 2.0};
    const auto n = (double)measure;
    return {10.0 * std::log10(sum[0] / n / inLevel[0]), 10.0 * std::log10(sum[1] / n / inLevel[1])};
}

struct ShapeCase
{
    BandSetting band;
    double sampleRate;
};

const ShapeCase shapeCases[] = {
    {{BandType::Peak1, 1000.0, 0.707, 12.0}, 48000.0},  {{BandType::Peak2, 120.0, 8.0, -18.0}, 44100.0},
    {{BandType::Peak1, 15000.0, 2.0, 0.0}, 48000.0},    {{BandType::Peak2, 3000.0, 0.1, 6.0}, 8000.0},
    {{BandType::LowShelf, 250.0, 2.0, 9.0}, 96000.0},   {{BandType::HighShelf, 6000.0, 0.3, -9.0}, 48000.0},
    {{BandType::HighPass, 80.0, 4.0, 0.0}, 192000.0},   {{BandType::LowPass, 9000.0, 0.707, 0.0}, 44100.0},
    {{BandType::Peak1, 20000.0, 1.0, 12.0}, 32000.0}, // designed below the top, as the band is
    {{BandType::LowPass, 18000.0, 2.0, 0.0}, 384000.0},
};
} // namespace

TEST(BandAudition, EachShapeMatchesItsAnalogFormulaAndNeverExceedsTheInput)
{
    for (const auto& c : shapeCases)
    {
        PluginProcessor p;
        constexpr int blockSize = 480;
        p.setPlayConfigDetails(2, 2, c.sampleRate, blockSize);
        p.prepareToPlay(c.sampleRate, blockSize);
        setBand(p, auditioned, c.band);
        // Set aside while auditioning: the mix. Still heard: both gains (-6 dB and +3 dB).
        setPlain(p.getState(), ParamIDs::dryWet, 0.3f);
        setPlain(p.getState(), ParamIDs::inGain, 0.5f);
        setPlain(p.getState(), ParamIDs::outGain, std::sqrt(2.0f));
        p.setAuditionedBand(auditioned);

        const double gainsDb = 20.0 * std::log10(0.5 * std::sqrt(2.0));
        const double centre = std::min(c.band.frequency, 0.49 * c.sampleRate);
        for (const double ratio : {0.125, 0.5, 0.8, 0.95, 1.0, 1.05, 1.25, 2.0, 8.0})
        {
            const double frequency = centre * ratio;
            if (frequency < 20.0 || frequency > 0.45 * c.sampleRate)
                continue;
            SCOPED_TRACE(std::string(bandTypeNameList[(size_t)bandTypeIndex(c.band.type)]) + " at " +
                         std::to_string(c.band.frequency) + " Hz, Q " + std::to_string(c.band.quality) +
                         ", " + std::to_string((int)c.sampleRate) + " Hz; tone " + std::to_string(frequency) +
                         " Hz");
            const double expected = 20.0 * std::log10(expectedMagnitude(c.band, frequency, c.sampleRate));
            const auto measured = measuredGainDb(p, frequency, c.sampleRate, blockSize);
            for (const double db : measured)
            {
                EXPECT_NEAR(db - gainsDb, expected, 0.1);
                EXPECT_LE(db - gainsDb, 0.01); // never louder than the input (within the measure)
            }
        }
    }
}

TEST(BandAudition, PeaksAreHeardAtZeroDecibelsAtTheirCentreWhateverTheirGain)
{
    for (const double gainDb : {-18.0, 0.0, 18.0})
    {
        SCOPED_TRACE(gainDb);
        PluginProcessor p;
        p.setPlayConfigDetails(2, 2, 48000.0, 256);
        p.prepareToPlay(48000.0, 256);
        setBand(p, auditioned, {BandType::Peak1, 2500.0, 6.0, gainDb});
        p.setAuditionedBand(auditioned);
        for (const double db : measuredGainDb(p, 2500.0, 48000.0, 256))
            EXPECT_NEAR(db, 0.0, 0.02);
    }
}

namespace
{
// Renders a 1 kHz tone (left) and a 1.5 kHz tone (right) in host-sized blocks while the audition
// starts, moves with its band, changes band and stops; returns both channels one after the other.
std::vector<float> renderAuditionMotion(double sampleRate, int blockSize)
{
    PluginProcessor p;
    p.setPlayConfigDetails(2, 2, sampleRate, blockSize);
    // A +12 dB bell on the tone and a high-pass low down, as a mix would have them.
    setBand(p, 2, {BandType::Peak1, 1000.0, 2.0, 12.0});
    setBand(p, 0, {BandType::HighPass, 60.0, 0.707, 0.0});
    setBand(p, 4, {BandType::HighShelf, 6000.0, 0.707, 6.0});
    setPlain(p.getState(), ParamIDs::dryWet, 0.7f);
    p.prepareToPlay(sampleRate, blockSize);

    juce::AudioBuffer<float> block(2, blockSize);
    juce::MidiBuffer midi;
    const auto total = (long long)(5.0 * sampleRate);
    std::vector<float> left, right;
    for (long long start = 0; start < total; start += blockSize)
    {
        const double t = (double)start / sampleRate;
        // Hold band 3 from 0.5 s, drag it from 1 kHz to 4 kHz (one value per block), switch to
        // band 1 (the high-pass: what it takes away lies below 60 Hz, almost nothing of the tone),
        // then to band 5, and let go at 4 s.
        if (t >= 1.0 && t < 2.0)
            setPlain(p.getState(), ParamIDs::bandFrequency[2], (float)(1000.0 * std::pow(4.0, t - 1.0)));
        // Band 5 turns from a high shelf into a bell while it is heard.
        if (t >= 3.6)
            setPlain(p.getState(), ParamIDs::bandType[4], (float)bandTypeIndex(BandType::Peak1));
        p.setAuditionedBand(t < 0.5 ? -1 : t < 2.5 ? 2 : t < 3.25 ? 0 : t < 4.0 ? 4 : -1);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                block.setSample(ch, i,
                                0.5f * (float)std::sin(2.0 * juce::MathConstants<double>::pi *
                                                       (ch == 0 ? 1000.0 : 1500.0) * (double)(start + i) /
                                                       sampleRate));
        p.processBlock(block, midi);
        left.insert(left.end(), block.getReadPointer(0), block.getReadPointer(0) + blockSize);
        right.insert(right.end(), block.getReadPointer(1), block.getReadPointer(1) + blockSize);
    }
    // The tones' onsets are left out of the measure.
    const auto from = (long)(0.15 * sampleRate);
    left.erase(left.begin(), left.begin() + from);
    right.erase(right.begin(), right.begin() + from);
    left.insert(left.end(), right.begin(), right.end());
    return left;
}
} // namespace

TEST(BandAudition, StartingMovingSwitchingAndStoppingAddNothingAudibleAboveTheTones)
{
    const struct
    {
        double sampleRate;
        int blockSize;
    } runs[] = {{48000.0, 64}, {48000.0, 512}, {44100.0, 2048}, {96000.0, 480}};
    for (const auto& run : runs)
    {
        SCOPED_TRACE(std::to_string((int)run.sampleRate) + " Hz, blocks of " + std::to_string(run.blockSize));
        const auto output = renderAuditionMotion(run.sampleRate, run.blockSize);
        const auto half = output.size() / 2;
        const std::vector<float> left(output.begin(), output.begin() + (long)half);
        const std::vector<float> right(output.begin() + (long)half, output.end());
        const double addedLeft = testsupport::worstShareAboveDb(left, run.sampleRate, 2000.0);
        const double addedRight = testsupport::worstShareAboveDb(right, run.sampleRate, 3000.0);
        std::printf("audition %6.0f Hz %5d: %7.1f dB left, %7.1f dB right\n", run.sampleRate, run.blockSize,
                    addedLeft, addedRight);
        EXPECT_LT(addedLeft, -100.0);
        EXPECT_LT(addedRight, -100.0);
    }
}

TEST(BandAudition, IsHeardOnTheMetersAndTheAnalyzerEvenWhenTheAnalyzerShowsTheInput)
{
    PluginProcessor p;
    constexpr double rate = 48000.0;
    constexpr int blockSize = 480; // five periods of the tone
    p.setPlayConfigDetails(2, 2, rate, blockSize);
    setBand(p, auditioned, {BandType::Peak1, 8000.0, 8.0, 0.0});
    setPlain(p.getState(), ParamIDs::prePostMode, 0.0f); // the analyzer shows the input
    p.prepareToPlay(rate, blockSize);

    juce::AudioBuffer<float> block(2, blockSize);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> analyzed;
    // The analyzer's level and the output meter after a second of a 500 Hz tone.
    const auto run = [&](long long& sample)
    {
        for (int n = 0; n < (int)(rate / blockSize); ++n, sample += blockSize)
        {
            testsupport::fillSine(block, rate, 500.0, 0.5f, sample);
            p.processBlock(block, midi);
        }
        double analyzerLevel = 0.0;
        while (p.leftChannelFifo.pullBlock(analyzed))
            analyzerLevel = testsupport::rms(analyzed, 0, 0, analyzed.getNumSamples());
        return std::make_pair(analyzerLevel, (double)p.outputLevelLeft.load());
    };

    long long sample = 0;
    const auto [analyzerBefore, meterBefore] = run(sample);
    p.setAuditionedBand(auditioned);
    const auto [analyzerDuring, meterDuring] = run(sample);
    p.setAuditionedBand(-1);
    const auto [analyzerAfter, meterAfter] = run(sample);

    const double tone = 0.5 / std::sqrt(2.0);
    EXPECT_NEAR(analyzerBefore, tone, 1.0e-3);
    EXPECT_NEAR(meterBefore, tone, 1.0e-3);
    // A narrow band-pass at 8 kHz lets the 500 Hz tone through about 43 dB down.
    const double heard = tone * expectedMagnitude({BandType::Peak1, 8000.0, 8.0, 0.0}, 500.0, rate);
    EXPECT_NEAR(analyzerDuring, heard, heard * 0.02);
    EXPECT_NEAR(meterDuring, heard, heard * 0.02);
    EXPECT_NEAR(analyzerAfter, tone, 1.0e-3);
    EXPECT_NEAR(meterAfter, tone, 1.0e-3);
}

namespace
{
struct RecordingListener final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override
    {
        changes.push_back(index);
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override { ++otherChanges; }
    std::vector<int> changes;
    int otherChanges = 0;
};

juce::MemoryBlock stateOf(PluginProcessor& p)
{
    juce::MemoryBlock state;
    p.getStateInformation(state);
    return state;
}
} // namespace

TEST(BandAudition, StaysOutOfTheSavedStateAndOutOfTheHostsSight)
{
    PluginProcessor p;
    p.setPlayConfigDetails(2, 2, 48000.0, 256);
    p.prepareToPlay(48000.0, 256);
    const auto before = stateOf(p);
    const auto numParameters = p.getParameters().size();

    RecordingListener host;
    p.addListener(&host);
    p.setAuditionedBand(3);
    juce::AudioBuffer<float> block(2, 256);
    juce::MidiBuffer midi;
    testsupport::fillSine(block, 48000.0, 440.0, 0.5f);
    p.processBlock(block, midi);
    p.removeListener(&host);

    EXPECT_EQ(p.getAuditionedBand(), 3);
    EXPECT_TRUE(host.changes.empty());
    EXPECT_EQ(host.otherChanges, 0);
    EXPECT_EQ(p.getParameters().size(), numParameters);
    EXPECT_EQ(stateOf(p), before);

    // Restoring a session neither starts nor ends an audition.
    p.setStateInformation(before.getData(), (int)before.getSize());
    EXPECT_EQ(p.getAuditionedBand(), 3);
    // Anything but a band number ends it.
    for (const int wrong : {-1, 6, 42})
    {
        p.setAuditionedBand(3);
        p.setAuditionedBand(wrong);
        EXPECT_EQ(p.getAuditionedBand(), -1) << wrong;
    }
}

TEST(BandAudition, StartsAndStopsWithoutAllocating)
{
    TANDREL_SKIP_UNLESS_COUNTING_ALLOCATIONS();
    PluginProcessor p;
    p.setPlayConfigDetails(2, 2, 48000.0, 512);
    p.prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> block(2, 512);
    juce::MidiBuffer midi;
    testsupport::fillSine(block, 48000.0, 440.0, 0.5f);

    testsupport::ScopedAllocationCounter counter;
    for (int n = 0; n < 100; ++n)
    {
        p.setAuditionedBand(n < 30 ? 1 : n < 60 ? 4 : -1);
        p.processBlock(block, midi);
    }
    EXPECT_EQ(counter.count(), 0u);
}
