// Cost of the whole processBlock at 48 kHz, stereo, 512-sample blocks (and its variants: mono,
// bypassed bands, other block sizes), against the floor of the same six biquads run as plain
// scalar loops, channel by channel and sample by sample. Reported per frame.
#include <benchmark/benchmark.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

#include "ParameterAccess.h"
#include "PluginProcessor.h"

using parameteraccess::setPlain;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int defaultBlockSize = 512;

const Filter<float>::Parameter sixActiveBands[] = {
    {false, bandTypeIndex(BandType::HighPass), 30.0f, 0.0f, 0.707f},
    {false, bandTypeIndex(BandType::LowShelf), 100.0f, 3.0f, 0.707f},
    {false, bandTypeIndex(BandType::Peak1), 1000.0f, 6.0f, 1.0f},
    {false, bandTypeIndex(BandType::Peak2), 3000.0f, -4.0f, 2.0f},
    {false, bandTypeIndex(BandType::HighShelf), 8000.0f, 2.0f, 0.707f},
    {false, bandTypeIndex(BandType::LowPass), 18000.0f, 0.0f, 0.707f},
};

void fillNoise(juce::AudioBuffer<float>& buffer)
{
    juce::Random random(42);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample(ch, i, (random.nextFloat() * 2.0f - 1.0f) * 0.25f);
}

struct Setup
{
    bool activeBands = true;
    int channels = 2;
    int blockSize = defaultBlockSize;
    int bypassedBands = 0;                 // the first this many bands bypassed
    bool moving = false;                   // every band always on its way to a new frequency (see below)
    bool countUpdates = false;             // with moving: the parameter updates count as well
    const Placement* placements = nullptr; // one per band; all Stereo when null
    int auditionedBand = -1;               // the band the editor would have heard alone
};

// Six bands on every placement there is (one twice); in chain order, and alternating between the
// left/right and mid/side pairs so that the chain changes pairs before every band.
constexpr Placement everyPlacement[] = {Placement::Stereo, Placement::Left, Placement::Right,
                                        Placement::Mid,    Placement::Side, Placement::Left};
constexpr Placement alternatingPlacements[] = {Placement::Left, Placement::Mid,  Placement::Right,
                                               Placement::Side, Placement::Left, Placement::Mid};

void runProcessBlock(benchmark::State& state, Setup setup)
{
    juce::ScopedJuceInitialiser_GUI juce;
    PluginProcessor processor;
    const auto& bands = processor.getParameterReferences().bands;
    if (setup.activeBands)
        for (size_t band = 0; band < 6; ++band)
        {
            const auto& b = sixActiveBands[band];
            setPlain(bands[band].type, (float)b.type);
            setPlain(bands[band].frequency, b.frequency);
            setPlain(bands[band].gain, b.gain);
            setPlain(bands[band].quality, b.quality);
        }
    for (size_t band = 0; band < (size_t)setup.bypassedBands; ++band)
        setPlain(bands[band].bypass, 1.0f);
    for (size_t band = 0; band < 6 && setup.placements != nullptr; ++band)
        setPlain(bands[band].placement, (float)placementIndex(setup.placements[band]));

    const auto set = setup.channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(set);
    layout.outputBuses.add(set);
    if (!processor.setBusesLayout(layout))
    {
        state.SkipWithError("layout refused");
        return;
    }
    processor.setRateAndBufferSizeDetails(sampleRate, setup.blockSize);
    processor.prepareToPlay(sampleRate, setup.blockSize);
    processor.setAuditionedBand(setup.auditionedBand);

    juce::AudioBuffer<float> source(setup.channels, setup.blockSize), block(setup.channels, setup.blockSize);
    fillNoise(source);
    juce::MidiBuffer midi;
    size_t blockCount = 0;
    // Looked up once, as a host holds its parameter objects.
    std::array<juce::RangedAudioParameter*, 6> frequencies{};
    for (size_t band = 0; band < 6; ++band)
        frequencies[band] = processor.getState().getParameter(ParamIDs::bandFrequency[band]);
    for (auto _ : state)
    {
        if (setup.moving)
        {
            // One band a block, as host automation would, each a few per cent away from where
            // it was: a change takes far longer than six blocks to arrive, so all six bands
            // glide all the time. The update this starts on the calling thread is counted only
            // in the variant that says so.
            if (!setup.countUpdates)
                state.PauseTiming();
            const size_t band = blockCount % 6;
            const float factor = (blockCount / 6) % 2 == 0 ? 1.03f : 1.0f;
            frequencies[band]->setValueNotifyingHost(
                frequencies[band]->convertTo0to1(sixActiveBands[band].frequency * factor));
            ++blockCount;
            if (!setup.countUpdates)
                state.ResumeTiming();
        }
        block.makeCopyOf(source, true);
        processor.processBlock(block, midi);
        benchmark::DoNotOptimize(block.getReadPointer(setup.channels - 1)[setup.blockSize - 1]);
    }
    // Items are frames (stereo unless the name says mono): ns per frame = 1e9 / items_per_second.
    state.SetItemsProcessed((int64_t)state.iterations() * setup.blockSize);
}

