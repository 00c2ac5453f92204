// Parameter knobs drawn from filmstrips, each keeping its frames at the size it shows them.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "gui/Images.h"
#include "gui/Sliders.h"

// A parameter knob drawn from a vertical filmstrip; the band knobs can be re-pointed at another
// parameter of the same tree while the editor runs.
class RotaryKnob final : public SliderBase
{
public:
    enum Type
    {
        Big = 0,
        Medium = 1,
        Analog = 2
    };

    class RotaryLookAndFeel final : public juce::LookAndFeel_V4
    {
    public:
        void drawRotarySlider(juce::Graphics&, int x, int y, int width, int height,
                              float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                              juce::Slider&) override;

        // Position of the knob's value in 0..1, following the parameter's skew when it has one.
        double positionOf(const juce::Slider&) const;
        // The filmstrip frame shown for a position.
        int frameIndexFor(double position) const;
        // The value written on medium knobs: one decimal, trailing zeros dropped, sign kept.
        static juce::String valueText(float value);
        juce::String textFor(const juce::Slider&) const;

        // The frames this knob shows at the size and physical scale of its last paint.
        const juce::Image& currentRendition() const noexcept { return rendition; }

        // Square frames stacked vertically, frame 0 = minimum.
        Artwork filmstrip;
        int frameCount = 1;
        bool showValueText = false;
        juce::NormalisableRange<float> valueRange{0.0f, 1.0f};

    private:
        // Only the frames at the size they are shown in physical pixels are kept, never the
        // decoded filmstrip; rebuilt (or picked up from another knob) when that size changes.
        juce::Image rendition;
    };

    RotaryKnob(juce::AudioProcessorValueTreeState& tree, const juce::String& parameterID, Type type);
    ~RotaryKnob() override;

    void replaceAttachment(const juce::String& parameterID);
    const juce::String& getParameterID() const noexcept { return parameterID; }

    juce::AudioProcessorValueTreeState& parameterTree;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    RotaryLookAndFeel knobLookAndFeel;

private:
    juce::String parameterID;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RotaryKnob)
};
