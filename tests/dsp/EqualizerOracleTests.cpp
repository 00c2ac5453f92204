// The equalizer against six framework filter chains: every output sample must be bit for bit what
// juce::dsp::IIR::Filter run through juce::dsp::ProcessorDuplicator gives, band after band, for
// any settings, bypass pattern, channel count and block size.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <future>
#include <random>
#include <vector>

#include "ProcessorTestSupport.h"
#include "dsp/EqualizerTestAccess.h"

namespace
{
using Record = Filter<float>::Parameter;
using Records = Equalizer<float>::Records;

// The structure the equalizer replaces: one coefficient object and one framework filter per
// channel for each band, a bypassed band processed with the context marked bypassed.
class FrameworkChain final
{
public:
    // Keeps the channel count the chain was prepared for; process never filters more channels than
    // that.
    explicit FrameworkChain(const juce::dsp::ProcessSpec& spec) : channels(spec.numChannels)
    {
        for (auto& band : bands)
            band.prepare(spec);
    }

    // Keeps the records for their bypass flags and writes each band's new coefficients into the
    // object its per-channel filters share, so the filters themselves are not recreated.
    void parameter(const Records& newRecords, double fs)
    {
        records = newRecords;
        for (size_t b = 0; b < bands.size(); ++b)
            *bands[b].state = Filter<float>::makeCoefficients(records[b], fs);
    }

    void process(juce::dsp::AudioBlock<float> block)
    {
        // Limited to the prepared channel count; every block handed in here has exactly that many
        // channels.
        auto sub = block.getSubsetChannelBlock(0, std::min(block.getNumChannels(), (size_t)channels));
        for (size_t b = 0; b < bands.size(); ++b)
        {
            // Bands run in order, each in place on the output of the one before; a bypassed band
            // still gets its call with the context marked bypassed, so the equalizer must
            // reproduce whatever the framework does then, bit for bit.
            juce::dsp::ProcessContextReplacing<float> context(sub);
            context.isBypassed = records[b].bypass;
            bands[b].process(context);
        }
    }

