/*
 * Runs the rolling offers manager over small offer tables and checks which offers it starts,
 * hides, ends and counts. Pack, Contents and Requirements write JSON tables, OfferData loads them,
 * and Launch builds a manager on top while recording its activation events. Opening the home page
 * makes the manager poll its offers, so tests move the device clock and then open the page.
 * RestartAll followed by another Launch shows what was kept in the saves. A Launch destroys the
 * objects of the one before, so no manager reference may be used across it.
 */
#include "events/offers/rolling_offers.h"

#include <gtest/gtest.h>

#include "engine/scene/scene_object.h"
#include "events/game/game_event_data_generators.h"
#include "events_fixture.h"
#include "gamedata/gamedata_fixture.h"
#include "gamedata/requirements/requirements_factory.h"
#include "ui/flow/payload.h"

namespace game::events {
namespace {

// A slot showing one offer at a time, walked over two loop offers (the first hidden for two
// hours after its one purchase), and a slot of two archetypes, one bought at most once per
// occurrence, beside an offer whose dated window closed an hour ago.
constexpr const char* kSlots =
    R"([{"SLOT_ID":"slot_walk","START_HOUR":0,"UI_CATEGORY":"offers","SIMULTANEOUS_ITEMS":1},)"
    R"({"SLOT_ID":"slot_arch","START_HOUR":0,"UI_CATEGORY":"offers","SIMULTANEOUS_ITEMS":2}])";

// The numbers are positional and do not follow the order of the JSON fields, so swapping two of
// them compiles and changes the offer silently. Durations are in hours. Texts are inserted without
// escaping, so ids must not contain quotes or backslashes.
std::string Pack(const std::string& id, const std::string& slot, int weight, int duration,
                 int hidden, int purchases, int perOccurrence, int lifetime,
                 const std::string& requirement = "") {
    return R"({"OFFER_ID":")" + id + R"(","DISPLAY_NAME":"N","DESCRIPTION":"D","PRIO":1,)" +
           R"("WEIGHT":)" + std::to_string(weight) + R"(,"PURCHASE_PER_OCCURENCE":)" +
           std::to_string(perOccurrence) + R"(,"ARCHETYPE_GROUP":"","DURATION":)" +
           std::to_string(duration) + R"(,"HIDDEN_DURATION":)" + std::to_string(hidden) +
           R"(,"LIFETIME_OCCURRENCE":)" + std::to_string(lifetime) + R"(,"PURCHASES":)" +
           std::to_string(purchases) + R"(,"REQUIREMENT_ID":")" + requirement +
           R"(","DISCOUNT":0.5,"DISCOUNT_TYPE":"-X%","OFFER_SLOT":")" + slot +
           R"(","OFFER_DISPLAY_TYPE":"Classic"})";
}

// walk_first runs 3 hours, allows one purchase and then hides for 2 hours. walk_second may occur
// once in its lifetime. arch_once has weight 10 and one purchase per occurrence. dated_closed
// names 24 hours, but its requirement's dates decide its timer, and it may occur three times. A
// zero leaves the purchase, hiding or lifetime limit off.
std::string Packs() {
    return "[" + Pack("walk_first", "slot_walk", 0, 3, 2, 1, 0, 0) + "," +
           Pack("walk_second", "slot_walk", 0, 3, 0, 0, 0, 1) + "," +
           Pack("arch_once", "slot_arch", 10, 3, 0, 0, 1, 0) + "," +
           Pack("dated_closed", "slot_arch", 0, 24, 0, 0, 0, 3, "req_closed") + "]";
}

/// One line of gold for each offer: an offer without lines is no offer.
std::string Contents() {
    std::string rows = "[";
    for (const char* id : {"walk_first", "walk_second", "arch_once", "dated_closed"}) {
        // The opening bracket makes the size 1, so a greater size means a row is already there and
        // a comma is due.
        if (rows.size() > 1) rows += ",";
        rows += R"({"NB":"1","OFFER_ID":")" + std::string(id) +
                R"(","REWARD_ID":"currency_softcurrency","QUANTITY":50,"DESCRIPTION":""})";
    }
    return rows + "]";
}

