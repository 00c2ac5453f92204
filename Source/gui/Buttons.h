// Image buttons of the editor: the momentary buttons of the preset strip (arrows from artwork,
// save and delete faces drawn here) and the two-image switches bound to on/off parameters.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A momentary button showing one image per mouse state, stretched over the whole button.
class PressButton final : public juce::DrawableButton
{
public:
    enum Type
    {
        Next = 0,
        Previous = 1,
        Save = 2,
        Delete = 3
    };

    enum ButtonStatus
    {
        Normal = 0,
        Over = 1,
        Down = 2
    };

    explicit PressButton(Type type);
    ~PressButton() override;

    // Renders one state of the drawn save or delete face: a 126 x 54 opaque picture with a black
    // outline, a rounded face, the icon and the label. Any type other than Save draws Delete.
    // A scale of 2 draws the same face at twice the resolution, with the double-resolution icons.
    juce::Image drawButton(ButtonStatus status, Type type, float scale = 1.0f);

    static constexpr int faceWidth = 126;
    static constexpr int faceHeight = 54;

    juce::Font buttonFont;
    juce::Colour borderColour{0xff000000};
    juce::Colour normalFill{0xff383c47};
    juce::Colour overFill{0xff53596a};
    juce::Colour downFill{0xff56d0ff};
    juce::Colour normalText{0xffffffff};
    juce::Colour overText{0xffd1d4dc};
    juce::Colour downText{0xff13171b};

private:
    juce::Colour currentFill, currentText;
    std::unique_ptr<juce::Drawable> saveIcon, deleteIcon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PressButton)
};

// A switch showing its "off" image normally and its "on" image while toggled on; when given a
// parameter identifier it follows and sets that boolean parameter.
class ImageToggleButton final : public juce::DrawableButton
{
public:
    enum Type
    {
        Large = 0,
        Small = 1
    };

    ImageToggleButton(juce::AudioProcessorValueTreeState& tree, const juce::String& parameterID, Type type);
    ~ImageToggleButton() override;

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ImageToggleButton)
};
