// The analyzer view: drains the processor's collectors on each tick, one frame per channel, and
// when a line arrived draws both lines over the grid into a picture at physical resolution, which
// painting copies.
#include "gui/SpectrumAnalyzer.h"

#include "gui/CustomLookAndFeel.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
// Logical to physical pixels and back: scale, then the smallest integer rectangle that holds
// the result, so an odd scale never loses a row or a column.
juce::Rectangle<int> toPhysical(juce::Rectangle<int> logical, float scale)
{
    return (logical.toFloat() * scale).getSmallestIntegerContainer();
}

juce::Rectangle<int> toLogical(juce::Rectangle<int> physical, float scale)
{
    return (physical.toFloat() / scale).getSmallestIntegerContainer();
}
} // namespace

//==============================================================================
PathProducer::PathProducer(StereoSumFifo<juce::AudioBuffer<float>>& collectorToRead)
    : collector(collectorToRead)
{
    generator.changeOrder(order2048);
    analysisBuffer.setSize(1, generator.getFftLength());
    analysisBuffer.clear();
    pulledFrame.resize(static_cast<size_t>(generator.getFftLength()) * 2, 0.0f);
}

bool PathProducer::process(juce::Rectangle<float> fftBounds, double sampleRate)
{
    const int windowLength = analysisBuffer.getNumSamples();

    // Every collected block slides into the window; one frame is made of the newest window,
    // moving the levels as far as the time the blocks span allows. (A frame per block made the
    // analyzer's cost grow with the host's block rate, for frames the screen never showed.)
    long long newSamples = 0;
    while (collector.getNumReadyBlocks() > 0)
    {
        if (!collector.pullBlock(pulledBlock))
            break;

        const int blockLength = pulledBlock.getNumChannels() > 0 ? pulledBlock.getNumSamples() : 0;
        if (blockLength <= 0)
            continue;
        newSamples += blockLength;

        // A block longer than the window (a host block size above 2048) contributes only its
        // most recent 2048 samples; anything older would be pushed straight out again.
        const int taken = std::min(blockLength, windowLength);
        const float* source = pulledBlock.getReadPointer(0) + (blockLength - taken);
        float* window = analysisBuffer.getWritePointer(0);

        std::memmove(window, window + taken, sizeof(float) * static_cast<size_t>(windowLength - taken));
        std::memcpy(window + (windowLength - taken), source, sizeof(float) * static_cast<size_t>(taken));
    }
    // Without a sample rate the frequency axis and the time are undefined: no frame.
    if (newSamples > 0 && sampleRate > 0.0)
        generator.produceFFTDataForRendering(analysisBuffer, floorDb, (double)newSamples / sampleRate);

    const auto fftLength = generator.getFftLength();
    const auto binWidthHz = static_cast<float>(sampleRate / fftLength);

    while (generator.getNumReadyFrames() > 0)
    {
        if (!generator.pullFrame(pulledFrame))
            break;
        // Without a sample rate the frequency axis is undefined; such frames are dropped.
        if (binWidthHz > 0.0f)
            pathGenerator.generatePath(pulledFrame, fftBounds, fftLength, binWidthHz, floorDb);
    }

    // A line equal to the one already shown (steady silence at the floor) changes nothing.
    bool newPath = false;
    while (pathGenerator.getNumReadyPaths() > 0)
    {
        if (!pathGenerator.pullPath(pulledPath))
            break;
        if (pulledPath != latestPath)
        {
            std::swap(latestPath, pulledPath);
            newPath = true;
        }
    }
    if (newPath)
    {
        latestPoints.clear();
        pointsOneRun = true;
        for (juce::Path::Iterator it(latestPath); it.next();)
        {
            pointsOneRun =
                pointsOneRun && (it.elementType == juce::Path::Iterator::lineTo) != latestPoints.empty();
            latestPoints.push_back({it.x1, it.y1});
        }
    }
    return newPath;
}

void PathProducer::prepareDrawablePath(const juce::AffineTransform& placement)
{
    drawablePathPlacement = placement;
    drawablePathDue = true;
}

const juce::Path& PathProducer::getDrawablePath() const
{
    if (drawablePathDue)
    {
        drawablePath = latestPath.createPathWithRoundedCorners(cornerRadius);
        drawablePath.applyTransform(drawablePathPlacement);
        drawablePathDue = false;
        ++drawablePathBuilds;
    }
    return drawablePath;
}

