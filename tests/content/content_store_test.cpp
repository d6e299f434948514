/*
 * Drives the content store end to end against a local server and real folders: a catalogue is
 * shipped or published, the store is configured from it, and bundles are downloaded into the
 * cache, loaded and checked on disk. Downloads go through the fixture's Download helper where the
 * test needs the finished handle, while error lines are gathered by a log sink for failures that
 * reach the caller as an empty result. Fault hooks stand in for a full or failing disk and record
 * which file steps run, in what order and on which thread. Content::Reset followed by Configure
 * plays the next start of the game, so what holds after it must have come from disk.
 */
#include "content_fixture.h"

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "engine/async/main_thread.h"
#include "engine/base/log.h"

namespace content_testing {
namespace {

using engine::Content;
using engine::ContentError;
using engine::ContentStatus;

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

/// Bytes that do not compress, so that a bundle has a real size.
std::string Noise(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        seed = seed * 1664525u + 1013904223u;
        c = char(seed >> 24);
    }
    return bytes;
}

class ContentStoreTest : public ContentTest {
protected:
    // Error lines since SetUp, own copies that outlive the log entry. Nothing clears them within a
    // test, so a match may come from an earlier step of the same test.
    std::vector<std::string> logged;
    int sink = -1;
    void SetUp() override {
        ContentTest::SetUp();
        // The sink captures this and writes into logged, so it must be removed before the fixture
        // dies; TearDown does that first, in the reverse order of SetUp.
        sink = engine::Log::AddSink([this](const engine::LogEntry& entry) {
            if (entry.kind == engine::LogKind::Error) logged.emplace_back(entry.text);
        });
    }
    void TearDown() override {
        engine::Log::RemoveSink(sink);
        ContentTest::TearDown();
    }
    bool LoggedWith(std::string_view part) const {
        for (const auto& line : logged)
            if (Contains(line, part)) return true;
        return false;
    }

    /// Runs a download to its end and answers it.
    engine::Ref<engine::ContentDownload> Download(const std::vector<std::string>& keys) {
        // The false keeps the handle alive after the download ends, so that the caller can still
        // read Status, Error and the byte counts. With true the handle empties itself, as the
        // release test shows. Success is not checked here: a failed download also comes back, and
        // each test judges its status.
        auto download = Content::DownloadDependencies(keys, false);
        const auto done = download->Completion();
        Await(done);
        return download;
    }
};

TEST_F(ContentStoreTest, AFirstStartReadsTheShippedBundlesWithoutTheServer) {
    Ship(WriteBundles(shipped, {{"texts", {{"texts/en.csv", "key,en\nhello,Hello\n"}}, {"base"}}},
                      1));
    // With the server down, whatever loads below can only have come from the shipped folder, and
    // the download size of 0 says the same.
    server->SetDown(true);
    Configure();
    EXPECT_EQ(Content::DownloadSize({"base"}), 0);
    const auto entry = Content::Load("texts/en");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "texts/en.csv");
    EXPECT_EQ(entry->bytes, "key,en\nhello,Hello\n");
    // Three kinds of miss differ. An address the catalogue does not know gives an empty entry, an
    // unknown key in DownloadSize throws, and a known address whose bundle is not yet on disk
    // throws from Load, as the next test shows.
    EXPECT_FALSE(Content::Load("texts/fr"));
    EXPECT_THROW(Content::DownloadSize({"no_such_label"}), ContentError);
    const auto check = Content::CheckForCatalogUpdates();
    Await(check);
    // An unreachable server is no fault to the caller: the check completes with an empty list, and
    // the log line is the one trace of the failure.
    EXPECT_TRUE(check.Result().empty());
    EXPECT_TRUE(LoggedWith("Unable to load the catalogue hash from "));
}

