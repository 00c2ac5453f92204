// Reading the binary form of a state tree from a host's session chunk, safely.
#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>

// The tree stored at the start of `data`, or an invalid tree when the bytes do not begin with a
// complete, well-formed tree (bytes after it are ignored). The framework's own reader believes every count
// and length in the data, so a damaged session could make it allocate without bound or read past the end;
// this one checks each count against the bytes that are really left and limits nesting.
juce::ValueTree readStateTree(const void* data, size_t size);
