// Moving audio from the real-time thread to the editor's analyzer: a fixed-size lock-free
// queue, the per-channel sample collector the processor feeds once per block, and the
// generator that turns collected blocks into frames of smoothed decibel levels. The view at
// the end of the file turns those frames into two lines over a frequency grid.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <type_traits>
#include <vector>

// Single-producer, single-consumer queue of 30 slots; the ring keeps one slot free, so at most
// 29 items wait at once. Items are copy-assigned into pre-sized slots, so pushing a block of
// the prepared size never allocates.
template <typename T> struct Fifo
{
    static constexpr int capacity = 30;

    void prepare(int numChannels, int numSamples)
    {
        static_assert(std::is_same_v<T, juce::AudioBuffer<float>>,
                      "prepare(channels, samples) is for audio blocks");
        for (auto& buffer : slots)
        {
            buffer.setSize(numChannels, numSamples, false, true, true);
            buffer.clear();
        }
    }

    void prepare(size_t numElements)
    {
        static_assert(std::is_same_v<T, std::vector<float>>, "prepare(numElements) is for vectors");
        for (auto& slot : slots)
        {
            slot.clear();
            slot.resize(numElements, 0.0f);
        }
    }

    bool push(const T& item)
    {
        auto scope = ring.write(1);
        if (scope.blockSize1 > 0)
        {
            slots[(size_t)scope.startIndex1] = item;
            return true;
        }
        return false;
    }

    bool pull(T& item)
    {
        auto scope = ring.read(1);
        if (scope.blockSize1 > 0)
        {
            item = slots[(size_t)scope.startIndex1];
            return true;
        }
        return false;
    }

    int getNumAvailableForReading() const { return ring.getNumReady(); }

private:
    std::array<T, capacity> slots;
    juce::AbstractFifo ring{capacity};
};

// Collects one channel of the audio into blocks of the prepared size. A filled block is handed
// over when the next sample arrives, so with full host blocks each block is queued one callback
// late. The audio thread only writes into storage sized by prepare().
template <typename BlockType> struct StereoSumFifo
{
    void prepare(int blockSize)
    {
        fillBuffer.setSize(1, blockSize, false, true, true);
        fillBuffer.clear();
        completedBlocks.prepare(1, blockSize);
        writeIndex = 0;
    }

    // Audio thread. Pushing copies fillBuffer into a slot that prepare() sized identically,
    // so the copy reuses the slot's storage instead of allocating.
    void updateSingleChannel(const BlockType& buffer, int channel)
    {
        if (channel < 0 || channel >= buffer.getNumChannels() || buffer.getNumSamples() <= 0 ||
            fillBuffer.getNumSamples() <= 0)
            return;

        const auto* samples = buffer.getReadPointer(channel);
        auto* destination = fillBuffer.getWritePointer(0);
        const int blockLength = fillBuffer.getNumSamples();

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            if (writeIndex == blockLength)
            {
                completedBlocks.push(fillBuffer);
                writeIndex = 0;
            }
            destination[writeIndex++] = samples[i];
        }
    }

    int getNumReadyBlocks() const { return completedBlocks.getNumAvailableForReading(); }
    bool pullBlock(BlockType& destination) { return completedBlocks.pull(destination); }

private:
    int writeIndex = 0;
    Fifo<BlockType> completedBlocks;
    BlockType fillBuffer;
};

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
    static constexpr float maxRisePerFrameDb = 3.5f;
    static constexpr float maxFallPerFrameDb = 0.15f;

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

    // Makes one frame from the first FFT-length samples of channel 0 and queues it. A shorter
    // block is zero-padded. If the queue is full the frame is dropped, but the smoothed levels
    // still advance, so the display does not stall behind a slow reader.
    void produceFFTDataForRendering(const juce::AudioBuffer<float>& samples, float floorDb)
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
        fft->performFrequencyOnlyForwardTransform(workBuffer.data());

        const int numBins = fftLength / 2;

        if (fftLength >= 2)
        {
            // With a window of mean 1, a full-scale sine on a bin centre has magnitude numBins.
            const auto binCount = static_cast<float>(numBins);

            for (int k = 0; k < numBins; ++k)
            {
                const auto index = static_cast<size_t>(k);
                const auto magnitude = workBuffer[index] / binCount;
                const auto level =
                    magnitude > 0.0f ? std::max(floorDb, 20.0f * std::log10(magnitude)) : floorDb;

                const auto previous = smoothedLevels[index];
                const auto limited = previous < level ? std::min(level, previous + maxRisePerFrameDb)
                                                      : std::max(level, previous - maxFallPerFrameDb);

                workBuffer[index] = limited;
                smoothedLevels[index] = limited;
            }
        }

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

