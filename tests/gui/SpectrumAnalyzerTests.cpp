// The analyzer: the line its path generator draws from an FFT frame, and the view's grid and
// lines drawn from collected audio.
#include <gtest/gtest.h>

#include "gui/SpectrumAnalyzer.h"
#include "RepaintCounter.h"
#include "TestSupport.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <memory>

//==============================================================================
// The generator's line: one point per bin where the bins are sparse, a column's highest bin
// where many bins share one pixel column.
namespace
{
struct ColumnPoints
{
    float highestY = std::numeric_limits<float>::infinity();
    int count = 0;
};
} // namespace

TEST(AnalyzerPathGenerator, FullFrameKeepsEachColumnsHighestPointAsItsOnlyPoint)
{
    struct Case
    {
        float width;
        double sampleRate;
    };
    // The view's width at 1x and 2x, a narrow view, and a high rate that puts more bins above 20 kHz.
    const Case cases[] = {{493.0f, 48000.0}, {986.0f, 48000.0}, {120.0f, 44100.0}, {1200.0f, 96000.0}};
    constexpr int fftLength = 2048;
    constexpr float top = 16.0f, height = 181.0f;

    // Levels anywhere between the floor and 0 dB, so every column holds different levels.
    juce::Random random(17);
    std::vector<float> frame(2 * fftLength);
    for (auto& level : frame)
        level = -48.0f + 48.0f * random.nextFloat();

    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.width) + " pixels at " + juce::String(c.sampleRate) + " Hz");
        const auto binWidthHz = static_cast<float>(c.sampleRate / fftLength);

        AnalyzerPathGenerator<juce::Path> generator;
        generator.generatePath(frame, {45.0f, top, c.width, height}, fftLength, binWidthHz, -48.0f);
        juce::Path path;
        ASSERT_TRUE(generator.pullPath(path));

        // What every column should reach, from the bins themselves: the DC value at x 0, then
        // every second bin below half the FFT length at its place on the log axis.
        std::map<float, ColumnPoints> expected;
        auto addExpected = [&](float x, float level)
        {
            auto& column = expected[x];
            column.highestY = std::min(column.highestY, height + (level + 48.0f) * (top - height) / 48.0f);
            ++column.count;
        };
        addExpected(0.0f, frame[0]);
        for (int bin = 1; bin < fftLength / 2; bin += 2)
        {
            const auto frequency = static_cast<float>(bin) * binWidthHz;
            addExpected(std::floor((std::log10(frequency) - std::log10(20.0f)) / 3.0f * c.width),
                        frame[static_cast<size_t>(bin)]);
        }

        int crowdedColumns = 0;
        for (const auto& entry : expected)
            crowdedColumns += entry.second.count > 2 ? 1 : 0;
        ASSERT_GT(crowdedColumns, 10) << "the case must put more than two bins into some columns";

        // The line's points, column by column, in the order they come.
        std::map<float, std::vector<float>> actual;
        float previousX = -std::numeric_limits<float>::infinity();
        int subPaths = 0;
        juce::Path::Iterator it(path);
        while (it.next())
        {
            ASSERT_TRUE(it.elementType == juce::Path::Iterator::lineTo ||
                        it.elementType == juce::Path::Iterator::startNewSubPath);
            subPaths += it.elementType == juce::Path::Iterator::startNewSubPath ? 1 : 0;
            ASSERT_GE(it.x1, previousX) << "points go from left to right";
            previousX = it.x1;
            actual[it.x1].push_back(it.y1);
        }
        EXPECT_EQ(subPaths, 1);

        ASSERT_EQ(actual.size(), expected.size()) << "every column with a bin has a point, no other";
        for (const auto& [x, want] : expected)
        {
            SCOPED_TRACE("column " + juce::String(x) + " with " + juce::String(want.count) + " bins");
            const auto found = actual.find(x);
            ASSERT_NE(found, actual.end());
            ASSERT_EQ(found->second.size(), 1u);
            EXPECT_NEAR(found->second.front(), want.highestY, 1.0e-3f);
        }
    }
}

