// The response curve, its handles and gestures.
#include "gui/ResponseCurveComponent.h"

#include <cmath>
#include <limits>

#include "gui/AuditionControls.h"
#include "gui/FrequencyAxis.h"
#include "gui/Layout.h"
#include "gui/PlacementMenu.h"
#include "state/PluginParameter.h"

namespace
{

// Sets a parameter from a gesture of the curve as one complete host edit, so hosts recording
// automation in touch mode see where it starts and ends.
void setAsOneEdit(juce::RangedAudioParameter& parameter, float normalisedValue)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost(normalisedValue);
    parameter.endChangeGesture();
}
} // namespace

//==============================================================================
ResponseCurveComponent::ResponseCurveComponent(const ParameterReferences& parameterReferences,
                                               Equalizer<float>& eq, juce::Value selectedBand)
    : parameters(parameterReferences), equalizer(eq)
{
    for (int i = 0; i < numBands; ++i)
    {
        bands[(size_t)i] = std::make_unique<FilterComponent>(parameters.bands[(size_t)i], i, selectedBand);
        addAndMakeVisible(*bands[(size_t)i]);
        bands[(size_t)i]->followClock(); // ticked from this component's timerCallback
    }

    startTimerHz(60);
}

ResponseCurveComponent::~ResponseCurveComponent()
{
    stopTimer();
    endDragGesture();

    // Band 6 first, as they were built the other way round.
    for (int i = numBands - 1; i >= 0; --i)
        bands[(size_t)i].reset();
}

float ResponseCurveComponent::xForFrequency(float frequency) const
{
    return (float)curveLeft + FrequencyAxis::proportionOf(frequency) * (float)curveWidth;
}

double ResponseCurveComponent::yForDecibels(double decibels) const
{
    // The band gain's range spans the curve's height.
    const auto range = parameters.bands[0].gain.getNormalisableRange();
    const auto lowest = (double)range.start, highest = (double)range.end;
    return curveBottom + (decibels - lowest) * (curveTop - curveBottom) / (highest - lowest);
}

void ResponseCurveComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    curveLeft = juce::jmin(w, 43);
    curveWidth = juce::jmax(0, w - curveLeft - 32);
    handleMinX = (float)curveLeft;
    handleMaxX = (float)(curveLeft + curveWidth - 10);
    responseDb.resize((size_t)curveWidth);
    secondResponseDb.resize((size_t)curveWidth);
    curveBottom = (h >= 62 ? (double)(h - 62) : 0.0) - 15.0;
    curveTop = 12.0;
    outlinesValid = false;

    for (size_t i = 0; i < bands.size(); ++i)
        bands[i]->setBounds(designLayout::bandStrips[i]);
}

void ResponseCurveComponent::timerCallback()
{
    for (auto& strip : bands)
        strip->tick();

    // A band update (from any thread) or a paint that found the bands busy leaves the drawn
    // generation behind the equalizer's; nothing else changes what the curve shows.
    if (drawnGeneration != (juce::int64)equalizer.getCoefficientGeneration())
        repaint();
}

