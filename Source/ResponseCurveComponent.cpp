// The response curve, its handles and gestures, and the band strips.
#include "ResponseCurveComponent.h"

#include <BinaryData.h>

#include "PluginEditor.h"
#include "PluginParameter.h"

#include <cmath>

namespace
{
// The curve's x axis starts at 20 Hz and spans three decades, so 20 Hz to 20 kHz fills curveWidth.
// The middle column is 10^(1.301 + 1.5), about 632 Hz.
const float logLowestFrequency = std::log10(20.0f);

struct IconResource
{
    const char* data;
    int size;
};

// Both peak types, and any value outside the enum, take the peak icon.
IconResource iconForType(int type)
{
    switch (type)
    {
    case FilterComponent::HighPass: return {BinaryData::lowCut_svg, BinaryData::lowCut_svgSize};
    case FilterComponent::LowShelf: return {BinaryData::lowShelf_svg, BinaryData::lowShelf_svgSize};
    case FilterComponent::HighShelf: return {BinaryData::highShelf_svg, BinaryData::highShelf_svgSize};
    case FilterComponent::LowPass: return {BinaryData::highcut_svg, BinaryData::highcut_svgSize};
    case FilterComponent::Peak1:
    case FilterComponent::Peak2:
    default: return {BinaryData::peak_svg, BinaryData::peak_svgSize};
    }
}

// Sets a parameter from a gesture of the curve as one complete host edit, so hosts recording
// automation in touch mode see where it starts and ends.
void setAsOneEdit(juce::RangedAudioParameter& parameter, float normalisedValue)
{
    // The begin and end bracket a single value, so the host records one complete touch for it.
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost(normalisedValue);
    parameter.endChangeGesture();
}
} // namespace

//==============================================================================
juce::Label* FilterSliderLookAndFeel::createSliderTextBox(juce::Slider& slider)
{
    // Keeps LookAndFeel_V2's text box and changes only its font, to an 11 px height.
    auto* label = juce::LookAndFeel_V2::createSliderTextBox(slider);
    label->setFont(CustomLookAndFeel::getSegoeFont().withHeight(11.0f));
    return label;
}

//==============================================================================
void FilterComponent::sliderOverlay::mouseDown(const juce::MouseEvent& e)
{
    // The overlay lies over its slider and takes its presses. A double click reaches the slider as
    // mouseDoubleClick before the ordinary mouseDown.
    if (e.getNumberOfClicks() == 2)
        slider->mouseDoubleClick(e);
    slider->mouseDown(e);
}

// Drag and release are forwarded unchanged, so the slider sees the whole gesture that began in
// mouseDown.
void FilterComponent::sliderOverlay::mouseDrag(const juce::MouseEvent& e) { slider->mouseDrag(e); }
void FilterComponent::sliderOverlay::mouseUp(const juce::MouseEvent& e) { slider->mouseUp(e); }

//==============================================================================
juce::Colour FilterComponent::colourForBand(int index)
{
    static const std::array<juce::uint32, 6> colours{0xff2dafc3, 0xff16a31a, 0xff7aad0d,
                                                     0xffbd6c07, 0xffb81d07, 0xffbd0077};
    // The index is clamped to 0..5, so -1 gets band 1's colour and 9 gets band 6's.
    return juce::Colour(colours[(size_t)juce::jlimit(0, 5, index)]);
}

