// The FFT frames the analyzer draws from: levels in decibels above a floor, limited in how fast
// they rise and fall, queued until the message thread pulls them.
#include <gtest/gtest.h>

#include "dsp/FFTDataGenerator.h"

#include <cmath>
#include <vector>

namespace
{
juce::AudioBuffer<float> sineOnBin(int bin, int fftLength, float amplitude)
{
    juce::AudioBuffer<float> block(1, fftLength);
    for (int n = 0; n < fftLength; ++n)
        block.setSample(0, n,
                        amplitude * std::sin(juce::MathConstants<float>::twoPi * static_cast<float>(bin) *
                                             static_cast<float>(n) / static_cast<float>(fftLength)));
    return block;
}

// Makes one frame and returns it; the queue is emptied each time so frames are never dropped.
std::vector<float> nextFrame(FFTDataGenerator<std::vector<float>>& generator,
                             const juce::AudioBuffer<float>& block)
{
    generator.produceFFTDataForRendering(block, -48.0f);
    std::vector<float> frame;
    EXPECT_TRUE(generator.pullFrame(frame));
    return frame;
}
} // namespace

class FFTDataGeneratorTest : public ::testing::Test
{
protected:
    void SetUp() override { generator.changeOrder(order2048); }

    static constexpr int fftLength = 2048;
    static constexpr int numBins = fftLength / 2;
    static constexpr int sineBin = 64;
    FFTDataGenerator<std::vector<float>> generator;
    juce::AudioBuffer<float> silence{1, fftLength};
    juce::AudioBuffer<float> fullScaleSine = sineOnBin(sineBin, fftLength, 1.0f);
};

TEST_F(FFTDataGeneratorTest, SilenceReadsTheFloorAndNeverBelow)
{
    silence.clear();
    EXPECT_EQ(generator.getFftLength(), fftLength);

    for (int frameNumber = 0; frameNumber < 3; ++frameNumber)
    {
        const auto frame = nextFrame(generator, silence);
        ASSERT_EQ(frame.size(), static_cast<size_t>(2 * fftLength));
        for (int k = 0; k < numBins; ++k)
            ASSERT_EQ(frame[static_cast<size_t>(k)], -48.0f) << "bin " << k;
    }
}

TEST_F(FFTDataGeneratorTest, FullScaleSineOnABinCentreRisesBy3Point5DbPerFrameToZeroDb)
{
    for (int frameNumber = 1; frameNumber <= 13; ++frameNumber)
    {
        const auto frame = nextFrame(generator, fullScaleSine);
        EXPECT_FLOAT_EQ(frame[sineBin], -48.0f + 3.5f * static_cast<float>(frameNumber))
            << "frame " << frameNumber;
    }

    // The 14th frame is no longer limited and reads the true level.
    for (int frameNumber = 14; frameNumber <= 20; ++frameNumber)
        EXPECT_NEAR(nextFrame(generator, fullScaleSine)[sineBin], 0.0f, 0.01f) << "frame " << frameNumber;
}

// Levels a hair above the floor read as they are, a hair below read the floor: the shortcut for
// bins below the floor must not move the floor.
TEST_F(FFTDataGeneratorTest, LevelsJustAboveTheFloorReadTrueAndJustBelowReadTheFloor)
{
    for (const float levelDb : {-47.99f, -47.95f, -48.01f, -48.05f})
    {
        SCOPED_TRACE(levelDb);
        generator.changeOrder(order2048);
        const auto sine = sineOnBin(sineBin, fftLength, juce::Decibels::decibelsToGain(levelDb));
        const auto level = nextFrame(generator, sine)[sineBin];
        if (levelDb > -48.0f)
            EXPECT_NEAR(level, levelDb, 0.002f);
        else
            EXPECT_EQ(level, -48.0f);
    }
}

TEST_F(FFTDataGeneratorTest, LevelFallsBy0Point15DbPerFrameUntilTheFloor)
{
    silence.clear();
    for (int frameNumber = 0; frameNumber < 14; ++frameNumber)
        nextFrame(generator, fullScaleSine);

    auto previous = nextFrame(generator, fullScaleSine)[sineBin];
    ASSERT_NEAR(previous, 0.0f, 0.01f);

    for (int frameNumber = 1; frameNumber <= 320; ++frameNumber)
    {
        const auto level = nextFrame(generator, silence)[sineBin];
        if (frameNumber < 320)
        {
            ASSERT_NEAR(previous - level, 0.15f, 1.0e-3f) << "frame " << frameNumber;
        }
        ASSERT_GE(level, -48.0f);
        previous = level;
    }
    EXPECT_NEAR(previous, -48.0f, 0.01f);
    EXPECT_EQ(nextFrame(generator, silence)[sineBin], -48.0f);
}

TEST_F(FFTDataGeneratorTest, FramesWaitInTheQueueUntilPulled)
{
    for (int i = 0; i < 3; ++i)
        generator.produceFFTDataForRendering(fullScaleSine, -48.0f);
    EXPECT_EQ(generator.getNumReadyFrames(), 3);

    std::vector<float> frame;
    ASSERT_TRUE(generator.pullFrame(frame));
    EXPECT_FLOAT_EQ(frame[sineBin], -44.5f); // the oldest frame comes out first
    EXPECT_EQ(generator.getNumReadyFrames(), 2);
}

TEST_F(FFTDataGeneratorTest, RiseAndFallFollowTheTimeElapsedNotTheNumberOfFrames)
{
    // The same second of sound, handed over in frames of 128, 512 or 2048 samples at 48 kHz (or
    // 44.1 kHz), moves a bin as far: up the same dB per second while the sine plays, down the
    // same while silence follows.
    const struct
    {
        double rate;
        int samplesPerFrame;
    } cases[] = {{48000.0, 128}, {48000.0, 512}, {48000.0, 2048}, {44100.0, 441}};
    silence.clear();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.samplesPerFrame) + " samples at " + std::to_string((int)c.rate));
        FFTDataGenerator<std::vector<float>> g;
        g.changeOrder(order2048);
        const double frameSeconds = c.samplesPerFrame / c.rate;
        // Whole frames of about `seconds`; returns the bin's level and the time they spanned.
        const auto run = [&](const juce::AudioBuffer<float>& block, double seconds)
        {
            const auto frames = std::max(1, (int)std::lround(seconds / frameSeconds));
            std::vector<float> frame;
            for (int n = 0; n < frames; ++n)
            {
                g.produceFFTDataForRendering(block, -48.0f, frameSeconds);
                EXPECT_TRUE(g.pullFrame(frame));
            }
            return std::make_pair(frame[sineBin], frames * frameSeconds);
        };
        const double risePerSecond = 3.5 * 48000.0 / 512.0, fallPerSecond = 0.15 * 48000.0 / 512.0;
        const auto [risen, riseTime] = run(fullScaleSine, 0.1);
        EXPECT_NEAR(risen, -48.0 + risePerSecond * riseTime, 0.01);
        run(fullScaleSine, 0.5); // at the sine's level
        const auto [fallen, fallTime] = run(silence, 1.0);
        EXPECT_NEAR(fallen, -fallPerSecond * fallTime, 0.01);
    }
}
