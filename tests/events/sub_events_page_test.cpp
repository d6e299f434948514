// The sub-events page as the game opens it: which sub-events of the live-operations slot it
// lists for a special banner, in which order, and what it keeps from one opening to the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "data/file_storage.h"
#include "data/inventory/player_inventory_controller.h"
#include "core/resources/resource_asset_center.h"
#include "data/inventory/player_inventory_service.h"
#include "engine/assets/addressables.h"
#include "engine/assets/parsed_files.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "event_screens_fixture.h"
#include "events/core/event_center_manager.h"
#include "events/game/game_event_data_generators.h"
#include "events/game/game_event_notif_data_generator.h"
#include "events_screens/events_menu.h"
#include "events_screens/events_page_read_ahead.h"
#include "events_screens/player_power_displayer.h"
#include "events_screens/sub_events_menu.h"
#include "gadgets/simulation_data_generators.h"
#include "gamedata/gamedata_fixture.h"
#include "gamedata/requirements/requirements_factory.h"
#include "gamedata/tables/event_tables.h"
#include "inventory/resources/item_model_localization_center.h"
#include "inventory/rewards/leaderboard_reward.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/payload.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/ui_flow_pool.h"

namespace game::events {
namespace {

// The live-operations slot holds, under the banner "fest": a permanent cup, a wheel, a loop cup
// that the slot announces next, one locked by trophies inside its dates, one locked by trophies
// alone and one whose dates have not come. Under "other", a cup; and one event of no banner.
constexpr const char* kSlots =
    R"([{"SLOT_ID":"liveops_events","START_HOUR":0,"UI_CATEGORY":"events","SIMULTANEOUS_ITEMS":1}])";
constexpr const char* kEvents =
    R"([{"EVENT_ID":"fest_cup","SLOT":"liveops_events","EVENT_TYPE":"Levels","TIMER":0,)"
    R"("PRIORITY":1,"SPECIAL_BANNER_ID":"fest"},)"
    R"({"EVENT_ID":"fest_wheel","SLOT":"liveops_events","EVENT_TYPE":"Wheel","TIMER":0,)"
    R"("PRIORITY":2,"SPECIAL_BANNER_ID":"fest"},)"
    R"({"EVENT_ID":"fest_next","SLOT":"liveops_events","EVENT_TYPE":"Levels","TIMER":24,)"
    R"("PRIORITY":3,"SPECIAL_BANNER_ID":"fest"},)"
    R"({"EVENT_ID":"fest_locked","SLOT":"liveops_events","EVENT_TYPE":"Levels","TIMER":0,)"
    R"("PRIORITY":4,"SPECIAL_BANNER_ID":"fest","REQUIREMENT_START":"req_fest_open",)"
    R"("SPECIAL_TRAINING_ID":"fest_power","SPECIAL_POWER_ICON_ID":"Star",)"
    R"("SPECIAL_TRAINING_TYPE":"Unified"},)"
    R"({"EVENT_ID":"fest_undated","SLOT":"liveops_events","EVENT_TYPE":"Levels","TIMER":0,)"
    R"("PRIORITY":5,"SPECIAL_BANNER_ID":"fest","REQUIREMENT_START":"req_many_trophies"},)"
    R"({"EVENT_ID":"fest_later","SLOT":"liveops_events","EVENT_TYPE":"Levels","TIMER":0,)"
    R"("PRIORITY":6,"SPECIAL_BANNER_ID":"fest","REQUIREMENT_START":"req_fest_later"},)"
    R"({"EVENT_ID":"other_cup","SLOT":"liveops_events","EVENT_TYPE":"Levels","TIMER":0,)"
    R"("PRIORITY":7,"SPECIAL_BANNER_ID":"other"},)"
    R"({"EVENT_ID":"plain_cup","SLOT":"liveops_events","EVENT_TYPE":"Levels","TIMER":0,)"
    R"("PRIORITY":8}])";
// Dates far from any real day, so that the real date never changes what holds.
constexpr const char* kRequirements =
    R"([{"REQUIREMENT_ID":"req_fest_open","REQUIREMENT_TYPE":"Online Date","OPERATION":">=",)"
    R"("REQUIREMENT_VALUE":"1000000000"},)"
    R"({"REQUIREMENT_ID":"req_fest_open","REQUIREMENT_TYPE":"Online Date","OPERATION":"<",)"
    R"("REQUIREMENT_VALUE":"4000000000"},)"
    R"({"REQUIREMENT_ID":"req_fest_open","REQUIREMENT_TYPE":"Trophies","OPERATION":">=",)"
    R"("REQUIREMENT_VALUE":"5000"},)"
    R"({"REQUIREMENT_ID":"req_many_trophies","REQUIREMENT_TYPE":"Trophies","OPERATION":">=",)"
    R"("REQUIREMENT_VALUE":"5000"},)"
    R"({"REQUIREMENT_ID":"req_fest_later","REQUIREMENT_TYPE":"Online Date","OPERATION":">=",)"
    R"("REQUIREMENT_VALUE":"4000000000"}])";

std::string Levels() {
    std::string rows = "[";
    for (const char* id : {"fest_cup", "fest_next", "fest_locked", "fest_undated", "fest_later",
                           "other_cup", "plain_cup"}) {
        rows += std::string(R"({"EVENT_ID":")") + id +
                R"(","LEVEL":1,"REWARD_ID":"currency_softcurrency","REWARD_QUANTITY":40,)"
                R"("MIN_RANK_REWARD":1,"PLAYERS":6},)";
    }
    return rows + R"({"EVENT_ID":"fest_wheel","LEVEL":1,"REWARD_ID":"wheel_lucky",)"
                  R"("REWARD_QUANTITY":1,"MIN_RANK_REWARD":3,"PLAYERS":6}])";
}

/// The test's slot, events, levels and requirements.
testing::TableRows SubEventRows() {
    return {{"game_data.EVENTS_SLOTS", kSlots},    {"game_data.EVENTS", kEvents},
            {"game_data.EVENTS_LEVELS", Levels()}, {"game_data.REQUIREMENTS", kRequirements},
            {"game_data.DAILY_LEVELS", "[]"},      {"game_data.DAILY_GIFT", "[]"},
            {"game_data.EVENTS_POPUP", "[]"},      {"game_data.EVENTS_SPECIALCOST", "[]"},
            {"live_ops.LIVE_OPS_EVENTS", "[]"},    {"live_ops.EVENTS_LEVELS", "[]"}};
}

class SubEventsPageTest : public testing::EventScreensTest {
protected:
    EventCenterManager& Launch() {
        return EventScreensTest::Launch(std::make_unique<testing::EventTables>(SubEventRows()));
    }

