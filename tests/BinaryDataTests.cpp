// Tests of the embedded resources: the name lookups, the pixel geometry the widgets rely on when
// they slice and stretch images, that every resource decodes with JUCE, and the content of the
// factory preset document.
#include <BinaryData.h>
#include <BinaryDataButtons.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

namespace
{
// The main group in name-table order, with the source file of each entry.
const std::pair<const char*, const char*> namedResources[] = {
    {"TandrelEQBackground_png", "TandrelEQBackground.png"},
    {"highShelf_svg", "highShelf.svg"},
    {"highcut_svg", "highcut.svg"},
    {"lowCut_svg", "lowCut.svg"},
    {"lowShelf_svg", "lowShelf.svg"},
    {"peak_svg", "peak.svg"},
    {"Analog_Slider_128_png", "Analog_Slider_128.png"},
    {"SliderThumb_png", "SliderThumb.png"},
    {"analog_down_png", "analog_down.png"},
    {"analog_up_png", "analog_up.png"},
    {"big_tandrel_png", "big_tandrel.png"},
    {"deletePreset_png", "deletePreset.png"},
    {"deletePresetHighlight_png", "deletePresetHighlight.png"},
    {"medium_tandrel_png", "medium_tandrel.png"},
    {"nextPreset_png", "nextPreset.png"},
    {"nextPresetOver_png", "nextPresetOver.png"},
    {"prevPreset_png", "prevPreset.png"},
    {"prevPresetOver_png", "prevPresetOver.png"},
    {"savePreset_png", "savePreset.png"},
    {"savePresetHighlight_png", "savePresetHighlight.png"},
    {"savePresetOver_png", "savePresetOver.png"},
    {"toggle_01_png", "toggle_01.png"},
    {"toggle_02_png", "toggle_02.png"},
    {"Myriad_Pro_Light_ttf", "Myriad_Pro_Light.ttf"},
    {"Segoe_UI_ttf", "Segoe_UI.ttf"},
    {"Segoe_UI_Bold_ttf", "Segoe_UI_Bold.ttf"},
    {"FactoryPresets_xml", "FactoryPresets.xml"},
};

// One PNG resource and what the tests expect of it once decoded: its width, its height and whether
// it has alpha, with name used only to label failures.
struct ImageCase
{
    const char* name;
    // The raw embedded bytes, read directly for the header checks before any decoding.
    const char* data;
    int size;
    int width, height;
    // True requires colour type 6 in the header and an alpha channel after decoding, and false
    // requires type 2 and no alpha.
    bool hasAlpha;
};

// Every PNG of both groups with the pixel size the drawing code scales and slices it by.
const ImageCase images[] = {
    {"TandrelEQBackground", BinaryData::TandrelEQBackground_png, BinaryData::TandrelEQBackground_pngSize,
     4000, 1080, false},
    {"Analog_Slider_128", BinaryData::Analog_Slider_128_png, BinaryData::Analog_Slider_128_pngSize, 180,
     23040, true},
    {"SliderThumb", BinaryData::SliderThumb_png, BinaryData::SliderThumb_pngSize, 13, 14, true},
    {"analog_down", BinaryData::analog_down_png, BinaryData::analog_down_pngSize, 250, 250, true},
    {"analog_up", BinaryData::analog_up_png, BinaryData::analog_up_pngSize, 250, 250, true},
    {"big_tandrel", BinaryData::big_tandrel_png, BinaryData::big_tandrel_pngSize, 250, 15250, true},
    {"deletePreset", BinaryData::deletePreset_png, BinaryData::deletePreset_pngSize, 108, 40, true},
    {"deletePresetHighlight", BinaryData::deletePresetHighlight_png,
     BinaryData::deletePresetHighlight_pngSize, 108, 40, true},
    {"medium_tandrel", BinaryData::medium_tandrel_png, BinaryData::medium_tandrel_pngSize, 150, 19200, true},
    {"nextPreset", BinaryData::nextPreset_png, BinaryData::nextPreset_pngSize, 42, 40, true},
    {"nextPresetOver", BinaryData::nextPresetOver_png, BinaryData::nextPresetOver_pngSize, 42, 40, true},
    {"prevPreset", BinaryData::prevPreset_png, BinaryData::prevPreset_pngSize, 42, 40, true},
    {"prevPresetOver", BinaryData::prevPresetOver_png, BinaryData::prevPresetOver_pngSize, 42, 40, true},
    {"savePreset", BinaryData::savePreset_png, BinaryData::savePreset_pngSize, 96, 40, true},
    {"savePresetHighlight", BinaryData::savePresetHighlight_png, BinaryData::savePresetHighlight_pngSize, 96,
     40, true},
    {"savePresetOver", BinaryData::savePresetOver_png, BinaryData::savePresetOver_pngSize, 96, 40, true},
    {"toggle_01", BinaryData::toggle_01_png, BinaryData::toggle_01_pngSize, 180, 181, true},
    {"toggle_02", BinaryData::toggle_02_png, BinaryData::toggle_02_pngSize, 180, 181, true},
    {"buttonOff", BinaryData::buttonOff_png, BinaryData::buttonOff_pngSize, 22, 19, true},
    {"buttonOn", BinaryData::buttonOn_png, BinaryData::buttonOn_pngSize, 22, 19, true},
    {"delete_clicked", BinaryData::delete_clicked_png, BinaryData::delete_clicked_pngSize, 36, 36, true},
    {"delete_off", BinaryData::delete_off_png, BinaryData::delete_off_pngSize, 36, 36, true},
    {"save_clicked", BinaryData::save_clicked_png, BinaryData::save_clicked_pngSize, 36, 36, true},
    {"save_off", BinaryData::save_off_png, BinaryData::save_off_pngSize, 36, 36, true},
    {"save_over", BinaryData::save_over_png, BinaryData::save_over_pngSize, 36, 36, true},
};

// Gives an invalid image when the bytes do not decode, so every caller asserts isValid before it
// reads the size or the pixels.
juce::Image decode(const char* data, int size)
{
    return juce::ImageCache::getFromMemory(data, size);
}

// Position-weighted sum of all pixels, enough to tell two pictures apart.
juce::int64 checksum(const juce::Image& image)
{
    // getPixelColour returns a Colour whatever the stored pixel format, so RGB and ARGB images are
    // summed the same way.
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    juce::int64 sum = 0;
    // Weights run from 1 to width × height in row order: in an image 2 pixels wide, pixel (1, 1)
    // is weighted 1 + 1 + 1 × 2 = 4, so the same colours in other places give another sum.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            sum += (juce::int64)pixels.getPixelColour(x, y).getARGB() * (x + 1 + y * image.getWidth());
    return sum;
}

// Frames are squares stacked down the strip, with a side equal to the strip width. For
// big_tandrel, which is 250 wide, frame 2 is the 250 × 250 area starting at y = 500.
juce::int64 frameChecksum(const juce::Image& strip, int frame)
{
    const int s = strip.getWidth();
    return checksum(strip.getClippedImage({0, frame * s, s, s}));
}

// Parses the embedded XML again on each call, with the stored size bounding the read, so each test
// gets its own tree.
juce::ValueTree factoryPresets()
{
    return juce::ValueTree::fromXml(
        juce::String::fromUTF8(BinaryData::FactoryPresets_xml, BinaryData::FactoryPresets_xmlSize));
}

// Searches the preset's children by id, and the first match wins.
float paramValue(const juce::ValueTree& preset, const juce::String& id)
{
    for (const auto& param : preset)
        if (param["id"].toString() == id)
            return (float)param["value"];
    // A missing id is a non-fatal failure, and the NaN returned fails any EXPECT_NEAR it reaches,
    // so the test carries on and reports the other ids.
    ADD_FAILURE() << "no PARAM " << id << " in " << preset["presetName"].toString();
    return std::nanf("");
}

// The expected presetName of each child of the factory document, by index. For example, index 7 is
// R&B, which is how the preset numbers in ValuesMatchTheFactoryTable are read.
const char* const presetNames[] = {"CLASSIC", "EASY LISTENING", "EDM", "HARD ROCK", "JAZZ", "METAL", "POP",
                                   "R&B",     "ROCK",           "SOUL"};
} // namespace

