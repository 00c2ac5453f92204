// The widgets' artwork at the editor's scales: exact pixels at 100 %, renditions at the physical
// size above it, the double-resolution drawings chosen above 125 %, and nothing decoded kept.
#include <gtest/gtest.h>

#include <BinaryData.h>
#include <BinaryDataButtons.h>

#include <cmath>

#include "EditorTestSupport.h"
#include "PluginProcessor.h"
#include "gui/Buttons.h"
#include "gui/Images.h"
#include "gui/Knobs.h"
#include "state/PluginParameter.h"

using editortest::countDifferingPixels;

namespace
{
struct KnobKind
{
    const char* name;
    RotaryKnob::Type type;
    const char* parameterID;
    int width, height; // as the editor shows it
    int frameCount;
};

const KnobKind knobKinds[] = {
    {"big", RotaryKnob::Big, ParamIDs::bandFrequency[0], 99, 99, 61},
    {"medium", RotaryKnob::Medium, ParamIDs::bandGain[0], 51, 51, 128},
    {"analog", RotaryKnob::Analog, ParamIDs::dryWet, 74, 68, 128},
};

// A busy, partly translucent backdrop, so that any difference in how the knob blends shows.
struct Backdrop final : juce::Component
{
    void paint(juce::Graphics& g) override { paintBackdrop(g, getLocalBounds()); }
    static void paintBackdrop(juce::Graphics& g, juce::Rectangle<int> area)
    {
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xff203040), 0.0f, 0.0f, juce::Colour(0x80d09030),
                                               (float)area.getWidth(), (float)area.getHeight(), false));
        g.fillRect(area);
        g.setColour(juce::Colour(0x60ffffff));
        for (int x = 0; x < area.getWidth(); x += 7)
            g.fillRect(x, 0, 2, area.getHeight());
    }
};

// The knob as it was drawn before renditions: straight from the decoded filmstrip.
void paintKnobFromSource(juce::Graphics& g, RotaryKnob& knob)
{
    auto& lnf = knob.knobLookAndFeel;
    const juce::Image strip = lnf.filmstrip.decode();
    const int s = strip.getWidth();
    const int frame = lnf.frameIndexFor(lnf.positionOf(knob));
    g.drawImage(strip, 0, 0, knob.getWidth(), knob.getHeight(), 0, frame * s, s, s);
    if (lnf.showValueText)
    {
        g.setColour(juce::Colour(0xff78c896));
        g.setFont(juce::Font().withHeight(0.21f * (float)knob.getHeight()));
        g.drawText(lnf.textFor(knob), knob.getLocalBounds(), juce::Justification::centred, false);
    }
}

// One filmstrip frame resampled straight from the source to width x height pixels.
juce::Image frameFromSource(const juce::Image& strip, int frameCount, int frame, int width, int height)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    const int s = strip.getWidth(), h = strip.getHeight() / frameCount;
    g.drawImage(strip, 0, 0, width, height, 0, frame * h, s, h);
    return image;
}

juce::Image upscaled(const juce::Image& image, int factor)
{
    juce::Image out(juce::Image::ARGB, image.getWidth() * factor, image.getHeight() * factor, true);
    juce::Graphics g(out);
    g.drawImageTransformed(image, juce::AffineTransform::scale((float)factor));
    return out;
}

// Mean squared difference between horizontally and vertically adjacent pixels (all channels
// including alpha): how much fine detail a picture carries. Squared, because a blurred edge
// spreads the same total step over more pixels in smaller steps.
double edgeEnergy(const juce::Image& image, juce::Rectangle<int> area)
{
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    double sum = 0.0;
    int count = 0;
    const auto difference = [](juce::Colour a, juce::Colour b)
    {
        const auto square = [](int v) { return (double)(v * v); };
        return square(a.getRed() - b.getRed()) + square(a.getGreen() - b.getGreen()) +
               square(a.getBlue() - b.getBlue()) + square(a.getAlpha() - b.getAlpha());
    };
    for (int y = area.getY(); y < area.getBottom() - 1; ++y)
        for (int x = area.getX(); x < area.getRight() - 1; ++x)
        {
            const auto c = data.getPixelColour(x, y);
            sum +=
                difference(c, data.getPixelColour(x + 1, y)) + difference(c, data.getPixelColour(x, y + 1));
            count += 2;
        }
    return count > 0 ? sum / count : 0.0;
}

