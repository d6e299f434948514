/*
 * Runs grants through the inventory manager and checks what they leave behind: balances, derived
 * entries such as maxima and gems spent, the order of the bus events, reward models, snapshots and
 * files on disk. A grant raises a before event, writes its resources with an added event for each
 * one written, and closes with an after event. Grants share state in the manager, such as the
 * count towards the next upload, the holds on reward events and the marks of duplicates. Restart
 * gives a new inventory over the stored data, so balances come back while holds start afresh.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "data/data_test.h"
#include "engine/async/main_thread.h"
#include "engine/storage/files.h"
#include "inventory/inventory_fixture.h"
#include "inventory/rewards/resource_center.h"
#include "inventory/rewards/reward_model.h"
#include "inventory/rewards/rewards_model_factory.h"
#include "inventory/user_data_snapshots.h"
#include "support/allocation_counter.h"

namespace game {
namespace {

using pellwick::data::testing::ErrorCapture;

// Adds a recorder of grant events to the inventory fixture and clears up what the tests attach or
// install. A test that wants the record calls Listen before its first grant.
class GrantPathTest : public testing::TypedInventoryTest {
protected:
    /// Writes the events of the bus in the order they arrive, as "before", "added <id> <n>" and
    /// "after".
    struct Journal : engine::Object {
        std::vector<std::string> lines;
        void Before(BeforeInventoryAddEvent) { lines.push_back("before"); }
        void Added(InventoryItemAddedEvent event) {
            // The id is read from the resource in the event, which already carries the normalised
            // form: a grant of "game.winstreak.winsCount" is recorded as "added
            // game_winstreak.winscount 2".
            lines.push_back("added " + event.resource->ResourceId() + " " +
                            std::to_string(event.resource->Quantity()));
        }
        void After(AfterInventoryAddEvent) { lines.push_back("after"); }
        // Receives the new balance first and then the signed difference, so 25 coins on top of 150
        // are recorded as "gold 175 25".
        void Changed(int32_t value, int32_t change) {
            lines.push_back("gold " + std::to_string(value) + " " + std::to_string(change));
        }
    };
    // Attaches one journal to the three bus events and to the value change of Gold alone. Call it
    // once per test, since TearDown detaches and destroys only the journal stored last.
    Journal& Listen() {
        Journal& journal = engine::New<Journal>();
        Bus().AddListener(&journal, &Journal::Before);
        Bus().AddListener(&journal, &Journal::Added);
        Bus().AddListener(&journal, &Journal::After);
        CurrencyAsset("Gold").OnCurrencyValueChanged().Add(&journal, &Journal::Changed);
        _journal = &journal;
        return journal;
    }
    // The callback comes off Gold's event before the journal it points to is destroyed. Clearing
    // the tables keeps prices installed by one test from reaching the next, and the base fixture
    // goes last because the steps before it still use the currency assets.
    void TearDown() override {
        if (_journal) {
            CurrencyAsset("Gold").OnCurrencyValueChanged().Remove(_journal, &Journal::Changed);
            engine::Object::DestroyImmediate(_journal);
        }
        ResourceCenter::InstallTables({});
        TypedInventoryTest::TearDown();
    }

private:
    Journal* _journal = nullptr;
};

TEST_F(GrantPathTest, WritesEveryResourceBetweenItsTwoEventsAndTellsTheCurrencies) {
    Journal& journal = Listen();
    // A new player starts with the catalogue's 150 coins and 10 gems.
    Grant({{"currency_softcurrency", 25},
           {"currency_trophies", 12},
           {"currency_hardcurrency", -13},
           {"chest_unknownbox", 1},
           {"game.winstreak.winsCount", 2}});
    EXPECT_EQ(Held("currency_softcurrency"), 175);
    EXPECT_EQ(Held("currency_trophies"), 12);
    EXPECT_EQ(Held("currency_trophies_max"), 12);
    EXPECT_EQ(Held("currency_hardcurrency"), -3) << "nothing stops a balance going below 0";
    // The part spent is kept as a positive total: a grant of -13 takes the gems from 10 to -3 and
    // adds 13 here.
    EXPECT_EQ(Held("currency_hardcurrency_total_spent"), 13);
    EXPECT_EQ(Held("game_winstreak.winscount"), 2) << "kept under the normalised id";
    // Gold's value change follows directly after its own added event, not at the end of the grant.
    // The chest leaves no line, and trophies and gems show no change line because the journal
    // listens to Gold's asset only.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{
                                 "before", "added currency_softcurrency 25", "gold 175 25",
                                 "added currency_trophies 12", "added currency_hardcurrency -13",
                                 "added game_winstreak.winscount 2", "after"}));
}

TEST_F(GrantPathTest, GrantsWhileTheRewardEventsAreHeldCarryTheHoldInBothEvents) {
    // Records only the flags each event carries, so that the same flag can be compared at both
    // ends of a grant.
    struct Seen : engine::Object {
        std::vector<std::string> seen;
        void Before(BeforeInventoryAddEvent event) {
            const RewardsVisibilityParams& shown = event.RewardsVisibilityParams;
            seen.push_back(std::string("before ") + (shown.enqueueRewards ? "held" : "free") +
                           (shown.addRewards ? " added" : ""));
        }
        void After(AfterInventoryAddEvent event) {
            seen.push_back(event.rewardsVisibilityParams.enqueueRewards ? "after held"
                                                                        : "after free");
        }
    };
    Seen& held = engine::New<Seen>();
    Bus().AddListener(&held, &Seen::Before);
    Bus().AddListener(&held, &Seen::After);
    RewardsVisibilityParams added;
    added.addRewards = true;
    Grant({{"currency_softcurrency", 5}}, added);
    {
        RewardEventsHold outer = manager->HoldRewardEvents();
        {
            RewardEventsHold inner = manager->HoldRewardEvents();
            Grant({{"currency_softcurrency", 5}}, added);
        }
        // The inner hold has ended by now but the outer one has not, so events must still count as
        // held. A plain flag cleared by the first release would fail here.
        EXPECT_TRUE(manager->RewardEventsHeld()) << "holds nest";
        Grant({{"currency_softcurrency", 5}});
    }
    EXPECT_FALSE(manager->RewardEventsHeld());
    Grant({{"currency_softcurrency", 5}});
    EXPECT_EQ(held.seen, (std::vector<std::string>{"before free added", "after free",
                                                   "before held added", "after held", "before held",
                                                   "after held", "before free", "after free"}));
    // Four grants of 5 on top of 150 give 170: a hold changes what the events say and not what is
    // written.
    EXPECT_EQ(Held("currency_softcurrency"), 170);
    Bus().RemoveListener(&held, &Seen::Before);
    Bus().RemoveListener(&held, &Seen::After);
    engine::Object::DestroyImmediate(&held);
}

// The holds sit in optionals so that the test can end each one at a chosen step. Resetting the
// first destroys a hold that was already moved from, which must not release the one now in the
// second. The last reset comes after the restart, when the inventory that gave the hold has been
// replaced.
TEST_F(GrantPathTest, AHoldOutlivingItsInventoryLetsGoOfNothing) {
    std::optional<RewardEventsHold> hold(manager->HoldRewardEvents());
    std::optional<RewardEventsHold> moved(std::move(*hold));
    hold.reset();
    EXPECT_TRUE(manager->RewardEventsHeld()) << "a hold moved away lets go only once";
    Restart();
    EXPECT_FALSE(manager->RewardEventsHeld()) << "a new inventory starts without holds";
    moved.reset();
    EXPECT_FALSE(manager->RewardEventsHeld());
}

TEST_F(GrantPathTest, AnEntryThatCannotBeResolvedIsLoggedAndTheRestDelivered) {
    ErrorCapture errors;
    // The chest stands first on purpose: the 7 coins after it arrive only if the failed entry does
    // not end the grant. Its quantity of 2 is what makes the error appear twice.
    std::vector<ResourcePtr> resources{
        InventoryResourceFactory::ResourceFromResourceId("chest_unknownbox", 2),
        std::make_shared<GoldInventoryResource>(7)};
    manager->AddResourcesToInventory(resources, {}, {});
    EXPECT_EQ(Held("currency_softcurrency"), 157);
    EXPECT_EQ(Held("chest_unknownbox"), 0) << "a chest is opened, never written";
    EXPECT_EQ(errors.Count("Unknown chest chest_unknownbox"), 2) << "once per unit";
    EXPECT_EQ(manager->GetQuantity(""), 0);
    EXPECT_EQ(errors.Count("resourceId is null"), 1);
}

TEST_F(GrantPathTest, KeepsTheAllTimeMaximumOfTrackedIdsOnly) {
    Grant({{"currency_trophies", 10}});
    Grant({{"currency_trophies", 2}});
    // The maximum follows the balance and not the largest single grant: 10 and then 2 give 12.
    EXPECT_EQ(manager->GetMaxQuantity("currency_trophies"), 12);
    manager->SetQuantity("currency_trophies", 5);
    EXPECT_EQ(manager->GetMaxQuantity("currency_trophies"), 12) << "a lower value keeps it";
    manager->SetMaxQuantity("currency_trophies", 3, true);
    EXPECT_EQ(manager->GetMaxQuantity("currency_trophies"), 3) << "only this lowers it";
    // The stored maximum is 3 while 5 trophies are held, so this read lifts it to 5. The loop
    // below depends on that, as it expects 5 too.
    EXPECT_EQ(CurrencyAsset("Trophies").MaxCurrencyReached(), 5)
        << "reading the currency's maximum raises it to the value first";

    if (engine::testing::AllocationCounter::Available()) {
        // The id is built before the counter starts, so that an allocation for its text is not
        // charged to the calls being measured.
        const std::string trophies = "currency_trophies";
        int32_t seen = 0;
        size_t allocations = 0;
        {
            engine::testing::AllocationCounter counter;
            for (int frame = 0; frame < 5; ++frame) {
                manager->UpdateMaxQuantity(trophies, false);
                seen = manager->GetMaxQuantity(trophies);
            }
            allocations = counter.Count();
        }
        EXPECT_EQ(seen, 5);
        EXPECT_EQ(allocations, 0u) << "reading a maximum every frame makes no key";
    }

    Grant({{"currency_softcurrency", 40}});
    EXPECT_EQ(manager->GetMaxQuantity("currency_softcurrency"), 0) << "not tracked here";
    EXPECT_EQ(Held("currency_softcurrency_max"), 0);
}

// The grant's snapshot of the inventory, which the reward page counts up from, is made in room
// kept before it: the room made as the race loads, or that of the oldest snapshot once fifteen
// are held. It still holds every item as the grant found it.
TEST_F(GrantPathTest, TheGrantsSnapshotIsMadeInRoomKeptBeforeIt) {
    Grant({{"currency_trophies", 3}, {"skin_pirate", 1}, {"emoji_thumbsup", 2}});
    auto& snapshots = engine::New<UserDataSnapshotsManager>();
    manager->userDataSnapshotsManager = &snapshots;
    // Counts the allocations of one snapshot alone. The count is read while the counter is still
    // alive.
    const auto takeOne = [&] {
        engine::testing::AllocationCounter counter;
        snapshots.AddCurrent();
        return counter.Count();
    };
    // The first pass takes a snapshot into the room made ahead, and the second into the room of
    // the oldest one, once the list is full.
    for (const bool fifteenHeld : {false, true}) {
        if (fifteenHeld) {
            // The loop ends only because the manager, now given the snapshots object, adds a
            // snapshot with each grant.
            while (snapshots.Snapshots().size() < UserDataSnapshotsManager::MAX_SNAPSHOTS)
                Grant({{"currency_softcurrency", 1}});
        } else {
            manager->KeepRoomForGrant();
            // The finish sets a won training bag before its grant: an item the room made as
            // the race loaded did not hold.
            inventory->SetQuantity("chest_trainingbag_of_the_first_race", 1, false);
        }
        RunUntilLanded();
        // Keeping this pointer stops the earlier snapshot from being freed, so a new one cannot
        // turn up at the same address and the comparison of pointers below is meaningful. Index 1
        // is the newest snapshot.
        const std::shared_ptr<UserDataSnapshot> before = snapshots.GetSnapshot(1);
        const size_t allocations = takeOne();
        if (engine::testing::AllocationCounter::Available()) EXPECT_EQ(allocations, 0u);
        EXPECT_EQ(snapshots.GetSnapshot(1)->Items(), inventory->Inventory()) << fifteenHeld;
        EXPECT_NE(snapshots.GetSnapshot(1), before);
        EXPECT_EQ(snapshots.GetSnapshot(1)->GetQuantity("skin_pirate"), 1);
    }
    EXPECT_EQ(snapshots.Snapshots().size(), UserDataSnapshotsManager::MAX_SNAPSHOTS);
    // The snapshot before, taken as the last grant began, keeps what it held.
    EXPECT_EQ(snapshots.GetSnapshot(1)->GetQuantity("currency_softcurrency"),
              Held("currency_softcurrency"));
    // Index 2 is the snapshot before the newest. The last grant added its one coin after that was
    // taken, hence the difference of 1.
    EXPECT_EQ(snapshots.GetSnapshot(2)->GetQuantity("currency_softcurrency"),
              Held("currency_softcurrency") - 1);
    // The manager was given a plain address, so it is cleared before the object is destroyed.
    manager->userDataSnapshotsManager = nullptr;
    engine::Object::DestroyImmediate(&snapshots);
}

// The room made as the race loads holds the grant's model: the factory that makes it (the
// first grant of a start made it otherwise), its lists, its map of origins with its keys and the
// selector's list of the ids being granted. The model is the one a factory without that room
// makes, and the grant pays what it did.
TEST_F(GrantPathTest, TheGrantsModelIsMadeInRoomKeptBeforeIt) {
    // The factory does not exist until a grant or KeepRoomForGrant makes it, so nothing may be
    // granted before this check.
    ASSERT_EQ(manager->RewardsFactory(), nullptr) << "no grant yet";
    manager->KeepRoomForGrant();
    RewardsModelFactory* factory = manager->RewardsFactory();
    ASSERT_NE(factory, nullptr);
    ASSERT_NE(factory->Selector(), nullptr) << "made by a new selector, as a first grant does";
    RunUntilLanded();
    std::vector<ResourcePtr> resources;
    for (const auto& [id, quantity] :
         std::vector<std::pair<std::string, int32_t>>{{"currency_softcurrency", 25},
                                                      {"currency_trophies", 12},
                                                      {"currency_hardcurrency", -13},
                                                      {"game.winstreak.winsCount", 2},
                                                      {"currency_softcurrency", 25}})
        resources.push_back(InventoryResourceFactory::ResourceFromResourceId(id, quantity));
    std::shared_ptr<RewardModel> model;
    size_t allocations = 0;
    {
        engine::testing::AllocationCounter counter;
        model = factory->GenerateRewards(resources, false);
        allocations = counter.Count();
    }
    if (engine::testing::AllocationCounter::Available()) EXPECT_EQ(allocations, 0u);

    // A second factory that never had room made for it serves as the reference. It shares the
    // selector, so any difference would come from the factory itself.
    RewardsModelFactory plain(factory->Selector());
    const std::shared_ptr<RewardModel> expected = plain.GenerateRewards(resources, false);
    EXPECT_EQ(model->ServerResources, expected->ServerResources);
    EXPECT_EQ(model->Products, expected->Products);
    // Entries are keyed by id and quantity, so the two grants of 25 coins share
    // "currency_softcurrency_25" and five resources leave four keys.
    ASSERT_EQ(model->GeneratedResourceToInitialResource.size(), 4u) << "the same gold twice";
    EXPECT_TRUE(std::equal(model->GeneratedResourceToInitialResource.begin(),
                           model->GeneratedResourceToInitialResource.end(),
                           expected->GeneratedResourceToInitialResource.begin(),
                           expected->GeneratedResourceToInitialResource.end()));
    // The map starts with the resource granted first. One sorted by key would start with the gems,
    // as "currency_h" comes before "currency_s".
    EXPECT_EQ(model->GeneratedResourceToInitialResource.begin()->first, "currency_softcurrency_25");
    EXPECT_EQ(model->GeneratedResourceToInitialResource.at("currency_softcurrency_25"),
              resources[4])
        << "the later of two equal resources is the origin";
    EXPECT_FALSE(factory->Selector()->HasInventoryResourceInCurrentRewardsBatch("currency"))
        << "the batch ended";
    EXPECT_NE(factory->GenerateRewards(resources, false), model) << "a model goes to one grant";

    manager->AddResourcesToInventory(resources, {}, {});
    EXPECT_EQ(manager->RewardsFactory(), factory) << "the grant used the factory made ahead";
    // Three models were generated from this list before the grant, yet the coins rise by 25 twice
    // and no more: making a model pays nothing.
    EXPECT_EQ(Held("currency_softcurrency"), 150 + 50);
    EXPECT_EQ(Held("currency_trophies"), 12);
    EXPECT_EQ(Held("currency_hardcurrency"), -3);
}

// The first skin is new and the second repeats it within the same grant, so only the second is
// compensated, with the 40 gems of the installed table. The mark belongs to the resource object
// and not to its id, which is why twice[0] and twice[1] differ although they look alike.
TEST_F(GrantPathTest, PaysGemsForACollectibleAlreadyOwnedOrRepeatedInTheGrant) {
    ResourceCenter::InstallTables({{"skin_pirate", 40, "", 0, 0, 0}});
    std::vector<ResourcePtr> twice{std::make_shared<SkinInventoryResource>("skin_pirate", 1),
                                   std::make_shared<SkinInventoryResource>("skin_pirate", 1)};
    manager->AddResourcesToInventory(twice, {}, {});
    ASSERT_EQ(twice.size(), 3u) << "the caller's list gains the compensation";
    EXPECT_EQ(twice[2]->ResourceId(), "currency_hardcurrency");
    EXPECT_EQ(Held("skin_pirate"), 2) << "the duplicate is still written";
    EXPECT_EQ(Held("currency_hardcurrency"), 10 + 40);
    EXPECT_EQ(manager->IsFromDuplicatedResourceId(twice[2]), "skin_pirate");
    EXPECT_TRUE(manager->IsDuplicated(twice[1]));
    EXPECT_FALSE(manager->IsDuplicated(twice[0]));

    Grant({{"skin_unpriced", 1}});
    // The first grant of this skin pays nothing and only the second is a duplicate. With no entry
    // in the table it adds 9999, so the gems reach 10 + 40 + 9999 = 10049.
    Grant({{"skin_unpriced", 1}});
    EXPECT_EQ(Held("currency_hardcurrency"), 10 + 40 + 9999) << "an unpriced duplicate pays 9999";
    manager->ResetDuplicatedItems();
    EXPECT_FALSE(manager->IsDuplicated(twice[1]));
}

TEST_F(GrantPathTest, AsksForAnUploadEveryTenthGrantOnly) {
    for (int i = 1; i <= 9; ++i) Grant({{"currency_softcurrency", 1}});
    EXPECT_EQ(manager->CurrentBatchCount(), 9);
    manager->SetQuantity("currency_softcurrency", 100);
    EXPECT_EQ(manager->CurrentBatchCount(), 9) << "a set is not a grant";
    // This is the tenth grant, so the count goes from 9 back to 0 instead of up to 10. The test
    // watches the count and not the upload itself.
    Grant({});
    EXPECT_EQ(manager->CurrentBatchCount(), 0) << "an empty grant still counts";
    Restart();
    EXPECT_EQ(manager->CurrentBatchCount(), 0);
    EXPECT_EQ(Held("currency_softcurrency"), 100) << "everything is still there after a restart";
}

/// Grants a trophy from inside every grant that writes gold, as features that react to a
/// grant do.
struct NestedGranter : engine::Object {
    InventoryManager* manager = nullptr;
    void OnAdded(InventoryItemAddedEvent event) {
        // The trophy granted below raises an added event that comes back to this listener. Without
        // this check the grants would nest without end.
        if (event.resource->ResourceId() != "currency_softcurrency") return;
        manager->AddResourceToInventory(std::make_shared<TrophiesInventoryResource>(1), {}, {});
    }
};

TEST_F(GrantPathTest, StoresAWholeGrantInOneWriteEvenWhenAListenerGrantsInsideIt) {
    NestedGranter& granter = engine::New<NestedGranter>();
    granter.manager = manager;
    Bus().AddListener(&granter, &NestedGranter::OnAdded);
    // Atomic because the hook may run on the disk worker's thread while the test runs on its own.
    std::atomic<int> writes = 0;
    engine::Files::SetFaultHook([&](engine::FileStep step, const std::filesystem::path& path) {
        // A rename is counted as one finished write, and the file name keeps the writes of other
        // stores out of the count. Returning 0 lets the step go ahead.
        if (step == engine::FileStep::Rename &&
            path.filename().string().find("PlayerInventory.Inventory") != std::string::npos)
            ++writes;
        return 0;
    });
    Grant({{"currency_softcurrency", 5},
           {"currency_hardcurrency", 5},
           {"currency_trophies", 5},
           {"currency_crowns", 5},
           {"energy_tickets", 5}});
    SettleNetwork();
    engine::Files::SetFaultHook(nullptr);
    Bus().RemoveListener(&granter, &NestedGranter::OnAdded);
    engine::Object::DestroyImmediate(&granter);
    EXPECT_EQ(writes.load(), 1) << "the nested grant's flush would store half of the outer one";
    // The grant itself brings 5 trophies and its gold entry sets off a nested grant of 1, so
    // neither is lost in the shared write.
    EXPECT_EQ(Held("currency_trophies"), 6);
    EXPECT_EQ(manager->CurrentBatchCount(), 2) << "the nested grant counts as a grant";
}

TEST_F(GrantPathTest, AGrantInsideAFrameReachesTheDiskFromTheDiskWorkerOnceTheFrameEnds) {
    const std::thread::id game = std::this_thread::get_id();
    std::mutex lock;
    std::vector<std::thread::id> writers;
    engine::Files::SetFaultHook([&](engine::FileStep step, const std::filesystem::path&) {
        if (step != engine::FileStep::Rename) return 0;
        // The hook can be entered from more than one thread, so the list of writers is changed
        // only under the lock.
        const std::lock_guard guard(lock);
        writers.push_back(std::this_thread::get_id());
        return 0;
    });
    // As a race's finish grants, from inside a frame of the game.
    engine::MainThread::Post([this] { Grant({{"currency_softcurrency", 25}}); });
    // Post only queues the grant; running a frame is what carries it out.
    RunFrames(1);
    RunUntilLanded();
    engine::Files::SetFaultHook(nullptr);
    // The loop below would pass on an empty list, so at least one write has to be seen first.
    ASSERT_FALSE(writers.empty()) << "the grant reached the disk";
    for (const std::thread::id writer : writers)
        EXPECT_NE(writer, game) << "the frame of the grant waited for the disk";
    // The balance is read by a new inventory, which shows that the worker stored the 25 coins and
    // did not merely rename a file.
    Restart();
    EXPECT_EQ(Held("currency_softcurrency"), 175);
}

TEST_F(GrantPathTest, ConsumesAForcedRemoteOrderAtStart) {
    // Each pair is the value before the restart and the value after it. A positive value is
    // replaced by -1 and not counted down, so 3 becomes -1 rather than 2, while 0 and -1 stay as
    // they are.
    const std::pair<int32_t, int32_t> cases[] = {{3, -1}, {0, 0}, {-1, -1}};
    for (const auto& [placed, left] : cases) {
        inventory->SetQuantity(InventoryManager::FORCE_REMOTE_INVENTORY, placed, true);
        Restart();
        EXPECT_EQ(Held(InventoryManager::FORCE_REMOTE_INVENTORY), left) << placed;
    }
}

}  // namespace
}  // namespace game
