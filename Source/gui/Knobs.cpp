// Filmstrip knobs.
#include "gui/Knobs.h"

#include <BinaryData.h>

#include <cmath>

// With a skew the position goes through the knob's range, so a skewed parameter spreads its frames
// the way its host control does. Otherwise the value is placed linearly between the slider's
// limits and clamped to 0..1, and a range whose maximum is not above its minimum gives 0.
double RotaryKnob::RotaryLookAndFeel::positionOf(const juce::Slider& slider) const
{
    const double v = slider.getValue();
    if (slider.getSkewFactor() != 1.0)
        return (double)valueRange.convertTo0to1((float)v);

    const double start = slider.getMinimum(), end = slider.getMaximum();
    return end > start ? juce::jlimit(0.0, 1.0, (v - start) / (end - start)) : 0.0;
}

int RotaryKnob::RotaryLookAndFeel::frameIndexFor(double position) const
{
    if (!filmstrip.isValid())
        return 0;
    // Rounds up, so any value above the minimum leaves frame 0. For example, 61 frames at position
    // 0.01 gives ceil(0.6) = 1. Without a filmstrip the frame is always 0.
    return juce::jlimit(0, juce::jmax(0, frameCount - 1), (int)std::ceil((frameCount - 1) * position));
}

juce::String RotaryKnob::RotaryLookAndFeel::valueText(float value)
{
    // Round to one decimal as text, read it back, then print it without trailing zeros; a value
    // that rounds to zero from below keeps its sign ("-0").
    char rounded[64];
    std::snprintf(rounded, sizeof(rounded), "%.1f", (double)value);
    char shown[64];
    // %g keeps six significant digits, so a very large value comes out in exponent form.
    std::snprintf(shown, sizeof(shown), "%g", std::strtod(rounded, nullptr));
    return juce::String(shown);
}

juce::String RotaryKnob::RotaryLookAndFeel::textFor(const juce::Slider& slider) const
{
    // The text is read back from the position rather than from the slider's value.
    return valueText(valueRange.convertFrom0to1((float)positionOf(slider)));
}

void RotaryKnob::RotaryLookAndFeel::drawRotarySlider(juce::Graphics& g, int, int, int width, int height,
                                                     float, float, float, juce::Slider& slider)
{
    const double position = positionOf(slider);

    if (filmstrip.isValid() && width > 0 && height > 0)
    {
        // Frames are built in physical pixels. A 51-pixel medium knob at scale 2 gives 102 x 102
        // frames, stacked into a 102 x 13056 strip.
        const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        const int frameWidth = juce::roundToInt((float)width * scale);
        const int frameHeight = juce::roundToInt((float)height * scale);
        // A rendition is fetched only when the painted size changes. It comes from the shared
        // cache when another knob already holds one of this size, and the first paint always
        // fetches one because the empty image has width 0.
        if (rendition.getWidth() != frameWidth || rendition.getHeight() != frameHeight * frameCount)
            rendition = filmstripRendition(filmstrip, frameCount, frameWidth, frameHeight, scale);
        // Draws back at the logical size, one rendition pixel per physical pixel.
        drawRenditionFrame(g, rendition, frameIndexFor(position), frameCount, width, height);
    }

    if (showValueText)
    {
        g.setColour(juce::Colour(0xff78c896));
        g.setFont(g.getCurrentFont().withHeight(0.21f * (float)height));
        // The text uses the slider's own bounds, not the drawing area passed in.
        g.drawText(textFor(slider), 0, 0, slider.getWidth(), slider.getHeight(), juce::Justification::centred,
                   false);
    }
}

RotaryKnob::RotaryKnob(juce::AudioProcessorValueTreeState& tree, const juce::String& id, Type type)
    : parameterTree(tree), parameterID(id)
{
    // Any other type keeps an invalid filmstrip, so nothing is drawn.
    switch (type)
    {
    case Big:
        knobLookAndFeel.filmstrip = Artwork(BinaryData::big_tandrel_png, BinaryData::big_tandrel_pngSize);
        knobLookAndFeel.frameCount = 61;
        knobLookAndFeel.showValueText = false;
        break;
    case Medium:
        knobLookAndFeel.filmstrip =
            Artwork(BinaryData::medium_tandrel_png, BinaryData::medium_tandrel_pngSize);
        knobLookAndFeel.frameCount = 128;
        knobLookAndFeel.showValueText = true;
        break;
    case Analog:
        knobLookAndFeel.filmstrip =
            Artwork(BinaryData::Analog_Slider_128_png, BinaryData::Analog_Slider_128_pngSize);
        knobLookAndFeel.frameCount = 128;
        knobLookAndFeel.showValueText = false;
        break;
    default:
        break;
    }

    setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    // The attachment must come first: it sets the slider's range, which the range captured below
    // copies.
    attachment =
        std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(tree, parameterID, *this);
    // The look and feel is a member, so it must be detached before members go; see the destructor.
    setLookAndFeel(&knobLookAndFeel);

    // The knob's range as the attachment has just set it, without conversion functions.
    knobLookAndFeel.valueRange =
        juce::NormalisableRange<float>((float)getMinimum(), (float)getMaximum(), (float)getInterval(),
                                       (float)getSkewFactor(), isSymmetricSkew());
}

RotaryKnob::~RotaryKnob()
{
    // Otherwise the base slider would keep a pointer to the member look and feel after it is
    // destroyed.
    setLookAndFeel(nullptr);
}

void RotaryKnob::replaceAttachment(const juce::String& newParameterID)
{
    // Never bound to two parameters at once: the old attachment goes first.
    attachment.reset();
    parameterID = newParameterID;
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(parameterTree,
                                                                                        parameterID, *this);
    // This takes the parameter's own range, with any conversion functions. If no parameter has
    // that ID, the previous range stays.
    if (auto* parameter = parameterTree.getParameter(parameterID))
        knobLookAndFeel.valueRange = parameter->getNormalisableRange();
    // Repainting makes the frame and text follow the new parameter at once.
    repaint();
}
