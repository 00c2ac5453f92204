// The Standalone's application icon for desktop menus: a dark rounded tile with the product's
// response curve in the accent colour and three band handles on it. Drawn as vectors at every
// size asked for, with coarser strokes and fewer details at the smallest sizes so they stay
// legible.
#include "ArtGen.h"

namespace artgen
{
namespace
{
// The curve across the tile, x and y from 0 to 1 (y down): a low cut, a broad boost in the
// low mids, a narrow dip and a high shelf, the shape the editor shows for a typical setting.
float curveAt(float x)
{
    const auto bell = [](float at, float centre, float width, float height)
    {
        const auto d = (at - centre) / width;
        return height * std::exp(-d * d);
    };
    const auto lowCut = -0.32f * std::exp(-x * 14.0f);
    const auto shelf = 0.14f / (1.0f + std::exp(-(x - 0.8f) * 22.0f));
    const auto gain = lowCut + bell(x, 0.32f, 0.12f, 0.24f) + bell(x, 0.6f, 0.05f, -0.2f) + shelf;
    return 0.56f - gain;
}
} // namespace

juce::Image drawAppIcon(int size)
{
    juce::Image image(juce::Image::ARGB, size, size, true);
    juce::Graphics g(image);
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);

    const auto s = static_cast<float>(size);
    const bool small = size < 32;
    const auto margin = small ? 0.0f : s * 0.04f;
    const auto tile = juce::Rectangle<float>(margin, margin, s - 2.0f * margin, s - 2.0f * margin);
    const auto corner = tile.getWidth() * 0.2f;

    g.setGradientFill(juce::ColourGradient(palette::backgroundTop, tile.getX(), tile.getY(),
                                           palette::backgroundBottom, tile.getX(), tile.getBottom(), false));
    g.fillRoundedRectangle(tile, corner);

    const auto plot = tile.reduced(tile.getWidth() * (small ? 0.08f : 0.12f));

    if (size >= 48)
    {
        // A faint grid: four frequency lines and the 0 dB line.
        g.setColour(palette::cardEdge);
        const auto line = juce::jmax(1.0f, s / 128.0f);
        for (int i = 1; i < 5; ++i)
        {
            const auto x = plot.getX() + plot.getWidth() * static_cast<float>(i) / 5.0f;
            g.fillRect(juce::Rectangle<float>(x - line * 0.5f, plot.getY(), line, plot.getHeight()));
        }
        g.setColour(palette::track);
        g.fillRect(juce::Rectangle<float>(plot.getX(), plot.getY() + plot.getHeight() * 0.56f - line * 0.5f,
                                          plot.getWidth(), line));
    }

    juce::Path curve;
    const int steps = 96;
    for (int i = 0; i <= steps; ++i)
    {
        const auto x = static_cast<float>(i) / steps;
        const juce::Point<float> p(plot.getX() + x * plot.getWidth(),
                                   plot.getY() + curveAt(x) * plot.getHeight());
        if (i == 0)
            curve.startNewSubPath(p);
        else
            curve.lineTo(p);
    }

    // The area under the curve, then the curve itself.
    auto fill = curve;
    fill.lineTo(plot.getRight(), plot.getBottom());
    fill.lineTo(plot.getX(), plot.getBottom());
    fill.closeSubPath();
    g.setGradientFill(juce::ColourGradient(palette::accent.withAlpha(0.35f), plot.getX(), plot.getY(),
                                           palette::accent.withAlpha(0.0f), plot.getX(), plot.getBottom(),
                                           false));
    g.fillPath(fill);

    const auto stroke = juce::jmax(1.5f, s * (small ? 0.09f : 0.035f));
    g.setColour(palette::accentBright);
    g.strokePath(curve,
                 juce::PathStrokeType(stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    if (size >= 32)
    {
        // Band handles on the curve.
        const auto radius = s * 0.055f;
        for (const auto x : {0.32f, 0.6f, 0.88f})
        {
            const juce::Point<float> centre(plot.getX() + x * plot.getWidth(),
                                            plot.getY() + curveAt(x) * plot.getHeight());
            const auto dot = juce::Rectangle<float>(radius * 2.0f, radius * 2.0f).withCentre(centre);
            g.setColour(palette::pointer);
            g.fillEllipse(dot);
            g.setColour(palette::accentDeep);
            g.drawEllipse(dot, juce::jmax(1.0f, s / 96.0f));
        }
    }

    return image;
}
} // namespace artgen
