#include "data/batch_manager.h"

#include <functional>
#include <thread>

#include "data/data_cache_local.h"
#include "data/file_storage.h"
#include "data_test.h"
#include "engine/async/completion_source.h"
#include "engine/async/workers.h"
#include "engine/storage/files.h"
#include "services/core/services_manager_events.h"
#include "support/allocation_counter.h"
#include "support/held_disk.h"

namespace pellwick::data::batching {
namespace {

struct Event {
    std::string name;
    int value = 0;
};
REGISTER_TYPE(Event) { type.Field("name", &Event::name).Field("value", &Event::value); }

class BatchManagerTest : public testing::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        services::ServicesManagerEvents::Clear();
        Start();
    }
    void TearDown() override {
        for (auto* manager : managers) manager->Dispose();
        store->ResetService();
        DataTest::TearDown();
    }
    void Start() {
        if (store) store->ResetService();
        store = &engine::New<DataCacheLocal>();
        (void)store->AsyncInit().Result();
    }
    /// Runs frames past the store's delayed write until the disk worker has written it.
    static void WaitUntilWritten() {
        RunFrames(60);
        while (engine::Workers::InFlight() > 0) {
            RunFrames(1, 0.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    /// A manager whose processing answers from `answers` by batch id (RETRY when not named).
    BatchManager<Event>& Manager(BatchOptions options) {
        auto& manager = engine::New<BatchManager<Event>>(
            *store,
            [this](std::shared_ptr<const Batch<Event>> batch) {
                seen.push_back(*batch);
                const auto found = answers.find(batch->id);
                return engine::Task<BATCH_RESPONSE>::FromResult(
                    found == answers.end() ? BATCH_RESPONSE::RETRY : found->second);
            },
            std::move(options), "Analytics");
        managers.push_back(&manager);
        return manager;
    }
    /// A manager whose processing answers `answer` to every batch.
    BatchManager<Event>& Answering(BATCH_RESPONSE answer, BatchOptions options,
                                   const char* name = "Analytics") {
        auto& manager = engine::New<BatchManager<Event>>(
            *store,
            [answer](std::shared_ptr<const Batch<Event>>) {
                return engine::Task<BATCH_RESPONSE>::FromResult(answer);
            },
            std::move(options), name);
        managers.push_back(&manager);
        return manager;
    }
    /// Batches of at most `limit` + 1 entries; a limit of 0 is a manager with a time limit only.
    static BatchOptions Sized(uint32_t limit, uint32_t batches = 100) {
        if (limit == 0) return BatchOptions::WithTimeLimitOnly(60, "events", batches, 0);
        return BatchOptions::WithSizeLimitOnly(limit, "events", batches, 0);
    }

    DataCacheLocal* store = nullptr;
    std::vector<BatchManager<Event>*> managers;
    std::map<std::string, BATCH_RESPONSE> answers;
    std::vector<Batch<Event>> seen;
    std::shared_ptr<const Batch<Event>> handed;  // the last batch a sharing manager was given
};

TEST_F(BatchManagerTest, ABatchClosesOnceItHoldsOneMoreThanTheLimit) {
    const struct {
        uint32_t limit;
        int entries;
        size_t batches;
    } cases[] = {{60, 61, 1}, {60, 62, 2}, {0, 3, 3}};
    for (const auto& c : cases) {
        store->DeleteDataCache();
        auto& manager = Manager(Sized(c.limit));
        for (int i = 0; i < c.entries; ++i) EXPECT_FALSE(manager.AddToBatch({"tap", i}).empty());
        EXPECT_EQ(manager.BatchIds().size(), c.batches) << c.limit << " " << c.entries;
        manager.Dispose();
    }
}

TEST_F(BatchManagerTest, AFullStoreDiscardsNewEntriesAndKeepsWhatItHas) {
    testing::ErrorCapture errors;
    auto& manager = Manager(Sized(1, 2));
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(manager.AddToBatch({"e", i}).empty()) << i;
    EXPECT_EQ(manager.AddToBatch({"e", 4}), "");
    EXPECT_EQ(errors.Count("Max batches reached, entry discarded."), 1);
    EXPECT_EQ(manager.BatchIds().size(), 2u);
}

TEST_F(BatchManagerTest, FlushesGoNewestFirstAndKeepWhatIsRetriedWithItsAttempts) {
    auto& manager = Manager(Sized(0));
    const std::string older = manager.AddToBatch({"old", 1});
    const std::string newer = manager.AddToBatch({"new", 2});
    answers[older] = BATCH_RESPONSE::REMOVE;
    manager.Flush();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].id, newer);
    EXPECT_EQ(manager.BatchIds(), std::vector<std::string>{newer});
    EXPECT_FALSE(store->HasDataKey(older));
    store->Save();

    // The next launch finds the retried batch with its attempt counted.
    Start();
    seen.clear();
    auto& again = Manager(Sized(0));
    again.Flush();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].id, newer);
    EXPECT_EQ(seen[0].attempts, 2);
    EXPECT_EQ(seen[0].itemsToBatch[0].name, "new");
}

