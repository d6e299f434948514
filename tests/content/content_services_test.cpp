// The remote content service, its settings, the live texts and the font loader against the
// local server, a real device cache and the real content store.

#include <atomic>
#include <chrono>
#include <thread>

#include "backend/connectivity/online_checker_service.h"
#include "backend/connectivity/ping_proxy_service.h"
#include "content/fonts/font_atlas_cdn_loader.h"
#include "content/fonts/localization_live_updater.h"
#include "content/remote/addressable_cdn.h"
#include "content/remote/addressable_cdn_settings.h"
#include "content_fixture.h"
#include "data/data_cache_local.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/resources.h"
#include "engine/async/main_thread.h"
#include "engine/base/log.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/text/font_asset.h"
#include "engine/text/terms.h"

namespace content_testing {
namespace {

using game::LocalizationLiveUpdater;
using game::addressables_cdn::AddressableCDN;
using game::addressables_cdn::AddressableCDNSettings;
using game::fonts::FontAtlasCDNLoader;
using pellwick::services::ServiceStatus;

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// Adds to the content server what the services need around them: a save folder, an initialised
// data cache and a record of the logged errors. Language terms and the font mark are static, so
// they are cleared both before and after each test.
class ContentServicesTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        // The save folder is opened before the data cache is created and initialised, and closed
        // only after the cache's last save.
        engine::DataFolder::Open(folder.Path() / "saves");
        store = &engine::New<pellwick::data::DataCacheLocal>();
        Await(store->AsyncInit());
        // Only entries of kind Error are kept. A check that a text was not logged therefore says
        // nothing about warnings or plain messages.
        sink = engine::Log::AddSink([this](const engine::LogEntry& entry) {
            if (entry.kind == engine::LogKind::Error) logged.emplace_back(entry.text);
        });
        engine::Terms::Reload();
        FontAtlasCDNLoader::ForgetMark();
    }
    void TearDown() override {
        // The sink captures this fixture, so it must be gone before the fixture is.
        engine::Log::RemoveSink(sink);
        AddressableCDN::UseSettings(nullptr);
        engine::Terms::Reload();
        FontAtlasCDNLoader::ForgetMark();
        store->Save();
        engine::DataFolder::Close();
        ContentTest::TearDown();
    }

    // Searches all errors since the test began. The list is not cleared between steps, so a text
    // logged early also satisfies a later check.
    bool LoggedWith(std::string_view part) const {
        for (const auto& line : logged)
            if (Contains(line, part)) return true;
        return false;
    }

    /// Settings read from YAML, installed for the service.
    AddressableCDNSettings& Settings(const std::string& yaml) {
        // The type line is put in front, so the caller's YAML gives just the fields, at the top
        // level. A text that reads as another type would make the cast null.
        auto* settings = dynamic_cast<AddressableCDNSettings*>(engine::Resources::ReadDataAsset(
            engine::AssetDatabase::ReadYamlText(
                "type: AddressablesCDN.AddressableCDNSettings\n" + yaml, "test settings"),
            "test settings", "AddressableCDNSettings"));
        // Replaces the settings for services that already exist too: a test may call this again
        // and go on with the same service.
        AddressableCDN::UseSettings(settings);
        return *settings;
    }

    // A real checker over a real ping proxy, fully initialised before it is handed out. It
    // therefore starts with the server in whatever state the test has put it.
    pellwick::backend::connectivity::OnlineCheckerService& Checker() {
        auto& proxy = engine::New<pellwick::backend::connectivity::PingProxyService>();
        auto& checker = engine::New<pellwick::backend::connectivity::OnlineCheckerService>();
        checker.UsePingProxy(&proxy);
        Await(checker.AsyncInit());
        return checker;
    }

    // Each call makes a new service with its own checker, so tests that follow one service through
    // several steps keep the reference.
    AddressableCDN& Service() {
        auto& service = engine::New<AddressableCDN>();
        service.UseServices(nullptr, &Checker());
        return service;
    }

    /// A server catalogue of a font label and a mandatory bundle; the shipped one lists both.
    void PublishContent() {
        // The zip files go to the served folder alone. The shipped catalogue names the same
        // bundles, so the device knows their sizes from the start but has to download each before
        // it can load from it.
        const std::string catalog = WriteBundles(
            served,
            {{"fonts",
              {{"fonts/main.yaml", "type: Engine.Text.FontAsset\nfamily: Quicksand\n"},
               {"fonts/texts.csv", "key,English [en]\nFONT_NOTE,Drawn in Quicksand\n"}},
              {"font_latin"}},
             {"core", {{"chest.svg", "<svg viewBox='0 0 8 8'/>"}}, {"mandatory"}},
             {"emojis",
              {{"emoji/a.yaml", "type: Engine.Text.FontAsset\nfamily: Noto\n"}},
              {"PreloadedEmojis"}}},
            1);
        Ship(catalog);
        Publish(catalog);
        Configure();
    }

