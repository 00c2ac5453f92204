// Painters for every bitmap the plug-in embeds: the main panel background, the three knob
// filmstrips, the toggles, the gain slider thumb, the preset arrows and the small button icons.
// Everything is drawn with juce::Graphics from the palette in ArtGen.h, so the images are
// reproducible byte for byte from this file.
#include "ArtGen.h"

#include <cmath>

namespace artgen
{
namespace
{
// Paints every bitmap the plug-in embeds and hands them back, in a fixed order, as named images
// for the entry point to write out. Knob frames come from three painters that share one angle
// convention and one value ring; drawFilmstrip calls a painter once per frame and stacks the
// frames vertically. Small buttons and icons are drawn through Canvas, so a single painter serves
// both 1x and 2x files. The panel background is drawn in the editor's 1250 x 338 coordinates and
// scaled into a large opaque image. Fonts::load must succeed before drawAllImages runs, because
// the lettering uses its three faces.
constexpr float pi = juce::MathConstants<float>::pi;

// Rotary travel shared by all knobs: 270 degrees, from lower left to lower right,
// measured clockwise from twelve o'clock like juce::Path::addCentredArc.
constexpr float knobStartAngle = -0.75f * pi;
constexpr float knobEndAngle = 0.75f * pi;

// Maps a position linearly onto the travel. Position 0 gives -0.75 pi (lower left), 0.5 gives 0
// (twelve o'clock) and 1 gives +0.75 pi (lower right). Nothing is clamped, so positions outside
// 0..1 point past the ends of the travel.
float knobAngle(float position)
{
    return knobStartAngle + position * (knobEndAngle - knobStartAngle);
}

// Uses the same convention as addCentredArc: angles run clockwise from twelve o'clock, so x takes
// the sine and y subtracts the cosine because screen y grows downward. Angle 0 gives (cx, cy - r),
// straight above the centre, and pi / 2 gives (cx + r, cy).
juce::Point<float> polar(juce::Point<float> centre, float radius, float angle)
{
    return {centre.x + radius * std::sin(angle), centre.y - radius * std::cos(angle)};
}

// Rotation is 0 and the arc starts a new sub-path, so its ends land exactly on the points polar()
// gives for the same radius and angles.
juce::Path arcPath(juce::Point<float> centre, float radius, float fromAngle, float toAngle)
{
    juce::Path p;
    p.addCentredArc(centre.x, centre.y, radius, radius, 0.0f, fromAngle, toAngle, true);
    return p;
}

// Turns a stroke into a filled outline with rounded caps. A shape is needed because the drop
// shadow is drawn from a path, and because it lets a gradient fill follow the stroke.
juce::Path strokeOutline(const juce::Path& path, float width)
{
    juce::Path outline;
    juce::PathStrokeType(width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath(outline, path);
    return outline;
}

// The blur radius is a whole number of pixels. Callers truncate their size-relative radii with an
// int cast.
void softShadow(juce::Graphics& g, const juce::Path& shape, juce::Colour colour, int radius,
                juce::Point<int> offset = {})
{
    juce::DropShadow(colour, radius, offset).drawForPath(g, shape);
}

// The false argument means no ellipsis is added when the text is wider than the area.
void drawTextIn(juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                juce::Rectangle<float> area, juce::Justification justification)
{
    g.setColour(colour);
    g.setFont(font);
    g.drawText(text, area, justification, false);
}

// ---------------------------------------------------------------------------------------------
// Knobs. Each painter draws one frame into (0, 0, size, size) for a normalised position 0..1.

// The value ring both rotary knobs sit in: a dark track over the whole travel and a lit,
// glowing arc from the start up to the knob's angle.
void paintValueRing(juce::Graphics& g, juce::Point<float> c, float size, float ringRadius, float ringWidth,
                    float edgeWidth, float glowAlpha, float angle, float position)
{
    // The wider, darker stroke goes down first and the track is stroked over it. That leaves an
    // edge of half edgeWidth on each side, and reversing the order would hide the track.
    g.setColour(palette::trackEdge);
    g.strokePath(arcPath(c, ringRadius, knobStartAngle, knobEndAngle),
                 juce::PathStrokeType(ringWidth + edgeWidth, juce::PathStrokeType::curved,
                                      juce::PathStrokeType::rounded));
    g.setColour(palette::track);
    g.strokePath(
        arcPath(c, ringRadius, knobStartAngle, knobEndAngle),
        juce::PathStrokeType(ringWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // At position 0, the first frame of every strip, no lit arc, glow or gradient is drawn, and
    // the ring shows only the dark track.
    if (position > 0.0f)
    {
        const auto lit = strokeOutline(arcPath(c, ringRadius, knobStartAngle, angle), ringWidth);
        // The glow radius scales with the frame. A 250 px frame gives (int)12.5 = 12 px.
        softShadow(g, lit, palette::accent.withAlpha(glowAlpha), (int)(size * 0.05f));
        // Both gradient points lie on the full travel, not on the lit part. The start sits at x =
        // cx - 0.707 r and the end at x = cx + 0.707 r, both at y = cy + 0.707 r, so the gradient
        // runs horizontally. Any spot on the ring therefore has the same colour in every frame.
        g.setGradientFill(juce::ColourGradient(palette::accentDeep, polar(c, ringRadius, knobStartAngle),
                                               palette::accent, polar(c, ringRadius, knobEndAngle), false));
        g.fillPath(lit);
    }
}

// Large frequency knob: a machined cap with a pointer line, seated in a value ring whose lit
// arc and bright end dot show the position even when the knob is seen small.
void paintBigKnob(juce::Graphics& g, float size, float position)
{
    const juce::Point<float> c{size * 0.5f, size * 0.5f};
    const float angle = knobAngle(position);

    // Scale ticks outside the ring.
    for (int i = 0; i <= 10; ++i)
    {
        // Eleven ticks, one every tenth of the travel. Index 0, 5 and 10 are major, which puts
        // them at the start, at twelve o'clock and at the end. Major ticks also reach further out
        // (0.496 against 0.488) and are thicker.
        const float a = knobAngle((float)i / 10.0f);
        const bool major = (i % 5) == 0;
        g.setColour(major ? palette::textDim : palette::textFaint);
        g.drawLine(
            juce::Line<float>(polar(c, size * 0.462f, a), polar(c, size * (major ? 0.496f : 0.488f), a)),
            size * (major ? 0.012f : 0.008f));
    }

    // The ring sits between the cap (0.325) and the ticks (from 0.462). In a 250 px frame it is 13
    // px wide at a radius of about 101 px.
    const float ringRadius = size * 0.405f;
    const float ringWidth = size * 0.052f;
    paintValueRing(g, c, size, ringRadius, ringWidth, size * 0.014f, 0.55f, angle, position);

    // Cap: drop shadow, body with light from above, a thin bright rim and a slightly concave face.
    const float capRadius = size * 0.325f;
    juce::Path cap;
    cap.addEllipse(c.x - capRadius, c.y - capRadius, capRadius * 2.0f, capRadius * 2.0f);
    // The shadow must be drawn before the body so that it falls behind it. It is offset 2 percent
    // of the frame downwards, which puts the light above the knob.
    softShadow(g, cap, juce::Colours::black.withAlpha(0.75f), (int)(size * 0.06f), {0, (int)(size * 0.02f)});
    g.setGradientFill(juce::ColourGradient(palette::knobTop, c.x, c.y - capRadius, palette::knobBottom, c.x,
                                           c.y + capRadius, false));
    g.fillPath(cap);
    // A gradient used as the stroke fill makes the rim bright at the top (28 percent white) and
    // almost invisible at the bottom (2 percent).
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.28f), c.x, c.y - capRadius,
                                           juce::Colours::white.withAlpha(0.02f), c.x, c.y + capRadius,
                                           false));
    g.strokePath(cap, juce::PathStrokeType(size * 0.008f));

    const float faceRadius = size * 0.275f;
    // The face gradient runs from darker at the top to lighter at the bottom, the opposite of the
    // cap body. That reversal is what makes the face look dished.
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff23272f), c.x, c.y - faceRadius,
                                           juce::Colour(0xff363c47), c.x, c.y + faceRadius, false));
    g.fillEllipse(c.x - faceRadius, c.y - faceRadius, faceRadius * 2.0f, faceRadius * 2.0f);

    // Pointer line on the cap and a bright dot where the lit arc ends.
    juce::Path pointerLine;
    // The pointer runs from 0.10 to 0.262 of the frame. That keeps the hub clear and ends the
    // pointer just inside the face radius of 0.275.
    pointerLine.startNewSubPath(polar(c, size * 0.10f, angle));
    pointerLine.lineTo(polar(c, size * 0.262f, angle));
    const auto pointerShape = strokeOutline(pointerLine, size * 0.032f);
    // The cyan glow goes under the white pointer, so only its halo shows.
    softShadow(g, pointerShape, palette::accent.withAlpha(0.6f), (int)(size * 0.03f));
    g.setColour(palette::pointer);
    g.fillPath(pointerShape);

    // The end dot is placed on the ring radius at the knob's angle, so it caps the end of the lit
    // arc. It is drawn as a bright disc of radius dot with a white core of half that radius.
    const auto tip = polar(c, ringRadius, angle);
    const float dot = size * 0.034f;
    g.setColour(palette::accentBright);
    g.fillEllipse(tip.x - dot, tip.y - dot, dot * 2.0f, dot * 2.0f);
    g.setColour(juce::Colours::white);
    g.fillEllipse(tip.x - dot * 0.5f, tip.y - dot * 0.5f, dot, dot);
}