FilterComponent::FilterComponent(juce::AudioProcessorValueTreeState& state, int index, juce::Value selected)
    : valueTreeState(state), bandColour(juce::Colours::transparentBlack), selectedBand(selected), bandIndex(index)
{
    // Listens to the shared selection so isSelected follows whichever strip or handle set it.
    selectedBand.addListener(this);

    for (auto* slider : {&frequencySlider, &qualitySlider, &gainSlider})
    {
        addAndMakeVisible(*slider);
        slider->setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
        slider->setColour(juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
        // The sliders point at a member look and feel, which the destructor detaches again before
        // it is destroyed.
        slider->setLookAndFeel(&sliderLookAndFeel);
    }

    const auto band = (size_t)bandIndex;
    // Each attachment keeps its slider and its band parameter in step in both directions.
    frequencyAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(
        state, ParamIDs::bandFrequency[band], frequencySlider);
    qualityAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(
        state, ParamIDs::bandQuality[band], qualitySlider);
    gainAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(
        state, ParamIDs::bandGain[band], gainSlider);

    bandColour = colourForBand(bandIndex);

    // Stays null if the parameter is not a choice; every later use checks for that.
    typeParameter = dynamic_cast<juce::AudioParameterChoice*>(state.getParameter(ParamIDs::bandType[band]));
    state.addParameterListener(ParamIDs::bandType[band], this);

    // Called directly, not posted, so the icon exists before the first paint.
    handleAsyncUpdate();

    // Added after the sliders, so they lie on top of them.
    for (auto* overlay : {&frequencyOverlay, &qualityOverlay, &gainOverlay})
        addAndMakeVisible(*overlay);

    // The highest index the wheel may reach; 5 when there is no choice parameter.
    maxTypeIndex = typeParameter != nullptr ? typeParameter->choices.size() - 1 : 5;

    // Every 30 ms the timer picks up type changes that were reported off the message thread.
    startTimer(30);
}

FilterComponent::~FilterComponent()
{
    // Listeners are removed before the pending update is cancelled, so no new update can be
    // triggered after the cancel.
    stopTimer();
    valueTreeState.removeParameterListener(ParamIDs::bandType[(size_t)bandIndex], this);
    selectedBand.removeListener(this);
    cancelPendingUpdate();

    for (auto* slider : {&frequencySlider, &qualitySlider, &gainSlider})
        slider->setLookAndFeel(nullptr);
}

// 0 when there is no choice parameter.
int FilterComponent::currentTypeIndex() const { return typeParameter != nullptr ? typeParameter->getIndex() : 0; }

void FilterComponent::refreshSVG(FilterType type)
{
    // A type outside HighPass..LowPass keeps the icon already shown.
    if (type < HighPass || type > LowPass)
        return;

    const auto resource = iconForType(type);
    // The icon may come back null, and paint checks for that.
    icon = juce::Drawable::createFromImageData(resource.data, (size_t)resource.size);
    shownType = type;
}

void FilterComponent::resized()
{
    // Three fixed rows, 12 px apart, right of the icon. The overlays take the same bounds so they
    // catch every press on the sliders.
    frequencySlider.setBounds(43, 6, 78, 10);
    qualitySlider.setBounds(43, 18, 78, 10);
    gainSlider.setBounds(43, 30, 78, 10);
    frequencyOverlay.setBounds(frequencySlider.getBounds());
    qualityOverlay.setBounds(qualitySlider.getBounds());
    gainOverlay.setBounds(gainSlider.getBounds());
}

void FilterComponent::paint(juce::Graphics& g)
{
    if (icon != nullptr)
        icon->drawAt(g, 1.0f, 7.0f, 1.0f);

    if (isSelected)
    {
        g.setColour(bandColour);
        // The outline is inset by 2 px; jmax keeps its size at zero or more in a very small strip.
        g.drawRoundedRectangle(juce::Rectangle<float>(2.0f, 3.0f, (float)juce::jmax(0, getWidth() - 4),
                                                      (float)juce::jmax(0, getHeight() - 4)),
                               9.0f, 1.5f);
    }
}

void FilterComponent::mouseDown(const juce::MouseEvent& e)
{
    // Selects this band, then passes the press to the parent, which hit-tests it in its own
    // coordinates.
    selectedBand.setValue(bandIndex);

    if (auto* parent = getParentComponent())
        parent->mouseDown(e);
}

void FilterComponent::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (typeParameter == nullptr)
        return;

    const auto delta = wheel.deltaY;
    auto type = currentTypeIndex();

    // The two peak types look and behave alike, so the wheel treats them as one position.
    if (type == Peak1 && delta > 0.0f)
        type = Peak2;
    else if (type == Peak2 && delta < 0.0f)
        type = Peak1;

    // The step wraps around: down from 0 goes to maxTypeIndex, and up from maxTypeIndex goes to 0.
    // A step up from Peak1 is counted from Peak2's index, and a step down from Peak2 from Peak1's.
    auto next = delta > 0.0f ? type + 1 : type - 1;
    if (next < 0)
        next = maxTypeIndex;
    else if (next > maxTypeIndex)
        next = 0;

    // Converts the choice index to the normalised value the host expects.
    typeParameter->setValueNotifyingHost(typeParameter->convertTo0to1((float)next));
    repaint();
}

