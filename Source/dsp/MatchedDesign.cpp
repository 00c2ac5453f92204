// Analog-matched coefficient design for the six band shapes (see MatchedDesign.h).
//
// Method. The poles are those of the analog prototype mapped by impulse invariance, z = exp(s T),
// and the numerator is chosen from its squared magnitude, written in the form
//     |B(e^jw)|^2 = B0 phi0 + B1 phi1 + B2 phi2,  phi1 = sin^2(w/2), phi0 = 1 - phi1, phi2 = 4 phi0 phi1,
// then factored into the minimum-phase b0, b1, b2; both as in
//     M. Vicanek, "Matched Second Order Digital Filters", 2016.
// Vicanek's closed forms fit three points; over the whole range of settings (frequencies up to
// 0.45 of the rate, Q 0.5 .. 10, +-24 dB) they were measured at up to about 2 dB off for wide
// peaks near half the rate and 3 dB for the high-pass, so the two free numerator parameters
// (DC kept exact) are instead fitted to the prototype over a fixed set of at most 75 frequencies,
// as a weighted least-squares problem on the relative error of the squared magnitude, with
// Lawson's reweighting towards the smallest largest error. Shelves and the high-pass then also
// move their poles: a joint fit of numerator and feedback (Sanathanan-Koerner iteration, a 4 x 4
// or 2 x 2 solve per step, a bounded number of steps) that replaces the start only when better.
//
// The section with the lower, sharper pole pair is the one designed: a cut bell or low shelf is
// the inverse of the boost, and a high-shelf boost the inverse of the cut (the prototypes obey
// H(s; 1/A) = 1 / H(s; A)), so impulse invariance is only ever applied to poles at or below the
// band frequency, which is itself kept below half the rate.
//
// Real-time use: no heap allocation (fixed-size std::array workspaces on the stack), no locks, no
// I/O, and a fixed upper bound on the work (point count and iteration counts are constants).
#include "dsp/MatchedDesign.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace MatchedDesign
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double maxFrequencyRatio = 0.49;
constexpr double audioBandTop = 20000.0;
constexpr double ultrasonicImportance = 0.1;

constexpr int sweepPoints = 48;     // logarithmic sweep up to half the rate
constexpr int lawsonIterations = 6; // reweightings of the numerator fit
constexpr int jointIterations = 12; // reweightings of the joint fit
constexpr int refinePoints = 13;    // around each sharp pole or zero pair, 0.3 zeta apart
constexpr int maxPoints = sweepPoints + 1 + 2 * refinePoints;

struct Analog
{
    double n2, n1, n0, d2, d1, d0;
};

double quadraticPower(double c2, double c1, double c0, double x)
{
    const double re = c0 - c2 * x * x, im = c1 * x;
    return re * re + im * im;
}

// Power of a quadratic in z^-1 on the unit circle, written as P0 + c1 p + c2 p^2, p = sin^2(w/2).
struct Power
{
    double P0, c1, c2;
    double at(double p) const { return P0 + p * (c1 + p * c2); }
};

Power powerOf(double b0, double b1, double b2)
{
    const double s = b0 + b1 + b2, d = b0 - b1 + b2;
    // s^2 (1 - p) + d^2 p - 16 b0 b2 p (1 - p)
    return {s * s, d * d - s * s - 16.0 * b0 * b2, 16.0 * b0 * b2};
}

// Minimum-phase c0 + c1 z^-1 + c2 z^-2 with the given power (Vicanek's factorisation).
std::array<double, 3> factor(const Power& P)
{
    const double B0 = std::max(P.P0, 0.0), B1 = std::max(P.P0 + P.c1 + P.c2, 0.0), B2 = -0.25 * P.c2;
    const double r0 = std::sqrt(B0), r1 = std::sqrt(B1);
    const double W = 0.5 * (r0 + r1);
    const double D = std::sqrt(std::max(W * W + B2, 0.0));
    const double c0 = 0.5 * (W + D);
    return {c0, 0.5 * (r0 - r1), c0 > 0.0 ? -B2 / (4.0 * c0) : 0.0};
}