TEST(AnalyzerPathGenerator, NonFiniteLevelsLeaveNoPoint)
{
    constexpr int fftLength = 2048;
    const auto binWidthHz = static_cast<float>(48000.0 / fftLength);
    std::vector<float> frame(2 * fftLength, -12.0f);
    frame[43] = std::numeric_limits<float>::quiet_NaN();
    frame[45] = std::numeric_limits<float>::infinity();

    AnalyzerPathGenerator<juce::Path> generator;
    generator.generatePath(frame, {45.0f, 16.0f, 493.0f, 181.0f}, fftLength, binWidthHz, -48.0f);
    juce::Path path;
    ASSERT_TRUE(generator.pullPath(path));

    // Bins 43 and 45 have columns of their own at this width; the line skips both.
    const auto columnOf = [&](int bin)
    { return std::floor((std::log10((float)bin * binWidthHz) - std::log10(20.0f)) / 3.0f * 493.0f); };
    ASSERT_LT(columnOf(41), columnOf(43));
    ASSERT_LT(columnOf(43), columnOf(45));
    ASSERT_LT(columnOf(45), columnOf(47));
    juce::Path::Iterator it(path);
    int points = 0;
    while (it.next())
    {
        ++points;
        ASSERT_TRUE(std::isfinite(it.y1));
        ASSERT_NE(it.x1, columnOf(43));
        ASSERT_NE(it.x1, columnOf(45));
    }
    EXPECT_GT(points, 100);
}

//==============================================================================
// The analyzer view: geometry of the grid, the lines drawn from collected audio.
namespace
{
constexpr double viewRate = 48000.0;
constexpr int hostBlock = 512;
using Collector = StereoSumFifo<juce::AudioBuffer<float>>;

// A sine that continues across blocks, so the analysis window always holds a clean tone.
struct ToneSource
{
    double frequency;
    float amplitude;
    long long position = 0;

    juce::AudioBuffer<float> next(int numSamples)
    {
        juce::AudioBuffer<float> block(1, numSamples);
        testsupport::fillSine(block, viewRate, frequency, amplitude, position);
        position += numSamples;
        return block;
    }
};

float pathYAtX(const juce::Path& path, float x)
{
    juce::Path::Iterator it(path);
    while (it.next())
        if ((it.elementType == juce::Path::Iterator::lineTo ||
             it.elementType == juce::Path::Iterator::startNewSubPath) &&
            it.x1 == x)
            return it.y1;
    return std::numeric_limits<float>::quiet_NaN();
}

// x of one bin in the generator's path (relative to the analysis area's left edge).
float binX(int bin, float areaWidth)
{
    const auto frequency = static_cast<float>(bin) * static_cast<float>(viewRate / 2048.0);
    return std::floor((std::log10(frequency) - std::log10(20.0f)) / 3.0f * areaWidth);
}

// Level to the path's y, as the generator maps it (0 dB at the area's top, the floor at its height).
float levelY(float level, juce::Rectangle<int> area)
{
    const auto top = static_cast<float>(area.getY());
    const auto bottom = static_cast<float>(area.getHeight());
    return bottom + (level + 48.0f) * (top - bottom) / 48.0f;
}

class SpectrumAnalyzerViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        left.prepare(hostBlock);
        right.prepare(hostBlock);
        analyzer = std::make_unique<SpectrumAnalyzer>(&left, &right, rate, true);
        analyzer->stopTimer(); // ticks are driven by hand
        analyzer->setBounds(0, 0, 570, 203);
        analyzer->setVisible(true);
    }

    void feed(Collector& collector, ToneSource& tone, int numBlocks)
    {
        for (int i = 0; i < numBlocks; ++i)
        {
            auto block = tone.next(hostBlock);
            collector.updateSingleChannel(block, 0);
        }
    }

    juce::Image snapshot()
    {
        return analyzer->createComponentSnapshot(analyzer->getLocalBounds(), true, 1.0f);
    }

    Collector left, right;
    std::atomic<double> rate{viewRate};
    std::unique_ptr<SpectrumAnalyzer> analyzer;
};

