#include "TestSupport.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cerrno>

namespace
{
thread_local bool countingThisThread = false;
thread_local std::size_t allocationsThisThread = 0;

inline void noteAllocation() noexcept
{
    if (countingThisThread)
        ++allocationsThisThread;
}
} // namespace

#if TANDREL_COUNTS_ALLOCATIONS
// Every heap allocation of the process passes through these: operator new, JUCE's HeapBlock
// and the C library all end in malloc and its relatives, which this binary takes over from the
// C library and forwards to glibc's own entry points.
extern "C"
{
    void* __libc_malloc(std::size_t);
    void* __libc_calloc(std::size_t, std::size_t);
    void* __libc_realloc(void*, std::size_t);
    void* __libc_memalign(std::size_t, std::size_t);
    void __libc_free(void*);

    void* malloc(std::size_t size)
    {
        noteAllocation();
        return __libc_malloc(size);
    }

    void* calloc(std::size_t count, std::size_t size)
    {
        noteAllocation();
        return __libc_calloc(count, size);
    }

    void* realloc(void* pointer, std::size_t size)
    {
        noteAllocation();
        return __libc_realloc(pointer, size);
    }

    void* memalign(std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        return __libc_memalign(alignment, size);
    }

    void* aligned_alloc(std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        return __libc_memalign(alignment, size);
    }

    int posix_memalign(void** result, std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        void* p = __libc_memalign(alignment, size);
        if (p == nullptr)
            return ENOMEM;
        *result = p;
        return 0;
    }

    void free(void* pointer)
    {
        __libc_free(pointer);
    }
}
#endif

namespace testsupport
{
ScopedAllocationCounter::ScopedAllocationCounter()
    : previouslyCounting(countingThisThread), startCount(allocationsThisThread)
{
    countingThisThread = true;
}

ScopedAllocationCounter::~ScopedAllocationCounter()
{
    countingThisThread = previouslyCounting;
}

std::size_t ScopedAllocationCounter::count() const
{
    return allocationsThisThread - startCount;
}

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

void setPlain(juce::AudioProcessorValueTreeState& state, juce::StringRef id, float plain)
{
    auto* parameter = state.getParameter(id);
    jassert(parameter != nullptr);
    if (parameter != nullptr)
        parameter->setValueNotifyingHost(parameter->convertTo0to1(plain));
}

float getPlain(juce::AudioProcessorValueTreeState& state, juce::StringRef id)
{
    auto* parameter = state.getParameter(id);
    jassert(parameter != nullptr);
    return parameter != nullptr ? parameter->convertFrom0to1(parameter->getValue()) : 0.0f;
}

bool runMessagesUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return true;
}

namespace
{
// mkdtemp creates the folder and picks its name in one step, so tests running in parallel
// processes can never be handed the same folder.
juce::File makeUniqueFolder()
{
    auto pattern = juce::File::getSpecialLocation(juce::File::tempDirectory)
                       .getChildFile("tandrel-test-XXXXXX")
                       .getFullPathName()
                       .toStdString();
    if (mkdtemp(pattern.data()) == nullptr)
        return {};
    return juce::File(pattern);
}
} // namespace

TemporaryFolder::TemporaryFolder() : folder(makeUniqueFolder())
{
    jassert(folder.isDirectory());
}

TemporaryFolder::~TemporaryFolder()
{
    folder.deleteRecursively();
}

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

juce::File testsupport::writeSnapshot(const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                            .getParentDirectory()
                            .getChildFile("snapshots");
    folder.createDirectory();
    const auto file = folder.getChildFile(name + ".png");
    file.deleteFile();
    juce::FileOutputStream stream(file);
    if (stream.openedOk())
        juce::PNGImageFormat().writeImageToStream(image, stream);
    return file;
}