// True when P stays above floor * P0-ish over p in [0, 1] (so its factor has roots inside).
bool positiveOnCircle(const Power& P, double floor)
{
    double lowest = std::min(P.P0, P.P0 + P.c1 + P.c2);
    if (P.c2 > 0.0)
    {
        const double v = -P.c1 / (2.0 * P.c2);
        if (v > 0.0 && v < 1.0)
            lowest = std::min(lowest, P.at(v));
    }
    return lowest > floor;
}

void matchPoles(double wn, double zeta, double& a1, double& a2)
{
    if (zeta < 1.0)
        a1 = -2.0 * std::exp(-zeta * wn) * std::cos(wn * std::sqrt(1.0 - zeta * zeta));
    else
    {
        const double k = std::sqrt(zeta * zeta - 1.0);
        a1 = -(std::exp(-(zeta - k) * wn) + std::exp(-(zeta + k) * wn));
    }
    a2 = std::exp(-2.0 * zeta * wn);
}

struct Points
{
    int n = 0;
    std::array<double, maxPoints> p{}, target{}, importance{};
};

Points fitPoints(const Analog& h, double w0, double wAudio, double floor)
{
    Points pts;
    const double wp = w0 * std::sqrt(h.d0 / h.d2), zp = h.d1 / (2.0 * std::sqrt(h.d0 * h.d2));
    double wz = 0.0, zz = 1.0;
    if (h.n2 != 0.0 && h.n0 != 0.0)
        wz = w0 * std::sqrt(h.n0 / h.n2), zz = h.n1 / (2.0 * std::sqrt(h.n0 * h.n2));
    const auto add = [&](double w)
    {
        if (!(w > 0.0) || w > pi || pts.n >= maxPoints)
            return;
        const double x = w / w0;
        const double t = quadraticPower(h.n2, h.n1, h.n0, x) / quadraticPower(h.d2, h.d1, h.d0, x);
        if (t < floor)
            return;
        const double s = std::sin(0.5 * w);
        pts.p[pts.n] = s * s;
        pts.target[pts.n] = t;
        pts.importance[pts.n] = w <= wAudio ? 1.0 : ultrasonicImportance;
        ++pts.n;
    };
    const double low = std::min(w0, wp) / 32.0;
    const double ratio = std::pow(pi / low, 1.0 / sweepPoints);
    double w = low;
    for (int i = 0; i < sweepPoints; ++i, w *= ratio)
        add(w);
    add(pi);
    const auto refine = [&](double centre, double zeta)
    {
        if (zeta >= 0.5)
            return;
        for (int k = -(refinePoints / 2); k <= refinePoints / 2; ++k)
            add(centre * (1.0 + 0.3 * zeta * k));
    };
    refine(wp, zp);
    refine(wz, zz);
    return pts;
}

bool solve2(double m00, double m01, double m11, double r0, double r1, double& x0, double& x1)
{
    const double det = m00 * m11 - m01 * m01;
    if (!(std::abs(det) > 1.0e-30 * std::max(m00 * m11, 1.0e-300)))
        return false;
    x0 = (r0 * m11 - r1 * m01) / det;
    x1 = (r1 * m00 - r0 * m01) / det;
    return std::isfinite(x0) && std::isfinite(x1);
}

// Fits P0 + c1 p + c2 p^2 (P0 given) to the values s[k] in relative error, minimax by Lawson's
// weights; returns false when no fit was found.
bool fitPower(const Points& pts, const std::array<double, maxPoints>& s, double P0, Power& out,
              std::array<double, maxPoints>& weight)
{
    std::array<double, maxPoints> u, v, y;
    for (int k = 0; k < pts.n; ++k)
    {
        const double inv = 1.0 / s[k];
        u[k] = pts.p[k] * inv, v[k] = pts.p[k] * u[k], y[k] = 1.0 - P0 * inv;
    }
    bool any = false;
    for (int iteration = 0; iteration < lawsonIterations; ++iteration)
    {
        double m00 = 0, m01 = 0, m11 = 0, r0 = 0, r1 = 0;
        for (int k = 0; k < pts.n; ++k)
        {
            const double wk = weight[k];
            m00 += wk * u[k] * u[k], m01 += wk * u[k] * v[k], m11 += wk * v[k] * v[k];
            r0 += wk * u[k] * y[k], r1 += wk * v[k] * y[k];
        }
        const double d0 = 1.0 / std::sqrt(m00), d1 = 1.0 / std::sqrt(m11);
        double x0, x1;
        if (!solve2(1.0, m01 * d0 * d1, 1.0, r0 * d0, r1 * d1, x0, x1))
            break;
        x0 *= d0, x1 *= d1;
        out = {P0, x0, x1};
        any = true;
        double total = 0.0;
        for (int k = 0; k < pts.n; ++k)
        {
            weight[k] *= pts.importance[k] * std::abs(y[k] - x0 * u[k] - x1 * v[k]) + 1.0e-12;
            total += weight[k];
        }
        const double norm = 1.0 / total;
        for (int k = 0; k < pts.n; ++k)
            weight[k] *= norm;
    }
    return any;
}

