/*
 * Runs the event center against small event tables: slots choose events, entered events yield
 * rewards and opponent rules, timers and daily gifts open and end, and popups and trophy gates
 * decide what is shown. The tables pass through the balancing loader into generators, and the
 * center picks from their models as Launch starts it. Tests move the device or server clock
 * instead of waiting for a day to pass. What should survive a restart is checked by calling
 * RestartAll and then Launch, so the new center and models have to find it in saved data.
 */
#include "events/core/event_center_manager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "events/core/daily_gift_manager.h"
#include "events/core/game_event_kinds.h"
#include "events/game/game_event_data_generators.h"
#include "events/game/game_event_notif_data_generator.h"
#include "events/modifiers/restrictions.h"
#include "events_fixture.h"
#include "events_screens/ui/daily_gift_event_page_ui.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_rarity_specs.h"
#include "gadgets/simulation_data_generators.h"
#include "gamedata/gamedata_fixture.h"
#include "gamedata/requirements/requirements_factory.h"
#include "gamedata/tables/requirement_tables.h"
#include "inventory/rewards/leaderboard_reward.h"
#include "liveevents/core/timer_displayer.h"
#include "race/opponents/ai_event_rules.h"
#include "ui/flow/payload.h"

namespace game::events {
namespace {

// A slot showing one event with a permanent and a loop event, a slot of two weighted events
// shown two at a time, and a loop event that comes back two days after it ends.
constexpr const char* kSlots =
    R"([{"SLOT_ID":"slot_main","START_HOUR":5,"UI_CATEGORY":"main","SIMULTANEOUS_ITEMS":1},)"
    R"({"SLOT_ID":"slot_arch","START_HOUR":5,"UI_CATEGORY":"side","SIMULTANEOUS_ITEMS":2},)"
    R"({"SLOT_ID":"slot_back","START_HOUR":0,"UI_CATEGORY":"side","SIMULTANEOUS_ITEMS":1},)"
    R"({"SLOT_ID":"slot_gift","START_HOUR":0,"UI_CATEGORY":"daily","SIMULTANEOUS_ITEMS":1}])";
// perm_cup is the one row that names a popup type. loop_back has the same MIN_DELAY and MAX_DELAY,
// which leaves its return no room for chance: 2 days. The two arch events weigh the same and share
// a slot with room for both.
constexpr const char* kEvents =
    R"([{"EVENT_ID":"perm_cup","SLOT":"slot_main","EVENT_TYPE":"Levels","TIMER":0,"PRIORITY":1,)"
    R"("DISPLAY_POPUP":"Classic"},)"
    R"({"EVENT_ID":"loop_cup","SLOT":"slot_main","EVENT_TYPE":"Levels","TIMER":24,"PRIORITY":2},)"
    R"({"EVENT_ID":"arch_a","SLOT":"slot_arch","EVENT_TYPE":"Levels","TIMER":0,"WEIGHT":5},)"
    R"({"EVENT_ID":"arch_b","SLOT":"slot_arch","EVENT_TYPE":"Levels","TIMER":0,"WEIGHT":5},)"
    R"({"EVENT_ID":"loop_back","SLOT":"slot_back","EVENT_TYPE":"Levels","TIMER":24,)"
    R"("MIN_DELAY":2,"MAX_DELAY":2,"PROGRESSION_RESOURCE_ID":""},)"
    R"({"EVENT_ID":"gift_day","SLOT":"slot_gift","EVENT_TYPE":"Daily","TIMER":0}])";
constexpr const char* kGifts =
    R"([{"EVENT_ID":"gift_day","REWARD_ID":"currency_softcurrency","REWARD_QUANTITY":100}])";

/// One level for every day of the year.
std::string DailyLevels() {
    // 366 rows cover the last day of a leap year too, so no date is left without a level. The
    // comma goes before every row but the first, which keeps the array valid JSON.
    std::string rows = "[";
    for (int day = 1; day <= 366; ++day) {
        if (day > 1) rows += ",";
        rows += R"({"EVENT_ID":"gift_day","LEVEL":)" + std::to_string(day) +
                R"(,"REWARD_ID":"currency_softcurrency","REWARD_QUANTITY":5,"PLAYERS":6})";
    }
    return rows + "]";
}
// MIN_RANK_REWARD 3 on perm_cup makes rank 2 a win and rank 4 a loss. On arch_a the restriction
// sits on level 1 and not on level 2, so moving between them switches the opponent rules on and
// off.
constexpr const char* kLevels =
    R"([{"EVENT_ID":"perm_cup","LEVEL":1,"REWARD_ID":"currency_softcurrency","REWARD_QUANTITY":50,)"
    R"("MIN_RANK_REWARD":3,"PLAYERS":6},)"
    R"({"EVENT_ID":"loop_cup","LEVEL":1,"REWARD_ID":"currency_softcurrency","PLAYERS":6},)"
    R"({"EVENT_ID":"arch_a","LEVEL":1,"REWARD_ID":"currency_softcurrency","PLAYERS":6,)"
    R"("RESTRICTION_ID":"arch_mixed"},)"
    R"({"EVENT_ID":"arch_a","LEVEL":2,"REWARD_ID":"skin_base_white","REWARD_QUANTITY":1,"PLAYERS":6,)"
    R"("MIN_RANK_REWARD":3},)"
    R"({"EVENT_ID":"arch_b","LEVEL":1,"REWARD_ID":"currency_softcurrency","PLAYERS":6},)"
    R"({"EVENT_ID":"loop_back","LEVEL":1,"REWARD_ID":"currency_softcurrency","PLAYERS":6}])";

// Below epic, from gadget level 2 and then up to level 4: the last level row is the one that holds.
constexpr const char* kRestrictions =
    R"([{"RESTRICTION_ID":"arch_mixed","RESTRICTION_TYPE":"rarity","OPERATION":"<",)"
    R"("RESTRICTION_VALUE":"epic"},)"
    R"({"RESTRICTION_ID":"arch_mixed","RESTRICTION_TYPE":"gadgetlevel","OPERATION":">=",)"
    R"("RESTRICTION_VALUE":"2"},)"
    R"({"RESTRICTION_ID":"arch_mixed","RESTRICTION_TYPE":"gadgetlevel","OPERATION":"<=",)"
    R"("RESTRICTION_VALUE":"4"}])";

/// The balancing with these event tables, turned into models by the real generators.
struct EventData {
    deterministic::SimulationDataGenerators gadgets;
    // The loader's list and these members share the generators: the loader fills them, and Launch
    // and the tests then read the models from the same objects.
    std::shared_ptr<gamedata::GameEventLevelDataGenerator> levels =
        std::make_shared<gamedata::GameEventLevelDataGenerator>();
    std::shared_ptr<gamedata::SlotDataGenerator> slots =
        std::make_shared<gamedata::SlotDataGenerator>();
    std::shared_ptr<gamedata::GameEventDataGenerator> events =
        std::make_shared<gamedata::GameEventDataGenerator>();
    std::shared_ptr<RestrictionDataGenerator> restrictions =
        std::make_shared<RestrictionDataGenerator>();
    std::unique_ptr<gamedata::BalancingLoader> loader;

