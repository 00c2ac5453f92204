// The plug-in's window and its widgets.
#include "PluginEditor.h"

#include <BinaryData.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

//==============================================================================
CustomLookAndFeel::CustomLookAndFeel() : juce::LookAndFeel_V4(juce::LookAndFeel_V4::getDarkColourScheme()) {}

CustomLookAndFeel::~CustomLookAndFeel() = default;

// Draws every text button as one rounded rectangle with a 5-pixel corner over the whole button.
// The supplied background colour and the highlight flag are ignored, so only the pressed state
// changes the look.
void CustomLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                             bool, bool shouldDrawButtonAsDown)
{
    // The pressed colour has the same RGB as the normal one but an alpha below full, so a pressed
    // button lets part of what lies behind it show through.
    g.setColour(shouldDrawButtonAsDown ? juce::Colour(0xb2424450) : juce::Colour(0xff424450));
    g.fillRoundedRectangle(0.0f, 0.0f, (float)button.getWidth(), (float)button.getHeight(), 5.0f);
}

juce::Font CustomLookAndFeel::getTextButtonFont(juce::TextButton&, int buttonHeight)
{
    // The height is 80 % of the button height, capped at 16. For example, a 15-pixel button gets
    // 12 and a 30-pixel button gets 16.
    return juce::Font(juce::jmin(16.0f, (float)buttonHeight * 0.8f), juce::Font::plain);
}

// Paints only a centred panel whose width is popupWidthRatio of the window. For example, a
// 200-wide window at 0.65 gets a 130-wide panel starting at x 35. The strips on either side stay
// unpainted, which is why preparePopupMenuWindow makes the window non-opaque.
void CustomLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    const auto panelWidth = popupWidthRatio * (float)width;
    g.setColour(juce::Colour(0xd9000000));
    g.fillRoundedRectangle(((float)width - panelWidth) * 0.5f, 0.0f, panelWidth, (float)height, 5.0f);
}

// Each item is drawn as centred white text, and a highlight is added when needed. The separator,
// active, ticked, submenu, shortcut, icon and colour arguments are ignored.
void CustomLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool, bool,
                                          bool isHighlighted, bool, bool, const juce::String& text,
                                          const juce::String&, const juce::Drawable*, const juce::Colour*)
{
    g.setFont(menuFont.withHeight(12.0f));
    g.setColour(juce::Colours::white);
    g.drawText(text, 0, 0, area.getWidth(), area.getHeight(), juce::Justification::centred, false);

    // The highlight is filled after the text, so its translucent grey lies over the words. It uses
    // the same width ratio as the background panel, so it stays inside the panel.
    if (isHighlighted)
    {
        // For example, a 200-wide item gives a 130-wide highlight, offset by (200 - 130) / 2 = 35.
        const int highlightWidth = (int)((float)area.getWidth() * popupWidthRatio);
        g.setColour(juce::Colour(0x4c808080));
        g.fillRect(area.getX() + (area.getWidth() - highlightWidth) / 2, area.getY(), highlightWidth,
                   area.getHeight());
    }
}

// Returns menuFont at its own 15-point height. drawPopupMenuItem still draws the item text at 12
// points whatever this returns.
juce::Font CustomLookAndFeel::getPopupMenuFont()
{
    return menuFont;
}

void CustomLookAndFeel::preparePopupMenuWindow(juce::Component& window)
{
    // The sides of the menu window are left transparent by the background above.
    window.setOpaque(false);
}

void CustomLookAndFeel::drawComboBox(juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&)
{
    // Combo boxes show their text only: no box, outline or arrow.
}

// The label covers the whole box because drawComboBox leaves no room for an arrow, so the centred
// text uses the full width.
void CustomLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    label.setBounds(box.getLocalBounds());
    label.setFont(label.getFont().withHeight(15.0f));
    label.setJustificationType(juce::Justification::centred);
    label.setColour(juce::Label::textColourId, juce::Colour::fromString("FFF96565"));
}

// The function-local static is initialised once, even with concurrent first calls under C++11
// rules. Each call then wraps that same typeface in a new Font.
juce::Font CustomLookAndFeel::getSegoeFont()
{
    static const juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor(
        BinaryData::Segoe_UI_ttf, (size_t)BinaryData::Segoe_UI_ttfSize);
    return juce::Font(typeface);
}

