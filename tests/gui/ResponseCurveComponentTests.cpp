// The response curve and its handles and gestures, driven headlessly with synthesised mouse
// events and checked on the pixels they draw.
#include <gtest/gtest.h>

#include <BinaryData.h>

#include <optional>

#include "state/PluginParameter.h"
#include "PluginProcessor.h"
#include "gui/FrequencyAxis.h"
#include "gui/ResponseCurveComponent.h"
#include "gui/SpectrumAnalyzer.h"
#include "ReferenceFilters.h"
#include "RepaintCounter.h"
#include "ResponseCurveTest.h"
#include "TestSupport.h"

#include <atomic>
#include <cmath>
#include <complex>
#include <functional>
#include <iostream>
#include <thread>

using curvetest::runMessageLoopFor;
using curvetest::sameColour;

namespace
{
juce::Colour unpremultipliedPixel(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y);
}
} // namespace

TEST_F(ResponseCurveTest, FlatBandsDrawAStraightLineAt95)
{
    flattenAllBands();
    const auto image = snapshot();
    testsupport::writeSnapshot(image, "curve-flat");

    const auto lineColour = juce::Colours::whitesmoke;
    // Columns away from the handles (20, 200, 1000, 5000, 8000 and 20000 Hz).
    for (const int x : {60, 150, 260, 380, 420, 500})
    {
        SCOPED_TRACE("column " + juce::String(x));
        // The 1.5 pixel line centred on y = 95 covers rows 94 and 95 equally.
        const auto above = unpremultipliedPixel(image, x, 94);
        const auto below = unpremultipliedPixel(image, x, 95);
        EXPECT_GT(above.getAlpha(), 150);
        EXPECT_NEAR(above.getAlpha(), below.getAlpha(), 2);
        EXPECT_TRUE(sameColour(below, lineColour));

        for (int y = 4; y < 189; ++y)
            if (y < 93 || y > 96)
                ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << "row " << y;
    }
}

struct HandleCase
{
    float frequency;
    float gain;
    juce::Rectangle<int> expected;
};

TEST_F(ResponseCurveTest, HandlesSitAtTheBandsFrequencyAndGainWithinTheirLimits)
{
    EXPECT_EQ(curve->getHandleMinX(), 43.0f);
    EXPECT_EQ(curve->getHandleMaxX(), 528.0f);

    const HandleCase cases[] = {
        {1000.0f, 12.0f, {319, 49, 10, 10}}, // x 323.33 and y 53.5, less 4, truncated
        {20000.0f, 0.0f, {528, 91, 10, 10}}, // held back at handleMaxX
        {20.0f, 0.0f, {43, 91, 10, 10}},     // held back at handleMinX
        {20.0f, -24.0f, {43, 174, 10, 10}},  {100.0f, 24.0f, {154, 8, 10, 10}}, // x 158.33, y 12
    };

    const auto bandColour = FilterComponent::colourForBand(2);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.frequency) + " Hz, " + juce::String(c.gain) + " dB");
        setBand(2, 2, c.frequency, c.gain);
        const auto image = snapshot();
        EXPECT_EQ(curve->getHandleBounds(2), c.expected);

        // The handle is painted in its band's colour where it lies inside the clip and no later
        // band is drawn over it (band 6 sits at 20 kHz).
        const auto centre = c.expected.getCentre();
        bool coveredByLaterBand = false;
        for (int later = 3; later < ParamIDs::numBands; ++later)
            coveredByLaterBand = coveredByLaterBand || curve->getHandleBounds(later).contains(centre);
        if (!coveredByLaterBand && centre.x >= 47 && centre.x < 534 && centre.y >= 4 && centre.y < 189)
            EXPECT_TRUE(sameColour(image.getPixelAt(centre.x, centre.y), bandColour));
    }
}

