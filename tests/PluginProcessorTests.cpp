// The equalizer's bands, the processor's signal path, its saved state and its identity.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <complex>
#include <random>
#include <thread>

#include "PluginProcessor.h"
#include "TestSupport.h"

using Record = Filter<float>::Parameter;

namespace
{
constexpr double pi = juce::MathConstants<double>::pi;

// The band formulas written out independently, in double precision: b0, b1, b2, a0, a1, a2.
std::array<double, 6> referenceCoefficients(const Record& r, double fs)
{
    const double f = r.frequency, q = r.quality;
    const double g = r.gain > -100.0f ? std::pow(10.0, r.gain * 0.05) : 0.0;
    const double a = std::max(0.0, std::sqrt(g));
    const double w = 2.0 * pi * std::max(f, 2.0) / fs;
    const double c = std::cos(w), s = std::sin(w);

    switch (r.type)
    {
    case 0: {
        const double n = std::tan(pi * f / fs), k = 1.0 / (1.0 + n / q + n * n);
        return {k, -2.0 * k, k, 1.0, 2.0 * k * (n * n - 1.0), k * (1.0 - n / q + n * n)};
    }
    case 5: {
        const double n = 1.0 / std::tan(pi * f / fs), k = 1.0 / (1.0 + n / q + n * n);
        return {k, 2.0 * k, k, 1.0, 2.0 * k * (1.0 - n * n), k * (1.0 - n / q + n * n)};
    }
    case 1: {
        const double beta = s * std::sqrt(a) / q;
        return {a * ((a + 1) - (a - 1) * c + beta), 2 * a * ((a - 1) - (a + 1) * c), a * ((a + 1) - (a - 1) * c - beta),
                (a + 1) + (a - 1) * c + beta,       -2 * ((a - 1) + (a + 1) * c),    (a + 1) + (a - 1) * c - beta};
    }
    case 4: {
        const double beta = s * std::sqrt(a) / q;
        return {a * ((a + 1) + (a - 1) * c + beta), -2 * a * ((a - 1) + (a + 1) * c), a * ((a + 1) + (a - 1) * c - beta),
                (a + 1) - (a - 1) * c + beta,       2 * ((a - 1) - (a + 1) * c),      (a + 1) - (a - 1) * c - beta};
    }
    default: {
        const double alpha = s / (2.0 * q);
        return {1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a};
    }
    }
}

double referenceMagnitudeDb(const std::array<double, 6>& k, double frequency, double fs)
{
    const std::complex<double> z1 = std::polar(1.0, -2.0 * pi * frequency / fs);
    const auto num = k[0] + k[1] * z1 + k[2] * z1 * z1;
    const auto den = k[3] + k[4] * z1 + k[5] * z1 * z1;
    return 20.0 * std::log10(std::abs(num / den));
}

double bandMagnitudeDb(Filter<float>& band, double frequency, double fs)
{
    return juce::Decibels::gainToDecibels(band.duplicator.state->getMagnitudeForFrequency(frequency, fs), -300.0);
}

void setPlain(PluginProcessor& p, const char* id, float plain)
{
    auto* parameter = p.getState().getParameter(id);
    ASSERT_NE(parameter, nullptr) << id;
    parameter->setValueNotifyingHost(parameter->convertTo0to1(plain));
}

float getPlain(PluginProcessor& p, const char* id)
{
    auto* parameter = p.getState().getParameter(id);
    return parameter->convertFrom0to1(parameter->getValue());
}

void setBand(PluginProcessor& p, int band, int type, float frequency, float gain, float quality, bool bypass = false)
{
    const auto i = (size_t)band;
    setPlain(p, ParamIDs::bandType[i], (float)type);
    setPlain(p, ParamIDs::bandFrequency[i], frequency);
    setPlain(p, ParamIDs::bandGain[i], gain);
    setPlain(p, ParamIDs::bandQuality[i], quality);
    setPlain(p, ParamIDs::bandBypass[i], bypass ? 1.0f : 0.0f);
}

void bypassAllBands(PluginProcessor& p)
{
    for (int band = 0; band < 6; ++band)
        setPlain(p, ParamIDs::bandBypass[(size_t)band], 1.0f);
}

void processBlocks(PluginProcessor& p, juce::AudioBuffer<float>& block, int count)
{
    juce::MidiBuffer midi;
    for (int i = 0; i < count; ++i)
        p.processBlock(block, midi);
}

juce::MemoryBlock saveState(PluginProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation(block);
    return block;
}
} // namespace

//==============================================================================
// Band filter and equalizer

class BandCoefficients : public ::testing::TestWithParam<Record>
{
};

