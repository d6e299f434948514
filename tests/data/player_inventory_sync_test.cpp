// The player inventory service against the local server: the grant of a new player, the
// reconciliation at start, the upload of changed resources and the stored copies.

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "data/file_storage.h"
#include "data/inventory/inventory_comparers.h"
#include "data_test.h"
#include "inventory_fixture.h"
#include "support/allocation_counter.h"

namespace pellwick::data::testing {
namespace {

using nlohmann::json;
using services::ServiceStatus;

constexpr const char* kGold = "currency_softcurrency";
constexpr const char* kGems = "currency_hardcurrency";
constexpr const char* kTickets = "energy_tickets";
constexpr const char* kChest = "chest_vanitychest";
// The champ starts at level 1 of training on each of the four terrains.
const json kTrainingLevels = {
    {"training_run", 1}, {"training_swim", 1}, {"training_climb", 1}, {"training_fly", 1}};

/// `held` with the four starting training levels beside it.
json WithTraining(json held) {
    held.update(kTrainingLevels);
    return held;
}

json Body(const std::string& text) { return json::parse(text); }

/// {"id": quantity, ...} of a PATCH body's inventory.
json Sent(const json& body) {
    // An object compares without regard to the order of the list, and an id sent twice shows its
    // last quantity. The body must have the array, as operator[] on a const json does not check
    // for a missing key.
    json sent = json::object();
    for (const auto& item : body["inventory"])
        sent[item["resourceId"].get<std::string>()] = item["quantity"];
    return sent;
}

class InventorySync : public InventoryTest {
protected:
    std::filesystem::path StoredFile(const std::string& key) const {
        return folder / "saves/DataCacheLocal" / *FileStorage::SanitizeKey(key);
    }
    // Asks the server by a request of its own, past the service under test, so it shows what was
    // really stored there. It adds a GET to what Count sees, and a failed request reads as an
    // empty inventory.
    json ServerInventory() {
        // The route as the game's client reads it.
        auto task = engine::New<inventory::PlayerInventoryApiClient>(2).GetPlayerInventory();
        Await(task);
        json held = json::object();
        if (task.IsSucceeded() && task.Result()) {
            for (const auto& item : task.Result()->Items()) held[item.resourceId] = item.quantity;
        }
        return held;
    }
};

TEST_F(InventorySync, ANewPlayerIsGrantedTheInitialQuantitiesOnceAndTheyGoOutInOnePatch) {
    // Made but neither registered nor started: it must have no resources and refuse a read rather
    // than answer 0.
    inventory::PlayerInventoryService& unstarted = engine::New<inventory::PlayerInventoryService>();
    EXPECT_TRUE(unstarted.Config().Resources().empty());
    EXPECT_THROW(unstarted.GetQuantity(kGold), std::logic_error);
    engine::Object::DestroyImmediate(&unstarted);

    const auto response = Launch();
    EXPECT_EQ(response.Status(), ServiceStatus::SUCCESS) << response.GetLogFriendlyDetails();
    EXPECT_FALSE(response.Details()) << *response.Details();
    EXPECT_EQ(inventory->GetQuantity(kGold), 150);
    EXPECT_EQ(inventory->GetQuantity(kGems), 10);
    EXPECT_EQ(inventory->GetQuantity(kTickets), 5);
    EXPECT_EQ(inventory->GetQuantity(kChest), 1);
    // Four granted resources and four training levels make 8; the other 4 of the 12 configured ids
    // start at zero.
    EXPECT_EQ(inventory->Inventory().size(), 8u);  // zero initial quantities grant nothing
    EXPECT_EQ(inventory->Config().ResourcesKeys().size(), 12u);
    EXPECT_EQ(Count("GET", "/players-data/inventory"), 1u);

    // The start's upload ran before the grant; the grant's own save starts the quiet period,
    // and a focus change ends it at once.
    SettleNetwork();
    // Called for its side effect: it moves the mark of requests seen, so the next call answers the
    // PATCHes sent from here on.
    Patches();
    engine::Loop::SetFocus(false);
    SettleNetwork();
    const auto patches = Patches();
    ASSERT_EQ(patches.size(), 1u);
    EXPECT_EQ(Sent(Body(patches[0])),
              WithTraining({{kGold, 150}, {kGems, 10}, {kTickets, 5}, {kChest, 1}}));
    EXPECT_EQ(Body(patches[0])["resourcesToDelete"], json::array());
    EXPECT_TRUE(Optimized().DirtyInventoryKeys().empty());
    engine::Loop::SetFocus(true);
    SettleNetwork();
    EXPECT_TRUE(Patches().empty()) << "nothing was left to send";

    // Spending below the grant does not make the next start grant again.
    inventory->AddQuantity(kGold, -150);
    // Gold is held at 0 and the chest is not held at all; a grant that filled in whatever is
    // missing would bring the chest back.
    inventory->DeleteResource(kChest);
    Launch();
    EXPECT_EQ(inventory->GetQuantity(kGold), 0);
    EXPECT_EQ(inventory->GetQuantity(kChest), 0);
    EXPECT_EQ(inventory->GetQuantity(kGems), 10);
}

TEST_F(InventorySync, OnlyTheChangedResourcesGoOutOnceChangesHaveCalmedDown) {
    // With a window of 10 s, changes at 0 s and 5 s leave only 5 s of quiet at 10 s, so nothing
    // goes out; 6 s more make 11 s of quiet and the upload runs. The longest delay is set to 60 s
    // so that it does not force an upload first.
    settings->_debounceWindowMs = 10'000;
    settings->_debounceMaxDelayMs = 60'000;
    Launch();
    engine::Loop::SetFocus(false);  // sends the grant
    SettleNetwork();
    engine::Loop::SetFocus(true);
    SettleNetwork();
    Patches();

    inventory->AddQuantity(kGold, 25, true, "race");
    PassSeconds(5);
    inventory->DeleteResource(kChest);
    inventory->AddQuantity("chest_trainingbag", 2);
    PassSeconds(5);
    EXPECT_TRUE(Patches().empty()) << "the quiet period started again with each change";
    PassSeconds(6);
    const auto patches = Patches();
    ASSERT_EQ(patches.size(), 1u);
    const json body = Body(patches[0]);
    EXPECT_EQ(body["entityId"], "pellwick.quorvane");
    // Quantities go out as totals, 150 + 25 = 175, not as changes, and the deleted chest appears
    // in the other list instead.
    EXPECT_EQ(Sent(body), (json{{kGold, 175}, {"chest_trainingbag", 2}}));
    EXPECT_EQ(body["resourcesToDelete"], (json{kChest}));
    EXPECT_EQ(ServerInventory(),
              WithTraining({{kGold, 175}, {kGems, 10}, {kTickets, 5}, {"chest_trainingbag", 2}}));

    // A resource deleted and granted again before the upload goes as a quantity.
    inventory->DeleteResource(kTickets);
    inventory->AddQuantity(kTickets, 3);
    inventory->UploadNow();
    SettleNetwork();
    const auto again = Patches();
    ASSERT_EQ(again.size(), 1u);
    // Deleting drops the 5 held, so adding 3 gives 3 and not 8. The id must leave the list of
    // deletions, or the same PATCH would both set and delete it.
    EXPECT_EQ(Sent(Body(again[0])), (json{{kTickets, 3}}));
    EXPECT_EQ(Body(again[0])["resourcesToDelete"], json::array());
}

TEST_F(InventorySync, UnsentChangesSurviveAFailedUploadAndARestart) {
    Launch();
    SettleNetwork();
    // The answer stays set for the route until it is replaced, so the PATCH fails. SettleNetwork's
    // frames last 0 s and do not end the quiet period, so the grant is still unsent at this point.
    server->SetAnswer("players-data/inventory", 503, R"({"error":{"message":"busy"}})");
    inventory->AddQuantity(kGems, 7);
    inventory->UploadNow();
    SettleNetwork();
    // The eight ids of the grant are still marked, and the gems appear once although both the
    // grant and the later change marked them.
    EXPECT_EQ(Optimized().DirtyInventoryKeys(),
              (std::vector<std::string>{kGold, kGems, kTickets, kChest, "training_run",
                                        "training_swim", "training_climb", "training_fly"}));

    // Nothing sent during the quit can arrive, so the gold change and the marks must come back
    // from the saves.
    server->SetDown(true);
    inventory->AddQuantity(kGold, 1);
    Quit();
    server->SetDown(false);
    // Status 0 takes the set answer away, and the server handles the route itself again.
    server->SetAnswer("players-data/inventory", 0, "");
    Patches();
    const auto response = Launch();
    EXPECT_EQ(response.Status(), ServiceStatus::SUCCESS) << response.GetLogFriendlyDetails();
    SettleNetwork();
    const auto patches = Patches();
    ASSERT_FALSE(patches.empty());
    // The start may send more than one PATCH, so the last is read: gold 150 + 1, gems 10 + 7 and
    // the rest of the grant, which had not been acknowledged before.
    EXPECT_EQ(Sent(Body(patches.back())),
              WithTraining({{kGold, 151}, {kGems, 17}, {kTickets, 5}, {kChest, 1}}));
    EXPECT_TRUE(Optimized().DirtyInventoryKeys().empty());
}

TEST_F(InventorySync, HeldWritesReachTheDiskOnlyWhenTheLastHoldGoes) {
    Launch();
    SettleNetwork();
    const std::filesystem::path stored = StoredFile("PlayerInventory.Inventory");
    // Saving first means that an unchanged text shows the hold at work and not a write still
    // waiting. A missing file reads as an empty text and fails the check for the chest below.
    const auto onDisk = [&] {
        dataCache->Save();
        return engine::Files::Read(stored).value_or("");
    };
    const std::string before = onDisk();
    ASSERT_NE(before.find(kChest), std::string::npos);
    {
        // Both holds need a name: an unnamed one would end with its own statement. The inner ends
        // first, and the outer must go on holding.
        auto outer = inventory->HoldWrites();
        {
            auto inner = inventory->HoldWrites();
            inventory->AddQuantity(kGems, 7);
            inventory->SetQuantity("migration.Test", 1);
            inventory->DeleteResource(kChest);
        }
        EXPECT_TRUE(inventory->WritesHeld());
        inventory->AddQuantity(kGold, 1);
        inventory->UploadNow();
        // A flush of the store meanwhile writes the inventory as it was before the hold.
        EXPECT_EQ(onDisk(), before);
        EXPECT_EQ(inventory->GetQuantity(kGems), 17) << "the changes are in memory";
    }
    EXPECT_FALSE(inventory->WritesHeld());
    const std::string after = onDisk();
    EXPECT_EQ(after.find(kChest), std::string::npos);
    EXPECT_NE(after.find("migration.Test"), std::string::npos);
    SettleNetwork();
    EXPECT_EQ(Sent(Body(Patches().back()))[kGems], 17) << "the held upload went out";
    Quit();
    Launch();
    EXPECT_EQ(inventory->GetQuantity(kGems), 17);
    EXPECT_EQ(inventory->GetQuantity("migration.Test"), 1);
    EXPECT_EQ(inventory->GetQuantity(kChest), 0);
    EXPECT_EQ(inventory->GetQuantity(kGold), 151);
}

TEST_F(InventorySync, AChangeMadeWhileAPatchIsInFlightStaysMarked) {
    Launch();
    SettleNetwork();
    auto upload = Optimized().PerformSave();
    // Nothing waits between the start of the upload and this change, so the answer is handled
    // after the gems are marked again.
    inventory->AddQuantity(kGems, 1, false);
    Await(upload);
    ASSERT_TRUE(upload.Result());
    // Success may clear the ids that were sent, but the gems now stand at 11 against the 10 in the
    // body. Clearing them too would leave the server behind until their next change.
    EXPECT_EQ(Optimized().DirtyInventoryKeys(), (std::vector<std::string>{kGems}));
    EXPECT_EQ(ServerInventory()[kGems], 10) << "the body was written when the request started";
}

// Ids marked after an upload take the room of those it acknowledged, and a marking outside an
// upload is not kept for one: a grant marks what it changes without a heap allocation. What
// goes out is as before.
TEST_F(InventorySync, IdsMarkedAfterAnUploadTakeTheRoomOfThoseItAcknowledged) {
    Launch();
    inventory->UploadNow();
    SettleNetwork();
    ASSERT_TRUE(Optimized().DirtyInventoryKeys().empty()) << "the grant went out";
    Patches();
    size_t allocations = 0;
    {
        engine::testing::AllocationCounter counter;
        Optimized().MarkAllResourcesAsDirty();
        allocations = counter.Count();
    }
    if (engine::testing::AllocationCounter::Available()) EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(Optimized().DirtyInventoryKeys().size(), 8u);
    // Gold is marked already, so its change adds no ninth id, and the body written at the upload
    // carries the later quantity, 150 + 5.
    inventory->AddQuantity(kGold, 5, false);
    inventory->UploadNow();
    SettleNetwork();
    const auto patches = Patches();
    ASSERT_EQ(patches.size(), 1u);
    EXPECT_EQ(Sent(Body(patches[0])),
              WithTraining({{kGold, 155}, {kGems, 10}, {kTickets, 5}, {kChest, 1}}));
    EXPECT_TRUE(Optimized().DirtyInventoryKeys().empty());
}

// Room made ahead for resources new to the inventory (as a race loads, before the grant of its
// finish) takes their entries, their index and their marks for the upload: adding them then
// allocates nothing, and they are stored and sent as ever, after the entries held before.
TEST_F(InventorySync, ResourcesNewToTheInventoryAreAddedAndMarkedInRoomKeptBefore) {
    Launch();
    inventory->UploadNow();
    SettleNetwork();
    ASSERT_TRUE(Optimized().DirtyInventoryKeys().empty()) << "the grant went out";
    Patches();
    inventory::PlayerInventoryOptimizedController& store = Optimized();
    // At 21, 24 and 38 characters, the names outgrow the 15 that libstdc++ keeps inside a string,
    // and the last two outgrow the 22 of libc++ as well, so an ordinary copy would allocate.
    const std::vector<std::string> fresh = {"currency_trophies_max", "chest_trainingbag_slot_2",
                                            "training_pack_of_the_first_league_race"};
    store.KeepRoomForNewItems(fresh.size());
    RunUntilLanded();
    size_t allocations = 0;
    {
        // What a grant's change of a new resource does in the store, before it is told.
        engine::testing::AllocationCounter counter;
        for (size_t i = 0; i < fresh.size(); ++i) {
            store.MarkDirty(fresh[i]);
            store.Inventory().Add(fresh[i], int32_t(i) + 1);
        }
        allocations = counter.Count();
    }
    if (engine::testing::AllocationCounter::Available()) EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(store.DirtyInventoryKeys(), fresh);
    for (size_t i = 0; i < fresh.size(); ++i)
        EXPECT_EQ(inventory->GetQuantity(fresh[i]), int32_t(i) + 1) << fresh[i];
    EXPECT_TRUE(inventory->InventoryMap().contains(fresh[2]));
    EXPECT_EQ(inventory->InventoryMap().size(), 11u);

    inventory->UploadNow();
    SettleNetwork();
    const auto patches = Patches();
    ASSERT_EQ(patches.size(), 1u);
    EXPECT_EQ(Sent(Body(patches[0])), (json{{fresh[0], 1}, {fresh[1], 2}, {fresh[2], 3}}));
    const auto saved = engine::Files::Read(StoredFile("PlayerInventory.Inventory"));
    ASSERT_TRUE(saved);
    const json items = Body(*saved)["items"];
    ASSERT_EQ(items.size(), 11u) << *saved;
    for (size_t i = 0; i < fresh.size(); ++i) {
        // Entries 0 to 7 are those held before, so the new ones stand at 8, 9 and 10 in the order
        // of adding.
        EXPECT_EQ(items[8 + i], (json{{"resourceId", fresh[i]}, {"quantity", int32_t(i) + 1}}))
            << *saved;
    }
    Quit();
    Launch();
    EXPECT_EQ(inventory->GetQuantity(fresh[1]), 2) << "read back after a restart";
}

TEST_F(InventorySync, AReinstallTakesTheServersInventoryAndIsNotGrantedAgain) {
    Launch();
    inventory->AddQuantity(kGold, 500);
    inventory->UploadNow();
    SettleNetwork();
    Wipe();
    const auto response = Launch();
    EXPECT_EQ(response.Status(), ServiceStatus::SUCCESS);
    EXPECT_EQ(response.Details().value_or(""), "REMOTE_IS_MORE_ADVANCED");
    // 150 granted + 500 added; a second grant on top would show 800.
    EXPECT_EQ(inventory->GetQuantity(kGold), 650);
    EXPECT_EQ(inventory->Inventory().size(), 8u);

    // Adopted and written at once: a kill now loses nothing.
    const auto saved = engine::Files::Read(StoredFile("PlayerInventory.Inventory"));
    ASSERT_TRUE(saved);
    EXPECT_NE(saved->find("\"quantity\":650"), std::string::npos) << *saved;
}

TEST_F(InventorySync, ADeviceAheadOfTheServerSendsEverythingItHolds) {
    Launch();
    SettleNetwork();
    inventory->AddQuantity("chest_trainingbag", 1, true);
    Quit();
    // The server forgets the player's inventory, as a server restored from an older copy would.
    server->SetAnswer("players-data/inventory", 200, R"({"items":[]})");
    const auto response = Launch();
    server->SetAnswer("players-data/inventory", 0, "");
    EXPECT_EQ(response.Details().value_or(""), "LOCAL_IS_MORE_ADVANCED");
    SettleNetwork();
    const auto patches = Patches();
    ASSERT_FALSE(patches.empty());
    // The whole inventory goes, the eight entries of the grant and the training bag, since the
    // server's answer at the start held none of it.
    EXPECT_EQ(Sent(Body(patches.back())).size(), 9u);
}

TEST_F(InventorySync, TheSettingsComparerDecidesWhichCopyIsMoreAdvanced) {
    Launch();
    Quit();
    // The server's copy holds fewer entries but more gold.
    server->SetAnswer("players-data/inventory", 200,
                      R"({"items":[{"resourceId":"currency_softcurrency","quantity":999}]})");
    // The device holds eight entries with 150 gold, the server one entry with 999. By number of
    // entries the device would win; by gold the server does.
    auto& byGold = engine::New<inventory::MaxResourceInventoryComparer>();
    byGold._resourceId = kGold;
    // Set before Launch because the copies are compared during the start; TearDown clears the
    // pointer again.
    settings->_inventoryComparer = &byGold;
    const auto response = Launch();
    EXPECT_EQ(response.Details().value_or(""), "REMOTE_IS_MORE_ADVANCED");
    EXPECT_EQ(inventory->GetQuantity(kGold), 999);
    // The winning copy replaces the other whole: the seven other resources are neither merged in
    // nor granted again.
    EXPECT_EQ(inventory->Inventory().size(), 1u);
}

TEST_F(InventorySync, TheLegacyKeyIsAdoptedWhenItHoldsMore) {
    Launch();
    SettleNetwork();
    Quit();
    // An earlier version kept the inventory as one key of the player's data.
    Start(engine::New<DataCacheLocal>())
        .SetStringInFile(
            "inventory",
            R"({"items":[{"resourceId":"a","quantity":1},{"resourceId":"b","quantity":2},)"
            R"({"resourceId":"c","quantity":3},{"resourceId":"d","quantity":4},)"
            R"({"resourceId":"e","quantity":5},{"resourceId":"f","quantity":6},)"
            R"({"resourceId":"g","quantity":7},{"resourceId":"h","quantity":8},)"
            R"({"resourceId":"i","quantity":9}]})");
    services::ServicesManager::Instance().GetService<DataCacheLocal>(true)->Save();
    const auto response = Launch();
    // Two choices are reported: the old key's nine entries beat the eight stored, and the copy
    // then adopted beats the server's.
    EXPECT_EQ(response.Details().value_or(""),
              "FALLBACK_ON_OTHER_INVENTORY,LOCAL_IS_MORE_ADVANCED");
    EXPECT_EQ(inventory->GetQuantity("e"), 5);
    EXPECT_EQ(inventory->GetQuantity(kGold), 150) << "the adopted copy held no initial resource";
}

TEST_F(InventorySync, AFailedFetchStopsOnlyAStartWithoutAStoredInventory) {
    server->SetAnswer("players-data/inventory", 500, R"({"error":{"message":"down"}})");
    auto response = Launch();
    // Without a stored copy, a grant could hide or overwrite what the server holds, so the start
    // fails instead.
    EXPECT_EQ(response.Status(), ServiceStatus::FAILURE);
    EXPECT_EQ(response.Details().value_or(""), "FAILED_FETCHING_REMOTE");
    EXPECT_TRUE(inventory->Inventory().empty())
        << "nothing is granted before the server's copy is known";

    // Valid JSON without "items" counts as a failed fetch, not as an empty inventory, which would
    // lead to a grant.
    server->SetAnswer("players-data/inventory", 200, R"({"other":[]})");
    response = Launch();
    EXPECT_EQ(response.Status(), ServiceStatus::FAILURE);

    server->SetAnswer("players-data/inventory", 0, "");
    // This start leaves a stored inventory behind, so the next failed fetch meets the other case.
    Launch();
    server->SetAnswer("players-data/inventory", 200, "not json");
    response = Launch();
    EXPECT_EQ(response.Status(), ServiceStatus::SUCCESS);
    EXPECT_EQ(response.Details().value_or(""), "FAILED_FETCHING_REMOTE");
    EXPECT_EQ(inventory->GetQuantity(kGold), 150);
}

TEST_F(InventorySync, ADamagedStoredInventoryReadsAsNoneAndIsFetchedAgain) {
    Launch();
    inventory->AddQuantity(kGold, 5);
    inventory->UploadNow();
    SettleNetwork();
    Quit();
    // Cut after Quit, as a running store could write the file whole again.
    std::filesystem::resize_file(StoredFile("PlayerInventory.Inventory"), 9);
    const auto response = Launch();
    EXPECT_EQ(response.Status(), ServiceStatus::SUCCESS) << response.GetLogFriendlyDetails();
    // 155 can only have come from the server, which got it before the quit; a new grant would show
    // 150.
    EXPECT_EQ(inventory->GetQuantity(kGold), 155);
}

// Each round breaks one step of the write, checks that the old file is untouched, then lifts the
// fault and waits for the new quantity to arrive. Gold grows by 20 a round, so five rounds from
// 150 end at 250.
TEST_F(InventorySync, AFailedWriteAtAnyStepKeepsTheSavedInventoryWholeAndTheGameGoesOn) {
    Launch();
    const std::filesystem::path file = StoredFile("PlayerInventory.Inventory");
    const std::optional<engine::FileStep> steps[] = {
        engine::FileStep::Open, engine::FileStep::Write, engine::FileStep::Sync,
        engine::FileStep::Rename, std::nullopt};  // none: a full disk
    int32_t expected = inventory->GetQuantity(kGold);
    for (const auto& step : steps) {
        const int label = step ? int(*step) : -1;
        inventory->UploadNow();
        SettleNetwork();
        const auto before = engine::Files::Read(file);
        ASSERT_TRUE(before) << label;
        if (step) {
            engine::Files::SetFaultHook([at = *step, file](engine::FileStep now,
                                                           const std::filesystem::path& path) {
                // The name is compared by its start, so a temporary file named after the stored
                // one is caught too; other files get 0, no fault, and are written as usual.
                return now == at && path.filename().string().starts_with(file.filename().string())
                           ? EIO
                           : 0;
            });
        } else {
            engine::Files::SetDiskFull(true);
        }
        expected = inventory->AddQuantity(kGold, 20);
        inventory->UploadNow();
        PassSeconds(2);
        // Compares the whole text, so a file left missing, empty or half written fails here.
        EXPECT_EQ(engine::Files::Read(file), before) << label;
        engine::Files::SetFaultHook(nullptr);
        engine::Files::SetDiskFull(false);
        PassSeconds(2);  // the store writes again what it could not
        const auto after = engine::Files::Read(file);
        ASSERT_TRUE(after) << label;
        EXPECT_NE(after->find(fmt::format("\"quantity\":{}", expected)), std::string::npos)
            << label;
    }
    Quit();
    Launch();
    EXPECT_EQ(inventory->GetQuantity(kGold), expected);
}

TEST_F(InventorySync, TheDataCacheControllerKeepsTheWholeInventoryAsOnePlayerDataKey) {
    settings->_useInventoryRoutes = false;
    Launch();
    // The count covers all requests of the test, so 1 here and still 1 after the second start
    // means that the later start asked for nothing.
    EXPECT_EQ(Count("GET", "/players-data/inventory"), 1u) << "an empty inventory asks the server";
    EXPECT_EQ(inventory->GetQuantity(kGold), 150);
    inventory->AddQuantity(kGold, 1);
    engine::Loop::SetFocus(false);
    SettleNetwork();
    engine::Loop::SetFocus(true);
    SettleNetwork();
    bool uploaded = false;
    for (const auto& request : server->Requests()) {
        // The inventory is JSON text inside a JSON string, so its quotes arrive escaped. 151
        // exists only after the change above, so the search may cover the requests from the start
        // of the test.
        if (request.method == "POST" && request.path.find("players-data/bulk") != std::string::npos)
            uploaded |= request.body.find(R"(\"quantity\":151)") != std::string::npos;
    }
    EXPECT_TRUE(uploaded) << "the inventory key went out with the player's data";

    Launch();
    EXPECT_EQ(Count("GET", "/players-data/inventory"), 1u) << "a stored inventory is not fetched";
    EXPECT_EQ(inventory->GetQuantity(kGold), 151);
}

TEST_F(InventorySync, WithOnlineSavingOffTheServerIsNeverAsked) {
    settings->_saveDataOnline = false;
    const auto response = Launch();
    EXPECT_EQ(response.Status(), ServiceStatus::SUCCESS);
    EXPECT_EQ(inventory->GetQuantity(kGold), 150);
    inventory->UploadNow();
    SettleNetwork();
    EXPECT_EQ(Count("GET", "/players-data/inventory") + Count("PATCH", "/players-data/inventory"),
              0u);
    // UploadNow without online saving must leave the marks, or the eight ids would not be known as
    // unsent later.
    EXPECT_EQ(Optimized().DirtyInventoryKeys().size(), 8u) << "kept for when it is turned on";
}

}  // namespace
}  // namespace pellwick::data::testing
