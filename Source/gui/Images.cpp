// Embedded artwork look-ups and the shared renditions the widgets draw from.
#include "gui/Images.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace
{
// Called once a rendition is built and its source dropped: decoded sources nobody holds leave
// the cache now instead of after its timeout, and the allocator hands the freed pages back.
void releaseDecodedSources()
{
    juce::ImageCache::releaseUnusedImages();
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

int renditionsBuilt = 0;

// Renditions alive somewhere in the editor, found again by what they show and their size. The
// cache holds no reference: an entry leaves when the last image using its pixels goes.
class RenditionCache final : private juce::ImagePixelData::Listener
{
public:
    struct Key
    {
        const void* source;
        int kind, frames, width, height;
        bool operator==(const Key& o) const noexcept
        {
            return source == o.source && kind == o.kind && frames == o.frames && width == o.width &&
                   height == o.height;
        }
    };

    juce::Image find(const Key& key) const
    {
        for (const auto& entry : entries)
            if (entry.key == key)
                return juce::Image(juce::ImagePixelData::Ptr(entry.pixels));
        return {};
    }

    void add(const Key& key, const juce::Image& image)
    {
        auto* pixels = image.getPixelData();
        pixels->listeners.add(this);
        entries.push_back({key, pixels});
    }

    static RenditionCache& instance()
    {
        // Never destroyed: renditions may outlive static destruction order.
        static auto* cache = new RenditionCache();
        return *cache;
    }

private:
    void imageDataChanged(juce::ImagePixelData*) override {}
    void imageDataBeingDeleted(juce::ImagePixelData* pixels) override
    {
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [pixels](const Entry& e) { return e.pixels == pixels; }),
                      entries.end());
        // The last rendition is going (the last editor closed): once its pixels are freed, hand
        // the pages back too.
        if (entries.empty() && juce::MessageManager::getInstanceWithoutCreating() != nullptr)
            juce::MessageManager::callAsync(releaseDecodedSources);
    }

    struct Entry
    {
        Key key;
        juce::ImagePixelData* pixels;
    };
    std::vector<Entry> entries;
};

} // namespace

juce::Image resourceImage(const char* data, int size)
{
    return juce::ImageCache::getFromMemory(data, size);
}

//==============================================================================
Artwork::Artwork(const char* d, int s, const char* d2, int s2) : data(d), size(s), data2x(d2), size2x(s2) {}

Artwork::Artwork(const juce::Image& picture) : image(picture) {}

juce::Image Artwork::decode(float physicalScale) const
{
    if (usesDoubleResolutionAt(physicalScale))
        return resourceImage(data2x, size2x);
    if (data != nullptr)
        return resourceImage(data, size);
    return image;
}

//==============================================================================
namespace
{
enum RenditionKind
{
    filmstripKind,
    rescaledKind
};

template <typename Build>
juce::Image sharedRendition(const Artwork& artwork, RenditionKind kind, int frames, int width, int height,
                            float physicalScale, Build&& build)
{
    if (!artwork.isValid() || width <= 0 || height <= 0)
        return {};

    // Only embedded artwork is shared: a caller's image could be replaced by another one at the
    // same address while a rendition of the first is still around.
    const bool shared = artwork.isEmbedded();
    auto& cache = RenditionCache::instance();
    const RenditionCache::Key key{artwork.sourceIdentity(physicalScale), (int)kind, frames, width, height};
    if (shared)
        if (auto ready = cache.find(key); ready.isValid())
            return ready;

    juce::Image rendition;
    {
        const auto source = artwork.decode(physicalScale);
        if (!source.isValid())
            return {};
        rendition = build(source);
    }
    ++renditionsBuilt;
    if (shared)
    {
        cache.add(key, rendition);
        releaseDecodedSources();
    }
    return rendition;
}
} // namespace

juce::Image filmstripRendition(const Artwork& artwork, int frameCount, int frameWidth, int frameHeight,
                               float physicalScale)
{
    frameCount = juce::jmax(1, frameCount);
    return sharedRendition(
        artwork, filmstripKind, frameCount, frameWidth, frameHeight, physicalScale,
        [&](const juce::Image& source)
        {
            const int sourceWidth = source.getWidth();
            const int sourceHeight = source.getHeight() / frameCount;
            juce::Image strip(juce::Image::ARGB, frameWidth, frameHeight * frameCount, true);
            // Each frame is drawn into a picture of its own and copied into place: the resampler's
            // rounding depends on where in the target a picture is drawn, and a frame must come out
            // exactly as a knob drawing it at its own origin would draw it.
            juce::Image single(juce::Image::ARGB, frameWidth, frameHeight, true);
            const juce::Image::BitmapData from(single, juce::Image::BitmapData::readOnly);
            const juce::Image::BitmapData to(strip, juce::Image::BitmapData::writeOnly);
            for (int frame = 0; frame < frameCount; ++frame)
            {
                single.clear(single.getBounds());
                {
                    juce::Graphics g(single);
                    g.drawImage(source, 0, 0, frameWidth, frameHeight, 0, frame * sourceHeight, sourceWidth,
                                sourceHeight);
                }
                for (int y = 0; y < frameHeight; ++y)
                    std::memcpy(to.getLinePointer(frame * frameHeight + y), from.getLinePointer(y),
                                (size_t)frameWidth * (size_t)from.pixelStride);
            }
            return strip;
        });
}

juce::Image rescaledRendition(const Artwork& artwork, int width, int height, float physicalScale)
{
    return sharedRendition(artwork, rescaledKind, 1, width, height, physicalScale,
                           [&](const juce::Image& source)
                           {
                               // Into a cleared image: the framework's own rescaling leaves an
                               // image without alpha uncleared, and the resampler blends the
                               // last column and row into what was there.
                               juce::Image result(source.getFormat(), width, height, true);
                               juce::Graphics g(result);
                               g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
                               g.drawImageTransformed(source, juce::AffineTransform::scale(
                                                                  (float)width / (float)source.getWidth(),
                                                                  (float)height / (float)source.getHeight()));
                               return result;
                           });
}

void drawRenditionFrame(juce::Graphics& g, const juce::Image& rendition, int frame, int frameCount, int width,
                        int height)
{
    if (!rendition.isValid() || width <= 0 || height <= 0)
        return;
    const int frameWidth = rendition.getWidth();
    const int frameHeight = rendition.getHeight() / juce::jmax(1, frameCount);
    const auto picture = frameCount > 1
                             ? rendition.getClippedImage({0, frame * frameHeight, frameWidth, frameHeight})
                             : rendition;
    if (frameWidth == width && frameHeight == height)
        g.drawImageAt(picture, 0, 0);
    else
        g.drawImageTransformed(picture, juce::AffineTransform::scale((float)width / (float)frameWidth,
                                                                     (float)height / (float)frameHeight));
}

int renditionBuildCount() noexcept
{
    return renditionsBuilt;
}