TEST_P(BandCoefficients, MatchTheBandFormulasAndTheirMagnitude)
{
    const auto record = GetParam();
    const double fs = 48000.0;

    Filter<float> band;
    band.prepare({fs, 512, 2});
    band.parameter(record);

    const auto reference = referenceCoefficients(record, fs);
    const auto* stored = band.duplicator.state->getRawCoefficients();
    const double normalised[] = {reference[0] / reference[3], reference[1] / reference[3], reference[2] / reference[3],
                                 reference[4] / reference[3], reference[5] / reference[3]};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(stored[i], normalised[i], 2e-4 * std::max(1.0, std::abs(normalised[i]))) << "coefficient " << i;

    for (double f : {20.0, 63.0, 200.0, 1000.0, 2500.0, 8000.0, 16000.0})
        // Single-precision coefficients: within 0.06 dB even for a +24 dB, Q 0.1 bell near 0 Hz.
        EXPECT_NEAR(bandMagnitudeDb(band, f, fs), referenceMagnitudeDb(reference, f, fs), 0.06) << f << " Hz";

    EXPECT_EQ(band.currentParameter, record);
}

INSTANTIATE_TEST_SUITE_P(AllBandTypes, BandCoefficients,
                         ::testing::Values(Record{false, 0, 80.0f, 0.0f, 0.707f}, Record{false, 0, 1000.0f, 9.0f, 3.0f},
                                           Record{false, 1, 100.0f, 6.0f, 0.707f}, Record{false, 1, 300.0f, -12.0f, 2.0f},
                                           Record{false, 2, 1000.0f, 6.0f, 1.0f}, Record{false, 3, 3000.0f, -4.0f, 2.0f},
                                           Record{false, 2, 0.5f, 24.0f, 0.1f}, Record{false, 4, 8000.0f, 2.0f, 0.707f},
                                           Record{false, 4, 5000.0f, -24.0f, 10.0f}, Record{false, 5, 18000.0f, 0.0f, 0.707f},
                                           Record{false, 5, 1000.0f, -5.0f, 0.5f}));

TEST(Filter, ShapesHaveTheExpectedLevelsAtTheirCorners)
{
    const double fs = 48000.0;
    struct Case
    {
        Record record;
        double frequency, expectedDb, tolerance;
    } cases[] = {
        {{false, 1, 100.0f, 6.0f, 0.707f}, 10.0, 6.0, 0.1},   {{false, 1, 100.0f, 6.0f, 0.707f}, 10000.0, 0.0, 0.05},
        {{false, 4, 100.0f, 6.0f, 0.707f}, 10.0, 0.0, 0.05},  {{false, 4, 100.0f, 6.0f, 0.707f}, 10000.0, 6.0, 0.05},
        {{false, 0, 1000.0f, 12.0f, 0.707f}, 1000.0, -3.0, 0.05}, {{false, 5, 1000.0f, -12.0f, 0.707f}, 1000.0, -3.0, 0.05},
        {{false, 2, 1000.0f, 6.0f, 1.0f}, 1000.0, 6.0, 0.01},
    };
    for (const auto& c : cases)
    {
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
        band.parameter({false, type, 700.0f, 0.0f, 3.0f});
        for (double f : {20.0, 700.0, 19000.0})
            EXPECT_NEAR(bandMagnitudeDb(band, f, fs), 0.0, 1e-3) << "type " << type;
    }
}

TEST(Filter, PeakTypesAgreeAndShelvesAndPeaksFloorTheirFrequencyAtTwoHertz)
{
    const double fs = 44100.0;
    EXPECT_EQ(Filter<float>::makeCoefficients({false, 2, 1234.5f, -7.5f, 2.2f}, fs),
              Filter<float>::makeCoefficients({false, 3, 1234.5f, -7.5f, 2.2f}, fs));

    for (int type : {1, 2, 4})
        EXPECT_EQ(Filter<float>::makeCoefficients({false, type, 0.25f, 6.0f, 1.0f}, fs),
                  Filter<float>::makeCoefficients({false, type, 2.0f, 6.0f, 1.0f}, fs))
            << "type " << type;
}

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