// Size is passed by reference, and starting it at -1 shows the call wrote it. The pointer must be
// the namespace's own array.
TEST(BinaryDataLookup, FindsPeakIconWithItsRealSize)
{
    int size = -1;
    const char* data = BinaryData::getNamedResource("peak_svg", size);
    EXPECT_EQ(data, BinaryData::peak_svg);
    EXPECT_EQ(size, BinaryData::peak_svgSize);
    EXPECT_GT(size, 0);
}

// The names cover an unknown name, a null pointer, an empty string, a resource outside the table,
// a case difference and a file name used where a resource name is needed.
TEST(BinaryDataLookup, NamesOutsideTheTableGiveNullAndZeroSize)
{
    // buttonOn_png exists in the namespace but belongs to the group without a name table.
    const char* const names[] = {"nothing", nullptr, "", "buttonOn_png", "peak_SVG", "peak.svg"};
    for (const char* name : names)
    {
        // A null name is replaced by a label so the trace always has text to print.
        SCOPED_TRACE(name == nullptr ? "(null)" : name);
        // The nonzero start value proves that the lookup itself set size to 0.
        int size = 12345;
        EXPECT_EQ(BinaryData::getNamedResource(name, size), nullptr);
        EXPECT_EQ(size, 0);
    }
}

TEST(BinaryDataLookup, NameTablesListTheMainGroupInOrder)
{
    // Asserted rather than expected, so the loop never indexes past the end of either table.
    constexpr int count = (int)std::size(namedResources);
    ASSERT_EQ(BinaryData::namedResourceListSize, count);
    for (int i = 0; i < count; ++i)
    {
        SCOPED_TRACE(namedResources[i].first);
        // namedResourceList and originalFilenames are parallel arrays, so entry i of one belongs
        // to entry i of the other.
        EXPECT_STREQ(BinaryData::namedResourceList[i], namedResources[i].first);
        EXPECT_STREQ(BinaryData::originalFilenames[i], namedResources[i].second);
    }
}

