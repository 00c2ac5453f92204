// Sample-major chain of second-order sections; see BandKernel.h for why it matches the
// framework's filters bit for bit. SSE2 only, the x86-64 baseline: no run-time dispatch needed.
#include "dsp/BandKernel.h"

#include <emmintrin.h>
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <utility>

namespace BandKernel
{
namespace
{
constexpr size_t chainLength = 6;

void snapToZero(float& value) noexcept
{
    // The framework's rule, NaN included: anything not clearly away from zero becomes +0.
    if (!(value < -1.0e-8f || value > 1.0e-8f))
        value = 0.0f;
}

// A channel's memory as the framework filter leaves it after a block.
Memory settled(float s1, float s2) noexcept
{
    Memory m{s1, s2};
    snapToZero(m.s1);
    snapToZero(m.s2);
    return m;
}

// The memories of a pair of channels, from the registers that held them (lanes 0 and 1).
void storePair(Memory* pair, __m128 s1, __m128 s2) noexcept
{
    alignas(16) float one[4], two[4];
    _mm_store_ps(one, s1);
    _mm_store_ps(two, s2);
    for (size_t ch = 0; ch < 2; ++ch)
        pair[ch] = settled(one[ch], two[ch]);
}

void storePair(Memory* pair, __m128d s1, __m128d s2) noexcept
{
    alignas(16) double one[2], two[2];
    _mm_store_pd(one, s1);
    _mm_store_pd(two, s2);
    for (size_t ch = 0; ch < 2; ++ch)
        pair[ch] = settled((float)one[ch], (float)two[ch]);
}

// Where a chain changes what its two lanes hold: before each section, and after the last.
enum class Switch : unsigned char
{
    none,
    toMidSide,
    toLeftRight,
};

struct Route
{
    Switch before[chainLength] = {};
    Switch after = Switch::none;
    bool anyMidSide = false;
    // The chains that switch pairs take the pattern of sections handing on their output from
    // here at run time, rather than from one specialisation per pattern: their code would
    // otherwise double the size of the plug-in for chains that are rarely built.
    unsigned activeMask = 0;
};

// Sections past the chain's length (padding) hold whatever the last real one held.
Route routeFor(const Lanes* lanes, size_t numSections) noexcept
{
    Route route;
    bool midSide = false;
    for (size_t j = 0; j < numSections && lanes != nullptr; ++j)
    {
        if (lanes[j].midSide != midSide)
            route.before[j] = lanes[j].midSide ? Switch::toMidSide : Switch::toLeftRight;
        midSide = lanes[j].midSide;
        route.anyMidSide = route.anyMidSide || midSide;
    }
    route.after = midSide ? Switch::toLeftRight : Switch::none;
    return route;
}

bool allStereo(const Lanes* lanes, size_t numSections) noexcept
{
    for (size_t j = 0; j < numSections && lanes != nullptr; ++j)
        if (!lanes[j].isStereo())
            return false;
    return true;
}

// The lanes of a chain of at most six sections, padded to six (padding keeps the last pair), and
// its route; `placed` is null when every section is on both channels.
struct Placing
{
    Placing(const Lanes* lanes, size_t numSections) noexcept
    {
        if (lanes != nullptr)
        {
            std::copy(lanes, lanes + std::min(numSections, chainLength), padded);
            for (size_t j = numSections; j < chainLength; ++j)
                padded[j].midSide = numSections > 0 && lanes[numSections - 1].midSide;
        }
        placed = allStereo(lanes, numSections) ? nullptr : padded;
        route = routeFor(placed, numSections);
    }