    EventData() {
        auto list = gadgets.List();
        list.insert(list.begin(), std::make_shared<gamedata::RequirementsFactory>());
        list.push_back(std::make_shared<gamedata::GameEventNotifDataGenerator>());
        list.push_back(std::make_shared<LeaderboardRewardDataGenerator>());
        list.push_back(restrictions);
        list.push_back(levels);
        list.push_back(slots);
        list.push_back(events);
        loader = std::make_unique<gamedata::BalancingLoader>(list);
        // Tables passed as empty arrays have no rows, so no live-operations event can join the
        // ones defined above, and the tests can compare whole lists of ids.
        loader->Start(gamedata::testing::ShippedDocument({{"game_data.EVENTS_SLOTS", kSlots},
                                                          {"game_data.EVENTS", kEvents},
                                                          {"game_data.EVENTS_LEVELS", kLevels},
                                                          {"game_data.DAILY_LEVELS", DailyLevels()},
                                                          {"game_data.DAILY_GIFT", kGifts},
                                                          {"game_data.RESTRICTIONS", kRestrictions},
                                                          {"game_data.EVENTS_POPUP", "[]"},
                                                          {"game_data.EVENTS_SPECIALCOST", "[]"},
                                                          {"live_ops.LIVE_OPS_EVENTS", "[]"},
                                                          {"live_ops.EVENTS_LEVELS", "[]"}}));
    }
    std::shared_ptr<EventSlot> Slot(const std::string& id) const {
        return slots->SlotsEventsDescriptor().SlotDictionary().at(id);
    }
};

std::vector<std::string> Ids(const EventCenterManager::EventList& events) {
    std::vector<std::string> ids;
    for (const auto& event : events) ids.push_back(event->ID());
    return ids;
}

class EventCenterTest : public testing::EventsTest {
protected:
    /// A launch: the models made again from the balancing, and a new event center over them.
    EventCenterManager& Launch() {
        // Drop comes first, so the fixture never holds two centers at once. The generators are
        // handed over before DoStart, and InitParser follows it with the one item manager that
        // serves every launch of a test. A center or slot taken before a second Launch must be
        // fetched again. Saved data is left alone, so picks written beforehand are found.
        Drop();
        data = std::make_unique<EventData>();
        _host = &engine::SceneObject::Create("EventCenter");
        auto& center = _host->AddComponent<EventCenterManager>();
        center._slotDataGenerator = data->slots;
        center.gameEventDataGenerator = data->events;
        center.DoStart();
        center.InitParser(*_items);
        return center;
    }
    void SetUp() override {
        EventsTest::SetUp();
        _items = &engine::New<RollingItemsManager>();
    }
    void TearDown() override {
        Drop();
        engine::Object::DestroyImmediate(_items);
        EventsTest::TearDown();
    }
    void Drop() {
        // The center is destroyed before the fixture releases the models it works on. A null _host
        // lets Drop run with no center, as it does at the first Launch of a test.
        if (_host) engine::Object::DestroyImmediate(_host);
        _host = nullptr;
        data.reset();
    }

