// The processor's signal path and how it presents itself to hosts.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <complex>
#include <cstring>
#include <random>
#include <thread>

#include "ProcessorTestSupport.h"
#include "SignalPathScenario.h"

using namespace testsupport;
using Record = Filter<float>::Parameter;

//==============================================================================
// Processor signal path

class ProcessorTest : public ::testing::Test
{
protected:
    // One block of 512 samples at 48 kHz lasts about 10.7 ms; the fixture's tests build their
    // expected values on these two numbers.
    static constexpr double fs = 48000.0;
    static constexpr int blockSize = 512;

    // Sets the same channel set (mono for 1, stereo otherwise) on input and output before
    // preparing. A refused layout fails the test, but ASSERT_TRUE inside a helper only returns
    // from the helper.
    void prepare(PluginProcessor& p, int channels = 2)
    {
        const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(set);
        layout.outputBuses.add(set);
        ASSERT_TRUE(p.setBusesLayout(layout));
        // Called before prepareToPlay so getSampleRate() and getBlockSize() already report 48 kHz
        // and 512 while the processor prepares.
        p.setRateAndBufferSizeDetails(fs, blockSize);
        p.prepareToPlay(fs, blockSize);
    }

    // gtest builds a new fixture for each test, so every test starts from a processor with default
    // parameters.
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
    // The right input gets noise unrelated to the left sine. Equal outputs on both sides can then
    // only come from the processed left input being fed to both.
    for (int i = 0; i < blockSize; ++i)
        block.setSample(1, i, random.nextFloat());
    processBlocks(processor, block, 1);

    // Exact equality, not a tolerance: both sides must be the same computed samples.
    for (int i = 0; i < blockSize; ++i)
        ASSERT_EQ(block.getSample(0, i), block.getSample(1, i)) << i;
    EXPECT_GT(block.getMagnitude(0, 0, blockSize), 0.3f); // the boost reached it
}

// Both gain stages take one equal step of their factor per block (nine blocks at 48 kHz) and
// move linearly across each block from the previous block's factor to this one's, which the
// block's last sample reaches. All bands bypassed pass the samples on untouched, so the output
// shows the product of the two stages' factors sample by sample.
TEST_F(ProcessorTest, GainStagesMoveInEqualStepsOncePerBlockRampedAcrossIt)
{
    // id is the stage being moved from 1 to 2; steady is the other stage, held at 0.5 throughout.
    struct Stage
    {
        const char* id;
        const char* steady;
    };
    for (const Stage& stage :
         {Stage{ParamIDs::inGain, ParamIDs::outGain}, Stage{ParamIDs::outGain, ParamIDs::inGain}})
        for (int blockLength : {64, 1000})
        {
            SCOPED_TRACE(std::string(stage.id) + ", blocks of " + std::to_string(blockLength));
            PluginProcessor p;
            bypassAllBands(p);
            setPlain(p, stage.steady, 0.5f);
            setPlain(p, stage.id, 1.0f);
            prepare(p);
            const float start = 1.0f, end = 2.0f;
            setPlain(p, stage.id, end);

            juce::AudioBuffer<float> block(2, blockLength);
            // The last output sample before the move: input 0.25 × steady stage 0.5 × start factor
            // 1 = 0.125.
            float previousLast = 0.25f * 0.5f * start;
            for (int step = 1; step <= 11; ++step)
            {
                for (int ch = 0; ch < 2; ++ch)
                    juce::FloatVectorOperations::fill(block.getWritePointer(ch), 0.25f, blockLength);
                processBlocks(p, block, 1);

                // Factor after this block: step 1 gives 1 + 1/9 ≈ 1.111, step 9 and later give 2.
                // A constant input of 0.25 therefore leaves 0.25 × 0.5 × 1.111 ≈ 0.1389 at the end
                // of block 1.
                const float factor = step >= 9 ? end : start + (end - start) * (float)step / 9.0f;
                const float last = 0.25f * 0.5f * factor;
                // The ramp runs from the previous block's last value to this block's. With 64
                // samples in block 1 each sample adds (0.1389 − 0.125) / 64 ≈ 0.000217, and sample
                // i = 63 lands exactly on last.
                const float increment = (last - previousLast) / (float)blockLength;
                for (int ch = 0; ch < 2; ++ch)
                {
                    ASSERT_NEAR(block.getSample(ch, blockLength - 1), last, 1e-6f) << "block " << step;
                    for (int i = 0; i < blockLength; ++i)
                    {
                        const float expected = previousLast + increment * (float)(i + 1);
                        ASSERT_NEAR(block.getSample(ch, i), expected, 2e-6f)
                            << "block " << step << ", sample " << i;
                    }
                }
                // The input level is measured after the input stage: the mean square of its ramp.
                if (std::strcmp(stage.id, ParamIDs::inGain) == 0)
                {
                    double sum = 0.0;
                    for (int i = 0; i < blockLength; ++i)
                    {
                        // Only reached when the input stage moves, so the output stage is the
                        // steady 0.5. Dividing by it recovers the signal between the two stages.
                        const double afterInputStage = (double)block.getSample(0, i) / 0.5;
                        sum += afterInputStage * afterInputStage;
                    }
                    // The meter must read the RMS of that ramped signal, not of the raw 0.25
                    // input.
                    EXPECT_NEAR(p.inputLevelLeft.load(), std::sqrt(sum / blockLength), 1e-5)
                        << "block " << step;
                }
                // The next block's ramp starts from this block's end, so an error in any block
                // carries into all later checks.
                previousLast = last;
            }
        }
}

