// Mouse rules shared by knobs and sliders, and the vertical gain slider.
#include "gui/Sliders.h"

#include <BinaryData.h>
#include <BinaryDataButtons.h>

namespace
{
bool isControlDown(const juce::ModifierKeys& mods) noexcept
{
    return mods.isCtrlDown();
}
} // namespace

SliderBase::SliderBase()
{
    setMouseDragSensitivity(normalSensitivity);
    // Velocity mode stays off and no key swaps into it, so Control is free for the fine mode.
    setVelocityModeParameters(1.0, 1, 0.0, false);
    setVelocityBasedMode(false);
}

SliderBase::~SliderBase() = default;

void SliderBase::mouseDown(const juce::MouseEvent& e)
{
    setMouseDragSensitivity(isControlDown(e.mods) ? fineSensitivity : normalSensitivity);
    juce::Slider::mouseDown(e);
}

void SliderBase::mouseUp(const juce::MouseEvent& e)
{
    if (!isControlDown(e.mods))
        setMouseDragSensitivity(normalSensitivity);
    juce::Slider::mouseUp(e);
}

void SliderBase::startedDragging()
{
    gestureOpen = true;
}

void SliderBase::stoppedDragging()
{
    gestureOpen = false;
}

void SliderBase::mouseDoubleClick(const juce::MouseEvent& e)
{
    // The second press of a double-click has already begun a gesture, which its release ends; the
    // framework would begin another one inside it, and a host would see a gesture begin while one
    // is open. The reset happens inside the open one instead.
    if (gestureOpen && isDoubleClickReturnEnabled())
    {
        setValue(getDoubleClickReturnValue(), juce::sendNotificationSync);
        return;
    }
    juce::Slider::mouseDoubleClick(e);
}

void SliderBase::modifierKeysChanged(const juce::ModifierKeys& mods)
{
    // The framework measures a drag from where the button went down, so the next move recomputes
    // the whole drag with the new pixel count.
    setMouseDragSensitivity(isControlDown(mods) ? fineSensitivity : normalSensitivity);
}

void SliderBase::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (!isControlDown(e.mods) || !isEnabled() || !isScrollWheelEnabled())
    {
        juce::Slider::mouseWheelMove(e, wheel);
        return;
    }

    // Fine step: one twentieth of the range per unit of wheel delta, in the same direction as the
    // normal wheel. Only the final value reaches the parameter, as one gesture.
    const double range = getMaximum() - getMinimum();
    const float delta = (std::abs(wheel.deltaX) > std::abs(wheel.deltaY) ? -wheel.deltaX : wheel.deltaY) *
                        (wheel.isReversed ? -1.0f : 1.0f);
    if (delta == 0.0f || range <= 0.0)
        return;

    const double newValue = juce::jlimit(
        getMinimum(), getMaximum(), getValue() + (double)delta * range * normalSensitivity / fineSensitivity);
    const juce::Slider::ScopedDragNotification gesture(*this);
    setValue(snapValue(newValue, juce::Slider::notDragging), juce::sendNotificationSync);
}

//==============================================================================
VerticalSlider::VerticalSliderLookAndFeel::VerticalSliderLookAndFeel()
    : thumb(BinaryData::SliderThumb_png, BinaryData::SliderThumb_pngSize, BinaryData::SliderThumb_2x_png,
            BinaryData::SliderThumb_2x_pngSize),
      thumbImage(thumb.decode(1.0f))
{
}

const juce::Image& VerticalSlider::VerticalSliderLookAndFeel::thumbFor(float physicalScale)
{
    if (!thumb.usesDoubleResolutionAt(physicalScale))
        return thumbImage;
    if (!thumbImage2x.isValid())
        thumbImage2x = thumb.decode(physicalScale);
    return thumbImage2x;
}

juce::Slider::SliderLayout VerticalSlider::VerticalSliderLookAndFeel::getSliderLayout(juce::Slider& slider)
{
    // The bottom 5 % stays free for the thumb at its lowest position.
    const int height = slider.getHeight();
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = {0, 0, slider.getWidth(),
                           juce::jmax(0, height - juce::roundToInt(0.05f * (float)height))};
    return layout;
}

void VerticalSlider::VerticalSliderLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width,
                                                                 int height, float sliderPos,
                                                                 float minSliderPos, float maxSliderPos,
                                                                 juce::Slider::SliderStyle style,
                                                                 juce::Slider& slider)
{
    drawLinearSliderThumb(g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

void VerticalSlider::VerticalSliderLookAndFeel::drawLinearSliderThumb(juce::Graphics& g, int, int, int width,
                                                                      int height, float sliderPos, float,
                                                                      float, juce::Slider::SliderStyle,
                                                                      juce::Slider&)
{
    const float w = (float)width, h = (float)height;
    g.setGradientFill(
        juce::ColourGradient(juce::Colours::white, 0.0f, 0.0f, juce::Colour(0xff252525), 0.0f, h, false));
    g.fillRect(juce::Rectangle<float>(0.3f * w, sliderPos + 5.0f, 0.4f * w, (h - sliderPos) + 5.0f));

    // Both drawings have the same proportions, so either lands on the same area.
    const auto& picture = thumbFor(g.getInternalContext().getPhysicalPixelScaleFactor());
    if (picture.isValid())
        g.drawImage(picture, juce::Rectangle<float>(0.0f, sliderPos, w, w));
}

VerticalSlider::VerticalSlider(juce::AudioProcessorValueTreeState& tree, Type,
                               const juce::String& parameterID)
{
    setSliderStyle(juce::Slider::LinearVertical);
    setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    attachment =
        std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(tree, parameterID, *this);
    setLookAndFeel(&sliderLookAndFeel);
    // A click on the track does not move the value; only a drag does, relative to its start.
    setSliderSnapsToMousePosition(false);
}

VerticalSlider::~VerticalSlider()
{
    setLookAndFeel(nullptr);
}