TEST_F(ContentStoreTest, ANewerCatalogueIsInstalledAndItsBundlesDownloadWithDependencies) {
    Ship(WriteBundles(shipped, {{"texts", {{"texts/en.csv", "key,en\n"}}, {"base"}}}, 1));
    const std::string big = Noise(300000, 7);
    const std::string catalog =
        WriteBundles(served,
                     {{"shared", {{"shared/ink.svg", "<svg/>"}}, {}},
                      {"races",
                       {{"races/race_1.yaml", "id: 1\n"}, {"races/big.bin", big}},
                       {"race"},
                       {"shared"}}},
                     2);
    Publish(catalog);
    Configure();
    auto check = Content::CheckForCatalogUpdates();
    Await(check);
    ASSERT_EQ(check.Result(), std::vector<std::string>{"catalog"});
    auto update = Content::UpdateCatalogs(check.Result());
    Await(update);
    EXPECT_EQ(update.Result(), std::vector<std::string>{"catalog"});
    EXPECT_EQ(Content::Catalog().Timestamp(), 2);
    // One location, although the bundle holds two files and pulls in a second bundle: the label
    // counts the bundles that carry it.
    EXPECT_EQ(Content::Catalog().Locations("race").size(), 1u);

    const int64_t size = Content::DownloadSize({"race"});
    EXPECT_EQ(size,
              Content::Catalog().Find("shared")->size + Content::Catalog().Find("races")->size);
    EXPECT_THROW(Content::Load("races/race_1"), ContentError);
    auto download = Download({"race"});
    EXPECT_EQ(download->Status(), ContentStatus::Succeeded) << download->Error();
    EXPECT_EQ(download->TotalBytes(), size);
    EXPECT_EQ(download->DownloadedBytes(), size);
    EXPECT_FLOAT_EQ(download->PercentComplete(), 1);
    EXPECT_EQ(Content::DownloadSize({"race"}), 0);
    EXPECT_EQ(Content::Load("races/big")->bytes, big);

    // The next run trusts what it checked, with the catalogue it installed.
    Content::Reset();
    Configure();
    // The shipped catalogue still has timestamp 1, so reading 2 here proves that the installed one
    // was found in the cache and preferred. The bundles must be recognised as well, or the size
    // would not be 0.
    EXPECT_EQ(Content::Catalog().Timestamp(), 2);
    EXPECT_EQ(Content::DownloadSize({"race"}), 0);
    auto again = Content::CheckForCatalogUpdates();
    Await(again);
    EXPECT_TRUE(again.Result().empty());
}

TEST_F(ContentStoreTest, ABrokenDownloadResumesFromWhatItKeptAndTheHashCatchesABadPrefix) {
    Ship(WriteBundles(served, {{"level", {{"levels/one.bin", Noise(200000, 3)}}, {"lv"}}}, 1));
    Configure();
    // A copy, not a reference into the catalogue, so the hash and size stay valid through the
    // ClearAll calls below.
    const engine::CatalogBundle bundle = *Content::Catalog().Find("level");
    const std::string bytes = *engine::Files::Read(served / "level.zip");

    // A correct half is completed with a range request; a wrong half of the right version is
    // completed too, and then refused by its hash and removed.
    const struct {
        std::string prefix;
        bool succeeds;
    } cases[] = {{bytes.substr(0, 100000), true}, {Noise(100000, 9), false}};
    // Both parts hold 100000 bytes of a file slightly larger than 200000. The second case also
    // shows that the kept bytes are really reused: had the store started over, the hash would have
    // matched and the download succeeded.
    for (const auto& c : cases) {
        WriteFile(cache / "level.zip.part", c.prefix);
        // The first line of the meta file is the hash of the bundle the part belongs to. An
        // optional second line holds the server's version tag in quotes, which is left out here
        // and given further down.
        WriteFile(cache / "level.zip.part.meta", bundle.hash + "\n");
        auto download = Download({"lv"});
        EXPECT_EQ(download->Status() == ContentStatus::Succeeded, c.succeeds) << download->Error();
        EXPECT_FALSE(fs::exists(cache / "level.zip.part"));
        if (!c.succeeds) {
            EXPECT_TRUE(Contains(download->Error(), "does not match its SHA-256 and was removed"))
                << download->Error();
            // The whole size is wanted again, since the refused bytes were removed and none of
            // them count as progress.
            EXPECT_EQ(Content::DownloadSize({"lv"}), bundle.size);
        }
        // Without this the bundle fetched by the first case would still be in the cache, and the
        // second would have nothing to download.
        Content::ClearAll();
    }

    // A part of an older version of the file is dropped by the server's If-Range check.
    WriteFile(cache / "level.zip.part", Noise(100000, 11));
    // The hash is the current one, so the tag alone marks the part as old. Success proves that the
    // noise was dropped, because a file that began with it would fail its hash.
    WriteFile(cache / "level.zip.part.meta", bundle.hash + "\n\"an-old-version\"\n");
    auto fresh = Download({"lv"});
    EXPECT_EQ(fresh->Status(), ContentStatus::Succeeded) << fresh->Error();
    EXPECT_EQ(Content::Load("levels/one")->bytes.size(), 200000u);
}