void BM_ProcessBlockDefaults(benchmark::State& state)
{
    runProcessBlock(state, {false});
}
void BM_ProcessBlockSixActiveBands(benchmark::State& state)
{
    runProcessBlock(state, {});
}
// Band 3 heard alone (its fade long finished): the bands keep running under the audition.
void BM_ProcessBlockSixActiveBandsAuditioned(benchmark::State& state)
{
    runProcessBlock(state, {.auditionedBand = 2});
}
void BM_ProcessBlockSixBandsPlaced(benchmark::State& state)
{
    runProcessBlock(state, {.placements = everyPlacement});
}
void BM_ProcessBlockSixBandsPlacedAlternating(benchmark::State& state)
{
    runProcessBlock(state, {.placements = alternatingPlacements});
}
void BM_ProcessBlockSixActiveBandsMono(benchmark::State& state)
{
    runProcessBlock(state, {true, 1});
}
void BM_ProcessBlockOneBandBypassed(benchmark::State& state)
{
    runProcessBlock(state, {true, 2, defaultBlockSize, 1});
}
void BM_ProcessBlockSixBandsBypassed(benchmark::State& state)
{
    runProcessBlock(state, {true, 2, defaultBlockSize, 6});
}
void BM_ProcessBlockSixActiveBands64(benchmark::State& state)
{
    runProcessBlock(state, {true, 2, 64});
}
void BM_ProcessBlockSixActiveBands2048(benchmark::State& state)
{
    runProcessBlock(state, {true, 2, 2048});
}
void BM_ProcessBlockSixBandsMoving(benchmark::State& state)
{
    Setup setup;
    setup.moving = true;
    runProcessBlock(state, setup);
}
void BM_ProcessBlockSixBandsMovingWithUpdates(benchmark::State& state)
{
    Setup setup;
    setup.moving = true;
    setup.countUpdates = true;
    runProcessBlock(state, setup);
}

struct Section
{
    float b0, b1, b2, a1, a2;
};

std::array<Section, 6> floorSections()
{
    std::array<Section, 6> sections{};
    for (size_t i = 0; i < 6; ++i)
    {
        const auto raw = Filter<float>::makeCoefficients(sixActiveBands[i], sampleRate);
        sections[i] = {raw[0] / raw[3], raw[1] / raw[3], raw[2] / raw[3], raw[4] / raw[3], raw[5] / raw[3]};
    }
    return sections;
}

// The same six sections in transposed direct form II, one channel after the other and one
// section after the other, with nothing else around them.
void BM_PlainSixBiquadFloor(benchmark::State& state)
{
    const auto sections = floorSections();
    std::array<std::array<float, 2>, 12> memory{};

    juce::AudioBuffer<float> source(2, defaultBlockSize), block(2, defaultBlockSize);
    fillNoise(source);
    for (auto _ : state)
    {
        block.makeCopyOf(source, true);
        for (int ch = 0; ch < 2; ++ch)
        {
            float* x = block.getWritePointer(ch);
            for (size_t s = 0; s < 6; ++s)
            {
                const auto c = sections[s];
                auto& m = memory[(size_t)ch * 6 + s];
                float s1 = m[0], s2 = m[1];
                for (int i = 0; i < defaultBlockSize; ++i)
                {
                    const float in = x[i];
                    const float out = c.b0 * in + s1;
                    s1 = c.b1 * in - c.a1 * out + s2;
                    s2 = c.b2 * in - c.a2 * out;
                    x[i] = out;
                }
                m = {s1, s2};
            }
        }
        benchmark::DoNotOptimize(block.getReadPointer(1)[defaultBlockSize - 1]);
    }
    // Items are stereo frames: ns per frame = 1e9 / items_per_second.
    state.SetItemsProcessed((int64_t)state.iterations() * defaultBlockSize);
}

// The floor processBlock is held to: plain scalar C++ that takes each sample of both channels
// through all six sections before the next sample, so the processor can overlap the sections'
// and channels' feedback. Same coefficients, same block copy per iteration.
void BM_SampleMajorSixBiquadFloor(benchmark::State& state)
{
    const auto sections = floorSections();
    float s1[2][6] = {}, s2[2][6] = {};

    juce::AudioBuffer<float> source(2, defaultBlockSize), block(2, defaultBlockSize);
    fillNoise(source);
    for (auto _ : state)
    {
        block.makeCopyOf(source, true);
        float* left = block.getWritePointer(0);
        float* right = block.getWritePointer(1);
        for (int i = 0; i < defaultBlockSize; ++i)
        {
            float x[2] = {left[i], right[i]};
            for (size_t s = 0; s < 6; ++s)
            {
                const auto c = sections[s];
                for (int ch = 0; ch < 2; ++ch)
                {
                    const float in = x[ch];
                    const float out = c.b0 * in + s1[ch][s];
                    s1[ch][s] = c.b1 * in - c.a1 * out + s2[ch][s];
                    s2[ch][s] = c.b2 * in - c.a2 * out;
                    x[ch] = out;
                }
            }
            left[i] = x[0];
            right[i] = x[1];
        }
        benchmark::DoNotOptimize(block.getReadPointer(1)[defaultBlockSize - 1]);
    }
    // Items are stereo frames: ns per frame = 1e9 / items_per_second.
    state.SetItemsProcessed((int64_t)state.iterations() * defaultBlockSize);
}
} // namespace

BENCHMARK(BM_ProcessBlockDefaults)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ProcessBlockSixActiveBands)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ProcessBlockSixActiveBandsAuditioned)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ProcessBlockSixBandsPlaced)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ProcessBlockSixBandsPlacedAlternating)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ProcessBlockSixActiveBandsMono)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ProcessBlockOneBandBypassed)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ProcessBlockSixBandsBypassed)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ProcessBlockSixActiveBands64)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ProcessBlockSixActiveBands2048)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ProcessBlockSixBandsMoving)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ProcessBlockSixBandsMovingWithUpdates)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainSixBiquadFloor)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SampleMajorSixBiquadFloor)->Repetitions(5)->ReportAggregatesOnly(true);