int largestChannelDifference(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int largest = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
            largest =
                juce::jmax(largest, std::abs(p.getRed() - q.getRed()), std::abs(p.getGreen() - q.getGreen()));
            largest = juce::jmax(largest, std::abs(p.getBlue() - q.getBlue()),
                                 std::abs(p.getAlpha() - q.getAlpha()));
        }
    return largest;
}

double meanChannelDifference(const juce::Image& a, const juce::Image& b)
{
    double sum = 0.0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
            sum += std::abs(p.getRed() - q.getRed()) + std::abs(p.getGreen() - q.getGreen()) +
                   std::abs(p.getBlue() - q.getBlue()) + std::abs(p.getAlpha() - q.getAlpha());
        }
    return sum / juce::jmax(1, a.getWidth() * a.getHeight());
}

bool sourceIsDecoded(const char* data)
{
    return juce::ImageCache::getFromHashCode((juce::int64)(juce::pointer_sized_int)data).isValid();
}

juce::File outputFolder()
{
    return juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory();
}

void writePng(const juce::Image& image, const juce::String& name)
{
    const auto file = outputFolder().getChildFile(name);
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
}
} // namespace

//==============================================================================
// A knob at 100 % shows exactly the pixels the one call drawing the frame straight from the
// decoded filmstrip gives in a picture of the knob's size. Drawn straight onto a larger target,
// that call's resampler rounds a little differently depending on the target (a level or two in
// some channels); a knob now shows the same pixels wherever it is, so over a busy backdrop it
// stays within that rounding of the straight drawing.
TEST(Artwork, KnobsAt100PercentShowExactlyThePixelsOfTheirFilmstrip)
{
    PluginProcessor processor;
    for (const auto& kind : knobKinds)
    {
        RotaryKnob probe(processor.getState(), kind.parameterID, kind.type);
        const juce::Image strip = probe.knobLookAndFeel.filmstrip.decode();
        ASSERT_TRUE(strip.isValid());
        EXPECT_EQ(strip.getHeight(), kind.frameCount * strip.getWidth()) << kind.name;

        for (const double position : {0.0, 0.37, 0.5, 1.0})
        {
            SCOPED_TRACE(juce::String(kind.name) + " at " + juce::String(position));
            RotaryKnob alone(processor.getState(), kind.parameterID, kind.type);
            alone.setBounds(0, 0, kind.width, kind.height);
            alone.setValue(alone.proportionOfLengthToValue(position), juce::sendNotificationSync);
            juce::Image straight(juce::Image::ARGB, kind.width, kind.height, true);
            {
                juce::Graphics g(straight);
                paintKnobFromSource(g, alone);
            }
            EXPECT_EQ(countDifferingPixels(alone.createComponentSnapshot(alone.getLocalBounds()), straight,
                                           alone.getLocalBounds()),
                      0);
            EXPECT_EQ(alone.knobLookAndFeel.currentRendition().getWidth(), kind.width);

            for (const auto at : {juce::Point<int>(0, 0), juce::Point<int>(17, 9)})
            {
                SCOPED_TRACE("over a backdrop at " + at.toString());
                Backdrop backdrop;
                backdrop.setBounds(0, 0, kind.width + 30, kind.height + 20);
                RotaryKnob knob(processor.getState(), kind.parameterID, kind.type);
                backdrop.addAndMakeVisible(knob);
                knob.setBounds(juce::Rectangle<int>(kind.width, kind.height).withPosition(at));
                knob.setValue(knob.proportionOfLengthToValue(position), juce::sendNotificationSync);

                juce::Image expected(juce::Image::ARGB, backdrop.getWidth(), backdrop.getHeight(), true);
                {
                    juce::Graphics g(expected);
                    // Each component paints from a fresh state, as the framework gives it.
                    g.saveState();
                    Backdrop::paintBackdrop(g, backdrop.getLocalBounds());
                    g.restoreState();
                    g.setOrigin(knob.getPosition());
                    paintKnobFromSource(g, knob);
                }
                const auto snapshot = backdrop.createComponentSnapshot(backdrop.getLocalBounds());
                EXPECT_LE(largestChannelDifference(snapshot, expected, backdrop.getLocalBounds()), 3);
                EXPECT_LE(countDifferingPixels(snapshot, expected, backdrop.getLocalBounds()),
                          kind.width * kind.height / 20);
            }
        }
    }
}