TEST_F(ContentStoreTest, ABundleThatFailsItsCheckIsRefusedAndNeverLoaded) {
    const std::string good = ZipBytes({{"a/b.txt", "fine"}}, folder.Path() / "g.zip");
    const std::string escaping = ZipBytes({{"../outside.txt", "evil"}}, folder.Path() / "e.zip");
    // A zip keeps its directory at the end, so cutting the file in half loses it, and the 40 added
    // bytes are no replacement.
    const std::string damaged = good.substr(0, good.size() / 2) + std::string(40, 'x');
    const struct {
        const char* what;
        std::string served;
        // Only the first case lists a wrong hash. The other two list the true hash of what is
        // served, so they pass that check and must be stopped by the look into the zip itself.
        std::string listedHash;
        const char* error;
    } cases[] = {
        {"hash", good, std::string(64, 'a'), "does not match its SHA-256"},
        {"escaping names", escaping, engine::ToHex(engine::Sha256(escaping)), "unsafe entry name"},
        {"damaged zip", damaged, engine::ToHex(engine::Sha256(damaged)), "damaged"},
    };
    for (const auto& c : cases) {
        WriteFile(served / "b.zip", c.served);
        // Doubled braces are how fmt prints a single one. The listed size is the real size of the
        // served bytes, so a size mismatch cannot be the cause of a refusal.
        Ship(fmt::format(R"({{"format":1,"bundles":[{{"name":"b","hash":"{}","size":{},)"
                         R"("addresses":["a/b"]}}]}})",
                         c.listedHash, c.served.size()));
        Configure();
        auto download = Download({"a/b"});
        EXPECT_EQ(download->Status(), ContentStatus::Failed) << c.what;
        EXPECT_TRUE(Contains(download->Error(), c.error)) << c.what << ": " << download->Error();
        EXPECT_TRUE(engine::Files::List(cache).size() <= 1) << c.what;  // the meta is gone too
        EXPECT_FALSE(fs::exists(cache / "b.zip")) << c.what;
        EXPECT_THROW(Content::Load("a/b"), ContentError) << c.what;
        Content::Reset();
    }

    // A cached bundle changed on disk after its check is removed at its next opening.
    WriteFile(served / "b.zip", good);
    Ship(fmt::format(R"({{"format":1,"bundles":[{{"name":"b","hash":"{}","size":{},)"
                     R"("addresses":["a/b"]}}]}})",
                     engine::ToHex(engine::Sha256(good)), good.size()));
    Configure();
    EXPECT_EQ(Download({"a/b"})->Status(), ContentStatus::Succeeded);
    std::string tampered = good;
    // Flipping bits in one byte keeps the length, so a comparison of sizes would miss the change
    // and the hash has to find it.
    tampered[tampered.size() / 2] ^= 0x55;
    WriteFile(cache / "b.zip", tampered);
    Content::Reset();
    Configure();
    // Makes sure that no bundle already open can answer the Load, which then has to open the file
    // from disk and check it.
    Content::UnloadAll();
    EXPECT_THROW(Content::Load("a/b"), ContentError);
    EXPECT_FALSE(fs::exists(cache / "b.zip"));
    EXPECT_TRUE(LoggedWith("did not match its SHA-256 and was removed"));
}

