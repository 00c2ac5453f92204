// Shared declarations of the artwork generator: the palette every image is drawn from, the
// fonts the artwork uses, and the painters for each kind of resource.
#pragma once

#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace artgen
{

// One palette for the whole product: a cool charcoal base, recessed wells a step darker,
// raised cards a step lighter, and a single cyan accent that marks anything "on" or "active".
namespace palette
{
const juce::Colour backgroundTop{0xff1c2028};
const juce::Colour backgroundBottom{0xff111318};
const juce::Colour card{0xff1f232c};
const juce::Colour cardEdge{0xff2c313c};
const juce::Colour cardHighlight{0x12ffffff};
const juce::Colour well{0xff0c0e12};
const juce::Colour wellEdge{0xff050608};
const juce::Colour wellRim{0xff303642};
const juce::Colour text{0xffd5dbe5};
const juce::Colour textDim{0xff8a93a4};
const juce::Colour textFaint{0xff5a6170};
const juce::Colour track{0xff292e38};
const juce::Colour trackEdge{0xff0e1014};
const juce::Colour accent{0xff38c6e8};
const juce::Colour accentBright{0xff8ae6ff};
const juce::Colour accentDeep{0xff167a92};
const juce::Colour knobTop{0xff4a515e};
const juce::Colour knobBottom{0xff1a1d24};
const juce::Colour pointer{0xfff1f5fa};
const juce::Colour buttonFace{0xff383c47};
const juce::Colour buttonFaceOver{0xff53596a};
const juce::Colour buttonFacePressed{0xff56d0ff};
const juce::Colour glyph{0xffe8ecf2};
const juce::Colour glyphOver{0xffd1d4dc};
const juce::Colour glyphPressed{0xff13171b};
} // namespace palette

// The three embedded faces, loaded from the font files that ship beside the artwork so that
// text in the bitmaps is drawn with exactly the faces the plug-in carries.
struct Fonts
{
    juce::Typeface::Ptr light, regular, bold;

    bool load(const juce::File& folder);
    juce::Font make(juce::Typeface::Ptr face, float height, float tracking = 0.0f) const;
};

// A named bitmap with the pixel format it must be written in.
struct NamedImage
{
    juce::String fileName;
    juce::Image image;
};

// Every bitmap of the product, in the order they are listed in the resource table.
std::vector<NamedImage> drawAllImages(const Fonts& fonts);

// The five band-type icons as SVG text, keyed by file name.
struct NamedText
{
    juce::String fileName;
    juce::String text;
};
std::vector<NamedText> makeBandTypeIcons();

// The Standalone's application icon at one size (square, in pixels), for the hicolor theme.
juce::Image drawAppIcon(int size);
// The sizes the icon is drawn at for desktop menus and launchers.
inline constexpr int appIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The factory preset document.
juce::String makeFactoryPresetDocument();

// One overview picture of every image, at native size and at the size the editor shows it,
// plus a mock-up of the editor assembled from the pieces.
juce::Image drawContactSheet(const std::vector<NamedImage>& images, const std::vector<NamedText>& icons,
                             const Fonts& fonts);

// Filmstrip geometry shared by the painters and the contact sheet.
struct FilmstripSpec
{
    const char* fileName;
    int frameSize;
    int frameCount;
};
const FilmstripSpec bigKnobStrip{"big_tandrel.png", 250, 61};
const FilmstripSpec mediumKnobStrip{"medium_tandrel.png", 150, 128};
const FilmstripSpec analogKnobStrip{"Analog_Slider_128.png", 180, 128};

} // namespace artgen
