// The race downloader against the local server and the real content store: background
// downloads, an answer without asking when nothing is missing, and the listing of an event's
// races for each request.

#include "../progression/trophyroad/road_fixture.h"
#include "content/remote/addressable_cdn.h"
#include "content/remote/cdn_race_downloader.h"
#include "content/remote/download_confirmation_popup.h"
#include "content_fixture.h"
#include "core/events/event_bus_scriptable.h"
#include "engine/scene/scene_object.h"
#include "events/game/game_events.h"
#include "gamedata/tables/event_tables.h"
#include "support/allocation_counter.h"

namespace content_testing {
namespace {

using game::addressables_cdn::AddressableCDN;
using game::events::AGameEvent;
using game::events::CDNRaceDownloader;
using game::events::DownloadConfirmationPopup;
using game::events::DownloadRaceEvent;
using game::events::EventBusScriptable;
using game::events::RacesDownloadedEvent;

// Each test starts with three bundles in the catalog. The one with races/home ships with the game
// and is on the device from the start; races/cove and races/peak exist only on the server until
// they are downloaded.
class RaceDownloaderTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        const std::string catalog =
            WriteBundles(served,
                         {{"shipped_races", {{"races/home.yaml", "name: home\n"}}, {"road_races"}},
                          {"road_races", {{"races/cove.yaml", "name: cove\n"}}, {"road_races"}},
                          {"event_races", {{"races/peak.yaml", "name: peak\n"}}, {"event_races"}}},
                         1);
        Publish(catalog);
        Ship(catalog);
        // Shipping the catalog alone would list the bundle without its data, so the archive itself
        // is copied into the shipped folder too.
        WriteFile(shipped / "shipped_races.zip", ReadServed("shipped_races.zip"));
        Configure();
        bus = &engine::New<EventBusScriptable>();
        auto& object = engine::SceneObject::Create("Downloader");
        downloader = &object.AddComponent<CDNRaceDownloader>();
        // The bus and the service are set before DoStart, so that the downloader has both when it
        // starts.
        downloader->_eventBus = bus;
        downloader->UseService(&engine::New<AddressableCDN>());
        downloader->DoStart();
        // The handler keeps a pointer to this fixture, which is why TearDown has to clear the bus.
        bus->GetEventBus().AddListener<RacesDownloadedEvent>(
            game::events::EventListener<RacesDownloadedEvent>(
                engine::Forever, engine::CallbackKey("answers"),
                [this](RacesDownloadedEvent event) { OnDownloaded(event); }));
    }
    void TearDown() override {
        // Clearing comes first, so that nothing dispatched during the rest of the teardown can
        // reach the handler of a fixture that is going away.
        bus->GetEventBus().Clear();
        ContentTest::TearDown();
    }

