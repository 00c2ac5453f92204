// The save, overwrite and delete boxes.
#include "gui/PresetOverlays.h"

#include "gui/Layout.h"

namespace
{
const juce::Colour overlayBoxColour{0xff3d434e};
// The fill colour of each box and the colour of its question and failure texts.
const juce::Colour questionColour{0xffff6400};
const juce::Colour nameFieldBackdrop{0xff14161a};

constexpr float overlayFontHeight = 18.0f;
constexpr float overlayKerning = 0.1f;

juce::Font overlayFont()
{
    return juce::Font(overlayFontHeight).withExtraKerningFactor(overlayKerning);
}

// The Cancel and OK buttons sit at the same fixed design spots in every box, whatever the box's
// size.
void placeAnswerButtons(juce::Component& cancel, juce::Component& ok)
{
    cancel.setBounds(designLayout::overlayCancelButton);
    ok.setBounds(designLayout::overlayOkButton);
}
} // namespace
//==============================================================================
PresetActionOverlay::PresetActionOverlay()
{
    // The look fills only the button whose text is "OK", so only OK is drawn filled and Cancel
    // gets just an outline.
    for (auto* button : {&okButton, &cancelButton})
    {
        button->setLookAndFeel(&lookAndFeel);
        addAndMakeVisible(button);
    }

    // The lambdas read the std::function members at click time, so handlers assigned after
    // construction take effect.
    okButton.onClick = [this] { handleOkButton(); };
    cancelButton.onClick = [this] { handleCancelButton(); };
}

// The look and feel is a member declared after the buttons, so it is destroyed before them;
// detaching it here keeps the buttons from holding a pointer to a destroyed look.
PresetActionOverlay::~PresetActionOverlay()
{
    okButton.setLookAndFeel(nullptr);
    cancelButton.setLookAndFeel(nullptr);
}

void PresetActionOverlay::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    // A fixed inset of 380 px at each side and 50 px above and below: a 1200 by 600 overlay gets a
    // box 440 wide and 500 high at (380, 50).
    const juce::Rectangle<int> box(380, 50, juce::jmax(0, getWidth() - 760),
                                   juce::jmax(0, getHeight() - 100));

    g.setColour(overlayBoxColour);
    g.fillRoundedRectangle(box.toFloat(), 20.0f);

    // The trims keep every size at zero or above when the overlay is small.
    const auto textArea =
        bounds.withTrimmedLeft(402).withTrimmedTop(109).withTrimmedRight(391).withTrimmedBottom(132);

    g.setColour(questionColour);
    g.setFont(overlayFont());
    g.drawFittedText(message, textArea, juce::Justification::centred, 1);
}

void PresetActionOverlay::resized()
{
    placeAnswerButtons(cancelButton, okButton);
}

//==============================================================================
SavePresetOverlay::SavePresetOverlay(PresetBox& box, PresetManager& manager)
    : presetBox(box), presetManager(manager)
{
    // The nested question starts hidden, and its Cancel closes both boxes, not just the question.
    addChildComponent(overwriteOverlay);
    overwriteOverlay.message = "Overwrite preset?";
    overwriteOverlay.handleOkButton = [this] { overwriteConfirmed(); };
    overwriteOverlay.handleCancelButton = [this] { closeAll(); };

    // This look draws no background or outline for the field; paint draws the backdrop behind it
    // instead.
    textEditor.setLookAndFeel(&lookAndFeel);
    textEditor.setFont(juce::Font(overlayFontHeight));
    textEditor.setMultiLine(false);
    textEditor.setReturnKeyStartsNewLine(false);
    textEditor.onTextChange = [this] { nameChanged(); };
    addAndMakeVisible(textEditor);

    okButton.onClick = [this] { saveClicked(); };
    // Cancel only hides the box; a failure message still showing is cleared the next time the box
    // is shown.
    cancelButton.onClick = [this] { setVisible(false); };
}

SavePresetOverlay::~SavePresetOverlay()
{
    textEditor.setLookAndFeel(nullptr);
}

void SavePresetOverlay::open(const juce::String& presetName)
{
    // Passing true sends a change message, so nameChanged strips forbidden characters from the
    // name given here too.
    textEditor.setText(presetName, true);
    setVisible(true);
    toFront(false);
}

void SavePresetOverlay::visibilityChanged()
{
    if (!isVisible())
        return;

    failureShown = false;

    // Setting the same text as before sends no change message, so the OK button is settled
    // here as well.
    updateOkButton();
    textEditor.grabKeyboardFocus();
}

