// The inner loop of the equalizer: a chain of second-order sections run sample by sample, with
// both channels of a pair side by side in one vector register, so the processor overlaps the
// feedback of every section and channel instead of waiting on one section at a time.
//
// Every sample goes through exactly the operations, in exactly the order, of the framework's
// transposed direct form II filter (juce::dsp::IIR::Filter with two-pole coefficients): only the
// order in which independent sections and channels are visited differs, and IEEE arithmetic on
// one vector lane is the same as on a scalar. The output therefore matches, bit for bit, six
// framework filters run one after the other on each channel. The unit is compiled without
// floating-point contraction, so no multiply and add are ever fused into one rounding.
#pragma once

#include <cstddef>

namespace BandKernel
{
// Coefficients as the framework's coefficient object holds them: normalised by a0.
struct Section
{
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
};

// One channel's memory of one section.
struct Memory
{
    float s1 = 0.0f, s2 = 0.0f;
};

enum class Output
{
    filtered,
    // What a dry/wet mixer settled at full wet makes of the result: wet * 1 + dry * 0, where
    // dry is the chain's input. Equal to the filtered sample except for the sign of a zero and
    // for non-finite input.
    filteredAsFullWetMix,
};

// A section on its way from one set of coefficients to another, for one stretch of samples:
// each value starts at `from` on the first sample and moves by `step` after every sample. `wet`
// is how much of the section's output it hands on (1 active, 0 bypassed, in between while it
// fades); `direct` is the share of its input that reaches the output in one multiply,
// 1 - wet + wet * b0, moved along with the rest. Double precision: the steps of a slow glide are
// far below what single precision resolves near the values they are added to.
struct RampValues
{
    double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0, wet = 1.0, direct = 0.0;
};

struct Ramp
{
    RampValues from, step;
};

// Which lanes of a pair of channels a section filters, and what the lanes hold: the left and
// right channels, or with `midSide` the mid and side signals, M = (L + R) / 2 and S = (L - R) / 2
// (L = M + S and R = M - S after). The chain converts between the two where consecutive
// sections differ and returns to left and right at its end. A lane the section does not filter
// runs through it with the coefficients of a plain wire: it comes out as it went in (a negative
// zero as a positive one) and its memories stay zero. A single channel ignores all of this.
struct Lanes
{
    bool first = true, second = true;
    bool midSide = false;

    bool isStereo() const noexcept { return first && second && !midSide; }
};

// Runs numSamples samples of each channel through the sections in order, in place.
// memories[k][ch] is section k's memory for channel ch. A section whose bit in activeMask is
// clear still runs and updates its memory but hands its own input on. At the end every memory
// value within 1e-8 of zero is set to zero, as the framework filter does after each block.
// `lanes` (one per section, or null for every section on both channels) places each section
// within a pair of channels; with every section on both channels the result is the framework's.
void process(float* const* channels, size_t numChannels, size_t numSamples, const Section* sections,
             Memory* const* memories, size_t numSections, unsigned activeMask, Output output,
             const Lanes* lanes = nullptr) noexcept;

// The same for sections that move while they run: every sample is filtered with the ramps'
// current values (the memories follow the section's own output, whatever share of it is handed
// on) and then every value takes its step. The arithmetic runs in double precision and the
// memories are stored back in single precision at the end. At most six sections. Not
// bit-compatible with the framework's filters; used only while a change is in flight.
void processRamped(float* const* channels, size_t numChannels, size_t numSamples, const Ramp* ramps,
                   Memory* const* memories, size_t numSections, Output output,
                   const Lanes* lanes = nullptr) noexcept;

// Whether processRamped may use fused multiply-add where the processor has it (the default).
// Tests turn it off to run the portable path on machines that have it.
void allowFusedMultiplyAdd(bool allowed) noexcept;
} // namespace BandKernel
