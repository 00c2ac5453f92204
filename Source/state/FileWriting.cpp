// Writing a file whole or not at all.
#include "state/FileWriting.h"

bool writeFileWhole(const juce::File& target, const juce::MemoryBlock& content)
{
    // A dot name and its own extension keep the temporary out of listings (the preset list)
    // while it exists.
    const auto temporary = target.getParentDirectory().getChildFile(
        ".tandrel-save-" + juce::String::toHexString(juce::Random().nextInt64()) + ".tmp");
    if (temporary.exists())
        return false;

    juce::TemporaryFile scratch(target, temporary);
    {
        juce::FileOutputStream out(temporary);
        if (!out.openedOk() || !out.write(content.getData(), content.getSize()))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    if (temporary.getSize() != static_cast<juce::int64>(content.getSize()))
        return false;
    return temporary.replaceFileIn(target);
}
