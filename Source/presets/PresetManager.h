// Stores, lists, loads, saves and deletes presets: the factory presets carried inside the
// plug-in and the user presets kept as one XML file each in the user preset folder. The
// current preset name lives on the parameter state itself, so it travels with the session.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// One entry of the preset list.
struct PresetRef
{
    juce::String name;
    bool isFactory = false;

    bool operator==(const PresetRef& other) const
    {
        return isFactory == other.isFactory && name.compare(other.name) == 0;
    }
    bool operator!=(const PresetRef& other) const { return !(*this == other); }
};

class PresetManager : public juce::ValueTree::Listener
{
public:
    static const juce::String extension;
    static const juce::String presetNameProperty;
    // Left in the user folder once the presets of the old folder have been copied into it.
    static const juce::String copiedFromOldFolderMarker;

    PresetManager(juce::AudioProcessorValueTreeState& state, juce::ValueTree factoryPresetTree);
    ~PresetManager() override;

    // User presets sorted by name (code-point order), then the factory presets in document order.
    std::vector<PresetRef> getAllPresets() const;
    juce::StringArray getUserPresets() const;
    juce::StringArray getFactoryPresets() const;

    // Replaces the whole state with the preset. A missing, unreadable or foreign file, or a
    // name that does not stay inside the user folder, changes nothing.
    void loadPreset(const PresetRef& preset);
    // Writes the current state as a user preset and loads it back. False when the name is
    // refused or the file could not be written; the live state and the files are then unchanged.
    bool savePreset(const juce::String& name);
    // Deletes the user preset file of that name; factory presets cannot be deleted.
    void deletePreset(const juce::String& name);

    // The neighbour of `position` in a list of `count` (> 0) entries, wrapping at both ends; the
    // one rule for stepping through presets, used here and by the preset strip.
    static int steppedPosition(int position, int count, bool next) noexcept
    {
        return ((position + (next ? 1 : -1)) % count + count) % count;
    }

    // Load the neighbour in the full list, wrapping at both ends; return its position or -1.
    int loadNextPreset(const PresetRef& preset);
    int loadPreviousPreset(const PresetRef& preset);

    juce::String getCurrentPresetName() const;

    // Where user presets live: on Linux $XDG_DATA_HOME/Tandrel/<plug-in name>, or
    // ~/.local/share/Tandrel/<plug-in name> when the variable is unset or not an absolute path.
    static juce::File userPresetFolderFor(const juce::String& pluginName);
    // Where earlier versions kept them on every system: ~/Library/Audio/Presets/Tandrel/<name>.
    static juce::File oldUserPresetFolderFor(const juce::String& pluginName);
    // Copies the presets of `oldFolder` into `folder`, once per folder: a file of the same name
    // already in `folder` is kept, and `oldFolder` is only read. Returns how many were copied.
    static int copyPresetsFromOldFolder(const juce::File& oldFolder, const juce::File& folder);

    // The user preset folder, fixed at construction.
    const juce::File& getUserDirectory() const noexcept { return defaultUserDirectory; }
    // True when a user preset file of that name exists.
    bool userPresetExists(const juce::String& name) const;

    void valueTreeRedirected(juce::ValueTree& treeWhichHasBeenChanged) override;

    // True when `name` + extension names a file directly inside the user folder: not empty or
    // blank, no path separator, not "." or "..", so no name can reach outside the folder.
    static bool isUsableUserPresetName(const juce::String& name);

private:
    void initialiseDirectoriesLocation();
    void createUserPresetsFolder();
    int loadNextPrevPreset(const PresetRef& preset, bool next);

    // The preset file for a user name, or an empty File when the name is refused.
    juce::File userPresetFile(const juce::String& name) const;
    // A tree this plug-in can take as its whole state, or an invalid tree.
    juce::ValueTree readUserPreset(const juce::File& file) const;
    bool isStateTreeOfThisPlugin(const juce::ValueTree& tree) const;
    juce::ValueTree findFactoryPreset(const juce::String& name) const;

    juce::AudioProcessorValueTreeState& valueTreeState;
    juce::File defaultUserDirectory;
    juce::Value currentPreset;
    juce::ValueTree factoryPresets;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetManager)
};