    std::unique_ptr<EventData> data;

private:
    engine::SceneObject* _host = nullptr;
    RollingItemsManager* _items = nullptr;
};

TEST_F(EventCenterTest, APermanentEventComesFirstAndTheLoopEventIsPreviewed) {
    EventCenterManager& center = Launch();
    const auto slot = data->Slot("slot_main");
    EXPECT_EQ(Ids(center.GetCurrentEventsInSlot(*slot)), std::vector<std::string>{"perm_cup"});
    EXPECT_EQ(Ids(center.GetNextEventsInSlot(*slot)), std::vector<std::string>{"loop_cup"});
    EXPECT_EQ(EventCenterManager::Instance(), &center);
    EXPECT_TRUE(center.HasNewEvents());
    EXPECT_EQ(center.GetEventById("perm_cup")->ID(), "perm_cup");
    EXPECT_EQ(center.GetEventById("nothing"), nullptr);
    EXPECT_TRUE(center.GetInProgressLiveOpsEventIds().empty()) << "no live-operations slot";
}

TEST_F(EventCenterTest, AWinnersRewardAndProgressSurviveARestart) {
    {
        // The inner block ends the use of this center and cup before the second Launch replaces
        // them; the same names below belong to new objects.
        EventCenterManager& center = Launch();
        auto cup = center.GetEventById("perm_cup");
        cup->OnEventSeen();
        center.SetCurrentGameEvent(cup);
        EXPECT_EQ(CurrentGameEvent::Get(), cup) << "the race reads the event entered";
        EXPECT_EQ(CurrentGameEvent::CurrentLevel()->AssociatedRaceId(),
                  cup->EventLevels()[0]->AssociatedRaceId());
        // Asking for rewards doesn't finish the level: the question with a losing rank leaves it
        // open for the winning one, and the win is recorded by OnLevelFinished.
        const auto lost = center.GetRewardsOnLevelFinished(4);
        EXPECT_TRUE(lost.empty()) << "fourth place does not win";
        const auto won = center.GetRewardsOnLevelFinished(2);
        ASSERT_EQ(won.size(), 1u) << "no progression resource: only the level's reward";
        EXPECT_EQ(won[0]->ResourceId(), "currency_softcurrency");
        center.OnLevelFinished(2);
        EXPECT_TRUE(cup->IsCompleted());
        EXPECT_GT(cup->FirstTimePlayed(), 0);
    }
    RestartAll();
    EventCenterManager& center = Launch();
    auto cup = center.GetEventById("perm_cup");
    EXPECT_EQ(cup->CurrentLevelIndex(), 1);
    EXPECT_TRUE(cup->StateHandler().IsCompleted());
    EXPECT_FALSE(cup->StateHandler().HasBeenCompletedThisSession()) << "a new session";
    EXPECT_NE(Ids(center.GetCurrentEventsInSlot(*data->Slot("slot_main")))[0], "perm_cup")
        << "a completed permanent event leaves the slot at the next start";
}

TEST_F(EventCenterTest, TheOpponentsOfAnEventRaceKeepToItsLevelsRestrictionsAndItsRewards) {
    EventCenterManager& center = Launch();
    center.SetCurrentGameEvent(center.GetEventById("perm_cup"));
    // No value means no limit, which differs from an empty list: that would allow no gadget. Hence
    // the separate checks below that the list exists, isn't empty and is shorter than the full
    // set.
    EXPECT_FALSE(AiEventRules::AllowedGadgets()) << "a level without restriction";
    EXPECT_FALSE(AiEventRules::CurrentGadgetLevelBound());
    EXPECT_TRUE(AiEventRules::LaterRewards().empty()) << "a one-level event has nothing ahead";

    const auto arch = center.GetEventById("arch_a");
    center.SetCurrentGameEvent(arch);
    const auto allowed = AiEventRules::AllowedGadgets();
    ASSERT_TRUE(allowed);
    EXPECT_FALSE(allowed->empty());
    EXPECT_LT(allowed->size(), data->gadgets.equipmentManager->GetAll().size());
    for (const auto& gadget : *allowed) {
        // Only the rarity row: the level rows follow the player's collection, not theirs.
        const std::string rarity = gadget->equipmentRarity()->ToString();
        EXPECT_TRUE(rarity == "COMMON" || rarity == "RARE") << gadget->UniqueStringId() << rarity;
    }
    // arch_mixed has two level rows, at least 2 and then at most 4. A single bound is returned,
    // and the later row replaces the earlier.
    const auto bound = AiEventRules::CurrentGadgetLevelBound();
    ASSERT_TRUE(bound);
    EXPECT_EQ(bound->operation, "<=");
    EXPECT_EQ(bound->value, 4);
    const auto ahead = AiEventRules::LaterRewards();
    ASSERT_EQ(ahead.size(), 1u) << "the second level's reward";
    EXPECT_EQ(ahead[0]->ResourceId(), "skin_base_white");
    EXPECT_EQ(AiEventRules::CurrentEventName(), arch->DisplayInfo().LocalizedEventName());

    arch->SetCurrentLevelIndex(1);
    EXPECT_FALSE(AiEventRules::AllowedGadgets()) << "the second level restricts nothing";
    EXPECT_TRUE(AiEventRules::LaterRewards().empty()) << "nothing after the last level";
}

TEST_F(EventCenterTest, AnEventPickedTwiceIsShownOnce) {
    // The picks are saved before Launch, since the slot takes them up while the center starts. Two
    // are stored, and the launch adds a third.
    EventSlotCachedItems("slot_arch").SetItemIds({"arch_a", "arch_b"});
    EventCenterManager& center = Launch();
    const auto saved = EventSlotCachedItems("slot_arch").CachedItemIds();
    ASSERT_EQ(saved.size(), 3u) << "the third pick can only be the first again";
    EXPECT_EQ(saved[2], "arch_a");
    // The map is keyed by the slot's address, so the lookup needs the slot of the data made by
    // this Launch. arch_a stands twice among the saved picks but once among the candidates, which
    // keeps it from filling both visible places.
    const auto& candidates = center.AllEventsBySlot().at(data->Slot("slot_arch").get());
    EXPECT_EQ(Ids(candidates), (std::vector<std::string>{"arch_a", "arch_b"}));
    const auto shown = Ids(center.GetCurrentEventsInSlot(*data->Slot("slot_arch")));
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0], shown[1]);
}

