// The editor-wide look-and-feel and the embedded text faces.
#include "gui/CustomLookAndFeel.h"

#include <BinaryData.h>

CustomLookAndFeel::CustomLookAndFeel() : juce::LookAndFeel_V4(juce::LookAndFeel_V4::getDarkColourScheme()) {}

CustomLookAndFeel::~CustomLookAndFeel() = default;

// The given background colour and the highlight state are ignored, so every text button gets the
// same rounded fill. Only a press changes it, to the same colour with a lower alpha.
void CustomLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                             bool, bool shouldDrawButtonAsDown)
{
    g.setColour(shouldDrawButtonAsDown ? juce::Colour(0xb2424450) : juce::Colour(0xff424450));
    g.fillRoundedRectangle(0.0f, 0.0f, (float)button.getWidth(), (float)button.getHeight(), 5.0f);
}

juce::Font CustomLookAndFeel::getTextButtonFont(juce::TextButton&, int buttonHeight)
{
    // The height is 80 % of the button's height, capped at 16: a 15 px button gets 12, and a 30 px
    // button gets 16.
    return juce::Font(juce::jmin(16.0f, (float)buttonHeight * 0.8f), juce::Font::plain);
}

void CustomLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    // The panel is centred in the window. A 200 px wide menu gets a 130 px panel starting at x =
    // 35, and the transparent sides come from preparePopupMenuWindow.
    const auto panelWidth = popupWidthRatio * (float)width;
    g.setColour(juce::Colour(0xd9000000));
    g.fillRoundedRectangle(((float)width - panelWidth) * 0.5f, 0.0f, panelWidth, (float)height, 5.0f);
}

void CustomLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool, bool,
                                          bool isHighlighted, bool, bool, const juce::String& text,
                                          const juce::String&, const juce::Drawable*, const juce::Colour*)
{
    g.setFont(menuFont.withHeight(12.0f));
    g.setColour(juce::Colours::white);
    // The text is centred over the whole item width, so it lines up with the centred panel drawn
    // in drawPopupMenuBackground.
    g.drawText(text, 0, 0, area.getWidth(), area.getHeight(), juce::Justification::centred, false);

    if (isHighlighted)
    {
        // The highlight uses the same ratio as the panel, so it covers exactly the panel's share.
        // A 200 px item gives a 130 px highlight offset by 35.
        const int highlightWidth = (int)((float)area.getWidth() * popupWidthRatio);
        g.setColour(juce::Colour(0x4c808080));
        g.fillRect(area.getX() + (area.getWidth() - highlightWidth) / 2, area.getY(), highlightWidth,
                   area.getHeight());
    }
}

juce::Font CustomLookAndFeel::getPopupMenuFont()
{
    return menuFont;
}

void CustomLookAndFeel::preparePopupMenuWindow(juce::Component& window)
{
    // The sides of the menu window are left transparent by the background above.
    window.setOpaque(false);
}

void CustomLookAndFeel::drawComboBox(juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&)
{
    // Combo boxes show their text only: no box, outline or arrow.
}

void CustomLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    // Because drawComboBox draws nothing, the label takes the whole box and is the only visible
    // part.
    label.setBounds(box.getLocalBounds());
    label.setFont(label.getFont().withHeight(15.0f));
    label.setJustificationType(juce::Justification::centred);
    label.setColour(juce::Label::textColourId, juce::Colour::fromString("FFF96565"));
}

juce::Font CustomLookAndFeel::getSegoeFont()
{
    // A function-local static, so the typeface is parsed from the embedded data on the first call
    // only. Every later font shares it until the process ends.
    static const juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor(
        BinaryData::Segoe_UI_ttf, (size_t)BinaryData::Segoe_UI_ttfSize);
    return juce::Font(typeface);
}

void CustomLookAndFeel::installDefaultTypeface(juce::LookAndFeel& lookAndFeel)
{
    // Only the given look-and-feel is changed.
    lookAndFeel.setDefaultSansSerifTypeface(getSegoeFont().getTypefacePtr());
}

juce::Typeface::Ptr CustomLookAndFeel::getLightTypeface()
{
    // This follows the same once-per-process pattern as getSegoeFont, but returns the typeface
    // itself rather than a font.
    static const juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor(
        BinaryData::Myriad_Pro_Light_ttf, (size_t)BinaryData::Myriad_Pro_Light_ttfSize);
    return typeface;
}