// Returns the shared pointer itself, which is the form setDefaultSansSerifTypeface takes.
juce::Typeface::Ptr CustomLookAndFeel::getLightTypeface()
{
    static const juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor(
        BinaryData::Myriad_Pro_Light_ttf, (size_t)BinaryData::Myriad_Pro_Light_ttfSize);
    return typeface;
}

//==============================================================================
namespace
{
// ImageCache returns the cached image for data it has already decoded, so knobs of the same type
// share one filmstrip. Data that cannot be decoded gives an invalid image, which is why callers
// check isValid().
juce::Image resourceImage(const char* data, int size)
{
    return juce::ImageCache::getFromMemory(data, size);
}

// Nearest integer, halves to even (the default floating-point rounding mode).
int roundHalfEven(float v) noexcept
{
    // For example, 2.5 gives 2, 3.5 gives 4 and 2.6 gives 3.
    return (int)std::nearbyint(v);
}

bool isControlDown(const juce::ModifierKeys& mods) noexcept
{
    // The single place that decides which modifier selects the fine mode for drags and the wheel.
    return mods.isCtrlDown();
}
} // namespace

// Each of the four values is scaled and rounded on its own. For example, in 1250 x 375, fractions
// (0.144, 0.33, 0.0795, 0.265) give x 180, y 123.75 → 124, w 99.375 → 99 and h 99.375 → 99.
juce::Rectangle<int> relativeBounds(int parentWidth, int parentHeight, float x, float y, float w, float h)
{
    const float pw = (float)parentWidth, ph = (float)parentHeight;
    return {roundHalfEven(x * pw), roundHalfEven(y * ph), roundHalfEven(w * pw), roundHalfEven(h * ph)};
}

//==============================================================================
SliderBase::SliderBase()
{
    // The sensitivity is the number of pixels a drag needs to cross the whole range, so 250 pixels
    // covers the range at normal speed.
    setMouseDragSensitivity(normalSensitivity);
    // Velocity mode stays off and no key swaps into it, so Control is free for the fine mode.
    setVelocityModeParameters(1.0, 1, 0.0, false);
    setVelocityBasedMode(false);
}

SliderBase::~SliderBase() = default;

// The sensitivity is chosen before the base class starts the drag, so a drag begun with Control
// held is fine from its first move.
void SliderBase::mouseDown(const juce::MouseEvent& e)
{
    setMouseDragSensitivity(isControlDown(e.mods) ? fineSensitivity : normalSensitivity);
    juce::Slider::mouseDown(e);
}

// While Control is still held at release, the fine value stays. The next mouseDown picks the right
// value again anyway.
void SliderBase::mouseUp(const juce::MouseEvent& e)
{
    if (!isControlDown(e.mods))
        setMouseDragSensitivity(normalSensitivity);
    juce::Slider::mouseUp(e);
}

void SliderBase::modifierKeysChanged(const juce::ModifierKeys& mods)
{
    // The framework measures a drag from where the button went down, so the next move recomputes
    // the whole drag with the new pixel count.
    setMouseDragSensitivity(isControlDown(mods) ? fineSensitivity : normalSensitivity);
}

// Without Control, or when the slider is disabled or its wheel is off, the framework's own wheel
// handling applies.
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
    // The dominant axis gives the step, with the horizontal axis negated. A reversed wheel flips
    // the sign so the direction matches the normal wheel.
    const float delta = (std::abs(wheel.deltaX) > std::abs(wheel.deltaY) ? -wheel.deltaX : wheel.deltaY) *
                        (wheel.isReversed ? -1.0f : 1.0f);
    // A zero delta or an empty range changes nothing and opens no gesture.
    if (delta == 0.0f || range <= 0.0)
        return;

    // The step is delta × range × 250 / 5000, which is one twentieth of the range per unit. For
    // example, range 0..100 with delta 0.2 moves the value by +1, then it is clamped to the range.
    const double newValue = juce::jlimit(
        getMinimum(), getMaximum(), getValue() + (double)delta * range * normalSensitivity / fineSensitivity);
    // The notification lives until the end of the function, so the setValue below falls inside one
    // begin/end gesture for the attachment.
    const juce::Slider::ScopedDragNotification gesture(*this);
    // The clamped value is snapped to the slider's interval as a non-drag value, and listeners are
    // told synchronously.
    setValue(snapValue(newValue, juce::Slider::notDragging), juce::sendNotificationSync);
}

