// Analog-matched coefficients for the six band shapes: a second-order section whose magnitude
// follows the band's analog prototype up to half the sample rate, with no oversampling and no
// latency (the bilinear design cramps the response near half the rate).
#pragma once

#include <array>

namespace MatchedDesign
{
// b0, b1, b2, a0, a1, a2 (a0 == 1) of a second-order digital section whose magnitude follows the
// analog prototype of the band type across the audio band, without oversampling or latency.
// type: 0 HighPass, 1 LowShelf, 2 Peak1, 3 Peak2 (same shape as Peak1), 4 HighShelf, 5 LowPass.
// frequency in Hz (20 .. 20000; limited internally to 0.49 * sampleRate as the existing design does),
// quality 0.1 .. 10, gainDb -24 .. +24 (only shelves and peaks use it), sampleRate 8000 .. 384000.
std::array<double, 6> coefficients(int type, double frequency, double quality, double gainDb,
                                   double sampleRate);
} // namespace MatchedDesign
