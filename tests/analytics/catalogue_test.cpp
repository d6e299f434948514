// The game's analytics catalogue over the real inventory, currencies, bus, game events and
// tournaments of a main scene, with the hub recording what it would deliver.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/analytics_records.h"
#include "analytics/analytics_service.h"
#include "core/analytics/custom_analytics_manager.h"
#include "core/data/game_services.h"
#include "data/data_cache_local.h"
#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "events/core/game_event.h"
#include "events/events_fixture.h"
#include "events/game/game_events.h"
#include "events/level_events.h"
#include "events/levels/game_event_level.h"
#include "gamedata/requirements/requirements_factory.h"
#include "gamedata/tables/tournament_tables.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "race/runtime/characters/character_emoji_displayer.h"
#include "race/runtime/characters/emoji_display.h"
#include "services/core/services_manager.h"
#include "services/core/services_manager_events.h"
#include "support/allocation_counter.h"
#include "tournaments/tournament.h"
#include "tournaments/tournament_manager.h"
#include "tournaments/tournament_model.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_analytics.h"

namespace game {
namespace {

using pellwick::analytics::UserEvent;
using Params = CustomAnalyticsManager::Params;

/// Keeps what the hub raises to its providers.
class Recorder : public engine::Object {
public:
    // The recorder and the name "record" together identify this handler. The popup test takes it
    // off by passing the same pair to Remove with an empty function. Records are cloned because
    // the hub uses its own again after delivery.
    void Listen(pellwick::analytics::AnalyticsService& hub) {
        hub.OnEvent.Add({this, "record", [this](UserEvent& e) { events.push_back(e.Clone()); }});
    }
    // Matches come back in the order they arrived. The pointers are shared with `events`, so a
    // test reads the recorded copy itself.
    std::vector<std::shared_ptr<UserEvent>> Named(std::string_view name) const {
        std::vector<std::shared_ptr<UserEvent>> found;
        for (const auto& event : events)
            if (event->Key == name) found.push_back(event);
        return found;
    }
    // Nothing empties this during a test, so a later look finds the earlier events too.
    std::vector<std::shared_ptr<UserEvent>> events;
};

// Tells two cases apart: "<missing>" means the event has no such key, "<absent>" that the key was
// sent without a value. If a key appears twice, the first one counts.
std::string ValueOf(const UserEvent& event, std::string_view key) {
    for (const auto& attribute : event.Parameters)
        if (attribute.Key == key) return attribute.Value.value_or("<absent>");
    return "<missing>";
}

// Runs a started catalogue against the hub of the base fixture, with a recorder on the hub's
// output. Tests call the catalogue directly and then check the texts that a provider would
// receive.
class CatalogueTest : public events::testing::EventsTest {
protected:
    // The order matters: the services count as initialized before the catalogue exists, and the
    // recorder listens before the catalogue starts, so whatever the start sends is recorded too.
    void SetUp() override {
        EventsTest::SetUp();
        auto& locator = pellwick::services::ServicesManager::Instance();
        // Set before the event is raised, so that a listener asking the locator during the event
        // already finds it initialized.
        locator.SetStatus(pellwick::services::ServicesLocatorStatus::INITIALIZED);
        pellwick::services::ServicesManagerEvents::InvokeOnServicesInitialized();
        recorder = &engine::New<Recorder>();
        recorder->Listen(*analytics);
        catalogue = &engine::New<CustomAnalyticsManager>();
        gameManager->RegisterManager(*catalogue);
        catalogue->SafeStart();
        RunFrames(1);
        ASSERT_TRUE(catalogue->IsStarted());
    }
    // The catalogue goes before the recorder and the base fixture, so the services that the base
    // holds are still there while it shuts down.
    void TearDown() override {
        catalogue->DoDestroy();
        engine::Object::DestroyImmediate(catalogue);
        engine::Object::DestroyImmediate(recorder);
        // Null except in the test that creates tournaments.
        if (tournaments) engine::Object::DestroyImmediate(tournaments);
        EventsTest::TearDown();
    }
    // Runs two frames first, to let the hub deliver what is waiting. The result covers the whole
    // test so far, not just the events since the last call: one start followed by another gives 1,
    // then 2.
    std::vector<std::shared_ptr<UserEvent>> Sent(std::string_view name) {
        RunFrames(2);
        return recorder->Named(name);
    }
    // Builds a three-level event that belongs to the fixture's event manager. Without a `reward`,
    // the event may have no best reward, which the "wheel_cup" test checks before relying on it.
    std::shared_ptr<events::AGameEvent> Event(const std::string& id,
                                              events::GameEventProgressType type,
                                              std::string reward = {}) {
        return game::events::testing::ThreeLevelEvent(id, type, reward, manager);
    }

