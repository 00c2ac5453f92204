// The response curve with its six band handles, and the six band strips along its lower edge.
// The curve draws what the band filters really hold (read under the equalizer's in-use flag)
// and writes only through the parameters, so every change reaches the host and the processor
// the same way as automation does.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <atomic>
#include <memory>
#include <vector>

#include "dsp/Equalizer.h"
#include "gui/FilterComponent.h"
#include "state/ParameterReferences.h"

//==============================================================================
// Repaints itself when the equalizer applied a band update since the last drawn paint (checked
// at 60 Hz, as updates arrive on any thread); the analyzer beneath repaints it with every frame.
// Its strips follow its clock; the editor stops its timer and ticks it (timerCallback) from its
// own, so that one clock drives everything animated.
class ResponseCurveComponent final : public juce::Component, public juce::Timer
{
public:
    ResponseCurveComponent(const ParameterReferences& parameters, Equalizer<float>& equalizer,
                           juce::Value selectedBand);
    ~ResponseCurveComponent() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    // The mapping shared by the curve, the handles and dragging.
    float xForFrequency(float frequency) const;
    double yForDecibels(double decibels) const;

    juce::Rectangle<int> getHandleBounds(int band) const { return handleBounds[(size_t)band]; }
    float getHandleMinX() const { return handleMinX; }
    float getHandleMaxX() const { return handleMaxX; }
    FilterComponent& getBand(int band) { return *bands[(size_t)band]; }
    // Index of the band the last press holds, or -1.
    int getHeldBand() const { return heldBand; }

    // A press on a handle with Ctrl or the middle button hears its band alone while held (and
    // still drags it with the left button): called with the band when the press starts, with -1
    // when it ends.
    std::function<void(int band)> onAuditionHeld;
    // The band shown as heard alone (a ring around its handle, a tag on its strip), or -1.
    void setAuditionedBand(int band);
    int getAuditionedBand() const noexcept { return auditionedBand; }
    // Paints that found the equalizer's in-use flag taken and drew nothing.
    int getNumSkippedPaints() const { return skippedPaints; }

    static constexpr int numBands = Equalizer<float>::numBands;

    // What the curve draws: one line while every band works on both channels; otherwise a line
    // for each side (left and right, or mid and side), each with the bands that reach it.
    struct Lines
    {
        enum Kind
        {
            one,
            leftRight,
            midSide
        } kind = one;
        unsigned firstBands = (1u << numBands) - 1u, secondBands = 0; // band 1 is bit 0
    };
    static Lines linesFor(const std::array<Placement, numBands>& placements);
    Lines getDrawnLines() const { return drawnLines; }
    // What the last paint evaluated for a line (0: the only or the first, 1: the second), in dB
    // at each column of the curve.
    const std::vector<double>& getLineDb(int line) const { return line == 0 ? responseDb : secondResponseDb; }
    int getCurveLeft() const noexcept { return curveLeft; }
    int getCurveWidth() const noexcept { return curveWidth; }

    static inline const juce::Colour firstLineColour{0xff8fd3ff}, secondLineColour{0xffffb070};

private:
    void endDragGesture();
    void releaseAudition();

    const ParameterReferences& parameters;
    Equalizer<float>& equalizer;
    std::vector<double> responseDb, secondResponseDb;
    Lines drawnLines;
    // What responseDb was last evaluated for: the curve is repainted with every analyzer frame,
    // but only needs evaluating again when the equalizer applied an update or the width changed.
    juce::int64 evaluatedGeneration = -1;
    // The generation the last paint of the whole curve drew, or -1 after a paint that drew
    // nothing: the timer repaints while it differs from the equalizer's.
    juce::int64 drawnGeneration = -1;
    int evaluatedWidth = -1;
    // The lines' stroke outlines as last made, and the context scale they were made for.
    std::array<juce::Path, 2> outlines;
    bool outlinesValid = false;
    float outlinesScale = 0.0f;
    // The rows the outlines reach in each run of reachColumns columns: a paint whose area they do
    // not reach (most strips of the analyzer beneath) fills nothing, so it skips filling them.
    static constexpr int reachColumns = 8;
    std::vector<float> reachTop, reachBottom; // per run; top > bottom where the outlines never come
    void measureOutlineReach();
    bool outlinesReach(juce::Rectangle<int> area) const;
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
    int auditionHeld = -1;       // the band a press hears alone
    int auditionedBand = -1;     // as shown
    bool dragInProgress = false; // a host change gesture is open on the held frequency and gain
    int skippedPaints = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ResponseCurveComponent)
};
