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

// Runs numSamples samples of each channel through the sections in order, in place.
// memories[k][ch] is section k's memory for channel ch. A section whose bit in activeMask is
// clear still runs and updates its memory but hands its own input on. At the end every memory
// value within 1e-8 of zero is set to zero, as the framework filter does after each block.
void process(float* const* channels, size_t numChannels, size_t numSamples, const Section* sections,
             Memory* const* memories, size_t numSections, unsigned activeMask, Output output) noexcept;
} // namespace BandKernel