TEST(Equalizer, BypassedBandsLeaveTheBlockBitIdentical)
{
    Equalizer<float> eq;
    eq.prepare({48000.0, 256, 2});
    Equalizer<float>::Records records;
    for (auto& r : records)
        r = {true, 2, 1000.0f, 12.0f, 1.0f};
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
        r = {false, 2, 1000.0f, 0.0f, 0.707f};
    records[2] = {false, 2, 800.0f, 12.0f, 2.0f};

    Equalizer<float> toggled, alwaysOn;
    toggled.prepare({fs, 256, 2});
    alwaysOn.prepare({fs, 256, 2});
    alwaysOn.parameter(records);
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

    ASSERT_TRUE(eq.tryAcquireForReading());
    records[2] = {false, 3, 2500.0f, 4.0f, 2.0f};
    eq.parameter(records); // the reader holds the bands: nothing may change under it
    EXPECT_NE(eq.getBand(2).currentParameter, records[2]);
    EXPECT_TRUE(eq.hasPendingUpdate());

    eq.releaseAfterReading();
    EXPECT_FALSE(eq.hasPendingUpdate());
    EXPECT_EQ(eq.getBand(2).currentParameter, records[2]);

    // A new sample rate prepared while the reader holds the bands is applied the same way.
    ASSERT_TRUE(eq.tryAcquireForReading());
    eq.prepare({96000.0, 128, 2});
    eq.refresh();
    eq.releaseAfterReading();
    const auto expected = Filter<float>::makeCoefficients(records[2], 96000.0);
    const auto* stored = eq.getBand(2).duplicator.state->getRawCoefficients();
    EXPECT_NEAR(stored[0], expected[0] / expected[3], 1e-6);
}

TEST(Equalizer, BandsEndOnTheLatestRecordsWhileAudioAndReadersRunOnOtherThreads)
{
    Equalizer<float> eq;
    eq.prepare({48000.0, 256, 2});
    std::atomic<bool> running{true};

    std::thread audio([&] {
        juce::AudioBuffer<float> block(2, 256);
        testsupport::ScopedAllocationCounter allocations;
        while (running.load())
        {
            testsupport::fillSine(block, 48000.0, 1000.0, 0.5f);
            juce::dsp::AudioBlock<float> audioBlock(block);
            eq.process(juce::dsp::ProcessContextReplacing<float>(audioBlock));
            ASSERT_TRUE(std::isfinite(block.getSample(0, 255)));
        }
        EXPECT_EQ(allocations.count(), 0u);
    });
    std::thread reader([&] {
        while (running.load())
            if (eq.tryAcquireForReading())
                eq.releaseAfterReading();
    });

    Equalizer<float>::Records records{};
    std::mt19937 rng(3);
    for (int i = 0; i < 20000; ++i)
    {
        for (auto& r : records)
            r = {(rng() & 1) != 0, (int)(rng() % 6), 20.0f + (float)(rng() % 19000), (float)(rng() % 48) - 24.0f,
                 0.1f + (float)(rng() % 99) * 0.1f};
        eq.parameter(records);
    }
    running.store(false);
    audio.join();
    reader.join();

    for (int band = 0; band < 6; ++band)
    {
        EXPECT_EQ(eq.getBand(band).currentParameter, records[(size_t)band]) << band;
        EXPECT_EQ(eq.isBandBypassed(band), records[(size_t)band].bypass) << band;
    }
}

//==============================================================================
// Processor signal path

class ProcessorTest : public ::testing::Test
{
protected:
    static constexpr double fs = 48000.0;
    static constexpr int blockSize = 512;

    void prepare(PluginProcessor& p, int channels = 2)
    {
        const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(set);
        layout.outputBuses.add(set);
        ASSERT_TRUE(p.setBusesLayout(layout));
        p.setRateAndBufferSizeDetails(fs, blockSize);
        p.prepareToPlay(fs, blockSize);
    }

    PluginProcessor processor;
};

TEST_F(ProcessorTest, StereoSwitchOffFeedsTheProcessedLeftInputToBothSides)
{
    setPlain(processor, ParamIDs::processStereoMode, 0.0f);
    setBand(processor, 2, 2, 1000.0f, 9.0f, 1.0f);
    prepare(processor);

    juce::AudioBuffer<float> block(2, blockSize);
    testsupport::fillSine(block, fs, 1000.0, 0.3f);
    juce::Random random(1);
    for (int i = 0; i < blockSize; ++i)
        block.setSample(1, i, random.nextFloat());
    processBlocks(processor, block, 1);

    for (int i = 0; i < blockSize; ++i)
        ASSERT_EQ(block.getSample(0, i), block.getSample(1, i)) << i;
    EXPECT_GT(block.getMagnitude(0, 0, blockSize), 0.3f); // the boost reached it
}

TEST_F(ProcessorTest, InputGainMovesInEqualStepsOncePerBlock)
{
    prepare(processor);
    setPlain(processor, ParamIDs::inGain, 2.0f);

    for (int blockLength : {64, 1000})
    {
        SCOPED_TRACE(blockLength);
        setPlain(processor, ParamIDs::inGain, blockLength == 64 ? 2.0f : 1.0f);
        const float start = blockLength == 64 ? 1.0f : 2.0f, end = blockLength == 64 ? 2.0f : 1.0f;
        juce::AudioBuffer<float> block(2, blockLength);
        for (int step = 1; step <= 11; ++step)
        {
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill(block.getWritePointer(ch), 0.25f, blockLength);
            processBlocks(processor, block, 1);
            const float expected = 0.25f * (step >= 9 ? end : start + (end - start) * (float)step / 9.0f);
            EXPECT_NEAR(processor.inputLevelLeft.load(), expected, 1e-5f) << "block " << step;
        }
    }
}

