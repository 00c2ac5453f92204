// The equalizer product: its six-band filter chain, the processor that runs the signal path
// on the host's audio thread, and the state it hands to the host.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <functional>
#include <tuple>

#include "PluginParameter.h"
#include "TandrelProcessor.h"

//==============================================================================
// One band: a second-order IIR section of one of six shapes, run once per channel with one
// shared coefficient object, so a coefficient change reaches every channel without touching
// the filters' memories.
template <typename SampleType>
class Filter
{
public:
    struct Parameter
    {
        bool bypass = false;
        int type = 2; // index into bandTypeNames(): HighPass, LowShelf, Peak1, Peak2, HighShelf, LowPass
        float frequency = 1000.0f;
        float gain = 0.0f;
        float quality = 0.707f;

        bool operator==(const Parameter& o) const
        {
            return bypass == o.bypass && type == o.type && frequency == o.frequency && gain == o.gain &&
                   quality == o.quality;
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
        numChannelFilters = newSpec.numChannels;
        duplicator.prepare(newSpec);
    }

    // The six raw coefficients b0, b1, b2, a0, a1, a2 for a record at a sample rate.
    static std::array<SampleType, 6> makeCoefficients(const Parameter& p, double fs)
    {
        using Maker = juce::dsp::IIR::ArrayCoefficients<SampleType>;
        const SampleType gainFactor =
            p.gain > SampleType(-100) ? std::pow(SampleType(10), p.gain * SampleType(0.05)) : SampleType(0);

        switch (p.type)
        {
        case 0: return Maker::makeHighPass(fs, p.frequency, p.quality);
        case 1: return Maker::makeLowShelf(fs, p.frequency, p.quality, gainFactor);
        case 4: return Maker::makeHighShelf(fs, p.frequency, p.quality, gainFactor);
        case 5: return Maker::makeLowPass(fs, p.frequency, p.quality);
        case 2:
        case 3:
        default: return Maker::makePeakFilter(fs, p.frequency, p.quality, gainFactor);
        }
    }

    void parameter(const Parameter& p)
    {
        const auto raw = makeCoefficients(p, sampleRate.load());
        const juce::SpinLock::ScopedLockType sl(lock);
        *duplicator.state = raw;
        currentParameter = p;
    }

    void process(const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept
    {
        const juce::SpinLock::ScopedLockType sl(lock);

        // Channels beyond the prepared filters pass through untouched.
        auto block = context.getOutputBlock();
        const auto channels = std::min(block.getNumChannels(), numChannelFilters);
        if (channels == 0)
            return;

        auto sub = block.getSubsetChannelBlock(0, channels);
        juce::dsp::ProcessContextReplacing<SampleType> subContext(sub);
        subContext.isBypassed = context.isBypassed;
        duplicator.process(subContext);
    }

    void reset() noexcept
    {
        const juce::SpinLock::ScopedLockType sl(lock);
        duplicator.reset();
    }

    double getSampleRate() const { return sampleRate.load(); }

    juce::SpinLock lock;
    juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<SampleType>, Coefficients> duplicator;
    juce::dsp::ProcessSpec spec{44100.0, 0, 0};
    Parameter currentParameter;

private:
    // The rate the coefficients are computed for; read by updaters on any thread.
    std::atomic<double> sampleRate{44100.0};
    size_t numChannelFilters = 0;
};

//==============================================================================
// Six bands in a fixed chain. Updates and the response curve's reading exclude each other
// through inUse without ever waiting: whoever finds it taken leaves the work to its holder.
// An update that cannot run at once is kept as pending and applied by whoever releases inUse
// next, so the bands always end up matching the latest records and the current sample rate.
template <typename SampleType>
class Equalizer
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

    // Recomputes the bands from the current records, for example after a change of sample rate.
    void refresh()
    {
        if (!recordSource)
        {
            const juce::SpinLock::ScopedLockType sl(latestLock);
            if (!hasLatest)
                return;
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

    void process(const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept
    {
        forEachBand([&](auto& band, int index) {
            auto bandContext = context;
            bandContext.isBypassed = bandBypassed[(size_t)index].load(std::memory_order_relaxed);
            band.process(bandContext);
        });
    }

    // Clears every band's filter memory (for example after non-finite input poisoned it).
    void reset() noexcept
    {
        forEachBand([](auto& band, int) { band.reset(); });
    }

    template <int Index>
    Filter<SampleType>& getBand() { return std::get<Index>(filters); }

    Filter<SampleType>& getBand(int index)
    {
        Filter<SampleType>* result = nullptr;
        forEachBand([&](auto& band, int i) {
            if (i == index)
                result = &band;
        });
        jassert(result != nullptr);
        return *result;
    }

    bool isBandBypassed(int index) const { return bandBypassed[(size_t)index].load(); }
    bool hasPendingUpdate() const { return pending.load(); }

    std::atomic<bool> inUse{false};

private:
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
        forEachBand([&](auto& band, int index) {
            band.parameter(records[(size_t)index]);
            bandBypassed[(size_t)index].store(records[(size_t)index].bypass);
        });
    }

    template <typename Fn>
    void forEachBand(Fn&& fn)
    {
        std::apply(
            [&](auto&... band) {
                int index = 0;
                (fn(band, index++), ...);
            },
            filters);
    }

    std::tuple<Filter<SampleType>, Filter<SampleType>, Filter<SampleType>, Filter<SampleType>, Filter<SampleType>,
               Filter<SampleType>>
        filters;
    std::array<std::atomic<bool>, numBands> bandBypassed{};

    std::atomic<bool> pending{false};
    std::function<Records()> recordSource;
    juce::SpinLock latestLock; // guards `latest` between updaters when there is no record source
    Records latest{};
    bool hasLatest = false;
};

//==============================================================================
class PluginProcessor final : public TandrelProcessor, public juce::AudioProcessorValueTreeState::Listener
{
public:
    PluginProcessor();
    ~PluginProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    using juce::AudioProcessor::processBlock;
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    juce::AudioProcessorValueTreeState& getState() override;
    juce::String getVersionString() override;
    juce::String getPluginNameWithoutSpaces() const override;

    void parameterChanged(const juce::String& parameterID, float newValue) override;

    // The six band records built from the current parameter values, band 1 first.
    Equalizer<float>::Records makeBandRecords() const;

    juce::Value selectedBand;

private:
    void updateEqualizer();

    juce::AudioProcessorValueTreeState parameters;

    juce::AudioParameterFloat* inGain = nullptr;
    juce::AudioParameterFloat* outGain = nullptr;
    std::array<juce::AudioParameterBool*, ParamIDs::numBands> bandBypass{};
    std::array<juce::AudioParameterChoice*, ParamIDs::numBands> bandType{};
    std::array<juce::AudioParameterFloat*, ParamIDs::numBands> bandFrequency{};
    std::array<juce::AudioParameterFloat*, ParamIDs::numBands> bandGain{};
    std::array<juce::AudioParameterFloat*, ParamIDs::numBands> bandQuality{};
    juce::AudioParameterBool* processStereoMode = nullptr;
    juce::AudioParameterBool* prePostMode = nullptr;
    juce::AudioParameterFloat* dryWet = nullptr;

public:
    Equalizer<float> equalizer;

private:
    juce::dsp::DryWetMixer<float> dryWetMixer;
    juce::ValueTree factoryPresets; // the embedded factory preset document, parsed once
    int preparedBlockSize = 0;
    int preparedMixerChannels = 1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginProcessor)
};