// Medium knob for Q and gain: the editor writes the value in its centre, so the centre stays a
// plain dark disc and the position is carried by the ring, its end dot and a short rim notch.
void paintMediumKnob(juce::Graphics& g, float size, float position)
{
    const juce::Point<float> c{size * 0.5f, size * 0.5f};
    const float angle = knobAngle(position);
    const float ringRadius = size * 0.405f;
    // This ring is proportionally thicker than the large knob's (0.09 against 0.052) because this
    // knob is shown smaller. In a 150 px frame it is 13.5 px wide.
    const float ringWidth = size * 0.09f;
    paintValueRing(g, c, size, ringRadius, ringWidth, size * 0.02f, 0.5f, angle, position);

    // The ring's inner edge lies at 0.405 - 0.045 = 0.36, so the disc (0.315) leaves a dark gap
    // and does not touch the lit arc.
    const float discRadius = size * 0.315f;
    juce::Path disc;
    disc.addEllipse(c.x - discRadius, c.y - discRadius, discRadius * 2.0f, discRadius * 2.0f);
    softShadow(g, disc, juce::Colours::black.withAlpha(0.7f), (int)(size * 0.05f), {0, (int)(size * 0.015f)});
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff2a2f38), c.x, c.y - discRadius,
                                           juce::Colour(0xff14171c), c.x, c.y + discRadius, false));
    g.fillPath(disc);
    g.setColour(juce::Colour(0xff3a404c));
    g.strokePath(disc, juce::PathStrokeType(size * 0.012f));

    juce::Path notch;
    // The notch runs from 0.245 to 0.30, just inside the disc edge at 0.315. That keeps the middle
    // free for the value the editor writes there.
    notch.startNewSubPath(polar(c, size * 0.245f, angle));
    notch.lineTo(polar(c, size * 0.30f, angle));
    g.setColour(palette::pointer);
    g.strokePath(notch, juce::PathStrokeType(size * 0.04f, juce::PathStrokeType::curved,
                                             juce::PathStrokeType::rounded));

    const auto tip = polar(c, ringRadius, angle);
    // The end dot is large, 8.7 px in radius in a 150 px frame. It is white with an accent outline
    // so it stays visible on both lit and unlit track.
    const float dot = size * 0.058f;
    g.setColour(juce::Colours::white);
    g.fillEllipse(tip.x - dot, tip.y - dot, dot * 2.0f, dot * 2.0f);
    g.setColour(palette::accent);
    g.drawEllipse(tip.x - dot, tip.y - dot, dot * 2.0f, dot * 2.0f, size * 0.012f);
}