TEST_F(ProcessorTest, DryWetAtZeroAndOneAfterTheRamp)
{
    setBand(processor, 2, 2, 1000.0f, 12.0f, 1.0f);
    setBand(processor, 3, 3, 3000.0f, -9.0f, 2.0f);
    setPlain(processor, ParamIDs::inGain, 0.5f);
    setPlain(processor, ParamIDs::outGain, 1.5f);
    setPlain(processor, ParamIDs::dryWet, 0.0f);
    prepare(processor);

    auto runSettled = [&](juce::AudioBuffer<float>& out) {
        long long position = 0;
        for (int i = 0; i < 12; ++i) // 0.05 s of ramp is under five blocks
        {
            testsupport::fillSine(out, fs, 1000.0, 0.4f, position);
            processBlocks(processor, out, 1);
            position += blockSize;
        }
        return position - blockSize;
    };

    juce::AudioBuffer<float> block(2, blockSize);
    auto start = runSettled(block);
    juce::AudioBuffer<float> input(2, blockSize);
    testsupport::fillSine(input, fs, 1000.0, 0.4f, start);
    for (int i = 0; i < blockSize; ++i)
        ASSERT_NEAR(block.getSample(0, i), input.getSample(0, i) * 0.5f * 1.5f, 1e-6f);

    // Fully wet: exactly what the six bands make of the gained input.
    setPlain(processor, ParamIDs::dryWet, 1.0f);
    Equalizer<float> reference;
    reference.prepare({fs, blockSize, 2});
    reference.parameter(processor.makeBandRecords());
    juce::AudioBuffer<float> expected(2, blockSize);
    long long position = 0;
    for (int i = 0; i < 12; ++i)
    {
        testsupport::fillSine(block, fs, 1000.0, 0.4f, position);
        testsupport::fillSine(expected, fs, 1000.0, 0.4f, position);
        expected.applyGain(0.5f);
        juce::dsp::AudioBlock<float> expectedAudio(expected);
        reference.process(juce::dsp::ProcessContextReplacing<float>(expectedAudio));
        expected.applyGain(1.5f);
        processBlocks(processor, block, 1);
        position += blockSize;
    }
    // The processor's bands carry memory from the dry phase; compare once both have settled.
    for (int i = 0; i < blockSize; ++i)
        ASSERT_NEAR(block.getSample(1, i), expected.getSample(1, i), 1e-4f) << i;
}

TEST_F(ProcessorTest, MeasuredResponseMatchesTheBandMagnitudes)
{
    setBand(processor, 0, 0, 30.0f, 0.0f, 0.707f);
    setBand(processor, 1, 1, 100.0f, 3.0f, 0.707f);
    setBand(processor, 2, 2, 1000.0f, 6.0f, 1.0f);
    setBand(processor, 3, 3, 3000.0f, -4.0f, 2.0f);
    setBand(processor, 4, 4, 8000.0f, 2.0f, 0.707f);
    setBand(processor, 5, 5, 18000.0f, 0.0f, 0.707f);
    prepare(processor);

    // Whole periods in every block, so each block's RMS is exact.
    for (double frequency : {93.75, 937.5, 3000.0, 10031.25})
    {
        SCOPED_TRACE(frequency);
        double expectedDb = 0.0;
        for (int band = 0; band < 6; ++band)
            expectedDb += bandMagnitudeDb(processor.equalizer.getBand(band), frequency, fs);

        juce::AudioBuffer<float> block(2, blockSize);
        long long position = 0;
        double measured = 0.0;
        for (int i = 0; i < 40; ++i)
        {
            testsupport::fillSine(block, fs, frequency, 0.1f, position);
            processBlocks(processor, block, 1);
            position += blockSize;
            if (i >= 30)
                measured += testsupport::rms(block, 0, 0, blockSize) / 10.0;
        }
        EXPECT_NEAR(juce::Decibels::gainToDecibels(measured / (0.1 / std::sqrt(2.0))), expectedDb, 0.05);
    }
}

