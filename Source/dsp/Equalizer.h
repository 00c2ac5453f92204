// Six bands in a fixed chain, with the update protocol that lets any thread change the bands
// while the audio thread runs them and the response curve reads them.
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <functional>
#include <tuple>

#include "dsp/Filter.h"
#include "dsp/Glide.h"

// Six bands in a fixed chain. Updates and the response curve's reading exclude each other
// through inUse without ever waiting: whoever finds it taken leaves the work to its holder.
// An update that cannot run at once is kept as pending and applied by whoever releases inUse
// next, so the bands always end up matching the latest records and the current sample rate.
template <typename SampleType> class Equalizer
{
public:
    static constexpr int numBands = 6;
    using Record = typename Filter<SampleType>::Parameter;
    using Records = std::array<Record, numBands>;

private:
    // A band's glide follows its five coefficients and the share of its output it hands on.
    static constexpr size_t glideSize = 6;
    static constexpr size_t maxWaypointLength = 256;

public:
    // Only while the audio thread is not processing. The first block after it starts on the
    // latest records at once, so a session restored before playback never glides.
    void prepare(const juce::dsp::ProcessSpec& spec)
    {
        forEachBand([&](auto& band, int) { band.prepare(spec); });
        // Waypoints a millisecond apart, a third of a millisecond while a path is far from its
        // target (a switch, a jump) and bends most: the straight lines between them then stay far
        // below what the glide itself adds to the sound.
        longStretch =
            (size_t)juce::jlimit(8, (int)maxWaypointLength, juce::roundToInt(spec.sampleRate / 1000.0));
        shortStretch = (size_t)juce::jlimit(4, (int)longStretch, juce::roundToInt(spec.sampleRate / 3000.0));
        nextStretch = shortStretch;
        const double timeConstant = glideSeconds * spec.sampleRate;
        for (size_t n = 1; n <= longStretch; ++n)
            glideFactors[n] = Glide<glideSize>::factorFor((double)n, timeConstant);
        startAtOnce = true;
    }

    // How long a change takes to be heard in full: coefficient and bypass changes that reach the
    // audio thread after its first block glide there instead of jumping. The time constant of
    // each of the three smoothers; a change is complete after about twenty of them. Zero (the
    // default) makes every change take effect at the next block, as a framework filter would.
    // Set before prepare.
    void setGlideTime(double seconds) { glideSeconds = seconds; }

    // Where the current records come from. With a source (the processor builds the records from
    // its parameters' atomic values) whoever applies a pending update rebuilds them itself, so
    // an update takes no lock but the band locks on any thread, the audio thread included (hosts
    // may deliver automation there). Set once, before the equalizer is shared between threads.
    void setRecordSource(std::function<Records()> source) { recordSource = std::move(source); }

    // Any thread. Never blocks on the reader or on another updater.
    void parameter(const Records& records)
    {
        if (!recordSource)
        {
            const juce::SpinLock::ScopedLockType sl(latestLock);
            latest = records;
            hasLatest = true;
        }
        pending.store(true);
        applyPendingUpdates();
    }

    // Reader side (the response curve): take inUse without waiting, read the bands, release.
    bool tryAcquireForReading() { return tryAcquire(); }
    void releaseAfterReading()
    {
        inUse.store(false);
        applyPendingUpdates();
    }

    // Audio thread. Runs the six bands over the block as six framework filters per channel would,
    // one band after the other, with bypassed bands updating their memories but leaving the
    // samples as they came. Channels beyond the prepared ones pass through untouched.
    void process(const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept
    {
        run(context.getOutputBlock(), BandKernel::Output::filtered);
    }

    // Audio thread. The same, followed by what a dry/wet mixer settled at full wet does with the
    // block's input as dry signal (wet * 1 + dry * 0), so a caller can leave the mixer out
    // without changing a bit of the result.
    void processAsFullWetMix(const juce::dsp::AudioBlock<SampleType>& block) noexcept
    {
        run(block, BandKernel::Output::filteredAsFullWetMix);
    }

    // Clears every band's filter memory (for example after non-finite input poisoned it).
    void reset() noexcept
    {
        forEachBand([](auto& band, int) { band.reset(); });
    }

    Filter<SampleType>& getBand(int index)
    {
        Filter<SampleType>* result = nullptr;
        forEachBand(
            [&](auto& band, int i)
            {
                if (i == index)
                    result = &band;
            });
        jassert(result != nullptr);
        return *result;
    }

    bool isBandBypassed(int index) const { return bandBypassed[(size_t)index].load(); }
    // Audio thread, or while it is not running: whether a band is still on its way to its
    // latest coefficients or bypass state.
    bool isGliding() const noexcept
    {
        for (const auto& glide : glides)
            if (glide.isMoving())
                return true;
        return false;
    }
    // Where a band's glide stands at the end of the last stretch (the values it steps from next).
    const BandKernel::RampValues& getGlidePoint(int index) const noexcept { return waypoints[(size_t)index]; }
    bool hasPendingUpdate() const { return pending.load(); }
    // Counts the updates applied so far: a reader that saw the same number saw the same
    // coefficients and design rates.
    juce::uint32 getCoefficientGeneration() const noexcept { return coefficientGeneration.load(); }

    std::atomic<bool> inUse{false};

private:
    void run(const juce::dsp::AudioBlock<SampleType>& block, BandKernel::Output output) noexcept
    {
        static_assert(std::is_same_v<SampleType, float>, "the band kernel runs single precision");

        std::array<BandKernel::Section, numBands> sections;
        std::array<BandKernel::Memory*, numBands> memories;
        unsigned activeMask = 0;
        size_t channels = block.getNumChannels();
        forEachBand(
            [&](auto& band, int index)
            {
                band.pickUpCoefficients();
                sections[(size_t)index] = band.getAudioSection();
                memories[(size_t)index] = band.getMemories();
                if (!bandBypassed[(size_t)index].load(std::memory_order_relaxed))
                    activeMask |= 1u << index;
                channels = std::min(channels, band.getNumChannels());
            });
        if (channels == 0)
            return;

        const bool jump = glideSeconds <= 0.0 || startAtOnce;
        startAtOnce = false;
        for (size_t b = 0; b < numBands; ++b)
        {
            const auto& c = sections[b];
            const typename Glide<glideSize>::Values values{c.b0, c.b1, c.b2,
                                                           c.a1, c.a2, (activeMask >> b) & 1u ? 1.0 : 0.0};
            if (jump)
            {
                glides[b].jumpTo(values);
                waypoints[b] = rampPoint(values);
            }
            else
            {
                glides[b].setTarget(values);
            }
        }

        // While any band moves, the block runs in short stretches through the ramped kernel; the
        // rest of it, once every band has arrived, through the exact one.
        size_t done = 0;
        const size_t numSamples = block.getNumSamples();
        while (done < numSamples && isGliding())
        {
            const size_t length = std::min(nextStretch, numSamples - done);
            std::array<BandKernel::Ramp, numBands> ramps;
            double distance = 0.0;
            for (size_t b = 0; b < numBands; ++b)
            {
                if (!glides[b].isMoving())
                {
                    ramps[b] = {waypoints[b], {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}};
                    continue;
                }
                distance = std::max(distance, glides[b].advance(glideFactors[length], glideArrival));
                const auto next = rampPoint(glides[b].value());
                ramps[b] = rampBetween(waypoints[b], next, length);
                waypoints[b] = next;
            }
            runPairs(block.getSubBlock(done, length), channels, memories,
                     [&](float* const* pointers, size_t count, size_t n, BandKernel::Memory* const* mems) {
                         BandKernel::processRamped(pointers, count, n, ramps.data(), mems, numBands, output);
                     });
            done += length;
            nextStretch = distance > farFromTarget ? shortStretch : longStretch;
        }
        if (done == numSamples)
            return;

        const auto rest = block.getSubBlock(done, numSamples - done);
        runPairs(rest, channels, memories,
                 [&](float* const* pointers, size_t count, size_t n, BandKernel::Memory* const* mems) {
                     BandKernel::process(pointers, count, n, sections.data(), mems, numBands, activeMask,
                                         output);
                 });
    }

    static BandKernel::RampValues rampPoint(const typename Glide<glideSize>::Values& v) noexcept
    {
        return {v[0], v[1], v[2], v[3], v[4], v[5], 1.0 - v[5] + v[5] * v[0]};
    }

    static BandKernel::Ramp rampBetween(const BandKernel::RampValues& a, const BandKernel::RampValues& b,
                                        size_t length) noexcept
    {
        const double scale = 1.0 / (double)length;
        return {a,
                {(b.b0 - a.b0) * scale, (b.b1 - a.b1) * scale, (b.b2 - a.b2) * scale, (b.a1 - a.a1) * scale,
                 (b.a2 - a.a2) * scale, (b.wet - a.wet) * scale, (b.direct - a.direct) * scale}};
    }

    // Pairs share a kernel call; the kernel keeps each channel's arithmetic separate.
    template <typename Kernel>
    static void runPairs(const juce::dsp::AudioBlock<SampleType>& block, size_t channels,
                         const std::array<BandKernel::Memory*, numBands>& memories, Kernel&& kernel) noexcept
    {
        for (size_t first = 0; first < channels; first += 2)
        {
            const auto count = std::min<size_t>(2, channels - first);
            std::array<float*, 2> pointers{};
            std::array<BandKernel::Memory*, numBands> channelMemories;
            for (size_t ch = 0; ch < count; ++ch)
                pointers[ch] = block.getChannelPointer(first + ch);
            for (size_t b = 0; b < numBands; ++b)
                channelMemories[b] = memories[b] + first;
            kernel(pointers.data(), count, block.getNumSamples(), channelMemories.data());
        }
    }

    bool tryAcquire()
    {
        bool expected = false;
        return inUse.compare_exchange_strong(expected, true);
    }

    void applyPendingUpdates()
    {
        // Every holder of inUse re-checks the pending flag after releasing it, so a request that
        // found inUse taken is always picked up by the holder that made it wait.
        while (pending.load())
        {
            if (!tryAcquire())
                return;

            if (pending.exchange(false))
            {
                Records records;
                if (recordSource)
                {
                    records = recordSource();
                }
                else
                {
                    const juce::SpinLock::ScopedLockType sl(latestLock);
                    records = latest;
                }
                applyRecords(records);
            }
            inUse.store(false);
        }
    }

    void applyRecords(const Records& records)
    {
        forEachBand(
            [&](auto& band, int index)
            {
                band.parameter(records[(size_t)index]);
                bandBypassed[(size_t)index].store(records[(size_t)index].bypass);
            });
        coefficientGeneration.fetch_add(1);
    }

    template <typename Fn> void forEachBand(Fn&& fn)
    {
        std::apply(
            [&](auto&... band)
            {
                int index = 0;
                (fn(band, index++), ...);
            },
            filters);
    }

    std::tuple<Filter<SampleType>, Filter<SampleType>, Filter<SampleType>, Filter<SampleType>,
               Filter<SampleType>, Filter<SampleType>>
        filters;
    std::array<std::atomic<bool>, numBands> bandBypassed{};

    std::atomic<bool> pending{false};
    std::atomic<juce::uint32> coefficientGeneration{0};
    std::function<Records()> recordSource;

    // The audio thread's side of gliding: each band's path over its five coefficients and the
    // share of its output it hands on, and the waypoint it last reached.
    // A band is taken to have arrived once its path is this close to the target: far below
    // what single precision resolves, so the last step to the exact target is never heard.
    static constexpr double glideArrival = 2.0e-8;
    double glideSeconds = 0.0;
    // Coefficient distance beyond which a path takes the short stretches.
    // Coefficient distance beyond which a path takes the short stretches.
    static constexpr double farFromTarget = 0.05;
    size_t longStretch = 48, shortStretch = 16, nextStretch = 16;
    // Until prepare sets them, a glide arrives in one stretch.
    std::array<double, maxWaypointLength + 1> glideFactors = []
    {
        std::array<double, maxWaypointLength + 1> ones{};
        ones.fill(1.0);
        return ones;
    }();
    std::array<Glide<glideSize>, numBands> glides;
    std::array<BandKernel::RampValues, numBands> waypoints{};
    bool startAtOnce = true;
    juce::SpinLock latestLock; // guards `latest` between updaters when there is no record source
    Records latest{};
    bool hasLatest = false;
};
