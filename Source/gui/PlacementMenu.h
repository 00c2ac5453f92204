// Choosing a band's placement with the mouse: the menu the band strip and the band's handle open,
// and the short mark both show while a band is not on both channels.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "dsp/Placement.h"

namespace placementMenu
{
// One item per placement, the current one ticked; choosing one sets the parameter as one
// complete host edit.
juce::PopupMenu create(juce::AudioParameterChoice& placement);

// Opens the menu at the mouse, over `target`'s window.
void show(juce::AudioParameterChoice& placement, juce::Component& target);

// "L", "R", "M" or "S"; empty for Stereo.
juce::String mark(Placement placement);
} // namespace placementMenu
