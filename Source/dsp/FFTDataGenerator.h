// Turns collected blocks into frames of smoothed decibel levels for the analyzer view.
// Message thread only.
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <type_traits>
#include <vector>

#include "dsp/Fifo.h"

// Analysis sizes; the value is the base-2 logarithm of the FFT length.
enum FFTOrder
{
    order2048 = 11,
    order4096 = 12,
    order8192 = 13
};

// Message-thread side of the analyzer: windows one block, takes its magnitude spectrum, converts
// it to dB above a floor and limits how far each bin may move per frame, so the display rises
// quickly and falls slowly. Frames wait in frameFifo until the path producer turns them into paths.
template <typename BlockType> struct FFTDataGenerator
{
    static_assert(std::is_same_v<BlockType, std::vector<float>>, "frames are vectors of float");

    static constexpr float initialLevelDb = -48.0f;
    // How fast a bin's level may rise and fall, in dB per second: 3.5 dB and 0.15 dB for every
    // 512 samples at 48 kHz. Measured in time, not in frames, so the display moves alike
    // whatever the host's block size and however often the view asks for a frame.
    static constexpr double referenceFrameSeconds = 512.0 / 48000.0;
    static constexpr double maxRisePerReferenceFrameDb = 3.5;  // 328 dB per second
    static constexpr double maxFallPerReferenceFrameDb = 0.15; // 14 dB per second

    void changeOrder(FFTOrder newOrder)
    {
        currentOrder = newOrder;
        const auto fftLength = getFftLength();

        fft = std::make_unique<juce::dsp::FFT>(static_cast<int>(currentOrder));
        windowing = std::make_unique<juce::dsp::WindowingFunction<float>>(
            static_cast<size_t>(fftLength), juce::dsp::WindowingFunction<float>::blackmanHarris, true, 0.0f);

        workBuffer.clear();
        workBuffer.resize(static_cast<size_t>(fftLength) * 2, 0.0f);
        frameFifo.prepare(workBuffer.size());

        smoothedLevels.assign(workBuffer.size(), initialLevelDb);
    }

    // Makes one frame from the first FFT-length samples of channel 0 and queues it; the levels
    // move towards it as far as `elapsedSeconds` (the time since the last frame) allows. A
    // shorter block is zero-padded. If the queue is full the frame is dropped, but the smoothed
    // levels still advance, so the display does not stall behind a slow reader.
    void produceFFTDataForRendering(const juce::AudioBuffer<float>& samples, float floorDb,
                                    double elapsedSeconds = referenceFrameSeconds)
    {
        if (fft == nullptr)
            return;

        const auto fftLength = getFftLength();
        std::fill(workBuffer.begin(), workBuffer.end(), 0.0f);

        if (samples.getNumChannels() > 0)
        {
            const auto numToCopy = std::min(fftLength, samples.getNumSamples());
            std::copy_n(samples.getReadPointer(0), numToCopy, workBuffer.begin());
        }

        windowing->multiplyWithWindowingTable(workBuffer.data(), static_cast<size_t>(fftLength));
        // Only the bins below half the length are shown: the mirrored upper half is not made.
        fft->performRealOnlyForwardTransform(workBuffer.data(), true);

        const int numBins = fftLength / 2;

        if (numBins >= 1)
        {
            // With a window of mean 1, a full-scale sine on a bin centre has magnitude numBins.
            const auto binCount = static_cast<float>(numBins);
            const auto frames = elapsedSeconds / referenceFrameSeconds;
            const auto maxRise = static_cast<float>(maxRisePerReferenceFrameDb * frames);
            const auto maxFall = static_cast<float>(maxFallPerReferenceFrameDb * frames);
            // A magnitude at or below this one is surely below the floor (by 0.0009 dB, far more
            // than the logarithm's rounding), so it reads the floor without taking a logarithm,
            // exactly as it would with one: most bins of most signals lie there.
            const auto surelyBelowFloor = std::pow(10.0f, floorDb / 20.0f) * 0.9999f;
            const auto* bins = reinterpret_cast<const std::complex<float>*>(workBuffer.data());

            for (int k = 0; k < numBins; ++k)
            {
                const auto index = static_cast<size_t>(k);
                // (A plain square root of the squared magnitude: the careful hypotenuse the
                // library uses guards against overflows these levels never reach.)
                const auto magnitude = std::sqrt(std::norm(bins[index])) / binCount;
                const auto level =
                    magnitude > surelyBelowFloor ? std::max(floorDb, 20.0f * std::log10(magnitude)) : floorDb;

                const auto previous = smoothedLevels[index];
                const auto limited = previous < level ? std::min(level, previous + maxRise)
                                                      : std::max(level, previous - maxFall);

                workBuffer[index] = limited;
                smoothedLevels[index] = limited;
            }
        }
        // The upper half holds nothing shown.
        std::fill(workBuffer.begin() + numBins, workBuffer.end(), 0.0f);

        frameFifo.push(workBuffer);
    }

    int getNumReadyFrames() const { return frameFifo.getNumAvailableForReading(); }
    bool pullFrame(BlockType& frame) { return frameFifo.pull(frame); }
    int getFftLength() const { return 1 << static_cast<int>(currentOrder); }

private:
    FFTOrder currentOrder = order2048;
    BlockType workBuffer;
    std::unique_ptr<juce::dsp::FFT> fft;
    std::unique_ptr<juce::dsp::WindowingFunction<float>> windowing;
    Fifo<BlockType> frameFifo;
    std::vector<float> smoothedLevels;
};
