// The fixture shared by the response curve's tests and the band strips' tests: a prepared
// processor, the curve (570 x 255, as in the editor) with its six strips, and a mouse that
// delivers events to them as the framework would.
#pragma once

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "PluginProcessor.h"
#include "TestSupport.h"
#include "gui/ResponseCurveComponent.h"
#include "state/PluginParameter.h"

#include <memory>

namespace curvetest
{
inline void runMessageLoopFor(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

// Every channel within `tolerance` of the other colour's.
inline bool sameColour(juce::Colour a, juce::Colour b, int tolerance = 8)
{
    return editortest::near(a, b, tolerance);
}
} // namespace curvetest

class ResponseCurveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.prepareToPlay(48000.0, 512);
        curve = std::make_unique<ResponseCurveComponent>(processor.getParameterReferences(),
                                                         processor.getEqualizer(), processor.selectedBand);
        curve->setBounds(0, 0, 570, 255);
        curve->setVisible(true);
        mouse = std::make_unique<editortest::Mouse>(*curve);
    }

    void TearDown() override
    {
        mouse.reset();
        curve.reset();
    }

    juce::RangedAudioParameter& parameter(const char* id) { return *processor.getState().getParameter(id); }

    void set(const char* id, float plainValue)
    {
        testsupport::setPlain(processor.getState(), id, plainValue);
    }

    float get(const char* id) { return processor.getState().getRawParameterValue(id)->load(); }

    void setBand(int band, int type, float frequency, float gain)
    {
        set(ParamIDs::bandType[(size_t)band], (float)type);
        set(ParamIDs::bandFrequency[(size_t)band], frequency);
        set(ParamIDs::bandGain[(size_t)band], gain);
    }

    // Every band a peak or shelf at 0 dB: a flat response.
    void flattenAllBands()
    {
        for (int band = 0; band < ParamIDs::numBands; ++band)
            set(ParamIDs::bandType[(size_t)band], band == 0 ? 1.0f : band == 5 ? 4.0f : 2.0f);
    }

    // Paints the curve with its strips, as the editor would; also updates the handle rectangles.
    juce::Image snapshot() { return curve->createComponentSnapshot(curve->getLocalBounds(), true, 1.0f); }

    juce::Point<float> handleCentre(int band) { return curve->getHandleBounds(band).toFloat().getCentre(); }

    PluginProcessor processor;
    std::unique_ptr<ResponseCurveComponent> curve;
    std::unique_ptr<editortest::Mouse> mouse;
};
