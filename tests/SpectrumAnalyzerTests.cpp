// Sample collection on the audio thread and the FFT frames the analyzer draws from it.
#include <gtest/gtest.h>

#include "SpectrumAnalyzer.h"
#include "TestSupport.h"

#include <cmath>

namespace
{
using Collector = StereoSumFifo<juce::AudioBuffer<float>>;

// One channel whose samples count up from `firstValue`, so every sample is recognisable.
juce::AudioBuffer<float> rampBlock(int numSamples, float firstValue)
{
    juce::AudioBuffer<float> block(1, numSamples);
    for (int i = 0; i < numSamples; ++i)
        block.setSample(0, i, firstValue + static_cast<float>(i));
    return block;
}

juce::AudioBuffer<float> sineOnBin(int bin, int fftLength, float amplitude)
{
    juce::AudioBuffer<float> block(1, fftLength);
    for (int n = 0; n < fftLength; ++n)
        block.setSample(0, n,
                        amplitude * std::sin(juce::MathConstants<float>::twoPi * static_cast<float>(bin) *
                                             static_cast<float>(n) / static_cast<float>(fftLength)));
    return block;
}

// Makes one frame and returns it; the queue is emptied each time so frames are never dropped.
std::vector<float> nextFrame(FFTDataGenerator<std::vector<float>>& generator,
                             const juce::AudioBuffer<float>& block)
{
    generator.produceFFTDataForRendering(block, -48.0f);
    std::vector<float> frame;
    EXPECT_TRUE(generator.pullFrame(frame));
    return frame;
}
} // namespace

struct HandOverCase
{
    int preparedSize;
    int hostBlockSize;
    int callbackWithFirstReadyBlock;
};

TEST(StereoSumFifo, FirstBlockIsReadyOnTheCallbackAfterItFills)
{
    const HandOverCase cases[] = {
        {512, 512, 2}, // full host blocks arrive one callback late
        {512, 128, 5}, // short blocks accumulate until the fill buffer is full
        {512, 100, 6},
        {512, 1000, 1}, // a long host block fills and hands over within the same call
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.preparedSize) + " prepared, host blocks of " +
                     juce::String(c.hostBlockSize));
        Collector collector;
        collector.prepare(c.preparedSize);

        for (int callback = 1; callback <= c.callbackWithFirstReadyBlock; ++callback)
        {
            auto block = rampBlock(c.hostBlockSize, static_cast<float>((callback - 1) * c.hostBlockSize));
            collector.updateSingleChannel(block, 0);
            EXPECT_EQ(collector.getNumReadyBlocks(), callback < c.callbackWithFirstReadyBlock ? 0 : 1)
                << "after callback " << callback;
        }

        juce::AudioBuffer<float> handedOver;
        ASSERT_TRUE(collector.pullBlock(handedOver));
        ASSERT_EQ(handedOver.getNumSamples(), c.preparedSize);
        for (int i = 0; i < c.preparedSize; ++i)
            ASSERT_EQ(handedOver.getSample(0, i), static_cast<float>(i)) << "sample " << i;
    }
}

TEST(StereoSumFifo, QueueHoldsAtMost29BlocksAndDropsTheNewest)
{
    Collector collector;
    collector.prepare(64);

    for (int callback = 0; callback < 40; ++callback)
    {
        auto block = rampBlock(64, static_cast<float>(callback * 64));
        collector.updateSingleChannel(block, 0);
        EXPECT_LE(collector.getNumReadyBlocks(), 29);
    }

    EXPECT_EQ(collector.getNumReadyBlocks(), 29);

    juce::AudioBuffer<float> block;
    for (int expected = 0; expected < 29; ++expected)
    {
        ASSERT_TRUE(collector.pullBlock(block));
        EXPECT_EQ(block.getSample(0, 0), static_cast<float>(expected * 64));
    }
    EXPECT_FALSE(collector.pullBlock(block));
}

TEST(StereoSumFifo, PreparingAgainKeepsQueuedBlocksButTheyReadBackSilentWithTheNewLength)
{
    Collector collector;
    collector.prepare(512);
    for (int callback = 0; callback < 3; ++callback)
    {
        auto block = rampBlock(512, 1.0f);
        collector.updateSingleChannel(block, 0);
    }
    ASSERT_EQ(collector.getNumReadyBlocks(), 2);

    collector.prepare(256);
    EXPECT_EQ(collector.getNumReadyBlocks(), 2);

    for (int i = 0; i < 2; ++i)
    {
        juce::AudioBuffer<float> block;
        ASSERT_TRUE(collector.pullBlock(block));
        ASSERT_EQ(block.getNumSamples(), 256);
        EXPECT_EQ(block.getMagnitude(0, 0, 256), 0.0f);
    }
}