TEST_F(ContentStoreTest, CataloguesWithUnsafeOrBrokenEntriesAreRefusedWithTheirReason) {
    // The reason is matched as well as the refusal, which fixes the order of the checks: the first
    // two bundle entries also have a hash that is too short, yet must be refused for their name. A
    // bundle name becomes a file name in the cache, as level becomes level.zip, so even a plain
    // slash is refused. A SHA-256 is 64 hex digits, hence the strings of 64 letters where another
    // field is the broken one.
    const struct {
        std::string json;
        const char* reason;
    } cases[] = {
        {"{not json", "not valid JSON"},
        {R"({"format":2,"bundles":[]})", "format"},
        {R"({"format":1,"bundles":[{"name":"../up","hash":"x","size":1}]})", "leave the content"},
        {R"({"format":1,"bundles":[{"name":"a/b","hash":"x","size":1}]})", "leave the content"},
        {R"({"format":1,"bundles":[{"name":"ok","hash":"short","size":1}]})", "SHA-256"},
        {R"({"format":1,"bundles":[{"name":"ok","size":1,"hash":")" + std::string(64, 'a') +
             R"(","addresses":["../x"]}]})",
         "unsafe"},
        {R"({"format":1,"bundles":[{"name":"ok","size":-1,"hash":")" + std::string(64, 'a') +
             R"("}]})",
         "size"},
        {R"({"format":1,"bundles":[{"name":"ok","size":1,"hash":")" + std::string(64, 'a') +
             R"(","dependencies":["ghost"]}]})",
         "unknown bundle ghost"},
    };
    for (const auto& c : cases) {
        try {
            engine::ContentCatalog::Parse(c.json, "test.json");
            // Reached only when Parse accepts the text. An exception of another type is not caught
            // here and fails the test by itself.
            ADD_FAILURE() << c.json;
        } catch (const ContentError& error) {
            EXPECT_TRUE(Contains(error.what(), c.reason)) << c.json << ": " << error.what();
        }
    }

    // A malformed catalogue on the server keeps the current one.
    Ship(WriteBundles(shipped, {{"texts", {{"texts/en.csv", "key,en\n"}}, {"base"}}}, 1));
    Configure();
    WriteFile(served / "catalog.json", R"({"format":1,"bundles":[{"name":"../../etc"}]})");
    auto update = Content::UpdateCatalogs({"catalog"});
    Await(update);
    // A rejected update completes with an empty list instead of a fault. The catalogue in use
    // keeps its one bundle and no file is left in the cache, so the next start cannot pick up the
    // malformed text.
    EXPECT_TRUE(update.Result().empty());
    EXPECT_TRUE(LoggedWith("The content catalogue is malformed"));
    EXPECT_EQ(Content::Catalog().Bundles().size(), 1u);
    EXPECT_FALSE(fs::exists(cache / "catalog.json"));
}

TEST_F(ContentStoreTest, AFullDiskFailsTheDownloadAndTheNextAttemptResumes) {
    Ship(WriteBundles(served, {{"level", {{"levels/one.bin", Noise(3u << 20, 5)}}, {"lv"}}}, 1));
    Configure();
    // Counts writes to the part file. The first passes because 1 > 1 is false, and the second gets
    // ENOSPC. The meta file is not counted, since the extension of level.zip.part.meta is .meta.
    int appends = 0;
    engine::Files::SetFaultHook([&](engine::FileStep step, const fs::path& path) {
        // The first mebibyte is kept; the disk is full from the second one on.
        if (step == engine::FileStep::Write && path.extension() == ".part" && ++appends > 1)
            return ENOSPC;
        return 0;
    });
    auto failed = Download({"lv"});
    EXPECT_EQ(failed->Status(), ContentStatus::Failed);
    EXPECT_TRUE(Contains(failed->Error(), "No space left on device")) << failed->Error();
    EXPECT_FALSE(fs::exists(cache / "level.zip"));
    // What was written before the disk filled stays for the next attempt: at least 1 MiB (1048576
    // bytes) and less than the 3 MiB of noise in the bundle.
    const auto kept = fs::file_size(cache / "level.zip.part");
    EXPECT_GE(kept, 1u << 20);
    EXPECT_LT(kept, 3u << 20);
    engine::Files::SetFaultHook(nullptr);
    auto resumed = Download({"lv"});
    EXPECT_EQ(resumed->Status(), ContentStatus::Succeeded) << resumed->Error();
    EXPECT_EQ(Content::DownloadSize({"lv"}), 0);
}