    // Result throws when the task has faulted, so tests that expect a fault use Await and look at
    // the task themselves.
    template <class T>
    T Run(const engine::Task<T>& task) {
        Await(task);
        return task.Result();
    }

    pellwick::data::DataCacheLocal* store = nullptr;
    std::vector<std::string> logged;
    int sink = -1;
};

// The YAML sets one trap per rule: m2 is switched off, m3 asks for trophies, o1 has an empty
// requirement slot, and fr is listed under two fonts.
TEST_F(ContentServicesTest, TheSettingsSelectEntriesAndLanguagesInTheirAuthoredOrder) {
    AddressableCDNSettings& settings = Settings(R"(
mandatoryInitialDownloadAssetsToAutoLoad:
  - {assetReference: {address: m1}}
  - {assetReference: {address: m2}, download: false}
  - {assetReference: {address: m3}, requirements: [AddressablesCDN/Trophies300]}
optionalInitialDownloadAssetsToAutoLoad:
  - {assetReference: {address: o1}, requirements: [null]}
fontAssetToLanguageCodes:
  - {fontAsset: {address: fonts/a}, languageCodes: [en, fr]}
  - {fontAsset: {address: fonts/b}, languageCodes: [fr]}
assetLabelReferenceToLanguageCodes:
  - {label: {labelString: latin}, languageCodes: [en]}
defaultAssetLabelReference: {labelString: fallback}
)");
    auto addresses = [](const std::vector<engine::AssetReference>& references) {
        std::string text;
        for (const auto& reference : references) text += reference.address + " ";
        return text;
    };
    // The player holds no trophies: the 300-trophy entry waits; an empty slot counts as met.
    EXPECT_EQ(addresses(settings.GetMandatoryDownloadAssets(true)), "m1 ");
    // Without the check of requirements m3 joins m1. The entry m2 stays out both times, because
    // its download field is false.
    EXPECT_EQ(addresses(settings.GetMandatoryDownloadAssets(false)), "m1 m3 ");
    // The optional entries come before the mandatory ones.
    EXPECT_EQ(addresses(settings.GetAllAssetsToLoad(true)), "o1 m1 ");
    const auto& entry = settings.MandatoryInitialDownloadAssetsToAutoLoad()[0];
    EXPECT_EQ(settings.GetInitialDownloadAsset(entry.assetReference), &entry);
    // The lookup goes by identity, not by address: the reference inside the entry finds it, while
    // an equal copy finds nothing.
    const engine::AssetReference equal = entry.assetReference;
    EXPECT_EQ(settings.GetInitialDownloadAsset(equal), nullptr);

    engine::AssetReference font;
    EXPECT_TRUE(settings.TryGetFontAssetFromLanguage("fr", font));
    // Both fonts/a and fonts/b list fr, and the first in the authored order wins.
    EXPECT_EQ(font.address, "fonts/a");
    // A miss clears the reference, which still held fonts/a from the call before.
    EXPECT_FALSE(settings.TryGetFontAssetFromLanguage("de", font));
    EXPECT_TRUE(font.address.empty());
    engine::AssetLabelReference label;
    EXPECT_TRUE(settings.TryGetLabelFromLanguage("en", label));
    EXPECT_EQ(label.labelString, "latin");
    // Labels differ from fonts here: a miss answers false too, but fills in the default label, so
    // the caller still has something to load.
    EXPECT_FALSE(settings.TryGetLabelFromLanguage("de", label));
    EXPECT_EQ(label.labelString, "fallback");
}