bool isGridGrey(juce::Colour c)
{
    return c.getRed() >= 30 && c.getRed() <= 60 && c.getRed() == c.getBlue();
}
bool isBlack(juce::Colour c)
{
    return c.getRed() == 0 && c.getGreen() == 0 && c.getBlue() == 0;
}
} // namespace

TEST_F(SpectrumAnalyzerViewTest, GridLinesAndLabelsStandWhereTheAnalysisAreaPutsThem)
{
    ASSERT_EQ(analyzer->getDisplayScale(), 1.0f);
    EXPECT_EQ(analyzer->getAnalysisArea(), juce::Rectangle<int>(45, 16, 493, 181));

    const auto image = snapshot();
    testsupport::writeSnapshot(image, "analyzer-grid");

    const int verticalLines[] = {45,  110, 123, 134, 143, 152, 159, 209, 238,
                                 258, 274, 324, 373, 402, 423, 439, 488, 538};
    for (const int x : verticalLines)
    {
        SCOPED_TRACE("vertical line at x = " + juce::String(x));
        // Row 8 is where the top level line crosses (brighter); the line starts there.
        EXPECT_FALSE(isBlack(image.getPixelAt(x, 8)));
        EXPECT_TRUE(isGridGrey(image.getPixelAt(x, 9)));
        EXPECT_TRUE(isGridGrey(image.getPixelAt(x, 70)));
        EXPECT_TRUE(isGridGrey(image.getPixelAt(x, 188)));
        EXPECT_TRUE(isBlack(image.getPixelAt(x, 7)));
        EXPECT_TRUE(isBlack(image.getPixelAt(x, 189)));
        EXPECT_TRUE(isBlack(image.getPixelAt(x + 1, 70)));
    }

    for (const int y : {8, 52, 95, 138, 181})
    {
        SCOPED_TRACE("level line at y = " + juce::String(y));
        for (const int x : {46, 200, 300, 537})
            EXPECT_TRUE(isGridGrey(image.getPixelAt(x, y))) << "x " << x;
        EXPECT_TRUE(isBlack(image.getPixelAt(300, y + 1)));
        EXPECT_TRUE(isBlack(image.getPixelAt(44, y)));
        EXPECT_TRUE(isBlack(image.getPixelAt(540, y)));
    }

    // Labels: white text centred under their grid lines, in the bottom rows.
    const juce::String expectedTexts[] = {"20Hz", "50Hz", "100Hz", "500Hz", "1kHz", "5kHz", "10kHz", "20kHz"};
    const int labelLines[] = {45, 110, 159, 274, 324, 439, 488, 538};
    for (size_t i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(expectedTexts[i]);
        const auto frequency = SpectrumAnalyzer::gridFrequencies()[static_cast<size_t>(
            SpectrumAnalyzer::labelledGridLines()[i])];
        EXPECT_EQ(SpectrumAnalyzer::labelText(frequency), expectedTexts[i]);

        int brightNearLine = 0;
        for (int y = 193; y < 203; ++y)
            for (int x = labelLines[i] - 6; x <= labelLines[i] + 6; ++x)
                if (image.getPixelAt(x, y).getBrightness() > 0.6f)
                    ++brightNearLine;
        EXPECT_GT(brightNearLine, 3);
    }
    // Nothing bright between the 1kHz and 5kHz labels.
    for (int y = 193; y < 203; ++y)
        for (int x = 345; x < 420; ++x)
            ASSERT_LT(image.getPixelAt(x, y).getBrightness(), 0.2f) << x << ", " << y;
}

