// Level meters.
#include "gui/Meters.h"

#include <cmath>

VUMeter::VUMeter(const std::atomic<float>& left, const std::atomic<float>& right)
    : leftLevel(left), rightLevel(right)
{
    for (auto* smoothed : {&leftSmoothed, &rightSmoothed})
    {
        // Five steps per target change; each paint takes one step.
        smoothed->reset(5);
        smoothed->setCurrentAndTargetValue(0.0f);
    }
    // Clicks pass through to the gain slider laid over the meter.
    setInterceptsMouseClicks(false, false);
}

VUMeter::~VUMeter() = default;

void VUMeter::resized()
{
    // Geometry is cached for paint. The bars are 14% wide at each edge. Yellow reaches full
    // strength a quarter of the way down and red an eighth of the way down.
    meterWidth = (float)getWidth();
    centreX = 0.5f * meterWidth;
    barWidth = 0.14f * meterWidth;
    rightBarX = 0.86f * meterWidth;
    meterHeight = (float)getHeight();
    yellowY = 0.25f * meterHeight;
    redY = 0.125f * meterHeight;
}

// For example, a level of 0.5 gives -6.02 dB, which shows as 6. A level of 1e-6 gives -120 dB,
// which is clamped to 100. NaN and negative levels also give 100.
float VUMeter::attenuationFor(float level) noexcept
{
    // Anything that is not a positive number is silence. Levels above full scale (including
    // infinity) read as full scale, so the ramp treats them exactly like 0 dB.
    const float dB = level > 0.0f ? juce::jmax(-100.0f, 20.0f * std::log10(level)) : -100.0f;
    // Whole decibels, halves to even (the default rounding mode).
    return juce::jlimit(0.0f, 100.0f, std::nearbyint(-juce::jmin(dB, 0.0f)));
}

float VUMeter::advance(juce::SmoothedValue<float>& smoothed, float level) noexcept
{
    const float target = attenuationFor(level);
    // Setting a target starts a new five-step ramp from the current value, so the target is set
    // only when it changed.
    if (target != smoothed.getTargetValue())
        smoothed.setTargetValue(target);
    return juce::jmax(0.0f, smoothed.getNextValue());
}

bool VUMeter::hasSomethingNewToShow() const noexcept
{
    // Settled means no ramp is left, the target matches the current level, and the last paint
    // showed that value.
    const auto settled = [](const juce::SmoothedValue<float>& smoothed, float level, float shown)
    {
        return !smoothed.isSmoothing() && smoothed.getTargetValue() == attenuationFor(level) &&
               shown == juce::jmax(0.0f, smoothed.getCurrentValue());
    };
    return !settled(leftSmoothed, leftLevel.load(), displayedLeft) ||
           !settled(rightSmoothed, rightLevel.load(), displayedRight);
}

void VUMeter::paint(juce::Graphics& g)
{
    displayedLeft = advance(leftSmoothed, leftLevel.load());
    displayedRight = advance(rightSmoothed, rightLevel.load());

    // Attenuation 0 puts the bar's top at 0, for a full bar. Attenuation 100 puts it at the
    // bottom.
    const auto top = [this](float d) { return d / 100.0f * meterHeight; };
    const auto fillBars = [&]
    {
        g.fillRoundedRectangle(0.0f, top(displayedLeft), barWidth, meterHeight, 2.0f);
        g.fillRoundedRectangle(rightBarX, top(displayedRight), barWidth, meterHeight, 2.0f);
    };

    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff008000), centreX, meterHeight,
                                           juce::Colour(0xffffff00), centreX, yellowY, false));
    fillBars();

    // Restores the clip once paint returns.
    juce::Graphics::ScopedSaveState saved(g);
    // The second pass redraws only the top quarter, so the yellow-to-red gradient lies above the
    // green-to-yellow one.
    g.reduceClipRegion(0, 0, getWidth(), juce::jmin(getHeight(), (int)yellowY));
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xffffff00), centreX, yellowY,
                                           juce::Colour(0xffff0000), centreX, redY, false));
    fillBars();
}
