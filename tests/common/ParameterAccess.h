// Reaching a plug-in's parameters from outside it, as the tests, the benchmarks and the headless
// demo do: through a parameter store by plain value, or among the parameters a host sees, by name.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace parameteraccess
{
// Sets a parameter to a plain (not normalised) value and notifies the host, as automation or a
// gesture would.
inline void setPlain(juce::RangedAudioParameter& parameter, float plain)
{
    parameter.setValueNotifyingHost(parameter.convertTo0to1(plain));
}

// The same for a parameter of a parameter store, by identifier.
inline void setPlain(juce::AudioProcessorValueTreeState& state, juce::StringRef id, float plain)
{
    auto* parameter = state.getParameter(id);
    jassert(parameter != nullptr);
    if (parameter != nullptr)
        parameter->setValueNotifyingHost(parameter->convertTo0to1(plain));
}

// A parameter's current plain value.
inline float getPlain(juce::AudioProcessorValueTreeState& state, juce::StringRef id)
{
    auto* parameter = state.getParameter(id);
    jassert(parameter != nullptr);
    return parameter != nullptr ? parameter->convertFrom0to1(parameter->getValue()) : 0.0f;
}

// The parameter a host shows under `name` (a hosted instance's parameters have no identifiers the
// host could use), or nullptr.
inline juce::AudioProcessorParameter* findByName(juce::AudioProcessor& p, const juce::String& name)
{
    for (auto* parameter : p.getParameters())
        if (parameter->getName(100) == name)
            return parameter;
    return nullptr;
}
} // namespace parameteraccess
