// What an open editor costs: how often the refresh timer really repaints which areas, the
// message thread's CPU while the editor is on screen, the process CPU with audio running through
// a real device with the editor open and closed, and the memory each further editor adds.
// Needs a display (xvfb-run); the audio case also needs a paced audio device (see
// scripts/measure-editor.sh, which provides a private JACK dummy server behind ALSA).
#include <benchmark/benchmark.h>

#include <juce_audio_utils/juce_audio_utils.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <sys/resource.h>

#include "../tests/EditorTestSupport.h"
#include "gui/Images.h"
#include "gui/PluginEditor.h"
#include "PluginProcessor.h"

// The framework's own step of its message loop (defined for every platform, not in its headers):
// dispatches the next event, sleeping until one arrives unless told to return at once.
namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace
{
struct GuiRuntime
{
    juce::ScopedJuceInitialiser_GUI init;
};
GuiRuntime& gui()
{
    editortest::prepareDisplayForWindows();
    // Editors opened at another size remember it: in a folder of this run, not the user's.
    static const juce::File settingsFolder = []
    {
        auto folder = juce::File::createTempFile("tandrel-bench-config");
        folder.createDirectory();
        setenv("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
        return folder;
    }();
    // Never shut down: JUCE must not be torn down from a static destructor after other statics
    // it relies on are gone; the process exit reclaims everything.
    static GuiRuntime* runtime = new GuiRuntime();
    return *runtime;
}

// Transparent, click-through component that counts how often the peer paints its area.
struct PaintProbe final : juce::Component
{
    PaintProbe() { setInterceptsMouseClicks(false, false); }
    void paint(juce::Graphics&) override { ++paints; }
    int paints = 0;
};

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double)ts.tv_sec + ts.tv_nsec * 1e-9;
}

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return (double)resident * (double)getpagesize() / (1024.0 * 1024.0);
}

// Anonymous resident memory only (heap and other private allocations), without the pages of
// the binary itself: code and the embedded artwork bytes that decoding reads, which the kernel
// can drop at any time.
double anonymousResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("RssAnon:", 0) == 0)
            return std::stod(line.substr(8)) / 1024.0;
    return 0.0;
}

// Runs the message loop for a while the way an application's loop runs: asleep until an event
// arrives. (The framework's timed loop wakes every millisecond to look for events, a thousand
// wake-ups a second that no host's or application's loop makes, and that weighed on every
// figure here.) A 100 ms timer makes sure the loop comes round to see that the time is up.
void run(double seconds)
{
    struct Pacer final : juce::Timer
    {
        void timerCallback() override {}
    } pacer;
    pacer.startTimer(100);
    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue(false);
}
} // namespace

// Per second of wall time with one editor on screen: paints of the meter, readout and curve
// areas (the curve area must stay at 0: the timer never repaints it), and the message thread's
// CPU share of one core.
static void BM_EditorOnScreenRefresh(benchmark::State& state)
{
    gui();
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    PluginProcessor processor;
    processor.inputLevelLeft = processor.inputLevelRight = 0.3f;
    processor.outputLevelLeft = processor.outputLevelRight = 0.3f;
    PluginEditor editor(processor);
    editor.addToDesktop(0);
    editor.setVisible(true);

    PaintProbe meterProbe, readoutProbe, quietProbe;
    editor.mainPanel.addAndMakeVisible(meterProbe);
    meterProbe.setBounds(editor.mainPanel.inputMeter->getBounds().withHeight(10));
    editor.addAndMakeVisible(readoutProbe);
    readoutProbe.setBounds(editor.getFrequencyReadoutArea());
    editor.addAndMakeVisible(quietProbe);
    quietProbe.setBounds(designLayout::responseCurve.reduced(40));
    run(0.5);

    const double seconds = 2.0;
    double meterRate = 0, readoutRate = 0, quietRate = 0, cpu = 0;
    for (auto _ : state)
    {
        meterProbe.paints = readoutProbe.paints = quietProbe.paints = 0;
        const double cpuStart = threadCpuSeconds();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        run(seconds);
        const double elapsed = (juce::Time::getMillisecondCounterHiRes() - start) * 0.001;
        cpu = (threadCpuSeconds() - cpuStart) / elapsed;
        meterRate = meterProbe.paints / elapsed;
        readoutRate = readoutProbe.paints / elapsed;
        quietRate = quietProbe.paints / elapsed;
    }
    state.counters["meterPaintsPerSec"] = meterRate;
    state.counters["readoutPaintsPerSec"] = readoutRate;
    state.counters["curveAreaPaintsPerSec"] = quietRate;
    state.counters["repaintCallsPerSec"] = 5.0 * 1000.0 / 16.0; // two meters and three readout areas per tick
    state.counters["messageThreadCpuPercent"] = 100.0 * cpu;
    editor.removeFromDesktop();
}
BENCHMARK(BM_EditorOnScreenRefresh)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Resident memory added by the 1st, 2nd and 3rd editor open at the same time, each painted once
// at the scale given in percent (a snapshot through a Graphics of that physical scale), then what
// is still added once all three are closed and the message loop ran for three more seconds.
// Renditions of the same artwork at the same size are shared, so later editors should add little.
// "Anon" counts only anonymous memory (see anonymousResidentMegabytes()).
// Run each scale in a process of its own (--benchmark_filter=EditorMemory.*/100 or /200):
// otherwise the allocator and the caches are already warm.
static void BM_EditorMemoryPerEditor(benchmark::State& state)
{
    gui();
    const float scale = (float)state.range(0) / 100.0f;
    for (auto _ : state)
    {
        PluginProcessor processor;
        const double before = residentMegabytes(), anonymousBefore = anonymousResidentMegabytes();
        {
            std::vector<std::unique_ptr<PluginEditor>> editors;
            double previous = before, anonymousPrevious = anonymousBefore;
            for (int i = 0; i < 3; ++i)
            {
                const int builtBefore = renditionBuildCount();
                editors.push_back(std::make_unique<PluginEditor>(processor));
                editors.back()->setUserScale(scale);
                editors.back()->createComponentSnapshot(editors.back()->getLocalBounds());
                const double now = residentMegabytes(), anonymousNow = anonymousResidentMegabytes();
                const auto name = "editor" + std::to_string(i + 1);
                state.counters[name + "AddsMB"] = now - previous;
                state.counters[name + "AddsAnonMB"] = anonymousNow - anonymousPrevious;
                state.counters[name + "BuildsRenditions"] = renditionBuildCount() - builtBefore;
                previous = now;
                anonymousPrevious = anonymousNow;
            }
        }
        run(3.0);
        state.counters["after3sClosedMB"] = residentMegabytes() - before;
        state.counters["after3sClosedAnonMB"] = anonymousResidentMegabytes() - anonymousBefore;
    }
}
BENCHMARK(BM_EditorMemoryPerEditor)->Arg(100)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

