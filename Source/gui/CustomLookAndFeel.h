// The editor-wide look-and-feel and the embedded text faces.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor-wide look: background colour, text buttons, popup menus and combo boxes of every
// child that brings no look-and-feel of its own.
class CustomLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    CustomLookAndFeel();
    ~CustomLookAndFeel() override;

    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void preparePopupMenuWindow(juce::Component&) override;
    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox&) override;
    void positionComboBoxText(juce::ComboBox&, juce::Label&) override;

    // A font on the embedded regular text face; the typeface is made on the first call and kept
    // for the life of the process.
    static juce::Font getSegoeFont();

    // Makes the embedded regular face the default sans-serif face of `lookAndFeel` (the
    // application-wide one, for a component that is not yet a child). The only place that
    // changes a default typeface.
    static void installDefaultTypeface(juce::LookAndFeel& lookAndFeel);

    // The embedded light face used by the drawn preset buttons and as the editor's default
    // sans-serif face; made once per process as well, so each button need not parse it again.
    static juce::Typeface::Ptr getLightTypeface();

    // The popup menu's dark panel takes this share of the menu window's width, centred.
    float popupWidthRatio = 0.65f;
    juce::Font menuFont{15.0f, juce::Font::plain};

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CustomLookAndFeel)
};
