// The preset strip of the editor's top panel (previous, next, the preset list, save and delete)
// and the two boxes it opens inside the editor: the save box with its name field and the
// yes/no confirmation used for overwriting and deleting. All of it runs on the message thread
// and reaches the preset files only through the PresetManager.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

#include "Buttons.h"
#include "PresetManager.h"

//==============================================================================
// Look of the preset list, its pop-up menu, and the buttons and text field of the boxes.
class PresetBoxLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    PresetBoxLookAndFeel() = default;

    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void fillTextEditorBackground(juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline(juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawPopupMenuBackgroundWithOptions(juce::Graphics&, int width, int height,
                                            const juce::PopupMenu::Options&) override;
    void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox&) override;
    void positionComboBoxText(juce::ComboBox&, juce::Label&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu(juce::ComboBox&, juce::Label&) override;

    const juce::Colour backgroundColour{69, 76, 88};
    const juce::Colour textColour{209, 212, 220};
    const juce::Colour highlightColour{120, 193, 221};
    const juce::Colour tickedTextColour{255, 255, 255};

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetBoxLookAndFeel)
};

//==============================================================================
// The preset strip. Item index i of the list stands for entry i of getAllPresets(): user
// presets first, then the factory presets.
class PresetBox final : public juce::Component
{
public:
    explicit PresetBox(PresetManager& manager);
    ~PresetBox() override;

    // Rebuilds the rows from the folder and the factory document and selects the row of the
    // current preset (the user row when a user preset and a factory preset share the name).
    void loadPresetList();

    // Entry `index` of getAllPresets(); the caller passes a valid index.
    PresetRef getPresetRefForIndex(int index) const;

    void resized() override;

    juce::ComboBox& getPresetList() noexcept { return presetList; }

private:
    void presetPicked();
    void stepToPrevious();
    void stepToNext();

    PresetManager& presetManager;
    PresetBoxLookAndFeel lookAndFeel;
    juce::ComboBox presetList;

    // What each item index stood for when the rows were built, to recognise rows that no
    // longer match the folder.
    std::vector<PresetRef> rowPresets;

public:
    PressButton nextButton{PressButton::Type::Next};
    PressButton previousButton{PressButton::Type::Previous};
    PressButton saveButton{PressButton::Type::Save};     // onClick set by the editor
    PressButton deleteButton{PressButton::Type::Delete}; // onClick set by the editor

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetBox)
};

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

private:
    void nameChanged();
    void updateOkButton();
    void saveClicked();
    void overwriteConfirmed();
    void closeAll();
    bool isNameTaken(const juce::String& name) const;

    PresetBox& presetBox;
    PresetManager& presetManager;
    juce::String pendingName; // the trimmed name the overwrite question is about

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SavePresetOverlay)
};

//==============================================================================
// Connects the strip's save and delete buttons to the two boxes, and the delete box's
// answers to the preset manager. The editor calls it once after creating all three.
void connectPresetActions(PresetBox& box, SavePresetOverlay& saveOverlay, PresetActionOverlay& deleteOverlay,
                          PresetManager& manager);
