// Where the plug-in meets its host and its editor: the factory function the format wrappers call,
// and the one place the processor side reaches the editor.
#include "PluginProcessor.h"
#include "gui/PluginEditor.h"

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    return new PluginEditor(*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginProcessor();
}
