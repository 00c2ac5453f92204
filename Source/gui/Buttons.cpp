// Image buttons of the editor: the preset strip's momentary buttons and the parameter switches.
#include "gui/Buttons.h"

#include <BinaryData.h>
#include <BinaryDataButtons.h>

#include "gui/CustomLookAndFeel.h"
#include "gui/Images.h"

#include <cmath>

namespace
{
// Decodes embedded image data into a drawable. A null result is possible, and callers check for it
// before drawing.
std::unique_ptr<juce::Drawable> drawableFrom(const char* data, int size)
{
    return juce::Drawable::createFromImageData(data, (size_t)size);
}

// A picture with a double-resolution drawing of it: laid out by the 1x picture, painted from the
// 2x one when the button it belongs to paints into a Graphics of more than 1.25 physical pixels
// per logical pixel. Below that it paints exactly as a plain drawable image.
class DualResolutionImage final : public juce::DrawableImage
{
public:
    DualResolutionImage(const juce::Image& image1x, const juce::Image& image2x) : doubleResolution(image2x)
    {
        setImage(image1x);
    }

    // The 2x picture is used only when both pictures exist and the button's scale is above the
    // threshold. The transform shrinks it to the 1x picture's size, so bounds and layout stay
    // those of the 1x picture. For example, a 200-pixel-wide 2x picture over a 100-pixel 1x
    // picture is drawn at 0.5.
    void paint(juce::Graphics& g) override
    {
        const auto& image = getImage();
        if (doubleResolution.isValid() && image.isValid() && buttonScaleOf(g) > doubleResolutionAbove)
        {
            // The base paint is skipped here, so the drawable's opacity has to be applied by hand.
            g.setOpacity(getOpacity());
            g.drawImageTransformed(
                doubleResolution,
                juce::AffineTransform::scale((float)image.getWidth() / (float)doubleResolution.getWidth(),
                                             (float)image.getHeight() / (float)doubleResolution.getHeight()));
            return;
        }
        juce::DrawableImage::paint(g);
    }

    // DrawableButton::setImages keeps copies of the drawables it is given. Overriding the copy
    // keeps the 2x picture, transform and opacity in those copies; otherwise a button would only
    // ever hold the plain 1x image.
    std::unique_ptr<juce::Drawable> createCopy() const override
    {
        auto copy = std::make_unique<DualResolutionImage>(getImage(), doubleResolution);
        copy->setTransform(getTransform());
        copy->setOpacity(getOpacity());
        return copy;
    }

    // Physical pixels per logical pixel of the button: the Graphics' scale without the
    // stretch the button gives this drawable to fit it.
    float buttonScaleOf(juce::Graphics& g) const
    {
        // The square root of the transform's determinant is the drawable's mean stretch. For
        // example, a 2x display with the drawable stretched to 0.5 reports 1.0, and 1.0 / 0.5
        // gives back 2.0. A zero stretch is treated as 1 so the division stays defined.
        const float own = std::sqrt(std::abs(getTransform().getDeterminant()));
        return g.getInternalContext().getPhysicalPixelScaleFactor() / (own > 0.0f ? own : 1.0f);
    }

    const juce::Image& doubleResolutionImage() const noexcept { return doubleResolution; }

private:
    juce::Image doubleResolution;
};

// Returns null when the 1x image is invalid. A valid 2x image gives a dual-resolution drawable;
// without one, a plain DrawableImage paints the 1x image at every scale.
std::unique_ptr<juce::Drawable> imageDrawable(const juce::Image& image, const juce::Image& image2x = {})
{
    if (!image.isValid())
        return nullptr;
    if (image2x.isValid())
        return std::make_unique<DualResolutionImage>(image, image2x);
    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage(image);
    return drawable;
}

// Both resolutions are loaded from embedded data. If the 2x picture fails to load, imageDrawable
// falls back to the plain 1x drawable.
std::unique_ptr<juce::Drawable> artworkDrawable(const char* data, int size, const char* data2x, int size2x)
{
    return imageDrawable(resourceImage(data, size), resourceImage(data2x, size2x));
}
} // namespace