// Dry/wet knob: a knurled cap with a long pointer inside a ring of scale marks that light up
// from the minimum to the current position, like a level ladder bent round the knob.
void paintAnalogKnob(juce::Graphics& g, float size, float position)
{
    const juce::Point<float> c{size * 0.5f, size * 0.5f};
    const float angle = knobAngle(position);
    constexpr int marks = 25;

    // There are 25 marks, at t = i / 24. Every sixth mark (i = 0, 6, 12, 18, 24) is major, which
    // gives five major marks at 0, 0.25, 0.5, 0.75 and 1. Major marks start nearer the centre
    // (0.395 against 0.41), so they are longer.
    for (int i = 0; i < marks; ++i)
    {
        const float t = (float)i / (float)(marks - 1);
        const float a = knobAngle(t);
        const bool major = (i % 6) == 0;
        // The small tolerance keeps a mark lit when its t equals the position but float rounding
        // leaves t a hair above it.
        const bool lit = t <= position + 1.0e-4f;
        juce::Path mark;
        mark.startNewSubPath(polar(c, size * (major ? 0.395f : 0.41f), a));
        mark.lineTo(polar(c, size * 0.475f, a));
        const auto shape = strokeOutline(mark, size * (major ? 0.03f : 0.022f));
        if (lit)
        {
            softShadow(g, shape, palette::accent.withAlpha(0.6f), (int)(size * 0.03f));
            // When the position falls exactly on a mark, that mark is the bright one. Position 0.5
            // gives ceil(12 - 0.0001) = 12, and mark 12 has t = 0.5, so it is lit and bright.
            // Position 0 makes mark 0 both lit and bright.
            g.setColour(i == (int)std::ceil(position * (marks - 1) - 1.0e-4f) ? palette::accentBright
                                                                              : palette::accent);
        }
        else
        {
            g.setColour(juce::Colour(0xff353b46));
        }
        g.fillPath(shape);
    }

    const float capRadius = size * 0.335f;
    juce::Path cap;
    cap.addEllipse(c.x - capRadius, c.y - capRadius, capRadius * 2.0f, capRadius * 2.0f);
    softShadow(g, cap, juce::Colours::black.withAlpha(0.8f), (int)(size * 0.06f), {0, (int)(size * 0.025f)});
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff585f6d), c.x, c.y - capRadius,
                                           juce::Colour(0xff16191f), c.x, c.y + capRadius, false));
    g.fillPath(cap);

    // Knurling turns with the cap so the whole knob visibly rotates.
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    // The 40 knurl lines are offset by the knob's angle, so they turn with the pointer from frame
    // to frame. Each line spans 90 to 99 percent of the cap radius.
    for (int i = 0; i < 40; ++i)
    {
        const float a = angle + (float)i * 2.0f * pi / 40.0f;
        g.drawLine(juce::Line<float>(polar(c, capRadius * 0.9f, a), polar(c, capRadius * 0.99f, a)),
                   size * 0.01f);
    }

    const float faceRadius = size * 0.27f;
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff444a56), c.x, c.y - faceRadius,
                                           juce::Colour(0xff22262e), c.x, c.y + faceRadius, false));
    g.fillEllipse(c.x - faceRadius, c.y - faceRadius, faceRadius * 2.0f, faceRadius * 2.0f);
    g.setColour(juce::Colours::white.withAlpha(0.12f));
    g.drawEllipse(c.x - faceRadius, c.y - faceRadius, faceRadius * 2.0f, faceRadius * 2.0f, size * 0.008f);

    juce::Path pointerLine;
    pointerLine.startNewSubPath(polar(c, size * 0.06f, angle));
    pointerLine.lineTo(polar(c, size * 0.30f, angle));
    g.setColour(palette::pointer);
    g.strokePath(pointerLine, juce::PathStrokeType(size * 0.036f, juce::PathStrokeType::curved,
                                                   juce::PathStrokeType::rounded));
    // The accent dot sits on the pointer at 0.265, short of the pointer's outer end at 0.30.
    const auto tip = polar(c, size * 0.265f, angle);
    g.setColour(palette::accent);
    g.fillEllipse(tip.x - size * 0.022f, tip.y - size * 0.022f, size * 0.044f, size * 0.044f);
}

// Frames are stacked top to bottom in one column. For example, bigKnobStrip gives a 250 x 15250
// image of 61 frames. Frame n gets position n / (frameCount - 1), so the first frame is 0 and the
// last is exactly 1.
juce::Image drawFilmstrip(const FilmstripSpec& spec,
                          const std::function<void(juce::Graphics&, float, float)>& paintFrame)
{
    juce::Image strip(juce::Image::ARGB, spec.frameSize, spec.frameSize * spec.frameCount, true);
    juce::Graphics g(strip);

    for (int frame = 0; frame < spec.frameCount; ++frame)
    {
        // The saved state restores the clip and the origin after each frame. setOrigin moves
        // relative to the current origin, so without the restore the offsets would add up and the
        // clip would shrink to nothing. The clip also stops glows and shadows from bleeding into
        // the neighbouring frames.
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(0, frame * spec.frameSize, spec.frameSize, spec.frameSize);
        g.setOrigin(0, frame * spec.frameSize);
        paintFrame(g, (float)spec.frameSize, (float)frame / (float)(spec.frameCount - 1));
    }
    return strip;
}

// ---------------------------------------------------------------------------------------------
// Toggles.

// Slide switch for the editor's two large toggles. Off: dark recessed track, grey thumb on the
// left. On: lit cyan track with a glow, bright thumb on the right.
juce::Image drawLargeToggle(bool on)
{
    juce::Image image(juce::Image::ARGB, 180, 181, true);
    juce::Graphics g(image);

    // The track is centred on the 181 px height (54.5 + 36 = 90.5). A corner of 36, half its 72 px
    // height, gives fully round ends.
    const juce::Rectangle<float> trackArea(15.0f, 54.5f, 150.0f, 72.0f);
    juce::Path trackShape;
    trackShape.addRoundedRectangle(trackArea, 36.0f);

    if (on)
    {
        // The glow is drawn before the fill so that only the part outside the track shows.
        softShadow(g, trackShape, palette::accent.withAlpha(0.55f), 16);
        g.setGradientFill(juce::ColourGradient(palette::accent, 0.0f, trackArea.getY(), palette::accentDeep,
                                               0.0f, trackArea.getBottom(), false));
        g.fillPath(trackShape);
        g.setColour(palette::accentBright.withAlpha(0.8f));
        g.strokePath(trackShape, juce::PathStrokeType(2.0f));
    }
    else
    {
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xff090a0d), 0.0f, trackArea.getY(),
                                               juce::Colour(0xff1d2028), 0.0f, trackArea.getBottom(), false));
        g.fillPath(trackShape);
        g.setColour(juce::Colour(0xff3a404c));
        g.strokePath(trackShape, juce::PathStrokeType(2.0f));
    }

    const float thumbRadius = 29.0f;
    // Each thumb centre sits 36 px in from one end of the track: 51 when off and 129 when on.
    // paintBackground's thumbX uses these two numbers to place its captions under the thumbs.
    const juce::Point<float> thumbCentre{on ? trackArea.getRight() - 36.0f : trackArea.getX() + 36.0f,
                                         trackArea.getCentreY()};
    juce::Path thumb;
    thumb.addEllipse(thumbCentre.x - thumbRadius, thumbCentre.y - thumbRadius, thumbRadius * 2.0f,
                     thumbRadius * 2.0f);
    // The shadow is offset 3 px down and drawn before the thumb, so it reads as cast from above.
    softShadow(g, thumb, juce::Colours::black.withAlpha(0.7f), 10, {0, 3});
    if (on)
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xfff7f9fb), thumbCentre.x,
                                               thumbCentre.y - thumbRadius, juce::Colour(0xffc3cad4),
                                               thumbCentre.x, thumbCentre.y + thumbRadius, false));
    else
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xff5a616e), thumbCentre.x,
                                               thumbCentre.y - thumbRadius, juce::Colour(0xff2a2e37),
                                               thumbCentre.x, thumbCentre.y + thumbRadius, false));
    g.fillPath(thumb);

    // Indicator lamp in the thumb.
    juce::Path lamp;
    // The lamp is a 16 px disc centred on the thumb, so it moves with the thumb between the off
    // and on images.
    lamp.addEllipse(thumbCentre.x - 8.0f, thumbCentre.y - 8.0f, 16.0f, 16.0f);
    if (on)
    {
        softShadow(g, lamp, palette::accent, 8);
        g.setColour(palette::accent);
    }
    else
    {
        g.setColour(juce::Colour(0xff1a1d23));
    }
    g.fillPath(lamp);
    return image;
}

