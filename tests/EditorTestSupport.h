// Helpers for the editor tests: synthesised mouse events (straight to one component, dispatched
// from a root component as the framework would, or through a window), and pixel utilities for
// snapshots.
#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <dlfcn.h>

namespace editortest
{
// Every mouse event the tests hand to a component is made here. Each one is a millisecond later
// than the one before, as a real mouse's are: a slider ignores a wheel event whose time it has
// already seen.
inline juce::MouseEvent mouseEvent(juce::Component& target, juce::Point<float> position,
                                   juce::ModifierKeys mods, juce::Point<float> downPosition, int clicks = 1,
                                   bool dragged = false)
{
    static juce::Time clock = juce::Time::getCurrentTime();
    clock = clock + juce::RelativeTime::milliseconds(1);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f,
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

// Delivers mouse events the way the framework does: the press goes to the deepest component
// under the pointer, drags and the release go to the component that was pressed, positions are
// in the receiving component's own coordinates, and the wheel goes to the component under the
// pointer (whose default handler passes it on to its parent). Positions are given in the root
// component's coordinates.
class Mouse
{
public:
    explicit Mouse(juce::Component& rootComponent) : root(rootComponent) {}

    void press(juce::Point<float> position, int clicks = 1, juce::ModifierKeys held = {})
    {
        target = root.getComponentAt(position.roundToInt());
        ASSERT_NE(target, nullptr);
        downPosition = position;
        wasDragged = false;
        target->mouseDown(
            eventFor(*target, position, held.withFlags(juce::ModifierKeys::leftButtonModifier), clicks));
        if (clicks == 2 && target != nullptr)
            target->mouseDoubleClick(
                eventFor(*target, position, held.withFlags(juce::ModifierKeys::leftButtonModifier), clicks));
    }

    void dragTo(juce::Point<float> position)
    {
        ASSERT_NE(target, nullptr);
        wasDragged = true;
        lastPosition = position;
        target->mouseDrag(eventFor(*target, position, juce::ModifierKeys::leftButtonModifier, 1));
    }

    void release(int clicks = 1)
    {
        ASSERT_NE(target, nullptr);
        const auto position = wasDragged ? lastPosition : downPosition;
        target->mouseUp(eventFor(*target, position, juce::ModifierKeys(), clicks));
        target = nullptr;
    }

    void click(juce::Point<float> position, juce::ModifierKeys held = {})
    {
        press(position, 1, held);
        release();
    }

    void doubleClick(juce::Point<float> position)
    {
        press(position, 1);
        release(1);
        press(position, 2);
        release(2);
    }

    void wheel(juce::Point<float> position, float deltaY, juce::ModifierKeys mods = {})
    {
        auto* under = root.getComponentAt(position.roundToInt());
        ASSERT_NE(under, nullptr);
        juce::MouseWheelDetails details;
        details.deltaX = 0.0f;
        details.deltaY = deltaY;
        details.isReversed = false;
        details.isSmooth = false;
        details.isInertial = false;
        const auto local = under->getLocalPoint(&root, position);
        under->mouseWheelMove(mouseEvent(*under, local, mods, local, 0), details);
    }

private:
    juce::MouseEvent eventFor(juce::Component& component, juce::Point<float> rootPosition,
                              juce::ModifierKeys mods, int clicks) const
    {
        return mouseEvent(component, component.getLocalPoint(&root, rootPosition), mods,
                          component.getLocalPoint(&root, downPosition), clicks, wasDragged);
    }

    juce::Component& root;
    juce::Component* target = nullptr;
    juce::Point<float> downPosition, lastPosition;
    bool wasDragged = false;
};

inline bool near(juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance &&
           std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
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

// Pixels whose three channels are all at least `level`: light text on the dark panels.
inline int countBrightPixels(const juce::Image& image, juce::Rectangle<int> area, int level)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt(x, y);
            count += (c.getRed() >= level && c.getGreen() >= level && c.getBlue() >= level) ? 1 : 0;
        }
    return count;
}

inline int channelDistance(juce::Colour a, juce::Colour b)
{
    return juce::jmax(std::abs(a.getRed() - b.getRed()), std::abs(a.getGreen() - b.getGreen()),
                      std::abs(a.getBlue() - b.getBlue()));
}

// The pixel of an area that differs most from a given colour (for example the ink of text drawn
// on a plain face).
inline juce::Colour mostDifferentPixel(const juce::Image& image, juce::Rectangle<int> area, juce::Colour from)
{
    juce::Colour best = from;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (channelDistance(image.getPixelAt(x, y), from) > channelDistance(best, from))
                best = image.getPixelAt(x, y);
    return best;
}

// A bare X server (Xvfb without a window manager) lacks the WM_PROTOCOLS and WM_DELETE_WINDOW
// atoms that JUCE windows set; interning them once makes desktop windows work. Returns false when there is no
// display. The connection that keeps the atoms alive, reachable for the whole run.
inline void* displayKeptOpen = nullptr;

inline bool prepareDisplayForWindows()
{
    static const bool ready = []
    {
        void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (x11 == nullptr)
            return false;
        using OpenDisplay = void* (*)(const char*);
        using InternAtom = unsigned long (*)(void*, const char*, int);
        auto openDisplay = (OpenDisplay)dlsym(x11, "XOpenDisplay");
        auto internAtom = (InternAtom)dlsym(x11, "XInternAtom");
        void* display = openDisplay != nullptr ? openDisplay(nullptr) : nullptr;
        if (display == nullptr)
            return false;
        for (auto* name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                           "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                           "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO"})
            internAtom(display, name, 0);
        // Kept open: when its last client goes, the server resets and forgets the atoms again.
        displayKeptOpen = display;
        return true;
    }();
    return ready;
}

// JUCE looks the atoms up once, when it first opens the display, so they are interned before
// main() runs in every binary that includes this header.
inline const bool displayPreparedAtStartup = prepareDisplayForWindows();

// Mouse events sent through a window, the way the desktop delivers them: the framework finds the
// component, tracks the mouse over it and counts the clicks. Positions are in the window's
// coordinates; 20 ms pass between events.
struct WindowMouse
{
    juce::ComponentPeer& peer;
    juce::int64 time = juce::Time::currentTimeMillis();

    void send(juce::Point<float> at, juce::ModifierKeys mods)
    {
        time += 20;
        peer.handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, mods,
                              mods.isAnyMouseButtonDown() ? 1.0f : 0.0f, 0.0f, time);
    }
    // The mouse moves to `at`, then the left button goes down and up there.
    void click(juce::Point<float> at)
    {
        send(at, {});
        send(at, juce::ModifierKeys::leftButtonModifier);
        send(at, {});
    }
    void drag(juce::Point<float> from, juce::Point<float> by)
    {
        const auto left = juce::ModifierKeys::leftButtonModifier;
        send(from, {});
        send(from, left);
        for (int step = 1; step <= 4; ++step)
            send(from + by * (step / 4.0f), left);
        send(from + by, {});
    }
    void wheel(juce::Point<float> at, float deltaY, juce::ModifierKeys mods)
    {
        send(at, mods);
        juce::MouseWheelDetails wheel{0.0f, deltaY, false, false, false};
        time += 20;
        peer.handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, at, time, wheel);
    }
};

// A click through the component's window, so buttons see the mouse over them. The component must
// be on the desktop (a display is needed).
inline void peerClick(juce::Component& target, juce::Point<float> at)
{
    if (auto* peer = target.getPeer())
        WindowMouse{*peer}.click(at);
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