//==============================================================================
PressButton::PressButton(Type type)
    : juce::DrawableButton("nonToggleButton", juce::DrawableButton::ImageStretched),
      buttonFont(CustomLookAndFeel::getLightTypeface())
{
    // These stay null for any type not handled below, and setImages then receives empty slots.
    std::unique_ptr<juce::Drawable> normal, over, down;
    // An arrow shows its plain picture at rest and when pressed, the highlighted one under the
    // mouse.
    const auto arrow = [&](const char* plain, int plainSize, const char* plain2x, int plain2xSize,
                           const char* lit, int litSize, const char* lit2x, int lit2xSize)
    {
        normal = artworkDrawable(plain, plainSize, plain2x, plain2xSize);
        over = artworkDrawable(lit, litSize, lit2x, lit2xSize);
        down = artworkDrawable(plain, plainSize, plain2x, plain2xSize);
    };

    switch (type)
    {
    case Next:
        arrow(BinaryData::nextPreset_png, BinaryData::nextPreset_pngSize, BinaryData::nextPreset_2x_png,
              BinaryData::nextPreset_2x_pngSize, BinaryData::nextPresetOver_png,
              BinaryData::nextPresetOver_pngSize, BinaryData::nextPresetOver_2x_png,
              BinaryData::nextPresetOver_2x_pngSize);
        break;
    case Previous:
        arrow(BinaryData::prevPreset_png, BinaryData::prevPreset_pngSize, BinaryData::prevPreset_2x_png,
              BinaryData::prevPreset_2x_pngSize, BinaryData::prevPresetOver_png,
              BinaryData::prevPresetOver_pngSize, BinaryData::prevPresetOver_2x_png,
              BinaryData::prevPresetOver_2x_pngSize);
        break;
    case Save:
    case Delete:
        // The Save and Delete faces are drawn in code, once at 1x and once at 2x, so the 2x
        // drawing can take over on dense displays.
        normal = imageDrawable(drawButton(Normal, type), drawButton(Normal, type, 2.0f));
        over = imageDrawable(drawButton(Over, type), drawButton(Over, type, 2.0f));
        down = imageDrawable(drawButton(Down, type), drawButton(Down, type, 2.0f));
        break;
    default:
        break;
    }

    // The button keeps its own copies of these drawables, so the local pointers can be released
    // when the constructor returns.
    setImages(normal.get(), over.get(), down.get());
    // These are momentary buttons: a click fires but leaves no latched state.
    setClickingTogglesState(false);
}

PressButton::~PressButton() = default;