TEST_F(ResponseCurveTest, PressWhereHandlesOverlapHoldsTheLowerBand)
{
    setBand(1, 2, 1000.0f, 12.0f);
    setBand(2, 2, 1000.0f, 12.0f);
    const auto image = snapshot();
    ASSERT_EQ(curve->getHandleBounds(1), curve->getHandleBounds(2));

    // Band 3 is drawn on top...
    const auto centre = curve->getHandleBounds(2).getCentre();
    EXPECT_TRUE(sameColour(image.getPixelAt(centre.x, centre.y), FilterComponent::colourForBand(2)));

    // ...but the press holds band 2, and the drag moves band 2 only.
    mouse->press(handleCentre(1));
    EXPECT_EQ(curve->getHeldBand(), 1);
    mouse->dragTo(handleCentre(1) + juce::Point<float>(0.0f, 51.0f));
    mouse->release();

    EXPECT_LT(get(ParamIDs::bandGain[1]), 12.0f - 1.0f);
    EXPECT_EQ(get(ParamIDs::bandGain[2]), 12.0f);
}

namespace
{
struct DragCase
{
    float startGain;
    float dx, dy;
    float expectedGain;
    float expectedFrequency; // 0: not checked
};
} // namespace

TEST_F(ResponseCurveTest, DraggingAHandleSetsGainByComponentHeightAndFrequencyByPosition)
{
    const DragCase cases[] = {
        {24.0f, 0.0f, 255.0f, -24.0f, 0.0f},   // the full height spans the whole gain range
        {24.0f, 0.0f, 51.0f, 14.4f, 0.0f},     // one fifth of the height, one fifth of 48 dB
        {-24.0f, 0.0f, -600.0f, 24.0f, 0.0f},  // the range holds the gain
        {0.0f, 2000.0f, 0.0f, 0.0f, 20000.0f}, // far beyond the right end
        {0.0f, -2000.0f, 0.0f, 0.0f, 20.0f},   // far beyond the left end
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE("from " + juce::String(c.startGain) + " dB by " + juce::String(c.dx) + ", " +
                     juce::String(c.dy));
        setBand(2, 2, 1000.0f, c.startGain);
        snapshot();
        const auto start = handleCentre(2);

        mouse->press(start);
        ASSERT_EQ(curve->getHeldBand(), 2);
        mouse->dragTo(start + juce::Point<float>(c.dx * 0.5f, c.dy * 0.5f));
        mouse->dragTo(start + juce::Point<float>(c.dx, c.dy));
        mouse->release();

        EXPECT_NEAR(get(ParamIDs::bandGain[2]), c.expectedGain, 0.02f);
        if (c.expectedFrequency > 0.0f)
            EXPECT_NEAR(get(ParamIDs::bandFrequency[2]), c.expectedFrequency, 0.01f);
    }
}

TEST_F(ResponseCurveTest, DraggingMovesTheFrequencyAlongTheLogAxis)
{
    setBand(2, 2, 1000.0f, 0.0f);
    snapshot();
    mouse->press(handleCentre(2));
    // x = 43 + 495 * (log10(f) - log10(20)) / 3; 2 kHz lies at x = 373.
    mouse->dragTo({373.0f, handleCentre(2).y});
    mouse->release();
    EXPECT_NEAR(get(ParamIDs::bandFrequency[2]), 2000.0f, 2000.0f * 0.002f);
}

TEST_F(ResponseCurveTest, WheelChangesTheQOfTheHeldBandOnly)
{
    setBand(3, 2, 5000.0f, 6.0f);
    snapshot();
    auto& quality = parameter(ParamIDs::bandQuality[3]);
    const auto before = quality.getValue();

    mouse->click(handleCentre(3));
    mouse->wheel({100.0f, 150.0f}, 0.2f); // anywhere over the curve
    EXPECT_NEAR(quality.getValue(), before + 0.2f, 0.005f);
    mouse->wheel({300.0f, 40.0f}, -0.1f);
    EXPECT_NEAR(quality.getValue(), before + 0.1f, 0.005f);

    // A press on empty curve area lets the band go: the wheel then does nothing.
    mouse->click({100.0f, 150.0f});
    EXPECT_EQ(curve->getHeldBand(), -1);
    const auto afterRelease = quality.getValue();
    mouse->wheel({100.0f, 150.0f}, 0.3f);
    EXPECT_EQ(quality.getValue(), afterRelease);
}

