// One band's strip below the response curve: the type icon and three value fields.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

#include "dsp/BandType.h"
#include "dsp/Placement.h"
#include "state/ParameterReferences.h"

//==============================================================================
// The value fields of a band strip: the framework's plain text box in the UI font at 11 px.
class FilterSliderLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    FilterSliderLookAndFeel() = default;
    ~FilterSliderLookAndFeel() override = default;

    juce::Label* createSliderTextBox(juce::Slider& slider) override;
};

//==============================================================================
// One band's strip: the type icon and three value fields (frequency, Q, gain) changed by
// dragging. The wheel steps the band type; a click selects the band.
class FilterComponent final : public juce::Component,
                              public juce::Value::Listener,
                              public juce::AudioProcessorParameter::Listener,
                              public juce::AsyncUpdater,
                              private juce::Timer
{
public:
    // The band type, as everywhere in the plug-in.
    using FilterType = BandType;

    // Transparent cover over one value field: presses and drags go to the slider's drag handling
    // (never to its text editor); the wheel falls through to the strip.
    class sliderOverlay final : public juce::Component
    {
    public:
        explicit sliderOverlay(juce::Slider& coveredSlider) : slider(&coveredSlider) {}
        ~sliderOverlay() override = default;

        void mouseDown(const juce::MouseEvent& e) override;
        void mouseDrag(const juce::MouseEvent& e) override;
        void mouseUp(const juce::MouseEvent& e) override;

    private:
        juce::Slider* slider;
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(sliderOverlay)
    };

    FilterComponent(const BandParameters& band, int index, juce::Value selectedBand);
    ~FilterComponent() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void valueChanged(juce::Value& value) override;
    // The band's type changed, on whichever thread changed it.
    void parameterValueChanged(int parameterIndex, float newValue) override;
    void parameterGestureChanged(int, bool) override {}
    void handleAsyncUpdate() override;

    void refreshSVG(FilterType type);

    juce::Colour getBandColour() const { return bandColour; }
    int getBandIndex() const { return bandIndex; }
    bool getIsSelected() const { return isSelected; }
    // The type whose icon is shown, or -1 before any icon was loaded.
    int getShownType() const { return shownType; }
    // The placement the last paint marked.
    Placement getShownPlacement() const { return shownPlacement; }
    // Hands the strip's periodic check (a type change made off the message thread) to an
    // owner's clock: its own timer stops, and the owner calls tick() as often.
    void followClock() { stopTimer(); }
    void tick() { timerCallback(); }

    // Whether the strip shows that its band is the one heard alone.
    void setAuditioned(bool auditioned);
    bool isAuditioned() const noexcept { return auditioned; }

    static juce::Colour colourForBand(int index);

    juce::Slider& getFrequencySlider() { return frequencySlider; }
    juce::Slider& getQualitySlider() { return qualitySlider; }
    juce::Slider& getGainSlider() { return gainSlider; }

private:
    void timerCallback() override;
    int currentTypeIndex() const;

    const BandParameters& band;
    std::unique_ptr<juce::Drawable> icon;
    juce::Slider frequencySlider, qualitySlider, gainSlider;
    sliderOverlay frequencyOverlay{frequencySlider}, qualityOverlay{qualitySlider}, gainOverlay{gainSlider};
    std::unique_ptr<juce::SliderParameterAttachment> frequencyAttachment, qualityAttachment, gainAttachment;
    FilterSliderLookAndFeel sliderLookAndFeel;
    juce::Colour bandColour;
    juce::Value selectedBand;
    int bandIndex;
    bool isSelected = false;
    bool auditioned = false;
    int maxTypeIndex = 5;
    int shownType = -1;
    Placement shownPlacement = Placement::Stereo; // as last painted

    // Set by a type change that arrived off the message thread. Posting a message from there
    // would lock and possibly allocate on the audio thread, so the strip looks for the flag on
    // its own timer instead.
    std::atomic<bool> typeChangedElsewhere{false};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FilterComponent)
};