TEST_F(ContentServicesTest, TheMandatoryDownloadFailsWithTheServerDownAndLeavesNoDownloadBehind) {
    PublishContent();
    Settings("mandatoryLabelToLoad: [{labelString: mandatory}]\n");
    AddressableCDN& service = Service();
    // The server goes down after the service and its checker were made, so the checker started
    // online and the download itself meets the failure.
    server->SetDown(true);
    const auto answer = Run(service.DownloadDefaultBundles());
    EXPECT_EQ(answer.Status(), ServiceStatus::FAILURE);
    EXPECT_TRUE(Contains(answer.Details().value_or(""),
                         "Failed to download mandatory assets: Failed to download dependencies "
                         "for mandatory (ID: "))
        << answer.Details().value_or("");
    EXPECT_TRUE(LoggedWith("[DownloadDefaultBundles] Failed to download mandatory assets: "));
    // The size comes from the catalogue on the device, so it is known although nothing could be
    // fetched.
    EXPECT_GT(service.MandatoryDownloadSize(), 0);
    EXPECT_FALSE(AddressableCDN::IsDownloadingAssets());
    EXPECT_FALSE(service.HasActiveDownloads());

    // The same service tries again: a failed download must leave nothing behind that blocks the
    // next one. Afterwards no bytes remain to be fetched.
    server->SetDown(false);
    EXPECT_EQ(Run(service.DownloadDefaultBundles()).Status(), ServiceStatus::SUCCESS);
    EXPECT_EQ(Run(service.GetDownloadSize(std::vector<engine::AssetLabelReference>{{"mandatory"}})),
              0);
}

TEST_F(ContentServicesTest, TheMandatorySizeIsMeasuredInTheFrameThatAsksForIt) {
    PublishContent();
    Settings("mandatoryLabelToLoad: [{labelString: mandatory}]\n");
    // No label is passed, yet the result equals the size of the mandatory label from the settings.
    // The task is checked before a single frame has run.
    const auto size = Service().CalculateMandatoryDownloadSizeAsync({});
    ASSERT_TRUE(size.IsCompleted());
    EXPECT_EQ(size.Result(), engine::Content::DownloadSize({"mandatory"}));
    EXPECT_GT(size.Result(), 0);
}

TEST_F(ContentServicesTest, ReleasingTheDownloadsCutsThemAndTheCallerHearsWhichOne) {
    // 2u << 20 is 2,097,152 bytes, enough that the transfer is still under way when it is
    // released.
    const std::string big(2u << 20, 'x');
    const std::string catalog =
        WriteBundles(served, {{"big", {{"big/blob.bin", big}}, {"big"}}}, 1);
    Ship(catalog);
    Configure();
    Settings("mandatoryLabelToLoad: [{labelString: big}]\n");
    AddressableCDN& service = Service();
    // Released in the frame it starts, before its transfer can end.
    const auto download = service.DownloadBundles({"big"});
    ASSERT_TRUE(service.HasActiveDownloads());
    EXPECT_TRUE(AddressableCDN::IsDownloadingAssets());
    EXPECT_EQ(service.GetActiveDownloadHandles().size(), 1u);
    Await(service.ReleaseAllActiveDownloads());
    EXPECT_FALSE(service.HasActiveDownloads());
    EXPECT_FALSE(AddressableCDN::IsDownloadingAssets());
    // Releasing drops the service's handles, but the caller's own task ends separately. It has to
    // end as a fault, or a cut download would pass for a finished one.
    Await(download);
    ASSERT_TRUE(download.IsFaulted());
    try {
        download.Result();
    } catch (const std::exception& error) {
        EXPECT_TRUE(std::string_view(error.what()).starts_with("Failed to download "))
            << error.what();
        // The mandatory download reports failed dependencies of a label; a cut download has to
        // name the bundle's own failure, so that word must be absent.
        EXPECT_FALSE(Contains(error.what(), "dependencies")) << error.what();
    }
    EXPECT_TRUE(LoggedWith("Connection was cut before the downloading finished for "));
}

// A size of 0 means that nothing is left to download. An unknown address must therefore fault, or
// the caller would take it for content already on the device.
TEST_F(ContentServicesTest, ASizeThatCannotBeKnownIsLoggedAndRaisedNotCountedAsNothing) {
    PublishContent();
    AddressableCDN& service = Service();
    const auto size = service.GetDownloadSize(engine::AssetReference{"no/such/race"});
    Await(size);
    EXPECT_TRUE(size.IsFaulted());
    EXPECT_TRUE(
        LoggedWith("[GetBundleDownloadSizeCoroutine] Failed to get download size for "
                   "no/such/race with exception: "));
    // The failed question does not spoil the service: a known address whose bundle is not yet
    // downloaded still gives its size.
    EXPECT_GT(Run(service.GetDownloadSize(engine::AssetReference{"chest"})), 0);
}

