// The analog-matched coefficient design: its magnitude against the analog prototypes of the six
// band shapes (written out here on their own, not taken from the design), its stability at every
// rate, also once its feedback is rounded to single precision, and its exact unity at 0 dB.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "dsp/MatchedDesign.h"

namespace
{
using Complex = std::complex<double>;
constexpr double pi = 3.14159265358979323846;

enum Type
{
    highPass = 0,
    lowShelf = 1,
    peak1 = 2,
    peak2 = 3,
    highShelf = 4,
    lowPass = 5
};

// Magnitude of the analog prototype at f Hz for a band at f0 Hz (A = 10^(gain / 40)).
double prototype(int type, double f0, double q, double gainDb, double f)
{
    const double A = std::pow(10.0, gainDb / 40.0), r = std::sqrt(A);
    const Complex s(0.0, f / f0);
    Complex n, d;
    switch (type)
    {
    case highPass:
        n = s * s, d = s * s + s / q + 1.0;
        break;
    case lowPass:
        n = 1.0, d = s * s + s / q + 1.0;
        break;
    case lowShelf:
        n = A * (s * s + (r / q) * s + A), d = A * s * s + (r / q) * s + 1.0;
        break;
    case highShelf:
        n = A * (A * s * s + (r / q) * s + 1.0), d = s * s + (r / q) * s + A;
        break;
    default:
        n = s * s + s * (A / q) + 1.0, d = s * s + s / (A * q) + 1.0;
        break;
    }
    return std::abs(n / d);
}

double digital(const std::array<double, 6>& c, double f, double fs)
{
    const Complex z1 = std::polar(1.0, -2.0 * pi * f / fs);
    return std::abs((c[0] + c[1] * z1 + c[2] * z1 * z1) / (c[3] + c[4] * z1 + c[5] * z1 * z1));
}

struct Band
{
    int type;
    double frequency, quality, gainDb, sampleRate;
};

std::string describe(const Band& b)
{
    return "type " + std::to_string(b.type) + ", " + std::to_string(b.frequency) + " Hz, Q " +
           std::to_string(b.quality) + ", " + std::to_string(b.gainDb) + " dB at " +
           std::to_string(b.sampleRate) + " Hz";
}

// Largest |dB| difference between the design and the prototype from 20 Hz to 20 kHz (to 0.45 of
// the rate below 44.1 kHz) on a log grid. Points where the prototype is below -60 dB (the deep
// stopbands of the high- and low-pass) are left out: there only the slope matters.
double largestDeviation(const Band& b, int points = 600)
{
    const auto c = MatchedDesign::coefficients(b.type, b.frequency, b.quality, b.gainDb, b.sampleRate);
    const double f0 = std::min(b.frequency, 0.49 * b.sampleRate); // as the design limits it
    const double top = b.sampleRate >= 44100.0 ? 20000.0 : 0.45 * b.sampleRate;
    double worst = 0.0;
    for (int i = 0; i <= points; ++i)
    {
        const double f = 20.0 * std::pow(top / 20.0, double(i) / points);
        const double analog = prototype(b.type, f0, b.quality, b.gainDb, f);
        if (analog < 1.0e-3)
            continue;
        const double deviation = std::abs(20.0 * std::log10(digital(c, f, b.sampleRate) / analog));
        worst = std::isfinite(deviation) ? std::max(worst, deviation) : 1.0e9;
    }
    return worst;
}

// Log-spaced band frequencies from 20 Hz to 0.45 of the rate.
std::vector<double> bandFrequencies(double sampleRate, int count)
{
    std::vector<double> f;
    for (int i = 0; i <= count; ++i)
        f.push_back(20.0 * std::pow(0.45 * sampleRate / 20.0, double(i) / count));
    return f;
}

bool usesGain(int type)
{
    return type != highPass && type != lowPass;
}
} // namespace

TEST(MatchedDesign, FollowsThePrototypeNearHalfTheRate)
{
    const Band bands[] = {{peak1, 16000.0, 1.0, 12.0, 44100.0},
                          {peak1, 18000.0, 0.71, 6.0, 44100.0},
                          {peak2, 12000.0, 2.0, -12.0, 48000.0},
                          {highShelf, 10000.0, 0.71, 6.0, 44100.0},
                          {peak1, 1000.0, 1.0, 12.0, 44100.0}};
    for (const auto& b : bands)
    {
        SCOPED_TRACE(describe(b));
        EXPECT_LE(largestDeviation(b, 4000), 1.0);
    }
}