TEST(BinaryDataLookup, EveryTableNameFindsItsDataAndOriginalFilename)
{
    for (const auto& [name, fileName] : namedResources)
    {
        SCOPED_TRACE(name);
        int size = 0;
        EXPECT_NE(BinaryData::getNamedResource(name, size), nullptr);
        EXPECT_GT(size, 0);
        EXPECT_STREQ(BinaryData::getNamedResourceOriginalFilename(name), fileName);
    }
    // Direct lookups: a name in the table finds its file, and a name that has data but no table
    // entry gets null, just like an unknown name.
    EXPECT_STREQ(BinaryData::getNamedResourceOriginalFilename("toggle_02_png"), "toggle_02.png");
    EXPECT_EQ(BinaryData::getNamedResourceOriginalFilename("nothing"), nullptr);
    EXPECT_EQ(BinaryData::getNamedResourceOriginalFilename("buttonOn_png"), nullptr);
}

TEST(BinaryDataImages, EveryImageDecodesAtItsStatedSizeAndFormat)
{
    for (const auto& c : images)
    {
        SCOPED_TRACE(c.name);
        // PNG header: 8-bit depth at byte 24, colour type at byte 25 (2 = RGB, 6 = RGB with alpha).
        ASSERT_GT(c.size, 26);
        EXPECT_EQ((unsigned char)c.data[24], 8);
        EXPECT_EQ((unsigned char)c.data[25], c.hasAlpha ? 6 : 2);

        // The header gives what the file declares, and hasAlphaChannel gives what JUCE built from
        // it, so both must agree with hasAlpha.
        const auto image = decode(c.data, c.size);
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getWidth(), c.width);
        EXPECT_EQ(image.getHeight(), c.height);
        EXPECT_EQ(image.hasAlphaChannel(), c.hasAlpha);
    }
}

TEST(BinaryDataImages, FilmstripsHoldWholeSquareFramesThatChangeWithPosition)
{
    struct Strip
    {
        const char* name;
        const char* data;
        int size;
        int frames;
    };
    // The frame counts follow from height / width: 15250 / 250 = 61, 19200 / 150 = 128 and 23040 /
    // 180 = 128.
    const Strip strips[] = {
        {"big_tandrel", BinaryData::big_tandrel_png, BinaryData::big_tandrel_pngSize, 61},
        {"medium_tandrel", BinaryData::medium_tandrel_png, BinaryData::medium_tandrel_pngSize, 128},
        {"Analog_Slider_128", BinaryData::Analog_Slider_128_png, BinaryData::Analog_Slider_128_pngSize, 128},
    };
    for (const auto& strip : strips)
    {
        SCOPED_TRACE(strip.name);
        const auto image = decode(strip.data, strip.size);
        ASSERT_TRUE(image.isValid());
        // A nonzero remainder would leave a partial frame at the bottom of the strip.
        EXPECT_EQ(image.getHeight() % image.getWidth(), 0);
        EXPECT_EQ(image.getHeight() / image.getWidth(), strip.frames);

        // Neighbouring frames differ, so every step of the knob is visible.
        for (int frame = 1; frame < strip.frames; ++frame)
            EXPECT_NE(frameChecksum(image, frame - 1), frameChecksum(image, frame)) << "frame " << frame;
    }
}