TEST_F(ResponseCurveTest, DoubleClickOnAHandleResetsItsGain)
{
    setBand(2, 2, 1000.0f, 12.0f);
    setBand(4, 2, 8000.0f, -9.0f);
    snapshot();

    mouse->doubleClick({100.0f, 150.0f}); // empty area: nothing changes
    EXPECT_EQ(get(ParamIDs::bandGain[2]), 12.0f);
    EXPECT_EQ(get(ParamIDs::bandGain[4]), -9.0f);

    mouse->doubleClick(handleCentre(2));
    EXPECT_EQ(get(ParamIDs::bandGain[2]), 0.0f);
    EXPECT_EQ(get(ParamIDs::bandGain[4]), -9.0f);
    EXPECT_EQ(curve->getHeldBand(), -1); // the band is let go
}

TEST_F(ResponseCurveTest, BypassedBandStillLiftsTheCurve)
{
    flattenAllBands();
    setBand(2, 2, 1000.0f, 12.0f);
    const auto active = snapshot();

    set(ParamIDs::bandBypass[2], 1.0f);
    ASSERT_TRUE(processor.getEqualizer().isBandBypassed(2));
    const auto bypassed = snapshot();
    testsupport::writeSnapshot(bypassed, "curve-bypassed-band-12dB");

    // 2 kHz, an octave above the peak, is clearly lifted from the 0 dB row.
    const int x = 373;
    int highestLitRow = -1;
    for (int y = 4; y < 189 && highestLitRow < 0; ++y)
        if (bypassed.getPixelAt(x, y).getAlpha() > 100)
            highestLitRow = y;
    EXPECT_GT(highestLitRow, 4);
    EXPECT_LT(highestLitRow, 85);

    for (int y = 0; y < 255; ++y)
        for (int xx = 0; xx < 570; ++xx)
            ASSERT_EQ(active.getPixelAt(xx, y), bypassed.getPixelAt(xx, y)) << xx << ", " << y;
}

TEST_F(ResponseCurveTest, PressPassedOnByAStripIsHitTestedInCurveCoordinates)
{
    // Band 1 at 20 Hz, +24 dB: its handle is (43, 8, 10, 10). The gap between strip 1's first
    // two value fields lies at (48, 17) in strip coordinates, inside that rectangle, but at
    // (48, 230) in curve coordinates, far from any handle.
    setBand(0, 1, 20.0f, 24.0f);
    snapshot();
    ASSERT_EQ(curve->getHandleBounds(0), juce::Rectangle<int>(43, 8, 10, 10));
    processor.selectedBand = 2;

    mouse->click(handleCentre(2));
    ASSERT_EQ(curve->getHeldBand(), 2);

    auto* strip = curve->getChildComponent(0);
    const auto gap = strip->getBounds().getTopLeft().toFloat() + juce::Point<float>(48.0f, 17.0f);
    ASSERT_EQ(curve->getComponentAt(gap.roundToInt()), strip);
    mouse->click(gap);

    EXPECT_EQ(curve->getHeldBand(), -1);
    runMessageLoopFor(20);
    EXPECT_EQ((int)processor.selectedBand.getValue(), 0); // the strip still selects its band

    // A press at the same place on the curve itself does hold band 1.
    mouse->click({48.0f, 17.0f});
    EXPECT_EQ(curve->getHeldBand(), 0);
}

TEST_F(ResponseCurveTest, SkippedPaintsNeverLeaveABandUpdateUnapplied)
{
    // The curve paints continuously on this (message) thread while another thread changes the
    // bands, as host automation does. Whatever update meets a paint holding the in-use flag
    // must still reach the filters.
    juce::Image canvas(juce::Image::ARGB, 570, 255, true);
    int rounds = 0;
    std::atomic<int> deferredUpdates{0}; // updates that found a paint holding the flag

    for (; rounds < 40; ++rounds)
    {
        std::atomic<bool> done{false};
        std::thread automation(
            [&, rounds]
            {
                for (int step = 0; step < 60; ++step)
                {
                    const auto band = (size_t)(step % ParamIDs::numBands);
                    auto* gain = processor.getState().getParameter(ParamIDs::bandGain[band]);
                    auto* frequency = processor.getState().getParameter(ParamIDs::bandFrequency[band]);
                    gain->setValueNotifyingHost((float)((step * 7 + rounds) % 97) / 96.0f);
                    frequency->setValueNotifyingHost((float)((step * 13 + rounds) % 89) / 88.0f);
                    if (processor.getEqualizer().hasPendingUpdate())
                        ++deferredUpdates;
                }
                done.store(true);
            });

        while (!done.load())
        {
            juce::Graphics g(canvas);
            curve->paint(g);
        }
        automation.join();

        ASSERT_FALSE(processor.getEqualizer().hasPendingUpdate()) << "round " << rounds;
        const auto expected = makeBandRecords(processor.getParameterReferences());
        for (int band = 0; band < ParamIDs::numBands; ++band)
            ASSERT_EQ(processor.getEqualizer().getBand(band).getCurrentParameter(), expected[(size_t)band])
                << "round " << rounds << ", band " << band + 1;
    }

    // The contention really happened: updates met paints holding the flag (and were applied
    // by the paint's release); paints that met an update holding it drew nothing.
    EXPECT_GT(deferredUpdates.load(), 0);
    std::cout << "[          ] updates deferred to a paint's release: " << deferredUpdates.load()
              << ", paints skipped: " << curve->getNumSkippedPaints() << std::endl;
}