// A transparent picture of width x height at the given resolution (1 or 2), with a Graphics
// that the painters address in 1x coordinates: the same drawing code gives both resolutions.
struct Canvas
{
    // The pixel size is the logical size times the scale, rounded. For example, 22 x 19 at scale 2
    // becomes 44 x 38. The transform is installed before any painter runs, so painters always use
    // 1x coordinates.
    Canvas(int width, int height, float scale)
        : image(juce::Image::ARGB, juce::roundToInt((float)width * scale),
                juce::roundToInt((float)height * scale), true),
          g(image)
    {
        // At scale 1 no transform is added, so the 1x drawing is unchanged.
        if (scale != 1.0f)
            g.addTransform(juce::AffineTransform::scale(scale));
    }
    // The image must be declared before g, because members are initialised in declaration order
    // and g is built on the image.
    juce::Image image;
    juce::Graphics g;
};

// Small lamp button.
juce::Image drawSmallToggle(bool on, float scale)
{
    Canvas canvas(22, 19, scale);
    auto& g = canvas.g;
    // The body leaves a 1 px transparent margin. The 7 px lamp at (7.5, 6) is centred on the body
    // at (11, 9.5).
    const juce::Rectangle<float> body(1.0f, 1.0f, 20.0f, 17.0f);
    if (on)
    {
        g.setGradientFill(
            juce::ColourGradient(palette::accent, 0.0f, 1.0f, palette::accentDeep, 0.0f, 18.0f, false));
        g.fillRoundedRectangle(body, 4.0f);
        g.setColour(palette::accentBright);
        // Inset by half a pixel so the 1 px outline lies inside the filled body instead of
        // straddling its edge.
        g.drawRoundedRectangle(body.reduced(0.5f), 4.0f, 1.0f);
        g.setColour(juce::Colours::white);
        g.fillEllipse(7.5f, 6.0f, 7.0f, 7.0f);
    }
    else
    {
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xff2a2e37), 0.0f, 1.0f, juce::Colour(0xff17191f),
                                               0.0f, 18.0f, false));
        g.fillRoundedRectangle(body, 4.0f);
        g.setColour(juce::Colour(0xff444a57));
        g.drawRoundedRectangle(body.reduced(0.5f), 4.0f, 1.0f);
        g.setColour(juce::Colour(0xff0d0f12));
        g.fillEllipse(7.5f, 6.0f, 7.0f, 7.0f);
    }
    return canvas.image;
}

// ---------------------------------------------------------------------------------------------
// Gain slider thumb: a small bright cap with a cyan line marking the exact value.
juce::Image drawSliderThumb(float scale)
{
    Canvas canvas(13, 14, scale);
    auto& g = canvas.g;
    // The cyan marker spans y 6.25 to 7.75, centred at 7.0. That is both the middle of the 14 px
    // canvas and the middle of the body (1.5 to 12.5), which lets the marker line up with the
    // value.
    const juce::Rectangle<float> body(0.5f, 1.5f, 12.0f, 11.0f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xfff3f5f8), 0.0f, 1.5f, juce::Colour(0xffa3abb8),
                                           0.0f, 12.5f, false));
    g.fillRoundedRectangle(body, 2.5f);
    g.setColour(juce::Colour(0xff0b0d10));
    g.drawRoundedRectangle(body, 2.5f, 1.0f);
    g.setColour(palette::accentDeep);
    g.fillRect(2.5f, 6.25f, 8.0f, 1.5f);
    return canvas.image;
}

// ---------------------------------------------------------------------------------------------
// Preset arrows: a chevron, brighter and ringed in cyan while the mouse is over it.
juce::Image drawArrow(bool next, bool over, float scale)
{
    Canvas canvas(42, 40, scale);
    auto& g = canvas.g;
    if (over)
    {
        g.setColour(palette::accent.withAlpha(0.14f));
        // The hover disc is 32 px across, centred at (21, 20), the middle of the 42 x 40 canvas.
        // The 1 px ring drawn at 5.5 with 31 px stays inside the disc's edge.
        g.fillEllipse(5.0f, 4.0f, 32.0f, 32.0f);
        g.setColour(palette::accent.withAlpha(0.55f));
        g.drawEllipse(5.5f, 4.5f, 31.0f, 31.0f, 1.0f);
    }
    juce::Path chevron;
    // The chevron is centred on x = 21 and spans y 12 to 28. Its point lies at 21 + 4.5 * dir and
    // its arms end at 21 - 4 * dir, so it points right for next and left for previous.
    const float dir = next ? 1.0f : -1.0f;
    chevron.startNewSubPath(21.0f - 4.0f * dir, 12.0f);
    chevron.lineTo(21.0f + 4.5f * dir, 20.0f);
    chevron.lineTo(21.0f - 4.0f * dir, 28.0f);
    g.setColour(over ? palette::accentBright : juce::Colour(0xffb4bcc9));
    g.strokePath(chevron,
                 juce::PathStrokeType(2.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return canvas.image;
}

// Large round push button (up and pressed).
juce::Image drawRoundButton(bool pressed)
{
    juce::Image image(juce::Image::ARGB, 250, 250, true);
    juce::Graphics g(image);
    const juce::Point<float> c{125.0f, 125.0f};

    juce::Path bezel;
    // The bezel has a radius of 100 px around the centre of the 250 px image. Its gradient runs
    // dark at the top to lighter at the bottom, which makes it read as recessed.
    bezel.addEllipse(c.x - 100.0f, c.y - 100.0f, 200.0f, 200.0f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff0a0b0e), c.x, 25.0f, juce::Colour(0xff2b303a),
                                           c.x, 225.0f, false));
    g.fillPath(bezel);
    g.setColour(pressed ? palette::accent : juce::Colour(0xff3a404c));
    g.strokePath(bezel, juce::PathStrokeType(pressed ? 5.0f : 3.0f));

    // The pressed cap is 4 px smaller in radius, moved 3 px down and drawn without a drop shadow,
    // so it looks pushed into the bezel.
    const float r = pressed ? 80.0f : 84.0f;
    juce::Path cap;
    cap.addEllipse(c.x - r, c.y - r + (pressed ? 3.0f : 0.0f), r * 2.0f, r * 2.0f);
    if (!pressed)
        softShadow(g, cap, juce::Colours::black.withAlpha(0.8f), 16, {0, 8});
    g.setGradientFill(juce::ColourGradient(pressed ? juce::Colour(0xff2c313b) : palette::knobTop, c.x,
                                           c.y - r, pressed ? juce::Colour(0xff1d2027) : palette::knobBottom,
                                           c.x, c.y + r, false));
    g.fillPath(cap);
    if (pressed)
    {
        juce::Path lamp;
        // The lamp's top is at c.y - 11, not c.y - 14. That centres it at y 128, so it follows the
        // pressed cap's 3 px shift.
        lamp.addEllipse(c.x - 14.0f, c.y - 11.0f, 28.0f, 28.0f);
        softShadow(g, lamp, palette::accent, 14);
        g.setColour(palette::accentBright);
        g.fillPath(lamp);
    }
    else
    {
        g.setColour(juce::Colours::white.withAlpha(0.16f));
        g.drawEllipse(c.x - r, c.y - r, r * 2.0f, r * 2.0f, 2.0f);
        g.setColour(juce::Colour(0xff14161b));
        g.fillEllipse(c.x - 14.0f, c.y - 14.0f, 28.0f, 28.0f);
    }
    return image;
}

