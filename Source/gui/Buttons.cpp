// Image buttons of the editor: the preset strip's momentary buttons and the parameter switches.
#include "gui/Buttons.h"

#include <BinaryData.h>
#include <BinaryDataButtons.h>

#include "gui/CustomLookAndFeel.h"
#include "gui/Images.h"

namespace
{
std::unique_ptr<juce::Drawable> drawableFrom(const char* data, int size)
{
    return juce::Drawable::createFromImageData(data, (size_t)size);
}

std::unique_ptr<juce::Drawable> imageDrawable(const juce::Image& image)
{
    if (!image.isValid())
        return nullptr;
    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage(image);
    return drawable;
}
} // namespace

//==============================================================================
PressButton::PressButton(Type type)
    : juce::DrawableButton("nonToggleButton", juce::DrawableButton::ImageStretched),
      buttonFont(CustomLookAndFeel::getLightTypeface())
{
    std::unique_ptr<juce::Drawable> normal, over, down;

    switch (type)
    {
    case Next:
        normal = imageDrawable(resourceImage(BinaryData::nextPreset_png, BinaryData::nextPreset_pngSize));
        over =
            imageDrawable(resourceImage(BinaryData::nextPresetOver_png, BinaryData::nextPresetOver_pngSize));
        down = imageDrawable(resourceImage(BinaryData::nextPreset_png, BinaryData::nextPreset_pngSize));
        break;
    case Previous:
        normal = imageDrawable(resourceImage(BinaryData::prevPreset_png, BinaryData::prevPreset_pngSize));
        over =
            imageDrawable(resourceImage(BinaryData::prevPresetOver_png, BinaryData::prevPresetOver_pngSize));
        down = imageDrawable(resourceImage(BinaryData::prevPreset_png, BinaryData::prevPreset_pngSize));
        break;
    case Save:
    case Delete:
        normal = imageDrawable(drawButton(Normal, type));
        over = imageDrawable(drawButton(Over, type));
        down = imageDrawable(drawButton(Down, type));
        break;
    default:
        break;
    }

    setImages(normal.get(), over.get(), down.get());
    setClickingTogglesState(false);
}

PressButton::~PressButton() = default;

juce::Image PressButton::drawButton(ButtonStatus status, Type type)
{
    buttonFont.setHeight(27.0f);

    juce::Image image(juce::Image::RGB, faceWidth, faceHeight, true);
    juce::Graphics g(image);

    switch (status)
    {
    case Over:
        currentFill = overFill;
        currentText = overText;
        saveIcon = drawableFrom(BinaryData::save_over_png, BinaryData::save_over_pngSize);
        deleteIcon = drawableFrom(BinaryData::delete_off_png, BinaryData::delete_off_pngSize);
        break;
    case Down:
        currentFill = downFill;
        currentText = downText;
        saveIcon = drawableFrom(BinaryData::save_clicked_png, BinaryData::save_clicked_pngSize);
        deleteIcon = drawableFrom(BinaryData::delete_clicked_png, BinaryData::delete_clicked_pngSize);
        break;
    case Normal:
    default:
        currentFill = normalFill;
        currentText = normalText;
        saveIcon = drawableFrom(BinaryData::save_off_png, BinaryData::save_off_pngSize);
        deleteIcon = drawableFrom(BinaryData::delete_off_png, BinaryData::delete_off_pngSize);
        break;
    }

    constexpr float cornerRadius = 6.75f;
    g.setColour(borderColour);
    g.fillRoundedRectangle(0.0f, 0.0f, (float)faceWidth, (float)faceHeight, cornerRadius);
    g.setColour(currentFill);
    g.fillRoundedRectangle(2.0f, 2.0f, (float)faceWidth - 4.0f, (float)faceHeight - 4.0f, cornerRadius);

    g.setColour(currentText);
    g.setFont(buttonFont);
    const juce::Rectangle<float> textArea(44.1f, 0.0f, 81.9f, (float)faceHeight);

    if (type == Save)
    {
        if (saveIcon != nullptr)
            saveIcon->drawWithin(g, {14.0f, 10.0f, 24.1f, 34.0f}, juce::RectanglePlacement::centred, 1.0f);
        g.drawText(" Save", textArea, juce::Justification::centredLeft, true);
    }
    else
    {
        if (deleteIcon != nullptr)
            deleteIcon->drawWithin(g, {10.0f, 8.0f, 24.1f, 34.0f}, juce::RectanglePlacement::centred, 1.0f);
        g.drawText("Delete", textArea, juce::Justification::centredLeft, true);
    }

    return image;
}

//==============================================================================
ImageToggleButton::ImageToggleButton(juce::AudioProcessorValueTreeState& tree,
                                     const juce::String& parameterID, Type type)
    : juce::DrawableButton("imageToggleButton", juce::DrawableButton::ImageStretched)
{
    juce::Image onImage, offImage;
    if (type == Large)
    {
        onImage = resourceImage(BinaryData::toggle_01_png, BinaryData::toggle_01_pngSize);
        offImage = resourceImage(BinaryData::toggle_02_png, BinaryData::toggle_02_pngSize);
    }
    else if (type == Small)
    {
        onImage = resourceImage(BinaryData::buttonOn_png, BinaryData::buttonOn_pngSize);
        offImage = resourceImage(BinaryData::buttonOff_png, BinaryData::buttonOff_pngSize);
    }

    setClickingTogglesState(true);

    if (parameterID.isNotEmpty())
        attachment =
            std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(tree, parameterID, *this);

    setColour(juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    setColour(juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);

    const auto off = imageDrawable(offImage);
    const auto on = imageDrawable(onImage);
    setImages(off.get(), nullptr, nullptr, nullptr, on.get());

    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

ImageToggleButton::~ImageToggleButton()
{
    // The attachment talks to this button; let it go while the button is still whole.
    attachment.reset();
}