//==============================================================================
const juce::Colour SpectrumAnalyzer::leftChannelColour = juce::Colour::fromString("FF6F737B");
const juce::Colour SpectrumAnalyzer::rightChannelColour = juce::Colour::fromString("FFE79E79");

SpectrumAnalyzer::SpectrumAnalyzer(StereoSumFifo<juce::AudioBuffer<float>>* left,
                                   StereoSumFifo<juce::AudioBuffer<float>>* right, std::atomic<double>& rate,
                                   bool shouldDrawGrid)
    : sampleRate(rate), drawGrid(shouldDrawGrid), leftProducer(*left), rightProducer(*right)
{
    // The grid image covers the whole component.
    setOpaque(drawGrid);
    // Not yet a child, so this is the application-wide look-and-feel: the grid labels and every
    // other text drawn with the default sans-serif face use the embedded UI font from now on.
    CustomLookAndFeel::installDefaultTypeface(getLookAndFeel());

    startTimerHz(60);
}

SpectrumAnalyzer::~SpectrumAnalyzer()
{
    stopTimer();
}

float SpectrumAnalyzer::getDisplayScale() const
{
    float displayScale = 1.0f;
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(getLocalBounds()))
        displayScale = static_cast<float>(display->scale);
    // The editor's own scale (the user's size, a host's scale) comes on top of the display's.
    return displayScale * juce::Component::getApproximateScaleFactorForComponent(this);
}

bool SpectrumAnalyzer::gridMatchesScale() const
{
    const auto physicalBounds = toPhysical(getLocalBounds(), getDisplayScale());
    return !drawGrid || (gridImage.getWidth() == juce::jmax(1, physicalBounds.getWidth()) &&
                         gridImage.getHeight() == juce::jmax(1, physicalBounds.getHeight()));
}

juce::Rectangle<int> SpectrumAnalyzer::getRenderArea() const
{
    auto area = getLocalBounds();
    area.removeFromLeft(45);
    area.removeFromRight(32);
    area.removeFromTop(12);
    area.removeFromBottom(2);
    return toPhysical(area, getDisplayScale());
}

juce::Rectangle<int> SpectrumAnalyzer::getAnalysisArea() const
{
    const auto scale = getDisplayScale();
    auto area = toLogical(getRenderArea(), scale);
    area.removeFromTop(4);
    area.removeFromBottom(4);
    return toPhysical(area, scale);
}

juce::AffineTransform SpectrumAnalyzer::getPathPlacement() const
{
    const auto scale = getDisplayScale();
    const auto area = getAnalysisArea();
    const auto ax = std::floor(static_cast<float>(area.getX()) / scale);
    const auto ay = std::floor(static_cast<float>(area.getY()) / scale);

    // The generator maps the floor to the area's height rather than its bottom; moving the line
    // by the area's top less 7 puts 0 dB at 2 * ay - 7 and the floor at ay + height - 7.
    return juce::AffineTransform::scale(1.0f / scale).translated(ax, ay - 7.0f);
}

void SpectrumAnalyzer::prepareDrawablePaths(const juce::AffineTransform& placement)
{
    leftProducer.prepareDrawablePath(placement);
    rightProducer.prepareDrawablePath(placement);
    drawablePlacement = placement;
}

juce::Rectangle<int> SpectrumAnalyzer::getLineClip() const
{
    const auto scale = getDisplayScale();
    const auto area = getAnalysisArea();
    const auto logicalArea = toLogical(area, scale);
    const auto ax = static_cast<int>(std::floor(static_cast<float>(area.getX()) / scale));
    const auto ay = static_cast<int>(std::floor(static_cast<float>(area.getY()) / scale));
    const int inset = static_cast<int>(4.0f / scale);
    return {ax + inset, ay, juce::jmax(0, logicalArea.getWidth() - 2 * inset),
            juce::jmax(0, logicalArea.getHeight())};
}