// Labelled pill buttons (save and delete) in normal, over and highlighted (pressed) faces.
enum class Face
{
    normal,
    over,
    highlight
};

juce::Image drawLabelledButton(int width, const juce::String& label, Face face, const Fonts& fonts)
{
    juce::Image image(juce::Image::ARGB, width, 40, true);
    juce::Graphics g(image);
    // The black rounded body is filled first. The face drawn over it is inset by 2 px, which
    // leaves a 2 px black border round the pill.
    const auto body = juce::Rectangle<float>(1.0f, 1.0f, (float)width - 2.0f, 38.0f);
    const juce::Colour fill = face == Face::highlight ? palette::buttonFacePressed
                              : face == Face::over    ? palette::buttonFaceOver
                                                      : palette::buttonFace;
    g.setColour(juce::Colours::black);
    g.fillRoundedRectangle(body, 7.0f);
    g.setGradientFill(
        juce::ColourGradient(fill.brighter(0.12f), 0.0f, 3.0f, fill.darker(0.15f), 0.0f, 37.0f, false));
    g.fillRoundedRectangle(body.reduced(2.0f), 5.5f);
    // The label is centred on the whole body. Its colour follows the face: dark on the bright
    // pressed fill, light on the other two.
    drawTextIn(g, label, fonts.make(fonts.regular, 19.0f),
               face == Face::highlight ? palette::glyphPressed
               : face == Face::over    ? palette::glyphOver
                                       : palette::glyph,
               body, juce::Justification::centred);
    return image;
}

// 36 x 36 glyphs that sit on the drawn save and delete buttons.
juce::Image drawSaveIcon(juce::Colour colour, float scale)
{
    Canvas canvas(36, 36, scale);
    auto& g = canvas.g;
    juce::Path disk;
    disk.startNewSubPath(8.0f, 6.0f);
    disk.lineTo(25.0f, 6.0f);
    disk.lineTo(30.0f, 11.0f);
    disk.lineTo(30.0f, 28.0f);
    disk.quadraticTo(30.0f, 30.0f, 28.0f, 30.0f);
    disk.lineTo(8.0f, 30.0f);
    disk.quadraticTo(6.0f, 30.0f, 6.0f, 28.0f);
    disk.lineTo(6.0f, 8.0f);
    disk.quadraticTo(6.0f, 6.0f, 8.0f, 6.0f);
    disk.closeSubPath();
    disk.addRectangle(11.0f, 8.5f, 11.0f, 6.5f);               // shutter window
    disk.addRoundedRectangle(10.0f, 19.0f, 16.0f, 8.5f, 1.5f); // label
    // With even-odd filling, the shutter window and the label rectangles inside the disk outline
    // become holes rather than extra filled area.
    disk.setUsingNonZeroWinding(false);
    g.setColour(colour);
    g.fillPath(disk);
    // The slot lies inside the shutter window's hole (x 11 to 22, y 8.5 to 15), so it is drawn as
    // a separate solid rectangle after the path.
    g.fillRect(18.5f, 9.5f, 2.5f, 4.5f); // the slot in the shutter
    return canvas.image;
}

juce::Image drawDeleteIcon(juce::Colour colour, float scale)
{
    Canvas canvas(36, 36, scale);
    auto& g = canvas.g;
    g.setColour(colour);
    // The lid and the handle overlap by 1 px (y 9 to 10), so they read as one piece.
    g.fillRoundedRectangle(8.0f, 9.0f, 20.0f, 3.0f, 1.2f); // lid
    g.fillRoundedRectangle(14.5f, 6.0f, 7.0f, 4.0f, 1.2f); // handle
    juce::Path can;
    can.startNewSubPath(10.0f, 14.0f);
    can.lineTo(26.0f, 14.0f);
    can.lineTo(24.6f, 29.0f);
    can.quadraticTo(24.4f, 30.5f, 23.0f, 30.5f);
    can.lineTo(13.0f, 30.5f);
    can.quadraticTo(11.6f, 30.5f, 11.4f, 29.0f);
    can.closeSubPath();
    // Three slots 1.5 px wide, 3.25 px apart. With the even-odd rule set below, they cut through
    // the can body.
    for (float x : {14.0f, 17.25f, 20.5f})
        can.addRoundedRectangle(x, 17.0f, 1.5f, 10.5f, 0.7f);
    can.setUsingNonZeroWinding(false);
    g.fillPath(can);
    return canvas.image;
}

// ---------------------------------------------------------------------------------------------
// Main panel background. It is shown stretched onto the 1250 x 338 panel below the top strip,
// so it is drawn in that panel's coordinates and scaled up to 4000 x 1080 for sharp edges on
// high-density screens. The rectangles below are where the editor places its widgets.
namespace panel
{
// All rectangles below are in these 1250 x 338 units. drawBackground maps them onto the 4000 x
// 1080 image.
const juce::Rectangle<float> bounds{0.0f, 0.0f, 1250.0f, 338.0f};
const juce::Rectangle<float> analyzer{396.0f, 40.0f, 570.0f, 203.0f};
const juce::Rectangle<float> frequencyKnob{180.0f, 86.0f, 99.0f, 99.0f};
const juce::Rectangle<float> qualityKnob{158.0f, 234.0f, 51.0f, 51.0f};
const juce::Rectangle<float> gainKnob{261.0f, 236.0f, 51.0f, 51.0f};
const juce::Rectangle<float> frequencyReadout{188.0f, 187.0f, 75.0f, 22.0f};
const juce::Rectangle<float> stereoToggle{1019.0f, 41.0f, 81.0f, 73.0f};
const juce::Rectangle<float> prePostToggle{1019.0f, 140.0f, 81.0f, 73.0f};
const juce::Rectangle<float> dryWetKnob{1022.0f, 236.0f, 74.0f, 68.0f};
const juce::Rectangle<float> inputMeter{77.0f, 39.0f, 18.0f, 247.0f};
const juce::Rectangle<float> inputSlider{80.0f, 41.0f, 12.0f, 247.0f};
const juce::Rectangle<float> outputMeter{1161.0f, 41.0f, 18.0f, 254.0f};
const juce::Rectangle<float> outputSlider{1164.0f, 37.0f, 12.0f, 254.0f};
const juce::Rectangle<float> inputReadout{54.0f, 298.0f, 62.0f, 15.0f};
const juce::Rectangle<float> outputReadout{1138.0f, 298.0f, 62.0f, 15.0f};
// Band strips along the lower edge of the response curve, which starts 1 px below the analyzer.
const float stripTop = 41.0f + 213.0f;
const float stripX[6] = {0.0f, 96.0f, 192.0f, 289.0f, 385.0f, 481.0f};
} // namespace panel