TEST_F(BatchManagerTest, StoppingTheQueueLeavesOlderBatchesAndAFlushDuringAFlushReturns) {
    auto gate = std::make_shared<engine::CompletionSource<BATCH_RESPONSE>>();
    int calls = 0;
    auto& manager = engine::New<BatchManager<Event>>(
        *store,
        [&](std::shared_ptr<const Batch<Event>>) {
            ++calls;
            return gate->Task();
        },
        Sized(0), "Analytics");
    managers.push_back(&manager);
    manager.AddToBatch({"a", 1});
    manager.AddToBatch({"b", 2});
    const engine::Task<void> first = manager.Flush();
    EXPECT_TRUE(manager.Flush().IsCompleted());
    EXPECT_EQ(calls, 1);
    gate->TrySetResult(BATCH_RESPONSE::STOP_PROCESSING_QUEUE);
    RunFrames(1);
    EXPECT_TRUE(first.IsCompleted());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(manager.BatchIds().size(), 2u);
}

TEST_F(BatchManagerTest, OptionsAreCappedAndChecked) {
    const BatchOptions options = BatchOptions::WithSizeAndTimeLimit(120, 5, "s", 100000, 0);
    EXPECT_EQ(options.TimeFrameInSeconds(), 90);
    EXPECT_EQ(options.MaxBatchesToKeep(), 50000);
    const auto message = [](const std::function<void()>& make) -> std::string {
        try {
            make();
        } catch (const std::invalid_argument& error) {
            return error.what();
        }
        return "";
    };
    EXPECT_EQ(message([] { BatchOptions::WithSizeAndTimeLimit(0, 0, "s", 1, 0); }),
              "Either a time or items limit must be used to use the BatchManager.");
    EXPECT_NE(message([] {
                  BatchOptions::WithTimeLimitOnly(5, "", 1, 0);
              }).find("You must provide a non null nor empty string"),
              std::string::npos);
    EXPECT_NE(message([&] {
                  engine::New<BatchManager<Event>>(*store, nullptr, Sized(1), "Analytics");
              }).find("No processBatchFunction has been provided"),
              std::string::npos);
}

