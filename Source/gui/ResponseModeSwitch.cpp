// The response switch's drawing and clicks.
#include "gui/ResponseModeSwitch.h"

#include "gui/CustomLookAndFeel.h"

namespace
{
// Draws a two-segment switch for a choice parameter and turns clicks into parameter changes. A
// ParameterAttachment keeps `choice` matched to the parameter: each change from the host or
// automation rounds the value to a segment index and repaints. getSegmentBounds splits the width
// at firstShare, and both painting and hit-testing use it, so what is drawn and what is clicked
// agree.
const juce::Colour accent(0xff2dafc3);
const juce::Colour frame(0xff3a4450);
const juce::Colour idleText(0xff9aa3ad);
// The "Digital" segment's share of the width; the longer name gets the rest.
constexpr float firstShare = 0.36f;

// Gives null when the id is absent or names a parameter that is not a choice; only debug builds
// assert on it.
juce::AudioParameterChoice* choiceParameter(juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    auto* parameter = dynamic_cast<juce::AudioParameterChoice*>(tree.getParameter(id));
    jassert(parameter != nullptr);
    return parameter;
}
} // namespace

ResponseModeSwitch::ResponseModeSwitch(juce::AudioProcessorValueTreeState& tree,
                                       const juce::String& parameterID)
    : parameter(choiceParameter(tree, parameterID)), attachment(
                                                         *parameter,
                                                         [this](float value)
                                                         {
                                                             // A choice parameter holds its index as a float, so
                                                             // 1.0 selects segment 1.
                                                             choice = juce::roundToInt(value);
                                                             repaint();
                                                         },
                                                         tree.undoManager),
      names(parameter->choices)
{
    setTooltip("Response");
    setTitle("Response");
    // Sets choice from the parameter's current value before the first paint.
    attachment.sendInitialUpdate();
}

ResponseModeSwitch::~ResponseModeSwitch() = default;

juce::Rectangle<float> ResponseModeSwitch::getSegmentBounds(int index) const noexcept
{
    // Inset by half a pixel so the 1-pixel outline lands on whole pixels; a width of 100 gives a
    // first segment of 99 × 0.36 = 35.64 px.
    auto area = getLocalBounds().toFloat().reduced(0.5f);
    const auto first = area.removeFromLeft(area.getWidth() * firstShare);
    return index == 0 ? first : area;
}

int ResponseModeSwitch::segmentAt(juce::Point<float> point) const noexcept
{
    // Every point outside segment 0, even outside the component, counts as segment 1.
    return getSegmentBounds(0).contains(point) ? 0 : 1;
}

void ResponseModeSwitch::paint(juce::Graphics& g)
{
    const auto outline = getLocalBounds().toFloat().reduced(0.5f);
    const float corner = outline.getHeight() * 0.5f;

    // The chosen segment is filled; its rounded end follows the outline.
    juce::Path chosen;
    chosen.addRoundedRectangle(outline, corner);
    // The whole rounded outline is clipped to the chosen segment, so only its outer end is
    // rounded.
    g.saveState();
    g.reduceClipRegion(getSegmentBounds(choice).getSmallestIntegerContainer());
    g.setColour(accent);
    g.fillPath(chosen);
    g.restoreState();

    g.setColour(frame);
    g.drawRoundedRectangle(outline, corner, 1.0f);
    const auto divider = getSegmentBounds(1).getX();
    g.drawLine(divider, outline.getY(), divider, outline.getBottom(), 1.0f);

    g.setFont(CustomLookAndFeel::getSegoeFont().withHeight(outline.getHeight() * 0.72f));
    for (int i = 0; i < 2; ++i)
    {
        g.setColour(i == choice ? juce::Colours::white : idleText);
        g.drawText(names[i], getSegmentBounds(i), juce::Justification::centred, false);
    }
}

void ResponseModeSwitch::mouseDown(const juce::MouseEvent& event)
{
    // A click on the segment already chosen sends nothing to the host.
    const int index = segmentAt(event.position);
    if (index != choice)
        attachment.setValueAsCompleteGesture((float)index);
}
