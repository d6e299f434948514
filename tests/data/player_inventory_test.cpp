// The inventory's records, catalogue, change listeners, analytics and comparers, through their
// public interfaces.

#include <stdexcept>

#include "analytics/analytics_hub_fixture.h"
#include "data/inventory/inventory_comparers.h"
#include "data/inventory/player_inventory.h"
#include "data/inventory/player_inventory_analytics.h"
#include "data/inventory/player_inventory_events.h"
#include "data/inventory/shop_catalogue.h"
#include "data_test.h"
#include "engine/reflect/json.h"

namespace pellwick::data::testing {
namespace {

using inventory::ComparerResult;
using inventory::PlayerInventory;
using inventory::ResourceItem;
using inventory::ShopDto;
using inventory::ShopRemoteSettingsDto;

// Two ids repeat here: gold inside the first currency category, and currency itself as the third
// category. The catalogue test and the analytics test both read this text, so a change to a type,
// a quantity or the order moves the expectations of both.
constexpr const char* kCatalogue = R"({"shop":{"resources":[
  {"id":"currency","categoryName":"Currencies","items":[
    {"id":"gold","allowTracking":true,"resourceType":"soft","initialQuantity":100},
    {"id":"gems","allowTracking":true,"resourceType":"","initialQuantity":0},
    {"id":"gold","allowTracking":false,"resourceType":"copy","initialQuantity":9}]},
  {"id":"chest","categoryName":"Chests","items":[
    {"id":"wood","allowTracking":false,"resourceType":"chest","initialQuantity":1}]},
  {"id":"currency","categoryName":"Again","items":[
    {"id":"coins","allowTracking":true,"resourceType":"soft","initialQuantity":5}]}]}})";

// The capture is made before the parse, so reports raised while the catalogue is being indexed are
// counted too.
TEST(ShopCatalogue, IndexesFullIdsAndKeepsTheFirstOfARepeatedResourceOrCategory) {
    ErrorCapture errors;
    const auto document = engine::FromJson<ShopRemoteSettingsDto>(kCatalogue, "shop");
    const ShopDto& shop = document.Shop();
    // A full id is the category id, an underscore and the item id, so gold under currency becomes
    // currency_gold. The keys follow document order, and neither the second gold nor coins
    // appears.
    EXPECT_EQ(shop.ResourcesKeys(),
              (std::vector<std::string>{"currency_gold", "currency_gems", "chest_wood"}));
    ASSERT_EQ(shop.Resources().size(), 3u);
    // The quantity of 100 and the type soft show that the first gold won; the second one has 9 and
    // copy.
    const auto* gold = shop.Find("currency_gold");
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->ResourceType(), "soft");
    EXPECT_EQ(gold->CategoryId(), "currency");
    EXPECT_EQ(gold->InitialQuantity(), 100);
    EXPECT_EQ(shop.ResourcesByCategory().size(), 2u);
    // The list of a category is not filtered as the index is: currency holds gold, gems and the
    // repeated gold, which makes three, while only two of its ids can be found.
    EXPECT_EQ(shop.ResourcesByCategory().at("currency").size(), 3u);
    // Coins stands only in the second currency category. That category is rejected whole, so its
    // items are not indexed even when their own ids are new.
    EXPECT_EQ(shop.Find("currency_coins"), nullptr);
    // Each repeat is reported once: the second gold by its full id, the second currency by its
    // category id.
    EXPECT_EQ(errors.Count("Failed to cache resource currency_gold, it already exists!"), 1);
    EXPECT_EQ(errors.Count("Failed to cache category currency"), 1);
}

TEST(ShopCatalogue, AnAbsentSectionIsAnEmptyCatalogue) {
    // With no shop key in the text, Shop() still returns a usable, empty catalogue, and a lookup
    // in it gives null.
    const auto document = engine::FromJson<ShopRemoteSettingsDto>(R"({"other":1})", "shop");
    EXPECT_TRUE(document.Shop().Resources().empty());
    EXPECT_EQ(document.Shop().Find("currency_gold"), nullptr);
}

TEST(PlayerInventoryRecord, ReadsAndWritesItsItemsAndIndexesTheLastOfARepeatedId) {
    auto inventory = engine::FromJson<PlayerInventory>(
        R"({"items":[{"resourceId":"a","quantity":1},{"resourceId":"b","quantity":-2},)"
        R"({"resourceId":"a","quantity":3}]})");
    // The list and the lookup treat a repeated id differently: the list keeps both entries for a,
    // while Find answers with the last one, so 3 and not 1.
    ASSERT_EQ(inventory.Items().size(), 3u);
    EXPECT_EQ(inventory.Find("a")->quantity, 3);
    // Negative quantities are read as they are, with no clamping to zero.
    EXPECT_EQ(inventory.Find("b")->quantity, -2);
    // Ids are matched with regard to case.
    EXPECT_EQ(inventory.Find("A"), nullptr);

    // Remove takes the first list entry with the id and also drops the id from the lookup. The
    // list goes from a 1, b -2, a 3 to b -2, a 3, and Find then gives null for a.
    inventory.Remove("a");
    EXPECT_EQ(inventory.Items().front(), ResourceItem("b", -2));
    EXPECT_EQ(inventory.Items().size(), 2u);
    EXPECT_EQ(inventory.Find("a"), nullptr);
    inventory.Add(ResourceItem("c", 7));
    // The text is written from the list and not from the lookup, so the remaining a entry is
    // included, and the entry just added comes last.
    EXPECT_EQ(engine::ToJson(inventory),
              R"({"items":[{"resourceId":"b","quantity":-2},{"resourceId":"a","quantity":3},)"
              R"({"resourceId":"c","quantity":7}]})");

    // A missing items key reads as an empty inventory and is no error.
    EXPECT_TRUE(engine::FromJson<PlayerInventory>("{}").IsEmpty());
    EXPECT_EQ(ResourceItem("gold", 3).ToString(), "resourceId: gold, quantity: 3");
}