TEST_F(EventCenterTest, AFinishedLoopEventRespawnsDaysLaterAndEndsItsRunOnce) {
    EventCenterManager& center = Launch();
    auto back = center.GetEventById("loop_back");
    auto* loop = dynamic_cast<LoopTimer*>(back->Timer());
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->IsStarted()) << "shown, so started";
    back->OnEventSeen();
    EXPECT_TRUE(back->StateHandler().IsStarted());
    // The event's 24 hours are 86400 seconds, and the extra 3601 put the clock past the end. The
    // timer then reads finished, but the run is closed only when ForceSetCurrentEvents handles it.
    MoveDevice(86400 + 3601);
    ASSERT_TRUE(loop->IsFinished());
    center.ForceSetCurrentEvents();
    EXPECT_FALSE(loop->IsStarted()) << "stopped";
    EXPECT_FALSE(back->StateHandler().IsStarted());
    // The division drops the remainder, so 172800 seconds give 2 while 172799 would give 1. The
    // delay therefore has to count from the moment of handling, not from an earlier end of the
    // timer.
    const int64_t days = (back->RespawnTime() - DeviceNow()) / 86400;
    EXPECT_EQ(days, 2) << "two days from when its end was handled";
    EXPECT_TRUE(center.GetCurrentEventsInSlot(*data->Slot("slot_back")).empty());
    const int32_t respawn = back->RespawnTime();
    center.ForceSetCurrentEvents();
    EXPECT_EQ(back->RespawnTime(), respawn) << "the run ended once";
}

