// The equalizer's editor: the base editor plus the response curve, the three knobs of the
// selected band, the dry/wet knob and the stereo and analyzer-tap switches.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

#include "PluginProcessor.h"
#include "gui/AuditionControls.h"
#include "gui/Buttons.h"
#include "gui/Knobs.h"
#include "gui/ResponseCurveComponent.h"
#include "gui/ResponseModeSwitch.h"
#include "gui/TandrelBaseGUI.h"

// The equalizer's editor: the base editor plus the response curve, the three knobs of the
// selected band, the dry/wet knob and the stereo and analyzer-tap switches.
class PluginEditor final : public TandrelBaseGUI, public juce::Value::Listener
{
public:
    explicit PluginEditor(PluginProcessor& processor);
    ~PluginEditor() override;

    void paint(juce::Graphics&) override;
    void resized() override;
    void tick() override;
    void valueChanged(juce::Value&) override;

    // Where the frequency readout is written and the area the timer refreshes around it.
    juce::Rectangle<int> getFrequencyReadoutArea() const;
    juce::Rectangle<int> getFrequencyRefreshArea() const;

    PluginProcessor& pluginProcessor;
    std::unique_ptr<ImageToggleButton> stereoModeButton;
    std::unique_ptr<ImageToggleButton> prePostButton;
    std::unique_ptr<ResponseModeSwitch> responseModeSwitch;
    ResponseCurveComponent responseCurve;
    std::unique_ptr<RotaryKnob> frequencyKnob;
    std::unique_ptr<RotaryKnob> qualityKnob;
    std::unique_ptr<RotaryKnob> gainKnob;
    std::unique_ptr<RotaryKnob> dryWetKnob;
    // Latches the selected band's audition until switched off or the editor closes.
    SoloButton soloButton;
    juce::SharedResourcePointer<juce::TooltipWindow> tooltipWindow;
    juce::Value selectedBand;

protected:
    void paintContent(juce::Graphics&) override;
    void paintContentOverChildren(juce::Graphics&) override;

private:
    // Tells the processor and the curve which band is heard alone: the one a press holds, else
    // the selected band while the solo switch is on, else none.
    void updateAudition();
    int auditionHeld = -1;

    // What the panel says of the selected band's placement (empty for Stereo), and what the timer
    // last asked to be painted.
    juce::String placementText() const;
    juce::String shownPlacementText;

    // The readouts' texts (input gain, output gain, frequency) when last repainted.
    std::array<juce::String, 3> readoutTexts;
    std::array<double, 3> readoutValues{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginEditor)
};
