// Preset strip. The list rows are rebuilt only on request, while the folder may change under
// them at any time, so every pick is checked against the folder before a preset is loaded.
#include "gui/PresetBox.h"

namespace
{
const juce::Colour comboBoxFill{20, 22, 26};
const juce::Colour comboBoxOutlineBottom{47, 54, 64};
const juce::Colour openArrowColour{203, 206, 215};
const juce::Colour closedArrowColour{240, 240, 240};
const juce::Colour okButtonFill{60, 100, 170};
const juce::Colour buttonOutline{25, 25, 25};
} // namespace

//==============================================================================
void PresetBoxLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                bool, bool)
{
    const auto area = button.getLocalBounds().reduced(1).toFloat();

    if (button.getButtonText().equalsIgnoreCase("OK"))
    {
        g.setColour(okButtonFill);
        g.fillRoundedRectangle(area, 5.0f);
    }

    g.setColour(buttonOutline);
    g.drawRoundedRectangle(area, 5.0f, 1.5f);
}

// The save box paints the field's backdrop itself; the editor only carries the text.
void PresetBoxLookAndFeel::fillTextEditorBackground(juce::Graphics&, int, int, juce::TextEditor&) {}
void PresetBoxLookAndFeel::drawTextEditorOutline(juce::Graphics&, int, int, juce::TextEditor&) {}

void PresetBoxLookAndFeel::drawPopupMenuBackgroundWithOptions(juce::Graphics& g, int, int,
                                                              const juce::PopupMenu::Options&)
{
    g.fillAll(backgroundColour);
}

void PresetBoxLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool, bool,
                                             bool isHighlighted, bool isTicked, bool,
                                             const juce::String& text, const juce::String&,
                                             const juce::Drawable*, const juce::Colour*)
{
    g.setColour(isHighlighted ? highlightColour : backgroundColour);
    g.fillRect(area);

    g.setColour(isHighlighted ? backgroundColour : (isTicked ? tickedTextColour : textColour));

    const auto inset = area.getWidth() / 10;
    const juce::Rectangle<int> textArea(area.getX() + inset, area.getY(),
                                        juce::jmax(0, area.getWidth() - 2 * inset), area.getHeight());
    g.drawText(text, textArea, juce::Justification::centredLeft, true);
}

void PresetBoxLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                        juce::ComboBox& box)
{
    box.setOpaque(false);

    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    const juce::Rectangle<float> area(0.0f, 0.0f, w, h);
    const auto open = box.isPopupActive();

    g.setColour(open ? backgroundColour : comboBoxFill);
    g.fillRoundedRectangle(area, 5.0f);

    g.setGradientFill(juce::ColourGradient(juce::Colours::black, 0.5f * w, 0.0f, comboBoxOutlineBottom,
                                           0.5f * w, h, false));
    g.drawRoundedRectangle(area, 5.0f, 1.5f);

    juce::Path arrow;
    if (open)
        arrow.addTriangle(0.95f * w, 0.6f * h, 0.89f * w, 0.6f * h, 0.92f * w, 0.3f * h);
    else
        arrow.addTriangle(0.95f * w, 0.3f * h, 0.89f * w, 0.3f * h, 0.92f * w, 0.6f * h);

    g.setColour(open ? openArrowColour : closedArrowColour);
    g.fillPath(arrow);
}

void PresetBoxLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    // A negative amount: the label reaches above the box by a tenth of its height, which
    // centres the text a little higher than the box's middle.
    auto bounds = box.getLocalBounds();
    bounds.removeFromTop(static_cast<int>(box.getHeight() * -0.1));

    label.setBounds(bounds);
    label.setJustificationType(juce::Justification::centred);
    label.setFont(label.getFont().withHeight(0.5f * static_cast<float>(bounds.getHeight())));
}

juce::PopupMenu::Options PresetBoxLookAndFeel::getOptionsForComboBoxPopupMenu(juce::ComboBox& box,
                                                                              juce::Label& label)
{
    return juce::PopupMenu::Options()
        .withTargetComponent(&box)
        .withItemThatMustBeVisible(box.getSelectedId())
        .withInitiallySelectedItem(box.getSelectedId())
        .withMinimumWidth(box.getWidth())
        .withMaximumNumColumns(11)
        .withStandardItemHeight(label.getHeight());
}