TEST_F(EventCenterTest, ADailyGiftIsClaimedOncePerWindowAlignedOnMidnight) {
    EventCenterManager& center = Launch();
    auto& gifts = engine::New<DailyGiftManager>();
    gifts.DoStart();
    ASSERT_EQ(Ids(center.GetCurrentEventsInSlot(*data->Slot("slot_gift"))),
              std::vector<std::string>{"gift_day"});
    EXPECT_EQ(gifts.TryGetTodaysDailyGift("loop_cup"), nullptr) << "no gift row";
    const auto gift = gifts.TryGetTodaysDailyGift("gift_day");
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->ResourceId(), "currency_softcurrency");
    // Claimed a minute before UTC midnight, the next gift comes a minute later.
    const int64_t now = ServerNow();
    // now % 86400 is the time since UTC midnight. At 3600 the move is 82740 seconds, which lands
    // on 86340, 60 short of the next day. In a day's last minute the move is negative: at 86370 it
    // goes back 30.
    MoveServer(86400 - now % 86400 - 60);
    gifts.MarkTodayClaimed();
    EXPECT_EQ(gifts.TryGetTodaysDailyGift("gift_day"), nullptr);
    auto timer = gifts.GetNextDailyGiftTimer("gift_day");
    EXPECT_NE(dynamic_cast<LiveTimer*>(timer.Get()), nullptr);
    EXPECT_EQ(timer->GetRemainingSeconds(), 60);
    MoveServer(60);
    EXPECT_NE(gifts.TryGetTodaysDailyGift("gift_day"), nullptr);
    EXPECT_NE(dynamic_cast<FinishedTimer*>(gifts.GetNextDailyGiftTimer("loop_cup").Get()), nullptr);
    gifts.MarkTodayClaimed();
    // The gift manager isn't remade, unlike the center. It still has to refuse the gift once the
    // saved data is read again and the models are new, so it can't rely on objects from before.
    RestartAll();
    Launch();
    EXPECT_EQ(gifts.TryGetTodaysDailyGift("gift_day"), nullptr) << "the claim is saved";
    gifts.ResetDailyGiftClaimableProgression();
    EXPECT_NE(gifts.TryGetTodaysDailyGift("gift_day"), nullptr);
    engine::Object::DestroyImmediate(&gifts);
}

TEST_F(EventCenterTest, APoolLevelKeepsItsDrawnRaceUntilItsSeedIsReset) {
    Launch();
    GameEventLevel::Params params;
    params.eventId = "pool_cup";
    params.index = 2;
    params.raceId = "race_pool_swim";
    // The level is built straight from its parameters, since no table row above names a race pool.
    // Its keys join the event id and the level index, so two levels of one event draw separately.
    // A changed spelling would lose the seeds already saved.
    GameEventLevel level(params);
    EXPECT_EQ(level.EventRacePoolRandomizerSeedKey(), "game.event.race_pool_randomizer_pool_cup_2");
    EXPECT_EQ(level.EventForcedRaceFromPoolKey(), "game.event.forced_race_from_pool_pool_cup_2");
    EXPECT_EQ(level.EventModifierPoolRandomizerSeedKey(),
              "game.event.modifier_pool_randomizer_pool_cup_2");
    EXPECT_EQ(level.EventRewardRandomIdKey(), "game.event.reward_pool_cup_2");
    ASSERT_TRUE(level.IsAssociatedWithRacePoolId());
    const auto pool = *level.GetRaceIdsInPool();
    const std::string drawn = level.AssociatedRaceId();
    EXPECT_NE(std::find(pool.begin(), pool.end(), drawn), pool.end());
    EXPECT_EQ(level.AssociatedRaceId(), drawn) << "the saved seed draws the same race";
    // Drawn seeds start at 1, as 0 is the value a reset leaves and means that none is drawn.
    const int32_t seed = dataCache->GetInt(level.EventRacePoolRandomizerSeedKey());
    EXPECT_GE(seed, 1);
    RestartAll();
    GameEventLevel again(params);
    EXPECT_EQ(again.AssociatedRaceId(), drawn) << "and does so after a restart";
    again.ForceRaceFromPool("no_such_race");
    EXPECT_EQ(again.AssociatedRaceId(), drawn) << "a forced race the catalogue lacks is ignored";
    again.ResetRandomRaceFromPool();
    EXPECT_EQ(dataCache->GetInt(again.EventRacePoolRandomizerSeedKey()), 0);
    // The result is ignored: the call is made so that a seed is drawn. The test looks at the seed
    // and not at the race, as a new seed may well pick the same race again.
    again.AssociatedRaceId();
    EXPECT_NE(dataCache->GetInt(again.EventRacePoolRandomizerSeedKey()), 0) << "a new seed";

    // The collector has to exist before the level is built and asked, or it could miss the error.
    // An unknown pool doesn't leave the level without a race: it reports that it has no pool and
    // falls back to a fixed race.
    gamedata::testing::LoggedErrors errors;
    params.raceId = "race_pool_nowhere";
    GameEventLevel lost(params);
    EXPECT_FALSE(lost.IsAssociatedWithRacePoolId());
    EXPECT_EQ(lost.AssociatedRaceId(), "Race31_M_Meadow");
    EXPECT_TRUE(errors.Contains("Could not find any RacePool with id race_pool_nowhere"));
}

