// The placement menu the strips and handles open: one ticked item per placement, and choosing one
// sets the band's placement as one complete host edit.
#include <gtest/gtest.h>

#include "PluginProcessor.h"
#include "gui/PlacementMenu.h"

namespace
{
// Logs the parameter's callbacks in order and marks any value change that arrives while no gesture
// is open.
struct GestureRecorder final : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged(int, float) override
    {
        events.add(open ? "value" : "value outside a gesture");
    }
    void parameterGestureChanged(int, bool starting) override
    {
        open = starting;
        events.add(starting ? "begin" : "end");
    }
    bool open = false;
    juce::StringArray events;
};
} // namespace

TEST(PlacementMenu, OffersEveryPlacementAndSetsTheChosenOneAsOneEdit)
{
    juce::ScopedJuceInitialiser_GUI gui;
    PluginProcessor processor;
    // The placement of band index 3, a choice parameter whose item order must follow names.
    auto& placement = processor.getParameterReferences().bands[3].placement;
    const juce::StringArray names{"Stereo", "Left", "Right", "Mid", "Side"};

    for (int chosen = 0; chosen < names.size(); ++chosen)
    {
        SCOPED_TRACE(names[chosen]);
        // The index held before the choice: the menu must tick exactly that item.
        const int before = placement.getIndex();
        auto menu = placementMenu::create(placement);
        juce::StringArray items;
        std::function<void()> action;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const auto& item = it.getItem();
            // Section headers are skipped so that item positions line up with the choice indices.
            if (item.isSectionHeader)
                continue;
            items.add(item.text);
            EXPECT_EQ(item.isTicked, items.size() - 1 == before) << item.text;
            if (item.text == names[chosen])
                action = item.action;
        }
        EXPECT_EQ(items, names);
        ASSERT_TRUE(action != nullptr);

        GestureRecorder recorder;
        placement.addListener(&recorder);
        action();
        placement.removeListener(&recorder);
        EXPECT_EQ(placement.getIndex(), chosen);
        // Exactly one value change inside one gesture is what a host takes as one complete edit.
        EXPECT_EQ(recorder.events.joinIntoString(" "), "begin value end");
    }
}
