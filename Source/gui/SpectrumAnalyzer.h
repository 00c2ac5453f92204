// The analyzer view: turns the frames of both analyzed channels into two lines over a grid of
// frequency and level lines.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/FFTDataGenerator.h"
#include "dsp/Fifo.h"
#include "gui/FrequencyAxis.h"
#include "gui/ThinLineRenderer.h"

//==============================================================================
// Turns frames into drawable lines: every second bin below the FFT's half length becomes a
// point, frequency on a log axis (20 Hz at 0, 20 kHz at the width), level on a linear dB axis.
// In the upper octaves many bins share one pixel column; such a column keeps only its highest
// point, so peaks stay visible while the line holds one point per column. (Keeping the lowest
// point as well leaves a far longer vertical travel there, which made stroking twice as slow.)
template <typename PathType> struct AnalyzerPathGenerator
{
    void generatePath(const std::vector<float>& frame, juce::Rectangle<float> bounds, int fftLength,
                      float binWidthHz, float floorDb)
    {
        const auto top = bounds.getY();
        // The height is used as the bottom coordinate (not y + height); the view's vertical
        // offset puts the line back where it belongs.
        const auto bottom = bounds.getHeight();
        const auto width = bounds.getWidth();

        auto map = [&](float level) { return juce::jmap(level, floorDb, 0.0f, bottom, top); };

        // Made in storage kept from earlier paths, and queued by exchange: no allocation per frame.
        auto& path = scratch;
        path.clear();
        path.preallocateSpace(3 * static_cast<int>(width) + 3);

        if (frame.empty())
            return;

        ColumnPeak column;
        column.add(path, 0.0f, map(frame[0]));

        const auto numBins = static_cast<int>(std::min(frame.size(), static_cast<size_t>(fftLength / 2)));

        if (fftLength >= 4)
        {
            // The column of every bin depends only on the axis: worked out again (a logarithm a
            // bin) only when the width, the bin width or the number of bins changes.
            if (columnsWidth != width || columnsBinWidth != binWidthHz || (int)columnOfBin.size() != numBins)
            {
                columnOfBin.resize(static_cast<size_t>(std::max(0, numBins)));
                for (int bin = 1; bin < numBins; bin += 2)
                {
                    const auto frequency = static_cast<float>(bin) * binWidthHz;
                    columnOfBin[static_cast<size_t>(bin)] =
                        std::floor(FrequencyAxis::proportionOf(frequency) * width);
                }
                columnsWidth = width;
                columnsBinWidth = binWidthHz;
            }
            for (int bin = 1; bin < numBins; bin += 2)
                column.add(path, columnOfBin[static_cast<size_t>(bin)], map(frame[static_cast<size_t>(bin)]));
        }

        column.flush(path);
        pathFifo.exchangeIn(path);
    }

    int getNumReadyPaths() const { return pathFifo.getNumAvailableForReading(); }
    // The queued path is exchanged with `path` (whose old content the queue reuses).
    bool pullPath(PathType& path) { return pathFifo.exchangeOut(path); }

private:
    // The column being walked through and its highest point (smallest y). A point in another
    // column writes the finished one out.
    struct ColumnPeak
    {
        void add(PathType& path, float x, float y)
        {
            if (!std::isfinite(y) || !std::isfinite(x))
                return;

            if (open && x == columnX)
            {
                highestY = std::min(highestY, y);
                return;
            }

            flush(path);
            open = true;
            columnX = x;
            highestY = y;
        }

        void flush(PathType& path)
        {
            if (!open)
                return;
            open = false;

            if (started)
                path.lineTo(columnX, highestY);
            else
                path.startNewSubPath(columnX, highestY);
            started = true;
        }

    private:
        bool started = false;
        bool open = false;
        float columnX = 0.0f;
        float highestY = 0.0f;
    };

    Fifo<PathType> pathFifo;
    PathType scratch;
    std::vector<float> columnOfBin;
    float columnsWidth = -1.0f, columnsBinWidth = -1.0f;
};

//==============================================================================
// One analyzed channel: slides each collected block into a 2048-sample window, makes one frame
// of it per tick and keeps only the newest path, together with that path made ready to stroke
// (rounded corners, placed in the view). Message thread only.
class PathProducer
{
public:
    explicit PathProducer(StereoSumFifo<juce::AudioBuffer<float>>& collectorToRead);

    // Slides every block collected since the last call into the window, makes one frame of it
    // and turns it into a path; returns true when a path other than the newest one so far arrived.
    bool process(juce::Rectangle<float> fftBounds, double sampleRate);
    // The line to draw is the newest path with rounded corners, placed by `placement`: made when
    // it is first asked for (a line drawn again in a few columns only does not need all of it).
    void prepareDrawablePath(const juce::AffineTransform& placement);

    const juce::Path& getPath() const { return latestPath; }
    // The newest path's points, and whether they are one run (a single sub-path of lines).
    const std::vector<juce::Point<float>>& getPoints() const { return latestPoints; }
    bool pointsAreOneRun() const { return pointsOneRun; }
    const juce::Path& getDrawablePath() const;
    // How often the line to stroke has been rebuilt.
    int getNumDrawablePathBuilds() const { return drawablePathBuilds; }

    static constexpr float floorDb = -48.0f;
    static constexpr float cornerRadius = 10.0f;
    static constexpr float lineWidth = 1.0f;

private:
    StereoSumFifo<juce::AudioBuffer<float>>& collector;
    juce::AudioBuffer<float> analysisBuffer;
    FFTDataGenerator<std::vector<float>> generator;
    AnalyzerPathGenerator<juce::Path> pathGenerator;
    juce::Path latestPath, pulledPath;
    std::vector<juce::Point<float>> latestPoints;
    bool pointsOneRun = true;
    mutable juce::Path drawablePath;
    juce::AffineTransform drawablePathPlacement;
    mutable bool drawablePathDue = false;
    mutable int drawablePathBuilds = 0;