// Both rows carry the same id and together form one window, with the start included and the end
// given by a strict "<".
std::string Requirements(int64_t start, int64_t end) {
    return R"([{"REQUIREMENT_ID":"req_closed","REQUIREMENT_TYPE":"Online Date","OPERATION":">=",)"
           R"("REQUIREMENT_VALUE":")" +
           std::to_string(start) +
           R"("},{"REQUIREMENT_ID":"req_closed","REQUIREMENT_TYPE":"Online Date","OPERATION":"<",)"
           R"("REQUIREMENT_VALUE":")" +
           std::to_string(end) + R"("}])";
}

/// The offer tables turned into models by the real generators.
struct OfferData {
    // Kept as members because the manager's Init takes the requirements and the slots; the offers
    // generator is handed to the loader alone.
    std::shared_ptr<gamedata::RequirementsFactory> requirements =
        std::make_shared<gamedata::RequirementsFactory>();
    std::shared_ptr<gamedata::SlotDataGenerator> slots =
        std::make_shared<gamedata::SlotDataGenerator>();
    std::unique_ptr<gamedata::BalancingLoader> loader;

    /// `closedAt`: the server second at which the dated offer's hour-long window closed.
    explicit OfferData(int64_t closedAt) {
        loader = std::make_unique<gamedata::BalancingLoader>(
            std::vector<std::shared_ptr<gamedata::DataClassGenerator>>{
                requirements, std::make_shared<gamedata::OffersDataGenerator>(), slots});
        // The four test tables are laid over the shipped document by table name. The dated window
        // is one hour long, from closedAt - 3600 to closedAt.
        loader->Start(gamedata::testing::ShippedDocument(
            {{"game_data.SO_SLOTS", kSlots},
             {"game_data.SO_PACKS", Packs()},
             {"game_data.SO_CONTENT", Contents()},
             {"game_data.REQUIREMENTS", Requirements(closedAt - 3600, closedAt)}}));
    }
};

std::vector<std::string> Ids(const RollingOffersItemsManager::OfferList& offers) {
    std::vector<std::string> ids;
    for (const auto& offer : offers) ids.push_back(offer->ID());
    return ids;
}

// Owns one launch at a time: the loaded data, the items manager and the scene object carrying the
// offers manager. The recorded events belong to the current launch.
class RollingOffersTest : public testing::EventsTest {
protected:
    /// A launch: the offers made again from the tables over the same saves, and a new manager.
    RollingOffersItemsManager& Launch() {
        Drop();
        // The same dates at every launch, as shipped tables have them.
        if (_closedAt == 0) _closedAt = ServerNow() - 3600;
        // On the first launch closedAt lies an hour back, so the window ran from two hours ago
        // until one hour ago.
        data = std::make_unique<OfferData>(_closedAt);
        _items = &engine::New<RollingItemsManager>();
        _items->Init(data->slots, data->requirements);
        _host = &engine::SceneObject::Create("RollingOffers");
        auto& manager = _host->AddComponent<RollingOffersItemsManager>();
        // Both handlers are added before InitParser, because that call already activates offers;
        // added later, they would miss the first activations.
        manager.onRollingOfferActivated.Add(engine::Forever, "test", [this](RollingOfferItem& o) {
            activated.push_back(o.ID());
        });
        manager.onRollingOfferDeactivated.Add(
            engine::Forever, "test",
            [this](RollingOfferItem& o) { deactivated.push_back(o.ID()); });
        manager.InitParser(*_items);
        return manager;
    }
    // Drops the managers before the base fixture tears down, so they are destroyed while its
    // environment is still standing.
    void TearDown() override {
        Drop();
        EventsTest::TearDown();
    }
    // Destroys the offers manager's host before the items manager it was initialised with, and the
    // data last. The null checks allow a call before any launch or twice in a row.
    void Drop() {
        if (_host) engine::Object::DestroyImmediate(_host);
        if (_items) engine::Object::DestroyImmediate(_items);
        _host = nullptr;
        _items = nullptr;
        data.reset();
        activated.clear();
        deactivated.clear();
    }
    // Calls the page handler directly, so no real page or navigation is needed.
    static void OpenHome(RollingOffersItemsManager& manager) {
        manager.OnMainOrShopPageOpen(uiflow::Payload());
    }

