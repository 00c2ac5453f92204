// The input and output level meters.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

// Two level bars on a linear dB scale from -100 dB to 0 dB. Each paint reads the processor's
// levels and moves the bars one step of a five-step ramp towards them.
class VUMeter final : public juce::Component
{
public:
    VUMeter(const std::atomic<float>& left, const std::atomic<float>& right);
    ~VUMeter() override;

    void paint(juce::Graphics&) override;
    void resized() override;

    // Attenuation below full scale, in whole dB from 0 to 100, for a linear level.
    static float attenuationFor(float level) noexcept;

    // Whether a paint now would draw anything other than what the last paint drew: a level
    // moved, or a ramp has steps left. The editor's timer repaints the meter only then.
    bool hasSomethingNewToShow() const noexcept;

    float getDisplayedLeft() const noexcept { return displayedLeft; }
    float getDisplayedRight() const noexcept { return displayedRight; }

private:
    float advance(juce::SmoothedValue<float>& smoothed, float level) noexcept;

    const std::atomic<float>& leftLevel;
    const std::atomic<float>& rightLevel;
    juce::SmoothedValue<float> leftSmoothed{0.0f}, rightSmoothed{0.0f};
    float meterWidth = 0.0f, meterHeight = 0.0f;
    float centreX = 0.0f, barWidth = 0.0f, rightBarX = 0.0f;
    float yellowY = 0.0f, redY = 0.0f;
    float displayedLeft = 0.0f, displayedRight = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VUMeter)
};