// A gain move from 0 dB to -24 dB on a sustained tone: no sample-to-sample change may exceed what
// the tone itself makes at the louder of the two gains, so no step is heard as a click.
TEST_F(ProcessorTest, GainMovesOnASineMakeNoLargerJumpsThanTheSineItself)
{
    for (const char* id : {ParamIDs::inGain, ParamIDs::outGain})
        for (int blockLength : {64, 256})
        {
            SCOPED_TRACE(std::string(id) + ", blocks of " + std::to_string(blockLength));
            PluginProcessor p;
            bypassAllBands(p);
            prepare(p);

            constexpr double frequency = 997.0;
            constexpr float amplitude = 0.5f;
            // The largest first difference of the tone alone at unity gain.
            const double sineStep =
                amplitude * 2.0 * std::sin(juce::MathConstants<double>::pi * frequency / fs);

            juce::AudioBuffer<float> block(2, blockLength);
            float previous = 0.0f;
            double largest = 0.0;
            for (int n = 0; n < 24; ++n)
            {
                // The drop to −24 dB (a factor of about 0.063) arrives in the fifth block, after
                // the tone has run at unity gain.
                if (n == 4)
                    setPlain(p, id, juce::Decibels::decibelsToGain(-24.0f));
                // Passing the running sample position keeps the sine continuous across blocks, so
                // block edges add no jumps of their own.
                testsupport::fillSine(block, fs, frequency, amplitude, (long long)n * blockLength);
                processBlocks(p, block, 1);
                for (int i = 0; i < blockLength; ++i)
                {
                    // The very first sample has no predecessor and is skipped.
                    if (n > 0 || i > 0)
                        largest = std::max(largest, (double)std::abs(block.getSample(0, i) - previous));
                    previous = block.getSample(0, i);
                }
            }
            // At most 3 % above the tone's own largest step: the gain ramp may not add a click on
            // top.
            EXPECT_LE(largest, sineStep * 1.03);
            // A lower bound of 90 % shows that the tone was measured at full level before the
            // drop.
            EXPECT_GT(largest, sineStep * 0.9); // the tone did pass at full level
        }
}

