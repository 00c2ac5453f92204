// Placing components by fractions of their parent's size, rounded the way the whole editor rounds.
#pragma once

#include <juce_graphics/juce_graphics.h>

// Nearest integer, halves to even.
int roundHalfEven(float v) noexcept;

// Scales a rectangle given as fractions of a parent size in single precision and rounds each
// edge value with roundHalfEven.
juce::Rectangle<int> relativeBounds(int parentWidth, int parentHeight, float x, float y, float w, float h);