TEST_F(EventCenterTest, SubEventsGateLiveBannersByTheBestTrophiesAndRunOnTheirDates) {
    EventCenterManager& center = Launch();
    const auto Reached = [](int32_t trophies) {
        gamedata::SerializedRequirementItem row;
        row.REQUIREMENT_ID = "reached";
        row.REQUIREMENT_TYPE = "Trophies Reached";
        row.OPERATION = ">=";
        row.REQUIREMENT_VALUE = std::to_string(trophies);
        return gamedata::RequirementsFactory::GetRequirement(row);
    };
    auto a = center.GetEventById("arch_a");
    auto b = center.GetEventById("arch_b");
    a->AddRequirement(Reached(500));
    b->AddRequirement(Reached(300));
    // The group takes the lowest bar: of 500 and 300 it is 300, enough for the easier event. -1
    // stands for no requirement at all, which lets everyone pass.
    EXPECT_EQ(EventCenterManager::GetMinimumRequiredTrophies({a, b}), 300);
    EXPECT_EQ(EventCenterManager::GetMinimumRequiredTrophies({}), -1);
    EXPECT_FALSE(center.HasMinimumRequiredTrophies({a, b}));
    EXPECT_TRUE(center.HasMinimumRequiredTrophies({})) << "without a requirement all pass";
    Grant({{"currency_trophies", 300}});
    EXPECT_TRUE(center.HasMinimumRequiredTrophies({a, b}));
    EXPECT_FALSE(center.HasTrophiesToDisplayEvent()) << "1000 by default";
    Grant({{"currency_trophies", 700}});
    EXPECT_TRUE(center.HasTrophiesToDisplayEvent());

    const auto Dated = [](const char* operation, int64_t date) {
        gamedata::SerializedRequirementItem row;
        row.REQUIREMENT_ID = "dated";
        row.REQUIREMENT_TYPE = "Online Date";
        row.OPERATION = operation;
        row.REQUIREMENT_VALUE = std::to_string(date);
        return gamedata::RequirementsFactory::GetRequirement(row);
    };
    const int64_t now = ServerNow();
    // The joint window takes the earliest start and the latest end: now - 20 rather than now - 15,
    // and now + 1 rather than now - 10. The first event alone is already over, but the second
    // keeps the group running.
    a->AddRequirement(Dated(">=", now - 20));
    a->AddRequirement(Dated("<", now - 10));
    b->AddRequirement(Dated(">", now - 15));
    b->AddRequirement(Dated("<=", now + 1));
    const auto [start, end] = EventCenterManager::GetStartAndEndDateFromSubEvents({a, b});
    EXPECT_EQ(start, now - 20);
    EXPECT_EQ(end, now + 1);
    EXPECT_TRUE(EventCenterManager::IsLiveEventRunning({a, b}));
    // One second later the clock stands on the end itself, and the group no longer runs although
    // the last requirement uses <=: the joint end is exclusive.
    MoveServer(1);
    EXPECT_FALSE(EventCenterManager::IsLiveEventRunning({a, b}));
}

