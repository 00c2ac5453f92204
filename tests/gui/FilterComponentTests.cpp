// The band strips (FilterComponent) on the response curve: the wheel stepping the band type,
// clicks selecting a band, the value fields' drags and double-click defaults, and host automation
// of the type reaching the icon on the message thread.
#include <gtest/gtest.h>

#include <BinaryData.h>

#include "ResponseCurveTest.h"
#include "TestSupport.h"
#include "dsp/BandType.h"
#include "gui/FilterComponent.h"
#include "state/PluginParameter.h"

#include <string>
#include <thread>

using curvetest::runMessageLoopFor;
using curvetest::sameColour;

namespace
{
// Where a band strip lies inside the curve component, and points on it (curve coordinates).
juce::Point<float> stripIcon(const ResponseCurveComponent& curve, int band)
{
    return curve.getChildComponent(band)->getBounds().getTopLeft().toFloat() +
           juce::Point<float>(20.0f, 20.0f);
}

enum class Field
{
    frequency,
    quality,
    gain
};

juce::Point<float> stripField(const ResponseCurveComponent& curve, int band, Field field)
{
    const float y = field == Field::frequency ? 11.0f : field == Field::quality ? 23.0f : 35.0f;
    return curve.getChildComponent(band)->getBounds().getTopLeft().toFloat() + juce::Point<float>(60.0f, y);
}
} // namespace

struct WheelCase
{
    int startType;
    float delta;
    bool overValueField;
    int expectedType;
};

TEST_F(ResponseCurveTest, StripWheelStepsTheTypeWithBothPeaksAsOnePosition)
{
    const WheelCase cases[] = {
        {(int)BandType::Peak1, 0.2f, false, (int)BandType::HighShelf},
        {(int)BandType::Peak1, -0.2f, false, (int)BandType::LowShelf},
        {(int)BandType::Peak2, -0.2f, false, (int)BandType::LowShelf},
        {(int)BandType::Peak2, 0.2f, false, (int)BandType::HighShelf},
        {(int)BandType::LowShelf, 0.2f, false, (int)BandType::Peak1},
        {(int)BandType::HighShelf, -0.2f, false, (int)BandType::Peak2},
        {(int)BandType::LowPass, 0.2f, false, (int)BandType::HighPass},
        {(int)BandType::HighPass, -0.2f, false, (int)BandType::LowPass},
        {(int)BandType::HighPass, 0.0f, false, (int)BandType::LowPass}, // no movement counts as down
        {(int)BandType::Peak1, 0.2f, true, (int)BandType::HighShelf},   // over the gain field
        {(int)BandType::LowPass, -0.2f, true, (int)BandType::HighShelf},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String("from type ") + juce::String(c.startType) + ", delta " +
                     juce::String(c.delta) +
                     (c.overValueField ? ", over the gain field" : ", over the icon"));
        set(ParamIDs::bandType[2], (float)c.startType);
        set(ParamIDs::bandGain[2], 3.0f);
        const auto frequencyBefore = get(ParamIDs::bandFrequency[2]);
        const auto qualityBefore = get(ParamIDs::bandQuality[2]);

        mouse->wheel(c.overValueField ? stripField(*curve, 2, Field::gain) : stripIcon(*curve, 2), c.delta);

        EXPECT_EQ((int)get(ParamIDs::bandType[2]), c.expectedType);
        EXPECT_EQ(get(ParamIDs::bandGain[2]), 3.0f);
        EXPECT_EQ(get(ParamIDs::bandFrequency[2]), frequencyBefore);
        EXPECT_EQ(get(ParamIDs::bandQuality[2]), qualityBefore);
    }
}

TEST_F(ResponseCurveTest, ClickingAStripSelectsItsBandAndMovesTheFrame)
{
    // The processor starts with band 1 selected; the editor announces it when it opens.
    processor.selectedBand.getValueSource().sendChangeMessage(true);
    ASSERT_TRUE(curve->getBand(0).getIsSelected());

    auto frameAt = [&](const juce::Image& image, int band)
    {
        // The top edge of the frame, between the icon and the value fields' reach.
        const auto origin = curve->getChildComponent(band)->getPosition();
        return image.getPixelAt(origin.x + 42, origin.y + 3);
    };

    auto before = snapshot();
    EXPECT_TRUE(sameColour(frameAt(before, 0), FilterComponent::colourForBand(0), 24));
    EXPECT_EQ(frameAt(before, 3).getAlpha(), 0);

    mouse->click(stripIcon(*curve, 3));
    ASSERT_TRUE(testsupport::runMessagesUntil([&] { return curve->getBand(3).getIsSelected(); }));

    EXPECT_EQ((int)processor.selectedBand.getValue(), 3);
    for (int band = 0; band < ParamIDs::numBands; ++band)
        EXPECT_EQ(curve->getBand(band).getIsSelected(), band == 3) << "band " << band + 1;

    const auto after = snapshot();
    testsupport::writeSnapshot(after, "curve-strip4-selected");
    EXPECT_TRUE(sameColour(frameAt(after, 3), FilterComponent::colourForBand(3), 24));
    EXPECT_GT(frameAt(after, 3).getAlpha(), 150);
    EXPECT_EQ(frameAt(after, 0).getAlpha(), 0);
}