TEST_F(ProcessorTest, LevelsAreTheBlockRmsBeforeAndAfterProcessing)
{
    bypassAllBands(processor);
    setPlain(processor, ParamIDs::outGain, 0.5f);
    prepare(processor);

    juce::AudioBuffer<float> block(2, blockSize);
    for (int i = 0; i < 4; ++i)
    {
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill(block.getWritePointer(ch), ch == 0 ? 0.5f : -0.2f, blockSize);
        processBlocks(processor, block, 1);
    }
    EXPECT_NEAR(processor.inputLevelLeft.load(), 0.5f, 1e-6f);
    EXPECT_NEAR(processor.inputLevelRight.load(), 0.2f, 1e-6f);
    EXPECT_NEAR(processor.outputLevelLeft.load(), 0.25f, 1e-6f);
    EXPECT_NEAR(processor.outputLevelRight.load(), 0.1f, 1e-6f);

    juce::AudioBuffer<float> empty(2, 0);
    processBlocks(processor, empty, 1);
    EXPECT_EQ(processor.inputLevelLeft.load(), 0.0f);
    EXPECT_EQ(processor.outputLevelRight.load(), 0.0f);
}

TEST_F(ProcessorTest, MonoLayoutProcessesOneChannelAndCopiesItsLevels)
{
    setBand(processor, 2, 2, 1000.0f, 6.0f, 1.0f);
    setPlain(processor, ParamIDs::processStereoMode, 0.0f); // no effect on one channel
    setPlain(processor, ParamIDs::prePostMode, 0.0f);
    prepare(processor, 1);
    EXPECT_EQ(processor.getTotalNumInputChannels(), 1);

    juce::AudioBuffer<float> block(1, blockSize);
    for (int i = 0; i < 3; ++i)
    {
        testsupport::fillSine(block, fs, 1000.0, 0.25f, (long long)i * blockSize);
        processBlocks(processor, block, 1);
    }
    EXPECT_GT(processor.outputLevelLeft.load(), 0.25f / std::sqrt(2.0f) * 1.5f);
    EXPECT_EQ(processor.inputLevelLeft.load(), processor.inputLevelRight.load());
    EXPECT_EQ(processor.outputLevelLeft.load(), processor.outputLevelRight.load());
    EXPECT_GT(processor.leftChannelFifo.getNumReadyBlocks(), 0);
    EXPECT_EQ(processor.rightChannelFifo.getNumReadyBlocks(), 0);
}

TEST_F(ProcessorTest, AnalyzerSeesTheInputBeforeGainOrTheFinishedOutput)
{
    for (bool post : {false, true})
    {
        SCOPED_TRACE(post ? "post" : "pre");
        PluginProcessor p;
        setPlain(p, ParamIDs::prePostMode, post ? 1.0f : 0.0f);
        setPlain(p, ParamIDs::inGain, 2.0f);
        bypassAllBands(p);
        prepare(p);

        juce::AudioBuffer<float> block(2, blockSize);
        for (int i = 0; i < 2; ++i)
        {
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill(block.getWritePointer(ch), 0.125f * (float)(ch + 1), blockSize);
            processBlocks(p, block, 1);
        }
        juce::AudioBuffer<float> left, right;
        ASSERT_TRUE(p.leftChannelFifo.pullBlock(left));
        ASSERT_TRUE(p.rightChannelFifo.pullBlock(right));
        EXPECT_FLOAT_EQ(left.getSample(0, 100), post ? 0.25f : 0.125f);
        EXPECT_FLOAT_EQ(right.getSample(0, 100), post ? 0.5f : 0.25f);
    }
}

TEST_F(ProcessorTest, BandsFollowValuesBeforeThePrepareAndItRecomputesThemAtTheHostRate)
{
    setBand(processor, 2, 3, 2500.0f, 4.0f, 2.0f);
    // Before preparation the bands already follow (so an early editor shows them), computed
    // for 44.1 kHz.
    const Record expected{false, 3, 2500.0f, 4.0f, 2.0f};
    EXPECT_EQ(processor.equalizer.getBand(2).currentParameter, expected);
    EXPECT_EQ(processor.equalizer.getBand(2).getSampleRate(), 44100.0);
    EXPECT_NEAR(bandMagnitudeDb(processor.equalizer.getBand(2), 2500.0, 44100.0), 4.0, 0.01);

    prepare(processor);
    EXPECT_EQ(processor.equalizer.getBand(2).currentParameter, expected);
    EXPECT_NEAR(bandMagnitudeDb(processor.equalizer.getBand(2), 2500.0, fs), 4.0, 0.01);

    // Later changes apply at once, and a new rate recomputes everything.
    setPlain(processor, ParamIDs::bandGain[2], -6.0f);
    EXPECT_NEAR(bandMagnitudeDb(processor.equalizer.getBand(2), 2500.0, fs), -6.0, 0.01);
    processor.prepareToPlay(96000.0, 256);
    EXPECT_NEAR(bandMagnitudeDb(processor.equalizer.getBand(2), 2500.0, 96000.0), -6.0, 0.01);
}