juce::Range<int> SpectrumAnalyzer::changedColumns(juce::Range<int> clipColumns) const
{
    // A point moved changes the line from the corner before the one before it up to the corner
    // after the one after it (a rounded corner depends on its point and its two neighbours).
    const auto toPixels = drawablePlacement.scaled(getDisplayScale());
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    for (size_t line = 0; line < drawnPoints.size(); ++line)
    {
        const auto& producer = line == 0 ? leftProducer : rightProducer;
        const auto &before = drawnPoints[line], &now = producer.getPoints();
        if (before.size() != now.size() || !producer.pointsAreOneRun())
            return clipColumns;
        const auto n = now.size();
        size_t first = 0;
        while (first < n && before[first] == now[first])
            ++first;
        if (first == n)
            continue;
        size_t last = n - 1;
        while (before[last] == now[last])
            --last;
        for (const auto i : {first > 2 ? first - 2 : 0, std::min(n - 1, last + 2)})
            for (const auto x : {before[i].x, now[i].x})
            {
                const auto pixelX = toPixels.mat00 * x + toPixels.mat02;
                lo = std::min(lo, pixelX);
                hi = std::max(hi, pixelX);
            }
    }
    if (lo > hi)
        return {clipColumns.getStart(), clipColumns.getStart()};
    // A line reaches about its width beyond its path, and the flattened curves of its corners
    // round to the pixels next to them.
    const auto margin = PathProducer::lineWidth * getDisplayScale() + 2.0f;
    const auto first = (float)clipColumns.getStart(), end = (float)clipColumns.getEnd();
    return {(int)std::floor(juce::jlimit(first, end, lo - margin)),
            (int)std::ceil(juce::jlimit(first, end, hi + margin + 1.0f))};
}

