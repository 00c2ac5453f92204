// Embedded artwork look-ups.
#include "gui/Images.h"

juce::Image resourceImage(const char* data, int size)
{
    return juce::ImageCache::getFromMemory(data, size);
}