//==============================================================================
// Turns frames into drawable lines: every second bin below the FFT's half length becomes one
// point, frequency on a log axis (20 Hz at 0, 20 kHz at the width), level on a linear dB axis.
template <typename PathType> struct AnalyzerPathGenerator
{
    void generatePath(const std::vector<float>& frame, juce::Rectangle<float> bounds, int fftLength,
                      float binWidthHz, float floorDb)
    {
        const auto top = bounds.getY();
        // The height is used as the bottom coordinate (not y + height); the view's vertical
        // offset puts the line back where it belongs.
        const auto bottom = bounds.getHeight();
        const auto width = bounds.getWidth();

        auto map = [&](float level) { return juce::jmap(level, floorDb, 0.0f, bottom, top); };

        PathType path;
        path.preallocateSpace(3 * static_cast<int>(width));

        if (frame.empty())
            return;

        path.startNewSubPath(0.0f, map(frame[0]));

        const auto numBins = static_cast<int>(std::min(frame.size(), static_cast<size_t>(fftLength / 2)));
        const auto logLow = std::log10(20.0f);

        if (fftLength >= 4)
        {
            for (int bin = 1; bin < numBins; bin += 2)
            {
                const auto y = map(frame[static_cast<size_t>(bin)]);
                if (std::isfinite(y))
                {
                    const auto frequency = static_cast<float>(bin) * binWidthHz;
                    const auto x = std::floor((std::log10(frequency) - logLow) / 3.0f * width);
                    path.lineTo(x, y);
                }
            }
        }

        pathFifo.push(path);
    }

    int getNumReadyPaths() const { return pathFifo.getNumAvailableForReading(); }
    bool pullPath(PathType& path) { return pathFifo.pull(path); }

private:
    Fifo<PathType> pathFifo;
};

//==============================================================================
// One analyzed channel: slides each collected block into a 2048-sample window, makes one frame
// per block and keeps only the newest path. Message thread only.
class PathProducer
{
public:
    explicit PathProducer(StereoSumFifo<juce::AudioBuffer<float>>& collectorToRead);

    void process(juce::Rectangle<float> fftBounds, double sampleRate);
    const juce::Path& getPath() const { return latestPath; }

    static constexpr float floorDb = -48.0f;

private:
    StereoSumFifo<juce::AudioBuffer<float>>& collector;
    juce::AudioBuffer<float> analysisBuffer;
    FFTDataGenerator<std::vector<float>> generator;
    AnalyzerPathGenerator<juce::Path> pathGenerator;
    juce::Path latestPath;

    juce::AudioBuffer<float> pulledBlock; // reused between ticks
    std::vector<float> pulledFrame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PathProducer)
};

//==============================================================================
// The live spectrum of both analyzed channels over a grid of frequency and level lines. The
// grid is drawn once per resize into an image at the display's physical resolution; each tick
// of the 60 Hz timer drains the collectors and repaints, which also redraws the response curve
// lying on top.
class SpectrumAnalyzer final : public juce::Component, public juce::Timer
{
public:
    SpectrumAnalyzer(StereoSumFifo<juce::AudioBuffer<float>>* left, StereoSumFifo<juce::AudioBuffer<float>>* right,
                     std::atomic<double>& sampleRate, bool drawGrid);
    ~SpectrumAnalyzer() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    // Local bounds less the label margins, in physical pixels.
    juce::Rectangle<int> getRenderArea() const;
    // Where the spectrum lives, in physical pixels: the render area less 4 logical pixels above
    // and below.
    juce::Rectangle<int> getAnalysisArea() const;
    // The scale the display list reports for this component (1 when there is no display).
    float getDisplayScale() const;

    const PathProducer& getLeftProducer() const { return leftProducer; }
    const PathProducer& getRightProducer() const { return rightProducer; }

    // The eighteen grid frequencies and which of them carry a label.
    static const std::array<float, 18>& gridFrequencies();
    static const std::array<int, 8>& labelledGridLines();
    static juce::String labelText(float frequency);

    static const juce::Colour leftChannelColour;
    static const juce::Colour rightChannelColour;

private:
    std::atomic<double>& sampleRate;
    bool drawGrid;
    juce::Image gridImage;
    PathProducer leftProducer;
    PathProducer rightProducer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SpectrumAnalyzer)
};
