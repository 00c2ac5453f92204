// Hearing one band's region alone. While the editor auditions a band, the block's input (after
// the input gain) runs through a filter that keeps only what the band works on, and that sound
// takes the place of the bands and the dry/wet mix. It fades in and out and follows the band
// through the same kind of glide the bands use, so starting, stopping and dragging never click.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

#include "dsp/Glide.h"

class BandAudition
{
public:
    // A second-order section with a0 = 1.
    struct Shape
    {
        enum class Pass
        {
            low,
            band,
            high
        };
        double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
        Pass pass = Pass::band;
    };

    // What auditioning a band of a type (a BandType index) lets through, never above 0 dB:
    // - a peak: a band-pass at its frequency and Q, 0 dB at the centre whatever the band's gain;
    // - a low shelf: what lies below its frequency (a maximally flat low-pass there);
    // - a high shelf: what lies above it (a maximally flat high-pass);
    // - the high-pass: what it takes away, the low-pass at its frequency; the low-pass: the
    //   high-pass. The two maximally flat halves add up to the input's power at every frequency;
    //   the input minus the band would rise above the input around the corner.
    // The band's frequency is held below the top of the band, as the bands hold theirs.
    static Shape design(int bandType, double frequency, double quality, double sampleRate) noexcept;

    // Not while the audio thread runs. Allocates the copy of the input for blocks of up to
    // `maxBlockSize` samples; a prepared audition starts where the last one was heading.
    void prepare(double sampleRate, int maxBlockSize, int numChannels);

    // Audio thread, before the bands: whether this block is auditioned (a band is asked for, or
    // the last one is still fading out). If so, keeps the block's input for `mix`.
    bool begin(const juce::AudioBuffer<float>& input, bool bandRequested) noexcept;

    // Audio thread, after the bands, for a block `begin` accepted: fades `output` (what the bands
    // and the mix made) towards the kept input filtered by `shape` (that of `band`, the band asked
    // for), or away from it when `shape` is null. The filter follows its band's changes along
    // the glide; another band, or the same band turned into another kind of shape, is faded out
    // and in again instead, as the filters between two unlike shapes can be louder than either.
    void mix(juce::AudioBuffer<float>& output, int band, const Shape* shape) noexcept;

    // Audio thread: clears the filter's memories (after non-finite input poisoned them).
    void reset() noexcept;

    // Whether anything of an audition is heard, or was asked for by the last block.
    bool isHeard() const noexcept { return heard; }

private:
    static constexpr size_t levelIndex = 5;
    using Values = Glide<6>::Values;
    static Values valuesOf(const Shape& s, double level) noexcept
    {
        return {s.b0, s.b1, s.b2, s.a1, s.a2, level};
    }

    Glide<6> glide;                              // the five coefficients and the level
    Values reached{};                            // where the last stretch ended
    std::vector<std::array<double, 2>> memories; // one pair of states per channel
    juce::AudioBuffer<float> input;
    double timeConstant = 480.0;
    int stretch = 16;
    bool heard = false;
    // What the filter is on while anything is heard.
    int heardBand = -1;
    Shape::Pass heardPass = Shape::Pass::band;
};
