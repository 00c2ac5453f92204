// The bands: coefficients against independent formulas, levels, bypass, and the update protocol.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <complex>
#include <optional>
#include <random>
#include <thread>

#include "ProcessorTestSupport.h"
#include "ReferenceFilters.h"

using namespace testsupport;
using Record = Filter<float>::Parameter;

//==============================================================================
// Band filter and equalizer

class BandCoefficients : public ::testing::TestWithParam<Record>
{
};

// Each record from the suite below is loaded into a fresh band and checked three ways: its stored
// coefficients against the reference formulas, its magnitude at seven frequencies, and that it
// reports back exactly the record it was given.
TEST_P(BandCoefficients, MatchTheBandFormulasAndTheirMagnitude)
{
    const auto record = GetParam();
    const double fs = 48000.0;

    Filter<float> band;
    band.prepare({fs, 512, 2});
    band.parameter(record);

    const auto reference = referenceCoefficients(record, fs);
    const auto* stored = band.getRawCoefficients();
    // The reference holds six coefficients with a0 at index 3, while the band is expected to hold
    // five already divided by a0, in the order b0, b1, b2, a1, a2. For example, a reference of {2,
    // 1, 0.5, 2, -1, 0.25} becomes {1, 0.5, 0.25, -0.5, 0.125}.
    const double normalised[] = {reference[0] / reference[3], reference[1] / reference[3],
                                 reference[2] / reference[3], reference[4] / reference[3],
                                 reference[5] / reference[3]};
    // The tolerance is 2e-4 absolute for coefficients below 1 in size and 2e-4 relative above
    // that, so large coefficients such as a1 near -2 are not held to a tighter bound than their
    // float rounding allows.
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(stored[i], normalised[i], 2e-4 * std::max(1.0, std::abs(normalised[i])))
            << "coefficient " << i;

    for (double f : {20.0, 63.0, 200.0, 1000.0, 2500.0, 8000.0, 16000.0})
        // Single-precision coefficients: within 0.06 dB even for a +24 dB, Q 0.1 bell near 0 Hz.
        EXPECT_NEAR(bandMagnitudeDb(band, f, fs), referenceMagnitudeDb(reference, f, fs), 0.06) << f << " Hz";

    // Record must compare field by field here, so the band keeps the record as given, including
    // the 0.5 Hz case below.
    EXPECT_EQ(band.getCurrentParameter(), record);
}

// Ordinary settings for each type, plus extremes: a 0.5 Hz, +24 dB, Q 0.1 bell and a -24 dB, Q 10
// high shelf. Some pass filters carry a nonzero gain that the shapes are expected to ignore.
INSTANTIATE_TEST_SUITE_P(
    AllBandTypes, BandCoefficients,
    ::testing::Values(Record{false, bandTypeIndex(BandType::HighPass), 80.0f, 0.0f, 0.707f},
                      Record{false, bandTypeIndex(BandType::HighPass), 1000.0f, 9.0f, 3.0f},
                      Record{false, bandTypeIndex(BandType::LowShelf), 100.0f, 6.0f, 0.707f},
                      Record{false, bandTypeIndex(BandType::LowShelf), 300.0f, -12.0f, 2.0f},
                      Record{false, bandTypeIndex(BandType::Peak1), 1000.0f, 6.0f, 1.0f},
                      Record{false, bandTypeIndex(BandType::Peak2), 3000.0f, -4.0f, 2.0f},
                      Record{false, bandTypeIndex(BandType::Peak1), 0.5f, 24.0f, 0.1f},
                      Record{false, bandTypeIndex(BandType::HighShelf), 8000.0f, 2.0f, 0.707f},
                      Record{false, bandTypeIndex(BandType::HighShelf), 5000.0f, -24.0f, 10.0f},
                      Record{false, bandTypeIndex(BandType::LowPass), 18000.0f, 0.0f, 0.707f},
                      Record{false, bandTypeIndex(BandType::LowPass), 1000.0f, -5.0f, 0.5f}));