// The local inventory is the first argument and the remote one the second; swapping them would
// reverse every result but the equivalent ones.
TEST(InventoryComparers, CompareEntryCountsOrTheQuantityOfOneResource) {
    const PlayerInventory none;
    const PlayerInventory one({{"gold", 5}});
    const PlayerInventory two({{"gold", 1}, {"gems", 2}});
    inventory::MaxResourceInventoryComparer& byGold =
        engine::New<inventory::MaxResourceInventoryComparer>();
    byGold._resourceId = "gold";
    inventory::MaxResourceInventoryComparer& byTickets =
        engine::New<inventory::MaxResourceInventoryComparer>();
    byTickets._resourceId = "tickets";
    // This comparer counts entries and ignores how much each holds: two wins over one with 2
    // entries against 1, although its quantities add up to 3 against 5.
    const inventory::NbResourceInventoryComparer& byCount =
        engine::New<inventory::NbResourceInventoryComparer>();
    // The members are references, so the comparers and inventories must outlive the table.
    struct Case {
        const inventory::AInventoryComparer& comparer;
        const PlayerInventory& local;
        const PlayerInventory& remote;
        ComparerResult expected;
    };
    // For gold, one beats two because 5 is more than 1, and none loses to two because a missing
    // resource ranks below a quantity of 1. Neither side holds tickets, so that comparison ends
    // level although the inventories differ.
    const Case cases[] = {
        {byCount, two, one, ComparerResult::LOCAL_IS_MORE_ADVANCED},
        {byCount, none, one, ComparerResult::REMOTE_IS_MORE_ADVANCED},
        {byCount, none, none, ComparerResult::LOCAL_IS_EQUIVALENT_TO_REMOTE},
        {byGold, one, two, ComparerResult::LOCAL_IS_MORE_ADVANCED},
        {byGold, none, two, ComparerResult::REMOTE_IS_MORE_ADVANCED},
        {byTickets, one, two, ComparerResult::LOCAL_IS_EQUIVALENT_TO_REMOTE},
    };
    // The streamed index tells which row failed, since the rows carry no name.
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].comparer.ShouldKeepLocal(cases[i].local, cases[i].remote),
                  cases[i].expected)
            << i;
    }
    for (auto* object : std::initializer_list<engine::Object*>{&byGold, &byTickets})
        engine::Object::DestroyImmediate(object);
}

// The listeners in these tests capture the fixture and append to calls, so that one list records
// both who was told and in which order.
class InventoryEventsTest : public engine::testing::EngineTest {
protected:
    inventory::PlayerInventoryEvents events;
    std::vector<std::string> calls;
};

TEST_F(InventoryEventsTest, TellsEveryChangeListenersFirstAndSurvivesOneThatThrows) {
    ErrorCapture errors;
    using Events = inventory::PlayerInventoryEvents;
    // Each listener is kept in a named object because unregistering takes the same object that was
    // registered.
    const Events::AnyItemChanged any(engine::Forever, "any",
                                     [this](const std::string& id, int32_t delta, int32_t balance) {
                                         calls.push_back("any " + id + " " + std::to_string(delta) +
                                                         " " + std::to_string(balance));
                                     });
    // This one is registered first, so it throws before the others have had their turn; the calls
    // recorded below show that the round goes on after it.
    const Events::AnyItemChanged thrower(
        engine::Forever, "thrower",
        [](const std::string&, int32_t, int32_t) { throw std::runtime_error("boom"); });
    const Events::ItemChanged gold(engine::Forever, "gold", [this](int32_t delta, int32_t balance) {
        calls.push_back("gold " + std::to_string(delta) + " " + std::to_string(balance));
    });
    events.RegisterToAnyItemChange(thrower);
    events.RegisterToAnyItemChange(any);
    events.RegisterToAnyItemChange(any);  // once only
    events.RegisterToItemChange("gold", gold);
    // Listeners for one item are not checked for repeats, unlike those for any item, so this
    // second registration brings a second call for each change.
    events.RegisterToItemChange("gold", gold);  // twice
    // The gold change reaches the any listener once and then the gold listener twice. The gems
    // change has no listener of its own and reaches only the general ones.
    events.OnItemChanged("gold", 5, 7);
    events.OnItemChanged("gems", -1, 0);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"any gold 5 7", "gold 5 7", "gold 5 7", "any gems -1 0"}));
    // The thrower ran for both changes, and each exception was reported instead of reaching the
    // caller.
    EXPECT_EQ(errors.Count("boom"), 2);

    calls.clear();
    // One call takes away one registration. Gold was registered twice, so it is still told once
    // about the next change; any was held once and is now gone.
    events.UnRegisterToItemChange("gold", gold);
    events.UnRegisterToAnyItemChange(any);
    events.OnItemChanged("gold", 1, 8);
    EXPECT_EQ(calls, (std::vector<std::string>{"gold 1 8"}));
}

