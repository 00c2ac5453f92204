// The band formulas written out independently of the product, in double precision, for tests
// that check what the bands and the curve show.
#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

#include "dsp/Filter.h"

namespace testsupport
{
inline constexpr double pi = juce::MathConstants<double>::pi;

// The band formulas written out independently, in double precision: b0, b1, b2, a0, a1, a2.
inline std::array<double, 6> referenceCoefficients(const Filter<float>::Parameter& r, double fs)
{
    const double f = r.frequency, q = r.quality;
    // Gains at or below -100 dB give a linear gain of 0 rather than a tiny positive value.
    const double g = r.gain > -100.0f ? std::pow(10.0, r.gain * 0.05) : 0.0;
    // a is the square root of the linear gain, 10^(gain/40): for 6 dB, g ≈ 1.995 and a ≈ 1.413.
    const double a = std::max(0.0, std::sqrt(g));
    // Only w clamps the frequency to at least 2 Hz; cases 0 and 5 use f unclamped in their
    // tangent.
    const double w = 2.0 * pi * std::max(f, 2.0) / fs;
    const double c = std::cos(w), s = std::sin(w);

    switch (r.type)
    {
    case 0:
    {
        // Numerator k, -2k, k puts both zeros at DC (a high-pass form), already scaled so a0 is 1.
        const double n = std::tan(pi * f / fs), k = 1.0 / (1.0 + n / q + n * n);
        return {k, -2.0 * k, k, 1.0, 2.0 * k * (n * n - 1.0), k * (1.0 - n / q + n * n)};
    }
    case 5:
    {
        // Numerator k, 2k, k puts both zeros at Nyquist (a low-pass form), using the cotangent.
        const double n = 1.0 / std::tan(pi * f / fs), k = 1.0 / (1.0 + n / q + n * n);
        return {k, 2.0 * k, k, 1.0, 2.0 * k * (1.0 - n * n), k * (1.0 - n / q + n * n)};
    }
    case 1:
    {
        // beta is sin(w)·g^(1/4)/q, since a already holds g's square root.
        const double beta = s * std::sqrt(a) / q;
        return {a * ((a + 1) - (a - 1) * c + beta), 2 * a * ((a - 1) - (a + 1) * c),
                a * ((a + 1) - (a - 1) * c - beta), (a + 1) + (a - 1) * c + beta,
                -2 * ((a - 1) + (a + 1) * c),       (a + 1) + (a - 1) * c - beta};
    }
    case 4:
    {
        const double beta = s * std::sqrt(a) / q;
        return {a * ((a + 1) + (a - 1) * c + beta), -2 * a * ((a - 1) + (a + 1) * c),
                a * ((a + 1) + (a - 1) * c - beta), (a + 1) - (a - 1) * c + beta,
                2 * ((a - 1) - (a + 1) * c),        (a + 1) - (a - 1) * c - beta};
    }
    default:
    {
        // Boost and cut come from alpha times a over alpha divided by a.
        const double alpha = s / (2.0 * q);
        return {1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a};
    }
    }
}

inline double referenceMagnitudeDb(const std::array<double, 6>& k, double frequency, double fs)
{
    // z1 is z^-1 on the unit circle, one sample's delay at this frequency.
    const std::complex<double> z1 = std::polar(1.0, -2.0 * pi * frequency / fs);
    const auto num = k[0] + k[1] * z1 + k[2] * z1 * z1;
    const auto den = k[3] + k[4] * z1 + k[5] * z1 * z1;
    // A response of zero here gives minus infinity dB.
    return 20.0 * std::log10(std::abs(num / den));
}
} // namespace testsupport