TEST_F(SpectrumAnalyzerViewTest, LinesLandWhereTheLayoutPutsThemOnScreen)
{
    // A 570 x 203 view analyses x 45 to 538 and y 16 to 197. The floor (-48 dB) is drawn at
    // y 16 + 181 - 7 = 190, and a tone's peak at x 45 + floor(log10(f / 20) / 3 * 493).
    constexpr float floorRow = 190.0f;
    const int peakColumn = 45 + (int)std::floor(std::log10(1007.8125 / 20.0) / 3.0 * 493.0);
    ASSERT_EQ(peakColumn, 324);

    // Orange, the second channel's colour, stands out from the grey grid and the first line.
    auto lineWeight = [](juce::Colour c) { return juce::jmax(0, (int)c.getRed() - (int)c.getBlue() - 20); };
    auto lineCentreInColumn = [&](const juce::Image& image, int x)
    {
        double weight = 0.0, sum = 0.0;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const auto w = lineWeight(image.getPixelAt(x, y));
            weight += w;
            sum += w * (y + 0.5);
        }
        return weight > 0.0 ? (float)(sum / weight) : -1.0f;
    };

    ToneSource silence{1000.0, 0.0f};
    feed(right, silence, 3);
    analyzer->timerCallback();
    auto image = snapshot();
    testsupport::writeSnapshot(image, "analyzer-floor-line");
    for (int x : {80, 200, 324, 500})
        EXPECT_NEAR(lineCentreInColumn(image, x), floorRow, 0.3f) << "column " << x;

    // A full-scale tone on bin 43 (1007.8125 Hz): the line's highest point stands over its column.
    ToneSource tone{1007.8125, 1.0f};
    feed(right, tone, 20);
    analyzer->timerCallback();
    image = snapshot();
    testsupport::writeSnapshot(image, "analyzer-tone-peak");
    int highestRow = image.getHeight(), highestColumn = -1;
    for (int y = 0; y < image.getHeight() && highestColumn < 0; ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (lineWeight(image.getPixelAt(x, y)) > 40)
            {
                highestRow = y;
                highestColumn = x;
                break;
            }
    EXPECT_NEAR(highestColumn, peakColumn, 2);
    // At 0 dB the line would reach y 2 * 16 - 7 = 25; the rounded corner keeps the peak a little lower.
    EXPECT_GE(highestRow, 25);
    EXPECT_LT(highestRow, 45);
}

TEST_F(SpectrumAnalyzerViewTest, FullScaleSineOnBin43ReachesTheZeroDecibelHeightAfter14Frames)
{
    ToneSource tone{1007.8125, 1.0f}; // exactly bin 43 of 2048 at 48 kHz
    const auto area = analyzer->getAnalysisArea();
    const auto x = binX(43, static_cast<float>(area.getWidth()));

    // 14 callbacks hand over 13 blocks: 13 frames, the level still held back by the rise limit.
    feed(left, tone, 14);
    analyzer->timerCallback();
    EXPECT_NEAR(pathYAtX(analyzer->getLeftProducer().getPath(), x), levelY(-48.0f + 13 * 3.5f, area), 0.01f);

    feed(left, tone, 1);
    analyzer->timerCallback();
    EXPECT_NEAR(pathYAtX(analyzer->getLeftProducer().getPath(), x), static_cast<float>(area.getY()), 0.05f);

    const auto image = snapshot();
    testsupport::writeSnapshot(image, "analyzer-sine-bin43");
}

TEST_F(SpectrumAnalyzerViewTest, WithoutAudioTheLinesStayAsTheyWere)
{
    ToneSource tone{1007.8125, 1.0f};
    feed(left, tone, 20);
    feed(right, tone, 20);
    analyzer->timerCallback();

    const auto leftBefore = analyzer->getLeftProducer().getPath().toString();
    const auto rightBefore = analyzer->getRightProducer().getPath().toString();
    const auto imageBefore = snapshot();
    ASSERT_TRUE(leftBefore.isNotEmpty());

    for (int tick = 0; tick < 100; ++tick)
        analyzer->timerCallback();

    EXPECT_EQ(analyzer->getLeftProducer().getPath().toString(), leftBefore);
    EXPECT_EQ(analyzer->getRightProducer().getPath().toString(), rightBefore);
    const auto imageAfter = snapshot();
    for (int y = 0; y < 203; ++y)
        for (int x = 0; x < 570; ++x)
            ASSERT_EQ(imageBefore.getPixelAt(x, y), imageAfter.getPixelAt(x, y)) << x << ", " << y;
}