TEST_F(ContentStoreTest, ABundleIsOnTheDiskBeforeItJoinsTheCacheAndAFailedSyncKeepsNothing) {
    Ship(WriteBundles(served, {{"level", {{"levels/one.bin", Noise(200000, 5)}}, {"lv"}}}, 1));
    Configure();
    const int64_t size = Content::DownloadSize({"lv"});
    ASSERT_GT(size, 0);
    // The hook runs on the thread that does the file work while the test waits on its own, so the
    // recorded steps need a lock.
    std::mutex lock;
    std::vector<std::string> steps;
    bool onTheGameThread = false;
    // Installs a hook that notes syncs and renames of the three files that matter, and fails each
    // noted sync with EIO if asked. The flag is captured by value because the parameter is gone
    // once watch returns; the rest lives in the test and is captured by reference.
    const auto watch = [&](bool failSync) {
        engine::Files::SetFaultHook([&, failSync](engine::FileStep step, const fs::path& path) {
            const std::string name = path.filename().string();
            if (name != "level.zip.part" && name != "level.zip" && name != "level.zip.sha256")
                return 0;
            if (step != engine::FileStep::Sync && step != engine::FileStep::Rename) return 0;
            std::lock_guard guard(lock);
            steps.push_back((step == engine::FileStep::Sync ? "sync " : "rename ") + name);
            onTheGameThread = onTheGameThread || engine::MainThread::IsMainThread();
            return failSync && step == engine::FileStep::Sync ? EIO : 0;
        });
    };

    // The downloaded bytes cannot be made durable: nothing joins the cache.
    watch(true);
    auto failed = Download({"lv"});
    EXPECT_EQ(failed->Status(), ContentStatus::Failed);
    EXPECT_TRUE(Contains(failed->Error(), "the bundle level could not be kept")) << failed->Error();
    EXPECT_TRUE(Contains(failed->Error(), "Input/output error")) << failed->Error();
    // The part goes too, unlike on a full disk: after a failed sync nobody can tell which of its
    // bytes reached the disk, so it is no base for a resume.
    for (const char* name : {"level.zip", "level.zip.sha256", "level.zip.part"})
        EXPECT_FALSE(fs::exists(cache / name)) << name;

    // The next start fetches it again, whole, and syncs it before the move and the record.
    Content::Reset();
    Configure();
    EXPECT_EQ(Content::DownloadSize({"lv"}), size);
    steps.clear();
    watch(false);
    auto again = Download({"lv"});
    EXPECT_EQ(again->Status(), ContentStatus::Succeeded) << again->Error();
    EXPECT_EQ(Content::Load("levels/one")->bytes.size(), 200000u);
    std::lock_guard guard(lock);
    // A rename is reported under its new name. Syncing the part before the move means that a power
    // cut cannot leave a half-written file called level.zip, and recording the hash last means
    // that a record is not made before its bundle is in place.
    const std::vector<std::string> expected = {"sync level.zip.part", "rename level.zip",
                                               "sync level.zip.sha256", "rename level.zip.sha256"};
    EXPECT_EQ(steps, expected);
    EXPECT_FALSE(onTheGameThread);
}