// A +6 dB shelf at 100 Hz is checked a decade either side. The low shelf at 10 Hz gets a looser
// 0.1 dB because it is still approaching full gain there. Pass filters at Q 0.707 must sit at -3
// dB at their corner, whatever their gain field says.
TEST(Filter, ShapesHaveTheExpectedLevelsAtTheirCorners)
{
    const double fs = 48000.0;
    struct Case
    {
        Record record;
        double frequency, expectedDb, tolerance;
    } cases[] = {
        {{false, bandTypeIndex(BandType::LowShelf), 100.0f, 6.0f, 0.707f}, 10.0, 6.0, 0.1},
        {{false, bandTypeIndex(BandType::LowShelf), 100.0f, 6.0f, 0.707f}, 10000.0, 0.0, 0.05},
        {{false, bandTypeIndex(BandType::HighShelf), 100.0f, 6.0f, 0.707f}, 10.0, 0.0, 0.05},
        {{false, bandTypeIndex(BandType::HighShelf), 100.0f, 6.0f, 0.707f}, 10000.0, 6.0, 0.05},
        {{false, bandTypeIndex(BandType::HighPass), 1000.0f, 12.0f, 0.707f}, 1000.0, -3.0, 0.05},
        {{false, bandTypeIndex(BandType::LowPass), 1000.0f, -12.0f, 0.707f}, 1000.0, -3.0, 0.05},
        {{false, bandTypeIndex(BandType::Peak1), 1000.0f, 6.0f, 1.0f}, 1000.0, 6.0, 0.01},
    };
    for (const auto& c : cases)
    {
        // A fresh band per case, so no filter memory carries over from the previous case.
        Filter<float> band;
        band.prepare({fs, 64, 1});
        band.parameter(c.record);
        EXPECT_NEAR(bandMagnitudeDb(band, c.frequency, fs), c.expectedDb, c.tolerance)
            << "type " << c.record.type << " at " << c.frequency;
    }

    // At 0 dB the shelves and peaks are flat everywhere.
    for (int type : {1, 2, 3, 4})
    {
        Filter<float> band;
        band.prepare({fs, 64, 1});
        // Types 1 to 4 are passed as raw indices here. At 0 dB each must stay within 0.001 dB of
        // unity at low, centre and high frequencies.
        band.parameter({false, type, 700.0f, 0.0f, 3.0f});
        for (double f : {20.0, 700.0, 19000.0})
            EXPECT_NEAR(bandMagnitudeDb(band, f, fs), 0.0, 1e-3) << "type " << type;
    }
}

TEST(Filter, PeakTypesAgreeAndShelvesAndPeaksFloorTheirFrequencyAtTwoHertz)
{
    const double fs = 44100.0;
    // The two peak types are expected to yield identical coefficients for an identical record.
    EXPECT_EQ(
        Filter<float>::makeCoefficients({false, bandTypeIndex(BandType::Peak1), 1234.5f, -7.5f, 2.2f}, fs),
        Filter<float>::makeCoefficients({false, bandTypeIndex(BandType::Peak2), 1234.5f, -7.5f, 2.2f}, fs));

    // For types 1, 2 and 4, a 0.25 Hz record must give exactly the coefficients of a 2 Hz record.
    for (int type : {1, 2, 4})
        EXPECT_EQ(Filter<float>::makeCoefficients({false, type, 0.25f, 6.0f, 1.0f}, fs),
                  Filter<float>::makeCoefficients({false, type, 2.0f, 6.0f, 1.0f}, fs))
            << "type " << type;
}

// The band is prepared for one channel but given two. Channel 0 comes out as zero because no
// parameter call has set coefficients yet, and channel 1 must pass through untouched.
TEST(Filter, StartsSilentAndSkipsChannelsItHasNoFilterFor)
{
    Filter<float> band;
    band.prepare({48000.0, 64, 1});

    juce::AudioBuffer<float> block(2, 64);
    testsupport::fillSine(block, 48000.0, 500.0, 0.5f);
    juce::AudioBuffer<float> original(block);

    juce::dsp::AudioBlock<float> audio(block);
    band.process(juce::dsp::ProcessContextReplacing<float>(audio));

    EXPECT_EQ(block.getMagnitude(0, 0, 64), 0.0f); // silent coefficients before the first update
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(block.getSample(1, i), original.getSample(1, i));
}

// All six bands are bypassed while holding a +12 dB bell. memcmp demands bit identity, which is
// stricter than float comparison.
TEST(Equalizer, BypassedBandsLeaveTheBlockBitIdentical)
{
    Equalizer<float> eq;
    eq.prepare({48000.0, 256, 2});
    Equalizer<float>::Records records;
    for (auto& r : records)
        r = {true, bandTypeIndex(BandType::Peak1), 1000.0f, 12.0f, 1.0f};
    eq.parameter(records);

    juce::Random random(7);
    juce::AudioBuffer<float> block(2, 256);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            block.setSample(ch, i, random.nextFloat() * 2.0f - 1.0f);
    juce::AudioBuffer<float> original(block);

    juce::dsp::AudioBlock<float> audio(block);
    eq.process(juce::dsp::ProcessContextReplacing<float>(audio));
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ(std::memcmp(block.getReadPointer(ch), original.getReadPointer(ch), 256 * sizeof(float)), 0);
}

