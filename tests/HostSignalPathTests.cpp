// The built VST3 and LV2 against the signal path model (SignalPathModel.h), driven as a host
// drives them: parameters by name, one value per block, random block sizes and sample rates, and
// a second preparation in the middle of a run.
#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "HostTestSupport.h"
#include "PluginProcessor.h"
#include "SignalPathScenario.h"

using namespace testsupport;

class HostedSignalPath : public ::testing::TestWithParam<bool>
{
protected:
    static bool vst3() { return GetParam(); }
    hosttest::PrivateLv2Home lv2Home;
};

TEST_P(HostedSignalPath, EverySampleFollowsTheModelThroughChangesAndPreparations)
{
    ASSERT_FALSE(hosttest::PrivateLv2Home::systemHasAnotherCopy());
    for (unsigned seed = 101; seed <= 108; ++seed)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        juce::String error;
        auto plugin = hosttest::load(vst3(), 48000.0, 512, error);
        ASSERT_NE(plugin, nullptr) << error;
        PluginProcessor ranges;
        auto set = [&](const PathValue& v)
        {
            auto* parameter = hosttest::findByName(*plugin, v.name);
            ASSERT_NE(parameter, nullptr) << v.name;
            parameter->setValueNotifyingHost(
                hosttest::hostNormalised(vst3(), *ranges.getState().getParameter(v.id), v.plain));
        };
        // JUCE's LV2 host creates the plug-in anew when it prepares it.
        PathRun run{*plugin, set, ranges.getState(), !vst3()};
        runPathScenario(run, seed);
        EXPECT_LT(run.exact.difference, pathTolerance) << run.exact.where;
        EXPECT_LT(run.settled.difference, pathTolerance) << run.settled.where;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, HostedSignalPath, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "VST3" : "LV2"); });
