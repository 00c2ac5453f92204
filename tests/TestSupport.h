// Helpers shared by the test binaries: counting heap allocations on one thread, and a few
// signal utilities.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_graphics/juce_graphics.h>

#include <cstddef>

namespace testsupport
{
// Counts calls to operator new made on the calling thread while an instance is alive.
// Other threads (for example one changing parameters at the same time) are not counted.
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
// Sets a parameter of a parameter store to a plain (not normalised) value and notifies the host,
// as automation or a gesture would; the one way tests change parameters.
void setPlain(juce::AudioProcessorValueTreeState& state, juce::StringRef id, float plain);
// A parameter's current plain value.
float getPlain(juce::AudioProcessorValueTreeState& state, juce::StringRef id);

// Writes a component snapshot as a PNG file into the "snapshots" folder beside the test binary,
// so a person can look at what a test saw. Returns the file written.
juce::File writeSnapshot(const juce::Image& image, const juce::String& name);
} // namespace testsupport