TEST(Equalizer, BandSwitchedBackOnContinuesAsIfItHadNeverBeenBypassed)
{
    // While bypassed, a band's memory keeps following its input, so switching it back on gives
    // exactly what an always-active band gives: no jump beyond the filter's own response.
    const double fs = 48000.0;
    Equalizer<float>::Records records;
    for (auto& r : records)
        r = {false, bandTypeIndex(BandType::Peak1), 1000.0f, 0.0f, 0.707f};
    // The other five bands are flat at 0 dB, so band 2 is the only one shaping the sound.
    records[2] = {false, bandTypeIndex(BandType::Peak1), 800.0f, 12.0f, 2.0f};

    Equalizer<float> toggled, alwaysOn;
    toggled.prepare({fs, 256, 2});
    alwaysOn.prepare({fs, 256, 2});
    alwaysOn.parameter(records);
    // alwaysOn already has its records, so flipping bypass here affects only toggled.
    records[2].bypass = true;
    toggled.parameter(records);

    juce::AudioBuffer<float> a(2, 256), b(2, 256);
    for (int round = 0; round < 3; ++round)
    {
        if (round == 2)
        {
            records[2].bypass = false;
            toggled.parameter(records);
        }
        // The offset of round * 256 samples keeps the 700 Hz sine continuous across blocks. Band 2
        // comes back on for the third block, the only one compared.
        testsupport::fillSine(a, fs, 700.0, 0.3f, (long long)round * 256);
        b.makeCopyOf(a);
        juce::dsp::AudioBlock<float> blockA(a), blockB(b);
        toggled.process(juce::dsp::ProcessContextReplacing<float>(blockA));
        alwaysOn.process(juce::dsp::ProcessContextReplacing<float>(blockB));
    }
    for (int i = 0; i < 256; ++i)
        ASSERT_NEAR(a.getSample(0, i), b.getSample(0, i), 1e-5f) << i;
}

TEST(Equalizer, UpdateThatFindsTheBandsBeingReadIsAppliedWhenTheReaderLetsGo)
{
    Equalizer<float> eq;
    eq.prepare({48000.0, 128, 2});
    Equalizer<float>::Records records{};
    eq.parameter(records);

    // The optional lets the test release the read guard at a chosen moment through reset. The
    // guard converts to true only when it actually got hold of the bands.
    auto reading = std::make_optional(eq.tryRead());
    ASSERT_TRUE(*reading);
    records[2] = {false, bandTypeIndex(BandType::Peak2), 2500.0f, 4.0f, 2.0f};
    eq.parameter(records); // the reader holds the bands: nothing may change under it
    // The update is deferred while the guard is held, not dropped, which is why it is reported as
    // pending.
    EXPECT_NE(eq.getBand(2).getCurrentParameter(), records[2]);
    EXPECT_TRUE(eq.hasPendingUpdate());

    // Releasing the guard applies the pending update without another parameter call.
    reading.reset();
    EXPECT_FALSE(eq.hasPendingUpdate());
    EXPECT_EQ(eq.getBand(2).getCurrentParameter(), records[2]);

    // A new sample rate prepared while the reader holds the bands is applied the same way.
    reading.emplace(eq.tryRead());
    ASSERT_TRUE(*reading);
    // Both the new rate and the records are deferred while the guard is held. After release, band
    // 2 must carry b0 / a0 computed at 96 kHz, not at 48 kHz.
    eq.prepare({96000.0, 128, 2});
    eq.parameter(records);
    reading.reset();
    const auto expected = Filter<float>::makeCoefficients(records[2], 96000.0);
    const auto* stored = eq.getBand(2).getRawCoefficients();
    EXPECT_NEAR(stored[0], expected[0] / expected[3], 1e-6);
}

// One thread processes audio, one takes and drops the read guard in a loop, and the main thread
// pushes 20000 random record sets. After joining, the last set must be in force for every band.
TEST(Equalizer, BandsEndOnTheLatestRecordsWhileAudioAndReadersRunOnOtherThreads)
{
    Equalizer<float> eq;
    eq.prepare({48000.0, 256, 2});
    std::atomic<bool> running{true};

    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> block(2, 256);
            // The counter spans the whole loop, so any heap allocation during process is counted.
            // The check applies only when TANDREL_COUNTS_ALLOCATIONS is set.
            testsupport::ScopedAllocationCounter allocations;
            while (running.load())
            {
                testsupport::fillSine(block, 48000.0, 1000.0, 0.5f);
                juce::dsp::AudioBlock<float> audioBlock(block);
                eq.process(juce::dsp::ProcessContextReplacing<float>(audioBlock));
                // Inside the lambda, a failing ASSERT returns only from the lambda and ends this
                // thread's loop.
                ASSERT_TRUE(std::isfinite(block.getSample(0, 255)));
            }
            if (TANDREL_COUNTS_ALLOCATIONS)
                EXPECT_EQ(allocations.count(), 0u);
        });
    std::thread reader(
        [&]
        {
            while (running.load())
                eq.tryRead(); // taken and let go at once
        });

    Equalizer<float>::Records records{};
    std::mt19937 rng(3);
    for (int i = 0; i < 20000; ++i)
    {
        for (auto& r : records)
            r = {(rng() & 1) != 0, (int)(rng() % 6), 20.0f + (float)(rng() % 19000),
                 (float)(rng() % 48) - 24.0f, 0.1f + (float)(rng() % 99) * 0.1f};
        eq.parameter(records);
    }
    running.store(false);
    audio.join();
    reader.join();

    for (int band = 0; band < 6; ++band)
    {
        EXPECT_EQ(eq.getBand(band).getCurrentParameter(), records[(size_t)band]) << band;
        // Bypass is queried separately so that the equalizer's own bypass state is also shown to
        // follow the final records.
        EXPECT_EQ(eq.isBandBypassed(band), records[(size_t)band].bypass) << band;
    }
}
