// The plug-in's window: the look-and-feel shared by the whole editor, the knobs and sliders,
// the level meters, the reusable base editor with its panels, and the product editor.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

#include "Buttons.h"
#include "PluginParameter.h"
#include "PluginProcessor.h"
#include "PresetBox.h"
#include "ResponseCurveComponent.h"
#include "SpectrumAnalyzer.h"
#include "TandrelProcessor.h"

//==============================================================================
// The editor-wide look: background colour, text buttons, popup menus and combo boxes of every
// child that brings no look-and-feel of its own.
class CustomLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    CustomLookAndFeel();
    ~CustomLookAndFeel() override;

    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void preparePopupMenuWindow(juce::Component&) override;
    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox&) override;
    void positionComboBoxText(juce::ComboBox&, juce::Label&) override;

    // A font on the embedded regular text face; the typeface is made on the first call and kept
    // for the life of the process.
    static juce::Font getSegoeFont();

    // The embedded light face used by the drawn preset buttons and as the editor's default
    // sans-serif face; made once per process as well, so each button need not parse it again.
    static juce::Typeface::Ptr getLightTypeface();

    // The popup menu's dark panel takes this share of the menu window's width, centred.
    float popupWidthRatio = 0.65f;
    juce::Font menuFont{15.0f, juce::Font::plain};

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CustomLookAndFeel)
};

//==============================================================================
// The plug-in's mouse rules for every knob and slider: a full-range drag of 250 pixels, a fine
// mode of 5000 pixels while Control is held (also when pressed or released mid-drag) and a fine
// wheel step with the same key.
class SliderBase : public juce::Slider
{
public:
    SliderBase();
    ~SliderBase() override;

    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void modifierKeysChanged(const juce::ModifierKeys&) override;

    int normalSensitivity = 250;
    int fineSensitivity = 5000;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SliderBase)
};

//==============================================================================
// A parameter knob drawn from a vertical filmstrip; the band knobs can be re-pointed at another
// parameter of the same tree while the editor runs.
class RotaryKnob final : public SliderBase
{
public:
    enum Type
    {
        Big = 0,
        Medium = 1,
        Analog = 2
    };

    class RotaryLookAndFeel final : public juce::LookAndFeel_V4
    {
    public:
        void drawRotarySlider(juce::Graphics&, int x, int y, int width, int height,
                              float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                              juce::Slider&) override;

        // Position of the knob's value in 0..1, following the parameter's skew when it has one.
        double positionOf(const juce::Slider&) const;
        // The filmstrip frame shown for a position: the frame count is height / width.
        int frameIndexFor(double position) const;
        // The value written on medium knobs: one decimal, trailing zeros dropped, sign kept.
        static juce::String valueText(float value);
        juce::String textFor(const juce::Slider&) const;

        juce::Image filmstrip;
        bool showValueText = false;
        juce::NormalisableRange<float> valueRange{0.0f, 1.0f};
    };

    RotaryKnob(juce::AudioProcessorValueTreeState& tree, const juce::String& parameterID, Type type);
    ~RotaryKnob() override;

    void replaceAttachment(const juce::String& parameterID);
    const juce::String& getParameterID() const noexcept { return parameterID; }

    juce::AudioProcessorValueTreeState& parameterTree;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    RotaryLookAndFeel knobLookAndFeel;

private:
    juce::String parameterID;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RotaryKnob)
};

//==============================================================================
// The input and output gain slider: a gradient bar under a small thumb, moved only by dragging.
class VerticalSlider final : public SliderBase
{
public:
    enum Type
    {
        Gain = 0
    };

    class VerticalSliderLookAndFeel final : public juce::LookAndFeel_V4
    {
    public:
        VerticalSliderLookAndFeel();

        void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                              float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                              juce::Slider&) override;
        void drawLinearSliderThumb(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                   float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                                   juce::Slider&) override;
        juce::Slider::SliderLayout getSliderLayout(juce::Slider&) override;

        juce::Image thumbImage;
    };

    VerticalSlider(juce::AudioProcessorValueTreeState& tree, Type type, const juce::String& parameterID);
    ~VerticalSlider() override;

    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    VerticalSliderLookAndFeel sliderLookAndFeel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VerticalSlider)
};

//==============================================================================
// Two level bars on a linear dB scale from -100 dB to 0 dB. Each paint reads the processor's
// levels and moves the bars one step of a five-step ramp towards them.
class VUMeter final : public juce::Component
{
public:
    VUMeter(const std::atomic<float>& left, const std::atomic<float>& right);
    ~VUMeter() override;

    void paint(juce::Graphics&) override;
    void resized() override;

    // Attenuation below full scale, in whole dB from 0 to 100, for a linear level.
    static float attenuationFor(float level) noexcept;

    float getDisplayedLeft() const noexcept { return displayedLeft; }
    float getDisplayedRight() const noexcept { return displayedRight; }

private:
    float advance(juce::SmoothedValue<float>& smoothed, float level) noexcept;

    const std::atomic<float>& leftLevel;
    const std::atomic<float>& rightLevel;
    juce::SmoothedValue<float> leftSmoothed{0.0f}, rightSmoothed{0.0f};
    float meterWidth = 0.0f, meterHeight = 0.0f;
    float centreX = 0.0f, barWidth = 0.0f, rightBarX = 0.0f;
    float yellowY = 0.0f, redY = 0.0f;
    float displayedLeft = 0.0f, displayedRight = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VUMeter)
};

//==============================================================================
// Scales a rectangle given as fractions of a parent size in single precision and rounds each
// edge value to the nearest integer, halves to even.
juce::Rectangle<int> relativeBounds(int parentWidth, int parentHeight, float x, float y, float w, float h);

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
        juce::Image backgroundImage;
        // The background resampled once to the panel's size in physical pixels: the meters and
        // the analyzer repaint parts of the panel sixty times a second, and a plain copy of a
        // ready image costs a fraction of resampling the full-size artwork every time.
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

//==============================================================================
// The equalizer's editor: the base editor plus the response curve, the three knobs of the
// selected band, the dry/wet knob and the stereo and analyzer-tap switches.
class PluginEditor final : public TandrelBaseGUI, public juce::Value::Listener
{
public:
    explicit PluginEditor(PluginProcessor& processor);
    ~PluginEditor() override;

    void paint(juce::Graphics&) override;
    void paintOverChildren(juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;
    void handleAsyncUpdate() override;
    void valueChanged(juce::Value&) override;

    // Where the frequency readout is written and the area the timer refreshes around it.
    juce::Rectangle<int> getFrequencyReadoutArea() const;
    juce::Rectangle<int> getFrequencyRefreshArea() const;

    // Where the analyzer (in mainPanel) and the response curve (in the editor) belong; resized()
    // keeps them current for whoever places those components.
    juce::Rectangle<int> analyzerArea, responseCurveArea;

    PluginProcessor& pluginProcessor;
    std::unique_ptr<ImageToggleButton> stereoModeButton;
    std::unique_ptr<ImageToggleButton> prePostButton;
    ResponseCurveComponent responseCurve;
    std::unique_ptr<RotaryKnob> frequencyKnob;
    std::unique_ptr<RotaryKnob> qualityKnob;
    std::unique_ptr<RotaryKnob> gainKnob;
    std::unique_ptr<RotaryKnob> dryWetKnob;
    juce::SharedResourcePointer<juce::TooltipWindow> tooltipWindow;
    juce::Value selectedBand;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginEditor)
};
