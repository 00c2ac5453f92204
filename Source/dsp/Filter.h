// One equalizer band: a second-order IIR section of one of six shapes, with one coefficient
// object for every channel and the audio thread's own copy of its coefficients and memories.
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <vector>

#include "dsp/BandAudition.h"
#include "dsp/BandKernel.h"
#include "dsp/BandType.h"
#include "dsp/MatchedDesign.h"
#include "dsp/Placement.h"

// The coefficient object (in the duplicator, where the response curve reads it) is written by
// updaters under the band's lock. The audio thread copies its values with a try of that lock at
// the start of a block and filters with the copy, so it never waits for an updater: while one
// holds the lock, the block runs with the coefficients the band used last. The memories belong
// to the audio thread alone. The arithmetic is that of one juce::dsp::IIR::Filter per channel.
template <typename SampleType> class Filter
{
public:
    struct Parameter
    {
        bool bypass = false;
        int type = bandTypeIndex(BandType::Peak1); // a BandType index, as stored in the parameter
        float frequency = 1000.0f;
        float gain = 0.0f;
        float quality = 0.707f;
        // Designed to follow the analog shape up to the top of the band instead of through the
        // bilinear transform.
        bool analogMatched = false;
        // A Placement index: which part of a stereo signal the band works on. The equalizer
        // places the band; its coefficients do not depend on it.
        int placement = placementIndex(Placement::Stereo);

        bool operator==(const Parameter& o) const
        {
            return bypass == o.bypass && type == o.type && frequency == o.frequency && gain == o.gain &&
                   quality == o.quality && analogMatched == o.analogMatched && placement == o.placement;
        }
        // Whether two records give the same coefficients.
        bool designedAlike(const Parameter& o) const
        {
            return type == o.type && frequency == o.frequency && gain == o.gain && quality == o.quality &&
                   analogMatched == o.analogMatched;
        }
        bool operator!=(const Parameter& o) const { return !(*this == o); }
    };

    using Coefficients = juce::dsp::IIR::Coefficients<SampleType>;

    Filter() : duplicator(new Coefficients(0, 0, 0, 1, 0, 0))
    {
        // Silent until the first update: all six raw coefficients are zero.
        *duplicator.state = std::array<SampleType, 6>{};
    }

    // Only while the audio thread is not processing this band.
    void prepare(const juce::dsp::ProcessSpec& newSpec)
    {
        const juce::SpinLock::ScopedLockType sl(lock);
        spec = newSpec;
        sampleRate.store(newSpec.sampleRate);
        memories.assign(spec.numChannels, BandKernel::Memory{});
        audioSection = latestSection;
        audioAudition = latestAudition;
    }

    // Highest design frequency as a share of the sample rate. Every shape has poles on or outside
    // the unit circle from half the rate up, so a band set higher (20 kHz at 32 kHz or below, as
    // hosts and interfaces do run) is designed just below it; its parameter keeps its value.
    static constexpr double maxFrequencyRatio = 0.49;

    // The six raw coefficients b0, b1, b2, a0, a1, a2 for a record at a sample rate. "Digital"
    // records get the framework's designs, exactly as a framework filter would hold them.
    static std::array<SampleType, 6> makeCoefficients(Parameter p, double fs)
    {
        using Maker = juce::dsp::IIR::ArrayCoefficients<SampleType>;
        p.frequency = std::min(p.frequency, static_cast<SampleType>(fs * maxFrequencyRatio));
        if (p.analogMatched)
        {
            const auto d = MatchedDesign::coefficients(p.type, p.frequency, p.quality, p.gain, fs);
            return keepPolesInside({(SampleType)d[0], (SampleType)d[1], (SampleType)d[2], (SampleType)d[3],
                                    (SampleType)d[4], (SampleType)d[5]});
        }
        const SampleType gainFactor =
            p.gain > SampleType(-100) ? std::pow(SampleType(10), p.gain * SampleType(0.05)) : SampleType(0);

        switch (bandTypeFromIndex(p.type))
        {
        case BandType::HighPass:
            return keepPolesInside(Maker::makeHighPass(fs, p.frequency, p.quality));
        case BandType::LowShelf:
            return keepPolesInside(Maker::makeLowShelf(fs, p.frequency, p.quality, gainFactor));
        case BandType::HighShelf:
            return keepPolesInside(Maker::makeHighShelf(fs, p.frequency, p.quality, gainFactor));
        case BandType::LowPass:
            return keepPolesInside(Maker::makeLowPass(fs, p.frequency, p.quality));
        case BandType::Peak1:
        case BandType::Peak2:
            break;
        }
        return keepPolesInside(Maker::makePeakFilter(fs, p.frequency, p.quality, gainFactor));
    }

    // A band far below the sample rate (20 Hz at 176.4 kHz and up) has its poles so close to 1
    // that rounding its coefficients to single precision can put them on or outside the unit
    // circle, and the band then grows without bound. Such a set is normalised the way the
    // coefficient object normalises it and its feedback moved by the single-precision step or two
    // that brings the poles back inside; every other set is returned untouched, so the filter
    // holds exactly the values it always did.
    static std::array<SampleType, 6> keepPolesInside(const std::array<SampleType, 6>& raw)
    {
        const SampleType a0 = raw[3];
        const SampleType a0Inverse = a0 != SampleType(0) ? SampleType(1) / a0 : SampleType(0);
        SampleType a1 = raw[4] * a0Inverse, a2 = raw[5] * a0Inverse;

        // Both roots of z^2 + a1 z + a2 lie inside the unit circle exactly when |a2| < 1 and
        // |a1| < 1 + a2 (checked in double, where these sums of single-precision values are exact).
        constexpr double room = 1.0e-9;
        const auto inside = [&]
        { return 1.0 - std::abs((double)a2) >= room && 1.0 + (double)a2 - std::abs((double)a1) >= room; };
        if (inside())
            return raw;

        if (1.0 - std::abs((double)a2) < room)
            a2 = std::copysign(static_cast<SampleType>(1.0 - room), a2);
        while (1.0 - std::abs((double)a2) < room) // at most a step after the rounding above
            a2 = std::nextafter(a2, SampleType(0));
        if (!inside())
            a1 = std::copysign(static_cast<SampleType>(1.0 + (double)a2 - room), a1);
        while (!inside())
            a1 = std::nextafter(a1, SampleType(0));

        return {raw[0] * a0Inverse, raw[1] * a0Inverse, raw[2] * a0Inverse, SampleType(1), a1, a2};
    }

    void parameter(const Parameter& p)
    {
        const auto fs = sampleRate.load();
        // An update recomputes every band; one whose record and rate are what it was designed
        // for keeps its coefficients (the analog-matched design is not cheap).
        if (designed && p.designedAlike(currentParameter) && fs == designRate)
        {
            currentParameter = p; // read only by holders of the equalizer's in-use flag
            return;
        }
        const auto raw = makeCoefficients(p, fs);
        const auto audition = BandAudition::design(p.type, p.frequency, p.quality, fs);
        const juce::SpinLock::ScopedLockType sl(lock);
        *duplicator.state = raw;
        // The values the coefficient object holds after its own normalisation, so the audio
        // thread multiplies by exactly what a framework filter would.
        const auto* c = duplicator.state->getRawCoefficients();
        latestSection = {c[0], c[1], c[2], c[3], c[4]};
        latestAudition = audition;
        currentParameter = p;
        designRate = fs;
        designed = true;
    }

    // Audio thread: runs this band alone over the block (a bypassed context still updates the
    // memories). Channels beyond the prepared ones pass through untouched.
    void process(const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept
    {
        static_assert(std::is_same_v<SampleType, float>, "the band kernel runs single precision");
        pickUpCoefficients();

        auto block = context.getOutputBlock();
        const auto channels = std::min(block.getNumChannels(), getNumChannels());
        if (channels == 0)
            return;

        std::array<float*, 2> pointers{};
        BandKernel::Memory* memory = memories.data();
        for (size_t first = 0; first < channels; first += 2)
        {
            const auto count = std::min<size_t>(2, channels - first);
            for (size_t ch = 0; ch < count; ++ch)
                pointers[ch] = block.getChannelPointer(first + ch);
            BandKernel::Memory* const sectionMemories[] = {memory + first};
            BandKernel::process(pointers.data(), count, block.getNumSamples(), &audioSection, sectionMemories,
                                1, context.isBypassed ? 0u : 1u, BandKernel::Output::filtered);
        }
    }

    // Audio thread: takes the latest coefficients if no updater holds the lock right now.
    void pickUpCoefficients() noexcept
    {
        if (lock.tryEnter())
        {
            audioSection = latestSection;
            audioAudition = latestAudition;
            lock.exit();
        }
    }

    // Audio thread (or while it is not running): clears the memories.
    void reset() noexcept { std::fill(memories.begin(), memories.end(), BandKernel::Memory{}); }

    double getSampleRate() const { return sampleRate.load(); }
    // The rate the current coefficients were computed for. A reader holding the equalizer's
    // in-use flag sees it change only together with the coefficients.
    double getDesignRate() const noexcept { return designRate; }

    // What the response curve and the tests read, while no update runs: the record the band was
    // last given, its coefficients as the coefficient object holds them and its magnitude.
    const Parameter& getCurrentParameter() const noexcept { return currentParameter; }
    const SampleType* getRawCoefficients() const noexcept { return duplicator.state->getRawCoefficients(); }
    double getMagnitudeForFrequency(double frequency, double rate) const
    {
        return duplicator.state->getMagnitudeForFrequency(frequency, rate);
    }

    // Audio thread: the coefficients this band filters with and one memory per prepared channel.
    const BandKernel::Section& getAudioSection() const noexcept { return audioSection; }
    // Audio thread: what auditioning this band lets through, picked up with the coefficients.
    const BandAudition::Shape& getAuditionShape() const noexcept { return audioAudition; }
    BandKernel::Memory* getMemories() noexcept { return memories.data(); }
    size_t getNumChannels() const noexcept { return spec.numChannels; }

private:
    friend struct FilterTestAccess; // lets a test hold the lock as an updater would

    juce::SpinLock lock;
    // Holds the coefficient object the response curve reads; its own filters are never prepared.
    juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<SampleType>, Coefficients> duplicator;
    juce::dsp::ProcessSpec spec{44100.0, 0, 0}; // the last preparation
    Parameter currentParameter;

    // The rate the coefficients are computed for; read by updaters on any thread.
    std::atomic<double> sampleRate{44100.0};
    double designRate = 44100.0;
    bool designed = false; // written with the coefficients, under the lock

    BandKernel::Section latestSection;  // guarded by lock
    BandKernel::Section audioSection;   // audio thread only
    BandAudition::Shape latestAudition; // guarded by lock
    BandAudition::Shape audioAudition;  // audio thread only
    std::vector<BandKernel::Memory> memories;
};
