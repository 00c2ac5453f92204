// Preset storage and recall. File access is kept to the user preset folder: every name is
// checked before it becomes a path, files are validated before they replace the state, and
// saves go through a temporary file so a failed write never costs the user a good preset.
#include "presets/PresetManager.h"

#include "state/FileWriting.h"
#include "state/ParameterState.h"

#include <algorithm>
#include <cstdlib>

const juce::String PresetManager::extension{".preset"};
const juce::String PresetManager::presetNameProperty{"presetName"};
const juce::String PresetManager::copiedFromOldFolderMarker{".copied-from-old-folder"};

namespace
{
const juce::Identifier paramType{"PARAM"};
const juce::Identifier paramIdProperty{"id"};

// A preset is a few kilobytes; anything far larger is not one of ours, and reading it whole on
// the message thread would stall the host's interface.
constexpr juce::int64 maxUserPresetFileBytes = 1 << 20;
} // namespace

PresetManager::PresetManager(juce::AudioProcessorValueTreeState& state, juce::ValueTree factoryPresetTree)
    : valueTreeState(state), factoryPresets(std::move(factoryPresetTree))
{
    initialiseDirectoriesLocation();
    createUserPresetsFolder();

    valueTreeState.state.addListener(this);
    valueTreeState.state.setProperty(presetNameProperty, juce::String(), nullptr);
    currentPreset.referTo(valueTreeState.state.getPropertyAsValue(presetNameProperty, nullptr));
}

// The processor destroys its parameter state before this manager, so the state is not touched here.
PresetManager::~PresetManager() = default;

juce::File PresetManager::userPresetFolderFor(const juce::String& pluginName)
{
#if JUCE_LINUX || JUCE_BSD
    // User data belongs under $XDG_DATA_HOME; the basedir rules say a relative value is ignored.
    const auto* dataHome = std::getenv("XDG_DATA_HOME");
    const juce::String configured =
        dataHome != nullptr ? juce::String(juce::CharPointer_UTF8(dataHome)) : juce::String();
    const auto base =
        juce::File::isAbsolutePath(configured) ? juce::File(configured) : juce::File("~/.local/share");
    return base.getChildFile("Tandrel").getChildFile(pluginName);
#else
    return oldUserPresetFolderFor(pluginName);
#endif
}

juce::File PresetManager::oldUserPresetFolderFor(const juce::String& pluginName)
{
    return juce::File("~/Library/Audio/Presets/Tandrel").getChildFile(pluginName);
}

int PresetManager::copyPresetsFromOldFolder(const juce::File& oldFolder, const juce::File& folder)
{
    if (oldFolder == folder || !oldFolder.isDirectory())
        return 0;

    // Done once: a preset the user deletes here later must not come back from the old folder.
    const auto marker = folder.getChildFile(copiedFromOldFolderMarker);
    if (marker.exists() || !folder.createDirectory())
        return 0;

    int copied = 0;
    for (const auto& file : oldFolder.findChildFiles(juce::File::findFiles, false, "*" + extension,
                                                     juce::File::FollowSymlinks::no))
    {
        const auto target = folder.getChildFile(file.getFileName());
        if (!isUsableUserPresetName(file.getFileNameWithoutExtension()) || target.exists() ||
            file.getSize() > maxUserPresetFileBytes)
            continue;

        if (file.copyFileTo(target))
            ++copied;
    }

    marker.replaceWithText("Presets from " + oldFolder.getFullPathName() + " were copied here once.\n");
    return copied;
}

void PresetManager::initialiseDirectoriesLocation()
{
    const auto name = valueTreeState.processor.getName();
    defaultUserDirectory = userPresetFolderFor(name);
    copyPresetsFromOldFolder(oldUserPresetFolderFor(name), defaultUserDirectory);
}

void PresetManager::createUserPresetsFolder()
{
    if (!defaultUserDirectory.exists())
        defaultUserDirectory.createDirectory();
}

bool PresetManager::userPresetExists(const juce::String& name) const
{
    return userPresetFile(name).existsAsFile();
}

bool PresetManager::isUsableUserPresetName(const juce::String& name)
{
    // juce::String ends at the first NUL, so a name with an embedded NUL arrives here already
    // cut short and is judged on what is left of it.
    if (name.trim().isEmpty())
        return false;

    if (name.containsAnyOf("/\\"))
        return false;

    return name != "." && name != "..";
}

juce::File PresetManager::userPresetFile(const juce::String& name) const
{
    if (!isUsableUserPresetName(name))
        return {};

    const auto file = defaultUserDirectory.getChildFile(name + extension);

    // Second line of defence: whatever the name, the file must sit directly in the folder.
    if (file.getParentDirectory() != defaultUserDirectory)
        return {};

    return file;
}

std::vector<PresetRef> PresetManager::getAllPresets() const
{
    std::vector<PresetRef> presets;

    for (const auto& file : defaultUserDirectory.findChildFiles(juce::File::findFiles, false, "*" + extension,
                                                                juce::File::FollowSymlinks::yes))
    {
        const auto name = file.getFileNameWithoutExtension();

        // A name that could not be loaded back (such as "." from a file named "..preset") is not offered.
        if (isUsableUserPresetName(name))
            presets.push_back({name, false});
    }

    std::sort(presets.begin(), presets.end(),
              [](const PresetRef& a, const PresetRef& b) { return a.name.compare(b.name) < 0; });

    for (const auto& child : factoryPresets)
    {
        const auto name = child.getProperty(presetNameProperty).toString();

        if (name.isNotEmpty())
            presets.push_back({name, true});
    }

    return presets;
}

