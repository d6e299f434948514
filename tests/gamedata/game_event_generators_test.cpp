/*
 * Loads the shipped settings document, with chosen tables replaced, through the generators that
 * build events, slots, offers and live events, then checks the linked objects that result. The
 * helper struct keeps shared pointers to the generators it hands to the loader, so once its
 * constructor has run the load a test reads the results straight from them. Chest data is read
 * through GameDataLoader instead, which is static and answers for the latest load, so a value to
 * be compared across two loads has to be copied out before the second one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "events/game/game_event_data_generators.h"
#include "events/game/game_event_notif_data_generator.h"
#include "gadgets/simulation_data_generators.h"
#include "gamedata/requirements/requirements_factory.h"
#include "gamedata_fixture.h"
#include "inventory/rewards/leaderboard_reward.h"

namespace game::gamedata {
namespace {

using events::GameEventProgressType;
using testing::ShippedDocument;

// Two slots under one id, events of every kind (one misspelt), levels of one event from both
// level tables, and a reward id that is a wheel, a leaderboard and a loot pool at once.
constexpr const char* kSlots =
    R"([{"SLOT_ID":"slot_a","START_HOUR":2,"UI_CATEGORY":"main","SIMULTANEOUS_ITEMS":1},)"
    R"({"SLOT_ID":"slot_b","START_HOUR":0,"UI_CATEGORY":"side","SIMULTANEOUS_ITEMS":1},)"
    R"({"SLOT_ID":"slot_a","START_HOUR":5,"UI_CATEGORY":"main","SIMULTANEOUS_ITEMS":2}])";
// cup and glide share slot_a, the id with two rows, so the slot checks have two events to count.
// The rows also cover three timer inputs: 24, none at all and 0.
constexpr const char* kEvents =
    R"([{"EVENT_ID":"cup","SLOT":"slot_a","EVENT_TYPE":"Levels","TIMER":24,"LOOSE":"Restart",)"
    R"("NOTIFS":"notif_event"},)"
    R"({"EVENT_ID":"spin","SLOT":"slot_b","EVENT_TYPE":"Levelz","LOOSE":"restart"},)"
    R"({"EVENT_ID":"glide","SLOT":"slot_a","EVENT_TYPE":"Currency Gauge","TIMER":0}])";
// LEVEL runs 9, 1, 4, so an index taken from a sort by LEVEL would differ from the row order the
// test expects.
constexpr const char* kLevels =
    R"([{"EVENT_ID":"cup","LEVEL":9,"REWARD_ID":"wheel_lucky","PLAYERS":6},)"
    R"({"EVENT_ID":"cup","LEVEL":1,"REWARD_ID":"pool_gold_small","PLAYERS":6},)"
    R"({"EVENT_ID":"cup","LEVEL":4,"REWARD_ID":"currency_softcurrency","PLAYERS":6}])";
// Sorted by LEVEL this row would fall between 1 and 4; it is expected last, at index 3.
constexpr const char* kDaily =
    R"([{"EVENT_ID":"cup","LEVEL":2,"REWARD_ID":"lb_power_grind","PLAYERS":6}])";

// One finished load together with the generators that took part in it. The loader is declared last
// and so destroyed first, while the generators are still held here.
struct Events {
    deterministic::SimulationDataGenerators gadgets;
    std::shared_ptr<GameEventLevelDataGenerator> levels =
        std::make_shared<GameEventLevelDataGenerator>();
    std::shared_ptr<SlotDataGenerator> slots = std::make_shared<SlotDataGenerator>();
    std::shared_ptr<OffersDataGenerator> offers = std::make_shared<OffersDataGenerator>();
    std::shared_ptr<GameEventDataGenerator> events = std::make_shared<GameEventDataGenerator>();
    std::shared_ptr<LiveEventDataGenerator> live = std::make_shared<LiveEventDataGenerator>();
    std::unique_ptr<BalancingLoader> loader;

    // Runs the whole load, so a refused document makes the constructor throw and no Events object
    // comes to exist. The requirements factory goes to the front of the list, ahead of the gadget
    // generators, and the five event generators go to the end.
    explicit Events(std::vector<std::pair<std::string, std::string>> edits) {
        auto list = gadgets.List();
        list.insert(list.begin(), std::make_shared<RequirementsFactory>());
        list.push_back(std::make_shared<GameEventNotifDataGenerator>());
        list.push_back(std::make_shared<LeaderboardRewardDataGenerator>());
        // The loop variable is a copy already converted to the base pointer, so moving it into the
        // list leaves the members above set.
        for (std::shared_ptr<DataClassGenerator> generator :
             std::initializer_list<std::shared_ptr<DataClassGenerator>>{levels, slots, offers,
                                                                        events, live})
            list.push_back(std::move(generator));
        loader = std::make_unique<BalancingLoader>(list);
        loader->Start(ShippedDocument(edits));
    }
    // The empty arrays take out shipped rows that would otherwise mix with the constants and upset
    // the exact counts. The list is returned by value, so a test can append to its own copy.
    static std::vector<std::pair<std::string, std::string>> Edits() {
        return {{"game_data.EVENTS_SLOTS", kSlots},   {"game_data.EVENTS", kEvents},
                {"game_data.EVENTS_LEVELS", kLevels}, {"game_data.DAILY_LEVELS", kDaily},
                {"game_data.EVENTS_POPUP", "[]"},     {"game_data.EVENTS_SPECIALCOST", "[]"},
                {"live_ops.LIVE_OPS_EVENTS", "[]"},   {"live_ops.EVENTS_LEVELS", "[]"}};
    }
    std::shared_ptr<events::AGameEvent> Event(const std::string& id) const {
        return events->GameEventsDictionary().at(id);
    }
};

TEST(GameEventGenerators, EventsTakeTheirKindLevelsAndSlots) {
    Events data(Events::Edits());
    EXPECT_EQ(data.Event("cup")->ProgressType(), GameEventProgressType::Levels);
    // An unknown EVENT_TYPE does not fail the load: the event falls back to Random.
    EXPECT_EQ(data.Event("spin")->ProgressType(), GameEventProgressType::Random) << "misspelt";
    EXPECT_EQ(data.Event("glide")->ProgressType(), GameEventProgressType::Gauge);
    EXPECT_TRUE(data.Event("cup")->ResetProgressionOnEnded());
    EXPECT_FALSE(data.Event("spin")->ResetProgressionOnEnded()) << "only \"Restart\" resets";

    // Levels are numbered within their event in set order; LEVEL only sets the priority.
    const auto& levels = data.Event("cup")->EventLevels();
    // Three rows of kLevels plus one of kDaily. A wrong count has to stop the test here, because
    // the lines below index up to 3.
    ASSERT_EQ(levels.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(levels[i]->Index(), i);
    EXPECT_EQ(levels[0]->Data().priority, 9);
    EXPECT_EQ(levels[3]->RewardId(), "lb_power_grind") << "daily rows come after";
    EXPECT_EQ(levels[3]->RewardType, events::RewardType::Leaderboard);
    // No row states a kind, so it has to be worked out from the reward id: wheel_lucky at 0,
    // pool_gold_small at 1, currency_softcurrency at 2.
    EXPECT_EQ(levels[0]->RewardType, events::RewardType::Wheel);
    EXPECT_EQ(levels[1]->RewardType, events::RewardType::LootPool);
    EXPECT_EQ(levels[2]->RewardType, events::RewardType::Resource);

    // A repeated slot id is found as its last row, and both slot objects hold the events.
    const auto& descriptor = data.slots->SlotsEventsDescriptor();
    // All three rows become slot objects although two of them share an id. Index 0 is the slot_a
    // row with START_HOUR 2, index 2 the one with 5.
    ASSERT_EQ(descriptor.Slots().size(), 3u);
    EXPECT_EQ(descriptor.SlotDictionary().at("slot_a")->StartHour(), 5);
    EXPECT_EQ(descriptor.Slots()[0]->RollingItems().size(), 2u);
    EXPECT_EQ(descriptor.Slots()[2]->RollingItems().size(), 2u);
    EXPECT_EQ(data.Event("glide")->Slot(), descriptor.Slots()[2]) << "the last slot set wins";

    // Timers: a loop of TIMER hours from the slot's start hour, permanent below one hour.
    const auto* loop = dynamic_cast<events::LoopTimer*>(data.Event("cup")->Timer());
    // The cast gives null for any other kind of timer, so the test must stop before the pointer is
    // used.
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->DurationHours(), 24);
    // The hour shows which slot_a row the event is linked to: the last one gives 5, the first
    // would give 2.
    EXPECT_EQ(loop->StartHour(), 5);
    EXPECT_NE(dynamic_cast<events::PermanentTimer*>(data.Event("glide")->Timer()), nullptr);
}

TEST(GameEventGenerators, AnEventInAnUnknownSlotFailsTheLoad) {
    auto edits = Events::Edits();
    // Edits are applied in order, so this second entry for the same path replaces the kEvents rows
    // set before it.
    edits.push_back({"game_data.EVENTS", R"([{"EVENT_ID":"lost","SLOT":"nowhere"}])"});
    try {
        Events refused(edits);
        FAIL() << "an event in an unknown slot was read";
    } catch (const BalancingNotBuilt& error) {
        // The whole text is compared, because it is what tells an editor of the tables which
        // event, column and table to correct. An exception of another type is not caught here and
        // fails the test.
        EXPECT_STREQ(error.what(),
                     "The balancing document's data generator "
                     "game::gamedata::GameEventDataGenerator (its links) cannot be built (EVENTS: "
                     "the SLOT \"nowhere\" of lost names no row of EVENTS_SLOTS)");
    }
}

TEST(GameEventGenerators, OffersJoinTheirSlotAndLiveEventsAreFoundById) {
    // With no edits this is the document as shipped, so the loops below check whatever offers and
    // live events it holds and pass on an empty map.
    Events data({});
    for (const auto& [slot, offers] : data.offers->OfferItemsPerSlotId()) {
        EXPECT_FALSE(slot.empty());
        for (const auto& offer : offers) EXPECT_FALSE(offer->Id().empty());
    }
    std::shared_ptr<events::ALiveEvent> live;
    for (const auto& [id, event] : data.live->LiveEvents()) {
        EXPECT_TRUE(data.live->TryGetLiveEvent(id, live));
        EXPECT_EQ(live->EventID(), id);
    }
    // After the loop the pointer may still hold the last event found; a miss has to clear it, not
    // leave the old one in place.
    EXPECT_FALSE(data.live->TryGetLiveEvent("no_such_event", live));
    EXPECT_EQ(live, nullptr);
}

// An operator who edits only the live section adds a dated event to a slot with its own levels,
// a draw to a shipped chest and new contents to a shipped offer; the game data stays as shipped.
TEST(GameEventGenerators, TheLiveSectionAloneAddsAnEventAChestDrawAndReplacesAnOffer) {
    const std::vector<std::pair<std::string, std::string>> edits = {
        {"live_ops.LIVE_OPS_EVENTS",
         R"([{"EVENT_ID":"event_spring_dash","SLOT":"slot_event_side","EVENT_TYPE":"Levels",)"
         R"("START_DATE":1800000000,"END_DATE":1800129600,"REQUIREMENT_START":""}])"},
        {"live_ops.EVENTS_LEVELS",
         R"([{"EVENT_ID":"event_spring_dash","LEVEL":1,"REWARD_ID":"chest_silver","PLAYERS":6},)"
         R"({"EVENT_ID":"event_spring_dash","LEVEL":2,"REWARD_ID":"chest_gold","PLAYERS":6}])"},
        {"live_ops.CHEST", R"([{"ITEM_ID":"chest_basic","DISPLAY_NAME":"CHEST_BASIC_NAME"}])"},
        {"live_ops.CHEST_CONTENT",
         R"([{"ITEM_ID":"chest_basic","DRAW_ID":"gems","DRAWS":1,"TYPE":"Reward",)"
         R"("LOOT_POOL":"pool_bonus","PROBABILITY":1.0}])"},
        {"live_ops.SO_PACKS",
         R"([{"OFFER_ID":"offer_starter","DISPLAY_NAME":"OFFER_STARTER_NAME","OFFER_SLOT":"slot_offer_main"}])"},
        {"live_ops.SO_CONTENT",
         R"([{"NB":"1","OFFER_ID":"offer_starter","REWARD_ID":"currency_hardcurrency","QUANTITY":250}])"}};
    // Compares the written text of the whole section, which proves that none of the edits reached
    // the game data.
    EXPECT_EQ(ShippedDocument(edits).Find("game_data")->Write(),
              ShippedDocument().Find("game_data")->Write());
    Events shipped({});
    // The count is copied as a number here because the next load changes what GetGameData answers,
    // even while the first Events object is alive.
    const size_t shippedDraws = GameDataLoader::GetGameData()
                                    ->ChestConfig()
                                    .ChestDatas()
                                    .at("chest_basic")
                                    .SerializedChestContents->size();
    Events data(edits);

    const auto event = data.Event("event_spring_dash");
    ASSERT_TRUE(event->Slot());
    EXPECT_EQ(event->Slot()->Id(), "slot_event_side");
    // The link has to hold both ways: the event knows its slot and the slot lists the event.
    const auto& inSlot = event->Slot()->RollingItems();
    EXPECT_NE(std::find(inSlot.begin(), inSlot.end(), event), inSlot.end());
    ASSERT_EQ(event->EventLevels().size(), 2u);
    EXPECT_EQ(event->EventLevels()[1]->RewardId(), "chest_gold");
    // 36 hours apart: a loop of 36 hours from the slot's start hour, noon.
    const auto* loop = dynamic_cast<events::LoopTimer*>(event->Timer());
    ASSERT_NE(loop, nullptr);
    // 1800129600 - 1800000000 = 129600 seconds, and 129600 / 3600 = 36.
    EXPECT_EQ(loop->DurationHours(), 36);
    // START_DATE itself falls at 08:00 UTC, so 12 can't have come from the date.
    EXPECT_EQ(loop->StartHour(), 12);

    const auto& draws = *GameDataLoader::GetGameData()
                             ->ChestConfig()
                             .ChestDatas()
                             .at("chest_basic")
                             .SerializedChestContents;
    // A chest that already has draws keeps them and gains the live one at the end, unlike the
    // offer below, whose lines are replaced.
    ASSERT_EQ(draws.size(), shippedDraws + 1);
    EXPECT_EQ(draws.back().DRAW_ID, "gems");

    const auto& offers = data.offers->OfferItemsPerSlotId().at("slot_offer_main");
    const auto starter = std::find_if(offers.begin(), offers.end(), [](const auto& offer) {
        return offer->Id() == "offer_starter";
    });
    ASSERT_NE(starter, offers.end());
    const auto& lines = (*starter)->Offer().SerializedSpecialOfferContents;
    ASSERT_EQ(lines.size(), 1u) << "the shipped lines are dropped";
    EXPECT_EQ(lines[0].QUANTITY, 250);
}

}  // namespace
}  // namespace game::gamedata