void ResponseCurveComponent::paint(juce::Graphics& g)
{
    // Never wait for a band update in progress: skip this paint, the next tick repaints.
    // Whatever update arrives while the flag is held here is applied when it is released.
    std::array<float, numBands> frequencies{}, gains{};
    std::array<Placement, numBands> placements{};
    {
        const auto bandsNow = equalizer.tryRead();
        if (!bandsNow)
        {
            ++skippedPaints;
            drawnGeneration = -1;
            return;
        }
        // The coefficients are evaluated at the rate they were computed for, which changes only
        // together with them: before the first preparation that is the bands' default rate, and
        // a new host rate counts from the update that recomputes the coefficients for it.
        const auto rate = bandsNow.designRate();

        for (int b = 0; b < numBands; ++b)
        {
            const auto& record = bandsNow.record(b);
            frequencies[(size_t)b] = record.frequency;
            gains[(size_t)b] = record.gain;
            placements[(size_t)b] = placementFromIndex(record.placement);
        }
        const auto lines = linesFor(placements);

        const auto generation = (juce::int64)bandsNow.generation();
        const bool unchanged = generation == evaluatedGeneration && curveWidth == evaluatedWidth &&
                               (int)responseDb.size() >= curveWidth && lines.kind == drawnLines.kind;
        drawnLines = lines;
        evaluatedGeneration = generation;
        evaluatedWidth = curveWidth;
        // Only a paint of the whole curve brings all of it up to date: a paint of part of it (a
        // strip of the analyzer beneath, or what a closed menu uncovered) leaves the rest showing
        // the bands as they were, and the timer must still repaint the whole.
        if (g.getClipBounds().contains(getLocalBounds()))
            drawnGeneration = generation;

        const auto nyquist = rate * 0.5;
        outlinesValid = outlinesValid && unchanged;
        for (int i = 0; i < (unchanged ? 0 : curveWidth); ++i)
        {
            // Above the Nyquist frequency (sample rates below 40 kHz) a digital band has no
            // response of its own; the curve keeps the value it has there.
            const auto frequency =
                std::min(nyquist, FrequencyAxis::frequencyAt((double)i / (double)curveWidth));
            const auto dbOf = [&](unsigned bands)
            {
                const auto magnitude = rate > 0.0 ? bandsNow.magnitudeAt(frequency, bands) : 0.0;
                return magnitude > 0.0 ? juce::jmax(-100.0, 20.0 * std::log10(magnitude)) : -100.0;
            };
            responseDb[(size_t)i] = dbOf(lines.firstBands);
            if (lines.kind != Lines::one)
                secondResponseDb[(size_t)i] = dbOf(lines.secondBands);
        }
    }

    const auto pathOf = [this](const std::vector<double>& db)
    {
        juce::Path curve;
        if (curveWidth > 0)
        {
            curve.preallocateSpace(3 * curveWidth + 3);
            curve.startNewSubPath((float)curveLeft, (float)yForDecibels(db[0]));
            for (int i = 1; i < curveWidth; ++i)
                curve.lineTo((float)(curveLeft + i), (float)yForDecibels(db[(size_t)i]));
        }
        return curve;
    };

    juce::Graphics::ScopedSaveState saved(g);

    auto curveArea = getLocalBounds();
    curveArea.removeFromLeft(43);
    curveArea.removeFromRight(32);
    curveArea.removeFromBottom(62);
    g.reduceClipRegion(curveArea.reduced(4));

    // The outlines of the lines are made again only when what they show or the pixels they are
    // made for changed: the curve is painted with every analyzer frame, and outlining a line of
    // a thousand points was about half of each such paint. (Stroking is outlining then filling,
    // at the accuracy of the context's pixels, so the pixels are the same.)
    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (!outlinesValid || outlinesScale != pixelScale)
    {
        const juce::PathStrokeType stroke(1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
        for (int line = 0; line < (drawnLines.kind == Lines::one ? 1 : 2); ++line)
        {
            outlines[(size_t)line].clear();
            stroke.createStrokedPath(outlines[(size_t)line],
                                     pathOf(line == 0 ? responseDb : secondResponseDb), {}, pixelScale);
        }
        outlinesValid = true;
        outlinesScale = pixelScale;
        measureOutlineReach();
    }

    if (drawnLines.kind == Lines::one)
    {
        g.setColour(juce::Colours::whitesmoke);
        if (outlinesReach(g.getClipBounds()))
            g.fillPath(outlines[0]);
    }
    else
    {
        // Second line first, so where both agree the first one shows.
        const std::array<std::pair<const juce::Path*, juce::Colour>, 2> drawn{
            {{&outlines[1], secondLineColour}, {&outlines[0], firstLineColour}}};
        if (outlinesReach(g.getClipBounds()))
            for (const auto& [outline, colour] : drawn)
            {
                g.setColour(colour);
                g.fillPath(*outline);
            }
        // Which line is which, at their right-hand ends: the first's name above its line, the
        // second's below, so they stay apart where the lines meet.
        const bool midSide = drawnLines.kind == Lines::midSide;
        g.setFont(juce::Font(10.0f, juce::Font::bold));
        if (curveWidth > 0)
            for (int line = 0; line < 2; ++line)
            {
                const auto& db = line == 0 ? responseDb : secondResponseDb;
                const auto y = (float)yForDecibels(db.back());
                g.setColour(line == 0 ? firstLineColour : secondLineColour);
                g.drawText(line == 0 ? (midSide ? "M" : "L") : (midSide ? "S" : "R"),
                           juce::Rectangle<float>((float)(curveLeft + curveWidth) - 22.0f,
                                                  line == 0 ? y - 13.0f : y + 3.0f, 10.0f, 10.0f),
                           juce::Justification::centred, false);
            }
    }

    for (int b = 0; b < numBands; ++b)
    {
        auto left = xForFrequency(frequencies[(size_t)b]) - (float)handleOffset;
        if (!std::isfinite(left))
            left = handleMinX;
        left = juce::jmax(handleMinX, juce::jmin(handleMaxX, left));
        const auto top = yForDecibels((double)gains[(size_t)b]) - handleOffset;

        auto& bounds = handleBounds[(size_t)b];
        bounds = {(int)left, (int)top, handleSize, handleSize};

        g.setColour(bands[(size_t)b]->getBandColour());
        g.fillEllipse(bounds.toFloat());
        if (b == auditionedBand)
        {
            g.setColour(audition::colour);
            g.drawEllipse(bounds.toFloat().expanded(2.5f), 1.5f);
        }

        const auto mark = placementMenu::mark(placements[(size_t)b]);
        if (mark.isNotEmpty())
        {
            g.setFont(juce::Font(10.0f, juce::Font::bold));
            g.drawText(mark, bounds.translated(handleSize, -handleSize / 2).toFloat(),
                       juce::Justification::centredLeft, false);
        }
    }
}

void ResponseCurveComponent::measureOutlineReach()
{
    const auto runs = (size_t)(juce::jmax(0, getWidth()) / reachColumns + 1);
    reachTop.assign(runs, std::numeric_limits<float>::max());
    reachBottom.assign(runs, std::numeric_limits<float>::lowest());
    for (int line = 0; line < (drawnLines.kind == Lines::one ? 1 : 2); ++line)
    {
        juce::PathFlatteningIterator it(outlines[(size_t)line], {}, juce::Path::defaultToleranceForTesting);
        while (it.next())
        {
            const auto column = [&](float x)
            { return (size_t)juce::jlimit(0, (int)runs - 1, (int)std::floor(x / (float)reachColumns)); };
            for (auto i = column(juce::jmin(it.x1, it.x2)); i <= column(juce::jmax(it.x1, it.x2)); ++i)
            {
                reachTop[i] = juce::jmin(reachTop[i], it.y1, it.y2);
                reachBottom[i] = juce::jmax(reachBottom[i], it.y1, it.y2);
            }
        }
    }
}

bool ResponseCurveComponent::outlinesReach(juce::Rectangle<int> area) const
{
    // Two pixels of margin: an edge colours the pixels it passes through.
    const auto top = (float)area.getY() - 2.0f, bottom = (float)area.getBottom() + 2.0f;
    const auto first = juce::jmax(0, (area.getX() - 2) / reachColumns);
    const auto last = juce::jmin((int)reachTop.size() - 1, (area.getRight() + 2) / reachColumns);
    for (int i = first; i <= last; ++i)
        if (reachBottom[(size_t)i] >= top && reachTop[(size_t)i] <= bottom)
            return true;
    return false;
}

ResponseCurveComponent::Lines
ResponseCurveComponent::linesFor(const std::array<Placement, numBands>& placements)
{
    bool leftRight = false, midSide = false;
    for (const auto p : placements)
    {
        leftRight = leftRight || p == Placement::Left || p == Placement::Right;
        midSide = midSide || worksOnMidSide(p);
    }
    if (!leftRight && !midSide)
        return {Lines::one, (1u << numBands) - 1u, 0u};

    // Mid/side lines when every placed band is Mid or Side; left/right lines otherwise, with any
    // Mid or Side band drawn on both (as if it worked on the whole signal).
    Lines lines{leftRight ? Lines::leftRight : Lines::midSide, 0u, 0u};
    const auto first = leftRight ? Placement::Left : Placement::Mid;
    const auto second = leftRight ? Placement::Right : Placement::Side;
    for (size_t b = 0; b < placements.size(); ++b)
    {
        const auto p = placements[b];
        const bool both = p == Placement::Stereo || (leftRight && worksOnMidSide(p));
        if (both || p == first)
            lines.firstBands |= 1u << b;
        if (both || p == second)
            lines.secondBands |= 1u << b;
    }
    return lines;
}

void ResponseCurveComponent::mouseDown(const juce::MouseEvent& event)
{
    // Strips pass their presses on with their own coordinates; hit-test in ours.
    const auto e = event.getEventRelativeTo(this);
    const juce::Point<int> position(e.x, e.y);

    endDragGesture();
    releaseAudition();
    heldBand = -1;
    for (int b = 0; b < numBands; ++b)
    {
        if (handleBounds[(size_t)b].contains(position))
        {
            heldBand = b;
            break;
        }
    }

    if (heldBand < 0)
    {
        dragFrequency = dragGain = dragQuality = nullptr;
        return;
    }

    const auto& band = parameters.bands[(size_t)heldBand];
    if (e.mods.isPopupMenu())
    {
        // A right-click on a handle chooses where its band works.
        dragFrequency = dragGain = dragQuality = nullptr;
        heldBand = -1;
        placementMenu::show(band.placement, *this);
        return;
    }
    dragFrequency = &band.frequency;
    dragGain = &band.gain;
    dragQuality = &band.quality;
    qualityAtPress = dragQuality->getValue();
    gainAtPress = dragGain->getValue();

    if (e.mods.isCtrlDown() || e.mods.isMiddleButtonDown())
    {
        auditionHeld = heldBand;
        if (onAuditionHeld)
            onAuditionHeld(auditionHeld);
    }
}

void ResponseCurveComponent::mouseDrag(const juce::MouseEvent& event)
{
    if (!event.mods.isLeftButtonDown() || dragFrequency == nullptr || dragGain == nullptr)
        return;

    const auto e = event.getEventRelativeTo(this);

    if (!dragInProgress)
    {
        dragFrequency->beginChangeGesture();
        dragGain->beginChangeGesture();
        dragInProgress = true;
    }

    if (curveWidth > 0)
    {
        const auto frequency = FrequencyAxis::frequencyAt((float)(e.x - curveLeft) / (float)curveWidth);
        dragFrequency->setValueNotifyingHost(dragFrequency->convertTo0to1(frequency));
    }

    if (getHeight() > 0)
    {
        const auto travel = (float)(e.y - juce::roundToInt(e.mouseDownPosition.y)) / (float)getHeight();
        dragGain->setValueNotifyingHost(juce::jlimit(0.0f, 1.0f, gainAtPress - travel));
    }
}

void ResponseCurveComponent::mouseUp(const juce::MouseEvent& e)
{
    endDragGesture();
    releaseAudition();

    if (e.getNumberOfClicks() != 2)
        return;

    if (dragGain != nullptr)
        setAsOneEdit(*dragGain, 0.5f); // 0 dB, the middle of the symmetric gain range

    dragFrequency = dragGain = dragQuality = nullptr;
    heldBand = -1;
    repaint();
}

void ResponseCurveComponent::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (dragQuality == nullptr)
        return;

    qualityAtPress = juce::jlimit(0.0f, 1.0f, qualityAtPress + wheel.deltaY);
    setAsOneEdit(*dragQuality, qualityAtPress);
}

void ResponseCurveComponent::releaseAudition()
{
    if (auditionHeld < 0)
        return;
    auditionHeld = -1;
    if (onAuditionHeld)
        onAuditionHeld(-1);
}

void ResponseCurveComponent::setAuditionedBand(int band)
{
    if (band == auditionedBand)
        return;
    // The rings: the one that goes and the one that comes.
    for (const int b : {auditionedBand, band})
        if (b >= 0 && b < numBands)
            repaint(handleBounds[(size_t)b].expanded(4));
    auditionedBand = band;
    for (int b = 0; b < numBands; ++b)
        bands[(size_t)b]->setAuditioned(b == band);
}

void ResponseCurveComponent::endDragGesture()
{
    if (!dragInProgress)
        return;

    if (dragFrequency != nullptr)
        dragFrequency->endChangeGesture();
    if (dragGain != nullptr)
        dragGain->endChangeGesture();
    dragInProgress = false;
}