TEST_F(BatchManagerTest, TheTimerFlushesEveryTimeFrameUntilDisposed) {
    auto& manager = Manager(BatchOptions::WithTimeLimitOnly(2, "events", 10, 0));
    manager.AddToBatch({"a", 1});
    manager.Flush();
    EXPECT_EQ(seen.size(), 1u);
    Wait(2.1);
    EXPECT_EQ(seen.size(), 2u);
    manager.Dispose();
    Wait(4.5);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(BatchManagerTest, RoundsOfTheTimerWithNothingStoredCostNothingAndAStoredEntryIsStillSent) {
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    auto& manager = Manager(BatchOptions::WithTimeLimitOnly(1, "events", 10, 0));
    answers[manager.AddToBatch({"a", 1})] = BATCH_RESPONSE::REMOVE;
    manager.Flush();
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_TRUE(manager.BatchIds().empty());
    Wait(1.5);  // a first quiet round fills the engine's pools
    size_t allocations = 0;
    for (int frame = 0; frame < 80; ++frame) {  // four more rounds
        engine::testing::AllocationCounter counter;
        RunFrames(1, 0.05);
        allocations += counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(seen.size(), 1u) << "nothing stored, nothing handed on";
    const std::string id = manager.AddToBatch({"b", 2});
    answers[id] = BATCH_RESPONSE::REMOVE;
    Wait(1.1);
    ASSERT_EQ(seen.size(), 2u) << "the timer still runs after quiet rounds";
    EXPECT_EQ(seen.back().id, id);
    EXPECT_TRUE(manager.BatchIds().empty());
}

// A race's finish adds a dozen entries to the open batch in one frame, their texts made on a
// worker: an entry costs the game's thread no copy of the batch's id and no step of the entries'
// growth, only what the stored text takes as it doubles.
TEST_F(BatchManagerTest, AnEntryAddedToAnOpenBatchCostsNoBlockOfItsOwn) {
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    std::shared_ptr<const Batch<Event>> stored;
    const auto addCost = [&](int entries) {
        auto& manager =
            Manager(BatchOptions::WithSizeLimitOnly(60, "adds" + std::to_string(entries), 100, 0));
        manager.AddToBatch({"opens the batch", 0});
        std::vector<std::pair<Event, std::string>> made;
        for (int i = 1; i <= entries; ++i) {
            Event entry{"an event whose name does not fit in a short string", i};
            std::string text;
            engine::AppendJsonValue(text, &entry, engine::TypeOf<Event>());
            made.emplace_back(std::move(entry), std::move(text));
        }
        size_t allocations = 0;
        {
            const engine::testing::AllocationCounter counter;
            for (auto& [entry, text] : made) manager.AddToBatch(std::move(entry), text);
            allocations = counter.Count();
        }
        stored = store->GetObject<Batch<Event>>(manager.BatchIds().back());
        return allocations;
    };
    const size_t few = addCost(4);
    const size_t many = addCost(40);
    EXPECT_LT(many, few + 8) << "each entry added allocated";
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->Count(), 41);
    for (int i = 0; i < 41; ++i) EXPECT_EQ(stored->Items()[size_t(i)].value, i);
}

TEST_F(BatchManagerTest, AFlushHandsOnTheStoredBatchWithoutCopyingItsEntries) {
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    // The game thread's allocations in a flush that sends one batch of `entries` entries.
    const auto flushCost = [&](int entries) {
        auto& manager = engine::New<BatchManager<Event>>(
            *store,
            [this](std::shared_ptr<const Batch<Event>> batch) {
                handed = std::move(batch);
                return engine::Task<BATCH_RESPONSE>::FromResult(BATCH_RESPONSE::REMOVE);
            },
            BatchOptions::WithSizeLimitOnly(100, "events" + std::to_string(entries), 100, 0),
            "Analytics");
        managers.push_back(&manager);
        for (int i = 0; i < entries; ++i) {
            manager.AddToBatch({"an event whose name does not fit in a short string", i});
        }
        engine::testing::AllocationCounter counter;
        manager.Flush();
        const size_t made = counter.Count();
        EXPECT_EQ(handed->itemsToBatch.size(), size_t(entries));
        EXPECT_TRUE(manager.BatchIds().empty()) << "sent and removed";
        return made;
    };
    // A copy of the batch would cost at least one allocation for each entry's long name, 38
    // more for the larger batch; what a flush allocates besides grows with the batch by steps
    // (containers doubling), far below that.
    const size_t small = flushCost(2);
    const size_t large = flushCost(40);
    EXPECT_LT(large, small + 38) << "the flush copies the batch's entries";
}

// A flush reads each stored batch back, marks its attempt in the stored text and hands it on in
// room that it keeps: once a first flush has made that room, handing on batches that stay costs
// the game's thread nothing, and the stored text still counts every attempt.
TEST_F(BatchManagerTest, AFlushOfBatchesThatStayWorksInRoomItKeeps) {
    auto& manager =
        Answering(BATCH_RESPONSE::RETRY, BatchOptions::WithSizeLimitOnly(1, "kept", 100, 0));
    for (int i = 0; i < 6; ++i)
        manager.AddToBatch({"an event whose name does not fit in a short string", i});
    ASSERT_EQ(manager.BatchIds().size(), 3u);
    for (int round = 0; round < 2; ++round) manager.Flush();
    const bool counts = engine::testing::AllocationCounter::Available();
    size_t allocations = 0;
    for (int round = 0; round < 3; ++round) {
        engine::testing::AllocationCounter counter;
        manager.Flush();
        allocations += counter.Count();
    }
    if (counts) EXPECT_EQ(allocations, 0u);
    for (const std::string& id : manager.BatchIds()) {
        EXPECT_NE(store->GetStringFromFile(id).value_or("").find("\"attempts\":5"),
                  std::string::npos)
            << id;
    }
    // What the next launch reads back is the batch with its five attempts.
    store->Save();
    Start();
    const auto batch = store->GetObject<Batch<Event>>(manager.BatchIds().front());
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->attempts, 5);
    EXPECT_EQ(batch->itemsToBatch.size(), 2u);
}

