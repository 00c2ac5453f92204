// The path a moving value takes on the audio thread: a target that may jump at any block start
// is followed through three one-pole smoothers in a row, so the path and its first two
// derivatives are continuous and what a jump adds to the sound falls off steeply with frequency.
// The smoothers are advanced once per stretch of a few samples (a waypoint); the caller moves
// linearly from one waypoint to the next, sample by sample.
//
// Each smoother's output is a weighted mean of its inputs with positive weights, so every point
// of the path lies within the convex hull of the targets it has followed. For filter
// coefficients that means: a path between stable filters stays stable, since the set of stable
// second-order denominators is convex.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

template <size_t Size> class Glide
{
public:
    using Values = std::array<double, Size>;

    // Jumps: the path stands at `values` with nothing in flight.
    void jumpTo(const Values& values) noexcept
    {
        stages.fill(values);
        target = values;
        moving = false;
    }

    // A new target; the path turns towards it from where it is.
    void setTarget(const Values& values) noexcept
    {
        if (values != target)
        {
            target = values;
            moving = true;
        }
    }

    // Moves the path on by the stretch whose smoothing factor is `factor` (see factorFor). Once
    // every smoother is within `arrival` of the target, the path stands exactly on it. Returns
    // how far the path still has to go: the largest distance of any smoother from the target.
    double advance(double factor, double arrival) noexcept
    {
        if (!moving)
            return 0.0;
        for (size_t s = 0; s < stages.size(); ++s)
        {
            const Values& input = s == 0 ? target : stages[s - 1];
            for (size_t i = 0; i < Size; ++i)
                stages[s][i] += factor * (input[i] - stages[s][i]);
        }
        // The last smoother is checked first: while it is away, the path is not there yet.
        double distance = distanceFrom(stages.back());
        if (distance > arrival)
            return distance;
        for (size_t s = 0; s + 1 < stages.size(); ++s)
            distance = std::max(distance, distanceFrom(stages[s]));
        if (distance <= arrival)
            jumpTo(target);
        return distance;
    }

    const Values& value() const noexcept { return stages.back(); }
    const Values& getTarget() const noexcept { return target; }
    bool isMoving() const noexcept { return moving; }

    // The factor that moves each smoother over `numSamples` samples as a one-pole smoother with
    // time constant `timeConstantSamples` moves towards a steady input.
    static double factorFor(double numSamples, double timeConstantSamples) noexcept
    {
        return timeConstantSamples > 0.0 ? 1.0 - std::exp(-numSamples / timeConstantSamples) : 1.0;
    }

private:
    double distanceFrom(const Values& values) const noexcept
    {
        double distance = 0.0;
        for (size_t i = 0; i < Size; ++i)
            distance = std::max(distance, std::abs(target[i] - values[i]));
        return distance;
    }

    std::array<Values, 3> stages{};
    Values target{};
    bool moving = false;
};
