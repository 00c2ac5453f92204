// Changes that glide: a band on its way to new settings stays stable at every rate, arrives in a
// bounded time, and from then on filters exactly as the framework-exact kernel does; settings
// given before the first block apply at once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "dsp/Equalizer.h"
#include "dsp/EqualizerTestAccess.h"

namespace
{
using Record = Filter<float>::Parameter;
using Records = Equalizer<float>::Records;
// Passed to setGlideTime on each gliding equalizer below; the equalizers that never get it change
// at once.
constexpr double glideSeconds = 0.008;

// Each record reads bypass, band type index, frequency, gain and Q, one per band in order; band 5
// starts bypassed here and band 4 ends bypassed below, so bypass changes both ways.
const Records before = {{{false, bandTypeIndex(BandType::HighPass), 30.0f, 0.0f, 0.707f},
                         {false, bandTypeIndex(BandType::LowShelf), 100.0f, 3.0f, 0.707f},
                         {false, bandTypeIndex(BandType::Peak1), 1000.0f, 6.0f, 1.0f},
                         {false, bandTypeIndex(BandType::Peak2), 3000.0f, -4.0f, 2.0f},
                         {true, bandTypeIndex(BandType::HighShelf), 8000.0f, 2.0f, 0.707f},
                         {false, bandTypeIndex(BandType::LowPass), 18000.0f, 0.0f, 0.707f}}};
// Every kind of change at once: frequency, gain, Q, type, and bypass both ways.
const Records after = {{{false, bandTypeIndex(BandType::HighPass), 90.0f, 0.0f, 2.0f},
                        {false, bandTypeIndex(BandType::LowShelf), 100.0f, -9.0f, 0.707f},
                        {false, bandTypeIndex(BandType::HighShelf), 1000.0f, 6.0f, 1.0f},
                        {true, bandTypeIndex(BandType::Peak2), 3000.0f, -4.0f, 2.0f},
                        {false, bandTypeIndex(BandType::HighShelf), 8000.0f, 2.0f, 0.707f},
                        {false, bandTypeIndex(BandType::LowPass), 9000.0f, 0.0f, 4.0f}}};

// Fixed seeds make every run repeat; one generator feeds all channels in turn, so a second channel
// gets the next stretch of the same sequence rather than a copy of the first.
void fillNoise(std::vector<std::vector<float>>& channels, size_t length, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (auto& samples : channels)
    {
        samples.resize(length);
        for (auto& s : samples)
            s = noise(rng);
    }
}

// Wraps samples [start, start + length) of each channel in a block without copying, so the
// equalizer filters the vectors in place; the caller keeps start + length within every channel.
void process(Equalizer<float>& eq, std::vector<std::vector<float>>& data, size_t start, size_t length)
{
    std::vector<float*> pointers;
    for (auto& channel : data)
        pointers.push_back(channel.data() + start);
    juce::dsp::AudioBlock<float> block(pointers.data(), pointers.size(), length);
    eq.process(juce::dsp::ProcessContextReplacing<float>(block));
}
} // namespace