TEST(BinaryDataImages, ToggleImagesDifferBetweenOnAndOff)
{
    // Each pair is (on, off). Both images are decoded up front, and the assert stops the test at
    // the first pair where either one fails.
    const std::pair<juce::Image, juce::Image> pairs[] = {
        {decode(BinaryData::toggle_01_png, BinaryData::toggle_01_pngSize),
         decode(BinaryData::toggle_02_png, BinaryData::toggle_02_pngSize)},
        {decode(BinaryData::buttonOn_png, BinaryData::buttonOn_pngSize),
         decode(BinaryData::buttonOff_png, BinaryData::buttonOff_pngSize)},
    };
    for (const auto& [on, off] : pairs)
    {
        ASSERT_TRUE(on.isValid() && off.isValid());
        EXPECT_NE(checksum(on), checksum(off));
    }
}

TEST(BinaryDataIcons, BandTypeIconsParseAsDrawablesOfTheirDocumentSize)
{
    struct Icon
    {
        const char* name;
        const char* data;
        int size;
        float width;
    };
    const Icon icons[] = {
        {"highShelf_svg", BinaryData::highShelf_svg, BinaryData::highShelf_svgSize, 39.214f},
        {"highcut_svg", BinaryData::highcut_svg, BinaryData::highcut_svgSize, 39.389f},
        {"lowCut_svg", BinaryData::lowCut_svg, BinaryData::lowCut_svgSize, 39.183f},
        {"lowShelf_svg", BinaryData::lowShelf_svg, BinaryData::lowShelf_svgSize, 39.214f},
        {"peak_svg", BinaryData::peak_svg, BinaryData::peak_svgSize, 38.429f},
    };
    for (const auto& icon : icons)
    {
        SCOPED_TRACE(icon.name);
        // The test requires the parsed SVG to be a DrawableComposite, whose content area carries
        // the document size: all five icons are 31 high, and their widths lie between 38.4 and
        // 39.4.
        auto drawable = juce::Drawable::createFromImageData(icon.data, (size_t)icon.size);
        ASSERT_NE(drawable, nullptr);
        auto* composite = dynamic_cast<juce::DrawableComposite*>(drawable.get());
        ASSERT_NE(composite, nullptr);
        EXPECT_NEAR(composite->getContentArea().getWidth(), icon.width, 0.001f);
        EXPECT_NEAR(composite->getContentArea().getHeight(), 31.0f, 0.001f);
        // Non-empty drawable bounds show that the icon draws something and does not only declare a
        // size.
        EXPECT_FALSE(composite->getDrawableBounds().isEmpty());
    }
}

TEST(BinaryDataFonts, FontsLoadAsTypefacesOfTheirStyle)
{
    struct FontCase
    {
        const char* name;
        const char* data;
        int size;
        const char* style;
    };
    const FontCase fonts[] = {
        {"Myriad_Pro_Light_ttf", BinaryData::Myriad_Pro_Light_ttf, BinaryData::Myriad_Pro_Light_ttfSize,
         "Light"},
        {"Segoe_UI_ttf", BinaryData::Segoe_UI_ttf, BinaryData::Segoe_UI_ttfSize, "Regular"},
        {"Segoe_UI_Bold_ttf", BinaryData::Segoe_UI_Bold_ttf, BinaryData::Segoe_UI_Bold_ttfSize, "Bold"},
    };
    for (const auto& font : fonts)
    {
        SCOPED_TRACE(font.name);
        // Builds a typeface straight from the embedded bytes, and its reported style must be the
        // one the font file itself stores.
        auto typeface = juce::Typeface::createSystemTypefaceFor(font.data, (size_t)font.size);
        ASSERT_NE(typeface, nullptr);
        EXPECT_EQ(typeface->getStyle(), juce::String(font.style));
        // Seven characters at height 20 measuring wider than 20 shows that the glyphs have real
        // width.
        EXPECT_GT(juce::Font(typeface).withHeight(20.0f).getStringWidthFloat("Tandrel"), 20.0f);
    }
}

