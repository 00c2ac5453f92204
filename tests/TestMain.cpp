// Test entry point: JUCE's message manager and GUI subsystems exist for the whole run, so the
// processor, its parameter store and any component can be created on this thread. HOME points
// at a private folder for the whole run, so no test ever touches the real user's presets or
// settings.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    char homeTemplate[] = "/tmp/tandrel-test-home-XXXXXX";
    const char* privateHome = mkdtemp(homeTemplate);
    if (privateHome == nullptr)
        return 1;
    setenv("HOME", privateHome, 1);
    unsetenv("XDG_CONFIG_HOME");

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceRuntime;
        result = RUN_ALL_TESTS();
    }
    juce::File(privateHome).deleteRecursively();
    return result;
}
