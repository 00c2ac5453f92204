// The analyzer view: drains the processor's collectors on each tick, one frame per channel, and
// when a line arrived draws both lines over the grid into a picture at physical resolution, which
// painting copies.
#include "gui/SpectrumAnalyzer.h"

#include "gui/CustomLookAndFeel.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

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
    return newPath;
}

void PathProducer::prepareDrawablePath(const juce::AffineTransform& placement)
{
    drawablePath = latestPath.createPathWithRoundedCorners(cornerRadius);
    drawablePath.applyTransform(placement);
    ++drawablePathBuilds;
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

std::optional<juce::Range<float>> SpectrumAnalyzer::changedSpan(const juce::Path& before,
                                                                const juce::Path& after)
{
    // Both paths element by element: an element whose points and start (the end of the element
    // before it) are the same in both is drawn the same. Each element lies within the hull of
    // its start and its points, so the x of those bound what changed.
    constexpr auto everything =
        juce::Range<float>(-std::numeric_limits<float>::max() / 4, std::numeric_limits<float>::max() / 4);
    juce::Path::Iterator a(before), b(after);
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    float aEnd = 0.0f, bEnd = 0.0f; // where the last element of each ended
    bool startsDiffer = false;
    const auto include = [&](float x)
    {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    };
    using It = juce::Path::Iterator;
    const auto pointsOf = [](const It& it) {
        return it.elementType == It::cubicTo ? 3 : it.elementType == It::quadraticTo ? 2 : 1;
    };
    for (;;)
    {
        const bool moreA = a.next(), moreB = b.next();
        if (!moreA && !moreB)
            break;
        // Another structure from here on, or a closing element (which goes back to where its
        // sub-path began): all of it counts as changed.
        if (moreA != moreB || a.elementType != b.elementType || a.elementType == It::closePath)
            return everything;
        const auto n = pointsOf(a);
        const float pa[] = {a.x1, a.y1, a.x2, a.y2, a.x3, a.y3}, pb[] = {b.x1, b.y1, b.x2, b.y2, b.x3, b.y3};
        const bool same =
            std::equal(pa, pa + 2 * n, pb) && (!startsDiffer || a.elementType == It::startNewSubPath);
        if (!same)
        {
            if (a.elementType != It::startNewSubPath)
            {
                include(aEnd);
                include(bEnd);
            }
            for (int i = 0; i < n; ++i)
            {
                include(pa[2 * i]);
                include(pb[2 * i]);
            }
        }
        startsDiffer = !std::equal(pa + 2 * n - 2, pa + 2 * n, pb + 2 * n - 2);
        aEnd = pa[2 * n - 2];
        bEnd = pb[2 * n - 2];
    }
    if (lo > hi)
        return std::nullopt;
    return juce::Range<float>(lo, hi);
}

void SpectrumAnalyzer::drawReadyPicture()
{
    if (!drawGrid || !gridImage.isValid())
    {
        readyPicture = {};
        drawnExtents = {};
        linePixels.clear();
        bandStart = {};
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
        linePixels.clear();
        bandStart = {};
        bandRows = {};
    }

    // Otherwise only the columns where a line's path changed since this picture drew it: a steady
    // tone moves the lines near it only, and the rest of the picture stays as it is.
    auto columns = juce::Range<int>(clip.getX(), clip.getRight());
    if (!whole)
    {
        juce::Range<float> span;
        bool changed = false;
        for (size_t line = 0; line < drawnPaths.size(); ++line)
        {
            const auto& path = (line == 0 ? leftProducer : rightProducer).getDrawablePath();
            const auto lineSpan = changedSpan(drawnPaths[line], path);
            if (!lineSpan)
                continue;
            span = changed ? span.getUnionWith(*lineSpan) : *lineSpan;
            changed = true;
        }
        // A line reaches about its width beyond its path, and the flattened curves of its corners
        // round to the pixels next to them.
        const auto margin = PathProducer::lineWidth * scale + 2.0f;
        const auto first = (float)columns.getStart(), end = (float)columns.getEnd();
        columns = changed
                      ? juce::Range<int>(
                            (int)std::floor(juce::jlimit(first, end, span.getStart() * scale - margin)),
                            (int)std::ceil(juce::jlimit(first, end, span.getEnd() * scale + margin + 1.0f)))
                      : juce::Range<int>(columns.getStart(), columns.getStart());
    }
    // The bands those columns lie in; the others keep their pixels as they are.
    const int firstBand = columns.isEmpty() ? 0 : bandOfColumn[(size_t)columns.getStart()];
    const int endBand = columns.isEmpty() ? 0 : bandOfColumn[(size_t)columns.getEnd() - 1] + 1;

    // The grid again under the lines' pixels in those columns; the other pixels of those bands
    // are kept.
    drawnPixels.clear();
    {
        const juce::Image::BitmapData from(gridImage, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData to(readyPicture, juce::Image::BitmapData::readWrite);
        // Byte by byte: a call to copy three bytes cost more than the copy.
        const auto stride = from.pixelStride;
        for (auto i = bandStart[(size_t)firstBand]; i < bandStart[(size_t)endBand]; ++i)
        {
            const auto pixel = linePixels[(size_t)i];
            if (!columns.contains(pixel.x))
            {
                drawnPixels.push_back(pixel);
                continue;
            }
            const auto* source = from.getPixelPointer(pixel.x, pixel.y);
            auto* destination = to.getPixelPointer(pixel.x, pixel.y);
            for (int b = 0; b < stride; ++b)
                destination[b] = source[b];
        }
    }

    for (size_t line = 0; line < drawnPaths.size(); ++line)
    {
        const auto& producer = line == 0 ? leftProducer : rightProducer;
        if (!columns.isEmpty())
        {
            lineRenderer.draw(readyPicture, producer.getDrawablePath(), juce::AffineTransform::scale(scale),
                              PathProducer::lineWidth * scale,
                              line == 0 ? leftChannelColour : rightChannelColour,
                              clip.withLeft(columns.getStart()).withRight(columns.getEnd()));
            for (size_t i = 0; i < lineRenderer.getNumDrawnPixels(); ++i)
            {
                const auto pixel = lineRenderer.getDrawnPixel(i);
                drawnPixels.push_back({pixel.x, pixel.y, lineRenderer.getDrawnShare(i), (std::uint8_t)line});
            }
        }
        drawnPaths[line] = producer.getDrawablePath();
    }

    // Those bands again: where their lines lie (the highest and lowest pixel row), and their
    // pixels grouped by band in the order they were drawn.
    std::array<int, (size_t)numRepaintBands> count{};
    for (auto band = firstBand; band < endBand; ++band)
        bandRows[(size_t)band] = {};
    for (const auto& pixel : drawnPixels)
    {
        const auto band = bandOfColumn[(size_t)pixel.x];
        auto& rows = bandRows[(size_t)band];
        rows = count[band]++ == 0 ? juce::Range<int>(pixel.y, pixel.y + 1)
                                  : rows.getUnionWith({pixel.y, pixel.y + 1});
    }
    std::array<int, (size_t)numRepaintBands + 1> start{};
    for (size_t band = 0; band < count.size(); ++band)
    {
        const bool inPlay = (int)band >= firstBand && (int)band < endBand;
        start[band + 1] = start[band] + (inPlay ? count[band] : bandStart[band + 1] - bandStart[band]);
    }
    sortedPixels.resize((size_t)start.back());
    const auto copyBands = [&](int fromBand, int toBand)
    {
        std::copy(linePixels.begin() + bandStart[(size_t)fromBand],
                  linePixels.begin() + bandStart[(size_t)toBand],
                  sortedPixels.begin() + start[(size_t)fromBand]);
    };
    copyBands(0, firstBand);
    copyBands(endBand, numRepaintBands);
    auto next = start;
    for (const auto& pixel : drawnPixels)
        sortedPixels[(size_t)next[bandOfColumn[(size_t)pixel.x]]++] = pixel;

    // A band whose pixels are those of the last picture, one for one, looks as it did and needs no
    // repaint.
    for (size_t band = 0; band < bandChanged.size(); ++band)
        bandChanged[band] =
            whole ||
            ((int)band >= firstBand && (int)band < endBand &&
             !std::equal(sortedPixels.begin() + start[band], sortedPixels.begin() + start[band + 1],
                         linePixels.begin() + bandStart[band], linePixels.begin() + bandStart[band + 1]));
    std::swap(linePixels, sortedPixels);
    bandStart = start;

    drawnExtents = {};
    for (size_t band = 0; band < drawnExtents.size(); ++band)
        if (!bandRows[band].isEmpty())
            drawnExtents[band] = {(float)bandRows[band].getStart() / scale,
                                  (float)bandRows[band].getEnd() / scale};
    readyPictureScale = scale;
    ++readyPictureBuilds;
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
