// Reading a saved state chunk without trusting anything it declares.
#include "state/StateTreeReader.h"

#include <cstring>
#include <limits>

namespace
{
// Reads the binary form of a state tree without trusting anything it declares. The framework's
// own reader believes every count and length in the data, so a damaged session could make it
// allocate without bound or read past the end. This reader checks each count against the bytes
// that are really left, limits nesting, and accepts the data only if it is consumed exactly.
class StateTreeReader
{
public:
    StateTreeReader(const void* data, size_t size) : bytes(static_cast<const juce::uint8*>(data)), end(size)
    {
    }

    juce::ValueTree read()
    {
        // Bytes after a complete tree are ignored, as the framework's reader ignores them.
        juce::ValueTree tree;
        if (!readTree(tree, 0))
            return {};
        return tree;
    }

private:
    static constexpr int maxDepth = 16;

    size_t remaining() const { return end - position; }

    bool readByte(juce::uint8& value)
    {
        if (remaining() < 1)
            return false;
        value = bytes[position++];
        return true;
    }

    bool readCompressedInt(int& value)
    {
        juce::uint8 sizeByte = 0;
        if (!readByte(sizeByte))
            return false;
        if (sizeByte == 0)
        {
            value = 0;
            return true;
        }
        const int numBytes = sizeByte & 0x7f;
        if (numBytes > 4 || remaining() < (size_t)numBytes)
            return false;

        juce::uint32 raw = 0;
        for (int i = 0; i < numBytes; ++i)
            raw |= (juce::uint32)bytes[position++] << (8 * i);

        if (raw > (juce::uint32)std::numeric_limits<int>::max())
            return false;
        value = (sizeByte & 0x80) != 0 ? -(int)raw : (int)raw;
        return true;
    }

    bool readString(juce::String& text)
    {
        const auto* start = bytes + position;
        const auto* terminator = static_cast<const juce::uint8*>(std::memchr(start, 0, remaining()));
        if (terminator == nullptr)
            return false;
        const auto length = (size_t)(terminator - start);
        text = juce::String::fromUTF8(reinterpret_cast<const char*>(start), (int)length);
        position += length + 1;
        return true;
    }

    // Numbers are stored little-endian, whatever the machine.
    template <typename T> bool readLittleEndian(T& value)
    {
        if (remaining() < sizeof(T))
            return false;
        juce::uint64 raw = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            raw |= (juce::uint64)bytes[position + i] << (8 * i);
        static_assert(sizeof(T) == 4 || sizeof(T) == 8, "4 or 8 byte numbers only");
        if constexpr (sizeof(T) == 4)
        {
            const auto narrow = (juce::uint32)raw;
            std::memcpy(&value, &narrow, sizeof(T));
        }
        else
        {
            std::memcpy(&value, &raw, sizeof(T));
        }
        position += sizeof(T);
        return true;
    }

    bool readVar(juce::var& value, int depth)
    {
        int numBytes = 0;
        if (!readCompressedInt(numBytes) || numBytes < 0 || (size_t)numBytes > remaining())
            return false;
        if (numBytes == 0)
        {
            value = juce::var();
            return true;
        }

        const size_t payloadEnd = position + (size_t)numBytes;
        juce::uint8 marker = 0;
        readByte(marker);

        switch (marker)
        {
        case 1:
        {
            juce::uint32 v = 0;
            if (!readLittleEndian(v))
                return false;
            value = (int)v;
            break;
        }
        case 2:
            value = true;
            break;
        case 3:
            value = false;
            break;
        case 4:
        {
            double v = 0;
            if (!readLittleEndian(v))
                return false;
            value = v;
            break;
        }
        case 5:
        {
            // The text is stored with its terminating zero.
            const auto* start = bytes + position;
            const auto* terminator =
                static_cast<const juce::uint8*>(std::memchr(start, 0, payloadEnd - position));
            const auto length = terminator != nullptr ? (size_t)(terminator - start) : payloadEnd - position;
            value = juce::String::fromUTF8(reinterpret_cast<const char*>(start), (int)length);
            position = payloadEnd;
            break;
        }
        case 6:
        {
            juce::int64 v = 0;
            if (!readLittleEndian(v))
                return false;
            value = v;
            break;
        }
        case 7:
        {
            if (depth >= maxDepth)
                return false;
            int count = 0;
            if (!readCompressedInt(count) || count < 0 || (size_t)count > payloadEnd - position)
                return false;
            juce::Array<juce::var> items;
            for (int i = 0; i < count; ++i)
            {
                juce::var item;
                if (!readVar(item, depth + 1) || position > payloadEnd)
                    return false;
                items.add(item);
            }
            value = items;
            break;
        }
        case 8:
        {
            value = juce::MemoryBlock(bytes + position, payloadEnd - position);
            position = payloadEnd;
            break;
        }
        default:
            position = payloadEnd;
            value = juce::var();
            break;
        }

        // The declared size must match what the value really took.
        return position == payloadEnd;
    }

    bool readTree(juce::ValueTree& tree, int depth)
    {
        if (depth >= maxDepth)
            return false;

        juce::String type;
        if (!readString(type) || type.isEmpty())
            return false;

        tree = juce::ValueTree(juce::Identifier(type));

        int numProperties = 0;
        // Each property takes at least three bytes: a one-letter name, its terminator and a size.
        if (!readCompressedInt(numProperties) || numProperties < 0 || (size_t)numProperties > remaining() / 3)
            return false;

        for (int i = 0; i < numProperties; ++i)
        {
            juce::String name;
            juce::var value;
            if (!readString(name) || name.isEmpty() || !readVar(value, depth))
                return false;
            tree.setProperty(juce::Identifier(name), value, nullptr);
        }

        int numChildren = 0;
        // A child takes at least four bytes: a one-letter type, its terminator and two counts.
        if (!readCompressedInt(numChildren) || numChildren < 0 || (size_t)numChildren > remaining() / 4)
            return false;

        for (int i = 0; i < numChildren; ++i)
        {
            juce::ValueTree child;
            if (!readTree(child, depth + 1))
                return false;
            tree.appendChild(child, nullptr);
        }
        return true;
    }

    const juce::uint8* bytes;
    size_t end;
    size_t position = 0;
};

} // namespace

juce::ValueTree readStateTree(const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return {};
    return StateTreeReader(data, size).read();
}