void SpectrumAnalyzer::drawReadyPicture()
{
    if (!drawGrid || !gridImage.isValid())
    {
        readyPicture = {};
        drawnExtents = {};
        for (auto& pixels : bandPixels)
            pixels.clear();
        bandRows = {};
        return;
    }

    const auto scale = getDisplayScale();
    const auto clip = (getLineClip().toFloat() * scale).getSmallestIntegerContainer();

    // The band of every pixel column, worked out once per picture size and scale.
    const float bandWidth = scale * (float)juce::jmax(1, getWidth()) / (float)numRepaintBands;
    bool whole = false;
    if ((int)bandOfColumn.size() != gridImage.getWidth() || bandColumnsWidth != bandWidth)
    {
        bandOfColumn.resize((size_t)gridImage.getWidth());
        for (size_t x = 0; x < bandOfColumn.size(); ++x)
            bandOfColumn[x] = (std::uint8_t)juce::jlimit(0, numRepaintBands - 1, (int)((float)x / bandWidth));
        bandColumnsWidth = bandWidth;
        whole = true;
    }

    // The whole grid again for a new picture, a new grid or new bands.
    if (whole || readyPicture.getBounds() != gridImage.getBounds() ||
        readyPicture.getFormat() != gridImage.getFormat() || readyPictureGrid != gridBuilds)
    {
        if (readyPicture.getBounds() != gridImage.getBounds() ||
            readyPicture.getFormat() != gridImage.getFormat())
            readyPicture =
                juce::Image(gridImage.getFormat(), gridImage.getWidth(), gridImage.getHeight(), false);
        const juce::Image::BitmapData from(gridImage, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData to(readyPicture, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < from.height; ++y)
            std::memcpy(to.getLinePointer(y), from.getLinePointer(y),
                        (size_t)(from.width * from.pixelStride));
        readyPictureGrid = gridBuilds;
        whole = true;
        for (auto& pixels : bandPixels)
            pixels.clear();
        bandRows = {};
    }

    // Otherwise only the columns where a line changed since this picture drew it: a steady tone
    // moves the lines near it only, and the rest of the picture stays as it is.
    const auto clipColumns = juce::Range<int>(clip.getX(), clip.getRight());
    const auto columns = whole ? clipColumns : changedColumns(clipColumns);
    drawLinesIn(columns, columns == clipColumns);
    if (whole)
        bandChanged.fill(true);

    drawnExtents = {};
    for (size_t band = 0; band < drawnExtents.size(); ++band)
        if (!bandRows[band].isEmpty())
            drawnExtents[band] = {(float)bandRows[band].getStart() / scale,
                                  (float)bandRows[band].getEnd() / scale};
    for (size_t line = 0; line < drawnPoints.size(); ++line)
        drawnPoints[line] = (line == 0 ? leftProducer : rightProducer).getPoints();
    readyPictureScale = scale;
    ++readyPictureBuilds;
}

void SpectrumAnalyzer::drawLinesIn(juce::Range<int> columns, bool wholeLines)
{
    bandChanged.fill(false);
    if (columns.isEmpty())
        return;
    const auto scale = getDisplayScale();
    const auto clip = (getLineClip().toFloat() * scale).getSmallestIntegerContainer();
    const int firstBand = bandOfColumn[(size_t)columns.getStart()];
    const int endBand = bandOfColumn[(size_t)columns.getEnd() - 1] + 1;

    // The bytes beneath the lines' pixels in those columns back (the last drawn first, so a pixel
    // both lines cover ends with the grid's); the pixels are kept, band by band, to see below
    // whether the new ones are the same. The bands' other pixels stay.
    std::array<size_t, (size_t)numRepaintBands + 1> removedStart{};
    std::array<size_t, (size_t)numRepaintBands> kept{};
    removedPixels.clear();
    {
        juce::Image::BitmapData to(readyPicture, juce::Image::BitmapData::readWrite);
        const auto stride = (size_t)to.pixelStride;
        for (auto band = (size_t)firstBand; band < (size_t)endBand; ++band)
        {
            removedStart[band] = removedPixels.size();
            auto& pixels = bandPixels[band];
            size_t stays = 0;
            for (const auto pixel : pixels)
            {
                if (columns.contains(pixel.x))
                    removedPixels.push_back(pixel);
                else
                    pixels[stays++] = pixel;
            }
            pixels.resize(stays);
            kept[band] = stays;
            for (auto i = removedPixels.size(); i-- > removedStart[band];)
                std::memcpy(to.getPixelPointer(removedPixels[i].x, removedPixels[i].y),
                            &removedPixels[i].before, stride);
        }
        removedStart[(size_t)endBand] = removedPixels.size();
    }

    // The lines in those columns: from the whole drawn paths, or from the points near the columns
    // again, rounded and placed as the whole paths were (each corner depends only on its point
    // and its neighbours, so the part is the whole there).
    const auto toPixels = drawablePlacement.scaled(scale);
    const auto reach = PathProducer::lineWidth * scale + 2.0f;
    for (size_t line = 0; line < drawnPoints.size(); ++line)
    {
        const auto& producer = line == 0 ? leftProducer : rightProducer;
        const juce::Path* path = nullptr; // the whole line, made only when it is drawn
        const auto& points = producer.getPoints();
        if (!wholeLines && producer.pointsAreOneRun() && points.size() >= 2)
        {
            const auto pixelX = [&](size_t i) { return toPixels.mat00 * points[i].x + toPixels.mat02; };
            // From the point before the last one clear of the columns on the left, to the point after
            // the first one clear of them on the right: the ends of the part, which differ from the
            // whole line, lie outside the columns.
            size_t from = 0, to = points.size() - 1;
            while (from + 1 < points.size() && pixelX(from + 1) <= (float)columns.getStart() - reach)
                ++from;
            from = from > 0 ? from - 1 : 0;
            while (to > 0 && pixelX(to - 1) >= (float)columns.getEnd() + reach)
                --to;
            to = std::min(points.size() - 1, to + 1);
            partOfLine.clear();
            partOfLine.startNewSubPath(points[from]);
            for (auto i = from + 1; i <= to; ++i)
                partOfLine.lineTo(points[i]);
            partOfLine = partOfLine.createPathWithRoundedCorners(PathProducer::cornerRadius);
            partOfLine.applyTransform(drawablePlacement);
            path = &partOfLine;
        }
        if (path == nullptr)
            path = &producer.getDrawablePath();
        lineRenderer.draw(readyPicture, *path, juce::AffineTransform::scale(scale),
                          PathProducer::lineWidth * scale, line == 0 ? leftChannelColour : rightChannelColour,
                          clip.withLeft(columns.getStart()).withRight(columns.getEnd()));
        for (size_t i = 0; i < lineRenderer.getNumDrawnPixels(); ++i)
        {
            const auto pixel = lineRenderer.getDrawnPixel(i);
            bandPixels[bandOfColumn[(size_t)pixel.x]].push_back(
                {pixel.x, pixel.y, lineRenderer.getDrawnShare(i), (std::uint8_t)line,
                 lineRenderer.getDrawnPixelBefore(i)});
        }
    }

    // A band whose pixels in those columns are the ones it had, one for one, looks as it did and
    // needs no repaint; the rows its lines reach are measured again.
    for (auto band = (size_t)firstBand; band < (size_t)endBand; ++band)
    {
        const auto& pixels = bandPixels[band];
        bandChanged[band] = !std::equal(pixels.begin() + (long)kept[band], pixels.end(),
                                        removedPixels.begin() + (long)removedStart[band],
                                        removedPixels.begin() + (long)removedStart[band + 1]);
        juce::Range<int> rows;
        for (const auto& pixel : pixels)
            rows = rows.isEmpty() ? juce::Range<int>(pixel.y, pixel.y + 1)
                                  : rows.getUnionWith({pixel.y, pixel.y + 1});
        bandRows[band] = rows;
    }
}

const std::array<float, 18>& SpectrumAnalyzer::gridFrequencies()
{
    // No lines at 30 and 40 Hz: the lowest octave would look crowded.
    static const std::array<float, 18> frequencies{20,  50,  60,   70,   80,   90,   100,  200,   300,
                                                   400, 500, 1000, 2000, 3000, 4000, 5000, 10000, 20000};
    return frequencies;
}

const std::array<int, 8>& SpectrumAnalyzer::labelledGridLines()
{
    static const std::array<int, 8> lines{0, 1, 6, 10, 11, 15, 16, 17};
    return lines;
}

juce::String SpectrumAnalyzer::labelText(float frequency)
{
    juce::String text;
    if (frequency < 1000.0f)
        text << static_cast<int>(frequency);
    else
        text << static_cast<int>(frequency / 1000.0f) << "k";
    return text + "Hz";
}

void SpectrumAnalyzer::resized()
{
    const auto scale = getDisplayScale();
    const auto physicalBounds = toPhysical(getLocalBounds(), scale);
    const auto area = getAnalysisArea();

    gridImage = juce::Image(juce::Image::RGB, juce::jmax(1, physicalBounds.getWidth()),
                            juce::jmax(1, physicalBounds.getHeight()), true);
    ++gridBuilds;
    juce::Graphics g(gridImage);

    const auto areaX = static_cast<float>(area.getX());
    const auto areaWidth = static_cast<float>(area.getWidth());

    std::array<float, 18> xs{};
    for (size_t i = 0; i < xs.size(); ++i)
        xs[i] = areaX + FrequencyAxis::proportionOf(gridFrequencies()[i]) * areaWidth;

    g.setColour(juce::Colours::dimgrey.withAlpha(0.4f));

    // The top of the vertical lines scales with the display, their bottom does not.
    const auto lineTop = static_cast<float>(area.getY()) - 8.0f * scale;
    const auto lineBottom = static_cast<float>(area.getBottom() - 8);
    for (const auto x : xs)
        g.drawVerticalLine(static_cast<int>(x), lineTop, lineBottom);

    const auto levelSpan = static_cast<float>(area.getHeight() - 8);
    for (const int k : {-2, 10, 22, 34, 46})
    {
        const auto y = static_cast<float>(area.getY()) + static_cast<float>(k) * levelSpan / 48.0f;
        g.drawHorizontalLine(static_cast<int>(y), areaX, static_cast<float>(area.getRight()));
    }

    g.setColour(juce::Colour(255, 255, 255));
    const juce::Font font(11.0f * scale);
    g.setFont(font);

    const auto labelTop = static_cast<int>(static_cast<float>(getHeight() - 10) * scale);
    const auto labelHeight = static_cast<int>(11.0f * scale);
    for (const auto line : labelledGridLines())
    {
        const auto index = static_cast<size_t>(line);
        const auto text = labelText(gridFrequencies()[index]);
        const auto textWidth = font.getStringWidth(text);
        g.drawFittedText(text, static_cast<int>(xs[index]) - textWidth / 2, labelTop, textWidth, labelHeight,
                         juce::Justification::centred, 1);
    }

    prepareDrawablePaths(getPathPlacement());
    drawReadyPicture();
    lineExtents = drawnExtents;
}

void SpectrumAnalyzer::timerCallback()
{
    if (!isVisible())
        return;

    const auto bounds = getAnalysisArea().toFloat();
    const auto rate = sampleRate.load();
    const bool leftArrived = leftProducer.process(bounds, rate);
    const bool rightArrived = rightProducer.process(bounds, rate);

    // A tick without new frames changes nothing on screen: no repaint, so a silent editor costs
    // no painting. The placement is checked here too, as the display scale can change without a
    // resize (the window moved to another screen).
    const auto placement = getPathPlacement();
    if (placement != drawablePlacement || !gridMatchesScale())
    {
        resized(); // the grid and both lines again, for the new scale
        repaint();
        return;
    }
    if (!leftArrived && !rightArrived)
        return;

    if (leftArrived)
        leftProducer.prepareDrawablePath(placement);
    if (rightArrived)
        rightProducer.prepareDrawablePath(placement);
    drawReadyPicture();

    // Without a ready picture, painting draws the lines itself: all of it.
    if (!readyPicture.isValid())
    {
        repaint();
        return;
    }

    // Only where a line was or now is, in the bands whose pixels changed (a steady tone moves the
    // lines near it only): band by band, each from the highest to the lowest row a line covered there,
    // neighbours joined while that adds little area (fewer areas make the clipping of what is drawn over them
    // cheaper). The rest of the picture is the grid as it was. (The response curve lying on top repaints
    // within the same areas.)
    const auto areaOf = [](juce::Rectangle<int> r) { return (long)r.getWidth() * (long)r.getHeight(); };
    const float bandWidth = (float)getWidth() / (float)numRepaintBands;
    juce::Rectangle<int> pending;
    long pendingNeeded = 0;
    for (size_t band = 0; band < drawnExtents.size(); ++band)
    {
        const auto before = lineExtents[band], now = drawnExtents[band];
        if (!bandChanged[band] || (before.isEmpty() && now.isEmpty()))
            continue;
        const auto rows = before.isEmpty() ? now : now.isEmpty() ? before : before.getUnionWith(now);
        // One pixel of margin for rounding between physical and logical pixels.
        const auto area = juce::Rectangle<int>::leftTopRightBottom(
            (int)std::floor(bandWidth * (float)band) - 1, (int)std::floor(rows.getStart()) - 1,
            (int)std::ceil(bandWidth * (float)(band + 1)) + 1, (int)std::ceil(rows.getEnd()) + 1);
        if (!pending.isEmpty() && area.getX() <= pending.getRight() &&
            4 * areaOf(pending.getUnion(area)) <= 5 * (pendingNeeded + areaOf(area)))
        {
            pending = pending.getUnion(area);
            pendingNeeded += areaOf(area);
            continue;
        }
        if (!pending.isEmpty())
            repaint(pending.getIntersection(getLocalBounds()));
        pending = area;
        pendingNeeded = areaOf(area);
    }
    if (!pending.isEmpty())
        repaint(pending.getIntersection(getLocalBounds()));
    lineExtents = drawnExtents;
}

void SpectrumAnalyzer::paint(juce::Graphics& g)
{
    // The editor was scaled since the last tick: grid and lines for the new scale first.
    if (getPathPlacement() != drawablePlacement || !gridMatchesScale())
        resized();

    // At the scale the picture was drawn for, painting is a copy of it.
    const auto contextScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (readyPicture.isValid() && std::abs(contextScale - readyPictureScale) < 1.0e-4f)
    {
        // Only the part of the picture this paint covers: the framework clips a drawn image by an
        // edge table as large as the image, and most paints cover a few narrow strips of it. The
        // margin keeps the part's own edges out of the area painted when a scale that leaves the
        // picture between pixels has the framework blend neighbouring pixels.
        const auto sx = (float)getWidth() / (float)readyPicture.getWidth();
        const auto sy = (float)getHeight() / (float)readyPicture.getHeight();
        const auto covered = g.getClipBounds().toFloat();
        const auto part =
            juce::Rectangle<float>::leftTopRightBottom(covered.getX() / sx, covered.getY() / sy,
                                                       covered.getRight() / sx, covered.getBottom() / sy)
                .getSmallestIntegerContainer()
                .expanded(3)
                .getIntersection(readyPicture.getBounds());
        // The part is moved by whole physical pixels from where the whole picture would lie, so the
        // framework places it as it would place the whole: without blending neighbours.
        if (!part.isEmpty())
            g.drawImageTransformed(readyPicture.getClippedImage(part),
                                   juce::AffineTransform::scale(sx, sy).translated(
                                       (float)part.getX() / contextScale, (float)part.getY() / contextScale));
        return;
    }

    // A context of another scale (a snapshot, a host scaling the window) draws grid and lines
    // itself, at the accuracy its own pixels need.
    if (drawGrid && gridImage.isValid())
        g.drawImage(gridImage, getLocalBounds().toFloat());

    juce::Graphics::ScopedSaveState saved(g);
    g.reduceClipRegion(getLineClip());
    for (const auto* producer : {&leftProducer, &rightProducer})
    {
        g.setColour(producer == &leftProducer ? leftChannelColour : rightChannelColour);
        g.strokePath(producer->getDrawablePath(), juce::PathStrokeType(PathProducer::lineWidth));
    }
}