void FilterComponent::valueChanged(juce::Value& value)
{
    // Only the strip whose index matches the shared value draws the outline.
    isSelected = (int)value.getValue() == bandIndex;
    repaint();
}

void FilterComponent::parameterChanged(const juce::String&, float)
{
    // Notifications can come on any thread. Off the message thread this only raises the atomic
    // flag, which the timer reads within about 30 ms.
    if (juce::MessageManager::existsAndIsCurrentThread())
        triggerAsyncUpdate();
    else
        typeChangedElsewhere.store(true);
}

void FilterComponent::handleAsyncUpdate()
{
    // Reads the current index from the parameter, not the notified value, so a later change is not
    // overwritten by an older one.
    refreshSVG((FilterType)currentTypeIndex());
    repaint();
}

void FilterComponent::timerCallback()
{
    // exchange clears and tests the flag in one step, so a change raised in between is kept for
    // the next tick.
    if (typeChangedElsewhere.exchange(false))
        handleAsyncUpdate();
}

//==============================================================================
ResponseCurveComponent::ResponseCurveComponent(juce::AudioProcessorValueTreeState& state, Equalizer<float>& eq,
                                               std::atomic<double>& rate, juce::Value selectedBand)
    : valueTreeState(state), equalizer(eq), sampleRate(rate)
{
    // All six strips share one selection Value, so selecting one deselects the others.
    for (int i = 0; i < numBands; ++i)
    {
        bands[(size_t)i] = std::make_unique<FilterComponent>(state, i, selectedBand);
        addAndMakeVisible(*bands[(size_t)i]);
    }
}

ResponseCurveComponent::~ResponseCurveComponent()
{
    // A drag still in progress when the component goes closes its host gestures first.
    endDragGesture();

    // Band 6 first, as they were built the other way round.
    for (int i = numBands - 1; i >= 0; --i)
        bands[(size_t)i].reset();
}

float ResponseCurveComponent::xForFrequency(float frequency) const
{
    // Inverse of the drag mapping: 20 Hz gives curveLeft, 20 kHz gives curveLeft + curveWidth.
    return (float)curveLeft + (std::log10(frequency) - logLowestFrequency) / 3.0f * (float)curveWidth;
}

double ResponseCurveComponent::yForDecibels(double decibels) const
{
    // +24 dB maps to curveTop and -24 dB to curveBottom. With height 300, curveBottom is 223, so 0
    // dB lands at 223 - 24 × 211 / 48 = 117.5.
    return curveBottom + (decibels + 24.0) * (curveTop - curveBottom) / 48.0;
}

void ResponseCurveComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    // Margins of 43 px left and 32 px right; jmin and jmax keep the sizes at zero or more in a
    // narrow component.
    curveLeft = juce::jmin(w, 43);
    curveWidth = juce::jmax(0, w - curveLeft - 32);
    handleMinX = (float)curveLeft;
    handleMaxX = (float)(curveLeft + curveWidth - 10);
    // One dB value for each pixel column of the curve.
    responseDb.resize((size_t)curveWidth);
    // Below a height of 62 this becomes -15.
    curveBottom = (h >= 62 ? (double)(h - 62) : 0.0) - 15.0;
    curveTop = 12.0;

    // The strips sit in fixed slots across the bottom.
    static constexpr std::array<int, numBands> stripX{0, 96, 192, 289, 385, 481};
    for (size_t i = 0; i < bands.size(); ++i)
        bands[i]->setBounds(stripX[i], 213, 89, 41);
}