TEST_F(SpectrumAnalyzerViewTest, MonoBusDrawsOnlyTheFirstChannelsLine)
{
    struct Case
    {
        bool feedSecondChannel;
        const char* snapshotName;
    };
    const Case cases[] = {{false, "analyzer-mono"}, {true, "analyzer-stereo"}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.snapshotName);
        SetUp();
        ToneSource leftTone{1007.8125, 0.5f}, rightTone{5000.0, 0.5f};
        feed(left, leftTone, 20);
        if (c.feedSecondChannel)
            feed(right, rightTone, 20);
        analyzer->timerCallback();

        EXPECT_EQ(analyzer->getRightProducer().getPath().isEmpty(), !c.feedSecondChannel);

        const auto image = snapshot();
        testsupport::writeSnapshot(image, c.snapshotName);

        int bluish = 0, orange = 0;
        const auto area = analyzer->getAnalysisArea();
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto p = image.getPixelAt(x, y);
                if (p.getBlue() >= p.getRed() + 8 && p.getBlue() > 60)
                    ++bluish;
                if (p.getRed() >= 150 && p.getRed() >= p.getBlue() + 60)
                    ++orange;
            }
        EXPECT_GT(bluish, 100);
        if (c.feedSecondChannel)
            EXPECT_GT(orange, 100);
        else
            EXPECT_EQ(orange, 0);
    }
}

TEST_F(SpectrumAnalyzerViewTest, BlocksLongerThanTheWindowKeepTheirLast2048Samples)
{
    struct Case
    {
        bool toneInLastHalf;
        // One frame from the -48 dB start: the floor, or as far as the rise goes in the 4096
        // samples the block spans (eight times 3.5 dB, one step per 512 samples at 48 kHz).
        float expectedLevel;
    };
    const Case cases[] = {{false, -48.0f}, {true, -48.0f + 8 * 3.5f}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.toneInLastHalf ? "tone in the last 2048 samples" : "tone in the first 2048 samples");
        Collector longBlocks;
        longBlocks.prepare(4096);
        std::atomic<double> longRate{viewRate};
        SpectrumAnalyzer view(&longBlocks, &right, longRate, false);
        view.stopTimer();
        view.setBounds(0, 0, 570, 203);
        view.setVisible(true);

        ToneSource tone{1007.8125, 1.0f};
        juce::AudioBuffer<float> block(1, 4096);
        block.clear();
        const auto half = tone.next(2048);
        block.copyFrom(0, c.toneInLastHalf ? 2048 : 0, half, 0, 0, 2048);
        longBlocks.updateSingleChannel(block, 0);
        juce::AudioBuffer<float> oneSample(1, 1);
        oneSample.clear();
        longBlocks.updateSingleChannel(oneSample, 0); // hands the long block over

        view.timerCallback();
        const auto area = view.getAnalysisArea();
        EXPECT_NEAR(pathYAtX(view.getLeftProducer().getPath(), binX(43, static_cast<float>(area.getWidth()))),
                    levelY(c.expectedLevel, area), 0.05f);
    }
}

