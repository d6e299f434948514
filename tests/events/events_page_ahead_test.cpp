// The events button gets the events page's templates ready while the bar stands idle, so that
// the first tap on it builds none.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/assets/addressables.h"
#include "engine/scene/scene_object.h"
#include "event_screens_fixture.h"
#include "events_screens/events_menu.h"
#include "events_screens/events_page_ahead.h"

namespace game::events {
namespace {

using EventsPageAheadTest = testing::EventScreensTest;

TEST_F(EventsPageAheadTest, HoldsThePageAndEveryBannerTemplateItListsOnceTheBarHasStoodIdle) {
    EventsPageAhead& ahead = engine::SceneObject::Create("EventsButton", &ui->GetTransform())
                                 .AddComponent<EventsPageAhead>();
    ahead.delaySeconds = 1;
    RunFrames(30);
    // Within its wait, nothing is read or built.
    EXPECT_TRUE(ahead.HeldAddresses().empty());
    EXPECT_EQ(engine::Addressables::LoadCount("events/events_page"), 0);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ahead.Done() && std::chrono::steady_clock::now() < deadline) RunFrames(1);
    ASSERT_TRUE(ahead.Done());
    const std::vector<std::string> held = ahead.HeldAddresses();
    ASSERT_FALSE(held.empty());
    EXPECT_EQ(held.front(), "events/events_page");
    engine::PrefabHandle page = engine::Addressables::LoadPrefab("events/events_page");
    std::vector<std::string> expected{"events/events_page"};
    for (const std::string& address :
         page->Template().GetComponent<AEventsMenu>()->TemplateAddresses())
        expected.push_back(address);
    EXPECT_EQ(held, expected);
    // The page's kinds, its previews and its live banners, each once.
    for (const char* address :
         {"events/event_banner_levels", "events/event_banner_battle_royale",
          "events/event_banner_power_grind", "events/event_banner_preview",
          "events/live_event_banner_christmas", "events/event_banner_preview_gadget_ascent"})
        EXPECT_EQ(std::count(held.begin(), held.end(), address), 1) << address;
}

}  // namespace
}  // namespace game::events
