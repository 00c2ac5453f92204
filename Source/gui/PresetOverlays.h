// The boxes the preset strip opens inside the editor: the save box with its name field and the
// yes/no confirmation used for overwriting and deleting.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "gui/PresetBox.h"
#include "presets/PresetManager.h"

//==============================================================================
// A box in the middle of the editor asking a question, with Cancel and OK. It covers the
// whole editor while visible, so nothing behind it can be clicked.
class PresetActionOverlay : public juce::Component
{
public:
    PresetActionOverlay();
    ~PresetActionOverlay() override;

    void paint(juce::Graphics&) override;
    void resized() override;

    std::function<void()> handleOkButton = [] {};
    std::function<void()> handleCancelButton = [] {};
    juce::String message;

    juce::TextButton cancelButton{"Cancel"};
    juce::TextButton okButton{"OK"};

protected:
    PresetBoxLookAndFeel lookAndFeel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetActionOverlay)
};

//==============================================================================
// The save box: a name field, OK and Cancel, and a nested "Overwrite preset?" question when
// the name is already taken by a user preset.
class SavePresetOverlay final : public PresetActionOverlay
{
public:
    SavePresetOverlay(PresetBox& box, PresetManager& manager);
    ~SavePresetOverlay() override;

    void visibilityChanged() override;
    void paint(juce::Graphics&) override;
    void resized() override;

    // Fills in the name, shows the box in front of its siblings and lets the field take the
    // keyboard focus; what the editor's save button does.
    void open(const juce::String& presetName);

    juce::TextEditor textEditor;
    PresetActionOverlay overwriteOverlay;
    const juce::String forbiddenCharacters{"/"};
    // Shown under the name field while the last save failed.
    const juce::String failureMessage{"Could not save preset"};
    bool isShowingFailure() const noexcept { return failureShown; }

private:
    void nameChanged();
    void updateOkButton();
    void saveClicked();
    void overwriteConfirmed();
    void saveAs(const juce::String& name);
    void closeAll();
    bool isNameTaken(const juce::String& name) const;

    PresetBox& presetBox;
    PresetManager& presetManager;
    juce::String pendingName; // the trimmed name the overwrite question is about
    bool failureShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SavePresetOverlay)
};

//==============================================================================
// Connects the strip's save and delete buttons to the two boxes, and the delete box's
// answers to the preset manager. The editor calls it once after creating all three.
void connectPresetActions(PresetBox& box, SavePresetOverlay& saveOverlay, PresetActionOverlay& deleteOverlay,
                          PresetManager& manager);