TEST_F(ProcessorTest, DryWetMixesBothChannelsAtEverySetting)
{
    // The three mix settings cover fully dry, an even blend and fully wet.
    for (float mix : {0.0f, 0.5f, 1.0f})
    {
        SCOPED_TRACE("mix " + juce::String(mix));
        PluginProcessor p;
        setBand(p, 2, 2, 1000.0f, 12.0f, 1.0f);
        setBand(p, 3, 3, 3000.0f, -9.0f, 2.0f);
        setPlain(p, ParamIDs::inGain, 0.5f);
        setPlain(p, ParamIDs::outGain, 1.5f);
        setPlain(p, ParamIDs::dryWet, mix);
        prepare(p);

        // What the six bands make of the gained input, run alongside from the first block.
        Equalizer<float> reference;
        // A bare Equalizer with the processor's own band records stands in for the wet path. It
        // runs every block alongside the processor, so its filter memories match at the end.
        reference.prepare({fs, blockSize, 2});
        reference.parameter(makeBandRecords(p.getParameterReferences()));

        // A different tone on each side, so a channel that misses the mix cannot pass.
        auto fill = [](juce::AudioBuffer<float>& b, long long position)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto t = (double)(position + i) / fs;
                b.setSample(0, i, 0.4f * (float)std::sin(2.0 * juce::MathConstants<double>::pi * 1000.0 * t));
                b.setSample(1, i, 0.3f * (float)std::sin(2.0 * juce::MathConstants<double>::pi * 2500.0 * t));
            }
        };

        juce::AudioBuffer<float> block(2, blockSize), wet(2, blockSize), dry(2, blockSize);
        long long position = 0;
        // Twelve blocks, so only settled samples are compared at the end.
        for (int n = 0; n < 12; ++n, position += blockSize) // the gain and mix ramps end within five blocks
        {
            fill(block, position);
            // The dry signal is the input after the 0.5 input gain. The wet signal is that same
            // signal through the reference bands.
            fill(dry, position);
            dry.applyGain(0.5f);
            wet.makeCopyOf(dry);
            juce::dsp::AudioBlock<float> wetAudio(wet);
            reference.process(juce::dsp::ProcessContextReplacing<float>(wetAudio));
            processBlocks(p, block, 1);
        }

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                // Output gain times the blend. For example, mix 0.5 with dry 0.2 and wet 0.3 gives
                // 1.5 × (0.1 + 0.15) = 0.375.
                const float expected =
                    1.5f * ((1.0f - mix) * dry.getSample(ch, i) + mix * wet.getSample(ch, i));
                ASSERT_NEAR(block.getSample(ch, i), expected, 2e-6f) << "channel " << ch << ", sample " << i;
            }
    }
}

TEST_F(ProcessorTest, MeasuredResponseMatchesTheBandMagnitudes)
{
    // One setting for each of the six bands. The expected response below is the sum of their
    // individual dB magnitudes at each test frequency.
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
            expectedDb += bandMagnitudeDb(processor.getEqualizer().getBand(band), frequency, fs);

        juce::AudioBuffer<float> block(2, blockSize);
        long long position = 0;
        double measured = 0.0;
        for (int i = 0; i < 40; ++i)
        {
            testsupport::fillSine(block, fs, frequency, 0.1f, position);
            processBlocks(processor, block, 1);
            position += blockSize;
            // The last 10 of the 40 blocks are averaged, after the filters' start-up transients
            // have died away.
            if (i >= 30)
                measured += testsupport::rms(block, 0, 0, blockSize) / 10.0;
        }
        // A sine of amplitude 0.1 has an RMS of 0.1/√2. The measured RMS over that gives the gain,
        // which must match the summed band magnitudes within 0.05 dB.
        EXPECT_NEAR(juce::Decibels::gainToDecibels(measured / (0.1 / std::sqrt(2.0))), expectedDb, 0.05);
    }
}

TEST_F(ProcessorTest, LevelsAreTheBlockRmsBeforeAndAfterProcessing)
{
    bypassAllBands(processor);
    setPlain(processor, ParamIDs::outGain, 0.5f);
    prepare(processor);

    juce::AudioBuffer<float> block(2, blockSize);
    // Four blocks let any gain ramp finish before the meters are read.
    for (int i = 0; i < 4; ++i)
    {
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill(block.getWritePointer(ch), ch == 0 ? 0.5f : -0.2f, blockSize);
        processBlocks(processor, block, 1);
    }
    // The RMS of a constant is its magnitude. The output reads 0.5 × 0.5 = 0.25 on the left and
    // 0.2 × 0.5 = 0.1 on the right.
    EXPECT_NEAR(processor.inputLevelLeft.load(), 0.5f, 1e-6f);
    EXPECT_NEAR(processor.inputLevelRight.load(), 0.2f, 1e-6f);
    EXPECT_NEAR(processor.outputLevelLeft.load(), 0.25f, 1e-6f);
    EXPECT_NEAR(processor.outputLevelRight.load(), 0.1f, 1e-6f);

    juce::AudioBuffer<float> empty(2, 0);
    // A block of zero samples sets the meters to zero instead of leaving the previous readings.
    processBlocks(processor, empty, 1);
    EXPECT_EQ(processor.inputLevelLeft.load(), 0.0f);
    EXPECT_EQ(processor.outputLevelRight.load(), 0.0f);
}

