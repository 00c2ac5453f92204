// The level meters: the decibel scale of their bars, the five-step ramp they draw, and when they
// have something new to show.
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "gui/Meters.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace
{
// Height of the left bar in a meter snapshot: rows from the first mostly covered pixel down.
int leftBarHeight(const juce::Image& snapshot)
{
    for (int y = 0; y < snapshot.getHeight(); ++y)
        if (snapshot.getPixelAt(1, y).getAlpha() >= 128)
            return snapshot.getHeight() - y;
    return 0;
}
} // namespace

TEST(VUMeter, StepFromSilenceToFullScaleIsDrawnInFiveEqualSteps)
{
    const float fullScaleLevels[] = {1.0f, 2.0f, std::numeric_limits<float>::infinity()};
    for (float fullScale : fullScaleLevels)
    {
        SCOPED_TRACE(fullScale);
        std::atomic<float> left{0.0f}, right{0.0f};
        VUMeter meter(left, right);
        meter.setBounds(0, 0, 18, 247);

        for (int i = 0; i < 6; ++i)
            meter.createComponentSnapshot(meter.getLocalBounds());
        EXPECT_EQ(meter.getDisplayedLeft(), 100.0f) << "silence settles to empty bars";

        left = fullScale;
        right = fullScale;
        for (int step = 1; step <= 5; ++step)
        {
            const auto snapshot = meter.createComponentSnapshot(meter.getLocalBounds());
            EXPECT_NEAR(leftBarHeight(snapshot), 247.0 * step / 5.0, 1.0) << "paint " << step;
            EXPECT_EQ(meter.getDisplayedLeft(), meter.getDisplayedRight());
        }
        const auto full = meter.createComponentSnapshot(meter.getLocalBounds());
        EXPECT_NEAR(leftBarHeight(full), 247, 1);
        EXPECT_EQ(meter.getDisplayedLeft(), 0.0f);
        // The gradient is fixed to the component: red at the top, green at the bottom.
        EXPECT_TRUE(editortest::near(full.getPixelAt(1, 10), juce::Colour(0xffff0000), 8))
            << full.getPixelAt(1, 10).toString();
        EXPECT_GT(full.getPixelAt(1, 244).getGreen(), 100);
        EXPECT_LT(full.getPixelAt(1, 244).getRed(), 40);
    }
}

TEST(VUMeter, HasSomethingNewToShowOnlyWhileALevelMovesOrARampRuns)
{
    std::atomic<float> left{0.0f}, right{0.0f};
    VUMeter meter(left, right);
    meter.setBounds(0, 0, 18, 247);
    const auto paint = [&] { meter.createComponentSnapshot(meter.getLocalBounds()); };

    EXPECT_TRUE(meter.hasSomethingNewToShow()) << "never painted";
    for (int i = 0; i < 5; ++i)
        paint();
    EXPECT_FALSE(meter.hasSomethingNewToShow()) << "silence, fully drawn";

    left = 0.5f; // -6 dB
    EXPECT_TRUE(meter.hasSomethingNewToShow());
    for (int step = 1; step <= 5; ++step)
    {
        paint();
        EXPECT_EQ(meter.hasSomethingNewToShow(), step < 5) << "after step " << step;
    }
    left = 0.501f; // still -6 dB in whole decibels
    EXPECT_FALSE(meter.hasSomethingNewToShow());
    right = 1.0f;
    EXPECT_TRUE(meter.hasSomethingNewToShow());
}

TEST(VUMeter, LevelsMapToWholeDecibelsOfAttenuation)
{
    const std::pair<float, float> cases[] = {{0.5f, 6.0f},           {0.1f, 20.0f},   {0.0f, 100.0f},
                                             {-1.0f, 100.0f},        {1e-7f, 100.0f}, {2.0f, 0.0f},
                                             {std::nanf(""), 100.0f}};
    for (const auto& [level, attenuation] : cases)
        EXPECT_EQ(VUMeter::attenuationFor(level), attenuation) << level;
}

// Each bar shows its own channel: different levels on the two sides (and then swapped), drawn at
// 100 % and at the other editor scales, give each bar the height of its own level, scaled.
TEST(VUMeter, EachBarShowsItsOwnChannelAtEveryScale)
{
    constexpr int width = 18, height = 247;
    // The middle of each bar, in design pixels.
    constexpr float leftBarMiddle = 0.07f * width, rightBarMiddle = 0.93f * width;
    const std::pair<float, float> levels[] = {{0.5f, 0.1f}, {0.1f, 0.5f}, {1.0f, 0.0f}, {0.0f, 0.25f}};

    for (float scale : {0.75f, 1.0f, 1.5f, 2.0f})
        for (const auto& [leftLevel, rightLevel] : levels)
        {
            SCOPED_TRACE("scale " + std::to_string(scale) + ", levels " + std::to_string(leftLevel) +
                         " and " + std::to_string(rightLevel));
            std::atomic<float> left{leftLevel}, right{rightLevel};
            VUMeter meter(left, right);
            meter.setBounds(0, 0, width, height);
            juce::Image picture;
            for (int i = 0; i < 6; ++i) // the five-step ramp, then settled
                picture = meter.createComponentSnapshot(meter.getLocalBounds(), true, scale);
            ASSERT_EQ(picture.getHeight(), juce::roundToInt(height * scale));

            auto barHeight = [&picture](float designX, float s)
            {
                const int x = (int)(designX * s);
                for (int y = 0; y < picture.getHeight(); ++y)
                    if (picture.getPixelAt(x, y).getAlpha() >= 128)
                        return picture.getHeight() - y;
                return 0;
            };
            auto expected = [&](float level)
            { return height * scale * (1.0f - VUMeter::attenuationFor(level) / 100.0f); };
            EXPECT_NEAR(barHeight(leftBarMiddle, scale), expected(leftLevel), 1.0 + scale) << "left bar";
            EXPECT_NEAR(barHeight(rightBarMiddle, scale), expected(rightLevel), 1.0 + scale) << "right bar";
        }
}
