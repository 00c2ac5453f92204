// The allocation counter is what proves the audio path allocation-free, so it must itself see
// allocations, and only those of its own thread.
#include <gtest/gtest.h>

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
