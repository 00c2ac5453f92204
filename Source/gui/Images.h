// The one way the editor turns embedded artwork into pictures. A widget names its artwork with an
// Artwork handle and keeps only a rendition at the size it shows it in physical pixels; the
// decoded source is fetched through the framework's image cache while a rendition is built and
// given back as soon as no rendition build needs it.
#pragma once

#include <juce_graphics/juce_graphics.h>

// Decodes embedded image data through the image cache, so every caller asking for the same data
// while it is held shares one copy.
juce::Image resourceImage(const char* data, int size);

// Above this many physical pixels per logical pixel, artwork with a double-resolution drawing is
// shown from that drawing.
constexpr float doubleResolutionAbove = 1.25f;

// A picture as embedded data (optionally with a double-resolution drawing of the same picture)
// or, for pictures that do not come from the embedded artwork, the image itself. Holds no decoded
// pixels for embedded artwork.
class Artwork final
{
public:
    Artwork() = default;
    Artwork(const char* data, int size, const char* data2x = nullptr, int size2x = 0);
    // A picture that is not embedded artwork, kept as it is.
    explicit Artwork(const juce::Image& image);

    bool isValid() const noexcept { return data != nullptr || image.isValid(); }
    bool isEmbedded() const noexcept { return data != nullptr; }
    bool hasDoubleResolution() const noexcept { return data2x != nullptr; }
    // Whether a Graphics of this physical scale is given the double-resolution drawing.
    bool usesDoubleResolutionAt(float physicalScale) const noexcept
    {
        return hasDoubleResolution() && physicalScale > doubleResolutionAbove;
    }

    // The decoded picture for a physical scale (the 1x drawing unless the scale calls for the 2x).
    juce::Image decode(float physicalScale = 1.0f) const;
    // What a rendition for this physical scale is drawn from: the embedded data of the drawing
    // chosen, or the pixels of a kept image. Renditions from the same source are shared.
    const void* sourceIdentity(float physicalScale) const noexcept
    {
        if (usesDoubleResolutionAt(physicalScale))
            return data2x;
        return data != nullptr ? (const void*)data : (const void*)image.getPixelData();
    }

    bool operator==(const Artwork& other) const noexcept
    {
        return data == other.data && data2x == other.data2x && image == other.image;
    }

private:
    const char* data = nullptr;
    int size = 0;
    const char* data2x = nullptr;
    int size2x = 0;
    juce::Image image;
};

// The artwork resampled to frameWidth x frameHeight physical pixels per frame, frames stacked
// vertically (a single picture is one frame). Each frame is drawn with the same call that would
// draw it straight from the source at that size, so a rendition drawn at an integer position
// with no scaling shows exactly the pixels the source would. Renditions of the same artwork at
// the same size are shared while any widget holds one; building one decodes the source and lets
// it go before returning.
juce::Image filmstripRendition(const Artwork& artwork, int frameCount, int frameWidth, int frameHeight,
                               float physicalScale);

// The picture resampled to width x height physical pixels with the high-quality resampler.
juce::Image rescaledRendition(const Artwork& artwork, int width, int height, float physicalScale);

// Draws one frame of a filmstrip rendition over logical (0, 0, width, height): pixel for pixel
// when the rendition has the logical size (a Graphics of scale 1), otherwise scaled down by the
// rendition's own factor so that it lands one rendition pixel per physical pixel.
void drawRenditionFrame(juce::Graphics& g, const juce::Image& rendition, int frame, int frameCount, int width,
                        int height);

// Number of renditions built since the process started: lets tests see when a rendition was
// built and when a shared one was reused.
int renditionBuildCount() noexcept;