// Runs every mix of stepping mode, one or two channels and block size; 2048 is longer than the 512
// the spec prepares for.
TEST(EqualizerGlide, SettledOutputContinuesBitForBitAsTheExactBands)
{
    // Both ways of stepping a glide: with fused multiply-add where the processor has it, and the
    // portable one.
    for (bool fused : {true, false})
        for (int channels : {1, 2})
            for (size_t blockSize : {1u, 64u, 512u, 2048u})
            {
                // Called on the class, not on an instance, so it is set back to true after the
                // last case for the tests that follow.
                BandKernel::allowFusedMultiplyAdd(fused);
                SCOPED_TRACE(std::string(fused ? "fused" : "portable") + ", " + std::to_string(channels) +
                             " channel(s), blocks of " + std::to_string(blockSize));
                const juce::dsp::ProcessSpec spec{48000.0, 512, (juce::uint32)channels};
                Equalizer<float> gliding;
                gliding.setGlideTime(glideSeconds);
                gliding.prepare(spec);
                // Given before any block, these records apply at once, so the first block is
                // filtered with them and the glide starts from them.
                gliding.parameter(before);

                std::vector<std::vector<float>> data((size_t)channels);
                const size_t length = 48000;
                fillNoise(data, length, 11);

                size_t position = 0;
                // One block on the old records, so the change that follows has something to glide
                // away from.
                process(gliding, data, position, blockSize);
                position += blockSize;
                gliding.parameter(after);
                EXPECT_FALSE(gliding.isGliding()); // the change reaches the audio thread with the next block

                // Every change arrives within a quarter of a second.
                while (position + blockSize <= length / 2)
                {
                    process(gliding, data, position, blockSize);
                    position += blockSize;
                    // Position is two blocks just after the first block that sees the new records;
                    // by then the glide must be under way.
                    if (position == blockSize * 2)
                        EXPECT_TRUE(gliding.isGliding());
                    if (!gliding.isGliding())
                        break;
                }
                // Asserted, since the comparisons that follow only mean something once the glide
                // has ended.
                ASSERT_FALSE(gliding.isGliding());
                // Arrival is only seen at a block's end, hence the extra block: with blocks of
                // 2048 at 48 kHz the limit is 12000 + 2048 = 14048 samples.
                EXPECT_LE(position, (size_t)(0.25 * spec.sampleRate) + blockSize);
                for (int b = 0; b < 6; ++b)
                {
                    // Standing exactly on the band's own coefficients.
                    const auto& path = gliding.getGlidePoint(b);
                    // Compared with EXPECT_EQ, not within a tolerance: the glide must land exactly
                    // on the band's own coefficients, or the bit-for-bit comparison further down
                    // cannot hold.
                    const auto& exact = gliding.getBand(b).getAudioSection();
                    const double expected[] = {exact.b0, exact.b1, exact.b2, exact.a1, exact.a2};
                    const double reached[] = {path.b0, path.b1, path.b2, path.a1, path.a2};
                    for (size_t k = 0; k < 5; ++k)
                        EXPECT_EQ(reached[k], expected[k]) << "band " << b + 1 << ", coefficient " << k;
                    // Band 4 is bypassed in the new records, so its wet share ends at 0; every
                    // other band, band 5 included though it began bypassed, ends fully wet.
                    EXPECT_EQ(path.wet, b == 3 ? 0.0 : 1.0) << "band " << b + 1;
                }

                // An equalizer that never glides, handed the same memories, from here on.
                Equalizer<float> exact;
                // Without setGlideTime and given records before its first block, this equalizer
                // uses them from its first sample.
                exact.prepare(spec);
                exact.parameter(after);
                // One memcpy per band copies the memories of every channel, which takes them to
                // lie one Memory per channel side by side; with the same state and coefficients
                // both equalizers must then give identical samples.
                for (int b = 0; b < 6; ++b)
                    std::memcpy(EqualizerTestAccess::band(exact, b).getMemories(),
                                EqualizerTestAccess::band(gliding, b).getMemories(),
                                sizeof(BandKernel::Memory) * (size_t)channels);
                // Both streams hold the same samples from position on; the earlier part of theirs
                // is neither processed nor compared.
                auto theirs = data;
                for (size_t start = position; start < length; start += blockSize)
                {
                    // With blocks of 512 or 2048 the 48000 samples do not split evenly, so the
                    // last block is shorter.
                    const auto n = std::min(blockSize, length - start);
                    process(gliding, data, start, n);
                    process(exact, theirs, start, n);
                }
                // memcmp compares bit patterns, so even +0 against -0 counts as a difference.
                for (size_t ch = 0; ch < (size_t)channels; ++ch)
                    EXPECT_EQ(std::memcmp(data[ch].data() + position, theirs[ch].data() + position,
                                          (length - position) * sizeof(float)),
                              0)
                        << "channel " << ch;
            }
    BandKernel::allowFusedMultiplyAdd(true);
}