juce::Image PressButton::drawButton(ButtonStatus status, Type type, float scale)
{
    // The font member is shared by every call, so its height is set again before each drawing.
    buttonFont.setHeight(27.0f);

    // The face is drawn at 1x coordinates into an image scaled by `scale`. For example, scale 2.0
    // gives an image of twice the width and height, cleared before drawing.
    juce::Image image(juce::Image::RGB, juce::roundToInt((float)faceWidth * scale),
                      juce::roundToInt((float)faceHeight * scale), true);
    juce::Graphics g(image);
    // This transform maps the 1x face coordinates used below onto the larger image.
    if (scale != 1.0f)
        g.addTransform(juce::AffineTransform::scale(scale));
    // The double-resolution face carries the double-resolution glyphs.
    const bool fine = scale > doubleResolutionAbove;
    const auto glyph = [fine](const char* data, int size, const char* data2x, int size2x)
    { return fine ? drawableFrom(data2x, size2x) : drawableFrom(data, size); };

    // Each branch sets the fill, text colour and both icons; these are members, so every call
    // overwrites all four before they are used.
    switch (status)
    {
    case Over:
        currentFill = overFill;
        currentText = overText;
        saveIcon = glyph(BinaryData::save_over_png, BinaryData::save_over_pngSize,
                         BinaryData::save_over_2x_png, BinaryData::save_over_2x_pngSize);
        deleteIcon = glyph(BinaryData::delete_off_png, BinaryData::delete_off_pngSize,
                           BinaryData::delete_off_2x_png, BinaryData::delete_off_2x_pngSize);
        break;
    case Down:
        currentFill = downFill;
        currentText = downText;
        saveIcon = glyph(BinaryData::save_clicked_png, BinaryData::save_clicked_pngSize,
                         BinaryData::save_clicked_2x_png, BinaryData::save_clicked_2x_pngSize);
        deleteIcon = glyph(BinaryData::delete_clicked_png, BinaryData::delete_clicked_pngSize,
                           BinaryData::delete_clicked_2x_png, BinaryData::delete_clicked_2x_pngSize);
        break;
    case Normal:
    default:
        currentFill = normalFill;
        currentText = normalText;
        saveIcon = glyph(BinaryData::save_off_png, BinaryData::save_off_pngSize, BinaryData::save_off_2x_png,
                         BinaryData::save_off_2x_pngSize);
        deleteIcon = glyph(BinaryData::delete_off_png, BinaryData::delete_off_pngSize,
                           BinaryData::delete_off_2x_png, BinaryData::delete_off_2x_pngSize);
        break;
    }

    constexpr float cornerRadius = 6.75f;
    // The border colour fills the whole face, then the fill is inset by 2 px, leaving a 2 px rim.
    g.setColour(borderColour);
    g.fillRoundedRectangle(0.0f, 0.0f, (float)faceWidth, (float)faceHeight, cornerRadius);
    g.setColour(currentFill);
    g.fillRoundedRectangle(2.0f, 2.0f, (float)faceWidth - 4.0f, (float)faceHeight - 4.0f, cornerRadius);

    g.setColour(currentText);
    g.setFont(buttonFont);
    // The text starts to the right of the icon slot.
    const juce::Rectangle<float> textArea(44.1f, 0.0f, 81.9f, (float)faceHeight);

    if (type == Save)
    {
        // An icon that failed to decode is skipped, and the label is still drawn.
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
    // The large switch artwork has well over twice the pixels it is shown with, the small lamp
    // has a double-resolution drawing for scales above 1.25.
    std::unique_ptr<juce::Drawable> off, on;
    // The large switch uses one picture per state with no 2x drawing.
    if (type == Large)
    {
        on = imageDrawable(resourceImage(BinaryData::toggle_01_png, BinaryData::toggle_01_pngSize));
        off = imageDrawable(resourceImage(BinaryData::toggle_02_png, BinaryData::toggle_02_pngSize));
    }
    else if (type == Small)
    {
        on = artworkDrawable(BinaryData::buttonOn_png, BinaryData::buttonOn_pngSize,
                             BinaryData::buttonOn_2x_png, BinaryData::buttonOn_2x_pngSize);
        off = artworkDrawable(BinaryData::buttonOff_png, BinaryData::buttonOff_pngSize,
                              BinaryData::buttonOff_2x_png, BinaryData::buttonOff_2x_pngSize);
    }

    setClickingTogglesState(true);

    // With an empty parameter ID the switch is not tied to any parameter and only toggles itself.
    if (parameterID.isNotEmpty())
        attachment =
            std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(tree, parameterID, *this);

    // Transparent backgrounds leave only the artwork visible in both states.
    setColour(juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    setColour(juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);

    // The off picture fills the normal slot and the on picture the normal-on slot; the other state
    // slots are left empty.
    setImages(off.get(), nullptr, nullptr, nullptr, on.get());

    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

ImageToggleButton::~ImageToggleButton()
{
    // The attachment talks to this button; let it go while the button is still whole.
    attachment.reset();
}
