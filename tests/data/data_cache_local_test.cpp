/*
 * Drives the local data store through writes, saves and restarts, and checks both what it answers
 * and what lands on disk. Scalars go to the preferences, while objects, dictionaries and texts go
 * to one file for each key, and a registry stored under DataCache_Keys names the keys the store
 * knows. A setter changes memory first, and the text reaches the disk with a save or after some
 * frames. The fixture's Start() swaps in a new store over the same folder, so a value read after
 * it has outlived the store that wrote it. Later tests fail or kill saves midway and look at what
 * the next start finds.
 */
#include "data/data_cache_local.h"

#include <atomic>
#include <cerrno>
#include <functional>
#include <optional>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/file_storage.h"
#include "data_test.h"
#include "engine/app/loop.h"
#include "engine/reflect/type_registry.h"
#include "engine/storage/preferences.h"
#include "engine/storage/save_journal.h"
#include "engine/time/clock.h"
#include "services/core/service_wrapper.h"
#include "services/core/services_manager.h"
#include "support/allocation_counter.h"

namespace pellwick::data {
namespace {

struct Progress {
    int coins = 0;
    std::string name;
};
// The names and their order here give the JSON seen in the tests: coins first, then name.
REGISTER_TYPE(Progress) { type.Field("coins", &Progress::coins).Field("name", &Progress::name); }

/// What a start finds of a save that changes a file, a preference and a deleted file.
struct Saved {
    // Holds the stored text itself, unparsed. A missing file is read as an empty text here, while
    // the field gone keeps absence apart as nullopt.
    std::string save;
    int coins = 0;
    std::optional<std::string> gone;
    // Compares all three fields, so a state that mixes old and new values equals neither side.
    bool operator==(const Saved&) const = default;
    // Lets a failed comparison print the three values instead of raw bytes.
    friend std::ostream& operator<<(std::ostream& out, const Saved& saved) {
        return out << saved.save << ", coins " << saved.coins << ", gone "
                   << saved.gone.value_or("(none)");
    }
};

using engine::Preferences;

class DataCacheLocalTest : public testing::DataTest {
protected:
    void TearDown() override {
        // The store is reset while it is still registered, and the base class tears down last. A
        // test that never called Start() has no store to reset.
        if (store) store->ResetService();
        services::ServicesManager::Instance().ResetServicesRegistry();
        DataTest::TearDown();
    }
    /// A new store as the next launch would start it.
    DataCacheLocal& Start() {
        if (store) {
            // No save is made before the reset. Tests that write and then call Start() directly
            // rely on the reset store's pending writes still reaching the next one.
            store->ResetService();
            services::ServicesManager::Instance().ResetServicesRegistry();
        }
        store = &engine::New<DataCacheLocal>();
        // The registry was emptied above, so the new instance is registered again before its init
        // runs.
        auto& wrapper = services::ServiceWrapper::Create(&engine::TypeOf<DataCacheLocal>(), *store);
        services::ServicesManager::Instance().RegisterService(&engine::TypeOf<DataCacheLocal>(),
                                                              wrapper);
        EXPECT_EQ(store->AsyncInit().Result(), services::ServiceInitializationResponse::Success());
        return *store;
    }
    // The latest store, null until the first Start(). A reference kept from an earlier Start()
    // still names the store that has since been reset.
    DataCacheLocal* store = nullptr;
};

// A setter answers whether anything changed. On an absent key even false or 0 is a change, because
// the key then exists and its value wins over the caller's fallback.
TEST_F(DataCacheLocalTest, ScalarSettersReportAChangeAndStoreZeroOnAnAbsentKey) {
    DataCacheLocal& data = Start();
    EXPECT_TRUE(data.SetBool("HAPTIC_ENABLED", false));
    EXPECT_FALSE(data.GetBool("HAPTIC_ENABLED", true));
    EXPECT_FALSE(data.SetBool("HAPTIC_ENABLED", false));
    EXPECT_TRUE(data.SetInt("level", 0));
    // The fallback of 7 would come back if the zero had not been stored.
    EXPECT_EQ(data.GetInt("level", 7), 0);
    EXPECT_FALSE(data.SetInt("level", 0));
    EXPECT_TRUE(data.SetInt("level", 3));
    EXPECT_TRUE(data.SetFloat("volume", 0));
    EXPECT_FALSE(data.SetFloat("volume", 0));
    EXPECT_TRUE(data.SetFloat("volume", 0.25f));
    EXPECT_FLOAT_EQ(data.GetFloat("volume"), 0.25f);
    // An empty text differs from a zero: on an absent key it is no change and creates no key, so
    // notes is missing from the list of saved keys below.
    EXPECT_FALSE(data.SetStringInFile("notes", ""));
    EXPECT_FALSE(data.HasDataKey("notes"));
    EXPECT_EQ(data.GetSavedKeys(), (std::vector<std::string>{"HAPTIC_ENABLED", "level", "volume"}));
}

TEST_F(DataCacheLocalTest, StartingTheStoreAgainKeepsAWriteStillWaitingForTheDisk) {
    // The boot's retry resets and starts every service again, the live store among them.
    DataCacheLocal& data = Start();
    // Nothing saves this text before the reset, and the same object is then started again, so the
    // pending write has to survive both calls.
    EXPECT_TRUE(data.SetStringInFile("progress", "chapter 2"));
    data.ResetService();
    EXPECT_EQ(data.AsyncInit().Result(), services::ServiceInitializationResponse::Success());
    EXPECT_EQ(data.GetStringFromFile("progress"), "chapter 2");
    data.SetStringInFile("progress", "chapter 3");
    // This time a different store object reads the value, again with no save in between.
    EXPECT_EQ(Start().GetStringFromFile("progress"), "chapter 3");
}

TEST_F(DataCacheLocalTest, LongsAreKeptAsDecimalTextAndComparedInMemory) {
    Preferences::SetString("best", "-9000000000");
    DataCacheLocal& data = Start();
    // The preferences already hold this very text, yet the first set counts as a change, because
    // the comparison is with the value in memory and the store has none yet. The second set finds
    // it there and answers false.
    EXPECT_TRUE(data.SetLong("best", -9'000'000'000));
    EXPECT_FALSE(data.SetLong("best", -9'000'000'000));
    EXPECT_EQ(Preferences::GetString("best"), "-9000000000");
    Preferences::SetString("word", "abc");
    // Text that is no number gives the caller's fallback.
    EXPECT_EQ(data.GetLong("word", 5), 5);
    EXPECT_EQ(Start().GetLong("best"), -9'000'000'000);
}

TEST_F(DataCacheLocalTest, ObjectsAreTheCallersSharedObjectAndWrittenOnlyWhenTheirTextChanges) {
    DataCacheLocal& data = Start();
    auto first = std::make_shared<Progress>(Progress{5, "kit"});
    EXPECT_TRUE(data.SetObject("save", first));
    // An equal record in another object encodes to the same text, so it is no change and the store
    // goes on holding the first pointer.
    EXPECT_FALSE(data.SetObject("save", std::make_shared<Progress>(Progress{5, "kit"})));
    EXPECT_EQ(data.GetObject<Progress>("save"), first);
    // Editing the shared object is visible to readers at once, but the store learns of it only at
    // the next SetObject. That call compares texts, 5 against 8 coins, so it reports a change
    // although the pointer is the same.
    first->coins = 8;
    EXPECT_EQ(data.GetObject<Progress>("save")->coins, 8);
    EXPECT_TRUE(data.SetObject("save", first));
    // The last argument, false, stores the record bare, without the outer value field. A reader
    // has to pass the same false, as the read after the restart does.
    EXPECT_TRUE(data.SetObject("raw", std::make_shared<Progress>(Progress{1, "a"}), false));
    data.Save();
    EXPECT_EQ(OnDisk("save"), R"({"value":{"coins":8,"name":"kit"}})");
    EXPECT_EQ(OnDisk("raw"), R"({"coins":1,"name":"a"})");

    DataCacheLocal& again = Start();
    EXPECT_EQ(again.GetObject<Progress>("save")->coins, 8);
    EXPECT_EQ(again.GetObject<Progress>("raw", nullptr, false)->name, "a");
    const auto one = std::make_shared<Progress>(Progress{1, ""});
    const auto two = std::make_shared<Progress>(Progress{2, ""});
    EXPECT_EQ(again.GetObject<Progress>("absent", one), one);
    // The fallback of the previous read was not kept under the key, or this read would answer one
    // instead of two.
    EXPECT_EQ(again.GetObject<Progress>("absent", two), two);
}

// A timer or a clock reads its stored record every second: finding a key already in memory, by
// a key too long to live inside a string, makes no string of it.
TEST_F(DataCacheLocalTest, ReadingKeysAlreadyInMemoryAllocatesNothing) {
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    DataCacheLocal& data = Start();
    const std::string objectKey = "timer_tickets_refill_obj";
    const std::string longKey = "date_service_last_date_utc";
    // Both keys are written before the counter exists, so only finding them again is measured.
    ASSERT_TRUE(data.SetObject(objectKey, std::make_shared<Progress>(Progress{3, "t"})));
    ASSERT_TRUE(data.SetLong(longKey, 42));
    size_t allocations = 0;
    bool has = false, same = true;
    int coins = 0;
    {
        // The results go into plain locals and are checked after this block, because the
        // assertions may allocate memory themselves.
        engine::testing::AllocationCounter counter;
        for (int second = 0; second < 5; ++second) {
            has = data.HasDataKey(objectKey);
            coins = data.GetObject<Progress>(objectKey)->coins;
            // Setting the same number again is settled by comparing numbers, with no decimal text
            // made for it.
            same = same && !data.SetLong(longKey, 42);
        }
        allocations = counter.Count();
    }
    EXPECT_TRUE(has);
    EXPECT_EQ(coins, 3);
    EXPECT_TRUE(same) << "an unchanged value is no change";
    EXPECT_EQ(allocations, 0u);
    EXPECT_TRUE(data.SetLong(longKey, 43));
    EXPECT_EQ(data.GetLong(longKey, 0), 43) << "a changed value replaces the kept one";
}

// A race's finish writes keys a fresh player's store has never met: a record, a text, a scalar,
// and a long read before it is ever stored. Each takes room the store kept from its start, for
// its cache entry, its name in the list of known keys and its value; what is saved is as without.
TEST_F(DataCacheLocalTest, KeysNewToTheStoreAreWrittenReadAndListedInRoomKeptFromItsStart) {
    DataCacheLocal& data = Start();
    // A first record and a save run ahead of the count. They also put the store's two own keys
    // into the registry, which is why those stand before the new keys in the list expected below.
    data.SetObject("warm_record_of_the_start", std::make_shared<Progress>(Progress{1, "w"}));
    data.Save();
    const std::string record = "training_slot_status_of_slot_1", text = "training_pack_of_slot_1";
    const std::string scalar = "training_cycle_index_of_slot_1", never = "timer_of_slot_1_obj_time";
    const auto progress = std::make_shared<Progress>(Progress{3, "t"});
    // The scalar's room is asked for by key before the count. The record, the text and the
    // unstored long get no such call.
    data.MakeRoomForScalar(scalar);
    size_t allocations = 0;
    int64_t read = -1;
    bool stored = false;
    {
        const engine::testing::AllocationCounter counter;
        stored = data.SetObject(record, progress);
        // The setter stands left of the && so that it runs even when an earlier write answered
        // false.
        stored = data.SetStringInFile(text, "pack") && stored;
        stored = data.SetInt(scalar, 2) && stored;
        // Reading a long that was never stored gives the fallback and must not make the key known:
        // it is missing from the registry text below and from the next start.
        read = data.GetLong(never, 0);
        allocations = counter.Count();
    }
    EXPECT_TRUE(stored);
    EXPECT_EQ(read, 0);
    if (engine::testing::AllocationCounter::Available()) EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(data.GetObject<Progress>(record), progress);
    data.Save();
    EXPECT_EQ(OnDisk(record), R"({"value":{"coins":3,"name":"t"}})");
    EXPECT_EQ(OnDisk(text), "pack");
    EXPECT_EQ(OnDisk("DataCache_Keys"),
              R"({"value":["warm_record_of_the_start","DATACACHE_KEYS_COUNT","DataCache_Keys",)"
              R"("training_slot_status_of_slot_1","training_pack_of_slot_1",)"
              R"("training_cycle_index_of_slot_1"]})");
    DataCacheLocal& again = Start();
    EXPECT_EQ(again.GetObject<Progress>(record)->coins, 3);
    EXPECT_EQ(again.GetStringFromFile(text), "pack");
    EXPECT_EQ(again.GetInt(scalar), 2);
    EXPECT_FALSE(again.HasDataKey(never));
}

TEST_F(DataCacheLocalTest, ADamagedStoreFileIsKeptAsideAndItsKeyStartsFromItsDefault) {
    // Each case pairs a damaged text with the read that would normally parse it. The last text is
    // given its length of 4 because its first byte is zero, which would otherwise end the string
    // at once.
    const struct {
        const char* name;
        std::string damaged;
        std::function<bool(DataCacheLocal&)> readsAsDefault;
    } cases[] = {
        {"a truncated record", R"({"value":{"coins":)",
         [](DataCacheLocal& data) {
             // Comparing pointers shows that the caller's own default came back, not a new object
             // filled from the readable part.
             const auto fallback = std::make_shared<Progress>(Progress{3, "default"});
             return data.GetObject<Progress>("save", fallback) == fallback;
         }},
        {"a raw record of the wrong shape", R"([1,2])",
         [](DataCacheLocal& data) { return !data.GetObject<Progress>("save", nullptr, false); }},
        {"a dictionary cut short", R"({"keys":["a","b"],"values":[1)",
         [](DataCacheLocal& data) { return !data.GetDictionary<std::string, int>("save"); }},
        {"bytes that are no text", std::string("\x00\xff\xfe{", 4),
         [](DataCacheLocal& data) { return !data.GetObject<std::vector<std::string>>("save"); }},
    };
    for (const auto& c : cases) {
        // The cases share one key, so the store's files, the leftovers and the folder of
        // unreadable files are cleared each time. Otherwise the count of exactly one file kept
        // aside would not hold from the second case on.
        FileStorage::DeleteAllStatic();
        engine::Files::RemoveLeftovers(StoreFile("").parent_path());
        std::filesystem::remove_all(StoreFile("unreadable"));
        FileStorage::SetStringStatic("save", c.damaged);
        testing::ErrorCapture errors;
        DataCacheLocal& data = Start();
        // This read has to come before the checks below, since reading the key is what finds the
        // damage and moves the file.
        EXPECT_TRUE(c.readsAsDefault(data)) << c.name;
        EXPECT_FALSE(OnDisk("save")) << c.name << ": the damaged file left its place";
        const std::vector<std::string> aside = engine::Files::List(StoreFile("unreadable"));
        ASSERT_EQ(aside.size(), 1u) << c.name;
        EXPECT_TRUE(aside[0].starts_with("save.")) << aside[0];
        // The file kept aside holds the damaged bytes unchanged, under the key's name with a
        // suffix after the dot.
        EXPECT_EQ(engine::Files::Read(StoreFile("unreadable") / aside[0]), c.damaged) << c.name;
        EXPECT_EQ(errors.Count("it was kept aside as"), 1) << c.name;

        data.SetObject("save", std::make_shared<Progress>(Progress{5, "fresh"}));
        data.Save();
        EXPECT_EQ(Start().GetObject<Progress>("save")->coins, 5) << c.name;
        // Writing and reading the fresh record adds no second file: a readable record stays in its
        // place.
        EXPECT_EQ(engine::Files::List(StoreFile("unreadable")).size(), 1u) << c.name;
    }
}

TEST_F(DataCacheLocalTest, DictionariesKeepTheirOrderAcrossStarts) {
    using Dictionary = DataCacheLocal::Dictionary<std::string, int>;
    // The keys go in as z, then a, so a container that sorted them would give itself away in the
    // stored text and after the restart.
    auto counts = std::make_shared<Dictionary>();
    (*counts)["z"] = 1;
    (*counts)["a"] = 2;
    DataCacheLocal& data = Start();
    EXPECT_TRUE(data.SetDictionary("counts", counts));
    EXPECT_FALSE(data.SetDictionary("counts", std::make_shared<Dictionary>(*counts)));
    data.Save();
    // Keys and values are two lists matched by position, with no outer value field as objects
    // have.
    EXPECT_EQ(OnDisk("counts"), R"({"keys":["z","a"],"values":[1,2]})");
    const auto read = Start().GetDictionary<std::string, int>("counts");
    ASSERT_TRUE(read);
    EXPECT_EQ(std::vector<std::string>({read->begin()->first, std::next(read->begin())->first}),
              (std::vector<std::string>{"z", "a"}));
}

// A dictionary is stored whole each time, and some grow by an entry or two in a frame that must
// not allocate (the list of what a player has ever received, at a race's finish): written again
// after the store held its longer text, it is encoded in room kept from before.
TEST_F(DataCacheLocalTest, ADictionaryThatGainsAnEntryIsWrittenInRoomKeptFromBefore) {
    using Dictionary = DataCacheLocal::Dictionary<std::string, int32_t>;
    DataCacheLocal& data = Start();
    auto unlocked = std::make_shared<Dictionary>();
    for (const char* id : {"currency_softcurrency", "currency_trophies", "gadget_rocket_token"})
        (*unlocked)[id] = 1;
    // The three entries are written once to make the long text, then two, and the third returns
    // for the measured write. That write therefore needs no more room than the first one did.
    ASSERT_TRUE(data.SetDictionary("unlocked_resources", unlocked));
    unlocked->erase("gadget_rocket_token");
    ASSERT_TRUE(data.SetDictionary("unlocked_resources", unlocked));
    (*unlocked)["gadget_rocket_token"] = 1;
    // The earlier writes are finished first, so that their work does not fall inside the count.
    RunUntilLanded();
    size_t allocations = 0;
    bool stored = false;
    {
        engine::testing::AllocationCounter counter;
        stored = data.SetDictionary("unlocked_resources", unlocked);
        allocations = counter.Count();
    }
    EXPECT_TRUE(stored);
    if (engine::testing::AllocationCounter::Available()) EXPECT_EQ(allocations, 0u);
    EXPECT_FALSE(data.SetDictionary("unlocked_resources", std::make_shared<Dictionary>(*unlocked)))
        << "the same pairs again are no change";
    data.Save();
    EXPECT_EQ(OnDisk("unlocked_resources"),
              R"({"keys":["currency_softcurrency","currency_trophies","gadget_rocket_token"],)"
              R"("values":[1,1,1]})");
    const auto read = Start().GetDictionary<std::string, int32_t>("unlocked_resources");
    ASSERT_TRUE(read);
    EXPECT_EQ(std::vector<Dictionary::value_type>(read->begin(), read->end()),
              std::vector<Dictionary::value_type>(unlocked->begin(), unlocked->end()));
}

// The stored text of a dictionary of each kind the game keeps, which saves already on devices
// hold and the next start reads back.
TEST_F(DataCacheLocalTest, DictionariesOfEachKindAreStoredInTheirListsForm) {
    DataCacheLocal& data = Start();
    // Reads the text back through the store right after setting it, before any save. An absent key
    // shows up as (none) in a failure.
    const auto stored = [&](const std::string& key, auto dictionary) {
        data.SetDictionary(key, dictionary);
        return data.GetStringFromFile(key).value_or("(none)");
    };
    using Texts = DataCacheLocal::Dictionary<std::string, int32_t>;
    // Quotes, backslashes and line breaks are escaped in the stored text, while the accented
    // letter is written as it is.
    EXPECT_EQ(
        stored("texts", std::make_shared<Texts>(Texts{{"z", 1}, {"a\"b\\", -2}, {"\u00e9\n", 3}})),
        R"({"keys":["z","a\"b\\","é\n"],"values":[1,-2,3]})");
    using Counts = DataCacheLocal::Dictionary<int32_t, int32_t>;
    // Keys in a list can stay bare numbers, where the member names of a JSON object would have to
    // be strings.
    EXPECT_EQ(stored("counts", std::make_shared<Counts>(Counts{{3, 7}, {-1, 0}})),
              R"({"keys":[3,-1],"values":[7,0]})");
    using Dates = DataCacheLocal::Dictionary<std::string, int64_t>;
    EXPECT_EQ(stored("dates", std::make_shared<Dates>(Dates{{"squad", 1'700'000'000'123}})),
              R"({"keys":["squad"],"values":[1700000000123]})");
    using Names = DataCacheLocal::Dictionary<std::string, std::string>;
    EXPECT_EQ(stored("names", std::make_shared<Names>(Names{{"frame_1", "done"}})),
              R"({"keys":["frame_1"],"values":["done"]})");
    EXPECT_EQ(stored("empty", std::make_shared<Names>()), R"({"keys":[],"values":[]})");
    // Another text is put under the key first. Without it, the empty lists left by the line above
    // would pass for the result of storing a null pointer.
    data.SetStringInFile("empty", "x");
    EXPECT_EQ(stored("empty", std::shared_ptr<Names>()), R"({"keys":[],"values":[]})")
        << "no dictionary is stored as an empty one";
    const auto texts = Start().GetDictionary<std::string, int32_t>("texts");
    ASSERT_TRUE(texts);
    EXPECT_EQ(std::vector<Texts::value_type>(texts->begin(), texts->end()),
              (std::vector<Texts::value_type>{{"z", 1}, {"a\"b\\", -2}, {"\u00e9\n", 3}}));
    // Start() above replaced the store, so this reads from the new one through the fixture's
    // pointer, not from data.
    const auto counts = store->GetDictionary<int32_t, int32_t>("counts");
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->at(-1), 0);
}

TEST_F(DataCacheLocalTest, ExpiringValuesLastUntilTheirMillisecondAndHugeDurationsNeverExpire) {
    int64_t now = 1'700'000'000'000;
    // The variable now counts Unix milliseconds and the clock counts ticks of 100 nanoseconds,
    // hence the factor of 10,000. The source captures now by reference, so adding to it moves the
    // clock.
    engine::Clock::SetWallSource([&] { return engine::Clock::UnixEpochTicks + now * 10'000; });
    testing::ErrorCapture errors;
    DataCacheLocal& data = Start();
    // Two seconds are 2000 milliseconds: the value is still there at 1999 and gone at 2000, so the
    // last millisecond itself no longer counts.
    data.SetInt("bonus", 4, ExpiresIn(2, TIME_UNIT::Seconds));
    data.SetString("offer", "x", Duration(1, "minutes"));
    // This duration is too large to add to the current time. The overflow is logged once and the
    // value is kept without an end.
    data.SetBool("forever", true, ExpiresIn(1e300));
    EXPECT_EQ(data.GetTemporaryInt("bonus"), 4);
    now += 1999;
    EXPECT_EQ(data.GetTemporaryInt("bonus"), 4);
    now += 1;
    EXPECT_EQ(data.GetTemporaryInt("bonus"), 0);
    // Only the temporary getter looks at the expiry. The plain one still finds the stored 4.
    EXPECT_EQ(data.GetInt("bonus"), 4);
    EXPECT_EQ(data.GetTemporaryString("offer"), "x");
    EXPECT_EQ(data.GetTemporaryInt("never-set"), 0);
    EXPECT_EQ(errors.Count("Overflow when trying to add"), 1);
    // A jump of about 1157 days, far beyond the offer's one minute.
    now += 100'000'000'000;
    EXPECT_FALSE(data.GetTemporaryString("offer"));
    EXPECT_TRUE(data.GetTemporaryBool("forever"));
    // The source refers to a local variable, so it has to be removed before the test returns.
    engine::Clock::SetWallSource(nullptr);
}

TEST_F(DataCacheLocalTest, SaveWritesTheRegistryAndARisingCountAndEverythingComesBack) {
    DataCacheLocal& data = Start();
    data.SetInt("coins", 50);
    data.SetObject("save", std::make_shared<Progress>(Progress{1, "a"}));
    data.SetLong("best", 7);
    data.Save();
    // The registry lists the keys in the order they were first set, followed by the key of the
    // count, which the save itself adds.
    EXPECT_EQ(OnDisk("DataCache_Keys"),
              R"({"value":["coins","save","best","DATACACHE_KEYS_COUNT"]})");
    const int count = Preferences::GetInt("DATACACHE_KEYS_COUNT");
    EXPECT_GE(count, 2);

    DataCacheLocal& again = Start();
    again.Save();
    // A save after a restart that brought no new keys leaves the count where it was.
    EXPECT_EQ(Preferences::GetInt("DATACACHE_KEYS_COUNT"), count);
    EXPECT_EQ(again.GetInt("coins"), 50);
    EXPECT_EQ(again.GetObject<Progress>("save")->name, "a");
    // The first registry text was encoded before it named its own key.
    EXPECT_EQ(again.GetSavedKeys().size(), 4u);
}

TEST_F(DataCacheLocalTest, TheDumpListsFilesByNameAndOtherRegisteredKeysAsText) {
    DataCacheLocal& data = Start();
    data.SetBool("flag", true);
    // This is 2 to the power of 24, plus 1, the first whole number a float cannot hold. The dump
    // passes numbers through a float, so it shows 16777216.
    data.SetInt("count", 16'777'217);
    data.SetString("name", "kit");
    data.SetStringInFile("analytics/sent", "[1]");
    data.Save();
    const auto all = data.GetAllData();
    EXPECT_EQ(all.at("flag"), "1");
    EXPECT_EQ(all.at("count"), "16777216");
    EXPECT_EQ(all.at("name"), "kit");
    // The slash in the key becomes an underscore in the file name, and the dump lists files by
    // file name. The registered key with its slash matches no file, so it is read as a scalar and
    // appears a second time as 0.
    EXPECT_EQ(all.at("analytics_sent"), "[1]");
    EXPECT_EQ(all.at("analytics/sent"), "0");
}

TEST_F(DataCacheLocalTest, DeletingKeysReachesEveryStoreAndSparesUnregisteredOnes) {
    // Written before any store exists, so the store's own setters never saw this key, and
    // DeleteKey still finds it.
    DataCacheLocal::SetStringInFileStatic("device", "d");
    DataCacheLocal& data = Start();
    EXPECT_TRUE(data.DeleteKey("device"));
    EXPECT_FALSE(data.DeleteKey("device"));
    data.Save();
    EXPECT_FALSE(OnDisk("device")) << "the save deletes the file";

    // The static setter goes past the live store, so the key never enters the registry.
    // DeleteDataCache removes registered keys and leaves this one alone.
    DataCacheLocal::SetStringStatic("static", "s");
    data.SetInt("coins", 3);
    data.SetObject("save", std::make_shared<Progress>());
    data.Save();
    data.DeleteDataCache();
    EXPECT_FALSE(data.HasDataKey("coins"));
    EXPECT_FALSE(data.HasDataKey("save"));
    EXPECT_TRUE(data.GetSavedKeys().empty());
    EXPECT_EQ(Preferences::GetString("static"), "s");
}

TEST_F(DataCacheLocalTest, ClearingAllLocalDataAlsoEmptiesTheLiveStoreAndItsPendingWrites) {
    DataCacheLocal& data = Start();
    data.SetObject("save", std::make_shared<Progress>(Progress{9, "x"}));
    data.SetInt("coins", 9);
    // A static call, yet the running store has to forget its values too, or its next save would
    // write them back.
    DataCacheLocal::ClearAllLocalData();
    EXPECT_FALSE(data.GetObject<Progress>("save"));
    EXPECT_FALSE(data.HasDataKey("coins"));
    // The record was still waiting to be written when everything was cleared. Frames and a save
    // now follow, and neither may bring the file back.
    Wait(1);
    data.Save();
    EXPECT_FALSE(OnDisk("save"));
    DataCacheLocal& again = Start();
    EXPECT_FALSE(again.HasDataKey("coins"));
    EXPECT_EQ(std::count(again.GetSavedKeys().begin(), again.GetSavedKeys().end(), "save"), 0);
}

TEST_F(DataCacheLocalTest, AKilledOrFailedSaveLeavesTheOldDataWhole) {
    DataCacheLocal& data = Start();
    data.SetObject("save", std::make_shared<Progress>(Progress{1, "old"}));
    data.Save();
    for (const engine::FileStep step : {engine::FileStep::Open, engine::FileStep::Write,
                                        engine::FileStep::Sync, engine::FileStep::Rename}) {
        engine::Files::SetFaultHook([step](engine::FileStep at, const std::filesystem::path&) {
            // A number other than zero makes that step fail with that error, here a full disk.
            // Zero lets the step go on.
            return at == step ? ENOSPC : 0;
        });
        data.SetObject("save", std::make_shared<Progress>(Progress{2, "new"}));
        data.Save();
        engine::Files::SetFaultHook(nullptr);
        // The next launch finds the last whole save.
        FileStorage& fresh = engine::New<FileStorage>();
        // A separate storage reads the file, because the live store already holds the new record
        // in memory and would hide what is on disk.
        EXPECT_EQ(fresh.GetString("save"), R"({"value":{"coins":1,"name":"old"}})") << int(step);
        fresh.Dispose();
        // The old record is written again without a fault, so the next step to fail starts from
        // the same state.
        data.SetObject("save", std::make_shared<Progress>(Progress{1, "old"}));
        data.Save();
    }
    data.SetObject("save", std::make_shared<Progress>(Progress{2, "new"}));
    data.Save();
    EXPECT_EQ(Start().GetObject<Progress>("save")->name, "new");
}

// A save changes files of the data cache and the preferences together. Killed after each step
// of it in turn (each open, write, sync, rename and folder sync, counted as the fault seam sees
// them), the next start finds either everything as it was or everything as the save left it.
TEST_F(DataCacheLocalTest, AKillAfterAnyStepOfASaveLeavesTheFilesAndThePreferencesAllOldOrAllNew) {
    DataCacheLocal& data = Start();
    const auto oldOf = [](int round) {
        // In round 3 the old state is 3 coins in the record, 103 in the preferences and the text
        // here 3. The new state has 203 in the preferences and no file for gone, so the two differ
        // in all three places.
        return Saved{DataCacheLocal::ObjectText(Progress{round, "old"}), 100 + round,
                     "here " + std::to_string(round)};
    };
    const auto newOf = [](int round) {
        return Saved{DataCacheLocal::ObjectText(Progress{round, "new"}), 200 + round, std::nullopt};
    };
    // What the next start reads: the preferences opened again, the files through a new store.
    const auto onDisk = [&] {
        // Closing and opening makes the preferences come from their file instead of from this
        // process's memory.
        Preferences::Close();
        Preferences::Open(temp.Path() / engine::DataFolder::PreferencesFile);
        FileStorage& fresh = engine::New<FileStorage>();
        Saved saved{fresh.GetString("save").value_or(""), Preferences::GetInt("coins"),
                    fresh.GetString("gone")};
        fresh.Dispose();
        return saved;
    };
    int olds = 0;
    int news = 0;
    bool finished = false;
    // The round number is also the step at which the child dies. The loop ends once a child has
    // fewer steps than that and finishes its save; 200 only bounds the search.
    for (int round = 1; round < 200 && !finished; ++round) {
        data.SetObject("save", std::make_shared<Progress>(Progress{round, "old"}));
        data.SetInt("coins", 100 + round);
        // Each round's values differ from the last round's, which the child may have saved.
        data.SetStringInFile("gone", "here " + std::to_string(round));
        data.Save();
        // Only the calling thread exists in a forked child, so work on other threads has to be
        // done before the fork.
        Settle();
        ASSERT_EQ(onDisk(), oldOf(round)) << round;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child works on its own copy of memory but on the same files. It leaves through
        // _exit, so it runs none of the parent's exit handlers and never goes on with the test.
        if (child == 0) {
            int steps = 0;
            engine::Files::SetFaultHook([&](engine::FileStep, const std::filesystem::path&) {
                // SIGKILL cannot be caught, so no cleanup gets a chance to complete the save.
                if (++steps == round) ::raise(SIGKILL);
                return 0;
            });
            data.SetObject("save", std::make_shared<Progress>(Progress{round, "new"}));
            data.SetInt("coins", 200 + round);
            data.DeleteKey("gone");
            data.Save();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        finished = WIFEXITED(status);
        // A child that neither finished nor died of the planned signal, one that crashed for
        // instance, fails the test.
        if (!finished) ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << round;
        const Saved saved = onDisk();
        if (saved == oldOf(round)) {
            ++olds;
        } else {
            // Whatever is not wholly old has to be wholly new, so a record from one side with
            // coins from the other ends up here and fails.
            EXPECT_EQ(saved, newOf(round)) << "killed at step " << round << " of the save";
            ++news;
        }
        EXPECT_FALSE(engine::Files::Exists(temp.Path() / engine::SaveJournal::JournalFile))
            << "the start finished the journal, killed at step " << round;
    }
    EXPECT_TRUE(finished) << "the save never ended";
    // The kill came on both sides of the commit, and the save as a whole writes the new state.
    EXPECT_GT(olds, 3);
    // The last round, whose child finished its save, counts as new as well.
    EXPECT_GT(news, 3);
}

TEST_F(DataCacheLocalTest, TheClosingSaveOfAQuitWritesWhatIsStillPending) {
    DataCacheLocal& data = Start();
    data.SetObject("save", std::make_shared<Progress>(Progress{4, "late"}));
    data.SetInt("coins", 12);
    // Setting the values has written no file yet, so what is found below comes from the closing
    // saves.
    EXPECT_FALSE(OnDisk("save"));
    // Runs the handlers directly, with no call to Save, so the store must have added itself to
    // them when it started.
    engine::Loop::ClosingSaves().Invoke();
    EXPECT_EQ(OnDisk("save"), R"({"value":{"coins":4,"name":"late"}})");
    engine::Preferences::Close();
    engine::Preferences::Open(temp.Path() / engine::DataFolder::PreferencesFile);
    EXPECT_EQ(engine::Preferences::GetInt("coins"), 12);
}

TEST_F(DataCacheLocalTest, AnAsyncSaveWritesOffTheGameThreadAndEndsOnceEverythingIsOnDisk) {
    DataCacheLocal& data = Start();
    data.SetObject("save", std::make_shared<Progress>(Progress{3, "async"}));
    data.SetInt("coins", 5);
    // The hook also runs on the thread that writes, so the counters are atomic. The text of file
    // names needs no such care, being added to only on the game thread.
    std::atomic<int> writes{0};
    std::atomic<int> onTheGameThread{0};
    std::string writtenOnTheGameThread;
    const std::thread::id gameThread = std::this_thread::get_id();
    engine::Files::SetFaultHook([&](engine::FileStep step, const std::filesystem::path& path) {
        // Every written file is opened once, so counting this one step counts files and not their
        // writes, syncs and renames.
        if (step != engine::FileStep::Open) return 0;
        ++writes;
        if (std::this_thread::get_id() == gameThread) {
            ++onTheGameThread;
            writtenOnTheGameThread += path.filename().string() + " ";
        }
        return 0;
    });
    engine::Task<void> saving = data.SaveAsync();
    // The call returns before the save is done; the task ends while Settle runs.
    EXPECT_FALSE(saving.IsCompleted());
    Settle();
    ASSERT_TRUE(saving.IsCompleted());
    EXPECT_TRUE(saving.IsSucceeded());
    EXPECT_GE(writes, 3);  // the object, the registry and the preferences
    EXPECT_EQ(onTheGameThread, 0) << writtenOnTheGameThread;
    EXPECT_EQ(OnDisk("save"), R"({"value":{"coins":3,"name":"async"}})");
    engine::Preferences::Close();
    engine::Preferences::Open(temp.Path() / engine::DataFolder::PreferencesFile);
    EXPECT_EQ(engine::Preferences::GetInt("coins"), 5);
}

TEST_F(DataCacheLocalTest, AFailedAsyncSaveIsLoggedAndWrittenAtTheNextAttempt) {
    DataCacheLocal& data = Start();
    data.SetObject("save", std::make_shared<Progress>(Progress{1, "old"}));
    data.Save();
    testing::ErrorCapture errors;
    data.SetObject("save", std::make_shared<Progress>(Progress{2, "new"}));
    engine::Files::SetDiskFull(true);
    engine::Task<void> saving = data.SaveAsync();
    Settle();
    // A full disk must still let the task end, or a caller waiting for it would hang.
    ASSERT_TRUE(saving.IsCompleted());
    EXPECT_EQ(errors.Count("Failed to save key : save"), 1);
    EXPECT_EQ(OnDisk("save"), R"({"value":{"coins":1,"name":"old"}})");
    engine::Files::SetDiskFull(false);
    // No further save is asked for: the failed write stayed pending, and letting time pass is
    // enough for the store to try again.
    Wait(1);
    EXPECT_EQ(OnDisk("save"), R"({"value":{"coins":2,"name":"new"}})");
}

TEST(Duration, ComparesByLengthAndNamesItsUnit) {
    EXPECT_EQ(Duration(3, TIME_UNIT::Days).ToString(), "3 Days");
    // Durations are compared by their length, so 60 minutes equal 1 hour although number and unit
    // differ.
    EXPECT_EQ(Duration(60, "minutes"), Duration(1, TIME_UNIT::Hours));
    EXPECT_LT(Duration(1, "seconds"), Duration::Day);
    // A unit name that is not known falls back to days.
    EXPECT_EQ(Duration(2, "fortnights").Unit(), TIME_UNIT::Days);
    EXPECT_FALSE(Duration(0, TIME_UNIT::Days).IsValid());
    // A month counts as 30 days of 86,400,000 milliseconds each.
    EXPECT_EQ(Duration(1, TIME_UNIT::Months).TotalMilliseconds(), 2'592'000'000.0);
    EXPECT_EQ(Duration::Day.CompareTo(std::any(Duration(24, TIME_UNIT::Hours))), 0);
    // The argument can hold any type, and one that is not a Duration throws instead of giving an
    // order.
    EXPECT_THROW(Duration::Day.CompareTo(std::any(5)), std::invalid_argument);
}

}  // namespace
}  // namespace pellwick::data
