// The editor leaves the keyboard to the host: no widget wants the keyboard focus or takes it on
// a click, so a key pressed after clicking anywhere in the editor is not consumed and the host
// can act on it (on Linux the X input focus follows JUCE's keyboard focus). Only the preset name
// field takes the focus, while the save box is open.
#include <gtest/gtest.h>

#include <memory>

#include "EditorTestSupport.h"
#include "TestSupport.h"
#include "gui/PluginEditor.h"
#include "PluginProcessor.h"

namespace
{
void forEachDescendant(juce::Component& root, const std::function<void(juce::Component&)>& visit)
{
    for (auto* child : root.getChildren())
    {
        visit(*child);
        forEachDescendant(*child, visit);
    }
}

// A click through the editor's window at the centre of `target`, as the window system sends it.
void clickThroughWindow(juce::Component& editor, juce::Component& target)
{
    const auto centre = editor.getLocalPoint(&target, target.getLocalBounds().getCentre().toFloat());
    editortest::peerClick(editor, centre);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
}

bool keyConsumed(juce::Component& editor, const juce::KeyPress& key)
{
    return editor.getPeer()->handleKeyPress(key);
}

// An editor in a window of its own, with private settings and data folders.
struct EditorOnScreen
{
    EditorOnScreen()
    {
        setenv("XDG_CONFIG_HOME", config.get().getFullPathName().toRawUTF8(), 1);
        setenv("XDG_DATA_HOME", data.get().getFullPathName().toRawUTF8(), 1);
        editor = std::make_unique<PluginEditor>(processor);
        editor->addToDesktop(0);
        editor->setVisible(true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    }
    ~EditorOnScreen()
    {
        editor->removeFromDesktop();
        editor.reset();
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
    }

    testsupport::TemporaryFolder config, data;
    PluginProcessor processor;
    std::unique_ptr<PluginEditor> editor;
};
} // namespace

TEST(EditorKeyboard, NoWidgetWantsTheFocusOrTakesItOnAClickExceptTheNameField)
{
    PluginProcessor processor;
    PluginEditor editor(processor);
    EXPECT_FALSE(editor.getWantsKeyboardFocus());
    EXPECT_FALSE(editor.getMouseClickGrabsKeyboardFocus());
    int checked = 0;
    forEachDescendant(editor,
                      [&](juce::Component& c)
                      {
                          if (&c == &editor.savePresetOverlay->textEditor)
                              return;
                          SCOPED_TRACE(typeid(c).name() + juce::String(" ") + c.getName());
                          EXPECT_FALSE(c.getWantsKeyboardFocus());
                          EXPECT_FALSE(c.getMouseClickGrabsKeyboardFocus());
                          ++checked;
                      });
    EXPECT_GT(checked, 20); // the walk reached the widgets
    EXPECT_TRUE(editor.savePresetOverlay->textEditor.getWantsKeyboardFocus());
}

TEST(EditorKeyboard, KeysPressedAfterAClickOnAWidgetAreNotConsumed)
{
    ASSERT_TRUE(editortest::prepareDisplayForWindows()) << "needs a display (run under xvfb-run)";
    EditorOnScreen window;
    auto& editor = *window.editor;
    ASSERT_NE(editor.getPeer(), nullptr);

    auto& presetBox = *editor.topPanel.presetBox;
    const struct
    {
        const char* label;
        juce::Component* target;
    } clicks[] = {
        {"previous preset", presetBox.findChildWithID("previous")},
        {"next preset", presetBox.findChildWithID("next")},
        {"stereo switch", editor.stereoModeButton.get()},
        {"pre/post switch", editor.prePostButton.get()},
        {"response switch", editor.responseModeSwitch.get()},
        {"frequency knob", editor.frequencyKnob.get()},
        {"dry/wet knob", editor.dryWetKnob.get()},
        {"response curve", &editor.responseCurve},
        {"analyzer", editor.mainPanel.analyzer.get()},
    };
    const juce::KeyPress keys[] = {juce::KeyPress(juce::KeyPress::spaceKey), juce::KeyPress('a'),
                                   juce::KeyPress(juce::KeyPress::leftKey),
                                   juce::KeyPress(juce::KeyPress::tabKey),
                                   juce::KeyPress(juce::KeyPress::returnKey)};
    for (const auto& click : clicks)
    {
        SCOPED_TRACE(click.label);
        ASSERT_NE(click.target, nullptr);
        clickThroughWindow(editor, *click.target);
        EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), nullptr);
        for (const auto& key : keys)
        {
            SCOPED_TRACE(key.getTextDescription());
            EXPECT_FALSE(keyConsumed(editor, key));
        }
    }
}

TEST(EditorKeyboard, NameFieldTakesTypedTextWhileTheSaveBoxIsOpenAndGivesTheFocusBack)
{
    ASSERT_TRUE(editortest::prepareDisplayForWindows()) << "needs a display (run under xvfb-run)";
    EditorOnScreen window;
    auto& editor = *window.editor;
    ASSERT_NE(editor.getPeer(), nullptr);

    auto& field = editor.savePresetOverlay->textEditor;
    clickThroughWindow(editor, editor.topPanel.presetBox->saveButton);
    ASSERT_TRUE(editor.savePresetOverlay->isVisible());
    EXPECT_TRUE(field.hasKeyboardFocus(false));

    field.setText({}, false);
    for (const auto character : juce::String("Mix 2"))
        EXPECT_TRUE(keyConsumed(editor, juce::KeyPress(0, {}, character)));
    EXPECT_EQ(field.getText(), "Mix 2");

    clickThroughWindow(editor, editor.savePresetOverlay->cancelButton);
    EXPECT_FALSE(editor.savePresetOverlay->isVisible());
    EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), nullptr);
    EXPECT_FALSE(keyConsumed(editor, juce::KeyPress(juce::KeyPress::spaceKey)));
}