//==============================================================================
PresetBox::PresetBox(PresetManager& manager) : presetManager(manager)
{
    presetList.setLookAndFeel(&lookAndFeel);
    presetList.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    presetList.onChange = [this] { presetPicked(); };
    addAndMakeVisible(presetList);

    addAndMakeVisible(nextButton);
    addAndMakeVisible(previousButton);
    addAndMakeVisible(saveButton);
    addAndMakeVisible(deleteButton);
    nextButton.setComponentID("next");
    previousButton.setComponentID("previous");
    saveButton.setComponentID("save");
    deleteButton.setComponentID("delete");

    loadPresetList();

    previousButton.onClick = [this] { stepToPrevious(); };
    nextButton.onClick = [this] { stepToNext(); };

    // Shows the current name even when no row carries it (a preset deleted since the session
    // was saved), so the user still sees what the session was made with.
    presetList.setText(presetManager.getCurrentPresetName(), juce::dontSendNotification);
}

PresetBox::~PresetBox()
{
    presetList.setLookAndFeel(nullptr);
}

void PresetBox::loadPresetList()
{
    presetList.clear(juce::dontSendNotification);

    rowPresets = presetManager.getAllPresets();
    const auto currentName = presetManager.getCurrentPresetName();

    int itemId = 1;
    int selectedIndex = -1;
    bool inUserSection = true;

    presetList.addSectionHeading("User");
    presetList.addSeparator();

    for (size_t i = 0; i < rowPresets.size(); ++i)
    {
        const auto& preset = rowPresets[i];

        if (preset.isFactory && inUserSection)
        {
            inUserSection = false;
            presetList.addSectionHeading("Factory");
            presetList.addSeparator();
        }

        presetList.addItem(preset.name, itemId++);

        // The first row of that name: a user preset wins over a factory preset of the same
        // name, as the current name does not say which of the two was loaded.
        if (selectedIndex < 0 && currentName.isNotEmpty() && preset.name.compare(currentName) == 0)
            selectedIndex = static_cast<int>(i);
    }

    if (inUserSection)
    {
        presetList.addSectionHeading("Factory");
        presetList.addSeparator();
    }

    presetList.setSelectedItemIndex(selectedIndex, juce::dontSendNotification);
}

PresetRef PresetBox::getPresetRefForIndex(int index) const
{
    const auto presets = presetManager.getAllPresets();
    jassert(juce::isPositiveAndBelow(index, static_cast<int>(presets.size())));
    return presets[static_cast<size_t>(index)];
}

void PresetBox::presetPicked()
{
    const auto index = presetList.getSelectedItemIndex();

    if (index < 0)
        return;

    const auto presets = presetManager.getAllPresets();
    const auto position = static_cast<size_t>(index);

    // The row no longer means what it showed when it was built (files were added or removed
    // outside this strip): load nothing rather than a neighbour of the chosen preset, and
    // show the folder as it is now.
    if (position >= presets.size() || position >= rowPresets.size() ||
        presets[position] != rowPresets[position])
    {
        loadPresetList();
        return;
    }

    presetManager.loadPreset(presets[position]);
}

void PresetBox::stepToPrevious()
{
    const auto count = static_cast<int>(presetManager.getAllPresets().size());

    if (count == 0)
        return;

    // From nothing selected (-1) this lands on the last entry, as from the first.
    const auto index = juce::jmax(0, presetList.getSelectedItemIndex());
    presetList.setSelectedItemIndex(PresetManager::steppedPosition(index, count, false),
                                    juce::sendNotificationAsync);
}

void PresetBox::stepToNext()
{
    const auto count = static_cast<int>(presetManager.getAllPresets().size());

    if (count == 0)
        return;

    // From nothing selected (-1) this lands on index 0.
    presetList.setSelectedItemIndex(
        PresetManager::steppedPosition(presetList.getSelectedItemIndex(), count, true),
        juce::sendNotificationAsync);
}

void PresetBox::resized()
{
    auto area = getLocalBounds();
    const auto slice = [&area](juce::Component* target, int width)
    {
        auto piece = area.removeFromLeft(juce::jmin(width, area.getWidth()));
        if (target != nullptr)
            target->setBounds(piece);
    };

    const auto gap = proportionOfWidth(0.01f);

    slice(&previousButton, proportionOfWidth(0.07f));
    slice(nullptr, gap);
    slice(&nextButton, proportionOfWidth(0.07f));
    slice(nullptr, gap);
    slice(&presetList, proportionOfWidth(0.5f));
    slice(nullptr, gap);
    slice(&saveButton, proportionOfWidth(0.155f));
    slice(nullptr, gap);
    slice(&deleteButton, proportionOfWidth(0.155f));
}
