#include "TestSupport.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

namespace
{
thread_local bool countingThisThread = false;
thread_local std::size_t allocationsThisThread = 0;

void noteAllocation() noexcept
{
    if (countingThisThread)
        ++allocationsThisThread;
}

void* allocateOrThrow(std::size_t size)
{
    noteAllocation();
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    void* p = nullptr;
    const auto a = std::max<std::size_t>(static_cast<std::size_t>(alignment), sizeof(void*));
    if (posix_memalign(&p, a, size == 0 ? 1 : size) != 0)
        throw std::bad_alloc();
    return p;
}
} // namespace

void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace testsupport
{
ScopedAllocationCounter::ScopedAllocationCounter()
    : previouslyCounting(countingThisThread), startCount(allocationsThisThread)
{
    countingThisThread = true;
}

ScopedAllocationCounter::~ScopedAllocationCounter() { countingThisThread = previouslyCounting; }

std::size_t ScopedAllocationCounter::count() const { return allocationsThisThread - startCount; }

void fillSine(juce::AudioBuffer<float>& buffer, double sampleRate, double frequency, float amplitude,
              long long startSample)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample(ch, i,
                             amplitude * (float)std::sin(2.0 * juce::MathConstants<double>::pi * frequency *
                                                         (double)(startSample + i) / sampleRate));
}

double rms(const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
{
    double sum = 0.0;
    for (int i = start; i < start + length; ++i)
        sum += (double)buffer.getSample(channel, i) * buffer.getSample(channel, i);
    return length > 0 ? std::sqrt(sum / length) : 0.0;
}

TemporaryFolder::TemporaryFolder()
    : folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                 .getNonexistentChildFile("tandrel-test", "", false))
{
    folder.createDirectory();
}

TemporaryFolder::~TemporaryFolder() { folder.deleteRecursively(); }

ScopedHome::ScopedHome(const juce::File& newHome)
{
    const char* old = std::getenv("HOME");
    hadPrevious = old != nullptr;
    previous = hadPrevious ? juce::String(old) : juce::String();
    setenv("HOME", newHome.getFullPathName().toRawUTF8(), 1);
}

ScopedHome::~ScopedHome()
{
    if (hadPrevious)
        setenv("HOME", previous.toRawUTF8(), 1);
    else
        unsetenv("HOME");
}
} // namespace testsupport
