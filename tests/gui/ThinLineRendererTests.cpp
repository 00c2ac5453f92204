// Thin lines drawn straight into pixels against the framework's own stroking of the same path:
// the same place, the same amount of ink, nearly the same pixels.
#include <gtest/gtest.h>

#include "gui/ThinLineRenderer.h"

#include <cmath>

namespace
{
juce::Path polyline(std::initializer_list<juce::Point<float>> points)
{
    juce::Path path;
    bool first = true;
    for (auto p : points)
    {
        if (first)
            path.startNewSubPath(p);
        else
            path.lineTo(p);
        first = false;
    }
    return path;
}

// A spectrum-like line: one point per column, rough in the upper part, rounded as the analyzer
// rounds it.
juce::Path spectrumLine()
{
    juce::Path path;
    juce::Random random(7);
    path.startNewSubPath(2.0f, 60.0f);
    for (int x = 3; x < 118; ++x)
        path.lineTo((float)x, 60.0f - 40.0f * std::exp(-std::pow((x - 50) / 12.0f, 2.0f)) -
                                  (x > 80 ? random.nextFloat() * 12.0f : 0.0f));
    return path.createPathWithRoundedCorners(10.0f);
}

struct Picture
{
    juce::Image image;
    double ink = 0; // sum of red over the picture
};

Picture drawn(const juce::Path& path, float scale, bool framework, juce::Rectangle<int> clip)
{
    const int size = (int)std::ceil(120 * scale);
    juce::Image image(juce::Image::RGB, size, size, true);
    if (framework)
    {
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scale));
        g.reduceClipRegion((clip.toFloat() / scale).getSmallestIntegerContainer());
        g.setColour(juce::Colours::red);
        g.strokePath(path, juce::PathStrokeType(1.0f));
    }
    else
    {
        ThinLineRenderer renderer;
        renderer.draw(image, path, juce::AffineTransform::scale(scale), scale, juce::Colours::red, clip);
    }
    Picture picture{image};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            picture.ink += image.getPixelAt(x, y).getRed();
    return picture;
}

// Ink-weighted centre row of a column, or -1 when the column holds none.
double centreRow(const juce::Image& image, int x)
{
    double weight = 0, sum = 0;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        const double w = image.getPixelAt(x, y).getRed();
        weight += w;
        sum += w * (y + 0.5);
    }
    return weight > 0 ? sum / weight : -1.0;
}
} // namespace

TEST(ThinLineRenderer, MatchesTheFrameworksStrokeInPlaceAndInk)
{
    const struct
    {
        const char* name;
        juce::Path path;
    } cases[] = {
        {"horizontal on a pixel edge", polyline({{5, 40}, {110, 40}})},
        {"horizontal through pixel centres", polyline({{5, 40.5f}, {110, 40.5f}})},
        {"shallow", polyline({{5, 20}, {110, 47.3f}})},
        {"diagonal", polyline({{5, 5}, {100, 100}})},
        {"steep", polyline({{40, 5}, {52, 110}})},
        {"zigzag", polyline({{5, 80}, {20, 20}, {35, 80}, {50, 20}, {65, 80}, {80, 30}, {110, 90}})},
        {"spectrum", spectrumLine()},
    };
    for (const float scale : {1.0f, 2.0f})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(c.name) + " at " + juce::String(scale));
            const juce::Rectangle<int> clip(0, 0, (int)(120 * scale), (int)(120 * scale));
            const auto ours = drawn(c.path, scale, false, clip);
            const auto theirs = drawn(c.path, scale, true, clip);
            ASSERT_GT(theirs.ink, 0.0);
            EXPECT_NEAR(ours.ink / theirs.ink, 1.0, 0.12) << "amount of ink";

            // Column by column, the line's centre stands where the framework puts it.
            int columns = 0;
            double worst = 0;
            for (int x = 0; x < ours.image.getWidth(); ++x)
            {
                const auto a = centreRow(ours.image, x), b = centreRow(theirs.image, x);
                if (a < 0 || b < 0)
                    continue;
                ++columns;
                worst = std::max(worst, std::abs(a - b));
            }
            EXPECT_GT(columns, 10);
            EXPECT_LT(worst, c.path.getBounds().getHeight() > 30 ? 1.5 * scale : 0.35 * scale)
                << "centre per column";
        }
}

TEST(ThinLineRenderer, StaysInsideItsClipAndJoinsWithoutDoubling)
{
    const auto path = polyline({{0, 50}, {60, 50}, {60.0001f, 50}, {119, 50}});
    ThinLineRenderer renderer;
    juce::Image image(juce::Image::RGB, 120, 120, true);
    renderer.draw(image, path, {}, 1.0f, juce::Colours::white, {10, 0, 100, 120});
    for (int x = 0; x < 120; ++x)
    {
        const auto inside = x >= 10 && x < 110;
        EXPECT_EQ(image.getPixelAt(x, 49).getRed() > 100, inside) << x;
        EXPECT_EQ(image.getPixelAt(x, 50).getRed() > 100, inside) << x;
        // A line on a pixel edge shares itself half and half; at the joint no pixel gets more.
        if (inside)
        {
            EXPECT_NEAR(image.getPixelAt(x, 49).getRed(), 128, 2) << x;
            EXPECT_NEAR(image.getPixelAt(x, 50).getRed(), 128, 2) << x;
        }
    }
    // Drawing again reuses the renderer without leftovers from the last line.
    juce::Image second(juce::Image::RGB, 120, 120, true);
    renderer.draw(second, polyline({{0, 10.5f}, {119, 10.5f}}), {}, 1.0f, juce::Colours::white,
                  {0, 0, 120, 120});
    EXPECT_EQ(second.getPixelAt(60, 50).getRed(), 0);
    EXPECT_EQ(second.getPixelAt(60, 10).getRed(), 255);
}