//==============================================================================
double RotaryKnob::RotaryLookAndFeel::positionOf(const juce::Slider& slider) const
{
    // With a skew, the position comes from the knob's own copy of the range. Without one, it is
    // linear in the slider's range and clamped to 0..1.
    const double v = slider.getValue();
    if (slider.getSkewFactor() != 1.0)
        return (double)valueRange.convertTo0to1((float)v);

    const double start = slider.getMinimum(), end = slider.getMaximum();
    // For example, range -24..24 with value 12 gives 0.75. An empty or inverted range gives 0.
    return end > start ? juce::jlimit(0.0, 1.0, (v - start) / (end - start)) : 0.0;
}

// A missing or zero-width filmstrip always shows frame 0.
int RotaryKnob::RotaryLookAndFeel::frameIndexFor(double position) const
{
    if (!filmstrip.isValid() || filmstrip.getWidth() <= 0)
        return 0;
    const int frames = filmstrip.getHeight() / filmstrip.getWidth();
    // For example, a 100 x 6400 strip has 64 frames, and position 0.5 gives ceil(31.5) = 32.
    // Rounding up means any position above 0 leaves frame 0. A strip shorter than it is wide gives
    // 0 frames, which clamps to frame 0.
    return juce::jlimit(0, juce::jmax(0, frames - 1), (int)std::ceil((frames - 1) * position));
}

juce::String RotaryKnob::RotaryLookAndFeel::valueText(float value)
{
    // Round to one decimal as text, read it back, then print it without trailing zeros; a value
    // that rounds to zero from below keeps its sign ("-0").
    char rounded[64];
    std::snprintf(rounded, sizeof(rounded), "%.1f", (double)value);
    char shown[64];
    // For example, 2.349 becomes "2.3", 3.0 becomes "3.0" and then "3", and -0.04 becomes "-0.0"
    // and then "-0". %g keeps six significant digits, so 123456.7 prints as "123457".
    std::snprintf(shown, sizeof(shown), "%g", std::strtod(rounded, nullptr));
    return juce::String(shown);
}

// The value goes to a position and back through valueRange instead of being read from the slider,
// so the text follows the range the look-and-feel holds.
juce::String RotaryKnob::RotaryLookAndFeel::textFor(const juce::Slider& slider) const
{
    return valueText(valueRange.convertFrom0to1((float)positionOf(slider)));
}

// The x, y and angle arguments are ignored. The frame fills width × height, and the text is
// centred over the whole slider.
void RotaryKnob::RotaryLookAndFeel::drawRotarySlider(juce::Graphics& g, int, int, int width, int height,
                                                     float, float, float, juce::Slider& slider)
{
    const double position = positionOf(slider);

    if (filmstrip.isValid())
    {
        const int frameSize = filmstrip.getWidth();
        const int frame = frameIndexFor(position);
        // Takes the square frame at y = frame × frameSize from the strip and stretches it to the
        // destination.
        g.drawImage(filmstrip, 0, 0, width, height, 0, frame * frameSize, frameSize, frameSize);
    }

    if (showValueText)
    {
        g.setColour(juce::Colour(0xff78c896));
        // The text height is 21 % of the knob height, so a 100-pixel knob gets 21-point text.
        g.setFont(g.getCurrentFont().withHeight(0.21f * (float)height));
        g.drawText(textFor(slider), 0, 0, slider.getWidth(), slider.getHeight(), juce::Justification::centred,
                   false);
    }
}

// The type chooses the filmstrip and whether the value text is drawn. Any other type leaves the
// filmstrip invalid and the text off, so nothing is drawn.
RotaryKnob::RotaryKnob(juce::AudioProcessorValueTreeState& tree, const juce::String& id, Type type)
    : parameterTree(tree), parameterID(id)
{
    switch (type)
    {
    case Big:
        knobLookAndFeel.filmstrip =
            resourceImage(BinaryData::big_tandrel_png, BinaryData::big_tandrel_pngSize);
        knobLookAndFeel.showValueText = false;
        break;
    case Medium:
        knobLookAndFeel.filmstrip =
            resourceImage(BinaryData::medium_tandrel_png, BinaryData::medium_tandrel_pngSize);
        knobLookAndFeel.showValueText = true;
        break;
    case Analog:
        knobLookAndFeel.filmstrip =
            resourceImage(BinaryData::Analog_Slider_128_png, BinaryData::Analog_Slider_128_pngSize);
        knobLookAndFeel.showValueText = false;
        break;
    default:
        break;
    }

    setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    // The attachment sets the slider's range and value from the parameter, which is why it must
    // come before the range copy below.
    attachment =
        std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(tree, parameterID, *this);
    setLookAndFeel(&knobLookAndFeel);

    // The knob's range as the attachment has just set it, without conversion functions.
    knobLookAndFeel.valueRange =
        juce::NormalisableRange<float>((float)getMinimum(), (float)getMaximum(), (float)getInterval(),
                                       (float)getSkewFactor(), isSymmetricSkew());
}

