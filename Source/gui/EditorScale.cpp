// Editor scales and the per-user settings file.
#include "gui/EditorScale.h"

#include <cmath>
#include <cstdlib>

#include "state/FileWriting.h"

namespace editorScale
{
double limit(double scale)
{
    return std::isfinite(scale) ? juce::jlimit(minimum, maximum, scale) : 1.0;
}

juce::Rectangle<int> sizeFor(double scale)
{
    scale = limit(scale);
    return {juce::roundToInt(designWidth * scale), juce::roundToInt(designHeight * scale)};
}

double scaleForSize(int width, int height)
{
    const double byWidth = (double)width / designWidth, byHeight = (double)height / designHeight;
    // Sizes come rounded to whole pixels: a height within a pixel of the width's scale is taken
    // to agree with it.
    const double wanted =
        std::abs(byWidth - byHeight) * designHeight <= 1.0 ? byWidth : juce::jmin(byWidth, byHeight);
    return limit(wanted);
}
} // namespace editorScale

namespace
{
constexpr const char* scaleKey = "editorScale";

juce::PropertiesFile::Options settingsOptions(juce::InterProcessLock& lock)
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Tandrel EQ";
    options.filenameSuffix = ".settings";
    options.folderName = "Tandrel";
    options.osxLibrarySubFolder = "Application Support";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // The file is written by EditorSettings::save, never by the properties file itself, whose
    // write replaces the old file even when the new one was written only in part.
    options.millisecondsBeforeSaving = -1;
    options.doNotSave = true;
    options.processLock = &lock;
    return options;
}
} // namespace

EditorSettings::EditorSettings() : EditorSettings(defaultFile()) {}

EditorSettings::EditorSettings(const juce::File& file) : lock("TandrelEQEditorSettings")
{
    properties = std::make_unique<juce::PropertiesFile>(file, settingsOptions(lock));
}

EditorSettings::~EditorSettings()
{
    save();
}

juce::File EditorSettings::defaultFile()
{
#if JUCE_LINUX || JUCE_BSD
    // The XDG base directories: an absolute $XDG_CONFIG_HOME, otherwise ~/.config.
    juce::File folder("~/.config");
    if (const char* configHome = std::getenv("XDG_CONFIG_HOME");
        configHome != nullptr && juce::File::isAbsolutePath(configHome))
        folder = juce::File(configHome);
    return folder.getChildFile("Tandrel").getChildFile("Tandrel EQ.settings");
#else
    juce::InterProcessLock unused("TandrelEQEditorSettings");
    return settingsOptions(unused).getDefaultFile();
#endif
}

double EditorSettings::getScale() const
{
    return editorScale::limit(properties->getDoubleValue(scaleKey, 1.0));
}

void EditorSettings::setScale(double scale)
{
    scale = editorScale::limit(scale);
    if (std::abs(scale - getScale()) > 1.0e-9 || !properties->containsKey(scaleKey))
    {
        properties->setValue(scaleKey, scale);
        startTimer(500);
    }
}

void EditorSettings::timerCallback()
{
    save();
}

bool EditorSettings::save()
{
    stopTimer();
    if (!properties->needsToBeSaved())
        return true;

    const juce::InterProcessLock::ScopedLockType locked(lock);
    const auto file = properties->getFile();
    if (!locked.isLocked() || file.isDirectory() || !file.getParentDirectory().createDirectory())
        return false;

    juce::MemoryOutputStream text;
    if (const auto xml = properties->createXml("PROPERTIES"))
        xml->writeTo(text);

    if (!writeFileWhole(file, text.getMemoryBlock()))
        return false;

    properties->setNeedsToBeSaved(false);
    return true;
}