    Lanes padded[chainLength];
    const Lanes* placed = nullptr;
    Route route;
};

// (a, b) -> (a + b, a - b), halved on the way to mid and side. Lanes 2 and 3 stay zero.
inline __m128 switchLanes(__m128 x, Switch to) noexcept
{
    const __m128 swapped = _mm_shuffle_ps(x, x, _MM_SHUFFLE(3, 2, 0, 1));
    const __m128 both =
        _mm_movelh_ps(_mm_unpacklo_ps(_mm_add_ps(x, swapped), _mm_sub_ps(x, swapped)), _mm_setzero_ps());
    return to == Switch::toMidSide ? _mm_mul_ps(both, _mm_set1_ps(0.5f)) : both;
}

inline __m128d switchLanes(__m128d x, Switch to) noexcept
{
    const __m128d swapped = _mm_shuffle_pd(x, x, 1);
    const __m128d both = _mm_unpacklo_pd(_mm_add_pd(x, swapped), _mm_sub_pd(x, swapped));
    return to == Switch::toMidSide ? _mm_mul_pd(both, _mm_set1_pd(0.5)) : both;
}

// A coefficient for lanes 0 and 1: the section's own on a lane it filters, a plain wire's on the
// other (1 for b0, 0 for the rest).
inline __m128 laneCoefficient(const Lanes* lanes, size_t j, float value, float wire) noexcept
{
    const bool first = lanes == nullptr || lanes[j].first, second = lanes == nullptr || lanes[j].second;
    return _mm_setr_ps(first ? value : wire, second ? value : wire, 0.0f, 0.0f);
}

inline __m128d laneCoefficient(const Lanes* lanes, size_t j, double value, double wire) noexcept
{
    const bool first = lanes == nullptr || lanes[j].first, second = lanes == nullptr || lanes[j].second;
    return _mm_setr_pd(first ? value : wire, second ? value : wire);
}

// Two channels in lanes 0 and 1 of one register; lanes 2 and 3 carry zeros throughout. With
// every section on both channels, exactly the framework filter's arithmetic on each lane.
template <unsigned activeMask, bool asFullWetMix, bool midSide, size_t... k>
void runPair(float* left, float* right, size_t numSamples, const Section* sections, Memory* const* memories,
             const Lanes* lanes, const Route& route, std::index_sequence<k...>) noexcept
{
    __m128 b0[chainLength], b1[chainLength], b2[chainLength], a1[chainLength], a2[chainLength];
    __m128 s1[chainLength], s2[chainLength];
    ((b0[k] = laneCoefficient(lanes, k, sections[k].b0, 1.0f),
      b1[k] = laneCoefficient(lanes, k, sections[k].b1, 0.0f),
      b2[k] = laneCoefficient(lanes, k, sections[k].b2, 0.0f),
      a1[k] = laneCoefficient(lanes, k, sections[k].a1, 0.0f),
      a2[k] = laneCoefficient(lanes, k, sections[k].a2, 0.0f),
      s1[k] = _mm_setr_ps(memories[k][0].s1, memories[k][1].s1, 0.0f, 0.0f),
      s2[k] = _mm_setr_ps(memories[k][0].s2, memories[k][1].s2, 0.0f, 0.0f)),
     ...);

    for (size_t i = 0; i < numSamples; ++i)
    {
        const __m128 input = _mm_unpacklo_ps(_mm_load_ss(left + i), _mm_load_ss(right + i));
        __m128 x = input;
        const auto section = [&](auto index)
        {
            constexpr size_t j = decltype(index)::value;
            if constexpr (midSide)
                if (route.before[j] != Switch::none)
                    x = switchLanes(x, route.before[j]);
            // output = (x * b0) + s1; s1 = ((x * b1) - (output * a1)) + s2; s2 = (x * b2) - (output * a2)
            const __m128 y = _mm_add_ps(_mm_mul_ps(x, b0[j]), s1[j]);
            s1[j] = _mm_add_ps(_mm_sub_ps(_mm_mul_ps(x, b1[j]), _mm_mul_ps(y, a1[j])), s2[j]);
            s2[j] = _mm_sub_ps(_mm_mul_ps(x, b2[j]), _mm_mul_ps(y, a2[j]));
            if constexpr (midSide)
            {
                if ((route.activeMask >> j) & 1u)
                    x = y;
            }
            else if constexpr ((activeMask >> j) & 1u)
                x = y;
        };
        (section(std::integral_constant<size_t, k>{}), ...);
        if constexpr (midSide)
            if (route.after != Switch::none)
                x = switchLanes(x, route.after);
        if constexpr (asFullWetMix)
            x = _mm_add_ps(x, _mm_mul_ps(input, _mm_setzero_ps()));
        _mm_store_ss(left + i, x);
        _mm_store_ss(right + i, _mm_shuffle_ps(x, x, _MM_SHUFFLE(1, 1, 1, 1)));
    }

    (storePair(memories[k], s1[k], s2[k]), ...);
}

// One channel, scalar: the compiler interleaves the six sections' independent work.
template <unsigned activeMask, bool asFullWetMix, size_t... k>
void runSingle(float* samples, size_t numSamples, const Section* sections, Memory* const* memories,
               std::index_sequence<k...>) noexcept
{
    const Section c[chainLength] = {sections[k]...};
    float s1[chainLength] = {memories[k][0].s1...};
    float s2[chainLength] = {memories[k][0].s2...};

    for (size_t i = 0; i < numSamples; ++i)
    {
        const float input = samples[i];
        float x = input;
        const auto section = [&](auto index)
        {
            constexpr size_t j = decltype(index)::value;
            const float y = (x * c[j].b0) + s1[j];
            s1[j] = (x * c[j].b1) - (y * c[j].a1) + s2[j];
            s2[j] = (x * c[j].b2) - (y * c[j].a2);
            if constexpr ((activeMask >> j) & 1u)
                x = y;
        };
        (section(std::integral_constant<size_t, k>{}), ...);
        if constexpr (asFullWetMix)
            x = x + input * 0.0f;
        samples[i] = x;
    }

    ((memories[k][0] = settled(s1[k], s2[k])), ...);
}

using PairRunner = void (*)(float*, float*, size_t, const Section*, Memory* const*, const Lanes*,
                            const Route&, std::make_index_sequence<chainLength>) noexcept;
using SingleRunner = void (*)(float*, size_t, const Section*, Memory* const*,
                              std::make_index_sequence<chainLength>) noexcept;

// One specialisation per pattern of active sections, so a bypassed section costs no selection
// in the loop and its output never sits on the chain's critical path.
template <bool asFullWetMix, bool midSide, unsigned... mask>
constexpr std::array<PairRunner, sizeof...(mask)> pairRunners(std::integer_sequence<unsigned, mask...>)
{
    return {&runPair<mask, asFullWetMix, midSide>...};
}
template <bool asFullWetMix, unsigned... mask>
constexpr std::array<SingleRunner, sizeof...(mask)> singleRunners(std::integer_sequence<unsigned, mask...>)
{
    return {&runSingle<mask, asFullWetMix>...};
}

constexpr unsigned numMasks = 1u << chainLength;
constexpr auto pairFiltered = pairRunners<false, false>(std::make_integer_sequence<unsigned, numMasks>{});
constexpr auto pairMixed = pairRunners<true, false>(std::make_integer_sequence<unsigned, numMasks>{});
// Chains that switch pairs take their pattern at run time (see Route).
constexpr PairRunner pairFilteredMidSide = &runPair<0, false, true>;
constexpr PairRunner pairMixedMidSide = &runPair<0, true, true>;
constexpr auto singleFiltered = singleRunners<false>(std::make_integer_sequence<unsigned, numMasks>{});
constexpr auto singleMixed = singleRunners<true>(std::make_integer_sequence<unsigned, numMasks>{});

// Up to six sections for up to two channels. Shorter chains are padded with bypassed sections
// that write to scratch memory, so one set of specialisations serves every length.
void processChain(float* const* channels, size_t numChannels, size_t numSamples, const Section* sections,
                  Memory* const* memories, size_t numSections, unsigned activeMask, Output output,
                  const Lanes* lanes) noexcept
{
    Placing placing(lanes, numSections);
    const Lanes* placed = placing.placed;
    Route& route = placing.route;
    Section padded[chainLength];
    Memory scratch[chainLength][2];
    std::copy(sections, sections + numSections, padded);
    const auto memoriesFrom = [&](size_t ch, Memory** into)
    {
        for (size_t j = 0; j < chainLength; ++j)
            into[j] = j < numSections ? memories[j] + ch : scratch[j];
    };
    const unsigned mask = activeMask & ((1u << numSections) - 1u);
    route.activeMask = mask;
    const bool mixed = output == Output::filteredAsFullWetMix;
    const auto sequence = std::make_index_sequence<chainLength>{};

    size_t ch = 0;
    for (; ch + 2 <= numChannels; ch += 2)
    {
        Memory* pairMemories[chainLength];
        memoriesFrom(ch, pairMemories);
        const auto runner = route.anyMidSide ? (mixed ? pairMixedMidSide : pairFilteredMidSide)
                                             : (mixed ? pairMixed : pairFiltered)[mask];
        runner(channels[ch], channels[ch + 1], numSamples, padded, pairMemories, placed, route, sequence);
    }
    if (ch < numChannels)
    {
        Memory* singleMemories[chainLength];
        memoriesFrom(ch, singleMemories);
        (mixed ? singleMixed : singleFiltered)[mask](channels[ch], numSamples, padded, singleMemories,
                                                     sequence);
    }
}

// A moving chain's coefficients, their steps and the memories, lanes 0 and 1 of each register.
struct RampRegisters
{
    __m128d b0[chainLength], b1[chainLength], b2[chainLength], a1[chainLength], a2[chainLength];
    __m128d db0[chainLength], db1[chainLength], db2[chainLength], da1[chainLength], da2[chainLength];
    __m128d s1[chainLength], s2[chainLength];