TEST_F(ContentServicesTest, ACatalogueThatFailsToLoadFailsTheUpdateWithThePatternsStart) {
    PublishContent();
    AddressableCDN& service = Service();
    // The hash matches no catalogue the device has, so the service goes on to fetch the catalogue
    // itself and meets the malformed one.
    WriteFile(served / "catalog.hash", "0000");
    WriteFile(served / "catalog.json", R"({"format":1,"bundles":[{"name":"..","hash":""}]})");
    const auto failed = Run(service.TryUpdateCatalogs());
    EXPECT_FALSE(failed.success);
    // The details carry just the start of the message: these 32 characters end in the middle of a
    // word. A reworded message has to change this text as well.
    EXPECT_EQ(failed.details, "The content catalogue is malform");
    server->SetDown(true);
    // Being offline is no failure of the update. This service's checker starts with the server
    // already down, and the answer is success without details.
    const auto offline = Run(Service().TryUpdateCatalogs());
    EXPECT_TRUE(offline.success);
    EXPECT_TRUE(offline.details.empty());
}

TEST_F(ContentServicesTest, PreloadedLabelsAreKeptEvenWhenTheirLoadFailed) {
    PublishContent();
    Settings("preloadedLabels: [{labelString: PreloadedEmojis}, {labelString: ''}]\n");
    AddressableCDN& service = Service();
    // Preloading reads bundles that are on the device and does not fetch them, so the download
    // comes first.
    Await(service.DownloadBundles({"PreloadedEmojis"}));
    // One label a frame, and no frame waited for after the last: a label alone loads at once.
    EXPECT_TRUE(service.PreloadAssetsByLabel().IsCompleted());
    ASSERT_TRUE(service.IsLabelPreloaded("PreloadedEmojis"));
    const auto fonts = service.GetPreloadedLabelAssets<engine::text::FontAsset>("PreloadedEmojis");
    ASSERT_TRUE(fonts);
    ASSERT_EQ(fonts->size(), 1u);
    EXPECT_EQ((*fonts)[0]->Family(), "Noto");

    Settings("preloadedLabels: [{labelString: mandatory}]\n");
    const auto failed = service.PreloadAssetsByLabel();  // its bundle is not on the device
    Await(failed);
    EXPECT_TRUE(failed.IsFaulted());
    // The label is kept as preloaded although its load failed, but it gives no assets. A caller
    // must look at the assets and not trust the label alone.
    EXPECT_TRUE(service.IsLabelPreloaded("mandatory"));
    EXPECT_FALSE(service.GetPreloadedLabelAssets<engine::Object>("mandatory"));
}

// ---- live texts -----------------------------------------------------------------------------

class LiveTextsTest : public ContentServicesTest {
protected:
    /// The text table's update, once what it keeps is on the disk.
    bool Update(int64_t remoteTime) {
        // Only the text table is updated here, with its own keys and file name. UpdateTables, used
        // further down, handles both tables.
        const bool answer = Run(updater->TryUpdateTranslation(
            LocalizationLiveUpdater::CACHED_VERSION, remoteTime, "Game",
            "http://quorvane.localhost/content/texts.csv", LocalizationLiveUpdater::LAST_UPDATE_KEY,
            LocalizationLiveUpdater::CSV_FILENAME));
        // The update answers before its file and version are written. Waiting here lets the tests
        // look at both right after the call.
        Await(updater->TablesKept());
        return answer;
    }
    /// Serves a text table and a font table, and answers the section that names both.
    game::gamedata::LocalizationParams ServeBothTables() {
        WriteFile(served / "texts.csv", "key,English [en]\nHELLO,Hi\n");
        WriteFile(served / "fonts.csv", "key,English [en]\nFONT_NOTE,Drawn in Quicksand\n");
        // 100 is the remote time the tests compare with the stored one. The texts go into the
        // category Game, while the font table ends up under Fonts.
        return {"http://quorvane.localhost/content/texts.csv", 100, "Game",
                "http://quorvane.localhost/content/fonts.csv"};
    }
    int64_t StoredTime() {
        const auto stored = store->GetObject<int64_t>(LocalizationLiveUpdater::LAST_UPDATE_KEY);
        // Nothing stored counts as time 0.
        return stored ? *stored : 0;
    }
    // Acts as the next launch: imported terms and the updater's memory are dropped, while the
    // files, the stored time and the preferences stay.
    void Restart() {
        engine::Terms::Reload();
        updater->ClearCacheData();
    }
    void SetUp() override {
        ContentServicesTest::SetUp();
        // Made after the base has set up, because it needs the data cache.
        updater = &engine::New<LocalizationLiveUpdater>();
        updater->UseServices(store, nullptr);
    }
    LocalizationLiveUpdater* updater = nullptr;
};