//==============================================================================
// The display as the editor stacks it: the main panel's artwork, the analyzer in it, and the
// curve with its strips on top, with pink noise through the plug-in and a few bands moved.
// Written out for people to look at; the checks make sure every layer really drew.
TEST_F(ResponseCurveTest, DisplayReadsOverTheBackgroundWithPinkNoise)
{
    struct Panel final : juce::Component
    {
        juce::Image background = juce::ImageCache::getFromMemory(BinaryData::TandrelEQBackground_png,
                                                                 BinaryData::TandrelEQBackground_pngSize);
        void paint(juce::Graphics& g) override
        {
            g.fillAll(juce::Colour(0xff323e44));
            if (background.isValid())
                g.drawImage(background, getLocalBounds().toFloat().withTrimmedTop(38.0f));
        }
    } stage;
    stage.setBounds(0, 0, 1250, 375);
    stage.setVisible(true);

    SpectrumAnalyzer analyzer(&processor.leftChannelFifo, &processor.rightChannelFifo,
                              processor.currentSampleRate, true);
    analyzer.stopTimer();
    stage.addAndMakeVisible(analyzer);
    analyzer.setBounds(396, 38 + 40, 570, 203);
    stage.addAndMakeVisible(*curve);
    curve->setBounds(396, 79, 570, 255);

    setBand(0, (int)BandType::HighPass, 30.0f, 0.0f);
    setBand(1, (int)BandType::LowShelf, 120.0f, 4.0f);
    setBand(2, (int)BandType::Peak1, 900.0f, -6.0f);
    set(ParamIDs::bandQuality[2], 1.4f);
    setBand(3, (int)BandType::Peak2, 4000.0f, 5.0f);
    setBand(5, (int)BandType::LowPass, 18000.0f, 0.0f);
    set(ParamIDs::prePostMode, 1.0f); // show the equalized signal
    processor.selectedBand = 2;
    runMessageLoopFor(40);

    // Pink noise (white noise through a bank of first-order lowpasses), different per channel.
    juce::Random random(7);
    std::array<std::array<float, 3>, 2> state{};
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < 80; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
            {
                const auto white = random.nextFloat() * 2.0f - 1.0f;
                auto& s = state[(size_t)ch];
                s[0] = 0.99765f * s[0] + white * 0.0990460f;
                s[1] = 0.96300f * s[1] + white * 0.2965164f;
                s[2] = 0.57000f * s[2] + white * 1.0526913f;
                buffer.setSample(ch, i,
                                 0.1f * (s[0] + s[1] + s[2] + white * 0.1848f) * (ch == 0 ? 1.0f : 0.7f));
            }
        processor.processBlock(buffer, midi);
        if (block % 2 == 1)
            analyzer.timerCallback();
    }

    const auto image = stage.createComponentSnapshot(stage.getLocalBounds(), true, 1.0f);
    const auto file = testsupport::writeSnapshot(image, "display-pink-noise");
    SCOPED_TRACE(file.getFullPathName());

    // Both channel lines inside the analysis area, the curve above the strips, a lit frame.
    const auto area = analyzer.getAnalysisArea().translated(396, 78);
    int leftLine = 0, rightLine = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt(x, y);
            if (sameColour(p, SpectrumAnalyzer::leftChannelColour, 12))
                ++leftLine;
            if (sameColour(p, SpectrumAnalyzer::rightChannelColour, 12))
                ++rightLine;
        }
    EXPECT_GT(leftLine, 50);
    EXPECT_GT(rightLine, 50);

    // The curve's 1.5 pixel line leaves at least one bright, neutral pixel in a column.
    int curvePixels = 0;
    for (int y = 79 + 4; y < 79 + 189; ++y)
    {
        const auto p = image.getPixelAt(396 + 100, y);
        if (juce::jmin(p.getRed(), p.getGreen(), p.getBlue()) > 170 && p.getRed() - p.getBlue() < 20)
            ++curvePixels;
    }
    EXPECT_GE(curvePixels, 1);

    const auto frameOrigin = curve->getChildComponent(2)->getPosition() + curve->getPosition();
    EXPECT_TRUE(sameColour(image.getPixelAt(frameOrigin.x + 42, frameOrigin.y + 3),
                           FilterComponent::colourForBand(2), 40));

    stage.removeAllChildren();
}