RotaryKnob::~RotaryKnob()
{
    // Detaches the look-and-feel here because members such as knobLookAndFeel are destroyed after
    // this body runs.
    setLookAndFeel(nullptr);
}

void RotaryKnob::replaceAttachment(const juce::String& newParameterID)
{
    // Never bound to two parameters at once: the old attachment goes first.
    attachment.reset();
    parameterID = newParameterID;
    // The new attachment pushes the new parameter's range and value into the slider.
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(parameterTree,
                                                                                        parameterID, *this);
    // Here the range is copied from the parameter itself, including any conversion functions. If
    // no parameter has this ID, the previous range stays.
    if (auto* parameter = parameterTree.getParameter(parameterID))
        knobLookAndFeel.valueRange = parameter->getNormalisableRange();
    // Makes the frame and text reflect the new range even when the slider value itself did not
    // change.
    repaint();
}

//==============================================================================
VerticalSlider::VerticalSliderLookAndFeel::VerticalSliderLookAndFeel()
    : thumbImage(resourceImage(BinaryData::SliderThumb_png, BinaryData::SliderThumb_pngSize))
{
}

// No text box bounds are set. For example, a 300-high slider reserves 15 pixels, leaving a
// 285-high track area.
juce::Slider::SliderLayout VerticalSlider::VerticalSliderLookAndFeel::getSliderLayout(juce::Slider& slider)
{
    // The bottom 5 % stays free for the thumb at its lowest position.
    const int height = slider.getHeight();
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = {0, 0, slider.getWidth(),
                           juce::jmax(0, height - juce::roundToInt(0.05f * (float)height))};
    return layout;
}