void drawCard(juce::Graphics& g, juce::Rectangle<float> area)
{
    juce::Path shape;
    shape.addRoundedRectangle(area, 8.0f);
    // The order is shadow, body, edge, highlight. The 0.6 px highlight is inset 8 px at each end,
    // equal to the corner radius, so it stays on the straight part of the top edge.
    softShadow(g, shape, juce::Colours::black.withAlpha(0.55f), 6, {0, 2});
    g.setGradientFill(juce::ColourGradient(palette::card.brighter(0.06f), 0.0f, area.getY(),
                                           palette::card.darker(0.12f), 0.0f, area.getBottom(), false));
    g.fillPath(shape);
    g.setColour(palette::cardEdge);
    g.strokePath(shape, juce::PathStrokeType(0.8f));
    g.setColour(palette::cardHighlight);
    g.fillRect(area.getX() + 8.0f, area.getY() + 0.6f, area.getWidth() - 16.0f, 0.6f);
}

void drawWell(juce::Graphics& g, juce::Rectangle<float> area, float corner)
{
    juce::Path shape;
    shape.addRoundedRectangle(area, corner);
    g.setColour(palette::well);
    g.fillPath(shape);
    // Inner shadow along the top edge makes the well read as recessed.
    {
        juce::Graphics::ScopedSaveState state(g);
        // The clip keeps the 6 px top shadow inside the well's rounded shape, so it does not
        // darken the card around it.
        g.reduceClipRegion(shape);
        g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha(0.7f), 0.0f, area.getY(),
                                               juce::Colours::transparentBlack, 0.0f, area.getY() + 6.0f,
                                               false));
        g.fillRect(area);
    }
    g.setColour(palette::wellEdge);
    g.strokePath(shape, juce::PathStrokeType(1.0f));
    // Light catching the lower lip.
    g.setGradientFill(juce::ColourGradient(juce::Colours::transparentWhite, 0.0f, area.getCentreY(),
                                           juce::Colours::white.withAlpha(0.10f), 0.0f, area.getBottom(),
                                           false));
    juce::Path lip;
    lip.addRoundedRectangle(area.expanded(0.8f), corner + 0.8f);
    g.strokePath(lip, juce::PathStrokeType(0.6f));
}

void drawKnobSeat(juce::Graphics& g, juce::Rectangle<float> knob, float margin)
{
    // The seat grows the knob rectangle by margin on every side. With margin 0 it matches the
    // given area exactly.
    const auto seat = knob.expanded(margin);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff0f1115), 0.0f, seat.getY(),
                                           juce::Colour(0xff20242c), 0.0f, seat.getBottom(), false));
    g.fillEllipse(seat);
    g.setColour(juce::Colours::white.withAlpha(0.05f));
    g.drawEllipse(seat.expanded(0.5f), 0.6f);
}

void drawHeading(juce::Graphics& g, const Fonts& fonts, const juce::String& text, juce::Rectangle<float> area,
                 juce::Justification justification = juce::Justification::centred)
{
    drawTextIn(g, text, fonts.make(fonts.bold, 9.0f, 0.16f), palette::textDim, area, justification);
}

void drawCaption(juce::Graphics& g, const Fonts& fonts, const juce::String& text, juce::Rectangle<float> area,
                 juce::Colour colour = palette::text)
{
    drawTextIn(g, text, fonts.make(fonts.regular, 9.5f, 0.1f), colour, area, juce::Justification::centred);
}

// dB scale beside a meter: ticks every 10 dB over the meter's linear -100..0 dB range.
void drawMeterScale(juce::Graphics& g, const Fonts& fonts, juce::Rectangle<float> meter, bool labelsOnLeft)
{
    const auto font = fonts.make(fonts.regular, 7.5f);
    for (int db = 0; db >= -100; db -= 10)
    {
        const float y = meter.getY() + (float)(-db) / 100.0f * meter.getHeight();
        const bool labelled = (db % 20) == 0;
        const float tickLength = labelled ? 4.0f : 2.5f;
        const float x0 = labelsOnLeft ? meter.getX() - 4.0f - tickLength : meter.getRight() + 4.0f;
        g.setColour(labelled ? palette::textDim : palette::textFaint);
        g.fillRect(x0, y - 0.35f, tickLength, 0.7f);
        if (labelled)
        {
            const auto label = juce::Rectangle<float>(labelsOnLeft ? x0 - 18.0f : x0 + tickLength + 1.5f,
                                                      y - 4.5f, 16.5f, 9.0f);
            drawTextIn(g, juce::String(db), font, palette::textDim, label,
                       labelsOnLeft ? juce::Justification::centredRight : juce::Justification::centredLeft);
        }
    }
}

