// A single overview picture for reviewing the artwork: a mock-up of the editor assembled from
// the generated pieces at the sizes and positions the editor uses, then every image at the size
// the editor shows it and at its native size.
#include "ArtGen.h"

namespace artgen
{
namespace
{
// Draws one tall review picture for the artwork: an editor mock-up assembled from the generated
// images, followed by rows that show each image at the size the editor uses and at its native
// size. drawContactSheet paints onto a 1330 by 3000 canvas, and a shared Cursor carries the
// current y position through heading and row. Each section therefore lands below the previous one
// in call order. find looks images up by file name, and frameOf and frameFor cut square frames out
// of vertical knob filmstrips. Finally, only the height actually used is copied into the returned
// image.
const juce::Colour sheetBackground{0xff2a2d33};
const int sheetWidth = 1330;
const int margin = 40;

// Linear search by exact file name, and the first match wins. The returned reference points into
// the caller's vector, so it stays valid only while that vector lives.
const juce::Image& find(const std::vector<NamedImage>& images, const juce::String& name)
{
    for (const auto& named : images)
        if (named.fileName == name)
            return named.image;
    // A miss asserts in debug builds and returns this default-constructed image. It is static so
    // that the returned reference outlives the call.
    static const juce::Image none;
    jassertfalse;
    return none;
}

// Frames are stacked vertically, and each is a square as wide as the strip. For example, frame 2
// of a 64-pixel-wide strip is the square whose rows run from 128 to 191.
juce::Image frameOf(const juce::Image& strip, int frame)
{
    const int size = strip.getWidth();
    return strip.getClippedImage({0, frame * size, size, size});
}

// Frame that a knob shows for a normalised position (same rule as the plug-in's knobs).
int frameFor(const juce::Image& strip, float position)
{
    // The frame count comes from integer division of height by width. The position maps onto
    // 0..frames-1 and rounds up. With 64 frames, 0.539 gives 63 × 0.539 = 33.96, which becomes
    // frame 34, and 0.5 gives 31.5, which becomes frame 32.
    const int frames = strip.getHeight() / strip.getWidth();
    return (int)std::ceil((float)(frames - 1) * position);
}

std::unique_ptr<juce::Drawable> parseIcon(const NamedText& icon)
{
    // Parses the icon's text as raw UTF-8 bytes. A null result means the data was not understood,
    // and every caller checks for it.
    return juce::Drawable::createFromImageData(icon.text.toRawUTF8(), icon.text.getNumBytesAsUTF8());
}

void drawMockup(juce::Graphics& g, juce::Point<int> origin, const std::vector<NamedImage>& images,
                const std::vector<NamedText>& icons, const Fonts& fonts)
{
    // Restores the origin and clip region on return, so the caller's later drawing is unaffected
    // by the shifts below.
    juce::Graphics::ScopedSaveState state(g);
    g.setOrigin(origin);
    // All coordinates below are relative to the mock-up's top-left. The 375-pixel clip height
    // matches the amount drawContactSheet advances its cursor by.
    g.reduceClipRegion(0, 0, 1250, 375);
    g.fillAll(juce::Colour(0xff323e44));

    // Top strip as the editor paints it, with a stand-in for the preset browser's text.
    g.setColour(juce::Colour(0xff242832));
    g.fillRect(0, 0, 1250, 38);
    g.setColour(juce::Colour(0xffd3d3d3));
    g.setFont(fonts.make(fonts.light, 14.0f));
    g.drawText("Tandrel EQ 1.0.2", juce::Rectangle<float>(12.0f, 19.0f, 250.0f, 4.0f),
               juce::Justification::centredLeft, false);
    g.setColour(juce::Colour(0xfff96565));
    g.setFont(fonts.make(fonts.light, 15.0f));
    g.drawText("CLASSIC", juce::Rectangle<int>(360, 8, 375, 27), juce::Justification::centred, false);
    // The arrow is drawn 42 wide and 40 × 31 / 40 = 31 tall.
    g.drawImage(find(images, "prevPreset.png"), {318.0f, 6.0f, 42.0f, 40.0f * 31.0f / 40.0f});
    g.drawImage(find(images, "nextPresetOver.png"), {735.0f, 6.0f, 42.0f, 40.0f * 31.0f / 40.0f});

    // The background starts under the 38-pixel top strip and runs to 38 + 338 = 376, which the
    // clip cuts back to 375.
    g.drawImage(find(images, "TandrelEQBackground.png"), {0.0f, 38.0f, 1250.0f, 338.0f});

    // Analyzer stand-in: black screen with the grid lines where the analyzer draws them.
    const juce::Rectangle<float> analyzer(396.0f, 78.0f, 570.0f, 203.0f);
    g.setColour(juce::Colours::black);
    g.fillRect(analyzer);
    g.setColour(juce::Colours::dimgrey.withAlpha(0.4f));
    // X offsets are relative to the analyzer's left edge. Each line runs from 8 to 189 pixels
    // below its top.
    for (int x : {45, 110, 123, 134, 143, 152, 159, 209, 238, 258, 274, 324, 373, 402, 423, 439, 488, 538})
        g.drawVerticalLine((int)analyzer.getX() + x, analyzer.getY() + 8.0f, analyzer.getY() + 189.0f);
    for (int y : {8, 52, 95, 138, 181})
        g.drawHorizontalLine((int)analyzer.getY() + y, analyzer.getX() + 45.0f, analyzer.getX() + 538.0f);
    g.setColour(juce::Colours::whitesmoke);
    juce::Path curve;
    // Curve y values are written as 79 plus an offset from the analyzer's top area.
    curve.startNewSubPath(analyzer.getX() + 47.0f, 79.0f + 150.0f);
    curve.cubicTo(analyzer.getX() + 120.0f, 79.0f + 80.0f, analyzer.getX() + 200.0f, 79.0f + 95.0f,
                  analyzer.getX() + 320.0f, 79.0f + 95.0f);
    curve.cubicTo(analyzer.getX() + 400.0f, 79.0f + 95.0f, analyzer.getX() + 450.0f, 79.0f + 60.0f,
                  analyzer.getX() + 534.0f, 79.0f + 70.0f);
    g.strokePath(curve, juce::PathStrokeType(1.5f));

    // Band strips: icon, three value texts, and the frame of the selected band.
    const juce::Colour bandColours[6] = {juce::Colour(0xff2dafc3), juce::Colour(0xff16a31a),
                                         juce::Colour(0xff7aad0d), juce::Colour(0xffbd6c07),
                                         juce::Colour(0xffb81d07), juce::Colour(0xffbd0077)};
    const int stripX[6] = {0, 96, 192, 289, 385, 481};
    const char* iconFor[6] = {"lowCut.svg", "lowShelf.svg",  "peak.svg",
                              "peak.svg",   "highShelf.svg", "highcut.svg"};
    const char* values[6][3] = {{"20 Hz", "0.71", "0.0 dB"},    {"200 Hz", "0.71", "0.0 dB"},
                                {"1.00 kHz", "0.71", "0.0 dB"}, {"2.00 kHz", "0.71", "0.0 dB"},
                                {"5.00 kHz", "0.71", "0.0 dB"}, {"20.0 kHz", "0.71", "0.0 dB"}};
    for (int band = 0; band < 6; ++band)
    {
        // The strips sit 213 pixels below y 79, at y 292, which is under the analyzer (78 + 203 =
        // 281). They are spaced across it by the stripX offsets.
        const juce::Point<float> strip(396.0f + (float)stripX[band], 79.0f + 213.0f);
        // A band whose icon is missing from the list, or fails to parse, simply shows no icon.
        for (const auto& icon : icons)
            if (icon.fileName == iconFor[band])
                if (auto drawable = parseIcon(icon))
                    drawable->drawAt(g, strip.x + 1.0f, strip.y + 7.0f, 1.0f);
        g.setColour(juce::Colours::white);
        g.setFont(fonts.make(fonts.regular, 11.0f));
        // The three value texts stack 12 pixels apart, starting 6 pixels below the strip top.
        for (int row = 0; row < 3; ++row)
            g.drawText(values[band][row],
                       juce::Rectangle<float>(strip.x + 43.0f, strip.y + 6.0f + 12.0f * row, 46.0f, 10.0f),
                       juce::Justification::centred, false);
        // Only band 2 gets the rounded frame, in its own band colour.
        if (band == 2)
        {
            g.setColour(bandColours[band]);
            g.drawRoundedRectangle(strip.x + 2.0f, strip.y + 3.0f, 85.0f, 37.0f, 9.0f, 1.5f);
        }
        // Handles are spaced evenly across 487 pixels: band 0 sits at analyzer x + 47, band 5 at x
        // + 534, with 97.4 pixels between neighbours.
        const float handleX = analyzer.getX() + 47.0f + 487.0f * (float)band / 5.0f;
        g.setColour(bandColours[band]);
        g.fillEllipse(handleX - 5.0f, 79.0f + 90.0f, 10.0f, 10.0f);
    }

    // Knobs at the positions and values the editor shows on a fresh instance.
    const auto& big = find(images, bigKnobStrip.fileName);
    const auto& medium = find(images, mediumKnobStrip.fileName);
    const auto& analog = find(images, analogKnobStrip.fileName);
    // Each knob frame comes from frameFor, so the position maps to the same frame the knob rule
    // picks, then scales into the given box.
    g.drawImage(frameOf(big, frameFor(big, 0.539f)), {180.0f, 124.0f, 99.0f, 99.0f});
    g.drawImage(frameOf(medium, frameFor(medium, 0.5f)), {158.0f, 272.0f, 51.0f, 51.0f});
    g.drawImage(frameOf(medium, frameFor(medium, 0.5f)), {261.0f, 274.0f, 51.0f, 51.0f});
    g.drawImage(frameOf(analog, frameFor(analog, 1.0f)), {1022.0f, 274.0f, 74.0f, 68.0f});
    g.setColour(juce::Colour(0xff78c896));
    // The font height scales with the 51-pixel knob: 0.21 × 51 = 10.71.
    g.setFont(fonts.make(fonts.regular, 0.21f * 51.0f));
    g.drawText("0.7", juce::Rectangle<int>(158, 272, 51, 51), juce::Justification::centred, false);
    g.drawText("0", juce::Rectangle<int>(261, 274, 51, 51), juce::Justification::centred, false);

    g.drawImage(find(images, "toggle_01.png"), {1019.0f, 79.0f, 81.0f, 73.0f});
    g.drawImage(find(images, "toggle_02.png"), {1019.0f, 178.0f, 81.0f, 73.0f});

    // Meters with a signal at -9 and -14 dB, gain sliders at their middle position.
    const auto drawMeter = [&](juce::Rectangle<float> m, float leftDb, float rightDb)
    {
        // Each bar is 14 % of the meter width. The left bar sits at the meter's x and the right
        // bar at 86 % of the width.
        const float bar = 0.14f * m.getWidth();
        // The gradient runs from green at the bottom to red one eighth below the top, with yellow
        // added at 0.857 of the way.
        juce::ColourGradient gradient(juce::Colour(0xff008000), m.getCentreX(), m.getBottom(),
                                      juce::Colours::red, m.getCentreX(), m.getY() + 0.125f * m.getHeight(),
                                      false);
        gradient.addColour(0.857, juce::Colours::yellow);
        g.setGradientFill(gradient);
        // dB maps linearly to height, and the bottom stays fixed. For -9 on a 247-tall meter, the
        // top drops by 22.23 and the bar is 224.77 tall.
        for (auto [x, db] :
             {std::pair<float, float>{m.getX(), leftDb}, {m.getX() + 0.86f * m.getWidth(), rightDb}})
            g.fillRoundedRectangle(x, m.getY() - db / 100.0f * m.getHeight(), bar,
                                   m.getHeight() * (1.0f + db / 100.0f), 2.0f);
    };
    drawMeter({77.0f, 77.0f, 18.0f, 247.0f}, -9.0f, -14.0f);
    drawMeter({1161.0f, 79.0f, 18.0f, 254.0f}, -7.0f, -12.0f);
    const auto drawSlider = [&](juce::Rectangle<float> s)
    {
        // For a 247-tall slider, round(12.35) = 12 is removed, leaving a 235-pixel track. The
        // middle position is then 79 + 117.5 = 196.5.
        const float trackHeight = s.getHeight() - std::round(0.05f * s.getHeight());
        const float pos = s.getY() + 0.5f * trackHeight;
        g.setGradientFill(juce::ColourGradient(juce::Colours::white, 0.0f, s.getY(), juce::Colour(0xff252525),
                                               0.0f, s.getY() + trackHeight, false));
        // The track is filled from 5 pixels below the thumb position to the slider bottom, 40 %
        // wide and centred.
        g.fillRect(s.getX() + 0.3f * s.getWidth(), pos + 5.0f, 0.4f * s.getWidth(),
                   s.getBottom() - pos - 5.0f);
        // The thumb is a square as wide as the slider, with its top at the middle position.
        g.drawImage(find(images, "SliderThumb.png"), {s.getX(), pos, s.getWidth(), s.getWidth()});
    };
    drawSlider({80.0f, 79.0f, 12.0f, 247.0f});
    drawSlider({1164.0f, 75.0f, 12.0f, 254.0f});

    g.setColour(juce::Colours::white);
    g.setFont(fonts.make(fonts.light, 14.0f));
    g.drawText("0.0 dB", juce::Rectangle<int>(54, 336, 62, 15), juce::Justification::centred, false);
    g.drawText("0.0 dB", juce::Rectangle<int>(1138, 336, 62, 15), juce::Justification::centred, false);
    g.setColour(juce::Colour(0xffd2d2d2));
    g.setFont(fonts.make(fonts.light, 16.0f));
    g.drawText("1.00 kHz", juce::Rectangle<float>(200.0f, 234.0f, 62.0f, 4.0f), juce::Justification::centred,
               false);
}

// Tracks the next free y on the sheet. heading and row both read it and move it down, so sections
// appear in the order they are called.
struct Cursor
{
    int y = margin;
};

// Draws bold white text across the width inside the margins, then advances 32 pixels: 24 for the
// text plus an 8-pixel gap.
void heading(juce::Graphics& g, Cursor& cursor, const Fonts& fonts, const juce::String& text)
{
    g.setColour(juce::Colours::white);
    g.setFont(fonts.make(fonts.bold, 18.0f));
    g.drawText(text, margin, cursor.y, sheetWidth - 2 * margin, 24, juce::Justification::centredLeft);
    cursor.y += 32;
}

void caption(juce::Graphics& g, const Fonts& fonts, const juce::String& text, int x, int y, int width)
{
    g.setColour(juce::Colour(0xffaab2bf));
    g.setFont(fonts.make(fonts.regular, 11.0f));
    // The width is at least 60 so that captions under tiny images stay readable. The final true
    // makes overlong text end in an ellipsis.
    g.drawText(text, x, y, juce::jmax(width, 60), 14, juce::Justification::centredLeft, true);
}

// Lays out a row of pictures left to right, each with a caption under it.
struct RowItem
{
    juce::String label;
    // Drawn scaled into width by height, whatever the image's own pixel size.
    juce::Image image;
    int width, height; // size it is drawn at
};

void row(juce::Graphics& g, Cursor& cursor, const Fonts& fonts, const std::vector<RowItem>& items,
         int gap = 24)
{
    // Runs left to right. x is the next item's left edge, and tallest sets the height of the
    // current line.
    int x = margin, tallest = 0;
    for (const auto& item : items)
    {
        // Wraps when the item would pass the right margin. The x > margin test keeps an item wider
        // than the sheet from wrapping forever; it is drawn at the margin instead.
        if (x + item.width > sheetWidth - margin && x > margin)
        {
            cursor.y += tallest + 30;
            x = margin;
            tallest = 0;
        }
        g.drawImage(item.image,
                    juce::Rectangle<float>((float)x, (float)cursor.y, (float)item.width, (float)item.height));
        caption(g, fonts, item.label, x, cursor.y + item.height + 4, item.width);
        // The step matches caption's 60-pixel minimum. For 13 medium frames at 51 pixels with a
        // gap of 30, the step is 90, so the last frame lands at 1120 to 1171, which fits on one
        // line.
        x += juce::jmax(item.width, 60) + gap;
        tallest = juce::jmax(tallest, item.height);
    }
    // The extra 36 pixels leaves room for the captions plus spacing before the next section.
    cursor.y += tallest + 36;
}

std::vector<RowItem> framesAt(const juce::Image& strip, const juce::String& name, int shownWidth,
                              int shownHeight, int count)
{
    std::vector<RowItem> items;
    const int frames = strip.getHeight() / strip.getWidth();
    for (int i = 0; i < count; ++i)
    {
        // Spreads count picks evenly from the first to the last frame with rounding. A 65-frame
        // strip with count 9 gives frames 0, 8, 16, up to 64. Callers pass counts of 9 and 13.
        const int frame = (int)std::round((double)(frames - 1) * i / (count - 1));
        items.push_back({name + " " + juce::String(frame), frameOf(strip, frame), shownWidth, shownHeight});
    }
    return items;
}

juce::Image rasterise(const NamedText& icon, float scale)
{
    auto drawable = parseIcon(icon);
    if (drawable == nullptr)
        return {};
    // The output size is the drawable's bounds times scale, rounded. A parse failure yields an
    // empty image instead.
    const auto bounds = drawable->getDrawableBounds();
    juce::Image image(juce::Image::ARGB, juce::roundToInt(bounds.getWidth() * scale),
                      juce::roundToInt(bounds.getHeight() * scale), true);
    juce::Graphics g(image);
    drawable->draw(g, 1.0f, juce::AffineTransform::scale(scale));
    return image;
}
} // namespace

juce::Image drawContactSheet(const std::vector<NamedImage>& images, const std::vector<NamedText>& icons,
                             const Fonts& fonts)
{
    // The canvas is a fixed 3000 tall. Sections are drawn freely down it, and the unused part is
    // dropped at the end.
    juce::Image sheet(juce::Image::RGB, sheetWidth, 3000, true);
    juce::Graphics g(sheet);
    g.fillAll(sheetBackground);
    Cursor cursor;

    heading(g, cursor, fonts, "Editor mock-up, 1:1 (analyzer, curve, meters and texts are stand-ins)");
    drawMockup(g, {margin, cursor.y}, images, icons, fonts);
    // Advances past the mock-up by its clipped height plus 30.
    cursor.y += 375 + 30;

    heading(g, cursor, fonts, "Knob filmstrips at the editor's sizes (frame numbers)");
    const auto& big = find(images, bigKnobStrip.fileName);
    const auto& medium = find(images, mediumKnobStrip.fileName);
    const auto& analog = find(images, analogKnobStrip.fileName);
    row(g, cursor, fonts, framesAt(big, "big", 99, 99, 9));
    row(g, cursor, fonts, framesAt(medium, "medium", 51, 51, 13), 30);
    row(g, cursor, fonts, framesAt(analog, "analog", 74, 68, 9));

    heading(g, cursor, fonts, "Knob filmstrips at native size: first, middle and last frame");
    std::vector<RowItem> native;
    // Uses pointers because find returns references into images and the loop needs a uniform
    // element type.
    for (auto* strip : {&big, &medium, &analog})
    {
        const int frames = strip->getHeight() / strip->getWidth();
        // First, middle and last frame: 64 frames give 0, 31 and 63. Each is shown at half its
        // width, hence the label suffix added below.
        for (int frame : {0, (frames - 1) / 2, frames - 1})
            native.push_back({juce::String(strip->getWidth()) + " px, frame " + juce::String(frame),
                              frameOf(*strip, frame), strip->getWidth() / 2, strip->getWidth() / 2});
    }
    for (auto& item : native)
        item.label << " (shown at 1:2)";
    row(g, cursor, fonts, native, 14);

    heading(g, cursor, fonts, "Toggles, thumb, arrows and icons: editor size, then enlarged");
    row(g, cursor, fonts,
        {{"toggle_01 (on) 81x73", find(images, "toggle_01.png"), 81, 73},
         {"toggle_02 (off) 81x73", find(images, "toggle_02.png"), 81, 73},
         {"toggle_01 native", find(images, "toggle_01.png"), 180, 181},
         {"toggle_02 native", find(images, "toggle_02.png"), 180, 181},
         {"SliderThumb 12x12", find(images, "SliderThumb.png"), 12, 12},
         {"SliderThumb x6", find(images, "SliderThumb.png"), 78, 84},
         {"buttonOn x1", find(images, "buttonOn.png"), 22, 19},
         {"buttonOff x1", find(images, "buttonOff.png"), 22, 19},
         {"buttonOn x4", find(images, "buttonOn.png"), 88, 76},
         {"buttonOff x4", find(images, "buttonOff.png"), 88, 76}});
    row(g, cursor, fonts,
        {{"prevPreset", find(images, "prevPreset.png"), 42, 40},
         {"prevPresetOver", find(images, "prevPresetOver.png"), 42, 40},
         {"nextPreset", find(images, "nextPreset.png"), 42, 40},
         {"nextPresetOver", find(images, "nextPresetOver.png"), 42, 40},
         {"save_off", find(images, "save_off.png"), 36, 36},
         {"save_over", find(images, "save_over.png"), 36, 36},
         {"save_clicked", find(images, "save_clicked.png"), 36, 36},
         {"delete_off", find(images, "delete_off.png"), 36, 36},
         {"delete_clicked", find(images, "delete_clicked.png"), 36, 36}},
        30);

    // The drawn save and delete buttons put these icons on coloured faces; show them that way.
    std::vector<RowItem> onFaces;
    // Each entry pairs an icon file with the face colour drawn under it.
    const std::pair<const char*, juce::Colour> faces[] = {{"save_off.png", palette::buttonFace},
                                                          {"save_over.png", palette::buttonFaceOver},
                                                          {"save_clicked.png", palette::buttonFacePressed},
                                                          {"delete_off.png", palette::buttonFace},
                                                          {"delete_off.png", palette::buttonFaceOver},
                                                          {"delete_clicked.png", palette::buttonFacePressed}};
    for (const auto& [name, face] : faces)
    {
        // Each 72-pixel transparent tile gets a rounded face, and the icon is then scaled to fill
        // the whole tile.
        juce::Image tile(juce::Image::ARGB, 72, 72, true);
        juce::Graphics tg(tile);
        tg.setColour(face);
        tg.fillRoundedRectangle(0.0f, 0.0f, 72.0f, 72.0f, 8.0f);
        tg.drawImage(find(images, name), {0.0f, 0.0f, 72.0f, 72.0f});
        onFaces.push_back(
            {juce::String(name).upToFirstOccurrenceOf(".", false, false) + " on face x2", tile, 72, 72});
    }
    row(g, cursor, fonts, onFaces, 40);

    std::vector<RowItem> iconItems;
    // Every icon appears once at 1× and then again at 3×. Each is drawn into a fixed 39 by 31 or
    // 117 by 93 box, whatever size rasterise produced.
    for (const auto& icon : icons)
        iconItems.push_back({icon.fileName, rasterise(icon, 1.0f), 39, 31});
    for (const auto& icon : icons)
        iconItems.push_back({icon.fileName + " x3", rasterise(icon, 3.0f), 117, 93});
    row(g, cursor, fonts, iconItems, 30);

    heading(g, cursor, fonts, "Double-resolution drawings, used above 125 %: native size (1:1)");
    std::vector<RowItem> doubles;
    // Picks images by the _2x.png suffix and draws them at their own pixel size.
    for (const auto& named : images)
        if (named.fileName.endsWith("_2x.png"))
            doubles.push_back({named.fileName.upToLastOccurrenceOf(".", false, false), named.image,
                               named.image.getWidth(), named.image.getHeight()});
    row(g, cursor, fonts, doubles, 30);

    heading(g, cursor, fonts, "Button art carried for completeness (not used by a component)");
    row(g, cursor, fonts,
        {{"analog_up 125", find(images, "analog_up.png"), 125, 125},
         {"analog_down 125", find(images, "analog_down.png"), 125, 125},
         {"savePreset", find(images, "savePreset.png"), 96, 40},
         {"savePresetOver", find(images, "savePresetOver.png"), 96, 40},
         {"savePresetHighlight", find(images, "savePresetHighlight.png"), 96, 40},
         {"deletePreset", find(images, "deletePreset.png"), 108, 40},
         {"deletePresetHighlight", find(images, "deletePresetHighlight.png"), 108, 40}});

    // The used height is the cursor plus a bottom margin. Only that top part of the canvas is
    // copied into the returned image.
    const int height = cursor.y + margin;
    juce::Image trimmed(juce::Image::RGB, sheetWidth, height, false);
    juce::Graphics(trimmed).drawImageAt(sheet, 0, 0);
    return trimmed;
}

} // namespace artgen
