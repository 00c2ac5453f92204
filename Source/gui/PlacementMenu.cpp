// The placement menu and marks.
#include "gui/PlacementMenu.h"

namespace placementMenu
{
juce::PopupMenu create(juce::AudioParameterChoice& placement)
{
    juce::PopupMenu menu;
    menu.addSectionHeader("Placement");
    const int current = placement.getIndex();
    for (int i = 0; i < placement.choices.size(); ++i)
    {
        juce::PopupMenu::Item item(placement.choices[i]);
        // IDs start at 1 because a PopupMenu treats 0 as no choice.
        item.setID(i + 1)
            .setTicked(i == current)
            .setAction(
                [&placement, i]
                {
                    placement.beginChangeGesture();
                    // The choice index is converted to the parameter's 0..1 value. The begin and
                    // end gesture calls wrap it as one host edit.
                    placement.setValueNotifyingHost(placement.convertTo0to1((float)i));
                    placement.endChangeGesture();
                });
        menu.addItem(std::move(item));
    }
    return menu;
}

void show(juce::AudioParameterChoice& placement, juce::Component& target)
{
    // At the mouse, with the look and scale of the editor it opens from.
    create(placement).showMenuAsync(
        juce::PopupMenu::Options().withTargetComponent(&target).withMousePosition());
}

juce::String mark(Placement placement)
{
    // Stereo falls through to the empty string, so no mark is shown.
    switch (placement)
    {
    case Placement::Left:
        return "L";
    case Placement::Right:
        return "R";
    case Placement::Mid:
        return "M";
    case Placement::Side:
        return "S";
    case Placement::Stereo:
        break;
    }
    return {};
}
} // namespace placementMenu