void paintBackground(juce::Graphics& g, const Fonts& fonts)
{
    using namespace panel;

    // Layers go down in order: base gradient, then a very faint radial pool centred on the
    // analyzer that fades out over 420 units, then a dark top line with a faint light line under
    // it.
    g.setGradientFill(juce::ColourGradient(palette::backgroundTop, 0.0f, 0.0f, palette::backgroundBottom,
                                           0.0f, bounds.getBottom(), false));
    g.fillRect(bounds);
    // A faint pool of light behind the display.
    g.setGradientFill(juce::ColourGradient(juce::Colour(0x0c6fd0ff), analyzer.getCentreX(),
                                           analyzer.getCentreY(), juce::Colour(0x006fd0ff),
                                           analyzer.getCentreX(), analyzer.getCentreY() + 420.0f, true));
    g.fillRect(bounds);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.fillRect(0.0f, 0.0f, bounds.getWidth(), 1.0f);
    g.setColour(juce::Colours::white.withAlpha(0.04f));
    g.fillRect(0.0f, 1.0f, bounds.getWidth(), 0.6f);

    const float cardTop = 10.0f, cardBottom = 328.0f;
    // Every card shares the same top (10) and bottom (328), so the four columns line up. Only
    // their left and right edges differ.
    const auto card = [&](float left, float right)
    { return juce::Rectangle<float>(left, cardTop, right - left, cardBottom - cardTop); };

    const auto inputCard = card(48.0f, 124.0f);
    const auto bandCard = card(134.0f, 338.0f);
    const auto modeCard = card(994.0f, 1125.0f);
    const auto outputCard = card(1132.0f, 1208.0f);
    for (auto area : {inputCard, bandCard, modeCard, outputCard})
        drawCard(g, area);

    // Input and output columns: heading, recessed meter channel, dB scale and a readout window.
    drawHeading(g, fonts, "INPUT", inputCard.withHeight(22.0f).translated(0.0f, 3.0f));
    drawHeading(g, fonts, "OUTPUT", outputCard.withHeight(22.0f).translated(0.0f, 3.0f));
    // Each well covers both the meter and its slider. For the input, the union 77..95 x 39..288,
    // grown by 3, gives a well of 74..98 x 36..291.
    drawWell(g, inputMeter.getUnion(inputSlider).expanded(3.0f, 3.0f), 4.0f);
    drawWell(g, outputMeter.getUnion(outputSlider).expanded(3.0f, 3.0f), 4.0f);
    drawMeterScale(g, fonts, inputMeter, true);
    drawMeterScale(g, fonts, outputMeter, false);
    drawWell(g, inputReadout.expanded(1.0f, 2.0f), 4.0f);
    drawWell(g, outputReadout.expanded(1.0f, 2.0f), 4.0f);
    drawHeading(g, fonts, "GAIN", inputReadout.translated(0.0f, 16.5f));
    drawHeading(g, fonts, "GAIN", outputReadout.translated(0.0f, 16.5f));

    // Selected band: frequency on the large knob, Q and gain below it.
    drawHeading(g, fonts, "SELECTED BAND", bandCard.withHeight(22.0f).translated(0.0f, 3.0f));
    drawCaption(g, fonts, "FREQUENCY",
                {frequencyKnob.getX() - 20.0f, 58.0f, frequencyKnob.getWidth() + 40.0f, 14.0f});
    drawKnobSeat(g, frequencyKnob, 3.0f);
    drawWell(g, frequencyReadout.reduced(4.0f, 1.0f), 4.0f);
    g.setColour(palette::cardEdge);
    g.fillRect(bandCard.getX() + 14.0f, 220.0f, bandCard.getWidth() - 28.0f, 0.7f);
    drawKnobSeat(g, qualityKnob, 2.0f);
    drawKnobSeat(g, gainKnob, 2.0f);
    drawCaption(g, fonts, "Q", {qualityKnob.getX(), 294.0f, qualityKnob.getWidth(), 13.0f});
    drawCaption(g, fonts, "GAIN", {gainKnob.getX() - 10.0f, 294.0f, gainKnob.getWidth() + 20.0f, 13.0f});

    // Display: a bezel around the analyzer screen that continues below it behind the band strips.
    const auto display =
        juce::Rectangle<float>(analyzer.getX() - 8.0f, analyzer.getY() - 8.0f, analyzer.getWidth() + 16.0f,
                               300.0f - (analyzer.getY() - 8.0f));
    drawWell(g, display, 7.0f);
    g.setColour(juce::Colours::black);
    // The screen is filled solid black, with a 0.8 px rim drawn 1 unit outside it.
    g.fillRect(analyzer);
    g.setColour(palette::wellRim);
    g.drawRect(analyzer.expanded(1.0f), 0.8f);
    for (int i = 0; i < 6; ++i)
    {
        const auto strip =
            juce::Rectangle<float>(analyzer.getX() + stripX[i] + 2.0f, stripTop + 3.0f, 85.0f, 37.0f);
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xff1b1f27), 0.0f, strip.getY(),
                                               juce::Colour(0xff14171d), 0.0f, strip.getBottom(), false));
        g.fillRoundedRectangle(strip, 9.0f);
        g.setColour(palette::cardEdge);
        g.drawRoundedRectangle(strip, 9.0f, 0.7f);
    }
    drawHeading(g, fonts, "SPECTRUM  +  RESPONSE", {display.getX() + 4.0f, 13.0f, 300.0f, 14.0f},
                juce::Justification::centredLeft);
    {
        // The brand is right-aligned in a box ending 4 units inside the bezel's right edge. An
        // AttributedString lets the two words use different faces and colours in a single run.
        const auto brandArea = juce::Rectangle<float>(display.getRight() - 304.0f, 11.0f, 300.0f, 17.0f);
        juce::AttributedString brand;
        brand.setJustification(juce::Justification::centredRight);
        brand.append("TANDREL ", fonts.make(fonts.bold, 12.0f, 0.22f), palette::text);
        brand.append("EQ", fonts.make(fonts.light, 12.0f, 0.22f), palette::accent);
        brand.draw(g, brandArea);
    }
    // The literal contains escaped non-ASCII bytes, so fromUTF8 is needed to read them as one
    // character each.
    drawTextIn(g,
               juce::String::fromUTF8("drag a handle: frequency and gain   \xc2\xb7   wheel: Q   \xc2\xb7   "
                                      "double-click: 0 dB   \xc2\xb7   wheel on a band: filter type"),
               fonts.make(fonts.regular, 8.5f, 0.04f), palette::textDim.withAlpha(0.85f),
               {display.getX(), 305.0f, display.getWidth(), 13.0f}, juce::Justification::centred);

    // Mode switches and dry/wet. The toggles slide left for off and right for on, so each
    // caption names the off setting under the left end and the on setting under the right end.
    drawHeading(g, fonts, "MODE", modeCard.withHeight(22.0f).translated(0.0f, 3.0f));
    // Scales the large toggle's thumb centres, 51 and 129 of its 180 px, into the toggle's
    // rectangle. For stereoToggle, 1019 + 81 * 51 / 180 gives about 1042 for off, and 1019 + 81 *
    // 129 / 180 gives about 1077 for on.
    const auto thumbX = [](juce::Rectangle<float> toggle, bool on)
    { return toggle.getX() + toggle.getWidth() * (on ? 129.0f : 51.0f) / 180.0f; };
    const auto legend = [&](juce::Rectangle<float> toggle, const juce::String& off, const juce::String& on,
                            const juce::String& title)
    {
        // The captions for the two ends sit 15 units above the toggle's bottom, in 48-unit boxes
        // centred on each thumb position. For stereoToggle that is y 99.
        const float y = toggle.getBottom() - 15.0f;
        drawTextIn(g, off, fonts.make(fonts.regular, 8.5f, 0.08f), palette::textDim,
                   {thumbX(toggle, false) - 24.0f, y, 48.0f, 11.0f}, juce::Justification::centred);
        drawTextIn(g, on, fonts.make(fonts.regular, 8.5f, 0.08f), palette::textDim,
                   {thumbX(toggle, true) - 24.0f, y, 48.0f, 11.0f}, juce::Justification::centred);
        drawCaption(g, fonts, title,
                    {toggle.getX() - 20.0f, toggle.getY() + 6.0f, toggle.getWidth() + 40.0f, 13.0f});
    };
    legend(stereoToggle, "MONO", "STEREO", "CHANNELS");
    legend(prePostToggle, "PRE", "POST", "ANALYZER");
    g.setColour(palette::cardEdge);
    g.fillRect(modeCard.getX() + 14.0f, 226.0f, modeCard.getWidth() - 28.0f, 0.7f);
    // The seat is a 58 x 54 oval centred in the dry/wet area, with no margin, so it stays inside
    // the ring of scale marks.
    drawKnobSeat(g, dryWetKnob.withSizeKeepingCentre(58.0f, 54.0f), 0.0f);
    drawCaption(g, fonts, "DRY / WET",
                {dryWetKnob.getX() - 10.0f, 306.0f, dryWetKnob.getWidth() + 20.0f, 13.0f});
    // The DRY and WET boxes are 20 units wide and centred on the area's left and right edges, near
    // the two ends of the travel.
    drawTextIn(g, "DRY", fonts.make(fonts.regular, 6.5f, 0.06f), palette::textFaint,
               {dryWetKnob.getX() - 10.0f, dryWetKnob.getBottom() - 10.0f, 20.0f, 8.0f},
               juce::Justification::centred);
    drawTextIn(g, "WET", fonts.make(fonts.regular, 6.5f, 0.06f), palette::textFaint,
               {dryWetKnob.getRight() - 10.0f, dryWetKnob.getBottom() - 10.0f, 20.0f, 8.0f},
               juce::Justification::centred);
}

