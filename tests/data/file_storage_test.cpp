#include "data/file_storage.h"
#include "engine/storage/save_journal.h"

#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <thread>

#include "data_test.h"
#include "engine/app/loop.h"
#include "engine/storage/preferences.h"
#include "engine/time/clock.h"
#include "support/allocation_counter.h"

namespace pellwick::data {
namespace {

using engine::Files;
using engine::FileStep;
using engine::Preferences;

/// Holds the writes of one file at their sync step until let go, and notes the threads they ran on.
class HeldWrite {
public:
    explicit HeldWrite(std::filesystem::path file) : _file(std::move(file)) {
        Files::SetFaultHook([this](FileStep step, const std::filesystem::path& path) {
            if (path != _file || step != FileStep::Sync) return 0;
            if (engine::MainThread::IsMainThread()) _onTheGameThread = true;
            _held = true;
            while (!_letGo) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            _held = false;
            return 0;
        });
    }
    ~HeldWrite() { Files::SetFaultHook(nullptr); }
    bool Held() const { return _held; }
    void LetGo() { _letGo = true; }
    bool OnTheGameThread() const { return _onTheGameThread; }

private:
    std::filesystem::path _file;
    std::atomic<bool> _held{false};
    std::atomic<bool> _letGo{false};
    std::atomic<bool> _onTheGameThread{false};
};

class FileStorageTest : public testing::DataTest {
protected:
    void TearDown() override {
        if (store) store->Dispose();
        DataTest::TearDown();
    }
    FileStorage& Open() {
        if (store) store->Dispose();
        store = &engine::New<FileStorage>();
        return *store;
    }
    /// Runs frames of 50 ms, each given the disk work it starts, until `held` holds a write;
    /// false after ten seconds of frames.
    static bool RunUntilHeld(const HeldWrite& held);
    FileStorage* store = nullptr;
};

TEST_F(FileStorageTest, KeysBecomeFileNamesWithTheIllegalCharactersReplaced) {
    FileStorage& files = Open();
    files.SetString("analytics/sent:1*?\"<>|", "x");
    files.Flush();
    EXPECT_EQ(OnDisk("analytics_sent_1______"), "x");
    EXPECT_TRUE(files.HasKey("analytics/sent:1*?\"<>|"));
    EXPECT_EQ(Open().GetString("analytics/sent:1*?\"<>|"), "x");
    EXPECT_EQ(FileStorage::GetKeys(), std::vector<std::string>{"analytics_sent_1______"});
    EXPECT_EQ(FileStorage::GetPathForKey("analytics:sent:1*?\"<>|"),
              StoreFile("analytics_sent_1______"));
}

TEST_F(FileStorageTest, RefusesKeysThatCannotNameAFileAndNeverRetriesThem) {
    testing::ErrorCapture errors;
    FileStorage& files = Open();
    for (const std::string& key : {std::string(), std::string("."), std::string(".."),
                                   std::string("a\0b", 3), std::string(300, 'k')}) {
        EXPECT_FALSE(files.SetString(key, "lost"));
        EXPECT_FALSE(files.HasKey(key));
        EXPECT_EQ(files.GetString(key, "none"), "none");
    }
    Wait(2);
    EXPECT_EQ(errors.Count("cannot name a file"), 10);
    EXPECT_EQ(errors.Count("Failed to save"), 0);
    EXPECT_TRUE(FileStorage::GetKeys().empty());
}

// A key written again is listed for the next flush in the room of a name the store wrote before,
// one that holds it however the names it wrote came in: a long one no longer lands in the room of
// a short one and makes its own.
TEST_F(FileStorageTest, AKeyWrittenAgainIsListedInTheRoomOfAWrittenNameThatHoldsIt) {
    FileStorage& files = Open();
    const std::string longName(60, 'l'), shortName(20, 's');
    files.SetString(longName, "a");
    files.SetString(shortName, "b");
    files.Flush();
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    // The short name's room was kept last.
    size_t allocations = 0;
    {
        const engine::testing::AllocationCounter counter;
        files.SetString(longName, "c");
        files.SetString(shortName, "d");
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    files.Flush();
    EXPECT_EQ(OnDisk(longName), "c");
    EXPECT_EQ(OnDisk(shortName), "d");
}

// A key made room for ahead is read, compared and first written without the disk or a heap
// allocation: its text read into memory when a file holds it, else an entry kept for its first
// text. What it stores, and what a later start reads, is as without the room.
TEST_F(FileStorageTest, AKeyMadeRoomForIsReadComparedAndFirstWrittenWithoutAnAllocation) {
    Open().SetString("held", "text");
    store->SetString("empty", "");
    store->SetString("fresh", "kept");
    store->Flush();
    FileStorage& files = Open();
    // By a race's finish the store has saved before: its list of pending names has room.
    files.SetString("warm", "w");
    files.Flush();
    files.DeleteKey("fresh");
    for (const char* key : {"held", "empty", "absent", "fresh", "deleted"}) files.MakeRoomFor(key);
    files.DeleteKey("deleted");
    const std::string first(40, 'f');
    size_t allocations = 0;
    {
        const engine::testing::AllocationCounter counter;
        EXPECT_TRUE(files.Holds("held", "text"));
        EXPECT_TRUE(files.Holds("absent", ""));
        EXPECT_FALSE(files.Holds("absent", "x"));
        EXPECT_EQ(files.GetString("absent", std::nullopt), std::nullopt);
        EXPECT_FALSE(files.HasKey("absent"));
        EXPECT_TRUE(files.HasKey("empty")) << "an empty file is still there";
        EXPECT_FALSE(files.HasKey("fresh")) << "a delete pending is gone";
        files.SetString("absent", first);
        allocations = counter.Count();
    }
    if (engine::testing::AllocationCounter::Available()) EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(files.GetString("absent"), first);
    files.SetString("deleted", "back");
    files.Flush();
    const std::pair<const char*, std::optional<std::string>> stored[] = {{"held", "text"},
                                                                         {"empty", ""},
                                                                         {"absent", first},
                                                                         {"fresh", std::nullopt},
                                                                         {"deleted", "back"}};
    for (const auto& [key, text] : stored) EXPECT_EQ(OnDisk(key), text) << key;
    FileStorage& later = Open();
    EXPECT_EQ(later.GetString("absent"), first);
    EXPECT_EQ(later.GetString("deleted"), "back");
    EXPECT_FALSE(later.HasKey("fresh"));
}

// A key the store has never met (a batch opened at a race's finish) is compared with its missing
// file and first written without a heap allocation: it takes an entry kept from the store's
// opening, or the entry and text room of a key the store forgot, and a text that outgrows its
// room takes such a kept room. What reaches the disk, and what a later start reads, is as
// without the room.
TEST_F(FileStorageTest, AKeyNewToTheStoreIsComparedWrittenAndGrownInTheRoomOfAKeptEntry) {
    FileStorage& files = Open();
    files.SetString("warm", "w");
    files.SetString("sent", std::string(2000, 's'));
    files.SetString("also sent", std::string(2000, 'a'));
    files.Flush();
    files.DeleteKey("sent");
    files.DeleteKey("also sent");
    files.Flush();
    const std::string small = "first", opened = std::string(600, 'h') + "]";
    const std::string added = std::string(900, 't') + "]", whole = opened.substr(0, 600) + added;
    const std::string grown(1200, 'g'), listed = "[" + std::string(200, 'n') + "]";
    files.SetString("list", "[]");
    files.MakeRoomToGrow("list", 256);
    // The store has looked for a file before, as any game has by a race's finish.
    EXPECT_FALSE(files.HasKey("never written"));
    size_t allocations = 0;
    {
        const engine::testing::AllocationCounter counter;
        EXPECT_FALSE(files.Holds("new-small", small));
        EXPECT_EQ(files.GetString("new-small"), std::nullopt);
        EXPECT_FALSE(files.HasKey("new-small"));
        files.SetString("new-small", small);
        EXPECT_FALSE(files.Holds("new-batch", opened));
        files.SetString("new-batch", opened);
        EXPECT_TRUE(files.ReplaceEnd("new-batch", "]", added));
        // A text outgrowing its room takes the other kept one.
        files.SetString("warm", grown);
        // A text made room to grow is written again longer.
        files.SetString("list", listed);
        allocations = counter.Count();
    }
    if (engine::testing::AllocationCounter::Available()) EXPECT_EQ(allocations, 0u);
    EXPECT_TRUE(files.Holds("new-batch", whole));
    files.Flush();
    EXPECT_EQ(OnDisk("new-small"), small);
    EXPECT_EQ(OnDisk("new-batch"), whole);
    EXPECT_EQ(OnDisk("warm"), grown);
    EXPECT_EQ(OnDisk("list"), listed);
    EXPECT_EQ(OnDisk("sent"), std::nullopt);
    EXPECT_EQ(OnDisk("also sent"), std::nullopt);
    FileStorage& later = Open();
    EXPECT_EQ(later.GetString("new-small"), small);
    EXPECT_EQ(later.GetString("new-batch"), whole);
    EXPECT_FALSE(later.HasKey("sent"));
    EXPECT_EQ(later.GetString("warm"), grown);
}

TEST_F(FileStorageTest, ABurstOfWritesReachesTheDiskHalfASecondAfterTheLast) {
    FileStorage& files = Open();
    files.SetString("progress", "old");
    files.Flush();
    for (int i = 0; i < 10; ++i) {
        files.SetString("progress", "v" + std::to_string(i));
        Wait(0.1);
        EXPECT_EQ(OnDisk("progress"), "old") << i;
    }
    EXPECT_EQ(files.GetString("progress"), "v9");
    Wait(0.35);
    EXPECT_EQ(OnDisk("progress"), "old");
    Wait(0.15);
    EXPECT_EQ(OnDisk("progress"), "v9");
}

TEST_F(FileStorageTest, ASteadyStreamOfWritesReachesTheDiskAfterTheLongestDelay) {
    FileStorage& files = Open();
    double firstOnDisk = -1;
    for (int i = 0; i < 40 && firstOnDisk < 0; ++i) {
        files.SetString("race", "v" + std::to_string(i));
        Wait(0.1);
        if (OnDisk("race")) firstOnDisk = (i + 1) * 0.1;
    }
    EXPECT_GT(firstOnDisk, FileStorage::FlushDelaySeconds);
    EXPECT_LE(firstOnDisk, FileStorage::MaxFlushDelaySeconds + 0.15);
}

TEST_F(FileStorageTest, AWriteWaitingWhenTheClockIsSetBackReachesTheDiskWithinTheLongestDelay) {
    FileStorage& files = Open();
    Wait(30);
    files.SetString("race", "won");
    // As the next test's start sets it: the write's due time now lies 30 s ahead.
    engine::Clock::Reset();
    Wait(FileStorage::MaxFlushDelaySeconds + 0.1);
    EXPECT_EQ(OnDisk("race"), "won");
}

TEST_F(FileStorageTest, KeysTooLongForAFileNameAreStoredByDigestAndSurviveARestart) {
    const std::string keys[] = {std::string(240, 'k'), "merge/" + std::string(249, 'p'),
                                "~key-looks-like-a-digest-name"};
    FileStorage& files = Open();
    for (const std::string& key : keys) EXPECT_TRUE(files.SetString(key, "value of " + key));
    files.SetString("short", "s");
    files.Flush();
    for (const std::string& name : FileStorage::GetKeys()) {
        EXPECT_LE(name.size(), 200u) << name;
    }
    FileStorage& reopened = Open();
    for (const std::string& key : keys) {
        EXPECT_EQ(reopened.GetString(key), "value of " + key) << key.size();
        EXPECT_TRUE(reopened.HasKey(key));
    }
    std::map<std::string, std::string> all = Open().GetAllData();
    EXPECT_EQ(all.size(), 4u);
    for (const std::string& key : keys) EXPECT_EQ(all[key], "value of " + key) << key.size();
    EXPECT_EQ(FileStorage::GetStringStatic(keys[0]), "value of " + keys[0]);

    FileStorage& deleting = Open();
    deleting.DeleteKey(keys[0]);
    EXPECT_FALSE(deleting.HasKey(keys[0]));
    EXPECT_EQ(FileStorage::GetKeys().size(), 3u);
    deleting.Flush();
    EXPECT_FALSE(Open().HasKey(keys[0]));
    EXPECT_EQ(FileStorage::GetKeys().size(), 3u);
}

TEST_F(FileStorageTest, AKeyWrittenUnderItsPlainLongNameIsReadAndMovedToItsDigestName) {
    const std::string key(230, 'o');
    Files::WriteAtomic(StoreFile(key), "from an earlier version");
    FileStorage& files = Open();
    EXPECT_EQ(files.GetString(key), "from an earlier version");
    files.SetString(key, "new");
    files.Flush();
    EXPECT_FALSE(Files::Exists(StoreFile(key)));
    EXPECT_EQ(Open().GetString(key), "new");
}

TEST_F(FileStorageTest, WritesThatKeepFailingTellThePlayerOnceAndAreSavedWhenThereIsRoom) {
    testing::ErrorCapture errors;
    FileStorage& files = Open();
    Files::SetDiskFull(true);
    files.SetString("grant", "100");
    Wait(FileStorage::UnsavedNoticeSeconds - 1);
    EXPECT_EQ(errors.Count("Your progress cannot be saved"), 0);
    Wait(2);
    EXPECT_EQ(errors.Count("Your progress cannot be saved"), 1);
    Wait(FileStorage::UnsavedNoticeSeconds);
    EXPECT_EQ(errors.Count("Your progress cannot be saved"), 1) << "told once";
    EXPECT_EQ(files.GetString("grant"), "100");
    Files::SetDiskFull(false);
    Wait(1);
    EXPECT_EQ(OnDisk("grant"), "100");
}

TEST_F(FileStorageTest, AFailedWriteAtAnyStepKeepsTheOldFileAndIsRetried) {
    const struct {
        const char* name;
        std::optional<FileStep> step;
    } cases[] = {{"open", FileStep::Open},
                 {"write", FileStep::Write},
                 {"sync", FileStep::Sync},
                 {"rename", FileStep::Rename},
                 {"disk full", std::nullopt}};
    for (const auto& c : cases) {
        testing::ErrorCapture errors;
        FileStorage& files = Open();
        files.SetString("inventory", "old");
        files.Flush();
        if (c.step) {
            Files::SetFaultHook([step = *c.step](FileStep at, const std::filesystem::path&) {
                return at == step ? EIO : 0;
            });
        } else {
            Files::SetDiskFull(true);
        }
        files.SetString("inventory", "new");
        Wait(0.6);
        EXPECT_EQ(OnDisk("inventory"), "old") << c.name;
        EXPECT_EQ(files.GetString("inventory"), "new") << c.name;
        EXPECT_GE(errors.Count("Failed to save key : inventory. Will retry later."), 1) << c.name;
        Files::SetFaultHook(nullptr);
        Files::SetDiskFull(false);
        Wait(0.6);
        EXPECT_EQ(OnDisk("inventory"), "new") << c.name;
        EXPECT_EQ(Files::List(StoreFile("").parent_path()), std::vector<std::string>{"inventory"})
            << c.name;
    }
}

// The flush is one commit: the journal is made first and is what a kill after it finishes from;
// each file is then synced once and its folder once after the last rename, and the journal goes.
TEST_F(FileStorageTest, AFlushCommitsThroughTheJournalAndSyncsEachFileAndFolderOnce) {
    FileStorage& files = Open();
    files.SetString("warm-up", "x");
    files.Flush();
    std::vector<std::pair<FileStep, std::string>> steps;
    std::mutex lock;
    Files::SetFaultHook([&](FileStep step, const std::filesystem::path& path) {
        if (step != FileStep::Sync && step != FileStep::Rename && step != FileStep::SyncFolder)
            return 0;
        std::lock_guard guard(lock);
        steps.emplace_back(step, path.filename().string());
        return 0;
    });
    for (const char* key : {"inventory", "progress", "session_info"}) files.SetString(key, key);
    files.Flush();
    Files::SetFaultHook(nullptr);
    const std::string folder = StoreFile("").parent_path().filename().string();
    const std::string saves = temp.Path().filename().string();
    const std::vector<std::pair<FileStep, std::string>> expected = {
        {FileStep::Sync, engine::SaveJournal::JournalFile},
        {FileStep::Rename, engine::SaveJournal::JournalFile},
        {FileStep::SyncFolder, saves},
        {FileStep::Sync, "inventory"},
        {FileStep::Rename, "inventory"},
        {FileStep::Sync, "progress"},
        {FileStep::Rename, "progress"},
        {FileStep::Sync, "session_info"},
        {FileStep::Rename, "session_info"},
        {FileStep::SyncFolder, folder},
        {FileStep::SyncFolder, saves}};
    EXPECT_EQ(steps, expected);
    EXPECT_FALSE(Files::Exists(temp.Path() / engine::SaveJournal::JournalFile));
    for (const char* key : {"inventory", "progress", "session_info"})
        EXPECT_EQ(Open().GetString(key), key);
}

// A text written again as it stands is on disk or listed already: the flush writes no file for
// it, and what changed beside it still goes.
TEST_F(FileStorageTest, AKeyWrittenAgainWithTheSameTextWritesNoFile) {
    FileStorage& files = Open();
    files.SetString("progress", "same");
    files.SetString("session_info", "old");
    files.Flush();
    std::vector<std::string> written;
    std::mutex lock;
    Files::SetFaultHook([&](FileStep step, const std::filesystem::path& path) {
        std::lock_guard guard(lock);
        if (step == FileStep::Rename) written.push_back(path.filename().string());
        return 0;
    });
    files.SetString("progress", "same");
    files.SetString("session_info", "new");
    files.Flush();
    Files::SetFaultHook(nullptr);
    EXPECT_EQ(written, std::vector<std::string>{"session_info"});
    EXPECT_EQ(Open().GetString("progress"), "same");
    EXPECT_EQ(Open().GetString("session_info"), "new");
}

TEST_F(FileStorageTest, AReplacedEndReachesTheDiskInAWholeWriteThatFailsSafely) {
    const std::string keys[] = {"batch", std::string(240, 'b')};
    for (const std::string& key : keys) {
        Open().SetString(key, "[a]");
        store->Flush();
        // The text is on disk only: the replacement reads it first.
        FileStorage& files = Open();
        EXPECT_TRUE(files.ReplaceEnd(key, "]", ",b]")) << key.size();
        EXPECT_FALSE(files.ReplaceEnd(key, "a]", "z]"));
        EXPECT_EQ(files.GetString(key), "[a,b]");
        const auto written = FileStorage::WrittenCheck();
        EXPECT_FALSE(written());
        Wait(0.6);
        EXPECT_TRUE(written());
        EXPECT_EQ(Open().GetString(key), "[a,b]") << key.size();

        Files::SetFaultHook([](FileStep at, const std::filesystem::path&) {
            return at == FileStep::Write ? EIO : 0;
        });
        testing::ErrorCapture errors;
        store->ReplaceEnd(key, "]", ",c]");
        Wait(0.6);
        Files::SetFaultHook(nullptr);
        // A fresh store reads the disk; the old one's retry goes on after it is disposed.
        EXPECT_EQ(Open().GetString(key), "[a,b]") << "wholly old";
        Wait(0.6);
        EXPECT_EQ(Open().GetString(key), "[a,b,c]") << "then wholly new";
    }
    EXPECT_FALSE(store->ReplaceEnd("absent", "", "x"));
    Wait(0.6);
    EXPECT_FALSE(store->HasKey("absent"));
}

TEST_F(FileStorageTest, ADeleteWithinTheWindowKeepsTheFileFromComingBack) {
    FileStorage& files = Open();
    files.SetString("season", "1");
    files.Flush();
    files.SetString("season", "2");
    files.DeleteKey("season");
    Wait(1);
    EXPECT_FALSE(Files::Exists(StoreFile("season")));
    EXPECT_FALSE(files.HasKey("season"));
}

// A delete touches no file on the game's thread: the store answers without the key at once, and
// the delayed flush deletes its file on the disk worker, as it writes.
TEST_F(FileStorageTest, ADeletedKeyIsGoneAtOnceAndItsFileGoesWithTheDelayedFlush) {
    FileStorage& files = Open();
    const std::string longKey(230, 'd');  // stored under a name made from its digest
    const std::string keys[] = {"season", longKey};
    for (const std::string& key : keys) files.SetString(key, "1");
    files.Flush();
    const std::optional<std::filesystem::path> longFile = FileStorage::GetPathForKey(longKey);
    ASSERT_TRUE(longFile);
    for (const std::string& key : keys) files.DeleteKey(key);
    EXPECT_TRUE(Files::Exists(StoreFile("season")));
    EXPECT_TRUE(Files::Exists(*longFile));
    for (const std::string& key : keys) {
        EXPECT_FALSE(files.HasKey(key)) << key.size();
        EXPECT_EQ(files.GetString(key, "none"), "none") << key.size();
        EXPECT_EQ(FileStorage::GetStringStatic(key), std::nullopt) << key.size();
    }
    EXPECT_TRUE(files.GetAllData().empty());
    EXPECT_TRUE(FileStorage::GetKeys().empty());
    Wait(1);
    EXPECT_FALSE(Files::Exists(StoreFile("season")));
    EXPECT_FALSE(Files::Exists(*longFile));

    files.DeleteKey("season");
    files.SetString("season", "2");
    Wait(1);
    EXPECT_EQ(OnDisk("season"), "2") << "written again after its delete, the key keeps its text";
    EXPECT_EQ(Open().GetString("season"), "2");
}

TEST_F(FileStorageTest, ADeleteThatFailsIsLoggedAndTriedAgainUntilItGoesThrough) {
    testing::ErrorCapture errors;
    FileStorage& files = Open();
    files.SetString("season", "1");
    files.Flush();
    // A folder where the file was: no unlink takes it.
    std::filesystem::remove(StoreFile("season"));
    std::filesystem::create_directories(StoreFile("season") / "inside");
    files.DeleteKey("season");
    Wait(1);
    EXPECT_GE(errors.Count("Failed to delete a key"), 1);
    EXPECT_FALSE(files.HasKey("season")) << "still gone for the game";
    std::filesystem::remove_all(StoreFile("season"));
    Files::WriteAtomic(StoreFile("season"), "1");
    Wait(1);
    EXPECT_FALSE(Files::Exists(StoreFile("season")));
}

TEST_F(FileStorageTest, AnEmptyTextReadsBackOnlyUntilTheNextStart) {
    FileStorage& files = Open();
    files.SetString("note", "");
    EXPECT_EQ(files.GetString("note", "default"), "");
    files.Flush();
    EXPECT_EQ(OnDisk("note"), "");
    EXPECT_EQ(Open().GetString("note", "default"), "default");
}

TEST_F(FileStorageTest, APendingWriteOutlivesTheDisposedStore) {
    FileStorage& files = Open();
    files.SetString("grant", "100");
    files.Dispose();
    engine::Object::Destroy(&files);
    store = nullptr;
    Wait(0.6);
    EXPECT_EQ(OnDisk("grant"), "100");
}

TEST_F(FileStorageTest, FocusChangesAndQuitWriteAtOnce) {
    FileStorage& files = Open();
    files.SetString("a", "1");
    engine::Loop::SetFocus(false);
    EXPECT_EQ(OnDisk("a"), "1");
    files.SetString("a", "2");
    engine::Loop::SetFocus(true);
    EXPECT_EQ(OnDisk("a"), "2");
}

TEST_F(FileStorageTest, TheStaticCallsReachTheFilesDirectly) {
    FileStorage::SetStringStatic("device", "abc");
    EXPECT_EQ(OnDisk("device"), "abc");
    EXPECT_EQ(FileStorage::GetStringStatic("device"), "abc");
    EXPECT_EQ(FileStorage::GetStringStatic("other", "none"), "none");
    FileStorage::DeleteKeyStatic("device");
    EXPECT_FALSE(FileStorage::GetPathForKey("device"));
}

TEST_F(FileStorageTest, TheMigrationCopiesLegacyTextsAndMarksItselfDoneOnlyWhenNothingIsLeft) {
    const struct {
        const char* name;
        const char* list;
        bool alreadyInFiles;
        bool copiedNow;
        bool markedAfterFirst;
    } cases[] = {
        {"keys to copy", R"({"value":["save","DataCache_Keys"]})", false, true, false},
        {"keys already copied", R"({"value":["save"]})", true, false, true},
        {"malformed list", R"({"value":["save")", false, false, true},
        {"no list", "", false, false, true},
    };
    for (const auto& c : cases) {
        Preferences::DeleteAll();
        FileStorage::DeleteAllStatic();
        testing::ErrorCapture errors;
        if (*c.list) Preferences::SetString("DataCache_Keys", c.list);
        Preferences::SetString("save", "{\"coins\":5}");
        if (c.alreadyInFiles) FileStorage::SetStringStatic("save", "{\"coins\":9}");

        PreferencesToFileStorage::Patch(Open());
        EXPECT_EQ(OnDisk("save").has_value(), c.copiedNow || c.alreadyInFiles) << c.name;
        EXPECT_EQ(Preferences::GetInt(PreferencesToFileStorage::PATCH_CACHE_KEY) > 0,
                  c.markedAfterFirst)
            << c.name;
        PreferencesToFileStorage::Patch(Open());
        EXPECT_GT(Preferences::GetInt(PreferencesToFileStorage::PATCH_CACHE_KEY), 0) << c.name;
        if (c.copiedNow) {
            EXPECT_EQ(OnDisk("save"), "{\"coins\":5}") << c.name;
            EXPECT_EQ(OnDisk("DataCache_Keys"), c.list) << c.name;
        }
        if (c.alreadyInFiles) EXPECT_EQ(OnDisk("save"), "{\"coins\":9}") << c.name;
        EXPECT_EQ(errors.Count("malformed legacy key list"),
                  std::string(c.name) == "malformed list")
            << c.name;
    }
}

bool FileStorageTest::RunUntilHeld(const HeldWrite& held) {
    for (int i = 0; i < 200 && !held.Held(); ++i) {
        RunFrames(1, 0.05);
        for (int j = 0; j < 50 && !held.Held() && engine::Workers::InFlight() > 0; ++j)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return held.Held();
}

TEST_F(FileStorageTest, StaticWritesGoThroughTheOpenStoreAndItsDiskWorker) {
    FileStorage& files = Open();
    {
        HeldWrite held(StoreFile("splash"));
        ASSERT_TRUE(FileStorage::SetStringSoonStatic("splash", "summer"));
        EXPECT_FALSE(OnDisk("splash"));
        ASSERT_TRUE(RunUntilHeld(held));
        // Held at its sync step, the text is still read from memory, by either way in.
        EXPECT_EQ(FileStorage::GetStringStatic("splash"), "summer");
        EXPECT_EQ(files.GetString("splash"), "summer");
        held.LetGo();
        Settle();
        EXPECT_FALSE(held.OnTheGameThread());
    }
    EXPECT_EQ(OnDisk("splash"), "summer");

    // A failed write is kept and written by a later flush.
    testing::ErrorCapture errors;
    Files::SetDiskFull(true);
    FileStorage::SetStringSoonStatic("splash", "winter");
    Wait(1);
    EXPECT_GE(errors.Count("Failed to save key : splash"), 1);
    EXPECT_EQ(OnDisk("splash"), "summer");
    Files::SetDiskFull(false);
    Wait(1);
    EXPECT_EQ(OnDisk("splash"), "winter");

    // A static delete is not undone by a write still pending, nor a static write at once by an
    // older text the store still lists.
    FileStorage::SetStringSoonStatic("ip", "10.0.0.1");
    FileStorage::DeleteKeyStatic("ip");
    files.SetString("catalog", "old");
    ASSERT_TRUE(FileStorage::SetStringStatic("catalog", "new"));
    EXPECT_EQ(OnDisk("catalog"), "new");
    Wait(1);
    EXPECT_FALSE(OnDisk("ip"));
    EXPECT_EQ(FileStorage::GetStringStatic("ip", "none"), "none");
    EXPECT_EQ(OnDisk("catalog"), "new");
    EXPECT_EQ(files.GetString("catalog"), "new");

    // With no store open the file is written at once.
    files.Dispose();
    ASSERT_TRUE(FileStorage::SetStringSoonStatic("splash", "autumn"));
    EXPECT_EQ(OnDisk("splash"), "autumn");
}

}  // namespace
}  // namespace pellwick::data