    // Clears every band's filter memories, which the equalizer's reset must match.
    void reset()
    {
        for (auto& band : bands)
            band.reset();
    }

private:
    using Duplicator =
        juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;
    std::array<Duplicator, 6> bands;
    // Value-initialised; every test calls parameter before the first process, so the flags used
    // are always set ones.
    Records records{};
    juce::uint32 channels;
};

// Bit b of pattern sets band b + 1's bypass flag and only the low six bits are read: 0b000100
// bypasses band 3 alone, 0b101001 bands 1, 4 and 6, and ~pattern inverts all six.
Records withBypass(Records records, unsigned pattern)
{
    for (size_t b = 0; b < records.size(); ++b)
        records[b].bypass = ((pattern >> b) & 1u) != 0;
    return records;
}

const Records sixActive = {{{false, bandTypeIndex(BandType::HighPass), 30.0f, 0.0f, 0.707f},
                            {false, bandTypeIndex(BandType::LowShelf), 100.0f, 3.0f, 0.707f},
                            {false, bandTypeIndex(BandType::Peak1), 1000.0f, 6.0f, 1.0f},
                            {false, bandTypeIndex(BandType::Peak2), 3000.0f, -4.0f, 2.0f},
                            {false, bandTypeIndex(BandType::HighShelf), 8000.0f, 2.0f, 0.707f},
                            {false, bandTypeIndex(BandType::LowPass), 18000.0f, 0.0f, 0.707f}}};
// Six identical bells at no gain.
const Records defaults = {{{false, bandTypeIndex(BandType::Peak1), 1000.0f, 0.0f, 0.707f},
                           {false, bandTypeIndex(BandType::Peak1), 1000.0f, 0.0f, 0.707f},
                           {false, bandTypeIndex(BandType::Peak1), 1000.0f, 0.0f, 0.707f},
                           {false, bandTypeIndex(BandType::Peak1), 1000.0f, 0.0f, 0.707f},
                           {false, bandTypeIndex(BandType::Peak1), 1000.0f, 0.0f, 0.707f},
                           {false, bandTypeIndex(BandType::Peak1), 1000.0f, 0.0f, 0.707f}}};
// Corners of the ranges: steep, narrow, far below and above the rate's reach, shelves at no
// gain at all (a zero numerator term).
const Records extremes = {{{false, bandTypeIndex(BandType::HighPass), 20.0f, 0.0f, 10.0f},
                           {false, bandTypeIndex(BandType::LowShelf), 20.0f, 24.0f, 0.1f},
                           {false, bandTypeIndex(BandType::Peak2), 20000.0f, -24.0f, 0.1f},
                           {false, bandTypeIndex(BandType::HighShelf), 30.0f, -24.0f, 18.0f},
                           {false, bandTypeIndex(BandType::LowPass), 25.0f, 0.0f, 0.3f},
                           {false, bandTypeIndex(BandType::Peak1), 5000.0f, 24.0f, 18.0f}}};
// Two shelves at -100, far below the 24 of the other sets, among ordinary bands; used after
// extremes and under the full-wet mixer.
const Records silentShelves = {{{false, bandTypeIndex(BandType::LowShelf), 200.0f, -100.0f, 0.707f},
                                {false, bandTypeIndex(BandType::Peak1), 700.0f, 12.0f, 4.0f},
                                {false, bandTypeIndex(BandType::HighShelf), 6000.0f, -100.0f, 0.707f},
                                {false, bandTypeIndex(BandType::HighPass), 80.0f, 0.0f, 0.5f},
                                {false, bandTypeIndex(BandType::Peak2), 2000.0f, -12.0f, 0.5f},
                                {false, bandTypeIndex(BandType::LowPass), 12000.0f, 0.0f, 2.0f}}};

// One stream's settings: the first records from the start, the second from the middle on, at one
// sample rate.
struct Setting
{
    const char* name;
    const Records* first;
    const Records* second; // switched to halfway through
    double sampleRate;
};

const Setting settings[] = {
    {"six active", &sixActive, &sixActive, 48000.0},
    {"defaults then six active", &defaults, &sixActive, 48000.0},
    {"extremes", &extremes, &silentShelves, 44100.0},
    {"extremes at 176.4 kHz", &extremes, &sixActive, 176400.0},
};

// Noise, a loud tone, exact silence (the memories decay into the snap-to-zero range) and values
// near the bottom of the float range, with both signs of zero.
void fillStream(std::vector<std::vector<float>>& channels, size_t length, unsigned seed)
{
    // Seeded per call, so the copy made of ours holds the same stream and every run repeats.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (auto& samples : channels)
    {
        samples.resize(length);
        for (size_t i = 0; i < length; ++i)
        {
            // Integer division splits the stream into five equal stretches: for 4000 samples each
            // is 800 long, and i = 1600 gives 8000 / 4000 = 2, the first of the zeros.
            const auto region = (i * 5) / length;
            if (region == 0)
                samples[i] = 0.5f * noise(rng);
            else if (region == 1)
                samples[i] = 0.9f * (float)std::sin(0.05 * (double)i);
            else if (region == 2)
                samples[i] = (i % 2 == 0) ? 0.0f : -0.0f;
            else if (region == 3)
                samples[i] = 1.0e-20f * noise(rng);
            else
                samples[i] = noise(rng);
        }
    }
}

// One run's shape: channels, block size, which bands are bypassed and whether denormals are
// flushed.
struct Case
{
    int channels;
    int blockSize;
    unsigned bypassPattern;
    bool noDenormals;
};

// Named in SCOPED_TRACE so a failing assertion says which case it was.
std::string describe(const Setting& s, const Case& c)
{
    return std::string(s.name) + ", " + std::to_string(c.channels) + " channel(s), blocks of " +
           std::to_string(c.blockSize) + ", bypass pattern " + std::to_string(c.bypassPattern) +
           (c.noDenormals ? ", denormals off" : ", denormals on");
}
} // namespace

