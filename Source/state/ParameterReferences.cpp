// Looks the typed parameters up once, by the identifiers of the parameter table.
#include "state/ParameterReferences.h"

#include <utility>

namespace
{
// Finds the parameter by identifier and casts it to the type the table gave it. The assertion
// stops a debug build when either the lookup or the cast yields null.
template <typename Parameter> Parameter& lookUp(juce::AudioProcessorValueTreeState& state, const char* id)
{
    auto* parameter = dynamic_cast<Parameter*>(state.getParameter(id));
    jassert(parameter != nullptr);
    return *parameter;
}

// Gathers one band's six parameters in the field order of BandParameters, which the brace
// initialisation of its reference members follows.
BandParameters lookUpBand(juce::AudioProcessorValueTreeState& state, size_t band)
{
    return {lookUp<juce::AudioParameterBool>(state, ParamIDs::bandBypass[band]),
            lookUp<juce::AudioParameterChoice>(state, ParamIDs::bandType[band]),
            lookUp<juce::AudioParameterFloat>(state, ParamIDs::bandFrequency[band]),
            lookUp<juce::AudioParameterFloat>(state, ParamIDs::bandGain[band]),
            lookUp<juce::AudioParameterFloat>(state, ParamIDs::bandQuality[band]),
            lookUp<juce::AudioParameterChoice>(state, ParamIDs::bandPlacement[band])};
}

// Expands to one lookUpBand call per index, so the array of reference-holding structs is built in
// place. Such an array cannot be default-constructed and filled afterwards.
template <size_t... band>
std::array<BandParameters, sizeof...(band)> lookUpBands(juce::AudioProcessorValueTreeState& state,
                                                        std::index_sequence<band...>)
{
    return {lookUpBand(state, band)...};
}
} // namespace

// Each member is bound once, here, in declaration order. Afterwards no identifier is looked up
// again through these references.
ParameterReferences::ParameterReferences(juce::AudioProcessorValueTreeState& state)
    : inGain(lookUp<juce::AudioParameterFloat>(state, ParamIDs::inGain)),
      outGain(lookUp<juce::AudioParameterFloat>(state, ParamIDs::outGain)),
      bands(lookUpBands(state, std::make_index_sequence<ParamIDs::numBands>())),
      processStereoMode(lookUp<juce::AudioParameterBool>(state, ParamIDs::processStereoMode)),
      prePostMode(lookUp<juce::AudioParameterBool>(state, ParamIDs::prePostMode)),
      dryWet(lookUp<juce::AudioParameterFloat>(state, ParamIDs::dryWet)),
      responseMode(lookUp<juce::AudioParameterChoice>(state, ParamIDs::responseMode))
{
}