juce::StringArray PresetManager::getUserPresets() const
{
    juce::StringArray names;

    for (const auto& preset : getAllPresets())
        if (!preset.isFactory)
            names.add(preset.name);

    return names;
}

juce::StringArray PresetManager::getFactoryPresets() const
{
    juce::StringArray names;

    for (const auto& child : factoryPresets)
    {
        const auto name = child.getProperty(presetNameProperty).toString();

        if (name.isNotEmpty())
            names.add(name);
    }

    return names;
}

bool PresetManager::isStateTreeOfThisPlugin(const juce::ValueTree& tree) const
{
    if (!tree.isValid() || !tree.hasType(valueTreeState.state.getType()))
        return false;

    // At least one PARAM child must name one of our parameters; otherwise the tree would only
    // rename the current preset without recalling anything.
    for (const auto& child : tree)
        if (child.hasType(paramType) &&
            valueTreeState.getParameter(child.getProperty(paramIdProperty).toString()) != nullptr)
            return true;

    return false;
}

juce::ValueTree PresetManager::readUserPreset(const juce::File& file) const
{
    if (!file.existsAsFile() || file.getSize() > maxUserPresetFileBytes)
        return {};

    // Parsed from text, not from the file: a document parsed with a file source may pull in
    // external entities, which would read files outside the preset folder.
    juce::XmlDocument document(file.loadFileAsString());
    const auto xml = document.getDocumentElement();

    if (xml == nullptr)
        return {};

    auto tree = juce::ValueTree::fromXml(*xml);
    return isStateTreeOfThisPlugin(tree) ? tree : juce::ValueTree();
}

juce::ValueTree PresetManager::findFactoryPreset(const juce::String& name) const
{
    for (const auto& child : factoryPresets)
        if (child.getProperty(presetNameProperty).toString().compare(name) == 0)
            return isStateTreeOfThisPlugin(child) ? child.createCopy() : juce::ValueTree();

    return {};
}

void PresetManager::loadPreset(const PresetRef& preset)
{
    if (preset.name.isEmpty())
        return;

    auto tree =
        preset.isFactory ? findFactoryPreset(preset.name) : readUserPreset(userPresetFile(preset.name));

    if (!tree.isValid())
        return;

    // A damaged value (say "nan") skips that parameter; the rest of the preset still loads.
    ParameterState::keepCurrentValuesInPlaceOfUnusableOnes(tree, valueTreeState);
    // A preset sets everything: what it does not mention (it was saved before a parameter
    // existed) takes the parameter's default, the sound the preset had then.
    ParameterState::addMissingParameters(tree, valueTreeState,
                                         [](const juce::RangedAudioParameter&) { return false; });

    valueTreeState.replaceState(tree);
    currentPreset.setValue(preset.name);
}

bool PresetManager::savePreset(const juce::String& name)
{
    const auto file = userPresetFile(name);

    if (file == juce::File())
        return false;

    // copyState() first writes pending parameter values into the tree, so a value changed
    // moments ago is saved too.
    auto copy = valueTreeState.copyState();
    copy.setProperty(presetNameProperty, name, nullptr);

    const auto xml = copy.createXml();

    if (xml == nullptr)
        return false;

    juce::MemoryOutputStream text;
    xml->writeTo(text, juce::XmlElement::TextFormat());

    // A failed write leaves any older file of that name in place and the live state as it is:
    // loading the older file back would throw the user's edits away.
    if (!writeFileWhole(file, text.getMemoryBlock()))
        return false;

    loadPreset({name, false});
    return true;
}

void PresetManager::deletePreset(const juce::String& name)
{
    if (name.isEmpty())
        return;

    const auto file = userPresetFile(name);

    if (file == juce::File() || !file.existsAsFile())
        return;

    if (file.deleteFile())
        currentPreset.setValue(juce::String());
}

int PresetManager::loadNextPreset(const PresetRef& preset)
{
    return loadNextPrevPreset(preset, true);
}

int PresetManager::loadPreviousPreset(const PresetRef& preset)
{
    return loadNextPrevPreset(preset, false);
}

int PresetManager::loadNextPrevPreset(const PresetRef& preset, bool next)
{
    const auto presets = getAllPresets();
    const auto count = static_cast<int>(presets.size());

    if (count == 0)
        return -1;

    // A preset that is not in the list counts as standing just before position 0.
    const auto found = std::find(presets.begin(), presets.end(), preset);
    const auto index = static_cast<int>(std::distance(presets.begin(), found));

    const auto target = steppedPosition(index, count, next);
    loadPreset(presets[static_cast<size_t>(target)]);
    return target;
}

juce::String PresetManager::getCurrentPresetName() const
{
    return currentPreset.toString();
}

void PresetManager::valueTreeRedirected(juce::ValueTree&)
{
    currentPreset.referTo(valueTreeState.state.getPropertyAsValue(presetNameProperty, nullptr));
}
