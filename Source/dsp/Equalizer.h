// Six bands in a fixed chain, with the update protocol that lets any thread change the bands
// while the audio thread runs them and the response curve reads them.
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <functional>
#include <utility>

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
        for (auto& band : filters)
            band.prepare(spec);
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

    // Where the current records come from: the processor reads them from its parameters' atomic
    // values. Whoever applies a pending update reads them itself at that moment, so an update
    // never carries records that a later change on another thread has already overtaken, and
    // takes no lock but the band locks on any thread, the audio thread included (hosts may
    // deliver automation there). Set once, before the equalizer is shared between threads.
    void setRecordSource(std::function<Records()> source) { recordSource = std::move(source); }

    // Any thread, after the record source changed: brings the six bands to its latest records.
    // Never blocks on a reader or on another updater; one that finds the bands busy leaves the
    // work to whoever holds them, which applies it before letting go.
    void update()
    {
        pending.store(true);
        applyPendingUpdates();
    }

    // Applies six records in one update, for an equalizer that has no record source.
    void parameter(const Records& records)
    {
        jassert(!recordSource);
        {
            const juce::SpinLock::ScopedLockType sl(latestLock);
            latest = records;
        }
        update();
    }

    // The response curve's view of the bands: holds the equalizer's in-use flag for its lifetime,
    // so no update changes what it reads. Empty when the flag was taken (an update in progress);
    // the reader then draws nothing and tries again later, never waiting.
    class Reader
    {
    public:
        Reader(Reader&& other) noexcept : equalizer(std::exchange(other.equalizer, nullptr)) {}
        Reader& operator=(Reader&&) = delete;
        ~Reader()
        {
            if (equalizer != nullptr)
                equalizer->releaseAfterReading();
        }

        explicit operator bool() const noexcept { return equalizer != nullptr; }

        const Record& record(int band) const
        {
            return equalizer->filters[(size_t)band].getCurrentParameter();
        }
        // The rate the coefficients were computed for; it changes only together with them.
        double designRate() const { return equalizer->filters[0].getDesignRate(); }
        // The number of updates applied before this view was taken.
        juce::uint32 generation() const { return equalizer->getCoefficientGeneration(); }
        // The magnitude of the bands whose bits are set in `bands` (band 1 is bit 0; all six
        // unless given) in a row at a frequency, at the rate they were designed for.
        double magnitudeAt(double frequency, unsigned bands = (1u << numBands) - 1u) const
        {
            const auto rate = designRate();
            double magnitude = 1.0;
            for (size_t b = 0; b < numBands; ++b)
                if ((bands >> b) & 1u)
                    magnitude *= equalizer->filters[b].getMagnitudeForFrequency(frequency, rate);
            return magnitude;
        }

    private:
        friend class Equalizer;
        explicit Reader(Equalizer* owner) noexcept : equalizer(owner) {}
        Equalizer* equalizer;
    };

    Reader tryRead() { return Reader(tryAcquire() ? this : nullptr); }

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
        for (auto& band : filters)
            band.reset();
    }

    const Filter<SampleType>& getBand(int index) const { return filters[(size_t)index]; }

    // Audio thread, after a block ran: what auditioning a band lets through, as of that block.
    const BandAudition::Shape& getAuditionShape(int index) const noexcept
    {
        return filters[(size_t)index].getAuditionShape();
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

private:
    friend struct EqualizerTestAccess; // lets a test hand one equalizer's memories to another

    void run(const juce::dsp::AudioBlock<SampleType>& block, BandKernel::Output output) noexcept
    {
        static_assert(std::is_same_v<SampleType, float>, "the band kernel runs single precision");

        std::array<BandKernel::Section, numBands> sections;
        std::array<BandKernel::Memory*, numBands> memories;
        size_t channels = block.getNumChannels();
        for (size_t b = 0; b < numBands; ++b)
        {
            auto& band = filters[b];
            band.pickUpCoefficients();
            sections[b] = band.getAudioSection();
            memories[b] = band.getMemories();
            channels = std::min(channels, band.getNumChannels());
        }
        if (channels == 0)
            return;

        const bool jump = glideSeconds <= 0.0 || startAtOnce;
        startAtOnce = false;

        // A band moves to a new placement while it hands nothing on: it fades out where it was,
        // changes over, and fades in where it goes. One channel has no placement to change.
        unsigned activeMask = 0;
        bool anyPlaced = false;
        for (size_t b = 0; b < numBands; ++b)
        {
            const auto wanted = placementFromIndex(bandPlacement[b].load(std::memory_order_relaxed));
            if (wanted != placements[b] &&
                (jump || channels < 2 || (!glides[b].isMoving() && glides[b].value()[5] == 0.0)))
                changePlacement(b, wanted, channels >= 2);
            if (!bandBypassed[b].load(std::memory_order_relaxed) && wanted == placements[b])
                activeMask |= 1u << b;
            lanes[b] = lanesFor(placements[b]);
            anyPlaced = anyPlaced || placements[b] != Placement::Stereo;
        }
        const BandKernel::Lanes* placed = anyPlaced && channels >= 2 ? lanes.data() : nullptr;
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
                         BandKernel::processRamped(pointers, count, n, ramps.data(), mems, numBands, output,
                                                   placed);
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
                                         output, placed);
                 });
    }

    static BandKernel::Lanes lanesFor(Placement placement) noexcept
    {
        switch (placement)
        {
        case Placement::Left:
            return {true, false, false};
        case Placement::Right:
            return {false, true, false};
        case Placement::Mid:
            return {true, false, true};
        case Placement::Side:
            return {false, true, true};
        case Placement::Stereo:
            break;
        }
        return {};
    }

    // Audio thread, while the band hands nothing on (or before it has run): a band that changes
    // between left/right and mid/side starts from rest, as its memories describe the other pair.
    void changePlacement(size_t band, Placement to, bool stereo) noexcept
    {
        if (stereo && worksOnMidSide(to) != worksOnMidSide(placements[band]))
            filters[band].reset();
        placements[band] = to;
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

    void releaseAfterReading()
    {
        inUse.store(false);
        applyPendingUpdates();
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
        for (size_t b = 0; b < numBands; ++b)
        {
            filters[b].parameter(records[b]);
            bandBypassed[b].store(records[b].bypass);
            bandPlacement[b].store(records[b].placement);
        }
        coefficientGeneration.fetch_add(1);
    }

    // Taken while an update runs and while a Reader exists; nobody ever waits for it.
    std::atomic<bool> inUse{false};
    std::array<Filter<SampleType>, numBands> filters; // band 1 to band 6

    std::array<std::atomic<bool>, numBands> bandBypassed{};
    std::array<std::atomic<int>, numBands> bandPlacement{}; // Placement indices, all Stereo at first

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
    // Audio thread: where each band works now, and the lanes that follow from it.
    std::array<Placement, numBands> placements{};
    std::array<BandKernel::Lanes, numBands> lanes{};
    juce::SpinLock latestLock; // guards `latest` between updaters when there is no record source
    Records latest{};
};
