// The maker's reusable editor: top strip, main panel with background, meters and gain sliders,
// the preset boxes and the editor-wide look-and-feel.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "TandrelProcessor.h"
#include "gui/CustomLookAndFeel.h"
#include "gui/Images.h"
#include "gui/Layout.h"
#include "gui/Meters.h"
#include "gui/PresetBox.h"
#include "gui/PresetOverlays.h"
#include "gui/Sliders.h"
#include "gui/SpectrumAnalyzer.h"

//==============================================================================
// The maker's reusable editor: the top strip, the main area with the background, meters and gain
// sliders, the preset overlays and the editor-wide look-and-feel.
class TandrelBaseGUI : public juce::AudioProcessorEditor, public juce::Timer, public juce::AsyncUpdater
{
public:
    TandrelBaseGUI(TandrelProcessor& processor, const juce::Image& background);
    ~TandrelBaseGUI() override;

    void paint(juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    class TopPanel final : public juce::Component
    {
    public:
        explicit TopPanel(TandrelProcessor& processor);
        ~TopPanel() override;
        void paint(juce::Graphics&) override;
        void resized() override;

        TandrelProcessor& processor;
        std::unique_ptr<PresetBox> presetBox;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TopPanel)
    };

    class MainPanel final : public juce::Component
    {
    public:
        MainPanel(TandrelProcessor& processor, const juce::Image& background);
        ~MainPanel() override;
        void paint(juce::Graphics&) override;
        void resized() override;

        TandrelProcessor& processor;
        // Where the background comes from; the decoded artwork itself is not kept.
        Artwork backgroundArtwork;
        // The background resampled once to the panel's size in physical pixels: the meters and
        // the analyzer repaint parts of the panel sixty times a second, and a plain copy of a
        // ready image costs a fraction of resampling the full-size artwork every time. It is
        // also all the panel keeps of the artwork, rebuilt when that size changes.
        juce::Image scaledBackground;
        // Created by the product editor and added last, in front of the meters and sliders.
        std::unique_ptr<SpectrumAnalyzer> analyzer;
        std::unique_ptr<VUMeter> inputMeter, outputMeter;
        std::unique_ptr<VerticalSlider> inputGainSlider, outputGainSlider;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainPanel)
    };

    TopPanel topPanel;
    MainPanel mainPanel;
    juce::Rectangle<int> inputReadoutArea, outputReadoutArea;
    // Destroyed before the panels, so neither outlives the preset box it refers to.
    std::unique_ptr<SavePresetOverlay> savePresetOverlay;
    std::unique_ptr<PresetActionOverlay> deleteOverlay;
    CustomLookAndFeel lookAndFeel;

protected:
    // Panels and overlays; shared by both resized() implementations.
    void layOutPanelsAndOverlays();

    TandrelProcessor& tandrelProcessor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TandrelBaseGUI)
};