// Draws only the thumb and its bar, with no track background.
void VerticalSlider::VerticalSliderLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width,
                                                                 int height, float sliderPos,
                                                                 float minSliderPos, float maxSliderPos,
                                                                 juce::Slider::SliderStyle style,
                                                                 juce::Slider& slider)
{
    drawLinearSliderThumb(g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

// The bar is 40 % of the width, starting at 30 %, and begins 5 pixels below the thumb's top. The
// gradient runs from white at the top to dark grey at the full height, so the bar's shade depends
// on where it sits.
void VerticalSlider::VerticalSliderLookAndFeel::drawLinearSliderThumb(juce::Graphics& g, int, int, int width,
                                                                      int height, float sliderPos, float,
                                                                      float, juce::Slider::SliderStyle,
                                                                      juce::Slider&)
{
    const float w = (float)width, h = (float)height;
    g.setGradientFill(
        juce::ColourGradient(juce::Colours::white, 0.0f, 0.0f, juce::Colour(0xff252525), 0.0f, h, false));
    g.fillRect(juce::Rectangle<float>(0.3f * w, sliderPos + 5.0f, 0.4f * w, (h - sliderPos) + 5.0f));

    // The thumb is a square as wide as the slider, with its top at sliderPos. An invalid image
    // leaves only the bar.
    if (thumbImage.isValid())
        g.drawImage(thumbImage, juce::Rectangle<float>(0.0f, sliderPos, w, w));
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

// Detaches the look-and-feel before the sliderLookAndFeel member is destroyed after this body.
VerticalSlider::~VerticalSlider()
{
    setLookAndFeel(nullptr);
}

//==============================================================================
VUMeter::VUMeter(const std::atomic<float>& left, const std::atomic<float>& right)
    : leftLevel(left), rightLevel(right)
{
    // Each getNextValue is one step of a five-step ramp, and paint takes one step per call.
    for (auto* smoothed : {&leftSmoothed, &rightSmoothed})
    {
        smoothed->reset(5);
        // Zero attenuation puts a bar's top at the top, so the first paints show full bars falling
        // to the real level over five steps.
        smoothed->setCurrentAndTargetValue(0.0f);
    }
    // Clicks pass through the meter to whatever lies beneath it.
    setInterceptsMouseClicks(false, false);
}

VUMeter::~VUMeter() = default;

// Caches the geometry paint uses. The two bars are 14 % wide at the left edge and at 86 %, so the
// right bar ends at the edge. The colour boundaries sit 25 % and 12.5 % from the top.
void VUMeter::resized()
{
    meterWidth = (float)getWidth();
    centreX = 0.5f * meterWidth;
    barWidth = 0.14f * meterWidth;
    rightBarX = 0.86f * meterWidth;
    meterHeight = (float)getHeight();
    yellowY = 0.25f * meterHeight;
    redY = 0.125f * meterHeight;
}

// For example, level 0.5 gives -6.02 dB and returns 6. Level 1e-6 gives -120 dB, clamped to -100,
// and returns 100. Level 2 gives +6 dB and returns 0. NaN fails the > 0 test and returns 100.
float VUMeter::attenuationFor(float level) noexcept
{
    // Anything that is not a positive number is silence. Levels above full scale (including
    // infinity) read as full scale, so the ramp treats them exactly like 0 dB.
    const float dB = level > 0.0f ? juce::jmax(-100.0f, 20.0f * std::log10(level)) : -100.0f;
    return juce::jlimit(0.0f, 100.0f, (float)roundHalfEven(-juce::jmin(dB, 0.0f)));
}

// A new target starts a fresh five-step ramp from the value currently shown. The jmax keeps a
// bar's top from rising above the meter.
float VUMeter::advance(juce::SmoothedValue<float>& smoothed, float level) noexcept
{
    const float target = attenuationFor(level);
    if (target != smoothed.getTargetValue())
        smoothed.setTargetValue(target);
    return juce::jmax(0.0f, smoothed.getNextValue());
}

// Painting advances the ramp, so its speed follows the repaint rate. At the editor's 16 ms timer,
// five steps take about 80 ms, and any extra repaint also advances it.
void VUMeter::paint(juce::Graphics& g)
{
    displayedLeft = advance(leftSmoothed, leftLevel.load());
    displayedRight = advance(rightSmoothed, rightLevel.load());

    // Maps attenuation to a y position. For example, 25 dB on a 200-high meter puts the top at 50.
    // Bars extend a full meter height down from their top.
    const auto top = [this](float d) { return d / 100.0f * meterHeight; };
    const auto fillBars = [&]
    {
        g.fillRoundedRectangle(0.0f, top(displayedLeft), barWidth, meterHeight, 2.0f);
        g.fillRoundedRectangle(rightBarX, top(displayedRight), barWidth, meterHeight, 2.0f);
    };

    // The first pass fills both bars with green at the bottom, blending to yellow at the 25 %
    // line.
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff008000), centreX, meterHeight,
                                           juce::Colour(0xffffff00), centreX, yellowY, false));
    fillBars();

    // Saves the clip and fill so the restriction below ends with this scope.
    juce::Graphics::ScopedSaveState saved(g);
    // The second pass repaints only the region above yellowY, blending yellow to red. For example,
    // on a 200-high meter, a bar at 10 dB (top at 20) is red from 20 to 25, yellow-to-red from 25
    // to 50 and green-to-yellow below that.
    g.reduceClipRegion(0, 0, getWidth(), juce::jmin(getHeight(), (int)yellowY));
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xffffff00), centreX, yellowY,
                                           juce::Colour(0xffff0000), centreX, redY, false));
    fillBars();
}

//==============================================================================
TandrelBaseGUI::TopPanel::TopPanel(TandrelProcessor& p) : processor(p)
{
    // The preset box is built on the processor's preset manager, which must already exist.
    presetBox = std::make_unique<PresetBox>(*processor.presetManager);
    addAndMakeVisible(*presetBox);
}

TandrelBaseGUI::TopPanel::~TopPanel() = default;

void TandrelBaseGUI::TopPanel::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff242832));
    g.setColour(juce::Colour(0xffd3d3d3));
    g.setFont(juce::Font());
    // The version text sits at 1 % from the left and halfway down, in a box 20 % wide and 10 %
    // high.
    g.drawText(processor.getVersionString(), relativeBounds(getWidth(), getHeight(), 0.01f, 0.5f, 0.2f, 0.1f),
               juce::Justification::centredLeft, false);
}

void TandrelBaseGUI::TopPanel::resized()
{
    presetBox->setBounds(relativeBounds(getWidth(), getHeight(), 0.288f, 0.2f, 0.3f, 0.7f));
}

