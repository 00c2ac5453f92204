// Thin anti-aliased lines.
#include "gui/ThinLineRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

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

const juce::Path& ThinLineRenderer::elementsNear(const juce::Path& path,
                                                 const juce::AffineTransform& toPixels, float left,
                                                 float right)
{
    // Each element lies within the hull of where it starts and its points: one whose hull lies
    // wholly left or right of the columns draws nothing there. The others are kept, each starting
    // where it started in the whole path, so they flatten into the same segments.
    using It = juce::Path::Iterator;
    part.clear();
    bool lastKept = false;
    float startX = 0.0f, startY = 0.0f; // where the element starts, in the path's coordinates
    for (It it(path); it.next();)
    {
        if (it.elementType == It::closePath)
            return path; // goes back to where its sub-path began: not worth sorting out
        const int points = it.elementType == It::cubicTo ? 3 : it.elementType == It::quadraticTo ? 2 : 1;
        const float xs[] = {it.x1, it.x2, it.x3}, ys[] = {it.y1, it.y2, it.y3};
        const float endX = xs[points - 1], endY = ys[points - 1];
        if (it.elementType == It::startNewSubPath)
        {
            startX = endX;
            startY = endY;
            lastKept = false;
            continue;
        }
        float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
        for (int i = -1; i < points; ++i)
        {
            auto x = i < 0 ? startX : xs[i], y = i < 0 ? startY : ys[i];
            toPixels.transformPoint(x, y);
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        if (hi >= left && lo <= right)
        {
            if (!lastKept)
                part.startNewSubPath(startX, startY);
            if (it.elementType == It::lineTo)
                part.lineTo(it.x1, it.y1);
            else if (it.elementType == It::quadraticTo)
                part.quadraticTo(it.x1, it.y1, it.x2, it.y2);
            else
                part.cubicTo(it.x1, it.y1, it.x2, it.y2, it.x3, it.y3);
        }
        lastKept = hi >= left && lo <= right;
        startX = endX;
        startY = endY;
    }
    return part;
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

    // Flattened as finely as the framework flattens paths for filling; only the elements that
    // can reach the area's columns (a line drawn again in a few columns of a wide picture).
    const auto& drawn = elementsNear(path, toPixels, (float)area.getX() - width - 1.0f,
                                     (float)area.getRight() + width + 1.0f);
    juce::PathFlatteningIterator it(drawn, toPixels, juce::Path::defaultToleranceForTesting);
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