TEST_F(ContentStoreTest, ABundlesRequestGoesOutWhileTheRecordOfItsPartIsWritten) {
    Ship(WriteBundles(served, {{"level", {{"levels/one.bin", Noise(200000, 5)}}, {"lv"}}}, 1));
    Configure();
    // Asks the server what it has received. The hook calls this on the disk worker while it holds
    // the rename back.
    const auto requested = [this] {
        for (const localserver::ReceivedRequest& request : server->Requests())
            if (Contains(request.path, "level.zip")) return true;
        return false;
    };
    // The record's rename is held on the disk worker until the bundle is asked for, for three
    // seconds at most: a request that waited for the record would come only after that.
    std::atomic<bool> requestedMeanwhile{false};
    engine::Files::SetFaultHook([&](engine::FileStep step, const fs::path& path) {
        if (step != engine::FileStep::Rename || path.filename() != "level.zip.part.meta") return 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!requested() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Asked once more after the loop, so the value is right whether the loop ended by a
        // request or by the deadline. If the request waited for the record, the rename would go
        // through after three seconds and the download would still succeed; this flag is what
        // tells the two orders apart.
        requestedMeanwhile = requested();
        return 0;
    });
    auto download = Download({"lv"});
    engine::Files::SetFaultHook(nullptr);
    EXPECT_TRUE(requestedMeanwhile);
    EXPECT_EQ(download->Status(), ContentStatus::Succeeded) << download->Error();
    EXPECT_EQ(Content::Load("levels/one")->bytes.size(), 200000u);
    for (const char* name : {"level.zip.part", "level.zip.part.meta"})
        EXPECT_FALSE(fs::exists(cache / name)) << name;

    // A record that cannot be written fails the download, and the next attempt starts afresh.
    Content::Reset();
    Configure();
    // Taken away after Configure, so that the store has to fetch the bundle again; otherwise the
    // failing hook below would have no record to hit.
    fs::remove(cache / "level.zip");
    engine::Files::SetFaultHook([](engine::FileStep step, const fs::path& path) {
        return step == engine::FileStep::Write && path.filename() == "level.zip.part.meta" ? ENOSPC
                                                                                           : 0;
    });
    auto failed = Download({"lv"});
    engine::Files::SetFaultHook(nullptr);
    EXPECT_EQ(failed->Status(), ContentStatus::Failed);
    EXPECT_TRUE(Contains(failed->Error(), "No space left on device")) << failed->Error();
    auto again = Download({"lv"});
    EXPECT_EQ(again->Status(), ContentStatus::Succeeded) << again->Error();
    EXPECT_EQ(Content::DownloadSize({"lv"}), 0);
}

