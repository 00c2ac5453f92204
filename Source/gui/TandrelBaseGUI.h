// The maker's reusable editor: top strip, main panel with background, meters and gain sliders,
// the preset boxes and the editor-wide look-and-feel.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "TandrelProcessor.h"
#include "gui/CustomLookAndFeel.h"
#include "gui/EditorScale.h"
#include "gui/Images.h"
#include "gui/Layout.h"
#include "gui/Meters.h"
#include "gui/PresetBox.h"
#include "gui/PresetOverlays.h"
#include "gui/Sliders.h"
#include "gui/SpectrumAnalyzer.h"

//==============================================================================
// The maker's reusable editor: the top strip, the main area with the background, meters and gain
// sliders, the preset overlays and the editor-wide look-and-feel. The whole tree lives in one
// content component laid out at the design size; the user's scale (75 to 200 %, from the size
// menu, the corner resizer or the host's window) is one transform on it, so every hand-placed
// pixel and every gesture's hit area follows. The host's or desktop's own scale applies on top.
class TandrelBaseGUI : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    TandrelBaseGUI(TandrelProcessor& processor, const Artwork& background);
    ~TandrelBaseGUI() override;

    void paint(juce::Graphics&) override;
    void resized() override;
    // The editor's clock, sixty ticks a second on average: driven by the display's refresh while
    // the editor is on screen (no wake-ups of its own; the timer only watches, four times a
    // second, that refreshes still come), by the timer every 16 ms otherwise. A call ticks
    // unless the display ticked within the last 100 ms.
    void timerCallback() final;
    // One tick: everything that moves on screen is brought up to date.
    virtual void tick();
    // How many ticks the display's refresh has driven so far.
    int getNumDisplayTicks() const noexcept { return displayTicks; }
    static constexpr int tickTimerMs = 16, watchTimerMs = 250;

    // The user's scale of the design size (1 = 100 %).
    double getUserScale() const noexcept { return userScale; }
    // Resizes the editor to a scale (limited to 75..200 %) and remembers it for the user.
    void setUserScale(double scale);
    // The size menu: the steps from 75 to 200 %, the current one ticked.
    juce::PopupMenu createSizeMenu();
    void showSizeMenu();

    class TopPanel final : public juce::Component
    {
    public:
        explicit TopPanel(TandrelProcessor& processor);
        ~TopPanel() override;
        void paint(juce::Graphics&) override;
        void resized() override;
        void mouseMove(const juce::MouseEvent&) override;
        void mouseDown(const juce::MouseEvent&) override;

        // Where the version is written; a click there opens the size menu, as does a right-click
        // anywhere on the strip outside the preset box.
        juce::Rectangle<int> getVersionArea() const;

        TandrelProcessor& processor;
        std::unique_ptr<PresetBox> presetBox;
        std::function<void()> onSizeMenuRequested;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TopPanel)
    };

    class MainPanel final : public juce::Component
    {
    public:
        MainPanel(TandrelProcessor& processor, const Artwork& background);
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

    // Holds every widget at the design size; the editor scales it as one.
    class Content final : public juce::Component
    {
    public:
        explicit Content(TandrelBaseGUI& owner) : owner(owner) {}
        void paint(juce::Graphics& g) override { owner.paintContent(g); }
        void paintOverChildren(juce::Graphics& g) override { owner.paintContentOverChildren(g); }

    private:
        TandrelBaseGUI& owner;
    };

    Content content{*this};
    TopPanel topPanel;
    MainPanel mainPanel;
    // Destroyed before the panels, so neither outlives the preset box it refers to.
    std::unique_ptr<SavePresetOverlay> savePresetOverlay;
    std::unique_ptr<PresetActionOverlay> deleteOverlay;
    CustomLookAndFeel lookAndFeel;

protected:
    // What the content draws behind and in front of its widgets, in design coordinates.
    virtual void paintContent(juce::Graphics&) {}
    virtual void paintContentOverChildren(juce::Graphics&) {}
    // Makes the editor resizable with a fixed aspect ratio and gives it the user's remembered
    // size; called once the product editor has added its widgets.
    // Also leaves the keyboard to the host (see leaveKeysToHost).
    void openAtUserScale();
    // Makes `root` and everything inside it, text fields excepted, neither want the keyboard
    // focus nor take it on a click, so keys the editor does not use reach the host.
    static void leaveKeysToHost(juce::Component& root);
    // Applies the editor's size to the content's transform; a size that is not the current
    // scale's (a corner drag or the host's window) becomes the new scale and is remembered.
    void scaleContentToEditor();
    // Panels and overlays, laid out on the design size.
    void layOutPanelsAndOverlays();
    // The refresh timer's part for the meters: only a meter with something new is repainted.
    void repaintMetersThatMoved();

    TandrelProcessor& tandrelProcessor;

private:
    EditorSettings settings;
    double userScale = 1.0;
    bool sizeIsUsers = false;

    // The display's refresh, thinned out to sixty ticks a second whatever its rate.
    void displayRefreshed();
    static constexpr double tickPeriodMs = 1000.0 / 60.0;
    double nextTickMs = 0.0, lastDisplayTickMs = -1.0e9;
    int displayTicks = 0;
    juce::VBlankAttachment displayClock{this, [this] { displayRefreshed(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TandrelBaseGUI)
};