TEST_F(EventCenterTest, AClassicPopupOpensForTheFirstUnseenEventInOrder) {
    EventCenterManager& center = Launch();
    const auto shown = center.TryGetDisplayableEvent(DisplayTypeGameEvent::Classic);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->ID(), "perm_cup");
    EXPECT_EQ(center.TryGetDisplayableEvent(DisplayTypeGameEvent::Special), nullptr);
    // The event is still current and unfinished, so this mark alone keeps its popup from being
    // offered again.
    shown->DisplayInfo().SetHasPopupBeenDisplayed(true);
    EXPECT_EQ(center.TryGetDisplayableEvent(DisplayTypeGameEvent::Classic), nullptr)
        << "once shown, and the preview is not current";
}

TEST_F(EventCenterTest, ANewDayClearsTheSessionsCompletions) {
    EventCenterManager& center = Launch();
    auto cup = center.GetEventById("perm_cup");
    // The state is added by hand, so no race is needed. The cup was never entered either, so
    // OnNewDay has to reach more than the center's current event.
    cup->StateHandler().AddState(GameEventState::CompletedThisSession);
    center.OnNewDay();
    EXPECT_FALSE(cup->StateHandler().HasBeenCompletedThisSession());
}

}  // namespace
}  // namespace game::events

namespace game::events {
namespace {

// The mountain quest's daily gift block: the day's gift to claim, then the time until the next
// one, which brings the gift back as it ends; a climb still to replay keeps the gift waiting.
TEST_F(EventCenterTest, TheDailyGiftBlockOffersTheGiftOnceAndCountsDownToTheNext) {
    EventCenterManager& center = Launch();
    auto& gifts = engine::New<DailyGiftManager>();
    gifts.DoStart();
    // The block is given no event id, so it works on the center's current event, which has to be
    // the one with the gift before OnOpen.
    center.SetCurrentGameEvent(center.GetEventById("gift_day"));

    auto& page = engine::SceneObject::Create("Page");
    auto& block = page.AddComponent<DailyGiftEventPageUI>();
    auto& available = engine::SceneObject::Create("Available", &page.GetTransform());
    auto& unavailable = engine::SceneObject::Create("Unavailable", &page.GetTransform());
    // The block swaps these two objects: before the claim the available one is active, after it
    // the unavailable one, which carries the countdown.
    block.availableHolder = &available;
    block.unavailableHolder = &unavailable;
    block.claimButton = &available.AddComponent<engine::ui::Button>();
    auto& countdown = unavailable.AddComponent<liveevents::TimerDisplayer>();
    countdown.timerLabel = &unavailable.AddComponent<engine::ui::Text>();
    block.timerDisplayer = &countdown;

    // A minute before UTC midnight, when the next window opens.
    const int64_t now = ServerNow();
    MoveServer(86400 - now % 86400 - 60);
    block.OnOpen({});
    EXPECT_TRUE(available.ActiveSelf());
    EXPECT_FALSE(unavailable.ActiveSelf());
    const int32_t before = Held("currency_softcurrency");
    block.OnClickClaimButton();
    EXPECT_GT(Held("currency_softcurrency"), before) << "the day's gift is granted";
    const int32_t claimed = Held("currency_softcurrency");
    // Called directly, as a quick second tap would: the handler has to check the claim again
    // itself and can't rely on the button being hidden.
    block.OnClickClaimButton();
    EXPECT_EQ(Held("currency_softcurrency"), claimed) << "a second claim grants nothing";
    EXPECT_FALSE(available.ActiveSelf()) << "and shows the block as it is";
    EXPECT_TRUE(unavailable.ActiveSelf());
    RunFrames(2);
    EXPECT_FALSE(countdown.timerLabel->GetText().empty()) << "the time to the next gift";

    // The server clock jumps one second past the window's start. The seconds run next let the
    // countdown notice its end and refresh the block without another OnOpen.
    MoveServer(61);
    RunSeconds(2);
    EXPECT_TRUE(available.ActiveSelf()) << "the countdown's end brings the next gift";
    // The block is closed before its objects go, and the gift manager it depends on is destroyed
    // after it.
    block.OnClose({});
    engine::Object::DestroyImmediate(&page);
    engine::Object::DestroyImmediate(&gifts);
}

}  // namespace
}  // namespace game::events