TEST(Artwork, KnobsAt200PercentMatchTheirFrameResampledToPhysicalSizeAndStaySharp)
{
    PluginProcessor processor;
    for (const auto& kind : knobKinds)
    {
        SCOPED_TRACE(kind.name);
        RotaryKnob knob(processor.getState(), kind.parameterID, kind.type);
        knob.setBounds(0, 0, kind.width, kind.height);
        knob.setValue(knob.proportionOfLengthToValue(0.37), juce::sendNotificationSync);
        auto& lnf = knob.knobLookAndFeel;
        const int frame = lnf.frameIndexFor(lnf.positionOf(knob));

        const auto snapshot = knob.createComponentSnapshot(knob.getLocalBounds(), true, 2.0f);
        ASSERT_EQ(snapshot.getWidth(), 2 * kind.width);
        ASSERT_EQ(snapshot.getHeight(), 2 * kind.height);

        const juce::Image strip = lnf.filmstrip.decode();
        const auto crisp = frameFromSource(strip, kind.frameCount, frame, 2 * kind.width, 2 * kind.height);
        const auto blurred =
            upscaled(frameFromSource(strip, kind.frameCount, frame, kind.width, kind.height), 2);

        // The medium knob writes its value over the lower rows; compare the rows above the text.
        const juce::Rectangle<int> compared(0, 0, 2 * kind.width,
                                            lnf.showValueText ? kind.height / 2 : 2 * kind.height);
        EXPECT_LE(largestChannelDifference(snapshot, crisp, compared), 1);
        const double sharp = edgeEnergy(snapshot, compared), soft = edgeEnergy(blurred, compared);
        EXPECT_GT(sharp, 1.25 * soft) << "sharp " << sharp << ", upscaled 1x " << soft;
        RecordProperty(std::string(kind.name) + "EdgeEnergyOverUpscaled1x",
                       juce::String(sharp / soft, 2).toStdString());

        if (kind.type == RotaryKnob::Big)
        {
            writePng(snapshot, "artwork-big-knob-200-percent.png");
            writePng(crisp, "artwork-big-knob-frame-2x.png");
            writePng(blurred, "artwork-big-knob-1x-upscaled.png");
        }
    }
}

TEST(Artwork, KnobRenditionFollowsSizeAndScaleAndIsSharedAndReleased)
{
    PluginProcessor processor;
    const auto paintAt = [](RotaryKnob& knob, float scale)
    { knob.createComponentSnapshot(knob.getLocalBounds(), true, scale); };
    juce::ImageCache::releaseUnusedImages();

    {
        RotaryKnob first(processor.getState(), ParamIDs::bandQuality[0], RotaryKnob::Medium);
        RotaryKnob second(processor.getState(), ParamIDs::bandGain[0], RotaryKnob::Medium);
        first.setBounds(0, 0, 51, 51);
        second.setBounds(0, 0, 51, 51);

        const struct
        {
            int size;
            float scale;
            int expectedFrameSize;
        } steps[] = {{51, 1.0f, 51},  {51, 1.0f, 51}, {60, 1.0f, 60},
                     {60, 2.0f, 120}, {60, 1.5f, 90}, {51, 1.0f, 51}};

        for (const auto& step : steps)
        {
            SCOPED_TRACE(juce::String(step.size) + " px at " + juce::String(step.scale));
            first.setSize(step.size, step.size);
            const auto before = first.knobLookAndFeel.currentRendition();
            paintAt(first, step.scale);
            const auto& rendition = first.knobLookAndFeel.currentRendition();
            EXPECT_EQ(rendition.getWidth(), step.expectedFrameSize);
            EXPECT_EQ(rendition.getHeight(), 128 * step.expectedFrameSize);
            // Rebuilt only when the physical size changed.
            EXPECT_EQ(rendition.getPixelData() == before.getPixelData(),
                      before.getWidth() == step.expectedFrameSize);
            // The decoded filmstrip is given back once the rendition is built.
            EXPECT_FALSE(sourceIsDecoded(BinaryData::medium_tandrel_png));
        }

        // A second knob of the same kind and size takes the first one's rendition.
        const int built = renditionBuildCount();
        paintAt(second, 1.0f);
        EXPECT_EQ(renditionBuildCount(), built);
        EXPECT_EQ(second.knobLookAndFeel.currentRendition().getPixelData(),
                  first.knobLookAndFeel.currentRendition().getPixelData());
    }

    // With both knobs gone nothing holds that rendition: the next knob builds a new one.
    const int built = renditionBuildCount();
    RotaryKnob later(processor.getState(), ParamIDs::bandGain[0], RotaryKnob::Medium);
    later.setBounds(0, 0, 51, 51);
    paintAt(later, 1.0f);
    EXPECT_EQ(renditionBuildCount(), built + 1);
}