TEST_F(SpectrumAnalyzerViewTest, LinesAreDrawnIntoTheReadyPictureOncePerNewFrameAndPaintingOnlyCopiesIt)
{
    ToneSource tone{1007.8125, 1.0f};
    feed(left, tone, 20);
    feed(right, tone, 20);
    analyzer->timerCallback();
    ASSERT_EQ(analyzer->getDisplayScale(), 1.0f);

    // The ready line is the generator's line with rounded corners, moved by the analysis area's
    // left edge (45) and its top less 7 (16 - 7): 0 dB lands at y 25, the floor at y 190.
    for (const auto* producer : {&analyzer->getLeftProducer(), &analyzer->getRightProducer()})
    {
        auto expected = producer->getPath().createPathWithRoundedCorners(10.0f);
        expected.applyTransform(juce::AffineTransform::translation(45.0f, 9.0f));
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(producer->getDrawablePath().toString(), expected.toString());
    }
    ASSERT_TRUE(analyzer->getReadyPicture().isValid());
    EXPECT_EQ(analyzer->getReadyPictureScale(), 1.0f);

    const auto& producer = analyzer->getLeftProducer();
    const auto builds = producer.getNumDrawablePathBuilds();
    const auto pictures = analyzer->getNumReadyPictureBuilds();
    const auto ready = producer.getDrawablePath().toString();
    const auto first = snapshot();
    // What a paint shows is the ready picture, pixel for pixel.
    for (int y = 0; y < 203; ++y)
        for (int x = 0; x < 570; ++x)
            ASSERT_EQ(first.getPixelAt(x, y).withAlpha((juce::uint8)255),
                      analyzer->getReadyPicture().getPixelAt(x, y).withAlpha((juce::uint8)255))
                << x << ", " << y;
    for (int paint = 0; paint < 5; ++paint)
        snapshot();
    const auto last = snapshot();
    EXPECT_EQ(producer.getNumDrawablePathBuilds(), builds) << "painting rebuilt the line";
    EXPECT_EQ(analyzer->getNumReadyPictureBuilds(), pictures) << "painting redrew the picture";
    EXPECT_EQ(producer.getDrawablePath().toString(), ready);
    for (int y = 0; y < 203; ++y)
        for (int x = 0; x < 570; ++x)
            ASSERT_EQ(first.getPixelAt(x, y), last.getPixelAt(x, y)) << x << ", " << y;

    // A context at twice the scale draws the ready line itself: the same line, on twice the
    // pixels, and still nothing rebuilt.
    const auto doubled = analyzer->createComponentSnapshot(analyzer->getLocalBounds(), true, 2.0f);
    ASSERT_EQ(doubled.getWidth(), 1140);
    auto linePixels = [](const juce::Image& image, int factor)
    {
        int count = 0;
        for (int y = 16 * factor; y < 197 * factor; ++y)
            for (int x = 45 * factor; x < 538 * factor; ++x)
            {
                const auto p = image.getPixelAt(x, y);
                count += p.getRed() >= 150 && p.getRed() >= p.getBlue() + 60 ? 1 : 0; // the orange line
            }
        return count;
    };
    const auto pixelsAt1x = linePixels(first, 1);
    ASSERT_GT(pixelsAt1x, 100);
    EXPECT_GT(linePixels(doubled, 2), pixelsAt1x * 3 / 2);
    EXPECT_EQ(producer.getNumDrawablePathBuilds(), builds);

    // Ticks without a frame leave the line alone; a tick with frames makes the whole line at most
    // once, however many frames arrived (a picture that draws it again only where it changed
    // does not need it whole), and only for the channel that had them. Asked for, it is the new
    // line, made once.
    for (int tick = 0; tick < 3; ++tick)
        analyzer->timerCallback();
    EXPECT_EQ(producer.getNumDrawablePathBuilds(), builds);
    const auto rightBuilds = analyzer->getRightProducer().getNumDrawablePathBuilds();
    ToneSource otherTone{2000.0, 0.5f};
    feed(left, otherTone, 4);
    analyzer->timerCallback();
    EXPECT_LE(producer.getNumDrawablePathBuilds(), builds + 1);
    EXPECT_EQ(analyzer->getNumReadyPictureBuilds(), pictures + 1);
    EXPECT_EQ(analyzer->getRightProducer().getNumDrawablePathBuilds(), rightBuilds);
    auto expected = producer.getPath().createPathWithRoundedCorners(10.0f);
    expected.applyTransform(juce::AffineTransform::translation(45.0f, 9.0f));
    for (int ask = 0; ask < 2; ++ask)
        EXPECT_EQ(producer.getDrawablePath().toString(), expected.toString());
    EXPECT_EQ(producer.getNumDrawablePathBuilds(), builds + 1);
}

