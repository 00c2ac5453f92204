// The built plug-in's editor as a host shows it: opened in a window at the user's remembered
// size, resizable by the host with its shape kept, and the host's size becoming the user's.
#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "EditorTestSupport.h"
#include "HostTestSupport.h"
#include "TestSupport.h"
#include "gui/EditorScale.h"

#include <cstdlib>

namespace
{
class HostedEditor : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(hosttest::PrivateLv2Home::systemHasAnotherCopy());
        folder = juce::File::createTempFile("tandrel-config");
        ASSERT_TRUE(folder.createDirectory());
        setenv("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
        EditorSettings settings;
        settings.setScale(1.5);
        ASSERT_TRUE(settings.save());
    }
    void TearDown() override
    {
        unsetenv("XDG_CONFIG_HOME");
        folder.deleteRecursively();
    }

    hosttest::PrivateLv2Home lv2Home;
    juce::File folder;
};
} // namespace

TEST_P(HostedEditor, OpensAtTheRememberedScaleAndTakesTheHostsSizeWithItsShape)
{
    ASSERT_TRUE(editortest::prepareDisplayForWindows()) << "needs a display (run under xvfb-run)";
    juce::String error;
    auto plugin = hosttest::load(GetParam(), 48000.0, 512, error);
    ASSERT_NE(plugin, nullptr) << error;

    std::unique_ptr<juce::AudioProcessorEditor> editor(plugin->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    editor->addToDesktop(0);
    editor->setVisible(true);
    testsupport::runMessagesUntil([&] { return std::abs(editor->getWidth() - 1875) <= 1; }, 3000);
    EXPECT_NEAR(editor->getWidth(), 1875, 1);
    EXPECT_NEAR(editor->getHeight(), 562, 1);

    // The host drags its window larger; the plug-in keeps its shape and remembers the scale.
    editor->setSize(2500, 750);
    testsupport::runMessagesUntil([] { return EditorSettings().getScale() == 2.0; }, 5000);
    EXPECT_EQ(EditorSettings().getScale(), 2.0);
    EXPECT_EQ(editor->getWidth(), 2500);
    EXPECT_EQ(editor->getHeight(), 750);

    // The host's window lets go of the plug-in's view before its own window goes.
    editor.reset();
    plugin.reset();
}

INSTANTIATE_TEST_SUITE_P(Formats, HostedEditor, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "VST3" : "LV2"); });