TEST_F(ProcessorTest, OutputRecoversAfterNonFiniteOrDenormalInput)
{
    setBand(processor, 2, 2, 1000.0f, 12.0f, 4.0f);
    prepare(processor);

    juce::AudioBuffer<float> block(2, blockSize);
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), 1e-39f, 0.0f};
    for (float value : bad)
    {
        SCOPED_TRACE(value);
        block.clear();
        block.setSample(0, 10, value);
        block.setSample(1, 200, value);
        processBlocks(processor, block, 1);
        for (int i = 0; i < 4; ++i)
        {
            testsupport::fillSine(block, fs, 1000.0, 0.1f, (long long)i * blockSize);
            processBlocks(processor, block, 1);
        }
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_TRUE(std::isfinite(block.getSample(ch, i)));
        EXPECT_GT(processor.outputLevelLeft.load(), 0.1f);
        EXPECT_TRUE(std::isfinite(processor.inputLevelLeft.load()));
    }
}

TEST_F(ProcessorTest, LongerBlocksThanAnnouncedAreProcessedWhole)
{
    setPlain(processor, ParamIDs::dryWet, 0.5f);
    prepare(processor);
    juce::AudioBuffer<float> block(2, blockSize * 3 + 17);
    for (int i = 0; i < 8; ++i)
    {
        testsupport::fillSine(block, fs, 440.0, 0.5f);
        processBlocks(processor, block, 1);
    }
    EXPECT_GT(testsupport::rms(block, 0, blockSize * 3, 17), 0.0);
    EXPECT_TRUE(std::isfinite(block.getSample(1, blockSize * 3 + 16)));
}

TEST_F(ProcessorTest, ProcessBlockAllocatesNothingWhileBandsChangeOnAnyThread)
{
    setPlain(processor, ParamIDs::dryWet, 0.7f);
    prepare(processor);

    std::atomic<bool> running{true};
    std::thread automation([&] {
        std::mt19937 rng(11);
        while (running.load())
        {
            const auto band = (size_t)(rng() % 6);
            setPlain(processor, ParamIDs::bandFrequency[band], 20.0f + (float)(rng() % 19000));
            setPlain(processor, ParamIDs::bandGain[band], (float)(rng() % 48) - 24.0f);
            setPlain(processor, ParamIDs::bandType[band], (float)(rng() % 6));
            setPlain(processor, ParamIDs::bandBypass[band], (float)(rng() % 2));
            setPlain(processor, ParamIDs::prePostMode, (float)(rng() % 2));
        }
    });

    // A reader like the response curve holds the bands now and then, so updates also end up
    // pending and get applied by whichever thread lets go.
    std::thread reader([&] {
        while (running.load())
            if (processor.equalizer.tryAcquireForReading())
                processor.equalizer.releaseAfterReading();
    });

    juce::AudioBuffer<float> block(2, blockSize);
    juce::MidiBuffer midi;
    std::size_t allocations = 0;
    for (int i = 0; i < 3000; ++i)
    {
        testsupport::fillSine(block, fs, 997.0, 0.5f, (long long)i * blockSize);
        testsupport::ScopedAllocationCounter counter;
        // Some hosts deliver automation on the audio thread, just before the block.
        if (i % 3 == 0)
            setPlain(processor, ParamIDs::bandQuality[(size_t)(i % 6)], 0.2f + (float)(i % 50) * 0.1f);
        processor.processBlock(block, midi);
        allocations += counter.count();
    }
    running.store(false);
    automation.join();
    reader.join();
    EXPECT_EQ(allocations, 0u);

    // Whatever happened in between, no update was lost: the bands end on the parameters' values.
    EXPECT_FALSE(processor.equalizer.hasPendingUpdate());
    const auto expected = processor.makeBandRecords();
    for (int band = 0; band < 6; ++band)
        EXPECT_EQ(processor.equalizer.getBand(band).currentParameter, expected[(size_t)band]) << band;
}

//==============================================================================
// Saved state

TEST(ProcessorState, FreshStateRoundTripsIntoAnotherInstance)
{
    PluginProcessor a, b;
    const auto chunk = saveState(a);
    b.setStateInformation(chunk.getData(), (int)chunk.getSize());

    const auto tree = b.getState().copyState();
    EXPECT_TRUE(tree.hasType("TandrelEQ"));
    EXPECT_EQ(tree.getProperty("presetName").toString(), "");
    EXPECT_EQ(tree.getNumChildren(), 35);
    EXPECT_TRUE(tree.isEquivalentTo(a.getState().copyState()));
    EXPECT_EQ(saveState(b), chunk);
}

