// Checks a tree read from a host session or a preset file before it becomes the whole parameter
// state, so one damaged value never costs the user a session or a preset.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace ParameterState
{
// True for a number, or a text that is wholly a number, that is finite.
bool isUsableValue(const juce::var& value);

// The parameter store binds every child whose "id" names one of its parameters, whatever the
// child's type, and takes its "value". Every such value that is not usable is replaced by the
// parameter's current value, so that parameter keeps its value and the rest still loads; a
// number outside the parameter's range is replaced by the value the parameter takes from it.
// Returns how many values were replaced.
int keepCurrentValuesInPlaceOfUnusableOnes(juce::ValueTree& tree, juce::AudioProcessorValueTreeState& state);

// Gives every parameter the tree does not mention a child with a value: its current value where
// `keepsCurrent` says so, its default otherwise. (Left to itself the parameter store would set
// such a parameter to its default without writing any value into the tree, and a preset saved
// from that state would hold a child without a value.)
void addMissingParameters(juce::ValueTree& tree, juce::AudioProcessorValueTreeState& state,
                          const std::function<bool(const juce::RangedAudioParameter&)>& keepsCurrent);
} // namespace ParameterState