// Batches sent away go from the store: each file is deleted, the list of ids stored again and
// the store's delayed write made on the disk worker, and once a first round has made the room
// for it, a round costs the game's thread nothing.
TEST_F(BatchManagerTest, AFlushThatSendsItsBatchesAwayDeletesAndListsThemInRoomItKeeps) {
    auto& manager =
        Answering(BATCH_RESPONSE::REMOVE, BatchOptions::WithSizeLimitOnly(1, "sent", 100, 0));
    const bool counts = engine::testing::AllocationCounter::Available();
    size_t allocations = 0;
    std::vector<std::string> sent;
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 6; ++i)
            manager.AddToBatch({"an event whose name does not fit in a short string", i});
        sent = manager.BatchIds();
        ASSERT_EQ(sent.size(), 3u);
        WaitUntilWritten();
        {
            engine::testing::AllocationCounter counter;
            const engine::Task<void> flush = manager.Flush();
            WaitUntilWritten();
            ASSERT_TRUE(flush.IsCompleted());
            if (round >= 2) allocations += counter.Count();
        }
        EXPECT_TRUE(manager.BatchIds().empty()) << round;
    }
    if (counts) EXPECT_EQ(allocations, 0u);
    // On disk: no batch file is left, and the list names none.
    for (const std::string& id : sent)
        EXPECT_FALSE(engine::Files::Exists(FileStorage::StoragePath() / id)) << id;
    EXPECT_EQ(engine::Files::Read(FileStorage::StoragePath() / "BatchManager_batches_sent")
                  .value_or("<none>"),
              "{\"value\":[]}");
}

