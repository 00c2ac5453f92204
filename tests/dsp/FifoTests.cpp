// The analyzer's collector queue: fixed-size blocks handed from the audio thread to the
// analyzer's timer, from host blocks of any size, dropping the newest when full, never allocating.
#include <gtest/gtest.h>

#include "dsp/Fifo.h"
#include "TestSupport.h"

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
    TANDREL_SKIP_UNLESS_COUNTING_ALLOCATIONS();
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