    std::string ReadServed(const std::string& name) {
        // Binary mode keeps the archive's bytes as they are on platforms that translate line ends
        // in text mode.
        std::ifstream in(served / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void OnDownloaded(RacesDownloadedEvent event) { answers.push_back(std::move(event)); }
    bool OnDevice(const std::string& bundle) const {
        const auto* entry = engine::Content::Catalog().Find(bundle);
        // A bundle the catalog does not know counts as not on the device; the null check must come
        // before the entry is used.
        return entry && engine::Content::IsOnDevice(*entry);
    }
    // Runs a background download to its end. The result is read after Await, when the task has
    // one.
    bool Download(std::vector<engine::AssetReference> references) {
        const auto task = downloader->DownloadRacesAsync(std::move(references));
        Await(task);
        return task.Result();
    }

    EventBusScriptable* bus = nullptr;
    CDNRaceDownloader* downloader = nullptr;
    std::vector<RacesDownloadedEvent> answers;
};

TEST_F(RaceDownloaderTest, ABackgroundDownloadFetchesMissingRacesAndFailsWithoutTheServer) {
    EXPECT_FALSE(Download({})) << "nothing to fetch is no success";
    // Naming the same race twice is no error, and one download serves both.
    EXPECT_TRUE(Download({{"races/cove"}, {"races/cove"}}));
    EXPECT_TRUE(OnDevice("road_races"));
    server->SetDown(true);
    // With the server down the task ends with false instead of throwing, and the bundle does not
    // count as present.
    EXPECT_FALSE(Download({{"races/peak"}}));
    EXPECT_FALSE(OnDevice("event_races"));
    server->SetDown(false);
    // The same request works once the server is back, so a failed download leaves nothing behind
    // that blocks the next.
    EXPECT_TRUE(Download({{"races/peak"}}));
    EXPECT_TRUE(answers.empty()) << "background downloads tell nobody";
}

TEST_F(RaceDownloaderTest, ARaceAlreadyOnTheDeviceIsAnsweredWithoutAsking) {
    bus->GetEventBus().DispatchEvent(DownloadRaceEvent{{}, {{"races/home"}}});
    // The answer may take a few frames. The loop stops at the first one and gives up after ten,
    // which the assertion below then reports.
    for (int frame = 0; frame < 10 && answers.empty(); ++frame) RunFrames(1);
    ASSERT_EQ(answers.size(), 1u);
    // The request carried no event item, and the answer hands back the same null along with the
    // race asked for.
    EXPECT_EQ(answers[0].GameEventItem, nullptr);
    ASSERT_EQ(answers[0].AssetReferences.size(), 1u);
    EXPECT_EQ(answers[0].AssetReferences[0].address, "races/home");
    // A total of 0 means there was nothing to fetch, which is why no confirmation is needed.
    EXPECT_EQ(downloader->TotalSize(), 0);
}

TEST_F(RaceDownloaderTest, ARaceNoBundleHoldsAsksNothingAndAnswersNothing) {
    bus->GetEventBus().DispatchEvent(DownloadRaceEvent{{}, {{"races/nowhere"}}});
    RunFrames(5);
    // Not even a failure is sent, so whoever dispatched the request cannot count on an answer.
    EXPECT_TRUE(answers.empty());
}

TEST_F(RaceDownloaderTest, EachEventRequestListsItsRacesAfreshButEachRaceOnce) {
    std::vector<engine::AssetReference> listed;
    // The list belongs to the caller, while the downloader remembers what it has listed. Cove is
    // added twice and peak once, so the list ends with two entries.
    downloader->AddAndCacheReference({"races/cove"}, listed);
    downloader->AddAndCacheReference({"races/peak"}, listed);
    downloader->AddAndCacheReference({"races/cove"}, listed);
    ASSERT_EQ(listed.size(), 2u);
    // A new request (here an event with no hand-made race) starts a new list, so a race that a
    // declined or failed request listed is listed again by the next one.
    const std::shared_ptr<AGameEvent> event = game::events::AGameEventFactory::GenerateEvent(
        game::gamedata::SerializeGameEventItem{}, game::events::GameEventProgressType{}, false, {},
        nullptr, {}, {}, {});
    ASSERT_TRUE(event);
    // Asking for an event's races forgets the earlier listing. Without this call cove would still
    // be remembered, and `again` below would stay empty.
    EXPECT_TRUE(downloader->GetAssetReferences(*event).empty());
    std::vector<engine::AssetReference> again;
    downloader->AddAndCacheReference({"races/cove"}, again);
    EXPECT_EQ(again.size(), 1u);
}

TEST(DownloadConfirmationText, EveryMarkerOfEitherCaseTakesTheSize) {
    const std::pair<std::string, std::string> cases[] = {
        {"Get :X: now?", "Get 2.5 MB now?"},
        {":x: or :X:", "2.5 MB or 2.5 MB"},
        {"No size", "No size"},
    };
    // A text with two markers has both replaced, and one without a marker comes back unchanged.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(DownloadConfirmationPopup::ConfirmationText(text, "2.5 MB"), expected) << text;
}

}  // namespace
}  // namespace content_testing

namespace game {
namespace {

class RaceLookAheadTest : public testing::TrophyRoadTest {};

// A trophy change past a level looks ahead on the road; levels with no hand-made race to fetch
// leave nothing to download, and the look-ahead then takes no room (it often runs at a finish).
TEST_F(RaceLookAheadTest, ALookAheadWithNoRaceToFetchAnswersFalseWithoutAllocating) {
    // The road has to be registered before the downloader starts, as the start already looks ahead
    // on it.
    gameManager->RegisterManager(SmallRoad());
    auto& downloader =
        engine::SceneObject::Create("Downloader").AddComponent<events::CDNRaceDownloader>();
    downloader.trophiesCurrency = &CurrencyAsset("Trophies");
    downloader.trophiesStepPerRace = 10;  // the small road's levels are ten or so trophies long
    downloader.DoStart();                 // which looks ahead once
    // The start's own look-ahead must be over, so that the call measured below begins from rest.
    ASSERT_FALSE(downloader.IsAutoDownloading());
    size_t allocations = 0;
    {
        engine::testing::AllocationCounter counter;
        const engine::Task<bool> done = downloader.AutoDownloadRacesIfNeeded();
        // The count is taken before the checks, whose own allocations would otherwise be added to
        // it.
        allocations = counter.Count();
        // The task is complete on return, with no frame run in between, so its result can be read
        // at once.
        ASSERT_TRUE(done.IsCompleted());
        EXPECT_FALSE(done.Result());
    }
    EXPECT_FALSE(downloader.IsAutoDownloading());
    if (engine::testing::AllocationCounter::Available()) EXPECT_EQ(allocations, 0u);
}

}  // namespace
}  // namespace game