TEST_F(SpectrumAnalyzerViewTest, ANewLineRepaintsOnlyWhereALineWasOrNowIs)
{
    // Records the areas invalidated on the host.
    struct Areas final : juce::CachedComponentImage
    {
        void paint(juce::Graphics&) override {}
        bool invalidateAll() override
        {
            list.add({0, 0, 570, 203});
            return true;
        }
        bool invalidate(const juce::Rectangle<int>& area) override
        {
            list.add(area);
            return true;
        }
        void releaseResources() override {}
        juce::RectangleList<int> list;
    };
    juce::Component host;
    host.setBounds(0, 0, 570, 203);
    host.addAndMakeVisible(*analyzer);
    host.setVisible(true);
    auto* areas = new Areas();
    host.setCachedComponentImage(areas); // the host owns it

    ToneSource quiet{1007.8125, 0.05f}, loud{4031.25, 0.8f}, silence{1000.0, 0.0f};
    // A softer step of the same tone moves the line near it only: the rest of the view, where the
    // lines lie at the floor as before, is not repainted.
    const struct
    {
        const char* name;
        ToneSource* source;
        float amplitude;
        int blocks;
        int mostColumns; // repainted
    } steps[] = {{"a quiet tone", &quiet, 0.05f, 20, 570},
                 {"a loud tone higher up", &loud, 0.8f, 20, 570},
                 {"the loud tone softer", &loud, 0.4f, 8, 570 / 4},
                 {"silence", &silence, 0.0f, 6, 570}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.name);
        const auto before = analyzer->getReadyPicture().createCopy();
        areas->list.clear();
        step.source->amplitude = step.amplitude;
        feed(left, *step.source, step.blocks);
        feed(right, *step.source, step.blocks);
        analyzer->timerCallback();
        const auto& after = analyzer->getReadyPicture();
        ASSERT_FALSE(areas->list.isEmpty());

        // Every pixel that changed lies in an area that was repainted...
        int changed = 0;
        for (int y = 0; y < 203; ++y)
            for (int x = 0; x < 570; ++x)
                if (before.getPixelAt(x, y) != after.getPixelAt(x, y))
                {
                    ++changed;
                    ASSERT_TRUE(areas->list.containsPoint({x, y})) << x << ", " << y;
                }
        EXPECT_GT(changed, 100);
        // ...and far from all of the view was.
        juce::RectangleList<int> merged(areas->list);
        merged.consolidate();
        long repainted = 0;
        for (const auto& r : merged)
            repainted += (long)r.getWidth() * r.getHeight();
        EXPECT_LT(repainted, 570L * 203L * 6 / 10);
        int columns = 0;
        for (int x = 0; x < 570; ++x)
            columns += merged.intersectsRectangle({x, 0, 1, 203}) ? 1 : 0;
        EXPECT_LE(columns, step.mostColumns);
    }
}

