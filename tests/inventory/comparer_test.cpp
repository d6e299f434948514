/*
 * Checks how a local and a remote copy of a player's progress are weighed against each other. For
 * inventories the comparer goes through its criteria in order, stops at the first that decides,
 * and leaves a readable reason in LastStatus. For season missions the higher count wins, and text
 * that cannot be read loses to a readable save.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/inventory/player_inventory.h"
#include "inventory/sync/inventory_key_comparer.h"

namespace game {
namespace {

using pellwick::data::inventory::ComparerResult;
using pellwick::data::inventory::PlayerInventory;
using pellwick::data::inventory::ResourceItem;

// Takes the items by value and moves them on, so the case tables can be passed again and stay
// unchanged.
PlayerInventory Of(std::vector<ResourceItem> items) { return PlayerInventory(std::move(items)); }

TEST(InventoryKeyComparer, DecidesByForcedOrderTrophiesThenLifetimeGemsAndCoins) {
    // status holds only the beginning of the expected message, because the comparer may go on with
    // the values it read.
    struct Case {
        const char* what;
        std::vector<ResourceItem> local, remote;
        ComparerResult result;
        const char* status;
    };
    // Each case leaves the earlier criteria undecided. In the gems case the local side has 100
    // left and 50 spent, which equals the remote 150, so the larger spending wins. In the coins
    // case neither side has gems, and 30 beats 10. A force_remote_inventory of -1 no longer forces
    // anything, so trophies decide, 900 to 10.
    const Case cases[] = {
        {"a forced order wins whatever the trophies",
         {{"currency_trophies_max", 900}},
         {{"force_remote_inventory", 1}, {"currency_trophies_max", 10}},
         ComparerResult::REMOTE_IS_MORE_ADVANCED,
         "Forced to keep remote inventory."},
        {"a consumed order does not",
         {{"currency_trophies_max", 900}},
         {{"force_remote_inventory", -1}, {"currency_trophies_max", 10}},
         ComparerResult::LOCAL_IS_MORE_ADVANCED,
         "Local has more max trophies."},
        {"the older key counts too",
         {{"currency_trophies_max", 100}, {"gadget_x", 1}},
         {{"currencies.trophies_max", 120}},
         ComparerResult::REMOTE_IS_MORE_ADVANCED,
         "Remote has more max trophies."},
        {"a remote copy without trophies",
         {{"currency_trophies_max", 1}},
         {{"currency_softcurrency", 5}},
         ComparerResult::LOCAL_IS_MORE_ADVANCED,
         "Remote inventory has no max trophies."},
        {"equal lifetimes: who spent more",
         {{"currency_trophies_max", 7},
          {"currency_hardcurrency", 100},
          {"currency_hardcurrency_total_spent", 50}},
         {{"currency_trophies_max", 7}, {"currency_hardcurrency", 150}},
         ComparerResult::LOCAL_IS_MORE_ADVANCED,
         "Local has less current Gems but same lifeTime Gems."},
        {"coins decide when gems are equal",
         {{"currency_trophies_max", 7}, {"currency_softcurrency", 10}},
         {{"currency_trophies_max", 7}, {"currency_softcurrency", 30}},
         ComparerResult::REMOTE_IS_MORE_ADVANCED,
         "Remote has more lifetime Gold."},
        {"an empty device takes the server's copy",
         {},
         {{"currency_softcurrency", 30}},
         ComparerResult::REMOTE_IS_MORE_ADVANCED,
         "Local inventory is null."},
    };
    // One comparer serves all cases and keeps only its last status, so the status is read straight
    // after each comparison.
    const InventoryKeyComparer comparer;
    for (const Case& c : cases) {
        EXPECT_EQ(comparer.ShouldKeepLocal(Of(c.local), Of(c.remote)), c.result) << c.what;
        EXPECT_TRUE(comparer.LastStatus().starts_with(c.status))
            << c.what << ": " << comparer.LastStatus();
    }
    // With both sides null, the missing remote is what gets reported.
    EXPECT_EQ(comparer.Compare(nullptr, nullptr), ComparerResult::FAILED_FETCHING_REMOTE);
}

// The same inventory is given for both sides, so no criterion can decide. The status then lists
// every amount, and gems spent, which has no item here, reads as 0.
TEST(InventoryKeyComparer, ReportsEveryValueItReadWhenBothAreEquivalent) {
    const auto side = Of({{"currency_trophies_max", 40},
                          {"currency_hardcurrency", 3},
                          {"currency_softcurrency", 20},
                          {"currency_softcurrency_total_spent", 5}});
    const InventoryKeyComparer comparer;
    EXPECT_EQ(comparer.ShouldKeepLocal(side, side), ComparerResult::LOCAL_IS_EQUIVALENT_TO_REMOTE);
    EXPECT_EQ(comparer.LastStatus(),
              "Local inventory is equivalent to remote. Local Trophies: 40. Local Gems: 3. Local "
              "Gold: 20. Local Gems Spent: 0. Local Gold Spent: 5. Remote Trophies: 40. Remote "
              "Gems: 3. Remote Gold: 20. Remote Gems Spent: 0. Remote Gold Spent: 5.");
}

// The count lifeTimeMissionsCount decides, and the remote save must have strictly more: at 5
// against 5 the local one stays.
TEST(MissionKeyComparer, KeepsTheSeasonSaveWithMoreMissionsAndRefusesUnreadableText) {
    const MissionKeyComparer comparer;
    const std::string three = R"({"lifeTimeMissionsCount":3})";
    const std::string five = R"({"lifeTimeMissionsCount":5})";
    EXPECT_TRUE(comparer.ShouldKeepRemote(three, five));
    EXPECT_FALSE(comparer.ShouldKeepRemote(five, three));
    EXPECT_FALSE(comparer.ShouldKeepRemote(five, five));
    // Unreadable or absent local text gives way to a readable remote save, but an unreadable
    // remote never replaces a readable local one.
    EXPECT_TRUE(comparer.ShouldKeepRemote(std::string("not json"), three));
    EXPECT_TRUE(comparer.ShouldKeepRemote(std::nullopt, three));
    EXPECT_FALSE(comparer.ShouldKeepRemote(three, "{broken"));
    // As the store keeps the record: inside {"value": ...}.
    const std::string storedThree = R"({"value":{"lifeTimeMissionsCount":3,"seasonId":"s"}})";
    const std::string storedFive = R"({"value":{"lifeTimeMissionsCount":5,"seasonId":"s"}})";
    EXPECT_TRUE(comparer.ShouldKeepRemote(storedThree, storedFive));
    EXPECT_FALSE(comparer.ShouldKeepRemote(storedFive, storedThree));
    // A stored record whose value is null counts as no local save, so the remote is kept.
    EXPECT_TRUE(comparer.ShouldKeepRemote(std::string(R"({"value":null})"), storedThree));
}

}  // namespace
}  // namespace game