//==============================================================================
TEST(Artwork, DoubleResolutionDrawingsAreUsedAboveOnePointTwoFive)
{
    const juce::Image arrow1x = resourceImage(BinaryData::nextPreset_png, BinaryData::nextPreset_pngSize);
    const juce::Image arrow2x =
        resourceImage(BinaryData::nextPreset_2x_png, BinaryData::nextPreset_2x_pngSize);
    ASSERT_EQ(arrow2x.getWidth(), 2 * arrow1x.getWidth());
    ASSERT_EQ(arrow2x.getHeight(), 2 * arrow1x.getHeight());

    PluginProcessor processor;
    VerticalSlider slider(processor.getState(), VerticalSlider::Gain, ParamIDs::inGain);
    PressButton next(PressButton::Next);
    next.setBounds(0, 0, arrow1x.getWidth(), arrow1x.getHeight());

    const struct
    {
        float scale;
        bool doubleResolution;
    } cases[] = {{0.75f, false}, {1.0f, false}, {1.25f, false}, {1.26f, true}, {1.5f, true}, {2.0f, true}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.scale);
        const auto& thumb = slider.sliderLookAndFeel.thumbFor(c.scale);
        EXPECT_EQ(thumb.getWidth(), c.doubleResolution ? 26 : 13);
        EXPECT_EQ(thumb.getHeight(), c.doubleResolution ? 28 : 14);

        // The arrow button at its artwork's size: at scale 1 and 2 every physical pixel is one
        // pixel of the drawing in use; in between, the drawing in use is the closer one.
        const auto snapshot = next.createComponentSnapshot(next.getLocalBounds(), true, c.scale);
        const auto from1x = arrow1x.rescaled(snapshot.getWidth(), snapshot.getHeight());
        const auto from2x = arrow2x.rescaled(snapshot.getWidth(), snapshot.getHeight());
        if (c.scale == 1.0f)
            EXPECT_EQ(countDifferingPixels(snapshot, arrow1x, arrow1x.getBounds()), 0);
        if (c.scale == 2.0f)
            EXPECT_EQ(countDifferingPixels(snapshot, arrow2x, arrow2x.getBounds()), 0);
        const double off1x = meanChannelDifference(snapshot, from1x);
        const double off2x = meanChannelDifference(snapshot, from2x);
        if (c.doubleResolution)
            EXPECT_LT(off2x, off1x);
        else
            EXPECT_LT(off1x, off2x);
    }

    // The drawn save face at double resolution: twice the size, its glyph drawn from the
    // double-resolution drawing, so sharper than the 1x face enlarged.
    PressButton save(PressButton::Save);
    const auto face1x = save.drawButton(PressButton::Normal, PressButton::Save);
    const auto face2x = save.drawButton(PressButton::Normal, PressButton::Save, 2.0f);
    ASSERT_EQ(face2x.getWidth(), 2 * PressButton::faceWidth);
    ASSERT_EQ(face2x.getHeight(), 2 * PressButton::faceHeight);
    const juce::Rectangle<int> glyph(28, 20, 48, 68);
    EXPECT_GT(edgeEnergy(face2x, glyph), 1.25 * edgeEnergy(upscaled(face1x, 2), glyph));
}