TEST_F(InventoryEventsTest, AListenerAddedOrRemovedDuringAChangeTakesEffectFromTheNext) {
    using Events = inventory::PlayerInventoryEvents;
    // This is declared ahead of first because the lambda of first captures a copy of it.
    const Events::ItemChanged second(engine::Forever, "second",
                                     [this](int32_t, int32_t) { calls.push_back("second"); });
    const Events::ItemChanged first(engine::Forever, "first", [this, second](int32_t, int32_t) {
        calls.push_back("first");
        // The registration happens while the gold listeners are being called. The round under way
        // does not pick it up, so the first change records only first.
        events.RegisterToItemChange("gold", second);
    });
    events.RegisterToItemChange("gold", first);
    events.OnItemChanged("gold", 1, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    events.UnRegisterToItemChange("gold", first);
    // By now first has been taken off and second was added exactly once, so this change adds a
    // single entry.
    events.OnItemChanged("gold", 1, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

class InventoryAnalyticsTest : public analytics::testing::AnalyticsHubTest {
protected:
    /// The parameters of the events the hub delivered, as "key=value" texts, with the names.
    std::vector<std::string> Delivered() {
        std::vector<std::string> texts;
        for (const auto& event : provider->events) {
            // Events with other names can reach the same provider and are passed over, so the
            // expectations list only inventory events.
            if (event->Key != "resource_receive" && event->Key != "resource_spend") continue;
            std::string text = event->Key + "(" + std::to_string(int(event->EventValue)) + ")";
            for (const auto& [key, value] : event->Parameters) {
                // Only these keys are copied, in the order the event holds them. The expected
                // texts therefore pin the order of the parameters as well as their values.
                if (key == "resource_name" || key == "amount" || key == "balance" ||
                    key == "source" || key == "funnel_id" || key == "type" || key == "category" ||
                    key == "level") {
                    // A parameter without a value prints like one with an empty text, as the key
                    // and an equals sign.
                    text += " " + key + "=" + value.value_or("");
                }
            }
            texts.push_back(text);
        }
        return texts;
    }
};

TEST_F(InventoryAnalyticsTest, ReportsReceiptsAndSpendingWithTheCatalogueTypeAndCategory) {
    analytics::AnalyticsService& hub = StartHub();
    EndServicesStart();
    const auto document = engine::FromJson<ShopRemoteSettingsDto>(kCatalogue, "shop");
    // The sender receives its own shared copy of the catalogue, made from the parsed document.
    inventory::PlayerInventoryAnalytics sender(&hub,
                                               std::make_shared<const ShopDto>(document.Shop()));
    // The context shares three keys with the call below. The call's source and amount replace
    // context and 999, while the context's funnel id is kept over f1. Level has no counterpart and
    // passes through.
    analytics::AnalyticsParameters context;
    context["source"] = std::string("context");
    context["funnel_id"] = std::string("from-context");
    context["amount"] = 999;
    context["level"] = 4;
    sender.OnItemChanged("currency_gold", 10, 110, "race", "f1", &context);
    // The catalogue gives gems an empty resource type, and the source is empty too, so both
    // parameters are left out. With no context, the funnel id comes from the argument.
    sender.OnItemChanged("currency_gems", -2, 1, "", "f2", nullptr);
    sender.OnItemChanged("chest_wood", 1, 1, "race", "", nullptr);  // tracking off
    // Stars is not in the catalogue but is still reported. A change of zero counts as spending,
    // and the whole id serves as the category because it has no dot.
    sender.OnItemChanged("stars", 0, 0, "", "", nullptr);
    // This id is not in the catalogue either; its category is the part before the first dot,
    // gadget.
    sender.OnItemChanged("gadget.wings.level", 1, 2, "", "", nullptr);
    // Delivery takes place as frames run, so reading the provider's events straight after the
    // calls would be too early.
    RunFrames(3);
    EXPECT_EQ(Delivered(),
              (std::vector<std::string>{
                  "resource_receive(10) source=race funnel_id=from-context amount=10 level=4 "
                  "resource_name=currency_gold balance=110 type=soft category=currency",
                  "resource_spend(-2) resource_name=currency_gems amount=-2 balance=1 "
                  "funnel_id=f2 category=currency",
                  "resource_spend(0) resource_name=stars amount=0 balance=0 category=stars",
                  "resource_receive(1) resource_name=gadget.wings.level amount=1 balance=2 "
                  "category=gadget",
              }));
}

}  // namespace
}  // namespace pellwick::data::testing
