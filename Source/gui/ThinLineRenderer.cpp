// Thin anti-aliased lines.
#include "gui/ThinLineRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// How much of the pixel interval [cell, cell + 1) lies inside [from, to].
float overlap(float from, float to, int cell)
{
    return juce::jlimit(0.0f, 1.0f, std::min(to, (float)cell + 1.0f) - std::max(from, (float)cell));
}
} // namespace

void ThinLineRenderer::cover(int x, int y, float share)
{
    if (!area.contains(x, y) || share <= 0.0f)
        return;
    const auto index = (y - area.getY()) * area.getWidth() + (x - area.getX());
    const auto value = (std::uint8_t)juce::jmin(255, (int)(share * 255.0f + 0.5f));
    auto& stored = shares[(size_t)index];
    if (stored == 0 && value > 0)
    {
        // Made in place, field by field: a whole pixel built aside and copied in stalled on
        // reading back what had just been written.
        auto& pixel = touched.emplace_back();
        pixel.x = x;
        pixel.y = y;
    }
    stored = std::max(stored, value);
}

void ThinLineRenderer::addSegment(float x0, float y0, float x1, float y1, float width)
{
    // A segment whose pixels all lie left or right of the area (a line reaches less than its
    // width beyond its path) is skipped whole.
    if (std::max(x0, x1) + width + 1.0f < (float)area.getX() ||
        std::min(x0, x1) - width - 1.0f > (float)area.getRight())
        return;

    // Walk along the longer axis: every column (or, for a steep segment, row) whose centre the
    // segment passes gets the band's extent across it there.
    const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
    if (steep)
    {
        std::swap(x0, y0);
        std::swap(x1, y1);
    }
    if (x1 == x0)
        return;
    if (x1 < x0)
    {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }

    const float slope = (y1 - y0) / (x1 - x0);
    const float half = 0.5f * width * std::sqrt(1.0f + slope * slope);
    const int lowest = steep ? area.getY() : area.getX(), end = steep ? area.getBottom() : area.getRight();
    const int first = (int)std::ceil(x0 - 0.5f), last = (int)std::ceil(x1 - 0.5f);
    for (int along = std::max(first, lowest); along < std::min(last, end); ++along)
    {
        const float centre = y0 + slope * ((float)along + 0.5f - x0);
        for (int across = (int)std::floor(centre - half); across <= (int)std::floor(centre + half); ++across)
        {
            const float share = overlap(centre - half, centre + half, across);
            if (steep)
                cover(across, along, share);
            else
                cover(along, across, share);
        }
    }
}

void ThinLineRenderer::draw(juce::Image& image, const juce::Path& path, const juce::AffineTransform& toPixels,
                            float width, juce::Colour colour, juce::Rectangle<int> clip)
{
    area = clip.getIntersection(image.getBounds());
    if (area.isEmpty() || path.isEmpty())
        return;
    // All zero between draws: each draw sets back to zero what it touched. Only ever grown, as the
    // area changes from draw to draw (a line drawn again in some columns only).
    const auto cells = (size_t)area.getWidth() * (size_t)area.getHeight();
    if (shares.size() < cells)
        shares.assign(cells, 0);
    touched.clear();

    // Flattened as finely as the framework flattens paths for filling.
    juce::PathFlatteningIterator it(path, toPixels, juce::Path::defaultToleranceForTesting);
    while (it.next())
        addSegment(it.x1, it.y1, it.x2, it.y2, width);

    juce::Image::BitmapData pixels(image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                   juce::Image::BitmapData::readWrite);
    const auto argb = colour.getPixelARGB();
    for (auto& drawn : touched)
    {
        const int x = drawn.x - area.getX(), y = drawn.y - area.getY();
        const auto index = (size_t)(y * area.getWidth() + x);
        drawn.share = shares[index];
        const auto alpha = (juce::uint32)drawn.share; // the colour's own alpha is in argb
        shares[index] = 0;
        auto* pixel = pixels.getPixelPointer(x, y);
        std::memcpy(&drawn.before, pixel, (size_t)pixels.pixelStride);
        // Full cover blends the colour whole, as the framework's fillers do.
        if (image.getFormat() == juce::Image::ARGB)
        {
            auto* p = reinterpret_cast<juce::PixelARGB*>(pixel);
            alpha >= 255 ? p->blend(argb) : p->blend(argb, alpha);
        }
        else
        {
            auto* p = reinterpret_cast<juce::PixelRGB*>(pixel);
            alpha >= 255 ? p->blend(argb) : p->blend(argb, alpha);
        }
    }
}