TEST_F(SpectrumAnalyzerViewTest, OnlyATickThatBringsANewFrameRequestsARepaint)
{
    juce::Component host;
    host.setBounds(0, 0, 570, 203);
    host.addAndMakeVisible(*analyzer);
    host.setVisible(true);
    auto* counter = new testsupport::RepaintCounter(host.getLocalBounds());
    host.setCachedComponentImage(counter); // the host owns it

    struct Case
    {
        const char* name;
        int blocksOf512;  // full blocks fed before the tick (each hands the previous one over)
        int shortSamples; // then a part block, which hands over only a block already filled
        double rate;      // the sample rate the view reads
        bool expectRepaint;
    };
    const Case cases[] = {
        {"nothing arrived", 0, 0, viewRate, false},
        {"a part block that fills no block", 0, 100, viewRate, false},
        {"blocks without a sample rate yet (frames dropped)", 3, 0, 0.0, false},
        {"one block handed over", 2, 0, viewRate, true},
        {"several blocks handed over", 6, 0, viewRate, true},
    };

    ToneSource tone{1007.8125, 0.5f};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Start from a drained queue, with nothing waiting in the part-filled block.
        analyzer->timerCallback();
        left.prepare(hostBlock);
        right.prepare(hostBlock);
        rate = c.rate;
        feed(left, tone, c.blocksOf512);
        if (c.shortSamples > 0)
        {
            auto part = tone.next(c.shortSamples);
            left.updateSingleChannel(part, 0);
        }
        counter->requests = 0;
        analyzer->timerCallback();
        EXPECT_EQ(counter->requests > 0, c.expectRepaint);

        // Whatever the tick brought, further ticks without audio request nothing.
        counter->requests = 0;
        for (int tick = 0; tick < 10; ++tick)
            analyzer->timerCallback();
        EXPECT_EQ(counter->requests, 0);
    }

    // Silence: the line falls to the floor, repainting as it goes; once there, new silent frames
    // bring the same line and request nothing.
    ToneSource silence{1000.0, 0.0f};
    int fallingRepaints = 0;
    for (int round = 0; round < 25; ++round)
    {
        counter->requests = 0;
        feed(left, silence, 20);
        analyzer->timerCallback();
        fallingRepaints += counter->requests > 0 ? 1 : 0;
    }
    EXPECT_GT(fallingRepaints, 0);
    counter->requests = 0;
    feed(left, silence, 4);
    analyzer->timerCallback();
    EXPECT_EQ(counter->requests, 0) << "a silent frame at the floor";
}

TEST_F(SpectrumAnalyzerViewTest, AReadyPictureBuiltFrameByFrameEqualsOneBuiltAfresh)
{
    // Frame by frame only the columns where a line changed are drawn again, and there only the
    // pixels under the last lines go back to the grid; whatever the lines did (a tone rising,
    // moving, changing level while the rest stays at the floor, falling back to the floor), the
    // picture must be the one a full copy of the grid with the same lines gives, at every scale.
    for (const float scale : {1.0f, 1.5f, 2.0f})
    {
        SCOPED_TRACE(scale);
        juce::Component host;
        host.setTransform(juce::AffineTransform::scale(scale));
        host.setBounds(0, 0, 570, 203);
        host.addAndMakeVisible(*analyzer);
        analyzer->resized();
        ASSERT_EQ(analyzer->getReadyPictureScale(), scale);

        ToneSource low{200.0, 0.8f}, high{5000.0, 0.5f}, silence{1000.0, 0.0f};
        // A steady tone low enough for the line's points next to it to lie far apart.
        ToneSource steady{400.0, 0.5f};
        const auto compare = [&](const char* what)
        {
            const auto framed = analyzer->getReadyPicture().createCopy();
            analyzer->resized(); // a new grid and a full copy
            const auto& fresh = analyzer->getReadyPicture();
            ASSERT_EQ(framed.getBounds(), fresh.getBounds()) << what;
            int different = 0;
            for (int y = 0; y < fresh.getHeight(); ++y)
                for (int x = 0; x < fresh.getWidth(); ++x)
                    different += framed.getPixelAt(x, y) != fresh.getPixelAt(x, y);
            EXPECT_EQ(different, 0) << what;
        };
        const auto play = [&](ToneSource& l, ToneSource& r, int frames)
        {
            for (int frame = 0; frame < frames; ++frame)
            {
                feed(left, l, 1);
                feed(right, r, 1);
                analyzer->timerCallback();
            }
        };
        // Long enough for every level to reach what the tones hold it at (falling takes seconds).
        const auto settle = [&](ToneSource& l, ToneSource& r)
        {
            for (int tick = 0; tick < 20; ++tick)
            {
                feed(left, l, 20);
                feed(right, r, 20);
                analyzer->timerCallback();
            }
        };
        settle(silence, silence);
        settle(steady, silence);
        for (const float level : {0.3f, 0.6f, 0.45f})
        {
            steady.amplitude = level;
            play(steady, silence, 3);
        }
        compare("a steady tone changing level");
        play(low, high, 12);
        compare("two tones");
        play(high, silence, 12);
        compare("the tones moved and one fell silent");
        settle(silence, silence);
        compare("silence");
        host.removeChildComponent(analyzer.get());
    }
}