TEST_F(LiveTextsTest, ATableIsDownloadedOnceThenServedFromItsFileEvenWithoutTheServer) {
    // A column header gives both the language's name and its code: Français [fr] is found by name
    // and answers fr.
    WriteFile(served / "texts.csv", "key,English [en],Français [fr]\nHELLO,Hi,Salut\n");
    EXPECT_TRUE(Update(100));
    EXPECT_EQ(engine::Terms::Get("HELLO"), "Hi");
    EXPECT_EQ(engine::Terms::CategoryOf("HELLO"), "Game");
    EXPECT_EQ(engine::Terms::CodeOfLanguage("Français"), "fr");
    EXPECT_EQ(StoredTime(), 100);
    EXPECT_EQ(engine::Preferences::GetString(LocalizationLiveUpdater::CACHED_VERSION), "100");

    // The remote time is still 100, so the file must do. A download attempt would fail and log an
    // error, which the last check rules out.
    server->SetDown(true);
    Restart();
    EXPECT_TRUE(Update(100));
    EXPECT_EQ(engine::Terms::Get("HELLO"), "Hi");
    EXPECT_FALSE(LoggedWith("Unable to download localization file"));
}

TEST_F(LiveTextsTest, AFailedDownloadStillImportsTheOlderTableAndKeepsItsTime) {
    WriteFile(served / "texts.csv", "key,English [en]\nHELLO,Hi\n");
    ASSERT_TRUE(Update(100));
    server->SetDown(true);
    Restart();
    // The update still answers true, because the table kept from time 100 was imported. Had the
    // stored time moved to 200, the newer table would not be fetched once the server is back.
    EXPECT_TRUE(Update(200));
    EXPECT_TRUE(LoggedWith("Unable to download localization file"));
    EXPECT_EQ(engine::Terms::Get("HELLO"), "Hi");
    EXPECT_EQ(StoredTime(), 100);  // the next online start downloads
    server->SetDown(false);
    WriteFile(served / "texts.csv", "key,English [en]\nHELLO,Hello again\n");
    Restart();
    EXPECT_TRUE(Update(200));
    EXPECT_EQ(engine::Terms::Get("HELLO"), "Hello again");
    EXPECT_EQ(StoredTime(), 200);
}

TEST_F(LiveTextsTest, AMissingOrBrokenKeptTableIsFetchedAgainAndABrokenDownloadNeverReplacesIt) {
    WriteFile(served / "texts.csv", "key,English [en]\nHELLO,Hi\n");
    ASSERT_TRUE(Update(100));
    // Only the file goes; the version and the stored time still claim 100. An equal time is thus
    // not enough, and the updater must notice the missing file and download again.
    std::filesystem::remove(engine::DataFolder::Path() / "Localization" /
                            LocalizationLiveUpdater::CSV_FILENAME);
    Restart();
    EXPECT_TRUE(Update(100));
    EXPECT_EQ(engine::Terms::Get("HELLO"), "Hi");
    EXPECT_EQ(updater->LocalizationCache(), "key,English [en]\nHELLO,Hi\n");

    // The quote is left open, so the import fails after a successful download. The update falls
    // back to the table it had, and its time stays at 100 so that a later start tries again.
    WriteFile(served / "texts.csv", "key,English [en]\nBROKEN,\"never closed\n");
    Restart();
    EXPECT_TRUE(Update(300));
    EXPECT_TRUE(LoggedWith("Error while importing csv: "));
    EXPECT_EQ(engine::Terms::Get("HELLO"), "Hi");
    EXPECT_EQ(StoredTime(), 100);
    EXPECT_EQ(updater->LocalizationCache(), "key,English [en]\nHELLO,Hi\n");
}

