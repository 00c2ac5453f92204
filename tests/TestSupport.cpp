/*
 * Test helpers: a per-thread heap allocation counter fed by replacement C allocator entry points,
 * signal measures (sine fill, RMS, and a windowed-FFT measure of energy above a frequency), a
 * message-loop wait, and scoped temporary-folder and HOME helpers. The allocator replacements bump
 * a thread-local total only while a ScopedAllocationCounter on that thread has switched counting
 * on. Counters nest by saving and restoring that flag, and count() subtracts the total recorded at
 * construction. worstShareAboveDb builds a Kaiser window, transforms overlapping frames with the
 * local radix-2 FFT and compares the loudest frame's high band with a reference derived from the
 * signal's mean square.
 */
#include "TestSupport.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cerrno>
#include <complex>
#include <vector>

namespace
{
// Thread-local, so allocations on other threads never reach this thread's total; the flag gates
// counting while the total only ever grows.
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

    // Each allocating entry point, calloc and realloc included, counts one call and then forwards;
    // free counts nothing.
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

    // posix_memalign reports failure through its return value, leaving *result untouched.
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
// Saving the previous flag lets counters nest: an inner counter's destructor restores the outer
// counter's counting instead of switching it off.
ScopedAllocationCounter::ScopedAllocationCounter()
    : previouslyCounting(countingThisThread), startCount(allocationsThisThread)
{
    countingThisThread = true;
}

ScopedAllocationCounter::~ScopedAllocationCounter()
{
    countingThisThread = previouslyCounting;
}

// Both counters read the same running total, so a nested counter sees only what happened since its
// own start, while the outer one sees that too.
std::size_t ScopedAllocationCounter::count() const
{
    return allocationsThisThread - startCount;
}

// Phase follows startSample, so blocks filled with startSample advanced by each block's length
// join into one continuous sine.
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
    // A zero length returns 0 instead of dividing by zero.
    return length > 0 ? std::sqrt(sum / length) : 0.0;
}

namespace
{
// In-place radix-2 transform in double precision; the length is a power of two.
void transform(std::vector<std::complex<double>>& a)
{
    const size_t n = a.size();
    // Bit-reversal permutation: j is i with its bits reversed, kept by a reversed increment from
    // the top bit; swapping only when i < j swaps each pair once, e.g. n = 8 pairs i = 1 with j =
    // 4.
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    // Butterfly passes over blocks that double in length each pass, with the twiddle for each k
    // computed directly by std::polar.
    for (size_t length = 2; length <= n; length <<= 1)
    {
        const double angle = -2.0 * juce::MathConstants<double>::pi / (double)length;
        for (size_t i = 0; i < n; i += length)
            for (size_t k = 0; k < length / 2; ++k)
            {
                const auto w = std::polar(1.0, angle * (double)k);
                const auto u = a[i + k], v = a[i + k + length / 2] * w;
                a[i + k] = u + v;
                a[i + k + length / 2] = u - v;
            }
    }
}

// Power series of I0: each term is the previous one times (x / 2k)^2, summed for k from 1 to 59.
double besselI0(double x)
{
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 60; ++k)
    {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}
} // namespace

double worstShareAboveDb(const std::vector<float>& samples, double sampleRate, double from)
{
    // Smallest power of two from 1024 up that covers 85 ms: at 48 kHz that is 4080 samples, so
    // 1024 doubles to 2048 and then 4096.
    size_t n = 1024;
    while ((double)n < sampleRate * 0.085)
        n *= 2;
    // Too short for a single frame: reported as 0 dB.
    if (samples.size() < n)
        return 0.0;

    constexpr double beta = 20.0;
    std::vector<double> window(n);
    double windowEnergy = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        // r maps the index onto -1..1, so the window is 1 at the centre and falls towards both
        // ends.
        const double r = 2.0 * (double)i / (double)(n - 1) - 1.0;
        window[i] = besselI0(beta * std::sqrt(std::max(0.0, 1.0 - r * r))) / besselI0(beta);
        windowEnergy += window[i] * window[i];
    }

    double meanSquare = 0.0;
    for (float v : samples)
        meanSquare += (double)v * v;
    meanSquare /= (double)samples.size();
    // Parseval: a frame of the mean level holds this much energy over all bins.
    const double frameReference = meanSquare * windowEnergy * (double)n;

    double worst = 0.0;
    std::vector<std::complex<double>> bins(n);
    // First bin at or above `from`: 2000 Hz with n = 4096 at 48 kHz gives 170.67, rounded up to
    // 171.
    const auto firstBin = (size_t)std::ceil(from * (double)n / sampleRate);
    // Frames advance a quarter frame at a time; a trailing partial frame is not measured.
    for (size_t start = 0; start + n <= samples.size(); start += n / 4)
    {
        for (size_t i = 0; i < n; ++i)
            bins[i] = samples[start + i] * window[i];
        transform(bins);
        double above = 0.0;
        for (size_t k = firstBin; k <= n / 2; ++k)
            above += std::norm(bins[k]) * (k == n / 2 ? 1.0 : 2.0);
        worst = std::max(worst, above);
    }
    // The tiny offset keeps log10 finite when every frame held zero energy above `from`.
    return 10.0 * std::log10(worst / frameReference + 1.0e-300);
}

bool runMessagesUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        // Runs messages in 5 ms slices and rechecks the condition between them.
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
    // On failure this returns a default File, which the constructor's jassert reports in debug
    // builds.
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
    // Remembering whether HOME existed lets the destructor unset it rather than leave it set to an
    // empty value.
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
    // JUCE's FileOutputStream appends to an existing file, so the old snapshot is removed first.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    // If the stream could not open, nothing is written, but the path is still returned.
    if (stream.openedOk())
        juce::PNGImageFormat().writeImageToStream(image, stream);
    return file;
}