// Two sets of records before the first block, as when a session is restored right after preparing:
// the second must replace the first with no glide between them.
TEST(EqualizerGlide, RecordsGivenBeforeTheFirstBlockApplyAtOnce)
{
    const juce::dsp::ProcessSpec spec{44100.0, 256, 2};
    Equalizer<float> gliding, exact;
    gliding.setGlideTime(glideSeconds);
    for (auto* eq : {&gliding, &exact})
    {
        eq->prepare(spec);
        eq->parameter(before);
        eq->parameter(after); // a restored session or preset replacing the first values
    }
    std::vector<std::vector<float>> ours(2);
    fillNoise(ours, 4096, 3);
    // Processing is in place, so each equalizer needs its own copy of the same noise.
    auto theirs = ours;
    for (size_t start = 0; start < 4096; start += 256)
    {
        process(gliding, ours, start, 256);
        process(exact, theirs, start, 256);
        // Checked after every block, so a glide starting late is caught too.
        EXPECT_FALSE(gliding.isGliding());
    }
    for (size_t ch = 0; ch < 2; ++ch)
        EXPECT_EQ(std::memcmp(ours[ch].data(), theirs[ch].data(), 4096 * sizeof(float)), 0);
}

TEST(EqualizerGlide, EveryInBetweenFilterIsStableAtEveryRate)
{
    // Glides between the corners of the ranges, one sample per stretch, so every filter the band
    // passes through is seen; and noise through the same glides in host-sized blocks stays bounded.
    const Record corners[] = {{false, bandTypeIndex(BandType::HighPass), 20.0f, 0.0f, 10.0f},
                              {false, bandTypeIndex(BandType::LowShelf), 20.0f, 24.0f, 0.1f},
                              {false, bandTypeIndex(BandType::Peak1), 20000.0f, -24.0f, 10.0f},
                              {false, bandTypeIndex(BandType::HighShelf), 20.0f, -24.0f, 10.0f},
                              {false, bandTypeIndex(BandType::LowPass), 20000.0f, 0.0f, 0.1f},
                              {false, bandTypeIndex(BandType::Peak2), 20.0f, 24.0f, 10.0f},
                              {false, bandTypeIndex(BandType::LowPass), 20.0f, 0.0f, 10.0f},
                              {false, bandTypeIndex(BandType::HighPass), 20000.0f, 0.0f, 0.1f}};
    // At the lower rates the 20 kHz corners lie above half the sample rate.
    for (double rate : {8000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0})
    {
        SCOPED_TRACE(rate);
        Equalizer<float> eq;
        eq.setGlideTime(glideSeconds);
        eq.prepare({rate, 512, 1});
        Records records{};
        for (auto& r : records)
            r = corners[0];
        // All six bands start on the first corner and take it at once, since no block has run yet.
        eq.parameter(records);

        std::vector<std::vector<float>> data(1);
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> noise(-0.25f, 0.25f);
        data[0].resize(512);
        for (size_t step = 1; step < std::size(corners) * 2; ++step)
        {
            // Each band sits a different number of corners along: on step 1 band 1 gets corner 1
            // (the low shelf) and band 6 gets corner 6 (the low-pass at 20 Hz).
            for (size_t b = 0; b < 6; ++b)
                records[b] = corners[(step + b) % std::size(corners)];
            eq.parameter(records);
            size_t stretches = 0;
            do
            {
                // Even steps run one sample per call, so the glide point is checked after every
                // sample; odd steps use host-sized blocks of 512.
                const size_t length = step % 2 == 0 ? 1 : 512;
                for (size_t i = 0; i < length; ++i)
                    data[0][i] = noise(rng);
                process(eq, data, 0, length);
                for (int b = 0; b < 6; ++b)
                {
                    const auto& c = eq.getGlidePoint(b);
                    // For a second-order denominator with these two feedback terms, |a2| < 1
                    // together with |a1| < 1 + a2 puts both poles inside the unit circle.
                    ASSERT_LT(std::abs(c.a2), 1.0) << "band " << b + 1 << ", step " << step;
                    ASSERT_LT(std::abs(c.a1), 1.0 + c.a2) << "band " << b + 1 << ", step " << step;
                }
                // Input stays within 0.25 either way; finite output under 1e4 shows no in-between
                // filter blew up, including those inside large blocks where the glide point is
                // only checked at the end.
                for (size_t i = 0; i < length; ++i)
                    ASSERT_TRUE(std::isfinite(data[0][i]) && std::abs(data[0][i]) < 1.0e4f)
                        << "step " << step;
                ++stretches;
            } while (eq.isGliding() && stretches < 200000);
            ASSERT_FALSE(eq.isGliding()) << "step " << step;
        }
    }
}
