// Cost of what the editor's display does on the message thread: one analyzer tick (every block
// that 60 Hz leaves queued at 48 kHz with 512-sample blocks, both channels), painting the
// analyzer, and painting the response curve at its design size.
#include <benchmark/benchmark.h>

#include "ParameterAccess.h"
#include "state/PluginParameter.h"
#include "PluginProcessor.h"
#include "gui/ResponseCurveComponent.h"
#include "gui/SpectrumAnalyzer.h"

using parameteraccess::setPlain;

namespace
{
juce::AudioBuffer<float> noiseBlock(int numSamples, int seed)
{
    juce::Random random(seed);
    juce::AudioBuffer<float> block(1, numSamples);
    for (int i = 0; i < numSamples; ++i)
        block.setSample(0, i, random.nextFloat() * 2.0f - 1.0f);
    return block;
}
} // namespace

// 48000 / 512 = 93.75 blocks a second, 1.56 per 16 ms tick: ticks alternate between one and two
// queued blocks per channel. Each iteration queues the blocks of two ticks (3 per channel) and
// runs two ticks, so the figure is the cost of two ticks.
static void BM_AnalyzerTwoTicks48k512(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    StereoSumFifo<juce::AudioBuffer<float>> left, right;
    left.prepare(512);
    right.prepare(512);
    std::atomic<double> rate{48000.0};
    SpectrumAnalyzer analyzer(&left, &right, rate, true);
    analyzer.stopTimer();
    analyzer.setBounds(0, 0, 570, 203);
    analyzer.setVisible(true);

    const auto blockA = noiseBlock(512, 1);
    const auto blockB = noiseBlock(512, 2);

    for (auto _ : state)
    {
        for (int i = 0; i < 3; ++i)
        {
            left.updateSingleChannel(blockA, 0);
            right.updateSingleChannel(blockB, 0);
        }
        analyzer.timerCallback();
        analyzer.timerCallback();
        benchmark::DoNotOptimize(analyzer.getLeftProducer().getPath().getBounds());
    }
}
BENCHMARK(BM_AnalyzerTwoTicks48k512)->Unit(benchmark::kMicrosecond);

// Argument 1: with the grid image, 0: the two lines only (shows what the lines cost).
static void BM_AnalyzerPaint570x203(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    StereoSumFifo<juce::AudioBuffer<float>> left, right;
    left.prepare(512);
    right.prepare(512);
    std::atomic<double> rate{48000.0};
    SpectrumAnalyzer analyzer(&left, &right, rate, state.range(0) != 0);
    analyzer.stopTimer();
    analyzer.setBounds(0, 0, 570, 203);
    analyzer.setVisible(true);

    const auto block = noiseBlock(512, 3);
    for (int i = 0; i < 8; ++i)
    {
        left.updateSingleChannel(block, 0);
        right.updateSingleChannel(block, 0);
    }
    analyzer.timerCallback();

    juce::Image canvas(juce::Image::ARGB, 570, 203, true);
    for (auto _ : state)
    {
        juce::Graphics g(canvas);
        analyzer.paint(g);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AnalyzerPaint570x203)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

static void BM_CurvePaint570x255(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    PluginProcessor processor;
    processor.prepareToPlay(48000.0, 512);
    auto& parameters = processor.getState();
    setPlain(parameters, ParamIDs::bandGain[1], 6.0f);
    setPlain(parameters, ParamIDs::bandGain[2], -9.0f);
    setPlain(parameters, ParamIDs::bandGain[3], 4.0f);

    ResponseCurveComponent curve(processor.getParameterReferences(), processor.getEqualizer(),
                                 processor.selectedBand);
    curve.setBounds(0, 0, 570, 255);

    juce::Image canvas(juce::Image::ARGB, 570, 255, true);
    for (auto _ : state)
    {
        juce::Graphics g(canvas);
        curve.paint(g); // the curve and handles; the strips repaint only when they change
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CurvePaint570x255)->Unit(benchmark::kMicrosecond);
