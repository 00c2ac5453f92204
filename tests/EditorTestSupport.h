// Helpers for the editor tests: synthesised mouse events delivered straight to a component,
// the way the framework's dispatch would deliver them, and pixel utilities for snapshots.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace editortest
{
inline juce::MouseEvent mouseEvent(juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods,
                                   juce::Point<float> downPosition, int clicks = 1, bool dragged = false)
{
    static juce::Time clock = juce::Time::getCurrentTime();
    clock = clock + juce::RelativeTime::milliseconds(1);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, &target, &target, clock, downPosition, clock, clicks, dragged);
}

// A press at `from`, moves through `path` (offsets from `from`) and an optional release, with
// the left button and the given modifiers.
struct Drag
{
    juce::Component& target;
    juce::Point<float> from;
    juce::ModifierKeys mods{};

    void press() { target.mouseDown(mouseEvent(target, from, withButton(), from)); }
    void moveBy(float dx, float dy)
    {
        target.mouseDrag(mouseEvent(target, from + juce::Point<float>(dx, dy), withButton(), from, 1, true));
    }
    void release(float dx, float dy)
    {
        target.mouseUp(mouseEvent(target, from + juce::Point<float>(dx, dy), mods, from, 1, true));
    }
    juce::ModifierKeys withButton() const { return mods.withFlags(juce::ModifierKeys::leftButtonModifier); }
};

inline void click(juce::Component& target, juce::Point<float> at, juce::ModifierKeys mods = {})
{
    target.mouseDown(mouseEvent(target, at, mods.withFlags(juce::ModifierKeys::leftButtonModifier), at));
    target.mouseUp(mouseEvent(target, at, mods, at));
}

inline bool near(juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance && std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}

// Pixels whose colour is within a small distance of the wanted one, inside an area.
inline int countPixelsNear(const juce::Image& image, juce::Rectangle<int> area, juce::Colour wanted,
                           int tolerance = 3)
{
    int count = 0;
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += near(data.getPixelColour(x, y), wanted, tolerance) ? 1 : 0;
    return count;
}

inline int countDifferingPixels(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
    return count;
}
} // namespace editortest