    /// Opens the page as a banner of the events page does, and lets it settle.
    SubEventsMenu& Open(const uiflow::Payload& payload) {
        uiflow::UIFlowManager::OpenElement(uiflow::UIIds::SubEventPage, payload);
        RunFrames(2);
        uiflow::UIConfig* config = nullptr;
        if (!uiflow::UIFlowManager::TryGetConfig(uiflow::UIIds::SubEventPage, config) ||
            !config->InstantiatedElement())
            throw std::runtime_error("the sub-events page did not open");
        return *config->InstantiatedElement()->GetComponent<SubEventsMenu>();
    }
    SubEventsMenu& OpenBanner(const std::string& bannerId) {
        return Open(uiflow::Payload::Of(gamedata::SerializedEventSpecialBannerItem{
            .BANNER_ID = bannerId, .THEME = "festival", .REQUIREMENT_ID = ""}));
    }
    void Close() {
        uiflow::UIFlowManager::CloseElement(uiflow::UIIds::SubEventPage);
        RunFrames(2);
    }

    /// The names of what the page has put in its container, top to bottom.
    static std::vector<std::string> Shown(const SubEventsMenu& page) {
        std::vector<std::string> names;
        SlotContainerUI* container = page.Container();
        if (!container) return names;
        for (const auto& child : container->Content().Children())
            if (child && child->GetSceneObject().ActiveSelf() && child != Header(*container))
                names.push_back(child->GetSceneObject().Name());
        return names;
    }

