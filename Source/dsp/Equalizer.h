// Six bands in a fixed chain, with the update protocol that lets any thread change the bands
// while the audio thread runs them and the response curve reads them.
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <functional>
#include <tuple>

#include "dsp/Filter.h"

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

    void prepare(const juce::dsp::ProcessSpec& spec)
    {
        forEachBand([&](auto& band, int) { band.prepare(spec); });
    }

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

        // Pairs share a kernel call; the kernel keeps each channel's arithmetic separate.
        for (size_t first = 0; first < channels; first += 2)
        {
            const auto count = std::min<size_t>(2, channels - first);
            std::array<float*, 2> pointers{};
            std::array<BandKernel::Memory*, numBands> channelMemories;
            for (size_t ch = 0; ch < count; ++ch)
                pointers[ch] = block.getChannelPointer(first + ch);
            for (size_t b = 0; b < numBands; ++b)
                channelMemories[b] = memories[b] + first;
            BandKernel::process(pointers.data(), count, block.getNumSamples(), sections.data(),
                                channelMemories.data(), numBands, activeMask, output);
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
    juce::SpinLock latestLock; // guards `latest` between updaters when there is no record source
    Records latest{};
    bool hasLatest = false;
};