    void load(size_t j, const Ramp* ramps, const Lanes* lanes, Memory* const* memories) noexcept
    {
        const auto& f = ramps[j].from;
        const auto& d = ramps[j].step;
        b0[j] = laneCoefficient(lanes, j, f.b0, 1.0), b1[j] = laneCoefficient(lanes, j, f.b1, 0.0);
        b2[j] = laneCoefficient(lanes, j, f.b2, 0.0);
        a1[j] = laneCoefficient(lanes, j, f.a1, 0.0), a2[j] = laneCoefficient(lanes, j, f.a2, 0.0);
        db0[j] = laneCoefficient(lanes, j, d.b0, 0.0), db1[j] = laneCoefficient(lanes, j, d.b1, 0.0);
        db2[j] = laneCoefficient(lanes, j, d.b2, 0.0);
        da1[j] = laneCoefficient(lanes, j, d.a1, 0.0), da2[j] = laneCoefficient(lanes, j, d.a2, 0.0);
        s1[j] = _mm_setr_pd(memories[j][0].s1, memories[j][1].s1);
        s2[j] = _mm_setr_pd(memories[j][0].s2, memories[j][1].s2);
    }

    // Every coefficient of section j takes its step, after a sample.
    void step(size_t j) noexcept
    {
        b0[j] = _mm_add_pd(b0[j], db0[j]);
        b1[j] = _mm_add_pd(b1[j], db1[j]);
        b2[j] = _mm_add_pd(b2[j], db2[j]);
        a1[j] = _mm_add_pd(a1[j], da1[j]);
        a2[j] = _mm_add_pd(a2[j], da2[j]);
    }
};

// Ramped sections for a pair of channels, one in each lane of a double-precision register. A
// section's output is  y = x * b0 + s1, which its memories follow. While a section fades
// (`fades`), what it hands on is  o = x * direct + wet * s1, equal to x + wet * (y - x) with the
// chain's path through the section kept to one multiply and one add; otherwise it hands on y
// when its bit in activeMask is set and its own input when not, as the exact kernel does.
template <unsigned activeMask, bool fades, bool asFullWetMix, bool midSide, size_t... k>
void runRampedPair(float* left, float* right, size_t numSamples, const Ramp* ramps, Memory* const* memories,
                   const Lanes* lanes, const Route& route, std::index_sequence<k...>) noexcept
{
    RampRegisters r;
    __m128d wet[chainLength], direct[chainLength], dwet[chainLength], ddirect[chainLength];
    const auto load = [&](size_t j)
    {
        r.load(j, ramps, lanes, memories);
        // A wire hands on all of its input whatever its share: direct 1, memories zero.
        const auto& f = ramps[j].from;
        const auto& d = ramps[j].step;
        wet[j] = _mm_set1_pd(f.wet), direct[j] = laneCoefficient(lanes, j, f.direct, 1.0);
        dwet[j] = _mm_set1_pd(d.wet), ddirect[j] = laneCoefficient(lanes, j, d.direct, 0.0);
    };
    (load(k), ...);

    for (size_t i = 0; i < numSamples; ++i)
    {
        const __m128d input = _mm_setr_pd(left[i], right[i]);
        __m128d x = input;
        const auto section = [&](auto index)
        {
            constexpr size_t j = decltype(index)::value;
            if constexpr (midSide)
                if (route.before[j] != Switch::none)
                    x = switchLanes(x, route.before[j]);
            const __m128d y = _mm_add_pd(_mm_mul_pd(x, r.b0[j]), r.s1[j]);
            const unsigned handsOn = midSide ? route.activeMask : activeMask;
            __m128d handedOn = (handsOn >> j) & 1u ? y : x;
            if constexpr (fades)
                handedOn = _mm_add_pd(_mm_mul_pd(x, direct[j]), _mm_mul_pd(wet[j], r.s1[j]));
            r.s1[j] = _mm_add_pd(_mm_sub_pd(_mm_mul_pd(x, r.b1[j]), _mm_mul_pd(y, r.a1[j])), r.s2[j]);
            r.s2[j] = _mm_sub_pd(_mm_mul_pd(x, r.b2[j]), _mm_mul_pd(y, r.a2[j]));
            x = handedOn;
            r.step(j);
            if constexpr (fades)
            {
                wet[j] = _mm_add_pd(wet[j], dwet[j]);
                direct[j] = _mm_add_pd(direct[j], ddirect[j]);
            }
        };
        (section(std::integral_constant<size_t, k>{}), ...);
        if constexpr (midSide)
            if (route.after != Switch::none)
                x = switchLanes(x, route.after);
        if constexpr (asFullWetMix)
            x = _mm_add_pd(x, _mm_mul_pd(input, _mm_setzero_pd()));
        left[i] = (float)_mm_cvtsd_f64(x);
        right[i] = (float)_mm_cvtsd_f64(_mm_unpackhi_pd(x, x));
    }

    (storePair(memories[k], r.s1[k], r.s2[k]), ...);
}

// The same for chains where no band fades, on processors with fused multiply-add: each
// section's work drops from fourteen operations a sample to ten. Chosen at run time.
template <unsigned activeMask, bool asFullWetMix, bool midSide>
__attribute__((target("fma"))) void runRampedPairFused(float* left, float* right, size_t numSamples,
                                                       const Ramp* ramps, Memory* const* memories,
                                                       const Lanes* lanes, const Route& route) noexcept
{
    RampRegisters r;
    for (size_t j = 0; j < chainLength; ++j)
        r.load(j, ramps, lanes, memories);

    for (size_t i = 0; i < numSamples; ++i)
    {
        const __m128d input = _mm_setr_pd(left[i], right[i]);
        __m128d x = input;
#pragma GCC unroll 6
        for (size_t j = 0; j < chainLength; ++j)
        {
            if constexpr (midSide)
                if (route.before[j] != Switch::none)
                    x = switchLanes(x, route.before[j]);
            const __m128d y = _mm_fmadd_pd(x, r.b0[j], r.s1[j]);
            r.s1[j] = _mm_fmadd_pd(x, r.b1[j], _mm_fnmadd_pd(y, r.a1[j], r.s2[j]));
            r.s2[j] = _mm_fnmadd_pd(y, r.a2[j], _mm_mul_pd(x, r.b2[j]));
            if (((midSide ? route.activeMask : activeMask) >> j) & 1u)
                x = y;
            r.step(j);
        }
        if constexpr (midSide)
            if (route.after != Switch::none)
                x = switchLanes(x, route.after);
        if constexpr (asFullWetMix)
            x = _mm_add_pd(x, _mm_mul_pd(input, _mm_setzero_pd()));
        left[i] = (float)_mm_cvtsd_f64(x);
        right[i] = (float)_mm_cvtsd_f64(_mm_unpackhi_pd(x, x));
    }

    for (size_t j = 0; j < chainLength; ++j)
        storePair(memories[j], r.s1[j], r.s2[j]);
}

template <unsigned activeMask, bool fades, bool asFullWetMix, size_t... k>
void runRampedSingle(float* samples, size_t numSamples, const Ramp* ramps, Memory* const* memories,
                     std::index_sequence<k...>) noexcept
{
    RampValues c[chainLength] = {ramps[k].from...};
    const RampValues d[chainLength] = {ramps[k].step...};
    double s1[chainLength] = {memories[k][0].s1...};
    double s2[chainLength] = {memories[k][0].s2...};

    for (size_t i = 0; i < numSamples; ++i)
    {
        const double input = samples[i];
        double x = input;
        const auto section = [&](auto index)
        {
            constexpr size_t j = decltype(index)::value;
            const double y = (x * c[j].b0) + s1[j];
            double handedOn = (activeMask >> j) & 1u ? y : x;
            if constexpr (fades)
                handedOn = (x * c[j].direct) + (c[j].wet * s1[j]);
            s1[j] = (x * c[j].b1) - (y * c[j].a1) + s2[j];
            s2[j] = (x * c[j].b2) - (y * c[j].a2);
            x = handedOn;
            c[j].b0 += d[j].b0;
            c[j].b1 += d[j].b1;
            c[j].b2 += d[j].b2;
            c[j].a1 += d[j].a1;
            c[j].a2 += d[j].a2;
            if constexpr (fades)
            {
                c[j].wet += d[j].wet;
                c[j].direct += d[j].direct;
            }
        };
        (section(std::integral_constant<size_t, k>{}), ...);
        if constexpr (asFullWetMix)
            x = x + input * 0.0;
        samples[i] = (float)x;
    }

    ((memories[k][0] = settled((float)s1[k], (float)s2[k])), ...);
}

using RampedPairRunner = void (*)(float*, float*, size_t, const Ramp*, Memory* const*, const Lanes*,
                                  const Route&, std::make_index_sequence<chainLength>) noexcept;
using RampedSingleRunner = void (*)(float*, size_t, const Ramp*, Memory* const*,
                                    std::make_index_sequence<chainLength>) noexcept;

// Without fades, one specialisation per pattern of sections handing on their output; with fades,
// one for all.
template <bool asFullWetMix, bool midSide, unsigned... mask>
constexpr std::array<RampedPairRunner, sizeof...(mask) + 1>
rampedPairRunners(std::integer_sequence<unsigned, mask...>)
{
    return {&runRampedPair<mask, false, asFullWetMix, midSide>...,
            &runRampedPair<0, true, asFullWetMix, midSide>};
}
template <bool asFullWetMix, unsigned... mask>
constexpr std::array<RampedSingleRunner, sizeof...(mask) + 1>
rampedSingleRunners(std::integer_sequence<unsigned, mask...>)
{
    return {&runRampedSingle<mask, false, asFullWetMix>..., &runRampedSingle<0, true, asFullWetMix>};
}

using FusedPairRunner = void (*)(float*, float*, size_t, const Ramp*, Memory* const*, const Lanes*,
                                 const Route&) noexcept;
template <bool asFullWetMix, bool midSide, unsigned... mask>
constexpr std::array<FusedPairRunner, sizeof...(mask)>
fusedPairRunners(std::integer_sequence<unsigned, mask...>)
{
    return {&runRampedPairFused<mask, asFullWetMix, midSide>...};
}
constexpr auto fusedPairFiltered =
    fusedPairRunners<false, false>(std::make_integer_sequence<unsigned, numMasks>{});
constexpr auto fusedPairMixed =
    fusedPairRunners<true, false>(std::make_integer_sequence<unsigned, numMasks>{});
constexpr FusedPairRunner fusedPairFilteredMidSide = &runRampedPairFused<0, false, true>;
constexpr FusedPairRunner fusedPairMixedMidSide = &runRampedPairFused<0, true, true>;
const bool processorFuses = __builtin_cpu_supports("fma");
std::atomic<bool> fusingAllowed{true};

constexpr auto rampedPairFiltered =
    rampedPairRunners<false, false>(std::make_integer_sequence<unsigned, numMasks>{});
constexpr auto rampedPairMixed =
    rampedPairRunners<true, false>(std::make_integer_sequence<unsigned, numMasks>{});
// With a run-time pattern: one for chains where no band fades, one for chains where one does.
constexpr std::array<RampedPairRunner, 2> rampedPairFilteredMidSide{&runRampedPair<0, false, false, true>,
                                                                    &runRampedPair<0, true, false, true>};
constexpr std::array<RampedPairRunner, 2> rampedPairMixedMidSide{&runRampedPair<0, false, true, true>,
                                                                 &runRampedPair<0, true, true, true>};
constexpr auto rampedSingleFiltered =
    rampedSingleRunners<false>(std::make_integer_sequence<unsigned, numMasks>{});
constexpr auto rampedSingleMixed =
    rampedSingleRunners<true>(std::make_integer_sequence<unsigned, numMasks>{});
} // namespace

void process(float* const* channels, size_t numChannels, size_t numSamples, const Section* sections,
             Memory* const* memories, size_t numSections, unsigned activeMask, Output output,
             const Lanes* lanes) noexcept
{
    // Longer chains run six sections at a time; only a chain of at most six can stand for a
    // mixer's wet signal, whose dry part is the chain's input.
    size_t first = 0;
    do
    {
        const auto count = std::min(chainLength, numSections - first);
        processChain(channels, numChannels, numSamples, sections + first, memories + first, count,
                     activeMask >> first, first == 0 && count == numSections ? output : Output::filtered,
                     lanes != nullptr ? lanes + first : nullptr);
        first += count;
    } while (first < numSections);
}

void processRamped(float* const* channels, size_t numChannels, size_t numSamples, const Ramp* ramps,
                   Memory* const* memories, size_t numSections, Output output, const Lanes* lanes) noexcept
{
    Placing placing(lanes, numSections);
    const Lanes* placed = placing.placed;
    Route& route = placing.route;

    // Shorter chains are padded with sections that stand still and hand on their input.
    Ramp paddedRamps[chainLength];
    Memory scratch[chainLength][2];
    const Ramp* padded = ramps;
    if (numSections < chainLength)
    {
        std::copy(ramps, ramps + numSections, paddedRamps);
        for (size_t j = numSections; j < chainLength; ++j)
            paddedRamps[j].from.wet = 0.0, paddedRamps[j].from.direct = 1.0;
        padded = paddedRamps;
    }

    // A section fades while its share moves or stands between 0 and 1; when none does, the
    // shares are a pattern of whole sections.
    unsigned activeMask = 0;
    bool fades = false;
    for (size_t j = 0; j < chainLength; ++j)
    {
        const auto& r = padded[j];
        fades = fades || r.step.wet != 0.0 || (r.from.wet != 0.0 && r.from.wet != 1.0);
        if (r.from.wet == 1.0)
            activeMask |= 1u << j;
    }
    const size_t variant = fades ? numMasks : activeMask;
    route.activeMask = activeMask;
    const bool mixed = output == Output::filteredAsFullWetMix;
    const auto sequence = std::make_index_sequence<chainLength>{};
    const auto memoriesFrom = [&](size_t ch, Memory** into)
    {
        for (size_t j = 0; j < chainLength; ++j)
            into[j] = j < numSections ? memories[j] + ch : scratch[j];
    };

    size_t ch = 0;
    for (; ch + 2 <= numChannels; ch += 2)
    {
        Memory* pairMemories[chainLength];
        memoriesFrom(ch, pairMemories);
        if (!fades && processorFuses && fusingAllowed.load(std::memory_order_relaxed))
        {
            const auto runner = route.anyMidSide ? (mixed ? fusedPairMixedMidSide : fusedPairFilteredMidSide)
                                                 : (mixed ? fusedPairMixed : fusedPairFiltered)[variant];
            runner(channels[ch], channels[ch + 1], numSamples, padded, pairMemories, placed, route);
        }
        else
        {
            const auto runner =
                route.anyMidSide ? (mixed ? rampedPairMixedMidSide : rampedPairFilteredMidSide)[fades ? 1 : 0]
                                 : (mixed ? rampedPairMixed : rampedPairFiltered)[variant];
            runner(channels[ch], channels[ch + 1], numSamples, padded, pairMemories, placed, route, sequence);
        }
    }
    if (ch < numChannels)
    {
        Memory* singleMemories[chainLength];
        memoriesFrom(ch, singleMemories);
        (mixed ? rampedSingleMixed : rampedSingleFiltered)[variant](channels[ch], numSamples, padded,
                                                                    singleMemories, sequence);
    }
}
void allowFusedMultiplyAdd(bool allowed) noexcept
{
    fusingAllowed.store(allowed);
}
} // namespace BandKernel
