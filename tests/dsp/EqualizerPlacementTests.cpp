// Bands placed within a stereo pair: Left and Right bands leave the other channel as it was, Mid
// and Side bands work on (L + R) / 2 and (L - R) / 2, against a model written here from those
// formulas in double precision; a mono signal and a mono layout behave as they should; a band
// that changes its placement while audio plays adds nothing far from a tone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "ReferenceFilters.h"
#include "TestSupport.h"
#include "dsp/Equalizer.h"

namespace
{
using Record = Filter<float>::Parameter;
using Records = Equalizer<float>::Records;
using Channels = std::vector<std::vector<float>>;

// Six active bands of every shape, moderate Q, so the single-precision bands and the model agree
// closely; the placements are set per case.
Records chain(const std::array<Placement, 6>& placements)
{
    Records records = {{{false, bandTypeIndex(BandType::HighPass), 40.0f, 0.0f, 0.707f},
                        {false, bandTypeIndex(BandType::LowShelf), 150.0f, 4.0f, 0.707f},
                        {false, bandTypeIndex(BandType::Peak1), 900.0f, 9.0f, 1.5f},
                        {false, bandTypeIndex(BandType::Peak2), 3000.0f, -6.0f, 2.0f},
                        {false, bandTypeIndex(BandType::HighShelf), 7000.0f, -5.0f, 0.707f},
                        {false, bandTypeIndex(BandType::LowPass), 16000.0f, 0.0f, 0.9f}}};
    for (size_t b = 0; b < records.size(); ++b)
        records[b].placement = placementIndex(placements[b]);
    return records;
}

std::array<Placement, 6> allOn(Placement p)
{
    return {p, p, p, p, p, p};
}

Channels noise(size_t length, unsigned seed, bool sameOnBoth = false)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
    Channels channels(2, std::vector<float>(length));
    for (size_t i = 0; i < length; ++i)
    {
        channels[0][i] = dist(rng);
        channels[1][i] = sameOnBoth ? channels[0][i] : dist(rng) * 0.7f;
    }
    return channels;
}

// The six bands at a rate over the whole signal in blocks, as the audio thread would.
Channels run(const Records& records, Channels data, double fs = 48000.0, size_t blockSize = 256)
{
    Equalizer<float> eq;
    eq.prepare({fs, (juce::uint32)blockSize, (juce::uint32)data.size()});
    eq.parameter(records);
    for (size_t start = 0; start < data[0].size(); start += blockSize)
    {
        const auto n = std::min(blockSize, data[0].size() - start);
        std::vector<float*> pointers;
        for (auto& channel : data)
            pointers.push_back(channel.data() + start);
        juce::dsp::AudioBlock<float> block(pointers.data(), pointers.size(), n);
        eq.process(juce::dsp::ProcessContextReplacing<float>(block));
    }
    return data;
}

// The model: each band in turn, a transposed direct form II section in double precision on the
// part of the pair its placement names. The coefficients are the band's own (their formulas are
// checked elsewhere), so what differs from the product is only where and how precisely it filters.
Channels model(const Records& records, const Channels& input, double fs)
{
    std::vector<double> left(input[0].begin(), input[0].end()), right(input[1].begin(), input[1].end());
    for (const auto& r : records)
    {
        const auto single = Filter<float>::makeCoefficients(r, fs);
        const std::array<double, 6> k{single[0], single[1], single[2], single[3], single[4], single[5]};
        const auto filter = [&](std::vector<double>& x)
        {
            double s1 = 0.0, s2 = 0.0;
            for (auto& v : x)
            {
                const double y = (k[0] * v + s1 * k[3]) / k[3];
                s1 = (k[1] * v - k[4] * y) / k[3] + s2;
                s2 = (k[2] * v - k[5] * y) / k[3];
                v = y;
            }
        };
        switch (placementFromIndex(r.placement))
        {
        case Placement::Stereo:
            filter(left), filter(right);
            break;
        case Placement::Left:
            filter(left);
            break;
        case Placement::Right:
            filter(right);
            break;
        case Placement::Mid:
        case Placement::Side:
        {
            std::vector<double> mid(left.size()), side(left.size());
            for (size_t i = 0; i < left.size(); ++i)
                mid[i] = (left[i] + right[i]) / 2.0, side[i] = (left[i] - right[i]) / 2.0;
            filter(placementFromIndex(r.placement) == Placement::Mid ? mid : side);
            for (size_t i = 0; i < left.size(); ++i)
                left[i] = mid[i] + side[i], right[i] = mid[i] - side[i];
            break;
        }
        }
    }
    return {std::vector<float>(left.begin(), left.end()), std::vector<float>(right.begin(), right.end())};
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), sizeof(float) * a.size()) == 0;
}

double worstDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    double worst = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::abs((double)a[i] - (double)b[i]));
    return worst;
}
} // namespace

TEST(EqualizerPlacement, LeftOrRightBandsFilterTheirChannelAsStereoBandsDoAndLeaveTheOtherBitForBit)
{
    const auto input = noise(20000, 5);
    const auto stereo = run(chain(allOn(Placement::Stereo)), input);
    for (const auto placement : {Placement::Left, Placement::Right})
    {
        SCOPED_TRACE(placementNameList[(size_t)placementIndex(placement)]);
        const auto placed = run(chain(allOn(placement)), input);
        const size_t filtered = placement == Placement::Left ? 0 : 1, other = 1 - filtered;
        EXPECT_TRUE(sameBits(placed[other], input[other])) << "the other channel was touched";
        EXPECT_TRUE(sameBits(placed[filtered], stereo[filtered]));
    }
}

TEST(EqualizerPlacement, EveryPlacementMatchesTheModelWithDifferentSignalsOnEachSide)
{
    const std::array<Placement, 6> placementCases[] = {
        allOn(Placement::Mid),
        allOn(Placement::Side),
        {Placement::Stereo, Placement::Left, Placement::Right, Placement::Mid, Placement::Side,
         Placement::Mid},
        {Placement::Mid, Placement::Left, Placement::Side, Placement::Right, Placement::Mid,
         Placement::Stereo},
    };
    for (const double fs : {44100.0, 96000.0})
        for (const auto& placements : placementCases)
        {
            SCOPED_TRACE(fs);
            const auto records = chain(placements);
            const auto input = noise(30000, 9);
            const auto output = run(records, input, fs, 173);
            const auto expected = model(records, input, fs);
            // Single-precision filtering with poles near 1 (40 Hz at 96 kHz) wanders from any
            // double-precision model; placed bands may wander as far as Stereo ones do, no further.
            const auto stereoRecords = chain(allOn(Placement::Stereo));
            const auto stereoOutput = run(stereoRecords, input, fs, 173);
            const auto stereoExpected = model(stereoRecords, input, fs);
            const double floor = std::max(worstDifference(stereoOutput[0], stereoExpected[0]),
                                          worstDifference(stereoOutput[1], stereoExpected[1]));
            for (size_t ch = 0; ch < 2; ++ch)
                EXPECT_LT(worstDifference(output[ch], expected[ch]), 2.0 * floor) << "channel " << ch;
            // The model itself tells the placements apart.
            EXPECT_GT(worstDifference(expected[0], model(chain(allOn(Placement::Stereo)), input, fs)[0]),
                      0.01);
        }
}

