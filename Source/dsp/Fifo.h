// Moving audio from the real-time thread to the editor: a fixed-size lock-free queue and the
// per-channel sample collector the processor feeds once per block.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <type_traits>
#include <utility>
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
        return useSlot(ring.write(1), [&](T& slot) { slot = item; });
    }

    bool pull(T& item)
    {
        return useSlot(ring.read(1), [&](T& slot) { item = slot; });
    }

    // As push and pull, but the item is exchanged with the slot's (older) content instead of
    // copied: for items that own storage (paths), which then moves round without allocating.
    bool exchangeIn(T& item)
    {
        return useSlot(ring.write(1), [&](T& slot) { std::swap(slot, item); });
    }

    bool exchangeOut(T& item)
    {
        return useSlot(ring.read(1), [&](T& slot) { std::swap(slot, item); });
    }

    int getNumAvailableForReading() const { return ring.getNumReady(); }

private:
    // The scope's one slot, if the ring had one, given to `use`; the scope hands it over when it ends.
    template <typename Scope, typename Use> bool useSlot(const Scope& scope, Use&& use)
    {
        if (scope.blockSize1 <= 0)
            return false;
        use(slots[(size_t)scope.startIndex1]);
        return true;
    }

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