    std::unique_ptr<OfferData> data;
    std::vector<std::string> activated, deactivated;

private:
    engine::SceneObject* _host = nullptr;
    RollingItemsManager* _items = nullptr;
    // Zero means no launch has happened yet. Drop leaves it alone, so a relaunch gets the same
    // window even after the clock has moved.
    int64_t _closedAt = 0;
};

// The inner block ends the first manager's reference before the restart, since the next Launch
// destroys that manager.
TEST_F(RollingOffersTest, ASlotWalksItsOffersFromItsSavedPlaceAcrossRestarts) {
    {
        RollingOffersItemsManager& manager = Launch();
        // The slot lists both offers, although it shows one at a time.
        EXPECT_EQ(Ids(*manager.SlotOffers("slot_walk")),
                  (std::vector<std::string>{"walk_first", "walk_second"}));
        EXPECT_EQ(activated, (std::vector<std::string>{"walk_first", "arch_once"}))
            << "one offer of the walk slot; the dated offer's window is closed";
        EXPECT_TRUE(manager.Get("walk_first")->IsStarted());
        EXPECT_FALSE(manager.Get("walk_second")->IsStarted());
        EXPECT_EQ(manager.Get("nothing"), nullptr);
        activated.clear();
        OpenHome(manager);
        EXPECT_EQ(activated, (std::vector<std::string>{"walk_first", "arch_once"}))
            << "running offers are announced again and fill the slot";

        // The first offer's three hours run out: it is given up and the walk goes on.
        MoveDevice(3 * 3600 + 5);
        activated.clear();
        // The loop timer runs on device time and reads finished only after its end second, which
        // the 5 extra seconds get past. The change is noticed when the page opens.
        OpenHome(manager);
        EXPECT_NE(std::find(deactivated.begin(), deactivated.end(), "walk_first"),
                  deactivated.end());
        EXPECT_FALSE(manager.Get("walk_first")->IsStarted()) << "its loop timer stopped";
        EXPECT_TRUE(manager.Get("walk_second")->IsStarted());
        // Running out without a purchase still counts as an occurrence.
        EXPECT_EQ(manager.Get("walk_first")->CurrentOccurenceCount(), 1);
    }
    RestartAll();
    RollingOffersItemsManager& manager = Launch();
    // walk_second was started before the restart and the new manager finds it running from the
    // saves; it does not go back to the first offer of the slot.
    EXPECT_TRUE(manager.Get("walk_second")->IsStarted()) << "the running offer stays";
    EXPECT_FALSE(manager.Get("walk_first")->IsStarted());
    EXPECT_EQ(manager.Get("walk_first")->CurrentOccurenceCount(), 1);
}

TEST_F(RollingOffersTest, AWindowThatClosedCountsOneOccurrenceHoweverOftenThePagesOpen) {
    {
        RollingOffersItemsManager& manager = Launch();
        const auto dated = manager.Get("dated_closed");
        ASSERT_NE(dynamic_cast<LiveTimer*>(dated->Timer()), nullptr);
        // The launch has already looked at the closed window, and each of these openings looks
        // again, yet one window must add one occurrence in total.
        for (int i = 0; i < 4; ++i) OpenHome(manager);
        EXPECT_EQ(dated->CurrentOccurenceCount(), 1);
        EXPECT_FALSE(dated->IsCompleted()) << "three occurrences in its lifetime";
    }
    RestartAll();
    RollingOffersItemsManager& manager = Launch();
    // The count comes from the saves, and so must the knowledge that this window was already
    // counted; otherwise the new manager would raise it to 2.
    for (int i = 0; i < 3; ++i) OpenHome(manager);
    EXPECT_EQ(manager.Get("dated_closed")->CurrentOccurenceCount(), 1) << "not again after a restart";
}