TEST_F(ProcessorTest, MonoLayoutProcessesOneChannelAndCopiesItsLevels)
{
    setBand(processor, 2, 2, 1000.0f, 6.0f, 1.0f);
    // With one channel there is no right input to replace, so the stereo switch cannot change
    // anything here.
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
    // The input's RMS is 0.25/√2 ≈ 0.177. The 6 dB boost at 1 kHz must lift the output level above
    // 1.5 times that.
    EXPECT_GT(processor.outputLevelLeft.load(), 0.25f / std::sqrt(2.0f) * 1.5f);
    // The single channel's reading is copied to the right meter, so a stereo meter shows the same
    // value on both sides.
    EXPECT_EQ(processor.inputLevelLeft.load(), processor.inputLevelRight.load());
    EXPECT_EQ(processor.outputLevelLeft.load(), processor.outputLevelRight.load());
    // Only the left analyzer FIFO receives blocks in mono.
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
        // An input gain of 2 separates the two analyzer taps. Before the gain the left side
        // carries 0.125 and the right 0.25; after it they carry 0.25 and 0.5.
        setPlain(p, ParamIDs::inGain, 2.0f);
        bypassAllBands(p);
        prepare(p);

        juce::AudioBuffer<float> block(2, blockSize);
        for (int i = 0; i < 2; ++i)
        {
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill(block.getWritePointer(ch), 0.125f * (float)(ch + 1),
                                                  blockSize);
            processBlocks(p, block, 1);
        }
        juce::AudioBuffer<float> left, right;
        // The first complete analyzer block is pulled from each FIFO, and sample 100 is read from
        // it.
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
    const Record expected{false, bandTypeIndex(BandType::Peak2), 2500.0f, 4.0f, 2.0f};
    // Before any preparation the band already holds the values just set, and its sample rate reads
    // 44.1 kHz.
    EXPECT_EQ(processor.getEqualizer().getBand(2).getCurrentParameter(), expected);
    // The band's sample rate reads 44.1 kHz before any preparation.
    EXPECT_EQ(processor.getEqualizer().getBand(2).getSampleRate(), 44100.0);
    // A 4 dB peak at 2500 Hz shows a 4 dB magnitude at its own centre frequency, computed at 44.1
    // kHz.
    EXPECT_NEAR(bandMagnitudeDb(processor.getEqualizer().getBand(2), 2500.0, 44100.0), 4.0, 0.01);

    prepare(processor);
    // Preparing keeps the band's values and recomputes the band at 48 kHz.
    EXPECT_EQ(processor.getEqualizer().getBand(2).getCurrentParameter(), expected);
    EXPECT_NEAR(bandMagnitudeDb(processor.getEqualizer().getBand(2), 2500.0, fs), 4.0, 0.01);

    // Later changes apply at once, and a new rate recomputes everything.
    setPlain(processor, ParamIDs::bandGain[2], -6.0f);
    // Setting the parameter updates the band at once, with no block processed in between.
    EXPECT_NEAR(bandMagnitudeDb(processor.getEqualizer().getBand(2), 2500.0, fs), -6.0, 0.01);
    // Called directly without setRateAndBufferSizeDetails; the band is then recomputed at the rate
    // passed in.
    processor.prepareToPlay(96000.0, 256);
    EXPECT_NEAR(bandMagnitudeDb(processor.getEqualizer().getBand(2), 2500.0, 96000.0), -6.0, 0.01);
}

