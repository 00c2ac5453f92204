// The editor's size: the design it is laid out at, the scales a user can choose, and the
// per-user setting that remembers the choice across sessions and instances.
#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <memory>

namespace editorScale
{
// Every widget is placed on a design of this size; other sizes show it through one transform.
constexpr int designWidth = 1250;
constexpr int designHeight = 375;
constexpr double minimum = 0.75;
constexpr double maximum = 2.0;
// The steps offered in the size menu, in per cent.
constexpr std::array<int, 6> menuSteps{75, 100, 125, 150, 175, 200};

// The scale kept within the user's range; anything that is not a number gives 100 %.
double limit(double scale);
// The editor's size at a scale.
juce::Rectangle<int> sizeFor(double scale);
// The scale a given editor size shows: the larger scale that still fits both sides, limited.
double scaleForSize(int width, int height);
} // namespace editorScale

// The editor's per-user settings: a small properties file in the user's configuration folder
// ($XDG_CONFIG_HOME, or ~/.config, then "Tandrel/Tandrel EQ.settings"). It is read when an
// editor opens, so every instance and session starts from the last choice; changes are written
// half a second after the last one (and when the editor closes) through a temporary file that
// replaces the old one, under a lock shared with other processes.
class EditorSettings final : private juce::Timer
{
public:
    EditorSettings();
    explicit EditorSettings(const juce::File& file);
    ~EditorSettings();

    static juce::File defaultFile();

    double getScale() const;
    void setScale(double scale);
    // Writes pending changes now; false when the file could not be written (the older file is
    // then left whole and the change stays pending).
    bool save();

private:
    void timerCallback() override;

    juce::InterProcessLock lock;
    std::unique_ptr<juce::PropertiesFile> properties;

    JUCE_DECLARE_NON_COPYABLE(EditorSettings)
};