struct Section
{
    double b0, b1, b2, a1, a2;
};

// Symmetric measure of a power ratio, close to |ln r| near 1 and cheap.
inline double ratioError(double r)
{
    return std::abs(r - 1.0) / std::sqrt(r);
}

double sectionError(const Section& sec, const Points& pts)
{
    const Power B = powerOf(sec.b0, sec.b1, sec.b2), A = powerOf(1.0, sec.a1, sec.a2);
    double worst = 0.0;
    for (int k = 0; k < pts.n; ++k)
    {
        const double e = pts.importance[k] * ratioError(B.at(pts.p[k]) / (A.at(pts.p[k]) * pts.target[k]));
        worst = e < worst ? worst : (std::isfinite(e) ? e : 1.0e300);
    }
    return worst;
}

bool solve4(int n, double m[4][4], double r[4], double x[4])
{
    double scale[4];
    for (int j = 0; j < n; ++j)
        scale[j] = m[j][j] > 0.0 ? 1.0 / std::sqrt(m[j][j]) : 1.0;
    for (int i = 0; i < n; ++i)
    {
        for (int j = 0; j < n; ++j)
            m[i][j] *= scale[i] * scale[j];
        r[i] *= scale[i];
    }
    for (int k = 0; k < n; ++k)
    {
        int pivot = k;
        for (int i = k + 1; i < n; ++i)
            if (std::abs(m[i][k]) > std::abs(m[pivot][k]))
                pivot = i;
        if (!(std::abs(m[pivot][k]) > 1.0e-300))
            return false;
        for (int j = 0; j < n; ++j)
            std::swap(m[k][j], m[pivot][j]);
        std::swap(r[k], r[pivot]);
        for (int i = k + 1; i < n; ++i)
        {
            const double f = m[i][k] / m[k][k];
            for (int j = k; j < n; ++j)
                m[i][j] -= f * m[k][j];
            r[i] -= f * r[k];
        }
    }
    for (int k = n - 1; k >= 0; --k)
    {
        double v = r[k];
        for (int j = k + 1; j < n; ++j)
            v -= m[k][j] * x[j];
        x[k] = v / m[k][k];
    }
    for (int j = 0; j < n; ++j)
        x[j] *= scale[j];
    for (int j = 0; j < n; ++j)
        if (!std::isfinite(x[j]))
            return false;
    return true;
}