TEST(EqualizerPlacement, MonoSignalsAndMonoLayouts)
{
    // Identical channels: a Side band has nothing to work on, bit for bit.
    const auto mono = noise(20000, 11, true);
    const auto side = run(chain(allOn(Placement::Side)), mono);
    EXPECT_TRUE(sameBits(side[0], mono[0]));
    EXPECT_TRUE(sameBits(side[1], mono[1]));

    // ...and a Mid band does what a Stereo band does, within rounding.
    const auto mid = run(chain(allOn(Placement::Mid)), mono);
    const auto stereo = run(chain(allOn(Placement::Stereo)), mono);
    EXPECT_LT(worstDifference(mid[0], stereo[0]), 1.0e-5);
    EXPECT_TRUE(sameBits(mid[0], mid[1]));

    // A Mid band at 0 dB changes nothing beyond rounding.
    Records flat{};
    for (auto& r : flat)
        r.placement = placementIndex(Placement::Mid);
    const auto stereoInput = noise(20000, 13);
    const auto unchanged = run(flat, stereoInput);
    for (size_t ch = 0; ch < 2; ++ch)
        EXPECT_LT(worstDifference(unchanged[ch], stereoInput[ch]), 1.0e-6);

    // One channel: placements have no effect at all.
    const Channels single{stereoInput[0]};
    const auto reference = run(chain(allOn(Placement::Stereo)), single);
    for (const auto& placements :
         {allOn(Placement::Left), allOn(Placement::Right), allOn(Placement::Side),
          std::array<Placement, 6>{Placement::Mid, Placement::Left, Placement::Side, Placement::Right,
                                   Placement::Mid, Placement::Stereo}})
        EXPECT_TRUE(sameBits(run(chain(placements), single)[0], reference[0]));
}

TEST(EqualizerPlacement, ChangingPlacementWhilePlayingAddsNothingFarFromTheTone)
{
    // A +12 dB bell on a 1 kHz tone that differs between the channels; the band's placement
    // changes every 0.6 s, both within left/right and between left/right and mid/side.
    constexpr double fs = 48000.0;
    constexpr size_t blockSize = 480;
    Records records{};
    records[2] = {false, bandTypeIndex(BandType::Peak1), 1000.0f, 12.0f, 2.0f};
    const Placement steps[] = {Placement::Stereo, Placement::Left, Placement::Right, Placement::Mid,
                               Placement::Side,   Placement::Left, Placement::Stereo};

    Equalizer<float> eq;
    eq.setGlideTime(0.01);
    eq.prepare({fs, (juce::uint32)blockSize, 2});
    eq.parameter(records);
    const size_t total = (size_t)(fs * 0.6 * std::size(steps));
    Channels out(2, std::vector<float>(total));
    std::vector<double> levels;
    for (size_t start = 0; start < total; start += blockSize)
    {
        const auto step = std::min(std::size(steps) - 1, (size_t)((double)start / (fs * 0.6)));
        if (records[2].placement != placementIndex(steps[step]))
        {
            records[2].placement = placementIndex(steps[step]);
            eq.parameter(records);
        }
        for (size_t i = 0; i < blockSize; ++i)
        {
            const double phase = 2.0 * testsupport::pi * 1000.0 * (double)(start + i) / fs;
            out[0][start + i] = (float)(0.5 * std::sin(phase));
            out[1][start + i] = (float)(0.2 * std::sin(phase + 1.0));
        }
        float* pointers[] = {out[0].data() + start, out[1].data() + start};
        juce::dsp::AudioBlock<float> block(pointers, 2, blockSize);
        eq.process(juce::dsp::ProcessContextReplacing<float>(block));
    }
    for (size_t ch = 0; ch < 2; ++ch)
    {
        const std::vector<float> settled(out[ch].begin() + (long)(0.1 * fs), out[ch].end());
        EXPECT_LT(testsupport::worstShareAboveDb(settled, fs), -100.0) << "channel " << ch;
    }

    // Each placement arrives: at the end of its stretch the left channel has the level it gives.
    const auto levelAt = [&](size_t step)
    {
        const auto end = (size_t)(fs * 0.6 * (double)(step + 1));
        double sum = 0.0;
        for (size_t i = end - 4800; i < end; ++i)
            sum += (double)out[0][i] * out[0][i];
        return 20.0 * std::log10(std::sqrt(sum / 4800.0) / (0.5 / std::sqrt(2.0)));
    };
    EXPECT_NEAR(levelAt(0), 12.0, 0.1); // Stereo
    EXPECT_NEAR(levelAt(1), 12.0, 0.1); // Left
    EXPECT_NEAR(levelAt(2), 0.0, 0.1);  // Right: the left channel as it came
}