// An analytics batch opens again in a race's finish after the one before it was sent: the new
// batch, its id, its entry in the list and its stored text take the room of the one sent, and
// what is stored is the new batch whole, under a new id.
TEST_F(BatchManagerTest, ABatchOpenedAfterOneWasSentTakesTheRoomOfTheSentOne) {
    auto& manager =
        Answering(BATCH_RESPONSE::REMOVE, BatchOptions::WithSizeLimitOnly(20, "again", 100, 0));
    const auto entries = [](int from) {
        std::vector<std::pair<Event, std::string>> made;
        for (int i = from; i < from + 10; ++i) {
            Event entry{"an event whose name does not fit in a short string", i};
            std::string text;
            engine::AppendJsonValue(text, &entry, engine::TypeOf<Event>());
            made.emplace_back(std::move(entry), std::move(text));
        }
        return made;
    };
    std::string sent;
    for (int round = 0; round < 2; ++round) {
        for (auto& [entry, text] : entries(10 * round)) manager.AddToBatch(std::move(entry), text);
        sent = manager.BatchIds().back();
        WaitUntilWritten();
        const engine::Task<void> flush = manager.Flush();
        WaitUntilWritten();
        ASSERT_TRUE(flush.IsCompleted());
        ASSERT_TRUE(manager.BatchIds().empty());
    }
    auto made = entries(100);
    size_t allocations = 0;
    {
        const engine::testing::AllocationCounter counter;
        for (auto& [entry, text] : made) manager.AddToBatch(std::move(entry), text);
        allocations = counter.Count();
    }
    if (engine::testing::AllocationCounter::Available()) EXPECT_EQ(allocations, 0u);
    ASSERT_EQ(manager.BatchIds().size(), 1u);
    const std::string id = manager.BatchIds()[0];
    EXPECT_NE(id, sent);
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    WaitUntilWritten();
    const auto batch = store->GetObject<Batch<Event>>(id);
    ASSERT_TRUE(batch);
    EXPECT_EQ(engine::Files::Read(FileStorage::StoragePath() / id).value_or(""),
              DataCacheLocal::ObjectText(*batch));
    EXPECT_EQ(
        engine::Files::Read(FileStorage::StoragePath() / "BatchManager_batches_again").value_or(""),
        "{\"value\":[\"" + id + "\"]}");
    EXPECT_FALSE(engine::Files::Exists(FileStorage::StoragePath() / sent));
    Start();
    const auto reread = store->GetObject<Batch<Event>>(id);
    ASSERT_TRUE(reread);
    ASSERT_EQ(reread->Count(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(reread->Items()[size_t(i)].value, 100 + i);
    EXPECT_EQ(reread->Attempts(), 0);
}

// A flush made while the disk worker is busy with other work, as on a loaded machine, leaves
// its commits waiting unwritten behind it. The first rounds here go at the disk's pace (each
// batch answered once the deletion before it is on disk), so that their room is only what such
// rounds need: a flush with the disk held still costs the game's thread nothing.
TEST_F(BatchManagerTest, AFlushWhileTheDiskWorkerIsBehindWorksInRoomItKeeps) {
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    bool paced = true;
    std::vector<engine::CompletionSource<BATCH_RESPONSE>> replies;
    auto& manager = engine::New<BatchManager<Event>>(
        *store,
        [&](std::shared_ptr<const Batch<Event>>) {
            if (!paced) return engine::Task<BATCH_RESPONSE>::FromResult(BATCH_RESPONSE::REMOVE);
            return replies.emplace_back().Task();
        },
        BatchOptions::WithSizeLimitOnly(1, "behind", 100, 0), "Analytics");
    managers.push_back(&manager);
    const auto fill = [&] {
        for (int i = 0; i < 6; ++i)
            manager.AddToBatch({"an event whose name does not fit in a short string", i});
        ASSERT_EQ(manager.BatchIds().size(), 3u);
        Wait(1);  // stored on disk
    };
    for (int round = 0; round < 3; ++round) {
        fill();
        const engine::Task<void> flush = manager.Flush();
        for (size_t answered = 0; !flush.IsCompleted(); ++answered) {
            Settle();
            ASSERT_EQ(replies.size(), answered + 1);
            replies.back().TrySetResult(BATCH_RESPONSE::REMOVE);
        }
        Wait(1);
        replies.clear();
    }
    paced = false;
    for (int round = 0; round < 2; ++round) {
        fill();
        engine::testing::HeldDisk busy;
        engine::testing::AllocationCounter counter;
        const engine::Task<void> flush = manager.Flush();
        EXPECT_EQ(counter.Count(), 0u) << round;
        EXPECT_TRUE(flush.IsCompleted());
        busy.Open();
        Wait(1);
        EXPECT_TRUE(manager.BatchIds().empty()) << round;
    }
}

TEST_F(BatchManagerTest, StartAndFocusLossFlush) {
    auto& manager = Manager(Sized(0));
    manager.AddToBatch({"a", 1});
    services::ServicesManagerEvents::InvokeOnServicesInitialized();
    EXPECT_EQ(seen.size(), 1u);
    engine::Loop::SetFocus(false);
    EXPECT_EQ(seen.size(), 2u);
    engine::Loop::SetFocus(true);
}

TEST_F(BatchManagerTest, BatchesOfTheEarlierLayoutJoinTheQueueOnce) {
    using Batches = std::vector<Batch<Event>>;
    Batch<Event>::Register();
    store->SetObject(
        "OnProcessBatches"
        "events",
        std::make_shared<Batches>(
            Batches{Batch<Event>({{"a", 1}}, 0, "A"), Batch<Event>({{"b", 2}}, 1, "B")}));
    store->SetObject(
        "FailedBatches"
        "events",
        std::make_shared<Batches>(Batches{Batch<Event>({{"c", 3}}, 2, "C")}));
    auto& manager = Manager(Sized(5));
    EXPECT_EQ(manager.BatchIds(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_FALSE(store->HasDataKey("OnProcessBatchesevents"));
    EXPECT_FALSE(store->HasDataKey("FailedBatchesevents"));
    EXPECT_EQ(store->GetObject<Batch<Event>>("C")->attempts, 2);
}

TEST_F(BatchManagerTest, ABatchThatNoListHoldsIsTakenBackAtStart) {
    auto& manager = Manager(Sized(5));
    const std::string kept = manager.AddToBatch({"kept", 1});
    auto& other = Answering(BATCH_RESPONSE::RETRY,
                            BatchOptions::WithSizeLimitOnly(5, "others", 100, 0), "Other");
    const std::string othersBatch = other.AddToBatch({"other", 2});
    const std::string lookalike(32, 'a');
    store->SetStringInFile(lookalike, "not a batch");
    store->Save();
    // A kill between the batch's write and the list's: the list on disk never named it.
    FileStorage::SetStringStatic("BatchManager_batches_events", R"({"value":[]})");

    for (auto* started : managers) started->Dispose();
    managers.clear();
    Start();
    auto& restarted = Manager(Sized(5));
    EXPECT_EQ(restarted.BatchIds(), std::vector<std::string>{kept});
    EXPECT_EQ(store->GetObject<Batch<Event>>(kept)->itemsToBatch.at(0).name, "kept");
    EXPECT_EQ(store->GetStringFromFile(lookalike), "not a batch");
    store->Save();
    EXPECT_EQ(OnDisk("BatchManager_batches_events"), "{\"value\":[\"" + kept + "\"]}");
    EXPECT_NE(othersBatch, kept);
}

TEST_F(BatchManagerTest, EntriesAddedOneByOneLeaveTheTextOfTheWholeBatch) {
    auto& manager = Manager(Sized(60));
    std::vector<Event> added;
    for (int i = 0; i < 70; ++i) {
        // Names that look like the batch's own closing part must not confuse where it ends.
        added.push_back({i % 3 == 0 ? "tap \"]}" : i % 3 == 1 ? "é\n," : "", i});
        manager.AddToBatch(added.back());
    }
    ASSERT_EQ(manager.BatchIds().size(), 2u);
    for (const std::string& id : manager.BatchIds()) {
        const auto batch = store->GetObject<Batch<Event>>(id);
        EXPECT_EQ(store->GetStringFromFile(id), DataCacheLocal::ObjectText(*batch)) << id;
    }
    manager.Flush();
    store->Save();

    // The next launch reads every entry back, in order, with the attempt counted.
    Start();
    std::vector<Event> read;
    for (const std::string& id : manager.BatchIds()) {
        const auto batch = store->GetObject<Batch<Event>>(id);
        ASSERT_TRUE(batch) << id;
        EXPECT_EQ(batch->attempts, 1);
        for (const Event& entry : batch->itemsToBatch) read.push_back(entry);
    }
    ASSERT_EQ(read.size(), added.size());
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].name, added[i].name) << i;
        EXPECT_EQ(read[i].value, added[i].value) << i;
    }
}

TEST_F(BatchManagerTest, ABatchStoredByAnEarlierWriterIsFlushedAndCountedWhole) {
    const std::string id(32, 'c');
    // Spaced as another JSON writer leaves it: its end is not the one this writer makes.
    FileStorage::SetStringStatic(id, R"({"value": {"itemsToBatch": [{"name": "old", "value": 1}],)"
                                     R"( "id": ")" +
                                         id + R"(", "attempts": 2}})");
    FileStorage::SetStringStatic("BatchManager_batches_events", R"({"value":[")" + id + R"("]})");
    Start();
    auto& manager = Manager(Sized(5));
    manager.AddToBatch({"new", 2});
    manager.Flush();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].id, id);
    EXPECT_EQ(seen[1].attempts, 3);
    store->Save();
    Start();
    const auto old = store->GetObject<Batch<Event>>(id);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->attempts, 3);
    EXPECT_EQ(old->itemsToBatch.at(0).name, "old");
}

TEST_F(BatchManagerTest, ABatchWhoseStoredTextWentOrChangedIsStoredWholeAtItsNextEntry) {
    const std::function<void(const std::string&)> spoilers[] = {
        [this](const std::string& id) { store->DeleteKey(id); },
        [this](const std::string& id) { store->SetStringInFile(id, R"({"value":{"id":"x"}})"); },
    };
    for (const auto& spoil : spoilers) {
        store->DeleteDataCache();
        auto& manager = Manager(Sized(60));
        const std::string id = manager.AddToBatch({"a", 1});
        manager.AddToBatch({"b", 2});
        spoil(id);
        manager.AddToBatch({"c", 3});
        store->Save();
        Start();
        const auto batch = store->GetObject<Batch<Event>>(id);
        ASSERT_TRUE(batch);
        ASSERT_EQ(batch->itemsToBatch.size(), 3u);
        EXPECT_EQ(batch->itemsToBatch[2].name, "c");
        manager.Dispose();
    }
}

}  // namespace
}  // namespace pellwick::data::batching