TEST_F(ProcessorTest, OutputRecoversAfterNonFiniteOrDenormalInput)
{
    setBand(processor, 2, 2, 1000.0f, 12.0f, 4.0f);
    prepare(processor);

    juce::AudioBuffer<float> block(2, blockSize);
    // NaN, both infinities and a denormal (1e-39 lies below the smallest normal float), with 0 as
    // the control case.
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), 1e-39f, 0.0f};
    for (float value : bad)
    {
        SCOPED_TRACE(value);
        block.clear();
        // Different positions on each side, so each channel's handling is tested on its own.
        block.setSample(0, 10, value);
        block.setSample(1, 200, value);
        processBlocks(processor, block, 1);

        // The block that carried the bad value: silence or finite output, and meters that read
        // a number, not NaN.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_TRUE(std::isfinite(block.getSample(ch, i)));
        for (const auto* level : {&processor.inputLevelLeft, &processor.inputLevelRight,
                                  &processor.outputLevelLeft, &processor.outputLevelRight})
            EXPECT_TRUE(std::isfinite(level->load()));

        for (int i = 0; i < 4; ++i)
        {
            testsupport::fillSine(block, fs, 1000.0, 0.1f, (long long)i * blockSize);
            processBlocks(processor, block, 1);
        }
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_TRUE(std::isfinite(block.getSample(ch, i)));
        // A 0.1-amplitude sine has an RMS of about 0.071. Only the 12 dB boost at 1 kHz can take
        // the meter above 0.1, which shows the filter recovered rather than staying silent.
        EXPECT_GT(processor.outputLevelLeft.load(), 0.1f);
    }
}

TEST_F(ProcessorTest, LongerBlocksThanAnnouncedSoundAsIfCutIntoPreparedBlocks)
{
    // A second processor with identical settings. It gets the same audio cut into prepared-size
    // pieces, while the fixture's processor takes it in one long block.
    PluginProcessor pieces;
    for (auto* p : {&processor, &pieces})
    {
        setBand(*p, 2, 2, 1000.0f, 12.0f, 2.0f);
        setPlain(*p, ParamIDs::dryWet, 0.7f);
        prepare(*p);
    }

    juce::AudioBuffer<float> warmUp(2, blockSize);
    // Both processors run the same twelve warm-up blocks, so their ramps and filter memories are
    // identical before the comparison.
    for (int n = 0; n < 12; ++n) // the gain and mix ramps end within five blocks
    {
        juce::AudioBuffer<float> copy;
        testsupport::fillSine(warmUp, fs, 700.0, 0.3f, (long long)n * blockSize);
        copy.makeCopyOf(warmUp);
        processBlocks(processor, warmUp, 1);
        processBlocks(pieces, copy, 1);
    }

    // 3 × 512 + 17 = 1553 samples, more than the 512 announced at preparation.
    const int longLength = blockSize * 3 + 17;
    juce::AudioBuffer<float> whole(2, longLength), cut(2, longLength);
    juce::Random random(3);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < longLength; ++i)
            whole.setSample(ch, i, random.nextFloat() - 0.5f);
    cut.makeCopyOf(whole);

    processBlocks(processor, whole, 1);
    juce::MidiBuffer midi;
    for (int start = 0; start < longLength; start += blockSize)
    {
        // This AudioBuffer constructor refers to cut's memory starting at start without copying.
        // Processing the pieces of 512, 512, 512 and 17 samples therefore writes straight into
        // cut.
        juce::AudioBuffer<float> piece(cut.getArrayOfWritePointers(), 2, start,
                                       juce::jmin(blockSize, longLength - start));
        pieces.processBlock(piece, midi);
    }

    // A byte comparison: the long block must give bit-identical results, not just close ones.
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ(
            std::memcmp(whole.getReadPointer(ch), cut.getReadPointer(ch), sizeof(float) * (size_t)longLength),
            0)
            << "channel " << ch;
    // The final 17-sample remainder must also carry signal, so a silenced tail cannot pass the
    // comparison.
    EXPECT_GT(testsupport::rms(whole, 0, blockSize * 3, 17), 0.01);
}