TEST(StereoSumFifo, IgnoresMissingChannelsAndEmptyBlocks)
{
    Collector collector;
    collector.prepare(4);
    auto stereo = juce::AudioBuffer<float>(2, 8);
    stereo.clear();
    auto empty = juce::AudioBuffer<float>(1, 0);

    collector.updateSingleChannel(stereo, 2);
    collector.updateSingleChannel(stereo, -1);
    collector.updateSingleChannel(empty, 0);
    EXPECT_EQ(collector.getNumReadyBlocks(), 0);

    collector.updateSingleChannel(stereo, 1); // 8 samples into blocks of 4: one handed over
    EXPECT_EQ(collector.getNumReadyBlocks(), 1);
}

TEST(StereoSumFifo, FeedingAllocatesNothing)
{
    Collector collector;
    collector.prepare(512);
    auto block = rampBlock(480, 0.5f); // not a multiple of the prepared size

    // A block copy that reallocated would go through JUCE's HeapBlock, which calls malloc
    // directly: the counter has to count the C allocator as well as operator new to see it.
    std::size_t allocations = 0;
    {
        testsupport::ScopedAllocationCounter counter;
        // 100 callbacks fill the queue and then keep hitting the full-queue path.
        for (int callback = 0; callback < 100; ++callback)
            collector.updateSingleChannel(block, 0);
        allocations = counter.count();
    }

    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(collector.getNumReadyBlocks(), 29);
}

class FFTDataGeneratorTest : public ::testing::Test
{
protected:
    void SetUp() override { generator.changeOrder(order2048); }

    static constexpr int fftLength = 2048;
    static constexpr int numBins = fftLength / 2;
    static constexpr int sineBin = 64;
    FFTDataGenerator<std::vector<float>> generator;
    juce::AudioBuffer<float> silence{1, fftLength};
    juce::AudioBuffer<float> fullScaleSine = sineOnBin(sineBin, fftLength, 1.0f);
};

TEST_F(FFTDataGeneratorTest, SilenceReadsTheFloorAndNeverBelow)
{
    silence.clear();
    EXPECT_EQ(generator.getFftLength(), fftLength);

    for (int frameNumber = 0; frameNumber < 3; ++frameNumber)
    {
        const auto frame = nextFrame(generator, silence);
        ASSERT_EQ(frame.size(), static_cast<size_t>(2 * fftLength));
        for (int k = 0; k < numBins; ++k)
            ASSERT_EQ(frame[static_cast<size_t>(k)], -48.0f) << "bin " << k;
    }
}

TEST_F(FFTDataGeneratorTest, FullScaleSineOnABinCentreRisesBy3Point5DbPerFrameToZeroDb)
{
    for (int frameNumber = 1; frameNumber <= 13; ++frameNumber)
    {
        const auto frame = nextFrame(generator, fullScaleSine);
        EXPECT_FLOAT_EQ(frame[sineBin], -48.0f + 3.5f * static_cast<float>(frameNumber))
            << "frame " << frameNumber;
    }

    // The 14th frame is no longer limited and reads the true level.
    for (int frameNumber = 14; frameNumber <= 20; ++frameNumber)
        EXPECT_NEAR(nextFrame(generator, fullScaleSine)[sineBin], 0.0f, 0.01f) << "frame " << frameNumber;
}

TEST_F(FFTDataGeneratorTest, LevelFallsBy0Point15DbPerFrameUntilTheFloor)
{
    silence.clear();
    for (int frameNumber = 0; frameNumber < 14; ++frameNumber)
        nextFrame(generator, fullScaleSine);

    auto previous = nextFrame(generator, fullScaleSine)[sineBin];
    ASSERT_NEAR(previous, 0.0f, 0.01f);

    for (int frameNumber = 1; frameNumber <= 320; ++frameNumber)
    {
        const auto level = nextFrame(generator, silence)[sineBin];
        if (frameNumber < 320)
        {
            ASSERT_NEAR(previous - level, 0.15f, 1.0e-3f) << "frame " << frameNumber;
        }
        ASSERT_GE(level, -48.0f);
        previous = level;
    }
    EXPECT_NEAR(previous, -48.0f, 0.01f);
    EXPECT_EQ(nextFrame(generator, silence)[sineBin], -48.0f);
}

TEST_F(FFTDataGeneratorTest, FramesWaitInTheQueueUntilPulled)
{
    for (int i = 0; i < 3; ++i)
        generator.produceFFTDataForRendering(fullScaleSine, -48.0f);
    EXPECT_EQ(generator.getNumReadyFrames(), 3);

    std::vector<float> frame;
    ASSERT_TRUE(generator.pullFrame(frame));
    EXPECT_FLOAT_EQ(frame[sineBin], -44.5f); // the oldest frame comes out first
    EXPECT_EQ(generator.getNumReadyFrames(), 2);
}