TEST(FactoryPresetDocument, HoldsTheTenPresetsInOrder)
{
    const auto presets = factoryPresets();
    EXPECT_EQ(presets.getType().toString(), "Presets");
    ASSERT_EQ(presets.getNumChildren(), (int)std::size(presetNames));
    for (int i = 0; i < presets.getNumChildren(); ++i)
    {
        EXPECT_EQ(presets.getChild(i).getType().toString(), "TandrelEQ");
        EXPECT_EQ(presets.getChild(i)["presetName"].toString(), presetNames[i]);
    }
    const juce::String text(
        juce::String::fromUTF8(BinaryData::FactoryPresets_xml, BinaryData::FactoryPresets_xmlSize));
    // Parsing unescapes the attribute, so the name check above sees plain R&B, while this search
    // of the raw text checks that the document escapes the ampersand.
    EXPECT_TRUE(text.contains("presetName=\"R&amp;B\""));
}

TEST(FactoryPresetDocument, EveryPresetListsAll35ParametersInStateOrder)
{
    // The 35 ids in the order the state lists them, which is also ascending character order.
    const char* const order[] = {
        "dryWet",        "eqBypass1",     "eqBypass2",     "eqBypass3",     "eqBypass4",
        "eqBypass5",     "eqBypass6",     "eqFrequency_1", "eqFrequency_2", "eqFrequency_3",
        "eqFrequency_4", "eqFrequency_5", "eqFrequency_6", "eqGain_1",      "eqGain_2",
        "eqGain_3",      "eqGain_4",      "eqGain_5",      "eqGain_6",      "eqQuality_1",
        "eqQuality_2",   "eqQuality_3",   "eqQuality_4",   "eqQuality_5",   "eqQuality_6",
        "eqType_1",      "eqType_2",      "eqType_3",      "eqType_4",      "eqType_5",
        "eqType_6",      "inGain",        "outGain",       "prePostMode",   "processStereoMode"};
    for (const auto& preset : factoryPresets())
    {
        SCOPED_TRACE(preset["presetName"].toString());
        // Asserted per preset, so index i is valid both in the children and in order.
        ASSERT_EQ(preset.getNumChildren(), (int)std::size(order));
        for (int i = 0; i < preset.getNumChildren(); ++i)
        {
            EXPECT_EQ(preset.getChild(i).getType().toString(), "PARAM");
            EXPECT_EQ(preset.getChild(i)["id"].toString(), order[i]);
            EXPECT_TRUE(preset.getChild(i).hasProperty("value"));
        }
    }
}

TEST(FactoryPresetDocument, ValuesMatchTheFactoryTable)
{
    struct Value
    {
        int preset;
        const char* id;
        float value;
    };
    // Spot checks, with each preset index from 0 to 9 used at least once and read through
    // presetNames in the trace.
    const Value values[] = {
        {0, "eqFrequency_1", 49.23f}, {2, "eqFrequency_6", 13158.66f}, {6, "eqFrequency_3", 1000.0f},
        {7, "eqQuality_1", 3.13f},    {9, "eqGain_6", 3.94f},          {5, "eqGain_3", 3.20f},
        {1, "eqGain_2", -3.01f},      {3, "eqQuality_4", 2.59f},       {4, "eqFrequency_5", 3259.50f},
        {8, "eqGain_1", 9.58f},       {6, "eqType_5", 4.0f},           {2, "eqType_6", 3.0f},
        {0, "eqType_6", 4.0f},
    };
    const auto presets = factoryPresets();
    // Asserted first, so getChild never gets an index past the end, which would give an invalid
    // tree and a misleading missing-id failure.
    ASSERT_EQ(presets.getNumChildren(), 10);
    for (const auto& v : values)
    {
        SCOPED_TRACE(juce::String(presetNames[v.preset]) + " " + v.id);
        EXPECT_NEAR(paramValue(presets.getChild(v.preset), v.id), v.value, 0.001f);
    }

    // Values every factory preset shares.
    const std::pair<const char*, float> shared[] = {
        {"dryWet", 1.0f},   {"eqBypass1", 0.0f},   {"eqBypass6", 0.0f},         {"inGain", 1.0f},
        {"outGain", 1.0f},  {"prePostMode", 1.0f}, {"processStereoMode", 1.0f}, {"eqType_1", 1.0f},
        {"eqType_2", 2.0f}, {"eqType_3", 2.0f},    {"eqType_4", 3.0f}};
    // Every preset is checked against every shared pair, 10 × 11 = 110 checks, and paramValue
    // reports a missing id apart from a wrong value.
    for (const auto& preset : presets)
        for (const auto& [id, value] : shared)
        {
            SCOPED_TRACE(preset["presetName"].toString() + " " + id);
            EXPECT_NEAR(paramValue(preset, id), value, 0.001f);
        }
}
