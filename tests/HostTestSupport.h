// Loading the built (or installed) VST3 and LV2 binaries through JUCE's hosting classes, for the
// host-level tests. By default the binaries of this build are used; the package test points
// TANDREL_VST3_BUNDLE_UNDER_TEST and TANDREL_LV2_BUNDLE_UNDER_TEST at an installed copy.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ParameterAccess.h"
#include "TestSupport.h"

#include <cstdlib>
#include <memory>

namespace hosttest
{
inline juce::File fromEnvironment(const char* name, const juce::File& fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != 0 ? juce::File(value) : fallback;
}

// The .vst3 bundle: the module sits at <bundle>/Contents/<arch>/<name>.so.
inline juce::File vst3Bundle()
{
    return fromEnvironment(
        "TANDREL_VST3_BUNDLE_UNDER_TEST",
        juce::File(TANDREL_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory());
}

inline juce::File lv2Bundle()
{
    return fromEnvironment("TANDREL_LV2_BUNDLE_UNDER_TEST", juce::File(TANDREL_LV2_BUNDLE));
}

// JUCE's LV2 host finds plug-ins by URI in ~/.lv2 and the system folders, and ignores LV2_PATH.
// HOME is pointed at a private folder holding a copy of the bundle under test before any LV2
// world is created, so an installed copy can never stand in for the one under test.
class PrivateLv2Home
{
public:
    PrivateLv2Home()
    {
        const auto bundle = lv2Bundle();
        bundle.copyDirectoryTo(home.get().getChildFile(".lv2").getChildFile(bundle.getFileName()));
    }

    static bool systemHasAnotherCopy()
    {
        for (auto folder : {"/usr/lib/lv2", "/usr/local/lib/lv2"})
            for (const auto& entry :
                 juce::File(folder).findChildFiles(juce::File::findDirectories, false, "*.lv2"))
                if (entry.getChildFile("manifest.ttl").loadFileAsString().contains(TANDREL_LV2_URI))
                    return true;
        return false;
    }

private:
    testsupport::TemporaryFolder home;
    testsupport::ScopedHome scopedHome{home.get()};
};

inline std::unique_ptr<juce::AudioPluginFormat> formatFor(bool vst3)
{
    if (vst3)
        return std::make_unique<juce::VST3PluginFormat>();
    return std::make_unique<juce::LV2PluginFormat>();
}

inline std::unique_ptr<juce::PluginDescription> describe(bool vst3, juce::String& error)
{
    auto format = formatFor(vst3);
    juce::OwnedArray<juce::PluginDescription> types;
    const auto identifier = vst3 ? vst3Bundle().getFullPathName() : juce::String(TANDREL_LV2_URI);
    format->findAllTypesForFile(types, identifier);
    if (types.isEmpty())
    {
        error = "no plug-in found at " + identifier;
        return nullptr;
    }
    return std::make_unique<juce::PluginDescription>(*types[0]);
}

inline std::unique_ptr<juce::AudioPluginInstance> load(bool vst3, double sampleRate, int blockSize,
                                                       juce::String& error)
{
    auto description = describe(vst3, error);
    if (description == nullptr)
        return nullptr;
    return formatFor(vst3)->createInstanceFromDescription(*description, sampleRate, blockSize, error);
}

using parameteraccess::findByName;

// The normalised value a host sends for a plain value: VST3 follows the parameter's skew, the
// LV2 host maps the plain range linearly. `local` is the parameter in an in-process instance.
inline float hostNormalised(bool vst3, const juce::RangedAudioParameter& local, float plain)
{
    if (vst3)
        return local.convertTo0to1(plain);
    const auto& range = local.getNormalisableRange();
    return (plain - range.start) / (range.end - range.start);
}
} // namespace hosttest