TEST_F(ContentStoreTest, ADownloadAskedForInAFrameSendsItsRequestsBeforeTheNextFrame) {
    Ship(WriteBundles(served, {{"level", {{"levels/one.bin", Noise(200000, 5)}}, {"lv"}}}, 1));
    Configure();
    // Asked as a result from a worker is handed over, at the start of a frame.
    engine::Ref<engine::ContentDownload> download;
    // The closure runs during the single frame below, and the assertion after that frame confirms
    // it did.
    engine::MainThread::Post([&] { download = Content::DownloadDependencies({"lv"}, false); });
    RunFrames(1);
    ASSERT_TRUE(download);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    bool requested = false;
    // This loop sleeps but runs no frames. A request that needed another turn of the main thread
    // would therefore never be seen, and the test would fail after three seconds.
    while (!requested && std::chrono::steady_clock::now() < deadline) {
        for (const localserver::ReceivedRequest& request : server->Requests())
            requested = requested || Contains(request.path, "level.zip");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(requested) << "the bundle was not asked for before the next frame";
    Await(download->Completion());
    EXPECT_EQ(download->Status(), ContentStatus::Succeeded) << download->Error();
}

TEST_F(ContentStoreTest, AReleasedOrCutDownloadFailsAndKeepsNothingHalfDone) {
    Ship(WriteBundles(served, {{"level", {{"levels/one.bin", Noise(1u << 20, 5)}}, {"lv"}}}, 1));
    Configure();
    auto download = Content::DownloadDependencies({"lv"}, false);
    // Taken before the release, because the handle is empty afterwards. The completion outlives it
    // and ends as faulted, so code that waits for a released download is not left hanging.
    const auto done = download->Completion();
    download->Release();
    EXPECT_FALSE(download);
    Await(done);
    EXPECT_TRUE(done.IsFaulted());
    EXPECT_FALSE(fs::exists(cache / "level.zip"));

    // Replaces the server's answer for the bundle until ClearAnswers. The error page must fail the
    // download and not be taken for the bundle's bytes.
    server->SetAnswer("level.zip", 503, "busy", "text/plain");
    auto refused = Download({"lv"});
    EXPECT_EQ(refused->Status(), ContentStatus::Failed);
    EXPECT_TRUE(Contains(refused->Error(), "could not be downloaded")) << refused->Error();
    server->ClearAnswers();
    auto autoReleased = Content::DownloadDependencies({"lv"}, true);
    EXPECT_TRUE(autoReleased);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The handle empties itself at the end of an automatic release, so the loop waits for that and
    // not for a status. Success can then be seen only from outside, by the download size of 0.
    while (autoReleased && std::chrono::steady_clock::now() < deadline) {
        RunFrames(1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_FALSE(autoReleased);
    EXPECT_EQ(Content::DownloadSize({"lv"}), 0);
}

TEST_F(ContentStoreTest,
       TheCatalogueAndBundlesAreWrittenOffTheGameThreadAndAFailedWriteKeepsTheOld) {
    Ship(WriteBundles(shipped, {{"texts", {{"texts/en.csv", "key,en\n"}}, {"base"}}}, 1));
    const std::string catalog =
        WriteBundles(served, {{"races", {{"races/race_1.yaml", "id: 1\n"}}, {"race"}}}, 2);
    Publish(catalog);
    Configure();

    // The catalogue that cannot be kept does not serve: the next start would not find it.
    engine::Files::SetFaultHook([](engine::FileStep step, const fs::path& path) {
        // Failing just the rename lets the new catalogue be written but not take its final name,
        // so the old one with timestamp 1 must go on serving.
        return step == engine::FileStep::Rename && path.filename() == "catalog.json" ? ENOSPC : 0;
    });
    auto refused = Content::UpdateCatalogs({"catalog"});
    Await(refused);
    EXPECT_TRUE(refused.Result().empty());
    EXPECT_TRUE(LoggedWith("No space left on device"));
    EXPECT_EQ(Content::Catalog().Timestamp(), 1);
    EXPECT_FALSE(fs::exists(cache / "catalog.json"));

    std::mutex lock;
    // File names instead of a flag, so that a failure can say which file was written on the game
    // thread.
    std::set<std::string> onTheGameThread;
    std::atomic<int> writes{0};
    engine::Files::SetFaultHook([&](engine::FileStep step, const fs::path& path) {
        if (step != engine::FileStep::Sync && step != engine::FileStep::Rename) return 0;
        // Counts syncs and renames alike, so a file that is synced and then moved adds two. That
        // is how the few files named below reach six.
        ++writes;
        std::lock_guard guard(lock);
        if (engine::MainThread::IsMainThread()) onTheGameThread.insert(path.filename().string());
        return 0;
    });
    auto update = Content::UpdateCatalogs({"catalog"});
    Await(update);
    EXPECT_EQ(update.Result(), std::vector<std::string>{"catalog"});
    EXPECT_EQ(Content::Catalog().Timestamp(), 2);
    EXPECT_EQ(engine::Files::Read(cache / "catalog.json"), catalog);
    auto download = Download({"race"});
    EXPECT_EQ(download->Status(), ContentStatus::Succeeded) << download->Error();
    EXPECT_EQ(Content::Load("races/race_1")->bytes, "id: 1\n");
    // The catalogue, the part's meta file, the bundle's move and its recorded hash.
    EXPECT_GE(writes, 6);
    std::lock_guard guard(lock);
    // The message is evaluated only when the expectation fails, that is when the set has an
    // element, so begin() is not dereferenced on an empty set.
    EXPECT_TRUE(onTheGameThread.empty()) << *onTheGameThread.begin();
}

}  // namespace
}  // namespace content_testing