// A 1 kHz tone at -12 dBFS through the processor on the device's audio thread, as a host plays
// a track through it; the device's own input is not used.
struct ToneThroughProcessor final : juce::AudioIODeviceCallback
{
    explicit ToneThroughProcessor(juce::AudioProcessor& p) : processor(p) {}

    void audioDeviceAboutToStart(juce::AudioIODevice* device) override
    {
        rate = device->getCurrentSampleRate();
        const int block = device->getCurrentBufferSizeSamples();
        processor.setPlayConfigDetails(2, 2, rate, block);
        processor.prepareToPlay(rate, block);
        buffer.setSize(2, block);
    }

    void audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outputs, int numOutputs,
                                          int numSamples, const juce::AudioIODeviceCallbackContext&) override
    {
        if (numSamples > buffer.getNumSamples())
        {
            for (int ch = 0; ch < numOutputs; ++ch)
                juce::FloatVectorOperations::clear(outputs[ch], numSamples);
            return;
        }
        const double step = juce::MathConstants<double>::twoPi * 1000.0 / rate;
        for (int i = 0; i < numSamples; ++i)
        {
            const auto sample = (float)(0.25 * std::sin(phase));
            phase = std::fmod(phase + step, juce::MathConstants<double>::twoPi);
            buffer.setSample(0, i, sample);
            buffer.setSample(1, i, sample);
        }
        juce::AudioBuffer<float> block(buffer.getArrayOfWritePointers(), 2, numSamples);
        processor.processBlock(block, midi);
        for (int ch = 0; ch < numOutputs; ++ch)
            juce::FloatVectorOperations::copy(outputs[ch], block.getReadPointer(juce::jmin(ch, 1)),
                                              numSamples);
    }

    void audioDeviceStopped() override { processor.releaseResources(); }

    juce::AudioProcessor& processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    double rate = 48000.0, phase = 0.0;
};

// Process CPU share of one core with a 1 kHz tone through the processor at the default audio
// device's pace (48 kHz, 512), with the editor on screen at a scale and then closed, in the same
// run.
static void BM_ProcessCpuEditorOpenVsClosed(benchmark::State& state)
{
    gui();
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    juce::AudioDeviceManager devices;
    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.sampleRate = 48000.0;
    setup.bufferSize = 512;
    const auto error = devices.initialise(2, 2, nullptr, true, {}, &setup);
    if (error.isNotEmpty() || devices.getCurrentAudioDevice() == nullptr)
    {
        state.SkipWithError(("no audio device: " + error).toStdString().c_str());
        return;
    }
    PluginProcessor processor;
    ToneThroughProcessor player(processor);
    devices.addAudioCallback(&player);
    run(1.0);

    const double seconds = 5.0;
    double messageThread = 0; // share of the last measurement spent on this (the message) thread
    auto measure = [&]
    {
        const double cpuStart = processCpuSeconds(), threadStart = threadCpuSeconds();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        run(seconds);
        const double elapsed = (juce::Time::getMillisecondCounterHiRes() - start) * 0.001;
        messageThread = (threadCpuSeconds() - threadStart) / elapsed;
        return (processCpuSeconds() - cpuStart) / elapsed;
    };

    double open = 0, closed = 0, messageOpen = 0, messageClosed = 0;
    for (auto _ : state)
    {
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
            if (auto* scalable = dynamic_cast<TandrelBaseGUI*>(editor.get()))
                scalable->setUserScale(state.range(0) / 100.0);
            editor->addToDesktop(0);
            editor->setVisible(true);
            // What an open editor costs while it stays open, not its first paint (decoding and
            // resampling the artwork once, about a quarter of a second).
            run(2.0);
            open = measure();
            messageOpen = messageThread;
        }
        run(0.5);
        closed = measure();
        messageClosed = messageThread;
    }
    state.counters["messageThreadPercentOpen"] = 100.0 * messageOpen;
    state.counters["messageThreadPercentClosed"] = 100.0 * messageClosed;
    state.counters["cpuPercentEditorOpen"] = 100.0 * open;
    state.counters["cpuPercentEditorClosed"] = 100.0 * closed;
    state.counters["sampleRate"] = devices.getCurrentAudioDevice()->getCurrentSampleRate();
    state.counters["blockSize"] = devices.getCurrentAudioDevice()->getCurrentBufferSizeSamples();
    devices.removeAudioCallback(&player);
}
BENCHMARK(BM_ProcessCpuEditorOpenVsClosed)
    ->ArgName("scalePercent")
    ->Arg(100)
    ->Arg(200)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
