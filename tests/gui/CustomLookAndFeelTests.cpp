// The editor-wide look: the pop-up menu's centred panel and highlight, the combo box's bare red
// text, and the one embedded typeface.
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "gui/CustomLookAndFeel.h"

using editortest::countPixelsNear;

TEST(CustomLookAndFeel, PopupMenuOf200PixelsDrawsCentred130PixelPanelAndHighlight)
{
    CustomLookAndFeel lnf;
    // Starts fully transparent, so pixels outside the panel keep alpha 0.
    juce::Image background(juce::Image::ARGB, 200, 40, true);
    {
        juce::Graphics g(background);
        lnf.drawPopupMenuBackground(g, 200, 40);
    }
    const int y = 20;
    // The 130-pixel panel is centred in 200: (200 − 130) / 2 = 35, so it spans x 35 to 164
    // inclusive.
    EXPECT_EQ(background.getPixelAt(34, y).getAlpha(), 0);
    EXPECT_EQ(background.getPixelAt(35, y).getARGB(), 0xd9000000u);
    EXPECT_EQ(background.getPixelAt(164, y).getARGB(), 0xd9000000u);
    EXPECT_EQ(background.getPixelAt(165, y).getAlpha(), 0);
    EXPECT_EQ(background.getPixelAt(199, y).getAlpha(), 0);

    // A highlighted row: white text, then a 130-pixel grey band over it, centred in the row.
    juce::Image row(juce::Image::ARGB, 200, 24, true);
    {
        juce::Graphics g(row);
        lnf.drawPopupMenuItem(g, {0, 0, 200, 24}, false, true, true, false, false, "Preset", {}, nullptr,
                              nullptr);
    }
    const auto grey = juce::Colour(0x4c808080);
    EXPECT_EQ(row.getPixelAt(34, 1).getAlpha(), 0);
    // Sampled at the band's left edge, middle and right edge.
    for (int x : {35, 100, 164})
    {
        EXPECT_EQ(row.getPixelAt(x, 1).getAlpha(), grey.getAlpha()) << x;
        // A tolerance of 1 allows rounding when the translucent grey is drawn.
        EXPECT_TRUE(editortest::near(row.getPixelAt(x, 1), grey, 1)) << x;
    }
    EXPECT_EQ(row.getPixelAt(165, 1).getAlpha(), 0);
    EXPECT_GT(countPixelsNear(row, {35, 4, 130, 16}, juce::Colours::white.overlaidWith(grey), 40), 5)
        << "the centred label shows through the highlight";
}

TEST(CustomLookAndFeel, ComboBoxShowsOnlyCentredRedText)
{
    CustomLookAndFeel lnf;
    juce::ComboBox box;
    box.setLookAndFeel(&lnf);
    box.addItem("Init", 1);
    box.setSelectedId(1, juce::dontSendNotification);
    box.setBounds(0, 0, 200, 30);

    const auto snapshot = box.createComponentSnapshot(box.getLocalBounds());
    // A corner pixel and the place where an arrow would be both stay transparent.
    EXPECT_EQ(snapshot.getPixelAt(2, 2).getAlpha(), 0) << "no box or outline";
    EXPECT_EQ(snapshot.getPixelAt(190, 15).getAlpha(), 0) << "no arrow";
    // The text must lie in the middle 40 pixels, 80 to 120, of the 200-pixel box.
    EXPECT_GT(countPixelsNear(snapshot, {80, 0, 40, 30}, juce::Colour(0xfff96565), 30), 5);
    // Clears the box's reference to the local look-and-feel.
    box.setLookAndFeel(nullptr);
}

TEST(CustomLookAndFeel, SegoeFontIsOneEmbeddedTypefaceForTheWholeProcess)
{
    const auto first = CustomLookAndFeel::getSegoeFont();
    const auto second = CustomLookAndFeel::getSegoeFont();
    ASSERT_NE(first.getTypefacePtr(), nullptr);
    // Both calls return the same typeface pointer, so the font is shared rather than made again on
    // each call.
    EXPECT_EQ(first.getTypefacePtr(), second.getTypefacePtr());
    EXPECT_NE(first.getTypefacePtr(), CustomLookAndFeel::getLightTypeface());
    // A positive width shows the typeface has glyphs to measure text with.
    EXPECT_GT(first.getStringWidthFloat("Frequency"), 0.0f);
}
