// A test helper for the components that must repaint only when something changed.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{
// Counts the repaints that reach a watched area of the component it is attached to: a child's
// repaint() arrives at its parent's cached image as an invalidated area.
struct RepaintCounter final : juce::CachedComponentImage
{
    explicit RepaintCounter(juce::Rectangle<int> watchedArea) : watched(watchedArea) {}

    void paint(juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++requests;
        return true;
    }
    bool invalidate(const juce::Rectangle<int>& area) override
    {
        requests += area.intersects(watched) ? 1 : 0;
        return true;
    }
    void releaseResources() override {}

    juce::Rectangle<int> watched;
    int requests = 0;
};
} // namespace testsupport