TEST(ProcessorState, RestoredBandMatchesBeforeAnyAudioIsProcessed)
{
    PluginProcessor a, b;
    setBand(a, 2, 3, 2500.0f, 4.0f, 2.0f);
    const auto chunk = saveState(a); // saved immediately: the latest values must be in it

    b.setStateInformation(chunk.getData(), (int)chunk.getSize());
    EXPECT_EQ(getPlain(b, "eqType_3"), 3.0f);
    EXPECT_NEAR(getPlain(b, "eqFrequency_3"), 2500.0f, 0.01f);
    EXPECT_EQ(b.equalizer.getBand(2).currentParameter, (Record{false, 3, 2500.0f, 4.0f, 2.0f}));
    // Not prepared yet: computed for 44.1 kHz until the first preparation.
    EXPECT_NEAR(bandMagnitudeDb(b.equalizer.getBand(2), 2500.0, 44100.0), 4.0, 0.01);
    const auto tree = b.getState().copyState();
    EXPECT_EQ((double)tree.getChildWithProperty("id", "eqType_3").getProperty("value"), 3.0);
}

TEST(ProcessorState, TreeWithoutDryWetKeepsTheCurrentMix)
{
    PluginProcessor p;
    setPlain(p, ParamIDs::dryWet, 0.3f);

    PluginProcessor other;
    setPlain(other, "eqGain_2", 5.0f);
    auto tree = other.getState().copyState();
    tree.removeChild(tree.getChildWithProperty("id", "dryWet"), nullptr);
    juce::MemoryOutputStream stream;
    tree.writeToStream(stream);
    p.setStateInformation(stream.getData(), (int)stream.getDataSize());

    EXPECT_NEAR(getPlain(p, ParamIDs::dryWet), 0.3f, 1e-6f);
    EXPECT_NEAR(getPlain(p, "eqGain_2"), 5.0f, 1e-6f);
    EXPECT_TRUE(p.getState().copyState().getChildWithProperty("id", "dryWet").isValid());
}

TEST(ProcessorState, DamagedChunksLeaveTheStateUntouched)
{
    PluginProcessor source;
    setBand(source, 1, 1, 150.0f, 3.0f, 0.9f);
    const auto chunk = saveState(source);

    PluginProcessor p;
    setBand(p, 4, 4, 6000.0f, -2.0f, 1.5f);
    const auto before = saveState(p);
    auto expectUnchanged = [&](const void* data, int size, const juce::String& what) {
        p.setStateInformation(data, size);
        EXPECT_EQ(saveState(p), before) << what;
    };

    expectUnchanged(nullptr, 0, "no data");
    expectUnchanged(chunk.getData(), 0, "zero bytes");
    for (int length = 1; length < (int)chunk.getSize(); ++length)
        expectUnchanged(chunk.getData(), length, "truncated to " + juce::String(length));

    std::mt19937 rng(2024);
    for (int i = 0; i < 2000; ++i)
    {
        std::vector<char> noise((size_t)(1 + rng() % 600));
        for (auto& c : noise)
            c = (char)(rng() & 0xff);
        expectUnchanged(noise.data(), (int)noise.size(), "random bytes " + juce::String(i));
    }

    // Counts and lengths far beyond the data: a valid start declaring a billion children.
    juce::MemoryOutputStream huge;
    huge.writeString("TandrelEQ");
    huge.writeCompressedInt(0);
    huge.writeCompressedInt(1 << 30);
    huge.writeString("PARAM");
    expectUnchanged(huge.getData(), (int)huge.getDataSize(), "huge child count");

    juce::MemoryOutputStream hugeProperty;
    hugeProperty.writeString("TandrelEQ");
    hugeProperty.writeCompressedInt(1);
    hugeProperty.writeString("presetName");
    hugeProperty.writeCompressedInt(0x7fffffff);
    hugeProperty.writeByte(5);
    expectUnchanged(hugeProperty.getData(), (int)hugeProperty.getDataSize(), "huge property length");
}

TEST(ProcessorState, BitFlippedChunksNeverLeaveAParameterOutOfRangeOrNotFinite)
{
    PluginProcessor source;
    const auto chunk = saveState(source);
    std::mt19937 rng(77);

    for (int i = 0; i < 1500; ++i)
    {
        juce::MemoryBlock damaged(chunk);
        const int flips = 1 + (int)(rng() % 4);
        for (int f = 0; f < flips; ++f)
        {
            auto* bytes = static_cast<juce::uint8*>(damaged.getData());
            bytes[rng() % damaged.getSize()] ^= (juce::uint8)(1u << (rng() % 8));
        }
        PluginProcessor p;
        p.setStateInformation(damaged.getData(), (int)damaged.getSize());
        for (auto* parameter : p.getParameters())
        {
            const float v = parameter->getValue();
            ASSERT_TRUE(std::isfinite(v) && v >= 0.0f && v <= 1.0f) << "case " << i;
        }
    }
}

