// Where every widget sits. The editor lays its content out once, at the 1250 x 375 design size,
// and scales it as one (see TandrelBaseGUI), so each widget has exactly one place in design
// pixels: this table. Each group gives the parent the rectangles are relative to.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace designLayout
{
// In the editor's content, 1250 x 375.
inline const juce::Rectangle<int> topPanel{0, 0, 1250, 38};
inline const juce::Rectangle<int> mainPanel{0, 38, 1250, 338};
inline const juce::Rectangle<int> inputGainReadout{54, 336, 62, 15};
inline const juce::Rectangle<int> outputGainReadout{1138, 336, 62, 15};
inline const juce::Rectangle<int> responseCurve{
    396, 79, 570, 255}; // the analyzer's x and width, reaching down over the strips
inline const juce::Rectangle<int> frequencyKnob{180, 124, 99, 99};
inline const juce::Rectangle<int> qualityKnob{158, 272, 51, 51};
inline const juce::Rectangle<int> gainKnob{261, 274, 51, 51};
inline const juce::Rectangle<int> stereoModeButton{1019, 79, 81, 73};
inline const juce::Rectangle<int> prePostButton{1019, 178, 81, 73};
inline const juce::Rectangle<int> responseModeSwitch{
    625, 52, 162, 15}; // above the spectrum, between its title and the maker's name
inline const juce::Rectangle<int> dryWetKnob{1022, 274, 74, 68};
// The selected band's placement, under the panel's title, while it is not on both channels.
inline const juce::Rectangle<int> placementReadout{140, 74, 180, 16};
// The selected band's solo switch, right of the frequency knob's title.
inline const juce::Rectangle<int> soloButton{270, 95, 44, 18};
// The frequency knob's readout line, and the area repainted when it changes.
inline const juce::Rectangle<int> frequencyReadout{200, 234, 62, 4};
inline const juce::Rectangle<int> frequencyReadoutRefresh{188, 225, 75, 22};

// In the top panel, 1250 x 38.
inline const juce::Rectangle<int> versionText{12, 19, 250, 4};
inline const juce::Rectangle<int> presetBox{360, 8, 375, 27};

// In the main panel, 1250 x 338.
inline const juce::Rectangle<int> analyzer{396, 40, 570, 203};
inline const juce::Rectangle<int> inputMeter{77, 39, 18, 247};
inline const juce::Rectangle<int> inputGainSlider{80, 41, 12, 247};
inline const juce::Rectangle<int> outputMeter{1161, 41, 18, 254};
inline const juce::Rectangle<int> outputGainSlider{1164, 37, 12, 254};

// In the response curve, 570 x 255: the six band strips along its lower edge.
inline const std::array<juce::Rectangle<int>, 6> bandStrips{{{0, 213, 89, 41},
                                                             {96, 213, 89, 41},
                                                             {192, 213, 89, 41},
                                                             {289, 213, 89, 41},
                                                             {385, 213, 89, 41},
                                                             {481, 213, 89, 41}}};

// In a band strip, 89 x 41: its three value sliders, and the placement mark on the corner of the
// type icon (shown while the band is not on both channels; a click there opens the menu).
inline const juce::Rectangle<int> stripFrequency{43, 6, 78, 10};
inline const juce::Rectangle<int> stripQuality{43, 18, 78, 10};
inline const juce::Rectangle<int> stripGain{43, 30, 78, 10};
inline const juce::Rectangle<int> stripPlacementMark{23, 28, 12, 11};
// The tag on the type icon's upper corner while the band is heard alone.
inline const juce::Rectangle<int> stripAuditionMark{23, 4, 12, 11};

// In a preset overlay, which covers the content (1250 x 375).
inline const juce::Rectangle<int> overlayCancelButton{416, 245, 188, 38};
inline const juce::Rectangle<int> overlayOkButton{650, 245, 188, 38};
inline const juce::Rectangle<int> presetNameField{413, 150, 438, 38};
} // namespace designLayout