TEST_F(ResponseCurveTest, ARateChangeCannotFreezeAStalePicture)
{
    setBand(2, (int)BandType::Peak1, 8000.0f, 12.0f);
    snapshot();

    // A host changing the rate: the bands learn the new rate first and get their coefficients a
    // moment later. A paint in between must not keep the old coefficients as the new picture.
    constexpr double newRate = 22050.0;
    processor.getEqualizer().prepare({newRate, 512, 2});
    processor.currentSampleRate.store(newRate);
    snapshot();
    processor.getEqualizer().update();
    const auto afterUpdate = snapshot();

    // What a curve over bands prepared at that rate from the start draws.
    PluginProcessor reference;
    reference.prepareToPlay(newRate, 512);
    testsupport::setPlain(reference.getState(), ParamIDs::bandType[2], (float)BandType::Peak1);
    testsupport::setPlain(reference.getState(), ParamIDs::bandFrequency[2], 8000.0f);
    testsupport::setPlain(reference.getState(), ParamIDs::bandGain[2], 12.0f);
    ResponseCurveComponent referenceCurve(reference.getParameterReferences(), reference.getEqualizer(),
                                          reference.selectedBand);
    referenceCurve.setBounds(curve->getBounds());
    const auto expected = referenceCurve.createComponentSnapshot(referenceCurve.getLocalBounds(), true, 1.0f);

    int differing = 0;
    for (int y = 0; y < expected.getHeight(); ++y)
        for (int x = 0; x < expected.getWidth(); ++x)
            differing += expected.getPixelAt(x, y) != afterUpdate.getPixelAt(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);
}

