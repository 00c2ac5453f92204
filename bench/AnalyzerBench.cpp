// Cost of the analyzer's work: feeding a collector on the audio thread, and one analyzer step
// on the message thread (hand-over of a collected block, one 2048-point frame, frame pulled).
#include <benchmark/benchmark.h>

#include "gui/SpectrumAnalyzer.h"

namespace
{
juce::AudioBuffer<float> noiseBlock(int numSamples)
{
    juce::Random random(42);
    juce::AudioBuffer<float> block(1, numSamples);
    for (int i = 0; i < numSamples; ++i)
        block.setSample(0, i, random.nextFloat() * 2.0f - 1.0f);
    return block;
}
} // namespace

static void BM_CollectorFeed512(benchmark::State& state)
{
    StereoSumFifo<juce::AudioBuffer<float>> collector;
    collector.prepare(512);
    const auto block = noiseBlock(512);
    juce::AudioBuffer<float> pulled(1, 512);

    for (auto _ : state)
    {
        collector.updateSingleChannel(block, 0);
        collector.pullBlock(pulled); // keeps the queue from filling up
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CollectorFeed512);

static void BM_AnalyzerStep2048(benchmark::State& state)
{
    StereoSumFifo<juce::AudioBuffer<float>> collector;
    collector.prepare(2048);
    FFTDataGenerator<std::vector<float>> generator;
    generator.changeOrder(order2048);

    const auto block = noiseBlock(2048);
    juce::AudioBuffer<float> collected(1, 2048);
    std::vector<float> frame(4096);
    collector.updateSingleChannel(block, 0);

    for (auto _ : state)
    {
        collector.updateSingleChannel(block, 0); // hands over the previous block
        collector.pullBlock(collected);
        generator.produceFFTDataForRendering(collected, -48.0f);
        generator.pullFrame(frame);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_AnalyzerStep2048);