TEST_F(ResponseCurveTest, PressOnAValueFieldDoesNotSelectButDragsTheValue)
{
    for (const auto field : {Field::frequency, Field::quality, Field::gain})
    {
        mouse->click(stripField(*curve, 4, field));
        runMessageLoopFor(20);
        EXPECT_EQ((int)processor.selectedBand.getValue(), 0);
    }

    // Up by 50 of the 250 pixels that span the range: +9.6 dB of the 48.
    const auto start = stripField(*curve, 4, Field::gain);
    mouse->press(start);
    mouse->dragTo(start + juce::Point<float>(0.0f, -25.0f));
    mouse->dragTo(start + juce::Point<float>(0.0f, -50.0f));
    mouse->release();
    EXPECT_NEAR(get(ParamIDs::bandGain[4]), 9.6f, 0.02f);
    EXPECT_EQ((int)processor.selectedBand.getValue(), 0);
}

struct DefaultCase
{
    Field field;
    const char* id;
    float changed;
    float expectedDefault;
};

TEST_F(ResponseCurveTest, DoubleClickOnAValueFieldRestoresTheDefault)
{
    const DefaultCase cases[] = {
        {Field::frequency, ParamIDs::bandFrequency[1], 3000.0f, 200.0f},
        {Field::quality, ParamIDs::bandQuality[1], 3.0f, 0.707f},
        {Field::gain, ParamIDs::bandGain[1], -10.0f, 0.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        set(c.id, c.changed);
        ASSERT_NEAR(get(c.id), c.changed, 0.01f);
        mouse->doubleClick(stripField(*curve, 1, c.field));
        EXPECT_NEAR(get(c.id), c.expectedDefault, 0.006f);
    }
}

// Each band type shows its own icon: the strip's icon area, painted at 100 % and at the other
// editor scales, matches that type's drawing made at the same scale (and not any other type's).
TEST_F(ResponseCurveTest, EachBandTypeShowsItsOwnIconAtEveryScale)
{
    struct Icon
    {
        BandType type;
        const char* data;
        int size;
    };
    const Icon icons[] = {
        {BandType::HighPass, BinaryData::lowCut_svg, BinaryData::lowCut_svgSize},
        {BandType::LowShelf, BinaryData::lowShelf_svg, BinaryData::lowShelf_svgSize},
        {BandType::Peak1, BinaryData::peak_svg, BinaryData::peak_svgSize},
        {BandType::Peak2, BinaryData::peak_svg, BinaryData::peak_svgSize},
        {BandType::HighShelf, BinaryData::highShelf_svg, BinaryData::highShelf_svgSize},
        {BandType::LowPass, BinaryData::highcut_svg, BinaryData::highcut_svgSize},
    };
    // Left of the value fields, below the selection frame's top edge.
    const juce::Rectangle<int> iconArea(4, 6, 36, 40);
    processor.selectedBand = 0; // no frame on the strip looked at

    for (float scale : {0.75f, 1.0f, 1.5f, 2.0f})
    {
        // A snapshot's size is rounded to whole pixels and its scale follows on each axis.
        auto* strip = curve->getChildComponent(2);
        const int width = juce::roundToInt((float)strip->getWidth() * scale),
                  height = juce::roundToInt((float)strip->getHeight() * scale);
        auto drawing = [&](const Icon& icon)
        {
            juce::Image image(juce::Image::ARGB, width, height, true);
            juce::Graphics g(image);
            g.addTransform(juce::AffineTransform::scale((float)width / (float)strip->getWidth(),
                                                        (float)height / (float)strip->getHeight()));
            juce::Drawable::createFromImageData(icon.data, (size_t)icon.size)->drawAt(g, 1.0f, 7.0f, 1.0f);
            return image;
        };
        // Pixels of the icon area whose colour differs by more than `tolerance` in any channel.
        auto differing = [&](const juce::Image& a, const juce::Image& b)
        {
            int count = 0;
            const auto area = iconArea.toFloat()
                                  .transformedBy(juce::AffineTransform::scale(scale))
                                  .getSmallestIntegerContainer();
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                {
                    const auto p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
                    count +=
                        editortest::channelDistance(p, q) > 24 || std::abs(p.getAlpha() - q.getAlpha()) > 24;
                }
            return count;
        };

        for (const auto& icon : icons)
        {
            SCOPED_TRACE("scale " + std::to_string(scale) + ", type " + std::to_string((int)icon.type));
            set(ParamIDs::bandType[2], (float)icon.type);
            testsupport::runMessagesUntil([] { return false; }, 30);
            const auto shown = strip->createComponentSnapshot(strip->getLocalBounds(), true, scale);
            const auto own = drawing(icon);
            EXPECT_LE(differing(shown, own), 4) << "the type's own icon";
            for (const auto& other : icons)
                if (other.data != icon.data)
                    EXPECT_GT(differing(shown, drawing(other)), 20)
                        << "like the icon of type " << (int)other.type;
        }
    }
}

TEST_F(ResponseCurveTest, HostAutomationOfTheTypeChangesTheIconOnTheMessageThread)
{
    auto& strip = curve->getBand(1);
    ASSERT_EQ(strip.getShownType(), (int)BandType::LowShelf);

    std::thread host([&] { set(ParamIDs::bandType[1], (float)(int)BandType::HighShelf); });
    host.join();
    // Nothing is drawn or loaded on the host's thread.
    EXPECT_EQ(strip.getShownType(), (int)BandType::LowShelf);

    EXPECT_TRUE(
        testsupport::runMessagesUntil([&] { return strip.getShownType() == (int)BandType::HighShelf; }));

    // A change made on the message thread takes the asynchronous update.
    set(ParamIDs::bandType[1], (float)(int)BandType::LowPass);
    EXPECT_EQ(strip.getShownType(), (int)BandType::HighShelf);
    EXPECT_TRUE(
        testsupport::runMessagesUntil([&] { return strip.getShownType() == (int)BandType::LowPass; }));
}
