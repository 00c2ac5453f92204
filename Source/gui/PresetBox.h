// The preset strip of the editor's top panel: previous, next, the preset list, save and delete.
// It reaches the preset files only through the PresetManager.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

#include "gui/Buttons.h"
#include "presets/PresetManager.h"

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

    // Found by their component IDs "previous" and "next" (and "save" and "delete") from outside.
    PressButton nextButton{PressButton::Type::Next};
    PressButton previousButton{PressButton::Type::Previous};

public:
    PressButton saveButton{PressButton::Type::Save};     // onClick set by the editor
    PressButton deleteButton{PressButton::Type::Delete}; // onClick set by the editor

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetBox)
};