    /// The container's title band, above its banners.
    static engine::Transform* Header(SlotContainerUI& container) {
        return container.titleText->GetSceneObject().GetTransform().Parent();
    }
    /// The center read its slots again from none: the game data lost its slots.
    void DropSlots(EventCenterManager& center) {
        center._slotDataGenerator = nullptr;
        center.InitParser(*items);
    }
};

TEST_F(SubEventsPageTest, ListsTheBannersPlayableSubEventsThenTheLockedOnesThenTheWheels) {
    EventCenterManager& center = Launch();
    ASSERT_TRUE(center.NextGameEventInPreview());
    EXPECT_EQ(center.NextGameEventInPreview()->ID(), "fest_next");
    // Finished this session under another banner: it stays on show after the wheels.
    center.GetEventById("other_cup")->StateHandler().AddState(GameEventState::CompletedThisSession);
    Grant({{"fest_power", 42}});

    SubEventsMenu& page = OpenBanner("fest");
    EXPECT_EQ(Shown(page),
              (std::vector<std::string>{"Banner_fest_cup", "Preview_fest_locked", "Space",
                                        "Banner_fest_wheel", "Banner_other_cup"}))
        << "the announced event, one locked without dates and one whose dates have not come "
           "are left out, and so is an event of no banner";
    EXPECT_TRUE(page.Container()->GetSceneObject().ActiveSelf());
    EXPECT_EQ(page.Container()->titleText->GetText(), uiflow::Localize::Translate("events"));
    EXPECT_FALSE(page._noSubEventObject->ActiveSelf());
    // The power of the first dated event: the locked one's own, shared by every terrain.
    ASSERT_TRUE(page._playerPowerDisplayer->GetSceneObject().ActiveSelf());
    const std::string power(page._playerPowerDisplayer->powerDisplayer->GetText());
    EXPECT_TRUE(power.ends_with("42")) << power;
}

TEST_F(SubEventsPageTest, ABannerUnwrappedHereStaysUnwrappedOnceItsEventIsEntered) {
    EventCenterManager& center = Launch();
    const auto cup = center.GetEventById("fest_cup");
    const auto locked = center.GetEventById("fest_locked");
    OpenBanner("fest");
    EXPECT_TRUE(cup->StateHandler().IsStarted()) << "seen, and so started, with its banner";
    EXPECT_FALSE(locked->StateHandler().IsStarted()) << "a locked card does not count as seen";
    cup->DisplayInfo().SetHasBeenRevealed(true);
    cup->OnEventSeen();  // entering the event
    EXPECT_TRUE(cup->DisplayInfo().HasBeenRevealed());
}

TEST_F(SubEventsPageTest, AnOpeningWithoutABannerKeepsTheLastOneAndTheFirstListsNothing) {
    Launch();
    SubEventsMenu& first = Open(uiflow::Payload());
    EXPECT_FALSE(first.CurrentBannerId());
    EXPECT_EQ(Shown(first), std::vector<std::string>{"Space"});
    EXPECT_FALSE(first.Container()->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(first._noSubEventObject->ActiveSelf());
    EXPECT_FALSE(first._playerPowerDisplayer->GetSceneObject().ActiveSelf())
        << "nothing dated, no power to show";
    Close();

    OpenBanner("other");
    Close();
    SubEventsMenu& again = Open(uiflow::Payload());
    EXPECT_EQ(again.CurrentBannerId(), "other");
    EXPECT_EQ(Shown(again), (std::vector<std::string>{"Banner_other_cup", "Space"}));
    EXPECT_FALSE(again._noSubEventObject->ActiveSelf());
}

TEST_F(SubEventsPageTest, ClosingTakesEverythingAwayAndTheBackButtonLeadsToTheEventsPage) {
    Launch();
    SubEventsMenu& page = OpenBanner("fest");
    page.eventBusScriptable = engine::Ref<EventBusScriptable>(bus);
    int closes = 0;
    Bus().AddListener<SubEventPageCloseEvent>(EventListener<SubEventPageCloseEvent>(
        &page, "closed", [&closes](SubEventPageCloseEvent) { ++closes; }));
    Close();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(page.DisplayedBanners().empty());
    EXPECT_TRUE(Shown(page).empty());

    // Once reopened, the back button has one listener: one tap, one trip.
    OpenBanner("fest");
    page.closeButton->onClick.Invoke(*page.closeButton);
    RunFrames(2);
    EXPECT_FALSE(uiflow::UIFlowManager::IsOpened(uiflow::UIIds::SubEventPage));
    EXPECT_TRUE(uiflow::UIFlowManager::IsOpened(uiflow::UIIds::EventsPage));
}

TEST_F(SubEventsPageTest, BuildsTheBannerTemplatesOfTheKindsItShowsAndNoOthers) {
    Launch();
    OpenBanner("fest");
    // The banner's cups, its wheel and its locked cup; no battle royale, daily, gauge or grind.
    const std::pair<const char*, bool> templates[] = {
        {"events/event_banner_levels", true},      {"events/event_banner_random", true},
        {"events/event_banner_preview", true},     {"events/event_banner_battle_royale", false},
        {"events/event_banner_daily", false},      {"events/event_banner_gauge", false},
        {"events/event_banner_power_grind", false}};
    for (const auto& [address, built] : templates)
        EXPECT_EQ(engine::Addressables::LoadCount(address) > 0, built) << address;
}

TEST_F(SubEventsPageTest, AnEventThatOpensBetweenTwoOpeningsTakesItsPlaceAmongThePlayableOnes) {
    Launch();
    SubEventsMenu& page = OpenBanner("fest");
    ASSERT_EQ(Shown(page), (std::vector<std::string>{"Banner_fest_cup", "Preview_fest_locked",
                                                     "Space", "Banner_fest_wheel"}));
    Close();
    // Enough trophies: the locked events become playable and take their place before the gap.
    Grant({{"currency_trophies", 5000}});
    OpenBanner("fest");
    EXPECT_EQ(Shown(page),
              (std::vector<std::string>{"Banner_fest_cup", "Banner_fest_locked",
                                        "Banner_fest_undated", "Space", "Banner_fest_wheel"}));
}

TEST_F(SubEventsPageTest, WithoutALiveOperationsSlotThePageSaysSoAndShowsItsEmptyNote) {
    DropSlots(Launch());
    std::vector<std::string> errors;
    const auto sink = engine::Log::AddSink([&errors](const engine::LogEntry& entry) {
        if (entry.kind == engine::LogKind::Error) errors.emplace_back(entry.text);
    });
    SubEventsMenu& page = OpenBanner("fest");
    engine::Log::RemoveSink(sink);
    EXPECT_NE(std::find(errors.begin(), errors.end(),
                        "[DisplayCurrentSubEvents] No slot with id 'liveops_events' found"),
              errors.end());
    EXPECT_FALSE(page.Container());
    EXPECT_TRUE(page._noSubEventObject->ActiveSelf());
}

/// What the listeners of the inventory's changes find while `open` runs: how many changes, and
/// each stored inventory text they saw in turn (a change saved on its own shows a new text),
/// then the text stored at the end.
struct StoredInventories {
    int changes = 0;
    std::vector<std::string> texts;
};
template <class Open>
StoredInventories StoredInventoriesDuring(
    pellwick::data::inventory::PlayerInventoryService& inventory, Open open) {
    using pellwick::data::inventory::APlayerInventoryController;
    StoredInventories seen;
    const auto note = [&seen] {
        const std::string stored = pellwick::data::FileStorage::GetStringStatic(
                                       APlayerInventoryController::INVENTORY_OPTIMIZED_CACHE_KEY)
                                       .value_or("");
        if (seen.texts.empty() || seen.texts.back() != stored) seen.texts.push_back(stored);
    };
    const pellwick::data::inventory::PlayerInventoryService::AnyItemChanged listener(
        engine::Forever, "stored", [&](const std::string&, int32_t, int32_t) {
            ++seen.changes;
            note();
        });
    inventory.RegisterToAnyItemChange(listener);
    open();
    inventory.UnRegisterToAnyItemChange(listener);
    note();
    return seen;
}

TEST_F(SubEventsPageTest, EachPagesFirstLookWritesTheInventoryOnceWithAllItStarted) {
    // The events page starts the slot's current event, the sub-events page the banner's others.
    const std::pair<uiflow::UIIds, const char*> pages[] = {
        {uiflow::UIIds::EventsPage, "fest_cup"}, {uiflow::UIIds::SubEventPage, "fest_wheel"}};
    for (const auto& [page, started] : pages) {
        EventCenterManager& center = Launch();
        const StoredInventories seen = StoredInventoriesDuring(*inventory, [&] {
            if (page == uiflow::UIIds::SubEventPage)
                OpenBanner("fest");
            else
                uiflow::UIFlowManager::OpenElement(page, uiflow::Payload());
        });
        EXPECT_TRUE(center.GetEventById(started)->StateHandler().IsStarted()) << started;
        // Every change of the look finds the text from before it; the look's end stores them
        // all at once (and the bar's badge, which reads the events after, goes with them).
        EXPECT_GE(seen.changes, 5) << started;
        ASSERT_EQ(seen.texts.size(), 2u) << started;
        const std::string reset = std::string("date_last_event_reset.") + started;
        EXPECT_EQ(seen.texts[0].find(reset), std::string::npos) << started;
        EXPECT_NE(seen.texts[1].find(reset), std::string::npos) << started;
        uiflow::UIFlowManager::CloseElement(page);
        RunFrames(2);
    }
}

TEST_F(SubEventsPageTest, OnceTheEventsButtonHasReadAheadTheEventsPageOpensWithoutParsingAFile) {
    Launch();
    // The bars over the page, with their buttons, and the centres of the rewards' looks, all of
    // which the home page has loaded long before.
    const engine::PrefabHandle currencies =
        engine::Addressables::LoadPrefab("inventory/currencies");
    engine::SceneObject& bar =
        engine::Addressables::Instantiate("ui/flow/nav_bar", &ui->GetTransform());
    ASSERT_NE(engine::Resources::Load<ResourceAssetCenter>("Game/ResourceAssetCenter"), nullptr);
    ASSERT_NE(engine::Resources::Load<gamedata::ItemModelLocalizationCenter>(
                  "Game/ItemModelLocalizationCenter"),
              nullptr);
    RunFrames(1);
    engine::ParsedFiles::Clear();
    auto& button = engine::SceneObject::Create("EventsButton");
    auto& ahead = button.AddComponent<EventsPageReadAhead>();
    ahead.delaySeconds = 0;
    for (int i = 0; i < 2000 && !ahead.Done(); ++i) {
        RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(ahead.Done());
    for (const char* address : {"events/events_page", "events/event_banner_levels",
                                "events/event_banner_random", "events/event_banner_preview"}) {
        EXPECT_NE(std::ranges::find(ahead.ReadAddresses(), address), ahead.ReadAddresses().end())
            << address;
        EXPECT_EQ(engine::Addressables::LoadCount(address), 0) << "read, not built: " << address;
    }
    const uint64_t before = engine::ParsedFiles::ParsesOnThisThread();
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::EventsPage, uiflow::Payload());
    RunFrames(2);
    ASSERT_TRUE(uiflow::UIFlowManager::IsOpened(uiflow::UIIds::EventsPage));
    EXPECT_EQ(engine::ParsedFiles::ParsesOnThisThread(), before);
    engine::Object::DestroyImmediate(&button);
    engine::Object::DestroyImmediate(&bar);
}

// The events page makes its live banners inside its own build; a test makes one the same way.
struct LiveBannerMaker : AEventsMenu {
    static auto Make() { return &LiveBannerMaker::InstantiateLiveBanner; }
};

using EventsPageLiveBannersTest = SubEventsPageTest;

TEST_F(EventsPageLiveBannersTest, EachSpecialBannerIsDrawnFromItsOwnTemplateWhicheverCameFirst) {
    EventCenterManager& center = Launch();
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::EventsPage, uiflow::Payload());
    RunFrames(2);
    uiflow::UIConfig* config = nullptr;
    ASSERT_TRUE(uiflow::UIFlowManager::TryGetConfig(uiflow::UIIds::EventsPage, config));
    ASSERT_TRUE(config->InstantiatedElement());
    AEventsMenu& page = *config->InstantiatedElement()->GetComponent<EventsMenu>();
    page.liveOpsBanners = {{"fest", "events/live_event_banner_snow_trip"},
                           {"other", "events/live_event_banner_mountain_quest"}};
    const auto make = LiveBannerMaker::Make();
    engine::Transform& container = page.GetSceneObject().GetTransform();
    int32_t count = 0;
    const auto row = [](const char* id) {
        return gamedata::SerializedEventSpecialBannerItem{.BANNER_ID = id};
    };

    // A page that stays open while one live event ends and the next begins, as over a night.
    LiveEventBannerUI* first =
        (page.*make)(row("fest"), {center.GetEventById("fest_cup")}, container, count);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->associatedId, uiflow::UIIds::SubEventPage);
    LiveEventBannerUI* second =
        (page.*make)(row("other"), {center.GetEventById("other_cup")}, container, count);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->associatedId, uiflow::UIIds::MountainQuestPage);
    EXPECT_TRUE(dynamic_cast<GadgetAscentLiveEventBannerUI*>(second));
    EXPECT_FALSE(first->GetSceneObject().ActiveSelf()) << "one live banner at a time";
    // Back to the first kind: its own template again, not the one made last.
    LiveEventBannerUI* third =
        (page.*make)(row("fest"), {center.GetEventById("fest_cup")}, container, count);
    EXPECT_EQ(third->associatedId, uiflow::UIIds::SubEventPage);
    EXPECT_FALSE(second->GetSceneObject().ActiveSelf());
    // A banner with no template of its own takes the first entry's.
    LiveEventBannerUI* unnamed =
        (page.*make)(row("unnamed"), {center.GetEventById("plain_cup")}, container, count);
    EXPECT_EQ(unnamed->associatedId, uiflow::UIIds::SubEventPage);
    EXPECT_EQ(count, 4);
}

}  // namespace
}  // namespace game::events