TEST(ProcessorState, NonFiniteValueInAChunkIsRefused)
{
    PluginProcessor source, p;
    auto tree = source.getState().copyState();
    tree.getChildWithProperty("id", "eqGain_1").setProperty("value", std::numeric_limits<double>::quiet_NaN(), nullptr);
    tree.getChildWithProperty("id", "eqGain_2").setProperty("value", 7.0, nullptr);
    juce::MemoryOutputStream stream;
    tree.writeToStream(stream);

    const auto before = saveState(p);
    p.setStateInformation(stream.getData(), (int)stream.getDataSize());
    EXPECT_EQ(saveState(p), before);
}

//==============================================================================
// Identity and layouts

TEST(ProcessorIdentity, BuildDescribesTheProductToHosts)
{
    PluginProcessor p;
    EXPECT_EQ(p.getName(), "Tandrel EQ");
    EXPECT_EQ(p.getPluginNameWithoutSpaces(), "TandrelEQ");
    EXPECT_EQ(p.getVersionString(), "1.0.2");
    EXPECT_EQ(p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE(p.acceptsMidi() || p.producesMidi() || p.isMidiEffect());
    EXPECT_TRUE(p.hasEditor());
    EXPECT_EQ(p.getNumPrograms(), 1);
    EXPECT_EQ(p.getCurrentProgram(), 0);
    EXPECT_EQ(p.getProgramName(3), "");
    EXPECT_EQ(p.getLatencySamples(), 0);
    EXPECT_FALSE(p.supportsDoublePrecisionProcessing());
    EXPECT_EQ(p.getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(p.getBus(false, 0)->getName(), "Output");

    EXPECT_STREQ(JucePlugin_Name, "Tandrel EQ");
    EXPECT_STREQ(JucePlugin_Manufacturer, "Tandrel");
    EXPECT_STREQ(JucePlugin_VersionString, "1.0.2");
    EXPECT_EQ(JucePlugin_VersionCode, 0x010002);
    EXPECT_EQ(JucePlugin_ManufacturerCode, 0x4b776f62); // "Kwob"
    EXPECT_EQ(JucePlugin_PluginCode, 0x5471767a);       // "Tqvz"
    EXPECT_STREQ(JUCE_STRINGIFY(JucePlugin_AAXIdentifier), "com.velanto.tandrel-eq");
    EXPECT_EQ(JucePlugin_AAXCategory, 1); // EQ
    EXPECT_EQ(JucePlugin_AAXManufacturerCode, JucePlugin_ManufacturerCode);
    EXPECT_EQ(JucePlugin_AAXProductId, JucePlugin_PluginCode);
    EXPECT_EQ(JucePlugin_AAXDisableBypass, 0);
    EXPECT_EQ(JucePlugin_AAXDisableMultiMono, 0);
    EXPECT_STREQ(JucePlugin_Vst3Category, "Fx|EQ");
    EXPECT_EQ(JucePlugin_IsSynth, 0);
    EXPECT_TRUE(juce::String(JucePlugin_LV2URI).startsWith("https://"));
}

TEST(ProcessorIdentity, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    PluginProcessor p;
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool supported;
    } cases[] = {
        {Set::mono(), Set::mono(), true},          {Set::stereo(), Set::stereo(), true},
        {Set::mono(), Set::stereo(), false},       {Set::stereo(), Set::mono(), false},
        {Set::disabled(), Set::stereo(), false},   {Set::create5point1(), Set::create5point1(), false},
        {Set::disabled(), Set::disabled(), false},
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(c.in);
        layout.outputBuses.add(c.out);
        EXPECT_EQ(p.checkBusesLayoutSupported(layout), c.supported)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST(ProcessorState, SessionCarriesTheCurrentPresetName)
{
    PluginProcessor a, b;
    EXPECT_EQ(a.presetManager->getCurrentPresetName(), "");
    EXPECT_EQ(a.presetManager->getFactoryPresets().size(), 10);

    a.presetManager->loadPreset({"JAZZ", true});
    EXPECT_NEAR(getPlain(a, "eqFrequency_1"), 64.58f, 0.001f);
    const auto chunk = saveState(a);
    b.setStateInformation(chunk.getData(), (int)chunk.getSize());
    EXPECT_EQ(b.presetManager->getCurrentPresetName(), "JAZZ");
    EXPECT_NEAR(getPlain(b, "eqGain_6"), 5.46f, 0.001f);
    EXPECT_NEAR(b.equalizer.getBand(5).currentParameter.gain, 5.46f, 0.001f);
}