TEST_F(LiveTextsTest, AKeptTableIsWrittenOffTheGameThreadAndItsVersionOnlyOnceItIsOnDisk) {
    const std::string table = "key,English [en]\nHELLO,Hi\n";
    WriteFile(served / "texts.csv", table);
    engine::Files::SetDiskFull(true);
    EXPECT_TRUE(Update(100));  // a table that cannot be kept still serves
    engine::Files::SetDiskFull(false);
    EXPECT_TRUE(LoggedWith("No space left on device"));
    EXPECT_EQ(engine::Terms::Get("HELLO"), "Hi");
    // Without its file the version would claim a table that the next start cannot read.
    EXPECT_TRUE(engine::Preferences::GetString(LocalizationLiveUpdater::CACHED_VERSION).empty());
    // With no file, no version and no cached text, the next start has to download, which the
    // second half of this test relies on.
    EXPECT_TRUE(updater->LocalizationCache().empty());

    std::atomic<bool> syncedOnTheGameThread{false};
    // The hook runs on whichever thread does the file step, hence the atomic flag. Returning 0
    // lets the step go on as usual. The folder check leaves out syncs of other files, which this
    // test makes no claim about.
    engine::Files::SetFaultHook([&](engine::FileStep step, const std::filesystem::path& path) {
        if (step == engine::FileStep::Sync && path.parent_path().filename() == "Localization" &&
            engine::MainThread::IsMainThread())
            syncedOnTheGameThread = true;
        return 0;
    });
    Restart();
    EXPECT_TRUE(Update(100));
    // The hook captures a local variable by reference, so it is taken away before the test ends.
    engine::Files::SetFaultHook(nullptr);
    EXPECT_FALSE(syncedOnTheGameThread);
    EXPECT_EQ(updater->LocalizationCache(), table);
    EXPECT_EQ(engine::Preferences::GetString(LocalizationLiveUpdater::CACHED_VERSION), "100");
}

