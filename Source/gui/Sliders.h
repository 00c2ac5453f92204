// The plug-in's slider behaviour shared by every knob and slider, and the vertical gain slider.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "gui/Images.h"

// The plug-in's mouse rules for every knob and slider: a full-range drag of 250 pixels, a fine
// mode of 5000 pixels while Control is held (also when pressed or released mid-drag) and a fine
// wheel step with the same key.
class SliderBase : public juce::Slider
{
public:
    SliderBase();
    ~SliderBase() override;

    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseDoubleClick(const juce::MouseEvent&) override;
    void modifierKeysChanged(const juce::ModifierKeys&) override;
    void startedDragging() override;
    void stoppedDragging() override;

    int normalSensitivity = 250;
    int fineSensitivity = 5000;

private:
    bool gestureOpen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SliderBase)
};

//==============================================================================
// The input and output gain slider: a gradient bar under a small thumb, moved only by dragging.
class VerticalSlider final : public SliderBase
{
public:
    enum Type
    {
        Gain = 0
    };

    class VerticalSliderLookAndFeel final : public juce::LookAndFeel_V4
    {
    public:
        VerticalSliderLookAndFeel();

        void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                              float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                              juce::Slider&) override;
        void drawLinearSliderThumb(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                   float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                                   juce::Slider&) override;
        juce::Slider::SliderLayout getSliderLayout(juce::Slider&) override;

        // The thumb picture drawn into a Graphics of this physical scale: the double-resolution
        // drawing above 1.25, decoded the first time it is needed.
        const juce::Image& thumbFor(float physicalScale);

        Artwork thumb;
        // Both drawings are smaller than the thumb's rendition at the scale they serve, so they
        // are kept decoded and drawn directly.
        juce::Image thumbImage, thumbImage2x;
    };

    VerticalSlider(juce::AudioProcessorValueTreeState& tree, Type type, const juce::String& parameterID);
    ~VerticalSlider() override;

    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    VerticalSliderLookAndFeel sliderLookAndFeel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VerticalSlider)
};
