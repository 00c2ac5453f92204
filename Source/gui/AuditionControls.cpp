// The audition's switch and colour.
#include "gui/AuditionControls.h"

// The button's name doubles as its text, so "SOLO" is what paintButton draws through
// getButtonText().
SoloButton::SoloButton() : juce::Button("SOLO")
{
    setComponentID("solo");
    // Each click flips the toggle state, so the switch stays on until clicked again.
    setClickingTogglesState(true);
    setTooltip("Hear only the selected band. To hear any band while you hold it, press its handle "
               "with Ctrl or the middle button.");
}

void SoloButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    // Insetting by half the 1.5 px outline keeps the stroke inside the bounds, and a corner radius
    // of half the height rounds the ends into a pill.
    const auto area = getLocalBounds().toFloat().reduced(0.75f);
    const float corner = area.getHeight() * 0.5f;
    const bool on = getToggleState();
    if (on)
    {
        // When on, the switch is filled with the audition colour, dimmed to 85% brightness while
        // pressed.
        g.setColour(audition::colour.withMultipliedBrightness(down ? 0.85f : 1.0f));
        g.fillRoundedRectangle(area, corner);
    }
    else
    {
        g.setColour(juce::Colour(0xff1b1e24));
        g.fillRoundedRectangle(area, corner);
        // When off, the switch is a dark pill whose outline lights in the audition colour under
        // the mouse.
        g.setColour(highlighted ? audition::colour : juce::Colour(0xff5b6270));
        g.drawRoundedRectangle(area, corner, 1.5f);
    }
    g.setColour(on ? juce::Colours::black : juce::Colour(0xffd2d2d2));
    g.setFont(juce::Font(10.0f, juce::Font::bold));
    g.drawText(getButtonText(), area, juce::Justification::centred, false);
}
