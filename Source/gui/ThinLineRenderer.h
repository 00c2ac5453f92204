// Anti-aliased thin lines drawn straight into an image's pixels: the analyzer draws two lines of
// several hundred points sixty times a second, and the general path filler spends most of its
// time building edge tables for their stroke outlines. A line about a pixel wide needs no more
// than each pixel's share of a band along every segment.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

class ThinLineRenderer
{
public:
    // Draws `path`, mapped by `toPixels` into the image's pixel coordinates, as a line `width`
    // pixels wide in `colour`, limited to `clip` (pixels). Curves are flattened first. Where
    // segments meet, a pixel takes the larger of their shares, so joints are not doubled.
    void draw(juce::Image& image, const juce::Path& path, const juce::AffineTransform& toPixels, float width,
              juce::Colour colour, juce::Rectangle<int> clip);

    // The pixels the last draw() covered, in the image's coordinates, how much of each it
    // covered (0..255, before the colour's own alpha), and each one's bytes before it was drawn
    // (as many as the image has per pixel: writing them back takes the line away again).
    size_t getNumDrawnPixels() const noexcept { return touched.size(); }
    juce::Point<int> getDrawnPixel(size_t i) const noexcept { return {touched[i].x, touched[i].y}; }
    std::uint8_t getDrawnShare(size_t i) const noexcept { return touched[i].share; }
    std::uint32_t getDrawnPixelBefore(size_t i) const noexcept { return touched[i].before; }

private:
    void addSegment(float x0, float y0, float x1, float y1, float width);
    void cover(int x, int y, float share);

    juce::Rectangle<int> area;        // the clip, within the image
    std::vector<std::uint8_t> shares; // per pixel of the area, 0..255
    struct Pixel
    {
        int x, y;                 // in the image
        std::uint8_t share = 0;   // set when the pixel is drawn
        std::uint32_t before = 0; // ditto
    };
    std::vector<Pixel> touched; // the pixels drawn, each once
};