TEST_F(LiveTextsTest, BothStaleTablesAreDownloadedTogetherAndStillImportedInTurn) {
    const game::gamedata::LocalizationParams section = ServeBothTables();
    // Counts the requests whose path contains the name, so it works on the address as the server
    // received it.
    const auto requested = [this](std::string_view file) {
        int count = 0;
        for (const localserver::ReceivedRequest& request : server->Requests())
            count += Contains(request.path, file) ? 1 : 0;
        return count;
    };
    // The text table's answer is held back: the font table's request goes out meanwhile, and
    // the font table waits for the text table to be imported first.
    server->SetDelay("texts.csv", std::chrono::seconds(4));
    const engine::Task<bool> update = updater->UpdateTables(section);
    // Three seconds against the four of the held answer: a request for the font table seen in this
    // time cannot have waited for the text table.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (requested("fonts.csv") == 0 && std::chrono::steady_clock::now() < deadline) {
        RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(requested("fonts.csv"), 1) << "the font table waited for the text table's answer";
    EXPECT_FALSE(update.IsCompleted());
    // The font table may have arrived by now, but it must not be imported ahead of the text table,
    // so its term has no category yet.
    EXPECT_FALSE(engine::Terms::CategoryOf("FONT_NOTE"));
    Await(update);
    EXPECT_TRUE(update.Result());
    Await(updater->TablesKept());
    EXPECT_EQ(engine::Terms::Get("HELLO"), "Hi");
    EXPECT_EQ(engine::Terms::CategoryOf("FONT_NOTE"), "Fonts");
    EXPECT_EQ(updater->LocalizationCacheFont(), "key,English [en]\nFONT_NOTE,Drawn in Quicksand\n");
    EXPECT_EQ(engine::Preferences::GetString(LocalizationLiveUpdater::CACHED_VERSION_FONT), "100");
    // One request each for the whole update: downloading them together must not ask for either
    // table twice.
    EXPECT_EQ(requested("texts.csv"), 1);
    EXPECT_EQ(requested("fonts.csv"), 1);

    // Tables kept at the section's time are read from their files, and nothing is asked.
    server->SetDelay("texts.csv", std::chrono::milliseconds(0));
    // The record is emptied so that the last check sees just the requests of the second start. The
    // section's time is unchanged, so none are expected.
    server->ClearRequests();
    Restart();
    EXPECT_TRUE(Run(updater->UpdateTables(section)));
    EXPECT_EQ(engine::Terms::Get("HELLO"), "Hi");
    EXPECT_EQ(engine::Terms::CategoryOf("FONT_NOTE"), "Fonts");
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(LiveTextsTest, TheTablesServeOnceImportedWhileTheirKeptCopiesGoToTheDisk) {
    const game::gamedata::LocalizationParams section = ServeBothTables();
    // The disk worker is held at the first kept table's sync until the test lets it go.
    std::atomic<bool> held{false};
    std::atomic<bool> letGo{false};
    // The hook stops the worker inside the sync until letGo is set. Its limit of ten seconds frees
    // the thread should the test fail to do so.
    engine::Files::SetFaultHook([&](engine::FileStep step, const std::filesystem::path& path) {
        if (step != engine::FileStep::Sync || path.parent_path().filename() != "Localization")
            return 0;
        held = true;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!letGo && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return 0;
    });
    const engine::Task<bool> update = updater->UpdateTables(section);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // This limit of five seconds is shorter than the hook's ten, so an update that completes here
    // did so while the disk was still held.
    while (!update.IsCompleted() && std::chrono::steady_clock::now() < deadline) {
        RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The worker may not have reached the file yet.
    while (!held && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Both observations are taken before letGo changes, and checked only after it. That way a
    // failed expectation does not leave the worker waiting.
    const bool answeredWhileHeld = update.IsCompleted() && !letGo;
    const bool versionWhileHeld =
        !engine::Preferences::GetString(LocalizationLiveUpdater::CACHED_VERSION).empty();
    letGo = true;
    EXPECT_TRUE(answeredWhileHeld) << "the update waited for its kept copies";
    EXPECT_TRUE(held);
    // No version claims a table before its file is there.
    EXPECT_FALSE(versionWhileHeld);
    Await(update);
    EXPECT_TRUE(update.Result());
    EXPECT_EQ(engine::Terms::Get("HELLO"), "Hi");
    EXPECT_EQ(engine::Terms::CategoryOf("FONT_NOTE"), "Fonts");
    // The terms are already served by now; the files and versions checked below are complete only
    // once this task ends.
    Await(updater->TablesKept());
    engine::Files::SetFaultHook(nullptr);
    EXPECT_EQ(updater->LocalizationCache(), "key,English [en]\nHELLO,Hi\n");
    EXPECT_EQ(updater->LocalizationCacheFont(), "key,English [en]\nFONT_NOTE,Drawn in Quicksand\n");
    EXPECT_EQ(engine::Preferences::GetString(LocalizationLiveUpdater::CACHED_VERSION), "100");
    EXPECT_EQ(engine::Preferences::GetString(LocalizationLiveUpdater::CACHED_VERSION_FONT), "100");

    // A reset while a table is on its way to the disk leaves that table unclaimed.
    letGo = false;
    // Nothing waits for the worker to reach the sync this time, so the reset may come before or
    // during it. The versions must stay empty in either case.
    engine::Files::SetFaultHook([&](engine::FileStep step, const std::filesystem::path& path) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        if (step == engine::FileStep::Sync && path.parent_path().filename() == "Localization") {
            while (!letGo && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return 0;
    });
    Restart();
    // The time 200 is newer than the stored 100, so both tables are downloaded and written again.
    EXPECT_TRUE(Run(updater->UpdateTables({section.csvUrl, 200, "Game", section.fontUrl})));
    updater->ResetService();
    letGo = true;
    // The writes finish after the reset. Only now would a late version show, so the checks have to
    // wait for this.
    Await(updater->TablesKept());
    engine::Files::SetFaultHook(nullptr);
    EXPECT_TRUE(engine::Preferences::GetString(LocalizationLiveUpdater::CACHED_VERSION).empty());
    EXPECT_TRUE(
        engine::Preferences::GetString(LocalizationLiveUpdater::CACHED_VERSION_FONT).empty());
}

TEST_F(LiveTextsTest, ResetForgetsTheKeptTablesSoThatTheNextStartDownloads) {
    WriteFile(served / "texts.csv", "key,English [en]\nHELLO,Hi\n");
    ASSERT_TRUE(Update(100));
    updater->ResetService();
    EXPECT_EQ(StoredTime(), 0);
    EXPECT_TRUE(updater->LocalizationCache().empty());
    EXPECT_TRUE(engine::Preferences::GetString(LocalizationLiveUpdater::CACHED_VERSION).empty());
    // Forgets the first download, so the single request counted below belongs to the start after
    // the reset, although the remote time is the same.
    server->ClearRequests();
    Restart();
    EXPECT_TRUE(Update(100));
    EXPECT_EQ(server->Requests().size(), 1u);
}

TEST_F(LiveTextsTest, TablesThatCannotBeReadNameTheirFaultAndImportNothing) {
    const struct {
        const char* csv;
        const char* error;
    } cases[] = {
        {"", "a table begins with a 'key' column"},
        {"word,en\nA,b\n", "a table begins with a 'key' column"},
        {"key,English []\nA,b\n", "names no language"},
        {"key,en\nA,b,c\n", "line 2: 3 columns where the header has 2"},
        {"key,en\nA,\"open\n", "a quote is never closed"},
        {"key,en\n,b\n", "a term has no key"},
    };
    for (const auto& c : cases) {
        const std::string error = engine::Terms::ImportCsv(c.csv, "Game");
        EXPECT_TRUE(Contains(error, c.error)) << c.csv << ": " << error;
        // The count is checked after every case, so a table that fails on a later row must not
        // leave its earlier rows behind either.
        EXPECT_EQ(engine::Terms::ImportedCount(), 0u) << c.csv;
    }
}

// ---- fonts ----------------------------------------------------------------------------------

TEST_F(ContentServicesTest, TheLanguagesLabelGivesItsFontAndTextsAndTheLanguageIsMarked) {
    PublishContent();
    // The current language is en, while fonts/main is listed directly for fr alone. The font can
    // therefore be found only through the label font_latin.
    AddressableCDNSettings& settings = Settings(R"(
fontAssetToLanguageCodes: [{fontAsset: {address: fonts/main}, languageCodes: [fr]}]
assetLabelReferenceToLanguageCodes: [{label: {labelString: font_latin}, languageCodes: [en]}]
defaultAssetLabelReference: {labelString: font_latin}
)");
    Await(Service().DownloadBundles({"font_latin"}));
    auto& loader = engine::New<FontAtlasCDNLoader>();
    // Its bundle on the device, the font is loaded within the start's call: no frame waited.
    const auto started = loader.InitAsync();
    ASSERT_TRUE(started.IsCompleted());
    EXPECT_EQ(started.Result(), pellwick::services::ServiceInitializationResponse::Success());
    ASSERT_TRUE(settings.FontAssetByLabel());
    EXPECT_EQ(settings.FontAssetByLabel()->Family(), "Quicksand");
    // The label's bundle also holds a CSV table, and the loader imports its terms along with the
    // font.
    EXPECT_EQ(engine::Terms::Get("FONT_NOTE"), "Drawn in Quicksand");
    EXPECT_EQ(store->GetString(FontAtlasCDNLoader::FONT_ALREADY_LOADED_KEY), "en");
    // A marked code that merely contains the current one still counts.
    FontAtlasCDNLoader::ForgetMark();
    // The loader remembers its mark in memory as well, so it is forgotten first and the new value
    // is read from the store. The text pt-BR contains pt but not de.
    store->SetString(FontAtlasCDNLoader::FONT_ALREADY_LOADED_KEY, "pt-BR");
    EXPECT_FALSE(FontAtlasCDNLoader::IsFontAlreadyLoaded("de"));
    EXPECT_TRUE(LoggedWith("Font not found for language en"));
    EXPECT_TRUE(FontAtlasCDNLoader::IsFontAlreadyLoaded("pt"));
    loader.ResetService();
    // A reset takes the font out of the shared settings too, so nothing goes on drawing with it.
    EXPECT_FALSE(settings.FontAssetByLabel());
}

TEST_F(ContentServicesTest, ALabelWithoutAnyFontFailsSoThatTheEnglishFallbackAndFailureApply) {
    // The bundle carries the right label but holds just a text. Its download succeeds, so the
    // failure below comes from what is in it.
    const std::string catalog = WriteBundles(
        served, {{"plain", {{"plain/readme.txt", "no font here"}}, {"font_latin"}}}, 1);
    Ship(catalog);
    Configure();
    // The default font points to an address that no bundle has. The English fallback fails as
    // well, which is what turns the start's answer into a failure.
    AddressableCDNSettings& settings = Settings(R"(
assetLabelReferenceToLanguageCodes: [{label: {labelString: font_latin}, languageCodes: [en]}]
defaultAssetLabelReference: {labelString: font_latin}
latinDefaultFontAssetRef: {address: fonts/none}
)");
    Await(Service().DownloadBundles({"font_latin"}));
    auto& loader = engine::New<FontAtlasCDNLoader>();
    EXPECT_EQ(Run(loader.InitAsync()),
              pellwick::services::ServiceInitializationResponse::Failure());
    EXPECT_TRUE(LoggedWith("Failed to download "));
    EXPECT_TRUE(LoggedWith("Could not load default font in english"));
    EXPECT_FALSE(settings.FontAssetByLabel());
    // No language is marked after a failed start, so the font does not count as already loaded.
    EXPECT_TRUE(store->GetString(FontAtlasCDNLoader::FONT_ALREADY_LOADED_KEY).empty());
}

}  // namespace
}  // namespace content_testing