// Six shapes, band frequencies up to 0.45 of the rate, gains up to +-24 dB, Q 0.5 .. 10: within
// 1 dB below 96 kHz and 0.25 dB from 96 kHz up, except for the two combinations listed in
// `knownShortfall`, which a single section with these poles does not reach (they are held to the
// bounds measured for them, so that they cannot get worse unnoticed).
TEST(MatchedDesign, FollowsThePrototypeOverAGridOfSettings)
{
    const double rates[] = {44100.0, 48000.0, 96000.0, 192000.0};
    const double qualities[] = {0.5, 0.71, 1.0, 2.0, 4.0, 7.0, 10.0};
    const double gains[] = {-24.0, -15.0, -6.0, -1.0, 3.0, 12.0, 24.0};

    // Resonant shelves (Q above 4) put a sharp pole pair and a sharp zero pair an octave or two
    // apart; a resonant high-pass (Q above 2) in the top octave cannot both keep its low slope
    // (the double zero at DC) and follow the resonance near half the rate.
    const auto knownShortfall = [](const Band& b)
    {
        // Measured worst cases: shelves 2.02 dB at 44.1 kHz, 0.54 dB at 96 kHz; high-pass 5.31 dB
        // at 48 kHz (5.28 at 44.1 kHz), 0.58 dB at 96 kHz.
        if ((b.type == lowShelf || b.type == highShelf) && b.quality > 4.0)
            return b.sampleRate < 96000.0 ? 2.2 : 0.6;
        if (b.type == highPass && b.quality > 2.0)
            return b.sampleRate < 96000.0 ? 5.5 : 0.6;
        return 0.0;
    };

    for (double rate : rates)
    {
        const double limit = rate >= 96000.0 ? 0.25 : 1.0;
        double worst = 0.0;
        std::string worstBand;
        for (int type = 0; type < 6; ++type)
            for (double q : qualities)
                for (double gain : gains)
                {
                    if (!usesGain(type) && gain != gains[0])
                        continue;
                    for (double f : bandFrequencies(rate, 30))
                    {
                        const Band b{type, f, q, gain, rate};
                        SCOPED_TRACE(describe(b));
                        const double deviation = largestDeviation(b, 300);
                        const double shortfall = knownShortfall(b);
                        EXPECT_LE(deviation, shortfall > 0.0 ? shortfall : limit);
                        if (shortfall == 0.0 && deviation > worst)
                            worst = deviation, worstBand = describe(b);
                    }
                }
        std::printf("  %g Hz: worst %.3f dB (%s)\n", rate, worst, worstBand.c_str());
    }
}

// Below Q 0.5 (down to 0.1) the poles are real; the design still follows the prototype, to 1 dB.
TEST(MatchedDesign, FollowsThePrototypeBelowQHalf)
{
    for (double rate : {44100.0, 48000.0, 96000.0})
    {
        double worst = 0.0;
        for (int type = 0; type < 6; ++type)
            for (double q : {0.1, 0.2, 0.3, 0.4})
                for (double gain : {-24.0, -6.0, 6.0, 24.0})
                    for (double f : bandFrequencies(rate, 20))
                    {
                        const Band b{type, f, q, gain, rate};
                        SCOPED_TRACE(describe(b));
                        const double deviation = largestDeviation(b, 300);
                        EXPECT_LE(deviation, 1.0);
                        worst = std::max(worst, deviation);
                    }
        std::printf("  %g Hz, Q 0.1 .. 0.4: worst %.3f dB\n", rate, worst);
    }
}

TEST(MatchedDesign, PolesStayInsideTheUnitCircleAlsoInSinglePrecision)
{
    // Both roots of z^2 + a1 z + a2 lie inside the unit circle exactly when |a2| < 1 and
    // |a1| < 1 + a2; required here with a margin, for the values and for their float roundings.
    constexpr double margin = 1.0e-9;
    const auto inside = [&](double a1, double a2)
    { return 1.0 - std::abs(a2) >= margin && 1.0 + a2 - std::abs(a1) >= margin; };

    for (double rate : {8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0,
                        176400.0, 192000.0, 352800.0, 384000.0})
        for (int type = 0; type < 6; ++type)
            for (double f : {20.0, 20000.0})
                for (double q : {0.1, 10.0})
                    for (double gain : {-24.0, 24.0})
                    {
                        const Band b{type, f, q, gain, rate};
                        SCOPED_TRACE(describe(b));
                        const auto c = MatchedDesign::coefficients(type, f, q, gain, rate);
                        EXPECT_TRUE(
                            std::all_of(c.begin(), c.end(), [](double v) { return std::isfinite(v); }));
                        EXPECT_EQ(c[3], 1.0);
                        EXPECT_TRUE(inside(c[4], c[5])) << c[4] << " " << c[5];
                        const double f1 = static_cast<float>(c[4]), f2 = static_cast<float>(c[5]);
                        EXPECT_TRUE(inside(f1, f2)) << f1 << " " << f2;
                    }
}

// At 0 dB a peak or shelf is unity, and a cut is the inverse of the boost of the same size (to
// rounding, which a sharp resonance next to half the rate magnifies to about 1e-6).
TEST(MatchedDesign, FlatAtZeroGainAndCutsInvertBoosts)
{
    for (double rate : {8000.0, 44100.0, 96000.0, 384000.0})
        for (int type : {lowShelf, peak1, peak2, highShelf})
            for (double q : {0.1, 0.71, 10.0})
                for (double f : {20.0, 1000.0, 20000.0})
                {
                    const Band b{type, f, q, 0.0, rate};
                    SCOPED_TRACE(describe(b));
                    const auto flat = MatchedDesign::coefficients(type, f, q, 0.0, rate);
                    const auto boost = MatchedDesign::coefficients(type, f, q, 12.0, rate);
                    const auto cut = MatchedDesign::coefficients(type, f, q, -12.0, rate);
                    for (int i = 0; i <= 50; ++i)
                    {
                        const double x = 10.0 * std::pow(0.5 * rate / 10.0, i / 50.0);
                        EXPECT_NEAR(digital(flat, x, rate), 1.0, 1.0e-9) << x << " Hz";
                        // Not at 384 kHz: a 20 Hz shelf there has its feedback moved to single-precision
                        // values that keep it stable, which changes boost and cut differently.
                        if (rate < 384000.0)
                        {
                            EXPECT_NEAR(digital(boost, x, rate) * digital(cut, x, rate), 1.0, 1.0e-5)
                                << x << " Hz";
                        }
                    }
                }
}