TEST_F(ResponseCurveTest, RepaintsOnTheTickAfterABandUpdateOrASkippedPaintAndOtherwiseNever)
{
    curve->stopTimer(); // ticks are driven by hand
    juce::Component host;
    host.setBounds(0, 0, 570, 255);
    host.addAndMakeVisible(*curve);
    host.setVisible(true);
    // The plot above the band strips: a strip repainting its own values does not count.
    auto* counter = new testsupport::RepaintCounter({0, 0, 570, 200});
    host.setCachedComponentImage(counter); // the host owns it

    struct Case
    {
        const char* name;
        std::function<void()> change;
        bool pictureChanges;
    };
    const Case cases[] = {
        {"a gain set on the message thread", [&] { set(ParamIDs::bandGain[2], -6.0f); }, true},
        {"a frequency set on another thread, as host automation",
         [&]
         {
             std::thread automation([&] { set(ParamIDs::bandFrequency[3], 3000.0f); });
             automation.join();
         },
         true},
        {"a type set on the message thread", [&] { set(ParamIDs::bandType[4], (float)BandType::LowPass); },
         true},
        {"a gain set, then a paint of a strip of the curve only (as the analyzer beneath repaints)",
         [&]
         {
             set(ParamIDs::bandGain[3], 9.0f);
             curve->createComponentSnapshot({500, 0, 40, 255}, true, 1.0f);
         },
         true},
        {"a paint that found the bands held by an update",
         [&]
         {
             auto update =
                 std::make_optional(processor.getEqualizer().tryRead()); // as an update in progress would
             ASSERT_TRUE(*update);
             const auto skipped = curve->getNumSkippedPaints();
             snapshot();
             update.reset();
             ASSERT_EQ(curve->getNumSkippedPaints(), skipped + 1);
         },
         false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto before = snapshot();
        counter->requests = 0;
        for (int tick = 0; tick < 5; ++tick)
            curve->timerCallback();
        EXPECT_EQ(counter->requests, 0) << "nothing changed since the last paint";

        c.change();
        curve->timerCallback();
        EXPECT_GT(counter->requests, 0);

        const auto after = snapshot();
        int differing = 0;
        for (int y = 0; y < 189; ++y)
            for (int x = 0; x < 570; ++x)
                differing += before.getPixelAt(x, y) != after.getPixelAt(x, y) ? 1 : 0;
        if (c.pictureChanges)
            EXPECT_GT(differing, 50);
        else
            EXPECT_EQ(differing, 0);

        counter->requests = 0;
        curve->timerCallback();
        EXPECT_EQ(counter->requests, 0) << "the update is drawn: no further repaint";
    }
}

TEST(ResponseCurveGeometry, LineFollowsTheBandFormulasAtEachColumnAndRate)
{
    // The plot's own geometry for a 570 x 255 curve: 43 pixels of margin on the left, 32 on the
    // right, three decades from 20 Hz, and +24 dB at y 12 down to -24 dB at y 178.
    constexpr int left = 43, width = 570 - 43 - 32;
    constexpr double top = 12.0, bottom = 178.0;

    for (const double rate : {48000.0, 22050.0})
    {
        SCOPED_TRACE("rate " + juce::String(rate));
        PluginProcessor processor;
        processor.prepareToPlay(rate, 512);
        auto& state = processor.getState();
        testsupport::setPlain(state, ParamIDs::bandType[1], (float)BandType::LowShelf);
        testsupport::setPlain(state, ParamIDs::bandGain[1], -9.0f);
        testsupport::setPlain(state, ParamIDs::bandType[2], (float)BandType::Peak1);
        testsupport::setPlain(state, ParamIDs::bandGain[2], 12.0f);
        testsupport::setPlain(state, ParamIDs::bandType[4], (float)BandType::HighShelf);
        testsupport::setPlain(state, ParamIDs::bandGain[4], 6.0f);

        ResponseCurveComponent curve(processor.getParameterReferences(), processor.getEqualizer(),
                                     processor.selectedBand);
        curve.setBounds(0, 0, 570, 255);
        const auto image = curve.createComponentSnapshot(curve.getLocalBounds(), true, 1.0f);
        testsupport::writeSnapshot(image, "curve-geometry-" + juce::String((int)rate));

        // Columns away from the handles at 20, 200, 1000, 5000, 8000 and 20000 Hz.
        for (const int column : {60, 150, 260, 310, 345, 390, 450})
        {
            SCOPED_TRACE("column " + juce::String(column));
            // The line runs from this column's left edge to the next one's; its middle is what
            // the pixels of the column show.
            auto yAt = [&](int x)
            {
                const double frequency = 20.0 * std::pow(10.0, 3.0 * (x - left) / width);
                double decibels = 0.0;
                for (const auto& record : makeBandRecords(processor.getParameterReferences()))
                {
                    auto designed = record;
                    designed.frequency = (float)std::min((double)record.frequency, 0.49 * rate);
                    decibels += testsupport::referenceMagnitudeDb(
                        testsupport::referenceCoefficients(designed, rate), frequency, rate);
                }
                return bottom + (decibels + 24.0) * (top - bottom) / 48.0;
            };
            const double expectedY = 0.5 * (yAt(column) + yAt(column + 1));

            // Where the line crosses this column: the alpha-weighted centre of its pixels.
            double weight = 0.0, sum = 0.0;
            for (int y = 0; y < 200; ++y)
            {
                const auto alpha = image.getPixelAt(column, y).getAlpha();
                weight += alpha;
                sum += alpha * (y + 0.5);
            }
            ASSERT_GT(weight, 0.0) << "no line in this column";
            EXPECT_NEAR(sum / weight, expectedY, 0.75);
        }
    }
}

//==============================================================================
// Bands placed on one side: a line for each side, each the response the plug-in gives a signal on
// that side alone (an impulse on the left or the right; on both alike for the mid, opposite for
// the side), measured from the processor's impulse response.
TEST_F(ResponseCurveTest, PlacedBandsDrawALinePerSideThatMatchesWhatThePlugInDoes)
{
    struct Band
    {
        int index;
        BandType type;
        float frequency, gain, quality;
        Placement placement;
    };
    struct Chain
    {
        const char* name;
        ResponseCurveComponent::Lines::Kind kind;
        std::vector<Band> bands;
        // The impulses that reach each line's side alone: (left, right).
        std::pair<float, float> first, second;
    };
    const Chain chains[] = {
        {"left and right",
         ResponseCurveComponent::Lines::leftRight,
         {{1, BandType::Peak1, 300.0f, 9.0f, 1.0f, Placement::Left},
          {2, BandType::Peak2, 2000.0f, -6.0f, 2.0f, Placement::Right},
          {4, BandType::HighShelf, 6000.0f, 4.0f, 0.707f, Placement::Stereo}},
         {1.0f, 0.0f},
         {0.0f, 1.0f}},
        {"mid and side",
         ResponseCurveComponent::Lines::midSide,
         {{1, BandType::LowShelf, 200.0f, 6.0f, 0.707f, Placement::Side},
          {2, BandType::Peak1, 1000.0f, -8.0f, 1.5f, Placement::Mid},
          {3, BandType::Peak2, 5000.0f, 5.0f, 1.0f, Placement::Stereo}},
         {1.0f, 1.0f},
         {1.0f, -1.0f}},
    };

    for (const auto& chain : chains)
    {
        SCOPED_TRACE(chain.name);
        flattenAllBands();
        for (const auto* id : ParamIDs::bandPlacement)
            set(id, 0.0f);
        for (const auto& b : chain.bands)
        {
            setBand(b.index, bandTypeIndex(b.type), b.frequency, b.gain);
            set(ParamIDs::bandQuality[(size_t)b.index], b.quality);
            set(ParamIDs::bandPlacement[(size_t)b.index], (float)placementIndex(b.placement));
        }
        const auto image = snapshot();
        testsupport::writeSnapshot(
            image, juce::String("curve-placed-") +
                       (chain.kind == ResponseCurveComponent::Lines::midSide ? "mid-side" : "left-right"));
        ASSERT_EQ(curve->getDrawnLines().kind, chain.kind);

        // Both lines are drawn, in their own colours.
        int firstPixels = 0, secondPixels = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt(x, y);
                firstPixels += curvetest::sameColour(c, ResponseCurveComponent::firstLineColour, 12) ? 1 : 0;
                secondPixels +=
                    curvetest::sameColour(c, ResponseCurveComponent::secondLineColour, 12) ? 1 : 0;
            }
        EXPECT_GT(firstPixels, 100);
        EXPECT_GT(secondPixels, 100);

        juce::MemoryBlock state;
        processor.getStateInformation(state);
        for (int line = 0; line < 2; ++line)
        {
            // The same settings in a fresh processor prepared after them, so it starts on them.
            PluginProcessor measured;
            measured.setStateInformation(state.getData(), (int)state.getSize());
            measured.prepareToPlay(48000.0, 8192);
            const auto impulse = line == 0 ? chain.first : chain.second;
            juce::AudioBuffer<float> buffer(2, 8192);
            buffer.clear();
            buffer.setSample(0, 0, impulse.first);
            buffer.setSample(1, 0, impulse.second);
            juce::MidiBuffer midi;
            measured.processBlock(buffer, midi);
            const float* response = buffer.getReadPointer(0);
            const float scale = impulse.first; // the left output carries the side's response

            const auto& drawn = curve->getLineDb(line);
            double worst = 0.0;
            for (int i = 0; i < curve->getCurveWidth(); i += 7)
            {
                const double f = FrequencyAxis::frequencyAt((double)i / (double)curve->getCurveWidth());
                if (f < 40.0 || f > 20000.0)
                    continue;
                std::complex<double> sum;
                for (int n = 0; n < 8192; ++n)
                    sum += (double)response[n] *
                           std::polar(1.0, -2.0 * juce::MathConstants<double>::pi * f * n / 48000.0);
                const double measuredDb = 20.0 * std::log10(std::abs(sum) / scale);
                worst = std::max(worst, std::abs(measuredDb - drawn[(size_t)i]));
            }
            EXPECT_LT(worst, 0.1) << "line " << line;
        }
    }
}