TEST(EqualizerOracle, MatchesSixFrameworkFiltersBitForBit)
{
    // Blocks of 2048 exceed this, so the equalizer must take blocks longer than it was prepared
    // for.
    constexpr int preparedBlockSize = 512;
    constexpr size_t streamLength = 4000;

    std::vector<Case> cases;
    // 2 channel counts by 6 block sizes by 4 bypass patterns by 2 denormal modes give 96 cases,
    // each run under all four settings.
    for (int channels : {1, 2})
        for (int blockSize : {1, 7, 64, 511, 512, 2048}) // 2048: longer than prepared
            for (unsigned pattern : {0u, 0b000100u, 0b101001u, 0b111111u})
                for (bool noDenormals : {false, true})
                    cases.push_back({channels, blockSize, pattern, noDenormals});

    for (const auto& setting : settings)
        for (const auto& c : cases)
        {
            SCOPED_TRACE(describe(setting, c));
            // Held in a pointer so denormal flushing is on only when the case asks, until the end
            // of that iteration.
            std::unique_ptr<juce::ScopedNoDenormals> denormals;
            if (c.noDenormals)
                denormals = std::make_unique<juce::ScopedNoDenormals>();

            const juce::dsp::ProcessSpec spec{setting.sampleRate, preparedBlockSize,
                                              (juce::uint32)c.channels};
            Equalizer<float> equalizer;
            equalizer.prepare(spec);
            // Prepared from the same spec as the equalizer, so both start with cleared memories.
            FrameworkChain oracle(spec);

            // Halfway the records change; a quarter later the bypass pattern flips.
            auto apply = [&](const Records& records)
            {
                equalizer.parameter(records);
                oracle.parameter(records, setting.sampleRate);
            };
            // The first records go in before any block, so both start filtering with them.
            apply(withBypass(*setting.first, c.bypassPattern));

            std::vector<std::vector<float>> ours((size_t)c.channels), theirs;
            // The seed varies with block size; theirs is a copy, so both chains filter the same
            // input in place.
            fillStream(ours, streamLength, 5u + (unsigned)c.blockSize);
            theirs = ours;

            for (size_t start = 0; start < streamLength; start += (size_t)c.blockSize)
            {
                // True only for the first block starting at or after the midpoint: with blocks of
                // 7 the half mark 2000 falls inside the block from 1995, so the switch comes at
                // 2002; with 2048 it comes at 2048. Records thus change only between blocks.
                if (start >= streamLength / 2 && start - (size_t)c.blockSize < streamLength / 2)
                    apply(withBypass(*setting.second, c.bypassPattern));
                // The same rule at three quarters, with every band's bypass flag inverted.
                if (start >= streamLength * 3 / 4 && start - (size_t)c.blockSize < streamLength * 3 / 4)
                    apply(withBypass(*setting.second, ~c.bypassPattern));

                // The last block is shorter whenever the block size does not divide 4000, as with
                // 7, 64, 511, 512 and 2048.
                const auto length = std::min((size_t)c.blockSize, streamLength - start);
                std::vector<float*> a, b;
                for (int ch = 0; ch < c.channels; ++ch)
                {
                    a.push_back(ours[(size_t)ch].data() + start);
                    b.push_back(theirs[(size_t)ch].data() + start);
                }
                // Each side gets its own block over its own copy of the samples.
                juce::dsp::AudioBlock<float> blockA(a.data(), (size_t)c.channels, length);
                equalizer.process(juce::dsp::ProcessContextReplacing<float>(blockA));
                oracle.process(juce::dsp::AudioBlock<float>(b.data(), (size_t)c.channels, length));

                // ASSERT stops the case at the first differing block, reporting its channel and
                // start.
                for (int ch = 0; ch < c.channels; ++ch)
                    ASSERT_EQ(std::memcmp(a[(size_t)ch], b[(size_t)ch], length * sizeof(float)), 0)
                        << "channel " << ch << ", block at " << start;
            }
        }
}

// Clearing memories mid-stream on both sides and going on: after its reset the equalizer must
// filter as freshly cleared framework filters do.
TEST(EqualizerOracle, ClearedMemoriesMatchFreshFrameworkFilters)
{
    const juce::dsp::ProcessSpec spec{48000.0, 256, 2};
    Equalizer<float> equalizer;
    equalizer.prepare(spec);
    FrameworkChain oracle(spec);
    equalizer.parameter(sixActive);
    oracle.parameter(sixActive, 48000.0);

    std::vector<std::vector<float>> ours(2), theirs;
    fillStream(ours, 1024, 9);
    theirs = ours;
    for (size_t start = 0; start < 1024; start += 256)
    {
        // Reset between blocks, halfway through the 1024 samples.
        if (start == 512)
        {
            equalizer.reset();
            oracle.reset();
        }
        float* a[] = {ours[0].data() + start, ours[1].data() + start};
        float* b[] = {theirs[0].data() + start, theirs[1].data() + start};
        juce::dsp::AudioBlock<float> blockA(a, 2, 256);
        equalizer.process(juce::dsp::ProcessContextReplacing<float>(blockA));
        oracle.process(juce::dsp::AudioBlock<float>(b, 2, 256));
    }
    for (size_t ch = 0; ch < 2; ++ch)
        EXPECT_EQ(std::memcmp(ours[ch].data(), theirs[ch].data(), 1024 * sizeof(float)), 0) << ch;
}