Section design(const Analog& h, double w0, double wAudio, bool highPass, double floor, bool joint)
{
    const double wn = w0 * std::sqrt(h.d0 / h.d2), zeta = h.d1 / (2.0 * std::sqrt(h.d0 * h.d2));
    double a1, a2;
    matchPoles(wn, zeta, a1, a2);
    const Points pts = fitPoints(h, w0, wAudio, floor);
    std::array<double, maxPoints> s{}, weight{};
    std::fill(weight.begin(), weight.end(), 1.0);
    const Power A = powerOf(1.0, a1, a2);
    const double dc = highPass ? 0.0 : (h.n0 / h.d0) * (h.n0 / h.d0);
    const double hp2 = highPass ? 16.0 / (w0 * w0 * w0 * w0) : 0.0;
    Section start{};
    if (highPass)
    {
        const double g = std::sqrt(hp2 / 16.0);
        start = {g, -2.0 * g, g, a1, a2};
    }
    else
    {
        for (int k = 0; k < pts.n; ++k)
            s[k] = pts.target[k] * A.at(pts.p[k]);
        Power B{dc * A.P0, 0.0, 0.0};
        fitPower(pts, s, B.P0, B, weight);
        const auto b = factor(B);
        start = {b[0], b[1], b[2], a1, a2};
    }
    if (!joint)
        return start;

    constexpr double acceptImprovement = 1.0e-3;
    Section best = start;
    double bestError = sectionError(start, pts);
    std::array<double, maxPoints> previous;
    Power Aprev = powerOf(1.0, start.a1, start.a2);
    for (int k = 0; k < pts.n; ++k)
        previous[k] = Aprev.at(pts.p[k]) / Aprev.P0, weight[k] = 1.0;
    const double B0 = dc;
    for (int iteration = 0; iteration < jointIterations; ++iteration)
    {
        const int n = highPass ? 2 : 4;
        double m[4][4] = {}, r[4] = {};
        if (highPass)
        {
            double s00 = 0, s01 = 0, s11 = 0, r0 = 0, r1 = 0;
            for (int k = 0; k < pts.n; ++k)
            {
                const double t = pts.target[k], p = pts.p[k], q = previous[k];
                const double omega = weight[k] / (t * t * q * q);
                const double u = t * p, v = u * p, y = hp2 * p * p - t;
                s00 += omega * u * u, s01 += omega * u * v, s11 += omega * v * v;
                r0 += omega * u * y, r1 += omega * v * y;
            }
            m[0][0] = s00, m[0][1] = m[1][0] = s01, m[1][1] = s11, r[0] = r0, r[1] = r1;
        }
        else
        {
            double s00 = 0, s01 = 0, s02 = 0, s03 = 0, s11 = 0, s12 = 0, s13 = 0, s22 = 0, s23 = 0, s33 = 0;
            double r0 = 0, r1 = 0, r2 = 0, r3 = 0;
            for (int k = 0; k < pts.n; ++k)
            {
                const double t = pts.target[k], p = pts.p[k], q = previous[k];
                const double omega = weight[k] / (t * t * q * q);
                const double u0 = p, u1 = p * p, u2 = -t * p, u3 = -t * p * p, y = t - B0;
                const double w0 = omega * u0, w1 = omega * u1, w2 = omega * u2, w3 = omega * u3;
                s00 += w0 * u0, s01 += w0 * u1, s02 += w0 * u2, s03 += w0 * u3;
                s11 += w1 * u1, s12 += w1 * u2, s13 += w1 * u3;
                s22 += w2 * u2, s23 += w2 * u3, s33 += w3 * u3;
                r0 += w0 * y, r1 += w1 * y, r2 += w2 * y, r3 += w3 * y;
            }
            m[0][0] = s00, m[0][1] = m[1][0] = s01, m[0][2] = m[2][0] = s02, m[0][3] = m[3][0] = s03;
            m[1][1] = s11, m[1][2] = m[2][1] = s12, m[1][3] = m[3][1] = s13;
            m[2][2] = s22, m[2][3] = m[3][2] = s23, m[3][3] = s33;
            r[0] = r0, r[1] = r1, r[2] = r2, r[3] = r3;
        }
        double x[4] = {};
        if (!solve4(n, m, r, x))
            break;
        const Power D{B0, highPass ? 0.0 : x[0], highPass ? hp2 : x[1]};
        const Power E{1.0, highPass ? x[0] : x[2], highPass ? x[1] : x[3]};
        if (!positiveOnCircle(E, 1.0e-9))
            break;
        const auto a = factor(E);
        const auto b = factor(D);
        Section sec{b[0] / a[0], b[1] / a[0], b[2] / a[0], a[1] / a[0], a[2] / a[0]};
        if (highPass)
            sec.b1 = -2.0 * sec.b0, sec.b2 = sec.b0;
        const Power Bs = powerOf(sec.b0, sec.b1, sec.b2), As = powerOf(1.0, sec.a1, sec.a2);
        double total = 0.0, worst = 0.0;
        for (int k = 0; k < pts.n; ++k)
        {
            const double p = pts.p[k];
            previous[k] = E.at(p);
            const double e = pts.importance[k] * ratioError(Bs.at(p) / (As.at(p) * pts.target[k]));
            worst = e < worst ? worst : (std::isfinite(e) ? e : 1.0e300);
            weight[k] *= e + 1.0e-12;
            total += weight[k];
        }
        if (worst < bestError - acceptImprovement)
            best = sec, bestError = worst;
        if (!(total > 0.0) || !std::isfinite(total))
            break;
        const double norm = 1.0 / total;
        for (int k = 0; k < pts.n; ++k)
            weight[k] *= norm;
    }
    return best;
}

