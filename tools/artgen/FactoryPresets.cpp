// The factory preset document: ten complete state trees under one root, written as XML the
// same way the plug-in writes its own state.
#include "ArtGen.h"

#include <cstdio>

namespace artgen
{
namespace
{
// Sets the length of presetNames and of every Row's values. A preset index picks the name and the
// column at the same position.
constexpr int presetCount = 10;

const char* const presetNames[presetCount] = {
    "CLASSIC", "EASY LISTENING", "EDM", "HARD ROCK", "JAZZ", "METAL", "POP", "R&B", "ROCK", "SOUL"};

// The values that differ between presets, one row per parameter, one column per preset.
struct Row
{
    const char* id;
    // Column i belongs to presetNames[i]. The eqType rows store whole-number choices as floats;
    // eqType_5, for example, is 4 only in column 6, "POP".
    float values[presetCount];
};

const Row tunedRows[] = {
    {"eqFrequency_1", {49.23f, 116.06f, 72.21f, 114.45f, 64.58f, 91.55f, 73.98f, 103.80f, 89.03f, 114.45f}},
    {"eqFrequency_2",
     {162.23f, 114.45f, 145.09f, 145.09f, 92.83f, 122.72f, 229.95f, 153.42f, 169.16f, 145.09f}},
    {"eqFrequency_3",
     {1067.34f, 443.08f, 419.03f, 593.96f, 443.08f, 419.03f, 1000.0f, 468.52f, 569.61f, 593.96f}},
    {"eqFrequency_4",
     {1763.94f, 941.36f, 1471.29f, 1353.11f, 1839.36f, 1037.96f, 2000.0f, 941.36f, 1865.21f, 1353.11f}},
    {"eqFrequency_5",
     {2997.70f, 1972.28f, 3962.78f, 2056.61f, 3259.50f, 1865.21f, 4074.94f, 1972.28f, 4074.94f, 2056.61f}},
    {"eqFrequency_6",
     {4190.27f, 3800.30f, 13158.66f, 4885.50f, 3544.17f, 3962.78f, 8187.50f, 4074.94f, 5939.60f, 4885.50f}},
    {"eqGain_1", {5.07f, 5.06f, 7.51f, 6.75f, 5.25f, 5.62f, 10.14f, 4.87f, 9.58f, 6.75f}},
    {"eqGain_2", {-2.82f, -3.01f, -1.31f, 1.70f, 2.45f, 2.45f, 1.51f, -0.37f, 2.45f, 1.70f}},
    {"eqGain_3", {-2.82f, -0.37f, 2.08f, 3.01f, -0.37f, 3.20f, 0.0f, 4.14f, 1.88f, 3.01f}},
    {"eqGain_4", {1.88f, -0.20f, 2.44f, -0.39f, -0.20f, 2.06f, 1.69f, -0.20f, 1.50f, -0.39f}},
    {"eqGain_5", {-1.32f, 0.93f, 3.94f, 2.62f, 0.74f, 2.05f, 0.94f, 0.93f, 0.94f, 2.62f}},
    {"eqGain_6", {6.58f, 4.70f, 3.95f, 3.94f, 5.46f, 4.51f, 5.65f, 4.70f, 5.83f, 3.94f}},
    {"eqQuality_1", {0.71f, 1.13f, 0.71f, 0.90f, 1.13f, 1.74f, 0.71f, 3.13f, 0.71f, 0.90f}},
    {"eqQuality_2", {0.71f, 0.71f, 0.71f, 0.71f, 0.71f, 0.71f, 0.71f, 0.71f, 0.71f, 0.71f}},
    {"eqQuality_3", {2.13f, 2.13f, 2.13f, 3.13f, 2.13f, 3.13f, 0.71f, 2.13f, 2.59f, 3.13f}},
    {"eqQuality_4", {0.71f, 0.71f, 0.71f, 2.59f, 0.71f, 2.59f, 0.71f, 0.71f, 0.71f, 2.59f}},
    {"eqQuality_5", {0.71f, 1.40f, 1.40f, 1.40f, 1.40f, 1.40f, 0.71f, 1.40f, 0.71f, 1.40f}},
    {"eqQuality_6", {0.90f, 1.39f, 0.54f, 1.72f, 1.11f, 1.39f, 0.71f, 1.39f, 0.71f, 1.72f}},
    {"eqType_5", {3, 3, 3, 3, 3, 3, 4, 3, 3, 3}},
    {"eqType_6", {4, 4, 3, 4, 4, 4, 4, 4, 4, 4}},
};

// Values every factory preset shares.
struct Shared
{
    const char* id;
    float value;
};
// These ids have one value for all ten presets. eqType_1 to eqType_4 are fixed here, while
// eqType_5 and eqType_6 vary in tunedRows.
const Shared sharedValues[] = {
    {"dryWet", 1.0f},    {"eqBypass1", 0.0f},   {"eqBypass2", 0.0f},         {"eqBypass3", 0.0f},
    {"eqBypass4", 0.0f}, {"eqBypass5", 0.0f},   {"eqBypass6", 0.0f},         {"eqType_1", 1.0f},
    {"eqType_2", 2.0f},  {"eqType_3", 2.0f},    {"eqType_4", 3.0f},          {"inGain", 1.0f},
    {"outGain", 1.0f},   {"prePostMode", 1.0f}, {"processStereoMode", 1.0f},
};

// Saved state lists its parameters in character-code order of their identifiers.
const char* const parameterOrder[] = {
    "dryWet",        "eqBypass1",     "eqBypass2",     "eqBypass3",     "eqBypass4",        "eqBypass5",
    "eqBypass6",     "eqFrequency_1", "eqFrequency_2", "eqFrequency_3", "eqFrequency_4",    "eqFrequency_5",
    "eqFrequency_6", "eqGain_1",      "eqGain_2",      "eqGain_3",      "eqGain_4",         "eqGain_5",
    "eqGain_6",      "eqQuality_1",   "eqQuality_2",   "eqQuality_3",   "eqQuality_4",      "eqQuality_5",
    "eqQuality_6",   "eqType_1",      "eqType_2",      "eqType_3",      "eqType_4",         "eqType_5",
    "eqType_6",      "inGain",        "outGain",       "prePostMode",   "processStereoMode"};

// Searches the tuned rows before the shared values, so an id listed in both takes its tuned value.
// The preset index must lie in 0 to presetCount - 1, since nothing here checks it.
float valueFor(const juce::String& id, int preset)
{
    for (const auto& row : tunedRows)
        if (id == row.id)
            return row.values[preset];
    for (const auto& shared : sharedValues)
        if (id == shared.id)
            return shared.value;
    // Reached only when an id is in neither table; debug builds stop here, and release builds
    // write 0.
    jassertfalse;
    return 0.0f;
}

// Parameters hold single-precision values; state text carries them with 16 significant digits.
juce::String formatValue(float value)
{
    // Forty bytes hold any "%.16g" rendering: at most 16 digits plus a sign, a point and an
    // exponent.
    char text[40];
    // Widening to double and printing 16 significant digits shows the float's stored binary value,
    // so 0.71f is written as 0.7099999785423279, not 0.71.
    std::snprintf(text, sizeof(text), "%.16g", (double)value);
    return text;
}
} // namespace

// Under one "Presets" root, each preset gets a "TandrelEQ" element with its name and 35 PARAM
// children. Each PARAM holds an id and a value, so the presets differ only in their names and
// values.
juce::String makeFactoryPresetDocument()
{
    juce::XmlElement root("Presets");
    for (int preset = 0; preset < presetCount; ++preset)
    {
        auto* state = root.createNewChildElement("TandrelEQ");
        state->setAttribute("presetName", presetNames[preset]);
        // Walking parameterOrder, not the two value tables, fixes the output order whatever order
        // those tables use. Every id here must be found in tunedRows or sharedValues.
        for (const char* id : parameterOrder)
        {
            auto* param = state->createNewChildElement("PARAM");
            param->setAttribute("id", id);
            param->setAttribute("value", formatValue(valueFor(id, preset)));
        }
    }
    return root.toString();
}

} // namespace artgen
