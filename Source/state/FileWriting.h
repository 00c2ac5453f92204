// Writing a file so that a failure never leaves it damaged: presets and the editor settings.
#pragma once

#include <juce_core/juce_core.h>

// Replaces `target` with `content` only once every byte is on disk: the bytes go to a hidden
// temporary file in the same folder (removed again on any failure), whose size on disk decides
// (a short write on a full disk or under a file size limit can pass unnoticed by the stream),
// and a rename then replaces the old file in one step. On failure the old file stays as it was.
bool writeFileWhole(const juce::File& target, const juce::MemoryBlock& content);