void SavePresetOverlay::paint(juce::Graphics& g)
{
    PresetActionOverlay::paint(g);

    const auto field = textEditor.getBounds();

    g.setColour(nameFieldBackdrop);
    // The backdrop sits 3 px above the field's bounds, and the title uses the field's width at a
    // fixed y of 65.
    g.fillRoundedRectangle(field.translated(0, -3).toFloat(), 5.0f);

    g.setColour(juce::Colours::white);
    g.setFont(overlayFont());
    g.drawFittedText("Save preset", field.withY(65), juce::Justification::centred, 1);

    if (failureShown)
    {
        g.setColour(questionColour);
        g.drawFittedText(failureMessage, field.withY(field.getBottom() + 6), juce::Justification::centred, 1);
    }
}

void SavePresetOverlay::resized()
{
    placeAnswerButtons(cancelButton, okButton);
    textEditor.setBounds(designLayout::presetNameField);
    // The question covers the whole save box and stays in front, so the field and buttons behind
    // it cannot be used while it is open.
    overwriteOverlay.setBounds(getLocalBounds());
    overwriteOverlay.toFront(false);
}

void SavePresetOverlay::nameChanged()
{
    updateOkButton();
    if (failureShown)
    {
        failureShown = false;
        repaint();
    }

    const auto text = textEditor.getText();

    // Setting the stripped text re-enters nameChanged, which finds nothing left to strip and
    // settles the OK button for the new text. For example, "a/b" becomes "ab".
    if (text.containsAnyOf(forbiddenCharacters))
        textEditor.setText(text.removeCharacters(forbiddenCharacters), true);
}

void SavePresetOverlay::updateOkButton()
{
    // A name the manager would refuse (".", "..", a back-slash) would close the box without
    // saving anything, so OK stays off for it like for a blank name.
    okButton.setEnabled(PresetManager::isUsableUserPresetName(textEditor.getText().trim()));
}

bool SavePresetOverlay::isNameTaken(const juce::String& name) const
{
    // An exact match among the user presets is checked first.
    if (presetManager.getUserPresets().contains(name))
        return true;

    // Where the file system ignores case, "bass" would silently replace Bass.preset; ask
    // whenever a file of that name is already there.
    return presetManager.userPresetExists(name);
}

void SavePresetOverlay::saveClicked()
{
    const auto name = textEditor.getText().trim();

    if (!PresetManager::isUsableUserPresetName(name))
        return;

    if (isNameTaken(name))
    {
        // The name is kept because the save happens only later, when the question is answered.
        pendingName = name;
        overwriteOverlay.setVisible(true);
        overwriteOverlay.toFront(false);
        return;
    }

    saveAs(name);
}

void SavePresetOverlay::overwriteConfirmed()
{
    overwriteOverlay.setVisible(false);
    saveAs(pendingName);
}

void SavePresetOverlay::saveAs(const juce::String& name)
{
    // On failure the box stays open with the typed name. After an overwrite, the question is
    // already hidden.
    if (!presetManager.savePreset(name))
    {
        // Nothing changed on disk or in the live settings; say so and let the user try again.
        failureShown = true;
        repaint();
        return;
    }

    // The rows are rebuilt from the folder, so the list matches it after the save.
    presetBox.loadPresetList();
    closeAll();
}

void SavePresetOverlay::closeAll()
{
    overwriteOverlay.setVisible(false);
    setVisible(false);
}

//==============================================================================
void connectPresetActions(PresetBox& box, SavePresetOverlay& saveOverlay, PresetActionOverlay& deleteOverlay,
                          PresetManager& manager)
{
    deleteOverlay.message = "Delete preset?";

    // The box opens with the current preset's name. OK on an unchanged name is asked about when a
    // user preset or file of that name exists.
    box.saveButton.onClick = [&saveOverlay, &manager] { saveOverlay.open(manager.getCurrentPresetName()); };

    // All the lambdas here capture references, so the strip, both boxes and the manager must
    // outlive the buttons that call them.
    box.deleteButton.onClick = [&deleteOverlay]
    {
        deleteOverlay.setVisible(true);
        deleteOverlay.toFront(false);
    };

    deleteOverlay.handleOkButton = [&box, &deleteOverlay, &manager]
    {
        // The current preset is deleted by name, and the rows are then rebuilt so they match the
        // folder again.
        manager.deletePreset(manager.getCurrentPresetName());
        deleteOverlay.setVisible(false);
        box.loadPresetList();
    };

    deleteOverlay.handleCancelButton = [&deleteOverlay] { deleteOverlay.setVisible(false); };
}
