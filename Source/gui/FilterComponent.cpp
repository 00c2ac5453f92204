// Band strips.
#include "gui/FilterComponent.h"

#include <BinaryData.h>

#include "gui/AuditionControls.h"
#include "gui/CustomLookAndFeel.h"
#include "gui/Layout.h"
#include "gui/PlacementMenu.h"

namespace
{
struct IconResource
{
    // This is the embedded data pointer paired with its byte count, the two arguments
    // createFromImageData needs.
    const char* data;
    int size;
};

IconResource iconForType(BandType type)
{
    // Both peak types, and any value outside the listed cases, fall through to the peak icon.
    switch (type)
    {
    case BandType::HighPass:
        return {BinaryData::lowCut_svg, BinaryData::lowCut_svgSize};
    case BandType::LowShelf:
        return {BinaryData::lowShelf_svg, BinaryData::lowShelf_svgSize};
    case BandType::HighShelf:
        return {BinaryData::highShelf_svg, BinaryData::highShelf_svgSize};
    case BandType::LowPass:
        return {BinaryData::highcut_svg, BinaryData::highcut_svgSize};
    case BandType::Peak1:
    case BandType::Peak2:
        break;
    }
    return {BinaryData::peak_svg, BinaryData::peak_svgSize};
}
} // namespace

//==============================================================================
juce::Label* FilterSliderLookAndFeel::createSliderTextBox(juce::Slider& slider)
{
    // The framework's text box is kept as it is, with only its font replaced.
    auto* label = juce::LookAndFeel_V2::createSliderTextBox(slider);
    label->setFont(CustomLookAndFeel::getSegoeFont().withHeight(11.0f));
    return label;
}

//==============================================================================
void FilterComponent::sliderOverlay::mouseDown(const juce::MouseEvent& e)
{
    // On a double-click the slider's own double-click handling runs before the press, which still
    // starts a drag.
    if (e.getNumberOfClicks() == 2)
        slider->mouseDoubleClick(e);
    slider->mouseDown(e);
}

void FilterComponent::sliderOverlay::mouseDrag(const juce::MouseEvent& e)
{
    slider->mouseDrag(e);
}
void FilterComponent::sliderOverlay::mouseUp(const juce::MouseEvent& e)
{
    slider->mouseUp(e);
}

//==============================================================================
juce::Colour FilterComponent::colourForBand(int index)
{
    static const std::array<juce::uint32, 6> colours{0xff2dafc3, 0xff16a31a, 0xff7aad0d,
                                                     0xffbd6c07, 0xffb81d07, 0xffbd0077};
    // The index is clamped to 0..5: index 7 gets the last colour and -1 gets the first.
    return juce::Colour(colours[(size_t)juce::jlimit(0, 5, index)]);
}

FilterComponent::FilterComponent(const BandParameters& parameters, int index, juce::Value selected)
    : band(parameters), bandColour(juce::Colours::transparentBlack), selectedBand(selected), bandIndex(index)
{
    selectedBand.addListener(this);

    for (auto* slider : {&frequencySlider, &qualitySlider, &gainSlider})
    {
        addAndMakeVisible(*slider);
        slider->setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
        slider->setColour(juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
        slider->setLookAndFeel(&sliderLookAndFeel);
    }

    // Each attachment keeps a slider and its band parameter in step in both directions.
    frequencyAttachment = std::make_unique<juce::SliderParameterAttachment>(band.frequency, frequencySlider);
    qualityAttachment = std::make_unique<juce::SliderParameterAttachment>(band.quality, qualitySlider);
    gainAttachment = std::make_unique<juce::SliderParameterAttachment>(band.gain, gainSlider);

    bandColour = colourForBand(bandIndex);

    // Type and placement changes both arrive through parameterValueChanged.
    band.type.addListener(this);
    band.placement.addListener(this);

    // This is called directly so the icon for the current type is loaded before the first paint,
    // without waiting for a message.
    handleAsyncUpdate();

    // Added after the sliders, so they lie on top of them.
    for (auto* overlay : {&frequencyOverlay, &qualityOverlay, &gainOverlay})
        addAndMakeVisible(*overlay);

    // This replaces the default of 5 with the real last index of the type choices, so the wheel
    // wraps at the parameter's own bounds.
    maxTypeIndex = band.type.choices.size() - 1;

    // This timer only looks for the flag that off-thread type changes set. followClock can stop it
    // and hand the check to an owner.
    startTimer(30);
}

FilterComponent::~FilterComponent()
{
    // The timer and all listeners are removed before the pending update is cancelled, so nothing
    // can queue a new update afterwards.
    stopTimer();
    band.type.removeListener(this);
    band.placement.removeListener(this);
    selectedBand.removeListener(this);
    cancelPendingUpdate();

    // Members are destroyed in reverse order, which removes sliderLookAndFeel before the sliders.
    // Detaching it here leaves no slider pointing at it.
    for (auto* slider : {&frequencySlider, &qualitySlider, &gainSlider})
        slider->setLookAndFeel(nullptr);
}

int FilterComponent::currentTypeIndex() const
{
    return band.type.getIndex();
}

void FilterComponent::refreshSVG(FilterType type)
{
    const auto index = static_cast<int>(type);
    // An index outside the band types leaves both the icon and shownType as they were.
    if (index < 0 || index >= numBandTypes)
        return;

    const auto resource = iconForType(type);
    icon = juce::Drawable::createFromImageData(resource.data, (size_t)resource.size);
    shownType = index;
}

void FilterComponent::resized()
{
    frequencySlider.setBounds(designLayout::stripFrequency);
    qualitySlider.setBounds(designLayout::stripQuality);
    gainSlider.setBounds(designLayout::stripGain);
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
        // The outline is inset by 2 px, and jmax keeps its size from going negative on a strip
        // narrower than 4 px.
        g.drawRoundedRectangle(juce::Rectangle<float>(2.0f, 3.0f, (float)juce::jmax(0, getWidth() - 4),
                                                      (float)juce::jmax(0, getHeight() - 4)),
                               9.0f, 1.5f);
    }

    if (auditioned)
    {
        // The audition's tag above the placement mark's corner: this band is heard alone.
        const auto area = designLayout::stripAuditionMark.toFloat();
        g.setColour(audition::colour);
        g.fillRoundedRectangle(area, 2.5f);
        g.setColour(juce::Colours::black);
        g.setFont(juce::Font(9.0f, juce::Font::bold));
        g.drawText("S", area, juce::Justification::centred, false);
    }

    // The placement is recorded here so that mouseDown tests clicks against the mark the user
    // actually sees.
    shownPlacement = placementFromIndex(band.placement.getIndex());
    const auto mark = placementMenu::mark(shownPlacement);
    if (mark.isNotEmpty())
    {
        const auto area = designLayout::stripPlacementMark.toFloat();
        g.setColour(bandColour);
        g.fillRoundedRectangle(area, 2.5f);
        g.setColour(juce::Colours::black);
        g.setFont(juce::Font(10.0f, juce::Font::bold));
        g.drawText(mark, area, juce::Justification::centred, false);
    }
}