TEST(EqualizerOracle, FullWetProcessingMatchesTheBandsThroughASettledMixer)
{
    // Settled at full wet the mixer still adds dry * 0, which turns a wet -0 into +0 where the dry
    // sample is positive: the equalizer's own full-wet path must do the same.
    for (int channels : {1, 2})
    {
        SCOPED_TRACE(channels);
        const juce::dsp::ProcessSpec spec{48000.0, 128, (juce::uint32)channels};
        Equalizer<float> equalizer;
        equalizer.prepare(spec);
        FrameworkChain oracle(spec);
        // The framework mixer the equalizer's full-wet path is checked against, set to full wet
        // once before any block.
        juce::dsp::DryWetMixer<float> mixer;
        mixer.prepare(spec);
        mixer.setWetMixProportion(1.0f);

        for (const auto* records : {&sixActive, &silentShelves, &extremes})
        {
            // Pattern 0b010010 bypasses bands 2 and 5; each set of records inherits the memories
            // left by the one before, on both sides alike.
            equalizer.parameter(withBypass(*records, 0b010010u));
            oracle.parameter(withBypass(*records, 0b010010u), 48000.0);

            std::vector<std::vector<float>> ours((size_t)channels), theirs;
            // The same seed for each set of records, so the three passes filter the same input.
            fillStream(ours, 1280, 3);
            theirs = ours;
            for (size_t start = 0; start < 1280; start += 128)
            {
                std::vector<float*> a, b;
                for (int ch = 0; ch < channels; ++ch)
                {
                    a.push_back(ours[(size_t)ch].data() + start);
                    b.push_back(theirs[(size_t)ch].data() + start);
                }
                // The equalizer's own full-wet path, filtering in place with no mixer.
                equalizer.processAsFullWetMix(juce::dsp::AudioBlock<float>(a.data(), (size_t)channels, 128));
                juce::dsp::AudioBlock<float> blockB(b.data(), (size_t)channels, 128);
                // Dry samples are pushed before the oracle filters blockB in place; pushed
                // afterwards they would already be filtered.
                mixer.pushDrySamples(blockB);
                oracle.process(blockB);
                mixer.mixWetSamples(blockB);
                for (int ch = 0; ch < channels; ++ch)
                    ASSERT_EQ(std::memcmp(a[(size_t)ch], b[(size_t)ch], 128 * sizeof(float)), 0)
                        << "channel " << ch << ", block at " << start;
            }
        }
    }
}

TEST(EqualizerOracle, HeldBandLockDelaysNewCoefficientsByOneBlockWithoutWaiting)
{
    const juce::dsp::ProcessSpec spec{48000.0, 256, 2};
    Equalizer<float> equalizer;
    equalizer.prepare(spec);
    FrameworkChain oracle(spec);

    // Only band 3 differs between the two sets.
    Records before = sixActive, after = sixActive;
    after[2] = {false, bandTypeIndex(BandType::Peak1), 2500.0f, -9.0f, 3.0f};
    equalizer.parameter(before);
    oracle.parameter(before, 48000.0);

    std::vector<std::vector<float>> ours(2), theirs;
    fillStream(ours, 768, 21);
    theirs = ours;
    auto blockOf = [](std::vector<std::vector<float>>& data, size_t start, std::array<float*, 2>& pointers)
    {
        pointers = {data[0].data() + start, data[1].data() + start};
        return juce::dsp::AudioBlock<float>(pointers.data(), 2, 256);
    };
    std::array<float*, 2> a{}, b{};

    // Block 1 with the old coefficients.
    auto first = blockOf(ours, 0, a);
    equalizer.process(juce::dsp::ProcessContextReplacing<float>(first));
    oracle.process(blockOf(theirs, 0, b));

    // New coefficients are written, then an updater holds band 3's lock while block 2 runs on
    // the audio thread: the block returns, with band 3 still on its old coefficients.
    equalizer.parameter(after);
    // Band 3's lock, entered by this thread and held while another thread runs block 2.
    auto& bandLock = FilterTestAccess::lock(EqualizerTestAccess::band(equalizer, 2));
    bandLock.enter();
    // Block 2 runs on another thread so this one can keep holding the lock meanwhile.
    auto audio = std::async(std::launch::async,
                            [&]
                            {
                                auto second = blockOf(ours, 256, a);
                                equalizer.process(juce::dsp::ProcessContextReplacing<float>(second));
                            });
    // Generous: a block takes microseconds. Only a waiting audio thread misses it, and the lock is
    // released either way so the test ends.
    const bool returnedWhileHeld = audio.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    // Released before the unbounded wait, so the task can finish even if it was blocked on the
    // lock.
    bandLock.exit();
    audio.wait();
    EXPECT_TRUE(returnedWhileHeld) << "the audio thread waited for the band's lock";

    // What block 2 should be: every band on the new records except band 3, still on its old ones.
    Records mixed = after;
    mixed[2] = before[2];
    oracle.parameter(mixed, 48000.0);
    oracle.process(blockOf(theirs, 256, b));

    // Block 3 after the release picks the new coefficients up.
    oracle.parameter(after, 48000.0);
    auto third = blockOf(ours, 512, a);
    equalizer.process(juce::dsp::ProcessContextReplacing<float>(third));
    oracle.process(blockOf(theirs, 512, b));

    // All three blocks are compared, so a mismatch in any one is reported with its start.
    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t start : {0, 256, 512})
            EXPECT_EQ(std::memcmp(ours[ch].data() + start, theirs[ch].data() + start, 256 * sizeof(float)), 0)
                << "channel " << ch << ", block at " << start;
}
