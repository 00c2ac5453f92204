// Headless demonstration: loads the built VST3 through JUCE's hosting classes, sets a few
// bands, pushes sine tones through it and prints the measured gain beside the gain the band
// formulas predict.
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdio>

#include "ParameterAccess.h"
#include "PluginProcessor.h"

namespace
{
// The hosted plug-in and the local prediction equalizer are both prepared at this rate and block
// size, and the test tones are generated at it too.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// Same settings on the hosted plug-in (through the host's view of its parameters, by name and
// text) and on a local equalizer used only to predict the response.
struct BandSetting
{
    int band;
    const char* type;
    const char* frequency;
    float gainDb;
    float q;
};
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    // Exit code 2 means a usage error. Code 1 means a load failure or a result outside tolerance.
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <path of Tandrel EQ.vst3>\n", argv[0]);
        return 2;
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(
        types, juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]).getFullPathName());
    if (types.isEmpty())
    {
        std::fprintf(stderr, "No VST3 plug-in found at %s\n", argv[1]);
        return 1;
    }
    juce::String error;
    // Only the first description found in the file is instantiated.
    auto plugin = format.createInstanceFromDescription(*types[0], sampleRate, blockSize, error);
    if (plugin == nullptr)
    {
        std::fprintf(stderr, "Could not load the plug-in: %s\n", error.toRawUTF8());
        return 1;
    }
    std::printf("Loaded %s %s (%s) with %d parameters\n", plugin->getName().toRawUTF8(),
                types[0]->version.toRawUTF8(), types[0]->pluginFormatName.toRawUTF8(),
                plugin->getParameters().size());

    // Band numbers start at 1, matching the host-side names such as "Band 2: Type", so records are
    // indexed with band - 1.
    const BandSetting settings[] = {
        {2, "LowShelf", "120 Hz", 4.0f, 0.707f},
        {3, "Peak1", "1.00 kHz", 6.0f, 1.0f},
        {4, "Peak2", "4.00 kHz", -8.0f, 2.5f},
    };
    Equalizer<float> prediction;
    prediction.prepare({sampleRate, blockSize, 2});
    Equalizer<float>::Records records{};
    // Bands the settings leave alone keep these frequencies, with 0 dB gain and Q 0.71, in the
    // prediction.
    const float defaultFrequencies[] = {20.0f, 200.0f, 1000.0f, 5000.0f, 8000.0f, 20000.0f};
    for (int band = 0; band < 6; ++band)
        records[(size_t)band] = {false, band, defaultFrequencies[band], 0.0f,
                                 0.71f}; // Q 0.707 snaps to its 0.01 step

    for (const auto& s : settings)
    {
        const auto prefix = "Band " + juce::String(s.band) + ": ";
        auto setText = [&](const juce::String& name, const juce::String& text)
        {
            // A name the plug-in lacks is skipped without a message. The prediction still takes
            // that setting, so the mismatch would show up only as a measured error.
            if (auto* parameter = parameteraccess::findByName(*plugin, prefix + name))
                parameter->setValueNotifyingHost(parameter->getValueForText(text));
        };
        setText("Type", s.type);
        setText("Frequency", s.frequency);
        // Gain and Q pass through two-decimal text, so a Q of 0.707 arrives as "0.71" in the
        // plug-in and as 0.71 in the prediction.
        setText("Gain", juce::String(s.gainDb, 2));
        setText("Q", juce::String(s.q, 2));
        std::printf("  Band %d: %-9s %-9s %+5.1f dB  Q %.2f\n", s.band, s.type, s.frequency, s.gainDb, s.q);

        auto& r = records[(size_t)s.band - 1];
        r.type = bandTypeNames().indexOf(s.type);
        r.frequency = FrequencyTextConverter{}(juce::String(s.frequency));
        r.gain = s.gainDb;
        r.quality = juce::String(s.q, 2).getFloatValue(); // the value the typed text sets
    }
    prediction.parameter(records);

    plugin->setPlayConfigDetails(2, 2, sampleRate, blockSize);
    plugin->prepareToPlay(sampleRate, blockSize);

    std::printf("\n%12s %14s %14s %10s\n", "frequency", "measured dB", "expected dB", "error dB");
    juce::MidiBuffer midi;
    constexpr double toleranceDb = 0.01;
    double worstErrorDb = 0.0;
    // Each tone is a whole multiple of 46.875 Hz, which is 48000 / 1024. For example, 15000 Hz is
    // 320 times that. The 10240 measured samples therefore hold whole periods, and the RMS of a
    // clean sine comes out exact.
    for (double frequency : {46.875, 93.75, 187.5, 468.75, 1031.25, 2015.625, 3984.375, 7968.75, 15000.0})
    {
        double expectedDb = 0.0;
        // Cascaded bands multiply their magnitudes, so their dB values add. The -300 floor keeps a
        // zero magnitude finite.
        for (int band = 0; band < 6; ++band)
            expectedDb += juce::Decibels::gainToDecibels(
                prediction.getBand(band).getMagnitudeForFrequency(frequency, sampleRate), -300.0);

        juce::AudioBuffer<float> block(2, blockSize);
        double sum = 0.0;
        long long position = 0;
        int measuredSamples = 0;
        // Of the 60 blocks, the first 40 (20480 samples, about 0.43 s) let the filters settle.
        // Only the last 20 are measured, from channel 0.
        for (int b = 0; b < 60; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    block.setSample(ch, i,
                                    0.1f * (float)std::sin(2.0 * juce::MathConstants<double>::pi * frequency *
                                                           (double)(position + i) / sampleRate));
            plugin->processBlock(block, midi);
            position += blockSize;
            if (b >= 40)
                for (int i = 0; i < blockSize; ++i, ++measuredSamples)
                    sum += (double)block.getSample(0, i) * block.getSample(0, i);
        }
        // Measured RMS is divided by the RMS of a 0.1-amplitude sine, 0.1 / √2 ≈ 0.0707, so unity
        // gain reads 0 dB.
        const double measuredDb =
            juce::Decibels::gainToDecibels(std::sqrt(sum / measuredSamples) / (0.1 / std::sqrt(2.0)));
        std::printf("%9.2f Hz %14.2f %14.2f %10.3f\n", frequency, measuredDb, expectedDb,
                    measuredDb - expectedDb);
        const double errorDb = std::abs(measuredDb - expectedDb);
        if (!(errorDb <= worstErrorDb)) // a NaN error becomes the worst and fails the run
            worstErrorDb = errorDb;
    }
    plugin->releaseResources();

    // Passing requires every tested frequency to land within 0.01 dB of the prediction.
    const bool withinTolerance = worstErrorDb <= toleranceDb;
    std::printf("\n%s: largest error %.3f dB (tolerance %.2f dB)\n", withinTolerance ? "PASS" : "FAIL",
                worstErrorDb, toleranceDb);
    return withinTolerance ? 0 : 1;
}