    juce::AudioBuffer<float> pulledBlock; // reused between ticks
    std::vector<float> pulledFrame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PathProducer)
};

//==============================================================================
// The live spectrum of both analyzed channels over a grid of frequency and level lines. The
// grid is drawn once per resize into an image at the display's physical resolution, and the
// ready picture is a copy of it with both lines drawn in. Each tick (of its own 60 Hz timer, or
// of the editor's clock that stops it) drains the collectors and, only when a new frame arrived,
// draws the lines again in the columns where their points moved and repaints the bands whose
// pixels changed (which also redraws the response curve lying on top; the curve repaints itself
// for band changes). Painting copies the ready picture and nothing else.
class SpectrumAnalyzer final : public juce::Component, public juce::Timer
{
public:
    SpectrumAnalyzer(StereoSumFifo<juce::AudioBuffer<float>>* left,
                     StereoSumFifo<juce::AudioBuffer<float>>* right, std::atomic<double>& sampleRate,
                     bool drawGrid);
    ~SpectrumAnalyzer() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    // Local bounds less the label margins, in physical pixels.
    juce::Rectangle<int> getRenderArea() const;
    // Where the spectrum lives, in physical pixels: the render area less 4 logical pixels above
    // and below.
    juce::Rectangle<int> getAnalysisArea() const;
    // Physical pixels per logical pixel: the display's scale times the editor's.
    float getDisplayScale() const;
    // Whether the grid image was drawn for the current scale, and its size in physical pixels.
    bool gridMatchesScale() const;
    juce::Rectangle<int> getGridImageBounds() const { return gridImage.getBounds(); }

    // Where the lines are placed: physical to logical pixels, 0 dB at 2 * ay - 7 and the floor
    // at ay + height - 7 (ay is the analysis area's top in logical pixels).
    juce::AffineTransform getPathPlacement() const;

    const PathProducer& getLeftProducer() const { return leftProducer; }
    const PathProducer& getRightProducer() const { return rightProducer; }

    // The eighteen grid frequencies and which of them carry a label.
    static const std::array<float, 18>& gridFrequencies();
    static const std::array<int, 8>& labelledGridLines();
    static juce::String labelText(float frequency);

    static const juce::Colour leftChannelColour;
    static const juce::Colour rightChannelColour;

    // The grid with both lines, drawn at `getReadyPictureScale()` physical pixels per logical
    // pixel whenever a line or the grid changed; painting at that scale only copies it.
    const juce::Image& getReadyPicture() const { return readyPicture; }
    float getReadyPictureScale() const { return readyPictureScale; }
    int getNumReadyPictureBuilds() const { return readyPictureBuilds; }

    // A new line repaints only the vertical bands of the view where the old or the new lines
    // lie, each from the highest to the lowest row they cover there.
    static constexpr int numRepaintBands = 16;

private:
    using LineExtents = std::array<juce::Range<float>, (size_t)numRepaintBands>;
    void prepareDrawablePaths(const juce::AffineTransform& placement);
    // Where the lines may draw: the analysis area less a small margin at each side.
    juce::Rectangle<int> getLineClip() const;
    void drawReadyPicture();
    // Draws the lines again in `columns` (physical pixels) only, the rest of the picture as it was.
    void drawLinesIn(juce::Range<int> columns, bool wholeLines);
    // The columns of the ready picture where the lines' points differ from those it was drawn
    // with (and the corners next to them), or the whole clip when a line has more or fewer points.
    juce::Range<int> changedColumns(juce::Range<int> clipColumns) const;
    std::atomic<double>& sampleRate;
    bool drawGrid;
    juce::AffineTransform drawablePlacement;
    juce::Image gridImage;
    juce::Image readyPicture;
    int gridBuilds = 0, readyPictureGrid = -1; // the grid the ready picture was copied from
    // A pixel of a line in the ready picture: where, how much of it the line covers, which line,
    // and its bytes before the line was drawn there (the grid's, or the first line's for the second).
    struct LinePixel
    {
        int x, y;
        std::uint8_t share, line;
        std::uint32_t before;
        // Two pixels alike are drawn alike (what lies beneath follows from the grid and the lines).
        bool operator==(const LinePixel& o) const noexcept
        {
            return x == o.x && y == o.y && share == o.share && line == o.line;
        }
    };
    // What the ready picture's lines cover, band by band, and the pixel rows they reach there.
    std::array<std::vector<LinePixel>, (size_t)numRepaintBands> bandPixels;
    std::array<juce::Range<int>, (size_t)numRepaintBands> bandRows{};
    // The bands whose pixels the last picture changed: only these are repainted.
    std::array<bool, (size_t)numRepaintBands> bandChanged{};
    std::vector<LinePixel> removedPixels; // scratch: the pixels a picture took away, band by band
    std::array<std::vector<juce::Point<float>>, 2> drawnPoints; // the lines' points as drawn
    juce::Path partOfLine;                                      // scratch: the points of a line to draw again
    float readyPictureScale = 0.0f;
    int readyPictureBuilds = 0;
    ThinLineRenderer lineRenderer;
    LineExtents lineExtents{};              // where the lines on screen lie
    LineExtents drawnExtents{};             // where the lines of the ready picture lie
    std::vector<std::uint8_t> bandOfColumn; // the repaint band of each pixel column
    float bandColumnsWidth = 0.0f;          // the band width (pixels) it was made for
    PathProducer leftProducer;
    PathProducer rightProducer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SpectrumAnalyzer)
};
