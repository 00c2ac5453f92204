// The one way the editor turns embedded artwork into images: decoded once and shared through the
// framework's image cache, so every editor and widget showing the same artwork holds one copy.
#pragma once

#include <juce_graphics/juce_graphics.h>

juce::Image resourceImage(const char* data, int size);
