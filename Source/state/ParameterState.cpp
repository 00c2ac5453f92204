// Checks on trees that are about to replace the parameter state.
#include "state/ParameterState.h"

#include <cmath>
#include <cstdlib>

namespace ParameterState
{
namespace
{
const juce::Identifier idProperty{"id"};
const juce::Identifier valueProperty{"value"};

// Text passes only when it uses digit, sign, point and exponent characters, holds a digit, and
// strtod consumes all of it. "1.5e3" passes. "1e" and "--1" fail because strtod stops early. "nan"
// and "inf" never reach strtod.
bool isNumberText(const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || !trimmed.containsOnly("0123456789+-.eE"))
        return false;
    // Needs at least one digit, and the framework's reader must use every character.
    if (!trimmed.containsAnyOf("0123456789"))
        return false;
    auto* start = trimmed.toRawUTF8();
    char* end = nullptr;
    std::strtod(start, &end);
    return end != nullptr && *end == '\0';
}
} // namespace

// Text must be a complete finite number, integers and booleans pass, and doubles pass when finite.
// Any other var kind, such as void, an array or an object, is refused.
bool isUsableValue(const juce::var& value)
{
    if (value.isString())
        return isNumberText(value.toString()) && std::isfinite(value.toString().getDoubleValue());
    if (value.isInt() || value.isInt64() || value.isBool())
        return true;
    if (value.isDouble())
        return std::isfinite(static_cast<double>(value));
    return false;
}

int keepCurrentValuesInPlaceOfUnusableOnes(juce::ValueTree& tree, juce::AudioProcessorValueTreeState& state)
{
    int replaced = 0;
    // Only children whose id names a store parameter and that carry a value are examined; every
    // other child passes through unchanged.
    for (auto child : tree)
    {
        const auto id = child.getProperty(idProperty).toString();
        auto* parameter = id.isNotEmpty() ? state.getParameter(id) : nullptr;
        if (parameter == nullptr || !child.hasProperty(valueProperty))
            continue;

        const auto& value = child.getProperty(valueProperty);
        if (!isUsableValue(value))
        {
            // The current value is written in real units, not normalised, because the tree's
            // values are read back as real units.
            child.setProperty(valueProperty, parameter->convertFrom0to1(parameter->getValue()), nullptr);
            ++replaced;
            continue;
        }

        // A number outside the range is stored as the value the parameter takes from it, so the
        // state never says something the parameter does not hold.
        const auto& range = parameter->getNormalisableRange();
        const auto number = value.isString() ? value.toString().getDoubleValue() : static_cast<double>(value);
        // For example, a band gain of 30 against the range -24..24 is clamped to 24, snapped to
        // the range's step and written back, and it counts as replaced.
        if (number < range.start || number > range.end)
        {
            const auto clamped = (float)juce::jlimit((double)range.start, (double)range.end, number);
            child.setProperty(valueProperty, range.snapToLegalValue(clamped), nullptr);
            ++replaced;
        }
    }
    return replaced;
}
void addMissingParameters(juce::ValueTree& tree, juce::AudioProcessorValueTreeState& state,
                          const std::function<bool(const juce::RangedAudioParameter&)>& keepsCurrent)
{
    for (auto* parameter : state.processor.getParameters())
    {
        auto* withId = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        if (withId == nullptr || tree.getChildWithProperty(idProperty, withId->getParameterID()).isValid())
            continue;
        // A parameter already named by a child is left alone. A missing one gets a PARAM child
        // holding its current or default value, chosen by keepsCurrent, converted to real units.
        const float normalised = keepsCurrent(*withId) ? withId->getValue() : withId->getDefaultValue();
        juce::ValueTree child("PARAM");
        child.setProperty(idProperty, withId->getParameterID(), nullptr);
        child.setProperty(valueProperty, withId->convertFrom0to1(normalised), nullptr);
        tree.appendChild(child, nullptr);
    }
}
} // namespace ParameterState