void keepZerosInside(Section& s)
{
    constexpr double room = 1.0e-12;
    double z2 = s.b2 / s.b0, z1 = s.b1 / s.b0;
    if (std::abs(z2) > 1.0 - room)
        z2 = std::copysign(1.0 - room, z2);
    if (std::abs(z1) > 1.0 + z2 - room)
        z1 = std::copysign(1.0 + z2 - room, z1);
    s.b1 = z1 * s.b0;
    s.b2 = z2 * s.b0;
}

Section invert(Section s)
{
    keepZerosInside(s);
    const double g = 1.0 / s.b0;
    return {g, s.a1 * g, s.a2 * g, s.b1 * g, s.b2 * g};
}

double feedbackPower(double a1, double a2, double p)
{
    const double s = 1.0 + a1 + a2, d = 1.0 - a1 + a2;
    return s * s * (1.0 - p) + d * d * p - 16.0 * a2 * p * (1.0 - p);
}

void keepPolesInside(Section& s, double w0)
{
    constexpr double room = 1.0e-9;
    const auto inside = [](double a1, double a2)
    { return 1.0 - std::abs(a2) >= room && 1.0 + a2 - std::abs(a1) >= room; };
    float f1 = static_cast<float>(s.a1), f2 = static_cast<float>(s.a2);
    if (inside(s.a1, s.a2) && inside(f1, f2))
        return;
    if (1.0 - std::abs((double)f2) < room)
        f2 = std::copysign(static_cast<float>(1.0 - room), f2);
    while (1.0 - std::abs((double)f2) < room)
        f2 = std::nextafter(f2, 0.0f);
    if (!inside(f1, f2))
        f1 = std::copysign(static_cast<float>(1.0 + (double)f2 - room), f1);
    while (!inside(f1, f2))
        f1 = std::nextafter(f1, 0.0f);
    const double sn = std::sin(0.5 * w0), p = sn * sn;
    const double before = feedbackPower(s.a1, s.a2, p), after = feedbackPower(f1, f2, p);
    if (before > 0.0 && after > 0.0)
    {
        const double g = std::sqrt(after / before);
        s.b0 *= g, s.b1 *= g, s.b2 *= g;
    }
    s.a1 = f1;
    s.a2 = f2;
}
} // namespace

std::array<double, 6> coefficients(int type, double frequency, double quality, double gainDb,
                                   double sampleRate)
{
    frequency = std::min(frequency, sampleRate * maxFrequencyRatio);
    const double w0 = 2.0 * pi * frequency / sampleRate;
    const double wAudio = 2.0 * pi * audioBandTop / sampleRate;
    const double Q = quality;
    const double A = std::pow(10.0, gainDb / 40.0);
    const double boost = std::max(A, 1.0 / A), cut = 1.0 / boost;
    if (type != 0 && type != 5 && A == 1.0)
        return {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    Section s{};
    switch (type)
    {
    case 0:
        s = design({1.0, 0.0, 0.0, 1.0, 1.0 / Q, 1.0}, w0, wAudio, true, 1.0e-6, true);
        break;
    case 5:
        s = design({0.0, 0.0, 1.0, 1.0, 1.0 / Q, 1.0}, w0, wAudio, false, 1.0e-6, false);
        break;
    case 1:
    {
        const double r = std::sqrt(boost);
        s = design({boost, boost * r / Q, boost * boost, boost, r / Q, 1.0}, w0, wAudio, false, 0.0, true);
        if (A < 1.0)
            s = invert(s);
        break;
    }
    case 4:
    {
        const double r = std::sqrt(cut);
        s = design({cut * cut, cut * r / Q, cut, 1.0, r / Q, cut}, w0, wAudio, false, 0.0, true);
        if (A > 1.0)
            s = invert(s);
        break;
    }
    default:
        s = design({1.0, boost / Q, 1.0, 1.0, 1.0 / (boost * Q), 1.0}, w0, wAudio, false, 0.0, false);
        if (A < 1.0)
            s = invert(s);
        break;
    }
    keepPolesInside(s, w0);
    return {s.b0, s.b1, s.b2, 1.0, s.a1, s.a2};
}
} // namespace MatchedDesign
