// Cost of listing and of loading a user preset with 200 user presets in the folder. HOME
// points at a temporary folder, so the real user's presets are never touched.
#include <benchmark/benchmark.h>

#include "state/PluginParameter.h"
#include "presets/PresetManager.h"
#include "StateOnlyProcessor.h"

#include <cstdlib>
#include <memory>

namespace
{

// A temporary home with 200 user presets, torn down after each benchmark.
struct PresetFolderWith200Presets
{
    // Creates a fresh temporary folder and points HOME at it before the processor and manager are
    // built, then saves 200 presets that differ only in eqGain_1, so the save cost is paid once
    // outside the timed loops.
    PresetFolderWith200Presets()
    {
        sandbox = juce::File::getSpecialLocation(juce::File::tempDirectory)
                      .getNonexistentChildFile("tandrel-preset-bench", "", false);
        sandbox.createDirectory();
        if (const char* home = std::getenv("HOME"))
            previousHome = home;
        setenv("HOME", sandbox.getFullPathName().toRawUTF8(), 1);

        processor = std::make_unique<StateOnlyProcessor>();
        manager = std::make_unique<PresetManager>(processor->parameters, juce::ValueTree("Presets"));

        auto* gain = processor->parameters.getParameter("eqGain_1");
        for (int i = 0; i < 200; ++i)
        {
            // Normalised values run evenly from 0 to 1: i = 0 gives 0, i = 100 gives about 0.5025
            // and i = 199 gives exactly 1, so no two presets hold the same gain.
            gain->setValueNotifyingHost(static_cast<float>(i) / 199.0f);
            // Padding to three digits, as in "Preset 007", makes the name order match the number
            // order.
            manager->savePreset("Preset " + juce::String(i).paddedLeft('0', 3));
        }
    }

    ~PresetFolderWith200Presets()
    {
        processor.reset();
        manager.reset();
        sandbox.deleteRecursively();
        if (previousHome.isNotEmpty())
            setenv("HOME", previousHome.toRawUTF8(), 1);
    }

    // Declared first, so it is constructed before every other member and destroyed after all of
    // them.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::File sandbox;
    juce::String previousHome;
    std::unique_ptr<StateOnlyProcessor> processor;
    std::unique_ptr<PresetManager> manager;
};
} // namespace

static void BM_ListPresets200(benchmark::State& state)
{
    // Built before the loop, so neither the folder setup nor the 200 saves are timed.
    PresetFolderWith200Presets folder;
    for (auto _ : state)
    {
        auto presets = folder.manager->getAllPresets();
        benchmark::DoNotOptimize(presets.data());
    }
}
BENCHMARK(BM_ListPresets200)->Unit(benchmark::kMicrosecond);

static void BM_LoadUserPreset200(benchmark::State& state)
{
    PresetFolderWith200Presets folder;
    int index = 0;
    for (auto _ : state)
    {
        folder.manager->loadPreset({"Preset " + juce::String(index).paddedLeft('0', 3), false});
        // A step of 37 shares no factor with 200, so every preset is loaded once before any
        // repeats: 0, 37, 74, …, 185, then 22.
        index = (index + 37) % 200;
    }
}
BENCHMARK(BM_LoadUserPreset200)->Unit(benchmark::kMicrosecond);