    Recorder* recorder = nullptr;
    CustomAnalyticsManager* catalogue = nullptr;
    tournaments::TournamentManager* tournaments = nullptr;
};

// Needs no fixture, since the three functions are static and work on plain texts. In the delimited
// form neighbouring ids share one ";", so ";e1;e10;" without "e1" is ";e10;". A text that does not
// begin with ";" has an old part up to its first ";". Removing "e1" from "e10e2;e1;" cuts both
// places: "e10e2" becomes "0e2", and the delimited "e1" goes as well, leaving "0e2;".
TEST(CatalogueEventIds, IdsAreMatchedWholeAndOldTextsBySubstring) {
    using C = CustomAnalyticsManager;
    // Each row: a stored text, an id, whether it reads as held, and the text once it is removed.
    const struct {
        const char* text;
        const char* id;
        bool held;
        const char* removed;
    } cases[] = {
        {";e10;", "e1", false, ";e10;"},
        {";e1;e10;", "e1", true, ";e10;"},
        {";e1;e10;", "e10", true, ";e1;"},
        {"", "e1", false, ""},
        // Saved before the ids were delimited: run together, tested and cut by substring.
        {"e10e2", "e1", true, "0e2;"},
        {"e10e2;e1;", "e1", true, "0e2;"},
        {"e10e2", "e7", false, "e10e2;"},
    };
    // Removal is checked for ids that are not held as well. A delimited text then comes back
    // unchanged, while an old one gains its closing ";": "e10e2" becomes "e10e2;".
    for (const auto& c : cases) {
        EXPECT_EQ(C::ContainsEventId(c.text, c.id), c.held) << c.text << " " << c.id;
        EXPECT_EQ(C::RemoveEventId(c.text, c.id), c.removed) << c.text << " " << c.id;
    }
    // An empty text gets the opening ";" with its first id: "" becomes ";e10;", then ";e10;e1;".
    // An old text gets no opening ";", which keeps its old part recognizable to the functions
    // above.
    EXPECT_EQ(C::AppendEventId(C::AppendEventId("", "e10"), "e1"), ";e10;e1;");
    EXPECT_EQ(C::AppendEventId("e10e2", "e1"), "e10e2;e1;") << "the old part is kept as it is";
}

// The longer id starts first on purpose. With a plain substring search "e1" would be found inside
// ";e10;", and the shorter event's start would never be sent.
TEST_F(CatalogueTest, EventsWhoseIdsContainEachOtherStartAndEndApart) {
    auto longer = Event("e10", events::GameEventProgressType::Levels, "currency_hardcurrency");
    auto shorter = Event("e1", events::GameEventProgressType::Levels, "currency_hardcurrency");
    catalogue->StartNewEvent(*longer);
    catalogue->StartNewEvent(*shorter);
    ASSERT_EQ(Sent("game_event_start").size(), 2u) << "e1 is not taken for started inside e10";
    // A time-out sends its end only for an id that is in the started list, and takes the id off.
    // Ending "e1" first shows that the cut does not reach into "e10".
    catalogue->EndTimerEvent(*shorter);
    ASSERT_EQ(Sent("game_event_end").size(), 1u);
    EXPECT_EQ(catalogue->StartedEvents(), ";e10;") << "the longer id is left whole";
    catalogue->EndTimerEvent(*longer);
    const auto ends = Sent("game_event_end");
    ASSERT_EQ(ends.size(), 2u);
    // Ends are recorded in order, so index 1 is the second time-out, that of "e10".
    EXPECT_EQ(ValueOf(*ends[1], "game_event_id"), "e10");
    EXPECT_EQ(ValueOf(*ends[1], "status"), "TIMEOUT");
    EXPECT_EQ(ValueOf(*ends[1], "times_played"), "1");
    // The started list now empty, a second time-out sends nothing.
    catalogue->EndTimerEvent(*longer);
    EXPECT_EQ(Sent("game_event_end").size(), 2u);
}

// A null best reward must not stop either report. Its two keys are left out altogether instead of
// being sent with an empty value.
TEST_F(CatalogueTest, AnEventWithoutABestRewardStartsAndEndsWithoutItsValue) {
    auto wheel = Event("wheel_cup", events::GameEventProgressType::Random);
    // Guards the test's own setup: with a best reward present, the checks below would test
    // something else.
    ASSERT_EQ(wheel->GetBestReward(), nullptr);
    catalogue->StartNewEvent(*wheel);
    catalogue->EndTimerEvent(*wheel);
    const auto start = Sent("game_event_start");
    const auto end = Sent("game_event_end");
    ASSERT_EQ(start.size(), 1u);
    ASSERT_EQ(end.size(), 1u);
    for (const auto& event : {start[0], end[0]}) {
        EXPECT_EQ(ValueOf(*event, "event_best_reward"), "<missing>") << event->Key;
        EXPECT_EQ(ValueOf(*event, "event_best_reward_quantity"), "<missing>") << event->Key;
        EXPECT_EQ(ValueOf(*event, "is_in_hof"), "False") << event->Key;
        EXPECT_EQ(ValueOf(*event, "game_event_type"), "Random") << event->Key;
        EXPECT_EQ(ValueOf(*event, "times_played"), "1") << event->Key;
    }
    EXPECT_EQ(ValueOf(*start[0], "game_mode"), "event");
    EXPECT_EQ(ValueOf(*start[0], "is_time_limited_game_event"), "False");
}

// Follows the started list through a whole run: a start adds the id, a completion or time-out
// removes it, and an end is sent only while the id is there.
TEST_F(CatalogueTest, AnEventIsCompletedOnceAndAResumedOneNeverStarts) {
    auto cup = Event("cup", events::GameEventProgressType::Levels, "currency_hardcurrency");
    catalogue->StartNewEvent(*cup);
    catalogue->StartNewEvent(*cup);
    ASSERT_EQ(Sent("game_event_start").size(), 1u) << "once per run of the event";
    EXPECT_EQ(ValueOf(*Sent("game_event_start")[0], "event_best_reward"), "currency_hardcurrency");
    // Winning its three levels completes it: the event reports itself through the catalogue.
    for (int i = 0; i < 3; ++i) cup->OnLevelWin();
    // The third win has already sent the completion by now, so the direct call that follows is a
    // second one and must add no event.
    ASSERT_TRUE(cup->IsCompleted());
    catalogue->CompleteEvent(*cup);
    const auto ends = Sent("game_event_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ValueOf(*ends[0], "status"), "COMPLETE");
    EXPECT_EQ(ValueOf(*ends[0], "completion"), "100");
    EXPECT_EQ(ValueOf(*ends[0], "game_mode"), "<missing>") << "a completion has no mode";
    catalogue->EndTimerEvent(*cup);
    EXPECT_EQ(Sent("game_event_end").size(), 1u) << "its start is no longer listed";

    auto resumed = Event("resumed", events::GameEventProgressType::Levels);
    // The progress is set before the start call, which marks the event as one already under way.
    // No start is sent and the id is not listed, so its time-out is silent too. Both counts stay
    // at the 1 that "cup" left.
    resumed->UpdateProgression(1);
    catalogue->StartNewEvent(*resumed);
    catalogue->EndTimerEvent(*resumed);
    EXPECT_EQ(Sent("game_event_start").size(), 1u);
    EXPECT_EQ(Sent("game_event_end").size(), 1u);
}

// The older form is a run-together text in the device's local cache: "old_cupe2" stands for
// "old_cup" and "e2".
TEST_F(CatalogueTest, StartedEventsSavedByAnOlderVersionOnTheDeviceStillCount) {
    auto* local = GameServices::DataCacheLocal();
    ASSERT_TRUE(local);
    local->SetString(CustomAnalyticsManager::STARTED_EVENTS_KEY, "old_cupe2");
    EXPECT_EQ(catalogue->StartedEvents(), "old_cupe2");
    auto cup = Event("old_cup", events::GameEventProgressType::Levels);
    catalogue->StartNewEvent(*cup);
    EXPECT_TRUE(Sent("game_event_start").empty()) << "already started by the older version";
    // Cutting "old_cup" out of "old_cupe2" leaves "e2", and the closing ";" makes it "e2;". The
    // other old event therefore stays listed and can still send its end.
    catalogue->EndTimerEvent(*cup);
    EXPECT_EQ(Sent("game_event_end").size(), 1u);
    EXPECT_EQ(catalogue->StartedEvents(), "e2;") << "written to the cloud save from then on";
}

// A saved division index may point past the divisions that the configuration now has. The ids must
// then be left out together, not partly written.
TEST_F(CatalogueTest, TournamentIdsAreLeftOutWhenThePlayersDivisionIsNotThere) {
    gamedata::TournamentConfig configuration;
    gamedata::SerializedTournamentItem row;
    row.TOURNAMENT_ID = "weekly";
    row.TOURNAMENT_SLOT = "classic_slot";
    row.TOURNAMENT_RESOURCE = "currency_crowns";
    (*configuration.Tournaments)["classic_slot"] = {row};
    // One division is listed under the tournament's id, so 0 is the only valid index and 4 lies
    // past the end.
    gamedata::SerializedTournamentDivisionItem division;
    division.TOURNAMENT_DIVISION_ID = "weekly_bronze";
    division.LINKED_TOURNAMENT_ID = "weekly";
    division.TOTAL_PLAYERS = 20;
    (*configuration.Divisions)["weekly"] = {division};
    tournaments = &engine::New<tournaments::TournamentManager>();
    tournaments->CreateTournaments(configuration);
    ASSERT_EQ(tournaments->Tournaments().size(), 1u);
    gameManager->RegisterManager(*tournaments);
    // The flag is set by hand, so the manager counts as started without its own start being run.
    tournaments->SetIsStarted(true);
    const auto& tournament = tournaments->Tournaments()[0];

    // Each row: the division index the saved step names, and whether the ids are written.
    const struct {
        int32_t division;
        bool written;
    } cases[] = {{0, true}, {4, false}};
    for (const auto& c : cases) {
        tournaments::TournamentProgression saved("weekly", "league", 0, 1);
        // `currentStep` selects the entry of `stepProgressions` that is read, so the division
        // under test has to be put into entry 0.
        saved.currentStep = 0;
        saved.stepProgressions[0].div = c.division;
        // Stored under the slot's key, not the tournament's id. The second row overwrites the
        // first, and the fetch below makes the tournament read it again.
        dataCache->SetObject(tournaments::Tournament::DataProgressionKey("classic_slot"),
                             std::make_shared<tournaments::TournamentProgression>(saved), false);
        tournament->FetchPlayerProgression("league");
        Params set;
        catalogue->AddTournamentIdAnalytics(set);
        // The set is sent through the hub so that its values can be compared as the texts a
        // provider gets.
        analytics->SendEvent("ids", 1, &set);
        // The list still holds the previous row's event; the last one belongs to this row.
        const auto sent = Sent("ids").back();
        if (c.written) {
            EXPECT_EQ(ValueOf(*sent, "tournament_id"), "weekly");
            EXPECT_EQ(ValueOf(*sent, "current_division_name"), "weekly_bronze");
            EXPECT_NE(ValueOf(*sent, "tournament_funnel_id").find("_weekly_bronze_"),
                      std::string::npos);
        } else {
            for (const char* key : {"tournament_id", "tournament_unique_id", "tournament_funnel_id",
                                    "current_division_name"})
                EXPECT_EQ(ValueOf(*sent, key), "<missing>") << key;
        }
    }
}

// The two texts run in parallel: the entry at a position in the ids has its quantity at the same
// position in the other.
TEST_F(CatalogueTest, RewardTextsRaritiesAndPurchaseThresholds) {
    const auto [ids, quantities] = CustomAnalyticsManager::GenerateRewardListFromItemModels(
        {InventoryResourceFactory::ResourceFromResourceId("currency_softcurrency", 1),
         InventoryResourceFactory::ResourceFromResourceId("currency_hardcurrency", 20)});
    EXPECT_EQ(ids, "currency_softcurrency;currency_hardcurrency");
    EXPECT_EQ(quantities, "1;20");
    // The overload for a single resource gives the same form without a ";". A null resource gives
    // an empty text and does not fail.
    const auto [one, oneQuantity] = CustomAnalyticsManager::GenerateRewardListFromItemModels(
        InventoryResourceFactory::ResourceFromResourceId("currency_softcurrency", 3));
    EXPECT_EQ(one + "|" + oneQuantity, "currency_softcurrency|3");
    EXPECT_EQ(CustomAnalyticsManager::GenerateRewardListFromItemModels(nullptr).first, "");

    // The rarity arrives as a number in text form. One without a name, such as "7", is passed
    // through unchanged.
    const std::pair<const char*, const char*> rarities[] = {
        {"0", "Common"}, {"1", "Rare"}, {"2", "Epic"}, {"3", "Legendary"}, {"7", "7"}};
    for (const auto& [order, name] : rarities)
        EXPECT_EQ(CustomAnalyticsManager::GetRarityFromAssetRarity(order), name) << order;

    // Each purchase names one conversion per threshold of 2, 5 and 7 dollars.
    const std::pair<float, const char*> purchases[] = {
        {5.f, "iap_2_or_more iap_5_or_more iap_under_7 "},
        {1.99f, "iap_under_2 iap_under_5 iap_under_7 "},
        {4.99f, "iap_2_or_more iap_under_5 iap_under_7 "}};
    // A threshold counts as reached at its exact value: 5 gives "iap_5_or_more", while 4.99 gives
    // "iap_under_5".
    for (const auto& [dollars, expected] : purchases) {
        std::string names;
        // The conversion names are read from the log. The sink keeps what stands between "Sending
        // ", which is 8 characters long, and " for $", and adds a space after it, hence the space
        // that ends the expected texts.
        const int sink = engine::Log::AddSink([&names](const engine::LogEntry& entry) {
            const std::string text(entry.text);
            const auto at = text.find("Sending ");
            if (at != std::string::npos)
                names += text.substr(at + 8, text.find(" for $") - at - 8) + " ";
        });
        catalogue->SendIAPValueConversionEvent(dollars);
        // The sink holds a reference to `names`, which ends with this pass of the loop, so it must
        // be removed before then.
        engine::Log::RemoveSink(sink);
        EXPECT_EQ(names, expected) << dollars;
    }
}

// Checks which side wins when an event already has a key that the context also knows. The event's
// own value stays in both cases checked here.
TEST_F(CatalogueTest, TheContextOfAnEventAndOfAResourceEvent) {
    Params own;
    own["total_power_level"] = 99;
    own["live_ops"] = std::string("own_live_ops");
    catalogue->CustomEventAnalyticsWrapper("plain", &own);
    Params resource;
    resource["total_power_level"] = 99;
    catalogue->CustomResourceEventAnalyticsWrapper("resource", resource);
    const auto plain = Sent("plain");
    const auto withResource = Sent("resource");
    ASSERT_EQ(plain.size(), 1u);
    ASSERT_EQ(withResource.size(), 1u);
    EXPECT_EQ(ValueOf(*withResource[0], "total_power_level"), "99")
        << "the resource context writes its power only where the record has none";
    EXPECT_EQ(ValueOf(*plain[0], "live_ops"), "own_live_ops")
        << "without a live operation running, the event's own stays";
    for (const char* key :
         {"current_island", "current_island_region", "cycle_unique_id", "island_unique_id"})
        EXPECT_EQ(ValueOf(*plain[0], key), "<missing>") << "below the endless cycle: " << key;
}

TEST_F(CatalogueTest, ATutorialStepIsReportedOncePerSceneAndAgainAfterAReload) {
    catalogue->TutorialStepComplete("first_race", "Play", 1, "tap play", "play", 1);
    catalogue->TutorialStepComplete("first_race", "Play", 1, "tap play", "play", 1);
    // Differs from the calls above in its first text and shares "Play" and 1 with them. It is
    // still dropped, so that first text does not make it a new step.
    catalogue->FtueStepComplete("tutorial", 1, "Play");
    EXPECT_EQ(Sent("tutorial_step_completed").size(), 1u);
    EXPECT_TRUE(Sent("ftue_step_complete").empty()) << "the two kinds share one list";
    // A new main scene starts the manager again, with an empty list.
    catalogue->DoDestroy();
    catalogue->SafeStart();
    catalogue->TutorialStepComplete("first_race", "Play", 1, "tap play", "play", 1);
    // The count includes the step sent before the restart, so 2 means one more was sent.
    EXPECT_EQ(Sent("tutorial_step_completed").size(), 2u);
}

TEST_F(CatalogueTest, ThePlayersEmojisAreCountedOnceByAManagerStartedAgain) {
    // A new main scene tears the manager down and starts it again: it listens once.
    catalogue->DoDestroy();
    catalogue->SafeStart();
    catalogue->DoDestroy();
    catalogue->SafeStart();
    // Both displayers hang under one inactive parent, and the test destroys just that parent at
    // its end.
    engine::SceneObject& racers = engine::SceneObject::Create("Racers");
    racers.SetActive(false);
    auto& player = engine::SceneObject::Create("Player", &racers.GetTransform())
                       .AddComponent<CharacterEmojiDisplayer>();
    player.isPlayer = true;
    auto& opponent = engine::SceneObject::Create("Opponent", &racers.GetTransform())
                         .AddComponent<CharacterEmojiDisplayer>();
    // Raises the event that a shown emoji puts on the bus, so the catalogue is reached through its
    // listener and not by a direct call.
    const auto show = [this](CharacterEmojiDisplayer& displayer, const char* id) {
        EmojiDisplayEvent shown;
        shown.emojiItemData = std::make_shared<EmojiItemData>(EmojiItemData{id, ""});
        shown.displayer = &displayer;
        Bus().DispatchEvent(shown);
    };
    EXPECT_EQ(catalogue->GetEmojisAnalytics().names, "");
    show(player, "e1");
    show(opponent, "e3");
    show(player, "e2");
    show(player, "e1");
    // By now the catalogue has been started three times. If the old listeners had stayed, the
    // counts would read "6;3" and the total 9, instead of "2;1" and 3.
    const auto emojis = catalogue->GetEmojisAnalytics();
    EXPECT_EQ(emojis.names, "emoji_click_count_e1;emoji_click_count_e2");
    EXPECT_EQ(emojis.counts, "2;1");
    EXPECT_EQ(emojis.total, 3) << "an opponent's emoji is not the player's";
    engine::Object::DestroyImmediate(&racers);
}

// The scene's first race's end takes over the end set's template made as the scene started: the
// finish makes none of its keys.
TEST_F(CatalogueTest, TheFirstRaceEndTakesOverTheEndSetMadeAsTheSceneStarted) {
    // Without the hooks nothing is counted, and a count of 0 would prove nothing.
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    size_t templateAllocations = 0;
    {
        // The braces keep the counter to the one call under test. The checks come after the block,
        // as they may allocate memory themselves.
        engine::testing::AllocationCounter counter;
        catalogue->GenerateDictionaryEndGame();
        templateAllocations = counter.Count();
    }
    EXPECT_EQ(templateAllocations, 0u);
    // Refers to the catalogue's own set. A copy would have room of its own, and adding keys to it
    // would say nothing about the room kept here.
    const Params& end = catalogue->EndGameAnalyticsDictionary();
    // Size and positions are both pinned, so a key added to the template or moved within it shows
    // up here.
    ASSERT_EQ(end.size(), 66u);
    EXPECT_EQ(end.begin()->first, "gadget");
    EXPECT_EQ((end.begin() + 2)->first, "player_run_level");
    EXPECT_EQ((end.end() - 1)->first, "race_distance");
    // `std::get` throws if the value has another type, so these lines check the stored type along
    // with the starting value.
    EXPECT_EQ(std::get<bool>(end.at("is_vip")), false);
    EXPECT_EQ(std::get<int32_t>(end.at("race_distance")), 0);
    // The keys the end adds after the template's find their room too.
    Params& set = const_cast<Params&>(end);
    size_t addedAllocations = 0;
    {
        engine::testing::AllocationCounter counter;
        for (const char* key :
             {"total_coachicon_count", "new_invitees_count", "game_event_category"})
            set[key] = 1;
        addedAllocations = counter.Count();
    }
    EXPECT_EQ(addedAllocations, 0u);
}

// The finish opens the leaderboard, a fresh game's first popup: its report goes at once, as the
// catalogue runs, in room the catalogue made as it started (the count of its name, the texts of
// its set), and names the popup as before.
TEST_F(CatalogueTest, APopupsFirstOpenIsReportedInRoomMadeBeforeIt) {
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    // The flow manager's state is static and outlives a test, so it is reset here and again at the
    // end.
    uiflow::UIFlowManager::ResetStatics();
    auto& page = engine::New<uiflow::UILayer>();
    page.id = uiflow::UILayerIds::PageLayer;
    page.openType = uiflow::OpenType::STACK;
    auto& layer = engine::New<uiflow::UILayer>();
    layer.id = uiflow::UILayerIds::PopupsLayer;
    layer.openType = uiflow::OpenType::ENQUEUE;
    layer.layerIndex = 1;
    auto& layers = engine::New<uiflow::UILayersSet>();
    layers.SetUILayers({&page, &layer});
    layers.Init();
    auto& popup = engine::New<uiflow::UIConfig>();
    popup.Setup(uiflow::UIIds::InGameLeaderboard, &layer);
    // The report takes the popup's name from this, as the check of "popup_name" below shows, and
    // not from its id.
    popup.SetName("InGameLeaderboardPopupConfig");
    // Once started, this listens to the flow manager's open event and passes it on to the
    // catalogue, which sends "show_popup" to the hub.
    auto& flow = engine::New<uiflow::UIFlowAnalytics>();
    flow.SafeStart();
    // Records the hub made before, as a game makes many before its first finish.
    pellwick::analytics::AnalyticsParameters many;
    // A large set gives the hub a record with plenty of room, which it can use again for the
    // popup's report. The count below then shows just what the open itself adds.
    for (int i = 0; i < 40; ++i) many["a_parameter_" + std::to_string(i)] = i;
    analytics->SendEvent("a_report_of_the_menus", 1, &many);
    catalogue->ClosePopupAnalytics("a_popup_of_the_menus", "", 0);
    // Lets both reports be delivered, so their records are free again before the count.
    RunFrames(2);
    const uiflow::Payload payload;
    // Raises the open event directly; no popup has to be shown for the report to be made.
    const auto open = [&] {
        uiflow::UIFlowManager::openEvent().Invoke(popup, payload, nullptr,
                                                  uiflow::UIConfig::CloseStrategy::DEFAULT);
    };
    // The test's recorder, which copies each record, hears the next open only.
    analytics->OnEvent.Remove({recorder, "record", [](UserEvent&) {}});
    size_t allocations = 0;
    {
        engine::testing::AllocationCounter counter;
        open();
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    RunFrames(2);
    recorder->Listen(*analytics);
    open();
    // Two opens were raised, but the recorder was away for the first. One event with "occurence"
    // at "2" shows that the first was counted although it was not recorded.
    const auto shown = Sent("show_popup");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(ValueOf(*shown[0], "popup_name"), "InGameLeaderboardPopupConfig");
    EXPECT_EQ(ValueOf(*shown[0], "popup_type"), "action");
    EXPECT_EQ(ValueOf(*shown[0], "occurence"), "2");
    // Stopped and destroyed before the statics are reset, while the event it listens to is still
    // in place.
    flow.DoDestroy();
    engine::Object::DestroyImmediate(&flow);
    uiflow::UIFlowManager::ResetStatics();
    // Users go before what they point to: the popup refers to its layer and the set to both
    // layers, so the layers come last.
    for (engine::Object* made :
         std::initializer_list<engine::Object*>{&popup, &layers, &layer, &page})
        engine::Object::DestroyImmediate(made);
}

// Modes are listed in the order of their first use, not by name: "free" comes before "follow". The
// counts follow the same order, with two uses of "free" and one of "follow" giving "2;1".
TEST_F(CatalogueTest, CameraSwitchesAreCountedByMode) {
    EXPECT_EQ(catalogue->GetCameraAnalytics(), std::make_pair(std::string(), std::string()));
    for (const char* mode : {"free", "follow", "free"}) catalogue->AddCameraAnalytics(mode);
    EXPECT_EQ(catalogue->GetCameraAnalytics(),
              std::make_pair(std::string("free;follow"), std::string("2;1")));
    catalogue->ResetCameraAnalytics();
    EXPECT_EQ(catalogue->GetCameraAnalytics().first, "");
}

}  // namespace
}  // namespace game
