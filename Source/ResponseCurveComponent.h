// The response curve with its six band handles, and the six band strips along its lower edge.
// The curve draws what the band filters really hold (read under the equalizer's in-use flag)
// and writes only through the parameters, so every change reaches the host and the processor
// the same way as automation does.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "PluginProcessor.h"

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
                              public juce::AudioProcessorValueTreeState::Listener,
                              public juce::AsyncUpdater,
                              private juce::Timer
{
public:
    enum FilterType
    {
        HighPass = 0,
        LowShelf,
        Peak1,
        Peak2,
        HighShelf,
        LowPass
    };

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

    FilterComponent(juce::AudioProcessorValueTreeState& state, int index, juce::Value selectedBand);
    ~FilterComponent() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void valueChanged(juce::Value& value) override;
    void parameterChanged(const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override;

    void refreshSVG(FilterType type);

    juce::Colour getBandColour() const { return bandColour; }
    int getBandIndex() const { return bandIndex; }
    bool getIsSelected() const { return isSelected; }
    // The type whose icon is shown, or -1 before any icon was loaded.
    int getShownType() const { return shownType; }

    static juce::Colour colourForBand(int index);

    juce::Slider& getFrequencySlider() { return frequencySlider; }
    juce::Slider& getQualitySlider() { return qualitySlider; }
    juce::Slider& getGainSlider() { return gainSlider; }

private:
    void timerCallback() override;
    int currentTypeIndex() const;

    juce::AudioProcessorValueTreeState& valueTreeState;
    std::unique_ptr<juce::Drawable> icon;
    juce::Slider frequencySlider, qualitySlider, gainSlider;
    sliderOverlay frequencyOverlay{frequencySlider}, qualityOverlay{qualitySlider}, gainOverlay{gainSlider};
    juce::AudioParameterChoice* typeParameter = nullptr;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> frequencyAttachment, qualityAttachment,
        gainAttachment;
    FilterSliderLookAndFeel sliderLookAndFeel;
    juce::Colour bandColour;
    juce::Value selectedBand;
    int bandIndex;
    bool isSelected = false;
    int maxTypeIndex = 5;
    int shownType = -1;

    // Set by a type change that arrived off the message thread. Posting a message from there
    // would lock and possibly allocate on the audio thread, so the strip looks for the flag on
    // its own timer instead.
    std::atomic<bool> typeChangedElsewhere{false};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FilterComponent)
};

//==============================================================================
class ResponseCurveComponent final : public juce::Component
{
public:
    ResponseCurveComponent(juce::AudioProcessorValueTreeState& state, Equalizer<float>& equalizer,
                           std::atomic<double>& sampleRate, juce::Value selectedBand);
    ~ResponseCurveComponent() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    // The mapping shared by the curve, the handles and dragging.
    float xForFrequency(float frequency) const;
    double yForDecibels(double decibels) const;

    juce::Rectangle<int> getHandleBounds(int band) const { return handleBounds[(size_t)band]; }
    float getHandleMinX() const { return handleMinX; }
    float getHandleMaxX() const { return handleMaxX; }
    FilterComponent& getBand(int band) { return *bands[(size_t)band]; }
    // Index of the band the last press holds, or -1.
    int getHeldBand() const { return heldBand; }
    // Paints that found the equalizer's in-use flag taken and drew nothing.
    int getNumSkippedPaints() const { return skippedPaints; }

    static constexpr int numBands = Equalizer<float>::numBands;

private:
    void endDragGesture();

    juce::AudioProcessorValueTreeState& valueTreeState;
    Equalizer<float>& equalizer;
    std::atomic<double>& sampleRate;
    std::vector<double> responseDb;
    // What responseDb was last evaluated for: the curve is repainted with every analyzer frame,
    // but only needs evaluating again when a band, the rate or the width changed.
    std::array<Filter<float>::Parameter, numBands> evaluatedRecords{};
    double evaluatedRate = -1.0;
    int evaluatedWidth = -1;
    double curveBottom = 0.0;
    double curveTop = 12.0;
    int curveWidth = 0;
    int curveLeft = 0;
    std::array<std::unique_ptr<FilterComponent>, numBands> bands;
    std::array<juce::Rectangle<int>, numBands> handleBounds;
    int handleSize = 10;
    int handleOffset = 4;
    float handleMinX = 0.0f, handleMaxX = 0.0f;
    juce::RangedAudioParameter* dragFrequency = nullptr;
    juce::RangedAudioParameter* dragGain = nullptr;
    juce::RangedAudioParameter* dragQuality = nullptr;
    float qualityAtPress = 0.0f;
    float gainAtPress = 0.0f;
    int heldBand = -1;
    bool dragInProgress = false; // a host change gesture is open on the held frequency and gain
    int skippedPaints = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ResponseCurveComponent)
};
