// What the editor shows of an audition (one band heard alone): the colour that marks the heard
// band on its handle and strip, and the selected band's latching solo switch.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace audition
{
// Marks the heard band wherever it is shown.
inline const juce::Colour colour{0xffffc14d};
} // namespace audition

// The selected band's solo switch: a small toggle reading "SOLO", lit in the audition colour
// while on. Its state belongs to the open editor alone.
class SoloButton final : public juce::Button
{
public:
    SoloButton();
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SoloButton)
};