TEST_F(RollingOffersTest, ABoughtOfferStaysHiddenForItsHiddenHoursAfterTheReset) {
    RollingOffersItemsManager& manager = Launch();
    const auto offer = manager.Get("walk_first");
    ASSERT_TRUE(offer->Active());
    // With a limit of one purchase this single call ends the occurrence: the count goes up, the
    // offer is deactivated and its current purchases return to 0. The total and the purchase time
    // survive that reset.
    offer->Bought();
    EXPECT_EQ(offer->TotalPurchaseCount(), 1);
    EXPECT_EQ(offer->CurrentOccurenceCount(), 1) << "its one purchase is bought out";
    EXPECT_EQ(deactivated, std::vector<std::string>{"walk_first"});
    EXPECT_EQ(offer->CurrentPurchaseCount(), 0) << "reset after its occurrence";
    EXPECT_NE(offer->LastPurchaseTimestamp(), 0) << "the purchase time is what hides it";
    EXPECT_TRUE(offer->IsHidden());
    EXPECT_TRUE(offer->IsCompleted());
    // Buying alone does not move the slot on: walk_second is not displayed in the place that
    // became free.
    EXPECT_EQ(Ids(manager.DisplayedRollingItems()), std::vector<std::string>{"arch_once"});

    // 7200 - 60 = 7140 seconds after the purchase the offer is still hidden; 120 more make 7260, a
    // minute past the two hours.
    MoveDevice(2 * 3600 - 60);
    EXPECT_TRUE(offer->IsHidden()) << "a minute before the two hours";
    MoveDevice(120);
    EXPECT_FALSE(offer->IsHidden());
    // The offer can come round again, because its purchase count was reset and it has no lifetime
    // limit.
    EXPECT_FALSE(offer->IsCompleted());
}

TEST_F(RollingOffersTest, AnArchetypeBoughtOnceInItsOccurrenceIsNoLongerValid) {
    RollingOffersItemsManager& manager = Launch();
    const auto offer = manager.Get("arch_once");
    EXPECT_EQ(offer->CurrentValidityState(), RollingOfferItem::ValidityState::Valid);
    offer->PopupShown();
    EXPECT_EQ(offer->CurrentPopupShownCount(), 1);
    // With a per-occurrence limit and no overall one, the purchase makes the offer invalid but
    // does not complete it.
    offer->Bought();
    EXPECT_EQ(offer->CurrentValidityState(),
              RollingOfferItem::ValidityState::InvalidAlreadyPurchased);
    EXPECT_FALSE(offer->IsCompleted()) << "no purchase limit, no hidden hours";
    // Starts the next occurrence by clearing the current purchases. Here the purchase time is
    // cleared as well, unlike for walk_first, whose hiding depends on it; the lifetime total
    // stays.
    offer->Reset();
    EXPECT_TRUE(offer->IsValid()) << "an archetype's purchases restart with its occurrence";
    EXPECT_EQ(offer->LastPurchaseTimestamp(), 0);
    EXPECT_EQ(offer->TotalPurchaseCount(), 1);
}

TEST_F(RollingOffersTest, ASlotWhoseOffersAreAllSpentStopsAfterTwoLoops) {
    RollingOffersItemsManager& manager = Launch();
    // Bought out, this offer is hidden for two hours, which takes the first of the slot's two
    // offers out of the walk.
    manager.Get("walk_first")->Bought();
    // Setting the count to its lifetime limit of 1 spends the second offer without waiting for its
    // hours to pass.
    manager.Get("walk_second")->SetCurrentOccurenceCount(1);
    ASSERT_TRUE(manager.Get("walk_second")->IsCompleted()) << "its one lifetime occurrence";
    activated.clear();
    // The roll has to return even though no offer can fill the walk slot; a search that went on
    // until it found one would never end.
    manager.RollOffers();
    EXPECT_EQ(activated, std::vector<std::string>{"arch_once"}) << "nothing of the walk slot";
    EXPECT_FALSE(manager.OnParserUpdate(false).IsRunning()) << "one pass does nothing";
}

}  // namespace
}  // namespace game::events