TEST_F(ProcessorTest, ProcessBlockAllocatesNothingWhileBandsChangeOnAnyThread)
{
    setPlain(processor, ParamIDs::dryWet, 0.7f);
    prepare(processor);

    std::atomic<bool> running{true};
    std::thread automation(
        [&]
        {
            // A fixed seed makes the automation thread's choices the same on each run. Frequencies
            // span 20 to 19019 Hz, gains −24 to 23 dB, and there are six types and both bypass
            // states.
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
    std::thread reader(
        [&]
        {
            // Each tryRead holds the bands briefly. An update that arrives during the hold has to
            // wait and be applied later by another thread.
            while (running.load())
                processor.getEqualizer().tryRead(); // taken and let go at once
        });

    juce::AudioBuffer<float> block(2, blockSize);
    juce::MidiBuffer midi;
    std::size_t allocations = 0;
    bool sawGlide = false;
    for (int i = 0; i < 3000; ++i)
    {
        testsupport::fillSine(block, fs, 997.0, 0.5f, (long long)i * blockSize);
        // The counter's scope includes the setPlain call below, so parameter changes made on the
        // audio thread must not allocate either.
        testsupport::ScopedAllocationCounter counter;
        // Some hosts deliver automation on the audio thread, just before the block.
        if (i % 3 == 0)
            setPlain(processor, ParamIDs::bandQuality[(size_t)(i % 6)], 0.2f + (float)(i % 50) * 0.1f);
        // The host's bypass goes on and off too, so its fades run as well.
        if ((i / 40) % 3 == 2)
            processor.processBlockBypassed(block, midi);
        else
            processor.processBlock(block, midi);
        // The counts from all 3000 blocks are added together; the total is only required to be
        // zero when the build counts allocations.
        allocations += counter.count();
        sawGlide = sawGlide || processor.getEqualizer().isGliding();
    }
    running.store(false);
    // Both threads are joined before the final checks, so no parameter changes after these reads.
    automation.join();
    reader.join();
    if (TANDREL_COUNTS_ALLOCATIONS)
        EXPECT_EQ(allocations, 0u);
    EXPECT_TRUE(sawGlide) << "no band change was ever in flight";

    // Whatever happened in between, no update was lost: the bands end on the parameters' values.
    EXPECT_FALSE(processor.getEqualizer().hasPendingUpdate());
    // Expected band records are built from the parameters' final values and compared band by band.
    const auto expected = makeBandRecords(processor.getParameterReferences());
    for (int band = 0; band < 6; ++band)
        EXPECT_EQ(processor.getEqualizer().getBand(band).getCurrentParameter(), expected[(size_t)band])
            << band;
}

//==============================================================================
// The whole path against the model written from the documentation (SignalPathModel.h)

// Random settings over every range, a different signal on each side, random block sizes, gains
// and the mix moving between blocks, bands moving while audio plays and a second preparation with
// other settings: every sample follows the model, apart from single-precision rounding.
TEST(ProcessorAgainstModel, EverySampleFollowsTheModelThroughChangesAndPreparations)
{
    // Each seed gives a different random scenario. The 32 seeds are run in one test, and the trace
    // names the seed that failed.
    for (unsigned seed = 1; seed <= 32; ++seed)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // A second processor supplies only the parameter ranges to the scenario; p is the one
        // under test.
        PluginProcessor p, ranges;
        // Here values are set by parameter ID straight on the processor, with no host in between.
        PathRun run{p, [&p](const PathValue& v) { setPlain(p, v.id, v.plain); }, ranges.getState()};
        runPathScenario(run, seed);
        // Both the sample-exact stretch and the settled stretch must stay under the tolerance.
        // where reports the first place the largest difference occurred.
        EXPECT_LT(run.exact.difference, pathTolerance) << run.exact.where;
        EXPECT_LT(run.settled.difference, pathTolerance) << run.settled.where;
    }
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
    // Any program index gives an empty name, even though only one program exists.
    EXPECT_EQ(p.getProgramName(3), "");
    EXPECT_EQ(p.getLatencySamples(), 0);
    EXPECT_FALSE(p.supportsDoublePrecisionProcessing());
    EXPECT_EQ(p.getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(p.getBus(false, 0)->getName(), "Output");

    // These macros come from the build's plug-in settings, so the name and codes that hosts store
    // are checked at compile-time values.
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
    // Only the scheme of the LV2 URI is checked, not its full text.
    EXPECT_TRUE(juce::String(JucePlugin_LV2URI).startsWith("https://"));
}

TEST(ProcessorIdentity, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    PluginProcessor p;
    using Set = juce::AudioChannelSet;
    // Each case pairs one input bus with one output bus and gives the expected answer.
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
    // Only equal mono or equal stereo buses are accepted. Mismatched, disabled and 5.1 layouts
    // must all be refused.
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(c.in);
        layout.outputBuses.add(c.out);
        EXPECT_EQ(p.checkBusesLayoutSupported(layout), c.supported)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}