juce::Image drawBackground(const Fonts& fonts)
{
    // No alpha channel: the panel is opaque and the file stays smaller.
    juce::Image image(juce::Image::RGB, 4000, 1080, true);
    juce::Graphics g(image);
    // The x and y scales differ slightly: 3.2 across and about 3.195 down. The image therefore
    // fits the panel exactly rather than scaling both ways equally.
    g.addTransform(juce::AffineTransform::scale(4000.0f / panel::bounds.getWidth(),
                                                1080.0f / panel::bounds.getHeight()));
    paintBackground(g, fonts);
    return image;
}

} // namespace

bool Fonts::load(const juce::File& folder)
{
    // A file that cannot be read gives a null typeface. The other faces still load, so load() can
    // leave some faces set even when it returns false.
    const auto loadFace = [&](const char* fileName)
    {
        juce::MemoryBlock data;
        if (!folder.getChildFile(fileName).loadFileAsData(data))
            return juce::Typeface::Ptr();
        return juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
    };
    // The paths are relative to the given folder, inside its fonts subfolder.
    light = loadFace("fonts/OpenSans-Light.ttf");
    regular = loadFace("fonts/OpenSans-Regular.ttf");
    bold = loadFace("fonts/OpenSans-Bold.ttf");
    return light != nullptr && regular != nullptr && bold != nullptr;
}

// Tracking is passed as the extra kerning factor, which scales with the font height.
juce::Font Fonts::make(juce::Typeface::Ptr face, float height, float tracking) const
{
    juce::Font font(face);
    font.setHeight(height);
    font.setExtraKerningFactor(tracking);
    return font;
}

// The push order is the order of the returned list. Filmstrip file names come from the shared
// FilmstripSpec constants, so painters and the contact sheet use the same names and geometry.
// toggle_01 is the on state and toggle_02 the off state.
std::vector<NamedImage> drawAllImages(const Fonts& fonts)
{
    std::vector<NamedImage> images;
    images.push_back({"TandrelEQBackground.png", drawBackground(fonts)});
    images.push_back({analogKnobStrip.fileName, drawFilmstrip(analogKnobStrip, paintAnalogKnob)});
    images.push_back({"SliderThumb.png", drawSliderThumb(1.0f)});
    images.push_back({"analog_down.png", drawRoundButton(true)});
    images.push_back({"analog_up.png", drawRoundButton(false)});
    images.push_back({bigKnobStrip.fileName, drawFilmstrip(bigKnobStrip, paintBigKnob)});
    images.push_back({"deletePreset.png", drawLabelledButton(108, "Delete", Face::normal, fonts)});
    images.push_back(
        {"deletePresetHighlight.png", drawLabelledButton(108, "Delete", Face::highlight, fonts)});
    images.push_back({mediumKnobStrip.fileName, drawFilmstrip(mediumKnobStrip, paintMediumKnob)});
    images.push_back({"nextPreset.png", drawArrow(true, false, 1.0f)});
    images.push_back({"nextPresetOver.png", drawArrow(true, true, 1.0f)});
    images.push_back({"prevPreset.png", drawArrow(false, false, 1.0f)});
    images.push_back({"prevPresetOver.png", drawArrow(false, true, 1.0f)});
    images.push_back({"savePreset.png", drawLabelledButton(96, "Save", Face::normal, fonts)});
    images.push_back({"savePresetHighlight.png", drawLabelledButton(96, "Save", Face::highlight, fonts)});
    images.push_back({"savePresetOver.png", drawLabelledButton(96, "Save", Face::over, fonts)});
    images.push_back({"toggle_01.png", drawLargeToggle(true)});
    images.push_back({"toggle_02.png", drawLargeToggle(false)});
    // The button group without a name table.
    images.push_back({"buttonOff.png", drawSmallToggle(false, 1.0f)});
    images.push_back({"buttonOn.png", drawSmallToggle(true, 1.0f)});
    images.push_back({"delete_clicked.png", drawDeleteIcon(palette::glyphPressed, 1.0f)});
    images.push_back({"delete_off.png", drawDeleteIcon(palette::glyph, 1.0f)});
    images.push_back({"save_clicked.png", drawSaveIcon(palette::glyphPressed, 1.0f)});
    images.push_back({"save_off.png", drawSaveIcon(palette::glyph, 1.0f)});
    images.push_back({"save_over.png", drawSaveIcon(palette::glyphOver, 1.0f)});

    // Double-resolution drawings of the pictures the editor shows with fewer source pixels than
    // physical pixels above 125 % (button group as well: small, and no name table needed).
    images.push_back({"SliderThumb_2x.png", drawSliderThumb(2.0f)});
    // These reuse the same painters at scale 2, so each _2x file shows the same drawing at twice
    // the pixel size of its 1x file.
    images.push_back({"nextPreset_2x.png", drawArrow(true, false, 2.0f)});
    images.push_back({"nextPresetOver_2x.png", drawArrow(true, true, 2.0f)});
    images.push_back({"prevPreset_2x.png", drawArrow(false, false, 2.0f)});
    images.push_back({"prevPresetOver_2x.png", drawArrow(false, true, 2.0f)});
    images.push_back({"buttonOff_2x.png", drawSmallToggle(false, 2.0f)});
    images.push_back({"buttonOn_2x.png", drawSmallToggle(true, 2.0f)});
    images.push_back({"delete_clicked_2x.png", drawDeleteIcon(palette::glyphPressed, 2.0f)});
    images.push_back({"delete_off_2x.png", drawDeleteIcon(palette::glyph, 2.0f)});
    images.push_back({"save_clicked_2x.png", drawSaveIcon(palette::glyphPressed, 2.0f)});
    images.push_back({"save_off_2x.png", drawSaveIcon(palette::glyph, 2.0f)});
    images.push_back({"save_over_2x.png", drawSaveIcon(palette::glyphOver, 2.0f)});
    return images;
}

} // namespace artgen