void FilterComponent::setAuditioned(bool shouldBeAuditioned)
{
    if (auditioned == shouldBeAuditioned)
        return;
    auditioned = shouldBeAuditioned;
    // Only the tag's area is repainted.
    repaint(designLayout::stripAuditionMark);
}

void FilterComponent::mouseDown(const juce::MouseEvent& e)
{
    // Any click selects this band first, including one that then opens the placement menu.
    selectedBand.setValue(bandIndex);

    // The menu from a right-click anywhere on the strip, or a click on the placement mark.
    const bool onMark =
        shownPlacement != Placement::Stereo && designLayout::stripPlacementMark.contains(e.getPosition());
    if (e.mods.isPopupMenu() || onMark)
    {
        placementMenu::show(band.placement, *this);
        return;
    }

    // A plain left click that is not on the mark is passed on to the parent as well.
    if (auto* parent = getParentComponent())
        parent->mouseDown(e);
}

void FilterComponent::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const auto delta = wheel.deltaY;
    auto type = currentTypeIndex();

    // The two peak types look and behave alike, so the wheel treats them as one position.
    constexpr int peak1 = bandTypeIndex(BandType::Peak1), peak2 = bandTypeIndex(BandType::Peak2);
    // At Peak1 an upward step counts from Peak2, and at Peak2 a downward step counts from Peak1.
    // One wheel step therefore never moves between the two peak types.
    if (type == peak1 && delta > 0.0f)
        type = peak2;
    else if (type == peak2 && delta < 0.0f)
        type = peak1;

    // The steps wrap around: down from 0 goes to maxTypeIndex, and up from maxTypeIndex goes to 0.
    // A deltaY of exactly zero counts as a step down.
    auto next = delta > 0.0f ? type + 1 : type - 1;
    if (next < 0)
        next = maxTypeIndex;
    else if (next > maxTypeIndex)
        next = 0;

    // One step is one edit: hosts record it as a whole gesture.
    band.type.beginChangeGesture();
    // The choice index is converted to the parameter's normalised range before the host is
    // notified.
    band.type.setValueNotifyingHost(band.type.convertTo0to1((float)next));
    band.type.endChangeGesture();
    repaint();
}

void FilterComponent::valueChanged(juce::Value& value)
{
    // All strips share this Value, so selecting one strip clears every other strip's selection.
    isSelected = (int)value.getValue() == bandIndex;
    repaint();
}

void FilterComponent::parameterValueChanged(int, float)
{
    // The type's icon or the placement's mark; both are looked at again.
    if (juce::MessageManager::existsAndIsCurrentThread())
        triggerAsyncUpdate();
    else
        typeChangedElsewhere.store(true);
}

void FilterComponent::handleAsyncUpdate()
{
    refreshSVG(static_cast<FilterType>(currentTypeIndex()));
    repaint();
}

void FilterComponent::timerCallback()
{
    // exchange reads and clears the flag in one step, so each flagged change is handled once.
    if (typeChangedElsewhere.exchange(false))
        handleAsyncUpdate();
}
