// The helpers that prove other tests: the allocation counter must see allocations, and only those
// of its own thread; the click measure must tell a click from a steady or slowly moving tone.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "TestSupport.h"

TEST(TestSupport, AllocationCounterSeesAllocationsOnItsOwnThreadOnly)
{
    TANDREL_SKIP_UNLESS_COUNTING_ALLOCATIONS();
    testsupport::ScopedAllocationCounter counter;
    std::thread other([] { auto v = std::make_unique<std::vector<int>>(100); });
    other.join();
    const auto afterOtherThread = counter.count();

    auto mine = std::make_unique<int[]>(16);
    EXPECT_EQ(counter.count(), afterOtherThread + 1);
    juce::AudioBuffer<float> buffer(2, 64); // JUCE allocates with malloc, not operator new
    EXPECT_EQ(counter.count(), afterOtherThread + 2);
    // Starting the thread itself allocates on this thread; the vector inside it must not count.
    EXPECT_LT(afterOtherThread, 3u);
    EXPECT_NE(mine.get(), nullptr); // keeps the allocation from being optimised away
}

TEST(TestSupport, ShareAboveTwoKilohertzTellsAClickFromASteadyOrSlowlyMovingTone)
{
    constexpr double rate = 48000.0;
    const auto tone = [&](auto gainAt)
    {
        std::vector<float> samples(96000);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = (float)(0.5 * gainAt(i) *
                                 std::sin(2.0 * juce::MathConstants<double>::pi * 1000.0 * i / rate));
        return samples;
    };
    const auto steady = tone([](size_t) { return 1.0; });
    // A 1 % step at one sample: clearly heard as a tick on headphones.
    const auto step = tone([](size_t i) { return i < 50000 ? 1.0 : 1.01; });
    // The same change spread over 100 ms along a raised cosine.
    const auto slow = tone(
        [](size_t i)
        {
            const double t = juce::jlimit(0.0, 1.0, ((double)i - 45000.0) / 4800.0);
            return 1.0 + 0.005 * (1.0 - std::cos(juce::MathConstants<double>::pi * t));
        });

    EXPECT_LT(testsupport::worstShareAboveDb(steady, rate), -130.0);
    EXPECT_GT(testsupport::worstShareAboveDb(step, rate), -80.0);
    EXPECT_LT(testsupport::worstShareAboveDb(slow, rate), -120.0);
}
