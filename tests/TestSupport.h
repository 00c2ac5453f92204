// Helpers shared by the test binaries: counting heap allocations on one thread, and a few
// signal utilities.
#pragma once

#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_graphics/juce_graphics.h>

#include "ParameterAccess.h"

#include <cstddef>
#include <functional>

// Sanitizer builds own malloc, so this binary cannot take it over to count allocations there;
// tests skip their allocation checks when this is 0 instead of passing them vacuously.
#if TANDREL_SANITIZE || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TANDREL_COUNTS_ALLOCATIONS 0
#else
#define TANDREL_COUNTS_ALLOCATIONS 1
#endif

// For a test whose whole point is counting allocations.
#define TANDREL_SKIP_UNLESS_COUNTING_ALLOCATIONS()                                                           \
    if (!TANDREL_COUNTS_ALLOCATIONS)                                                                         \
    GTEST_SKIP() << "the sanitizer owns malloc in this build, so allocations are not counted"

namespace testsupport
{
// Counts heap allocations (operator new and the C allocator) made on the calling thread while an
// instance is alive. Other threads (for example one changing parameters at the same time) are
// not counted. Counts nothing where TANDREL_COUNTS_ALLOCATIONS is 0.
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();
    std::size_t count() const;

private:
    bool previouslyCounting;
    std::size_t startCount;
};

// Fills every channel with a sine of the given frequency and amplitude, starting at phase 0.
void fillSine(juce::AudioBuffer<float>& buffer, double sampleRate, double frequency, float amplitude,
              long long startSample = 0);

// Root mean square over a range of one channel, in double precision.
double rms(const juce::AudioBuffer<float>& buffer, int channel, int start, int length);

// What a change adds far from a test tone, as a listener hears a click or a step: the signal is cut
// into frames of about 85 ms (a Kaiser window whose side lobes lie below -150 dB, a quarter frame
// apart), and for each frame the energy above `from` Hz is compared with the mean energy of a
// frame of the whole signal. Returns the worst frame, in dB. A steady tone through steady filters
// measures near the floor of single-precision rounding (about -135 dB).
double worstShareAboveDb(const std::vector<float>& samples, double sampleRate, double from = 2000.0);

// A temporary folder that is deleted with its contents when the object goes.
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();
    juce::File get() const { return folder; }

private:
    juce::File folder;
};

// Points HOME at a folder for the object's life, restoring the old value afterwards.
class ScopedHome
{
public:
    explicit ScopedHome(const juce::File& newHome);
    ~ScopedHome();

private:
    juce::String previous;
    bool hadPrevious;
};
// Setting a parameter to a plain value, as automation or a gesture would, is the one way tests
// change parameters; getPlain reads one back (ParameterAccess.h, shared with the benchmarks and the
// headless demo).
using parameteraccess::getPlain;
using parameteraccess::setPlain;

// Runs the message loop in short slices until `condition` holds or `timeoutMs` has passed;
// returns whether it holds. For waits on timers and asynchronous messages: a generous deadline
// instead of a fixed pause, so a busy machine slows a test down but never fails it.
bool runMessagesUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

// Writes a component snapshot as a PNG file into the "snapshots" folder beside the test binary,
// so a person can look at what a test saw. Returns the file written.
juce::File writeSnapshot(const juce::Image& image, const juce::String& name);
} // namespace testsupport