TandrelBaseGUI::MainPanel::MainPanel(TandrelProcessor& p, const juce::Image& background)
    : processor(p), backgroundImage(background)
{
    // The meters hold references to the processor's atomic levels, so the processor must outlive
    // them.
    inputMeter = std::make_unique<VUMeter>(processor.inputLevelLeft, processor.inputLevelRight);
    outputMeter = std::make_unique<VUMeter>(processor.outputLevelLeft, processor.outputLevelRight);
    inputGainSlider =
        std::make_unique<VerticalSlider>(processor.getState(), VerticalSlider::Gain, ParamIDs::inGain);
    outputGainSlider =
        std::make_unique<VerticalSlider>(processor.getState(), VerticalSlider::Gain, ParamIDs::outGain);

    // Each slider lies over its meter, added later, so its thumb moves in front of the bars.
    for (auto* child : std::initializer_list<juce::Component*>{inputMeter.get(), outputMeter.get(),
                                                               inputGainSlider.get(), outputGainSlider.get()})
        addAndMakeVisible(child);
}

TandrelBaseGUI::MainPanel::~MainPanel() = default;

void TandrelBaseGUI::MainPanel::paint(juce::Graphics& g)
{
    // Nothing is drawn without a valid image or a non-zero size, which also keeps the rescale away
    // from zero dimensions.
    if (!backgroundImage.isValid() || getWidth() <= 0 || getHeight() <= 0)
        return;

    // For example, a 1250 x 338 panel at scale 2 is resampled once to 2500 x 675 and then drawn
    // pixel for pixel. A new size or display scale triggers a new resample.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int width = juce::roundToInt((float)getWidth() * scale);
    const int height = juce::roundToInt((float)getHeight() * scale);
    if (scaledBackground.getWidth() != width || scaledBackground.getHeight() != height)
        scaledBackground = backgroundImage.rescaled(width, height, juce::Graphics::highResamplingQuality);

    g.drawImage(scaledBackground, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

void TandrelBaseGUI::MainPanel::resized()
{
    // Each slider lies just inside its meter horizontally, with a slightly different top and
    // height.
    const int w = getWidth(), h = getHeight();
    inputMeter->setBounds(relativeBounds(w, h, 0.0615f, 0.115f, 0.014f, 0.73f));
    inputGainSlider->setBounds(relativeBounds(w, h, 0.064f, 0.12f, 0.01f, 0.73f));
    outputMeter->setBounds(relativeBounds(w, h, 0.929f, 0.12f, 0.014f, 0.75f));
    outputGainSlider->setBounds(relativeBounds(w, h, 0.931f, 0.11f, 0.01f, 0.75f));
}

//==============================================================================
TandrelBaseGUI::TandrelBaseGUI(TandrelProcessor& p, const juce::Image& background)
    : juce::AudioProcessorEditor(p), topPanel(p), mainPanel(p, background), tandrelProcessor(p)
{
    // The light face is the default text face until the analyzer installs its own.
    juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface(
        CustomLookAndFeel::getLightTypeface());

    // Both panels are added before the overlays, so the overlays, added hidden below, appear in
    // front of the panels when shown.
    addAndMakeVisible(topPanel);
    addAndMakeVisible(mainPanel);

    savePresetOverlay = std::make_unique<SavePresetOverlay>(*topPanel.presetBox, *p.presetManager);
    deleteOverlay = std::make_unique<PresetActionOverlay>();
    deleteOverlay->message = "Delete preset?";
    connectPresetActions(*topPanel.presetBox, *savePresetOverlay, *deleteOverlay, *p.presetManager);
    // addChildComponent adds each overlay hidden until something makes it visible.
    addChildComponent(*savePresetOverlay);
    addChildComponent(*deleteOverlay);

    // Children without their own look-and-feel inherit this one, as do the default colours the
    // product editor paints.
    setLookAndFeel(&lookAndFeel);
    // A 16 ms timer, about 60 Hz, drives the meter repaints and with them the meter ramps.
    startTimer(16);
}

// Stopping the timer and pending updates first keeps callbacks from running during teardown. The
// look-and-feel is cleared before its member is destroyed.
TandrelBaseGUI::~TandrelBaseGUI()
{
    stopTimer();
    cancelPendingUpdate();
    setLookAndFeel(nullptr);
}

// Nothing is painted here because the two panels, at 10 % and 90 % of the height, cover the
// editor.
void TandrelBaseGUI::paint(juce::Graphics&) {}

// For example, at 1250 x 375 the top strip is 1250 x 38, since 37.5 rounds to the even 38.
void TandrelBaseGUI::layOutPanelsAndOverlays()
{
    const int w = getWidth(), h = getHeight();
    topPanel.setBounds(relativeBounds(w, h, 0.0f, 0.0f, 1.0f, 0.1f));
    mainPanel.setBounds(relativeBounds(w, h, 0.0f, 0.1f, 1.0f, 0.9f));
    // Both overlays cover the whole editor.
    savePresetOverlay->setBounds(getLocalBounds());
    deleteOverlay->setBounds(getLocalBounds());
}

void TandrelBaseGUI::resized()
{
    layOutPanelsAndOverlays();
}

// Repainting the meters also advances their ramps.
void TandrelBaseGUI::timerCallback()
{
    mainPanel.inputMeter->repaint();
    mainPanel.outputMeter->repaint();
}

//==============================================================================
namespace
{
// A free function, so it can supply the base-class argument before any member of the editor
// exists.
juce::Image backgroundArtwork()
{
    return resourceImage(BinaryData::TandrelEQBackground_png, BinaryData::TandrelEQBackground_pngSize);
}
} // namespace

// Members are initialised in declaration order, so pluginProcessor is set before responseCurve,
// and the base class is built first.
PluginEditor::PluginEditor(PluginProcessor& p)
    : TandrelBaseGUI(p, backgroundArtwork()), pluginProcessor(p),
      responseCurve(p.getState(), p.equalizer, p.currentSampleRate, p.selectedBand)
{
    // selectedBand now shares the processor's value, so a change from either side reaches every
    // listener.
    selectedBand.referTo(pluginProcessor.selectedBand);
    // The tooltip window is shared through SharedResourcePointer, so this delay applies to the
    // shared window.
    tooltipWindow->setMillisecondsBeforeTipAppears(750);

    auto& tree = pluginProcessor.getState();

    // The analyzer installs its own default text face, replacing the light one the base set.
    mainPanel.analyzer =
        std::make_unique<SpectrumAnalyzer>(&p.leftChannelFifo, &p.rightChannelFifo, p.currentSampleRate, true);
    // Added last to mainPanel, so it lies in front of the meters and sliders.
    mainPanel.addAndMakeVisible(*mainPanel.analyzer);

    stereoModeButton =
        std::make_unique<ImageToggleButton>(tree, ParamIDs::processStereoMode, ImageToggleButton::Large);
    prePostButton =
        std::make_unique<ImageToggleButton>(tree, ParamIDs::prePostMode, ImageToggleButton::Large);
    addAndMakeVisible(*stereoModeButton);
    addAndMakeVisible(*prePostButton);

    // Above the switches, below the knobs.
    addAndMakeVisible(responseCurve);

    // The band knobs start on band 0. The listener set up below re-points them at the selected
    // band.
    frequencyKnob = std::make_unique<RotaryKnob>(tree, ParamIDs::bandFrequency[0], RotaryKnob::Big);
    qualityKnob = std::make_unique<RotaryKnob>(tree, ParamIDs::bandQuality[0], RotaryKnob::Medium);
    gainKnob = std::make_unique<RotaryKnob>(tree, ParamIDs::bandGain[0], RotaryKnob::Medium);
    dryWetKnob = std::make_unique<RotaryKnob>(tree, ParamIDs::dryWet, RotaryKnob::Analog);
    // Added after the response curve, so the knobs lie in front of it.
    for (auto* knob : {frequencyKnob.get(), qualityKnob.get(), gainKnob.get(), dryWetKnob.get()})
        addAndMakeVisible(knob);

    // setSize runs resized(), which dereferences the analyzer and knobs, so it must come after
    // they are created.
    setSize(1250, 375);

    // Follow the band chosen before this editor opened: every listener of the shared value
    // (this editor and the band strips) updates at once.
    selectedBand.addListener(this);
    // The message is sent synchronously, so the knobs are bound to the right band before the
    // constructor returns.
    selectedBand.getValueSource().sendChangeMessage(true);
}

// The timer is stopped here too because this class's timerCallback uses its own members. The
// listener is removed before the shared Value is destroyed.
PluginEditor::~PluginEditor()
{
    stopTimer();
    selectedBand.removeListener(this);
    setLookAndFeel(nullptr);
}

void PluginEditor::paint(juce::Graphics& g)
{
    // Fills with the background colour of the look-and-feel that the base set.
    g.fillAll(getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
}

juce::Rectangle<int> PluginEditor::getFrequencyReadoutArea() const
{
    return relativeBounds(getWidth(), getHeight(), 0.16f, 0.625f, 0.05f, 0.01f);
}

// For example, at 1250 x 375 the readout is (200, 234, 62, 4) and this area is (188, 225, 75, 22).
// That taller box encloses the 16-point text drawn there.
juce::Rectangle<int> PluginEditor::getFrequencyRefreshArea() const
{
    return relativeBounds(getWidth(), getHeight(), 0.15f, 0.6f, 0.06f, 0.06f);
}

// Draws after all children, so the readouts appear over the panels and knobs.
void PluginEditor::paintOverChildren(juce::Graphics& g)
{
    const auto readout = [&g](juce::Slider& slider, juce::Rectangle<int> area)
    { g.drawText(slider.getTextFromValue(slider.getValue()), area, juce::Justification::centred, false); };

    g.setColour(juce::Colours::white);
    g.setFont(juce::Font());
    // The readout areas stay empty until the first resized().
    readout(*mainPanel.inputGainSlider, inputReadoutArea);
    readout(*mainPanel.outputGainSlider, outputReadoutArea);

    g.setColour(juce::Colour(0xffd2d2d2));
    g.setFont(juce::Font(16.0f));
    readout(*frequencyKnob, getFrequencyReadoutArea());
}

void PluginEditor::resized()
{
    // The base layout runs first because the analyzer's area is computed from mainPanel's new
    // size.
    layOutPanelsAndOverlays();

    const int w = getWidth(), h = getHeight();
    // These are mainPanel coordinates. For example, a 1250 x 338 panel gives (396, 40, 570, 203).
    analyzerArea = relativeBounds(mainPanel.getWidth(), mainPanel.getHeight(), 0.317f, 0.117f, 0.456f, 0.6f);
    mainPanel.analyzer->setBounds(analyzerArea);

    inputReadoutArea = relativeBounds(w, h, 0.043f, 0.895f, 0.05f, 0.04f);
    outputReadoutArea = relativeBounds(w, h, 0.91f, 0.895f, 0.05f, 0.04f);

    // The curve takes the analyzer's x and width (mainPanel starts at x = 0) and reaches further
    // down than the analyzer, for the band strips.
    responseCurveArea = {analyzerArea.getX(), roundHalfEven(0.21f * (float)h), analyzerArea.getWidth(),
                         juce::jmax(0, roundHalfEven(0.68f * (float)h))};
    // For example, at 1250 x 375 the curve gets (396, 79, 570, 255), in editor coordinates.
    responseCurve.setBounds(responseCurveArea);

    frequencyKnob->setBounds(relativeBounds(w, h, 0.144f, 0.33f, 0.0795f, 0.265f));
    qualityKnob->setBounds(relativeBounds(w, h, 0.126f, 0.725f, 0.041f, 0.135f));
    gainKnob->setBounds(relativeBounds(w, h, 0.209f, 0.73f, 0.041f, 0.135f));
    stereoModeButton->setBounds(relativeBounds(w, h, 0.815f, 0.21f, 0.065f, 0.195f));
    prePostButton->setBounds(relativeBounds(w, h, 0.815f, 0.475f, 0.065f, 0.195f));
    dryWetKnob->setBounds(relativeBounds(w, h, 0.818f, 0.73f, 0.059f, 0.18f));
}

// This replaces the base callback. It repeats the meter repaints and refreshes the readouts, whose
// values change without the editor itself repainting.
void PluginEditor::timerCallback()
{
    mainPanel.inputMeter->repaint();
    mainPanel.outputMeter->repaint();

    for (auto area : {inputReadoutArea, outputReadoutArea, getFrequencyRefreshArea()})
    {
        // Clipping to the editor and skipping empty boxes avoids repainting areas that are off
        // screen or not laid out yet.
        area = area.getIntersection(getLocalBounds());
        if (!area.isEmpty())
            repaint(area);
    }
}

void PluginEditor::handleAsyncUpdate() {}

// A band outside 0..numBands - 1, such as -1, leaves the knobs on their current parameters.
void PluginEditor::valueChanged(juce::Value&)
{
    const int band = (int)selectedBand.getValue();
    if (band < 0 || band >= ParamIDs::numBands)
        return;

    // Each knob drops its old attachment before binding to the chosen band's parameter.
    frequencyKnob->replaceAttachment(ParamIDs::bandFrequency[(size_t)band]);
    qualityKnob->replaceAttachment(ParamIDs::bandQuality[(size_t)band]);
    gainKnob->replaceAttachment(ParamIDs::bandGain[(size_t)band]);
}
