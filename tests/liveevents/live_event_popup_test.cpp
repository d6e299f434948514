// The special event's popup as the event center opens it: the first showing blocks its close
// controls under confetti and the next one allows them, a pending daily gift offers only its
// claim, a press refused offline lets the player leave, and a classic event is refused.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/scene/scene_object.h"
#include "events/core/daily_gift_manager.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event_kinds.h"
#include "events/event_screens_fixture.h"
#include "events/game/game_event_data_generators.h"
#include "events/game/game_event_notif_data_generator.h"
#include "gadgets/simulation_data_generators.h"
#include "gamedata/gamedata_fixture.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/rewards/leaderboard_reward.h"
#include "liveevents_screens/live_event_popup_displayer.h"
#include "ui/flow/popups/popup_chain.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/ui_flow_pool.h"

namespace game::liveevents::testing {
namespace {

using uiflow::UIFlowManager;
using uiflow::UIIds;

// The slot takes two events at once, so the rally and the classic race can run side by side and
// both be found by id.
constexpr const char* kSlots =
    R"([{"SLOT_ID":"slot_main","START_HOUR":0,"UI_CATEGORY":"events","SIMULTANEOUS_ITEMS":2}])";
// A special rally with three rules, and a classic race.
constexpr const char* kEvents =
    R"([{"EVENT_ID":"rally","SLOT":"slot_main","EVENT_TYPE":"Levels","TIMER":0,"PRIORITY":1,)"
    R"("DISPLAY_POPUP":"Special","DISPLAY_NAME":"EVENT_WINTER_RALLY_NAME","POPUP_ID":"pop"},)"
    R"({"EVENT_ID":"dash","SLOT":"slot_main","EVENT_TYPE":"Levels","TIMER":0,"PRIORITY":2,)"
    R"("DISPLAY_POPUP":"Classic"}])";
// The rows share one popup id: a header and three rules. Those three are the number of rule lines
// the first test counts.
constexpr const char* kPopups =
    R"([{"POPUP_ID":"pop","CONTAINER":"Header","TITLE":"EVENT_WINTER_RALLY_NAME","DESCRIPTION":"EVENT_WINTER_RALLY_DESC"},)"
    R"({"POPUP_ID":"pop","CONTAINER":"Rule","TITLE":"EVENT_WINTER_RALLY_NAME"},)"
    R"({"POPUP_ID":"pop","CONTAINER":"Rule","TITLE":"EVENT_WINTER_RALLY_NAME"},)"
    R"({"POPUP_ID":"pop","CONTAINER":"Rule","TITLE":"EVENT_WINTER_RALLY_NAME"}])";

using Overrides = events::testing::TableRows;

/// The test's own special rally, its classic race and their popup rows.
Overrides OwnEvents() {
    // The empty tables leave the two events above on their own. With no daily gift waiting, the
    // popup shows its go button rather than the claim.
    return {{"game_data.EVENTS_SLOTS", kSlots},  {"game_data.EVENTS", kEvents},
            {"game_data.EVENTS_LEVELS", "[]"},   {"game_data.DAILY_GIFT", "[]"},
            {"game_data.EVENTS_POPUP", kPopups}, {"game_data.EVENTS_SPECIALCOST", "[]"},
            {"live_ops.LIVE_OPS_EVENTS", "[]"},  {"live_ops.EVENTS_LEVELS", "[]"}};
}

/// The shipped winter rally with its own dates and slot, given one plain level, alone.
Overrides ShippedRally() {
    // The live-ops events, slots and popup rows are not replaced, so the rally's dates and texts
    // stay the shipped ones; only its levels are cut down to one row.
    return {{"game_data.EVENTS", "[]"},
            {"game_data.EVENTS_LEVELS", "[]"},
            {"game_data.DAILY_GIFT", "[]"},
            {"live_ops.EVENTS_LEVELS",
             R"([{"EVENT_ID":"event_winter_rally","LEVEL":1,"REWARD_ID":"currency_softcurrency",)"
             R"("REWARD_QUANTITY":5,"PLAYERS":6}])"}};
}

// The popup is reached in two ways: Open hands it an event directly, while the greeting tests let
// the home page's chain decide whether to show it and for which event. Both go through the shared
// UIFlowManager, whose state is not owned by this fixture.
class LiveEventPopupTest : public events::testing::EventScreensTest {
protected:
    // Starts on the test's own events. Tests of the shipped rally call Launch again with other
    // tables, which replaces the event center.
    void SetUp() override {
        EventScreensTest::SetUp();
        Launch(OwnEvents());
    }
    /// A start of the game: the models made again from the balancing, and a new event center.
    void Launch(const Overrides& overrides) {
        EventScreensTest::Launch(std::make_unique<events::testing::EventTables>(overrides));
    }
    void TearDown() override {
        // The flow manager is reached through static calls, so a popup left open by a failed check
        // could otherwise still be there for the next test. Tests that have closed it already pass
        // through here too.
        UIFlowManager::CloseElement(UIIds::PopupNewLiveEvent);
        EventScreensTest::TearDown();
    }
    // Throws instead of asserting, because a fatal assertion cannot be used in a function that
    // returns a value. The reference is good only while this popup stays open; after a close, open
    // it again and take the new one.
    LiveEventPopUpDisplayer& Open(const std::shared_ptr<events::AGameEvent>& gameEvent) {
        UIFlowManager::OpenElement(UIIds::PopupNewLiveEvent, uiflow::Payload::Share(gameEvent));
        RunFrames(2);
        uiflow::UIConfig* config = nullptr;
        if (!UIFlowManager::TryGetConfig(UIIds::PopupNewLiveEvent, config) ||
            !config->InstantiatedElement())
            throw std::runtime_error("the live-event popup did not open");
        auto* popup = config->InstantiatedElement()->GetComponent<LiveEventPopUpDisplayer>();
        if (!popup) throw std::runtime_error("the live-event popup has no displayer");
        return *popup;
    }
    // A missing object counts as hidden, so the checks need no null test of their own.
    static bool Shown(const engine::Ref<engine::SceneObject>& object) {
        return object && object->ActiveSelf();
    }
};

// The same event is opened twice. The first opening is remembered, and that alone changes what the
// second one allows.
TEST_F(LiveEventPopupTest, TheFirstShowingBlocksClosingUnderConfettiAndTheNextAllowsIt) {
    const auto rally = center->GetEventById("rally");
    ASSERT_NE(rally, nullptr);
    LiveEventPopUpDisplayer& popup = Open(rally);
    EXPECT_FALSE(popup.CloseAllowed());
    EXPECT_TRUE(Shown(popup.confettisHolder));
    EXPECT_FALSE(popup.closeButton->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(Shown(popup._openButtonHolder));
    EXPECT_FALSE(popup._claimGiftHolder->GetSceneObject().ActiveSelf());
    // The showing is recorded as soon as the popup opens, not when it closes.
    EXPECT_TRUE(popup.OpenedPerEventId());
    // The blocked close does nothing.
    popup.CloseButton();
    // A frame is run so that a close wrongly accepted would have taken effect before the check.
    RunFrames(1);
    EXPECT_TRUE(UIFlowManager::IsOpened(UIIds::PopupNewLiveEvent));
    int rules = 0;
    // Only active children are counted, so spare or hidden lines under the holder do not disturb
    // the result.
    for (engine::Transform* child : popup._subDescriptionHolder->Children())
        rules += child->GetSceneObject().ActiveSelf();
    EXPECT_EQ(rules, 3);

    UIFlowManager::CloseElement(UIIds::PopupNewLiveEvent);
    RunFrames(2);
    // A new reference is taken because the popup behind the first one has been closed.
    LiveEventPopUpDisplayer& again = Open(rally);
    EXPECT_TRUE(again.CloseAllowed());
    EXPECT_FALSE(Shown(again.confettisHolder));
    again.CloseButton();
    RunFrames(2);
    EXPECT_FALSE(UIFlowManager::IsOpened(UIIds::PopupNewLiveEvent));
}

TEST_F(LiveEventPopupTest, AGoRefusedOfflineKeepsThePopupAndLetsThePlayerLeave) {
    // No connectivity service runs here: the device counts as offline.
    LiveEventPopUpDisplayer& popup = Open(center->GetEventById("rally"));
    // Closing has to be blocked at first, or the later check could not show that the refused press
    // is what freed it.
    ASSERT_FALSE(popup.CloseAllowed());
    popup.OnClickGoButton();
    RunFrames(2);
    EXPECT_TRUE(UIFlowManager::IsOpened(UIIds::PopupNewLiveEvent));
    EXPECT_TRUE(popup.CloseAllowed());
    popup.CloseButton();
    RunFrames(2);
    EXPECT_FALSE(UIFlowManager::IsOpened(UIIds::PopupNewLiveEvent));
}

TEST_F(LiveEventPopupTest, AClassicEventIsNotShownAsASpecialOne) {
    LiveEventPopUpDisplayer& popup = Open(center->GetEventById("rally"));
    // The displayer is taken from a popup already open on the rally, then handed the classic race,
    // which it refuses by throwing rather than by showing it wrongly.
    EXPECT_THROW(popup.SetEventPopUpUi(center->GetEventById("dash")), std::invalid_argument);
}

/// The home page's greeting of that name.
uiflow::PopupChain::Offer HomeGreeting(std::string_view name) {
    // Searches the middle stage only and by exact name. A name not found there gives a null offer,
    // so renaming a greeting or moving it to another stage shows up in these tests.
    for (const auto& entry : uiflow::PopupChain::Of(uiflow::PopupChain::Stage::Middle))
        if (entry.name == name) return entry.offer;
    return nullptr;
}

TEST_F(LiveEventPopupTest, TheShippedRallyGreetsTheHomePageFromItsFirstMinuteOnceADay) {
    // 2027-01-01 00:00 UTC, the shipped rally's start.
    constexpr int64_t kRallyStart = 1798761600;
    const uiflow::PopupChain::Offer greet = HomeGreeting("special event");
    ASSERT_NE(greet, nullptr);
    // MoveServer shifts the clock by a number of seconds, so the wanted time is given as its
    // distance from now: one minute before the start.
    MoveServer(kRallyStart - 60 - ServerNow());
    Launch(ShippedRally());
    // The center knows the rally before it starts, so the greeting's refusal below comes from the
    // date and not from a missing event.
    ASSERT_NE(center->GetEventById("event_winter_rally"), nullptr);
    EXPECT_FALSE(greet());
    RunFrames(2);
    EXPECT_FALSE(UIFlowManager::IsOpened(UIIds::PopupNewLiveEvent)) << "a minute before its start";

    // From 60 seconds before the start to 60 seconds after it. The game is launched again so that
    // the center is built at the new time.
    MoveServer(120);
    Launch(ShippedRally());
    EXPECT_TRUE(greet());
    RunFrames(2);
    ASSERT_TRUE(UIFlowManager::IsOpened(UIIds::PopupNewLiveEvent));
    uiflow::UIConfig* config = nullptr;
    ASSERT_TRUE(UIFlowManager::TryGetConfig(UIIds::PopupNewLiveEvent, config));
    auto* popup = config->InstantiatedElement()->GetComponent<LiveEventPopUpDisplayer>();
    ASSERT_NE(popup, nullptr);
    // No event was passed in by the test, so this checks the greeting's own choice.
    EXPECT_EQ(popup->CurrentGameEvent, center->GetEventById("event_winter_rally"));
    EXPECT_FALSE(popup->CloseAllowed()) << "its first showing";

    UIFlowManager::CloseElement(UIIds::PopupNewLiveEvent);
    RunFrames(2);
    // The event center is new, so a refusal now shows that the record of today's showing outlives
    // a launch.
    Launch(ShippedRally());
    EXPECT_FALSE(greet()) << "shown once today";
}

TEST_F(LiveEventPopupTest, TodaysGiftOffersOnlyItsClaimAndTheHomePageBringsThePopupBack) {
    constexpr int64_t kRallyStart = 1798761600;
    // One hour into the rally, well clear of the start that the test before this one checks.
    MoveServer(kRallyStart + 3600 - ServerNow());
    Overrides withGift = ShippedRally();
    // Added after the empty gift table that ShippedRally already lists, so the later entry for the
    // same table has to be the one that counts.
    withGift.emplace_back(
        "game_data.DAILY_GIFT",
        R"([{"EVENT_ID":"event_winter_rally","REWARD_ID":"currency_softcurrency",)"
        R"("REWARD_QUANTITY":100}])");
    Launch(withGift);
    auto& gifts = engine::New<events::DailyGiftManager>();
    gameManager->RegisterManager(gifts);
    // The gift manager is registered and started before the greeting, so the popup finds the gift
    // waiting when it opens.
    gifts.DoStart();
    ASSERT_TRUE(HomeGreeting("special event")());
    RunFrames(2);
    uiflow::UIConfig* config = nullptr;
    ASSERT_TRUE(UIFlowManager::TryGetConfig(UIIds::PopupNewLiveEvent, config));
    ASSERT_TRUE(config->InstantiatedElement());
    auto& popup = *config->InstantiatedElement()->GetComponent<LiveEventPopUpDisplayer>();
    // The two holders exclude each other: while a gift waits the go button is hidden, the reverse
    // of the first test.
    EXPECT_FALSE(Shown(popup._openButtonHolder));
    EXPECT_TRUE(popup._claimGiftHolder->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(Shown(popup.dailyGiftHolder));
    EXPECT_FALSE(popup.CloseAllowed());
    EXPECT_FALSE(popup.OpenedPerEventId()) << "not marked while a gift waits";
    // No connectivity service runs here: the claim is refused offline, and the popup may be left.
    popup.OnClickClaimButton();
    RunFrames(2);
    EXPECT_TRUE(UIFlowManager::IsOpened(UIIds::PopupNewLiveEvent));
    // A refused claim frees the close controls just as a refused go does, so an offline player is
    // not trapped by a gift that cannot be granted.
    EXPECT_TRUE(popup.CloseAllowed());
    popup.CloseButton();
    RunFrames(2);
    EXPECT_FALSE(UIFlowManager::IsOpened(UIIds::PopupNewLiveEvent));

    // The next walk of the home page brings it back, as the gift still waits.
    ASSERT_TRUE(HomeGreeting("special event gift")());
    RunFrames(2);
    EXPECT_TRUE(UIFlowManager::IsOpened(UIIds::PopupNewLiveEvent));
    // Closed before the gift manager is destroyed, so that no open popup is left relying on it.
    UIFlowManager::CloseElement(UIIds::PopupNewLiveEvent);
    RunFrames(2);
    engine::Object::DestroyImmediate(&gifts);
}

}  // namespace
}  // namespace game::liveevents::testing
