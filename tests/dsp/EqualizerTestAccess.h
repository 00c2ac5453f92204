// What a few equalizer tests reach beyond the public interface: a band's lock, to stand in for an
// updater holding it, and a band's memories, to hand them from one equalizer to another.
#pragma once

#include "dsp/Equalizer.h"

struct FilterTestAccess
{
    static juce::SpinLock& lock(Filter<float>& band) { return band.lock; }
};

struct EqualizerTestAccess
{
    static Filter<float>& band(Equalizer<float>& equalizer, int index)
    {
        return equalizer.filters[(size_t)index];
    }
};