void ResponseCurveComponent::paint(juce::Graphics& g)
{
    // Never wait for a band update in progress: skip this paint, the next one will try again.
    // Whatever update arrives while the flag is held here is applied when it is released.
    if (!equalizer.tryAcquireForReading())
    {
        // Counts the paints that were dropped.
        ++skippedPaints;
        return;
    }

    std::array<float, numBands> frequencies{}, gains{};
    // Before the host prepares the processor, the coefficients are those of the bands' own
    // default rate; evaluate them at that rate so the curve is right from the start.
    const auto preparedRate = sampleRate.load();
    // A rate of 0 means the processor is not prepared yet, so band 1's own rate is used instead.
    const auto rate = preparedRate > 0.0 ? preparedRate : equalizer.getBand(0).getSampleRate();

    for (int b = 0; b < numBands; ++b)
    {
        // Handle positions come from the same locked snapshot as the curve.
        const auto& parameter = equalizer.getBand(b).currentParameter;
        frequencies[(size_t)b] = parameter.frequency;
        gains[(size_t)b] = parameter.gain;
    }

    std::array<Filter<float>::Parameter, numBands> records;
    for (int b = 0; b < numBands; ++b)
        records[(size_t)b] = equalizer.getBand(b).currentParameter;
    // When the records, the rate and the width all match the last paint, the loop below runs zero
    // times and the stored dB values are drawn again.
    const bool unchanged = records == evaluatedRecords && rate == evaluatedRate && curveWidth == evaluatedWidth &&
                           (int)responseDb.size() >= curveWidth;
    evaluatedRecords = records;
    evaluatedRate = rate;
    evaluatedWidth = curveWidth;

    const auto nyquist = rate * 0.5;
    for (int i = 0; i < (unchanged ? 0 : curveWidth); ++i)
    {
        // Starts at 1 and multiplies in each band's magnitude. At rate 0 it stays 0, which becomes
        // -100 dB.
        double magnitude = rate > 0.0 ? 1.0 : 0.0;
        if (rate > 0.0)
        {
            // Above the Nyquist frequency (sample rates below 40 kHz) a digital band has no
            // response of its own; the curve keeps the value it has there.
            const auto frequency = std::min(
                nyquist, std::pow(10.0, (double)i / (double)curveWidth * 3.0 + (double)logLowestFrequency));

            for (int b = 0; b < numBands; ++b)
                magnitude *= equalizer.getBand(b).duplicator.state->getMagnitudeForFrequency(frequency, rate);
        }

        // Floors the curve at -100 dB; a magnitude of 0.5 gives about -6.02 dB.
        responseDb[(size_t)i] = magnitude > 0.0 ? juce::jmax(-100.0, 20.0 * std::log10(magnitude)) : -100.0;
    }

    // Released before building the path, so a band update waits only for the evaluation.
    equalizer.releaseAfterReading();

    juce::Path curve;
    if (curveWidth > 0)
    {
        // Reserves room for one line segment per column.
        curve.preallocateSpace(3 * curveWidth + 3);
        curve.startNewSubPath((float)curveLeft, (float)yForDecibels(responseDb[0]));
        for (int i = 1; i < curveWidth; ++i)
            curve.lineTo((float)(curveLeft + i), (float)yForDecibels(responseDb[(size_t)i]));
    }

    juce::Graphics::ScopedSaveState saved(g);

    // Removes the same margins as resized, then 4 px more, so handles and curve never spill onto
    // the strips or the edges.
    auto curveArea = getLocalBounds();
    curveArea.removeFromLeft(43);
    curveArea.removeFromRight(32);
    curveArea.removeFromBottom(62);
    g.reduceClipRegion(curveArea.reduced(4));

    g.setColour(juce::Colours::whitesmoke);
    g.strokePath(curve, juce::PathStrokeType(1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    for (int b = 0; b < numBands; ++b)
    {
        // A handle's box is centred on its point. A non-finite x, such as from a frequency of 0,
        // goes to the left edge, and x is clamped to the curve.
        auto left = xForFrequency(frequencies[(size_t)b]) - (float)handleOffset;
        if (!std::isfinite(left))
            left = handleMinX;
        left = juce::jmax(handleMinX, juce::jmin(handleMaxX, left));
        const auto top = yForDecibels((double)gains[(size_t)b]) - handleOffset;

        // Kept for mouseDown, so presses are hit-tested against the handles as last painted.
        auto& bounds = handleBounds[(size_t)b];
        bounds = {(int)left, (int)top, handleSize, handleSize};

        g.setColour(bands[(size_t)b]->getBandColour());
        g.fillEllipse(bounds.toFloat());
    }
}

void ResponseCurveComponent::mouseDown(const juce::MouseEvent& event)
{
    // Strips pass their presses on with their own coordinates; hit-test in ours.
    const auto e = event.getEventRelativeTo(this);
    const juce::Point<int> position(e.x, e.y);

    // A press closes any gestures left open by an earlier drag.
    endDragGesture();
    heldBand = -1;
    // Where handles overlap, the lowest band wins.
    for (int b = 0; b < numBands; ++b)
    {
        if (handleBounds[(size_t)b].contains(position))
        {
            heldBand = b;
            break;
        }
    }

    if (heldBand < 0)
    {
        // A press outside every handle clears the drag targets, so drag, wheel and double click do
        // nothing.
        dragFrequency = dragGain = dragQuality = nullptr;
        return;
    }

    const auto band = (size_t)heldBand;
    dragFrequency = valueTreeState.getParameter(ParamIDs::bandFrequency[band]);
    dragGain = valueTreeState.getParameter(ParamIDs::bandGain[band]);
    dragQuality = valueTreeState.getParameter(ParamIDs::bandQuality[band]);
    // Normalised values at the press: gain moves relative to its starting value, and the wheel
    // accumulates onto the quality.
    qualityAtPress = dragQuality->getValue();
    gainAtPress = dragGain->getValue();
}

void ResponseCurveComponent::mouseDrag(const juce::MouseEvent& event)
{
    // Only the left button drags.
    if (!event.mods.isLeftButtonDown() || dragFrequency == nullptr || dragGain == nullptr)
        return;

    const auto e = event.getEventRelativeTo(this);

    // Gestures begin on the first drag event, so a plain click opens none.
    if (!dragInProgress)
    {
        dragFrequency->beginChangeGesture();
        dragGain->beginChangeGesture();
        dragInProgress = true;
    }

    if (curveWidth > 0)
    {
        // Inverse of xForFrequency, taken from the mouse's x.
        const auto frequency =
            std::pow(10.0f, (float)(e.x - curveLeft) / (float)curveWidth * 3.0f + logLowestFrequency);
        dragFrequency->setValueNotifyingHost(dragFrequency->convertTo0to1(frequency));
    }

    if (getHeight() > 0)
    {
        // Travel is the vertical distance from the press over the whole height. Moving 30 px up in
        // a 300 px component gives -0.1, raising normalised gain by 0.1.
        const auto travel = (float)(e.y - juce::roundToInt(e.mouseDownPosition.y)) / (float)getHeight();
        dragGain->setValueNotifyingHost(juce::jlimit(0.0f, 1.0f, gainAtPress - travel));
    }
}

void ResponseCurveComponent::mouseUp(const juce::MouseEvent& e)
{
    endDragGesture();

    // Only a double click resets the gain.
    if (e.getNumberOfClicks() != 2)
        return;

    // dragGain belongs to the handle hit by this click's press.
    if (dragGain != nullptr)
        setAsOneEdit(*dragGain, 0.5f); // 0 dB, the middle of the symmetric gain range

    // Clearing the targets also stops the wheel from changing quality until the next handle press.
    dragFrequency = dragGain = dragQuality = nullptr;
    heldBand = -1;
    repaint();
}

void ResponseCurveComponent::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (dragQuality == nullptr)
        return;

    // Each wheel step adds deltaY, clamped to 0..1, and is sent as its own host edit.
    qualityAtPress = juce::jlimit(0.0f, 1.0f, qualityAtPress + wheel.deltaY);
    setAsOneEdit(*dragQuality, qualityAtPress);
}

void ResponseCurveComponent::endDragGesture()
{
    // Ends only the gestures that mouseDrag began.
    if (!dragInProgress)
        return;

    if (dragFrequency != nullptr)
        dragFrequency->endChangeGesture();
    if (dragGain != nullptr)
        dragGain->endChangeGesture();
    dragInProgress = false;
}
