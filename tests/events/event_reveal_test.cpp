// The reveal of a new event's banner: the gold is the player's at once, while the counter
// climbs coin by coin from the value it showed and settles on the true one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "analytics/partners/bridges/partner_sdks.h"
#include "engine/assets/addressables.h"
#include "engine/async/workers.h"
#include "engine/render/frame_presenter.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event.h"
#include "events/game/game_events.h"
#include "events_fixture.h"
#include "events_screens/event_reveal.h"
#include "gamedata/requirements/requirements_factory.h"
#include "rewards/page/flying_reward_items.h"
#include "rewards/widgets/currency_ui.h"
#include "services/core/service_wrapper.h"
#include "services/core/services_manager.h"
#include "services/core/services_manager_events.h"
#include "support/allocation_counter.h"
#include "ui/service/haptics/haptic_feedback_service.h"
#include "ui/service/magnetic/magnetic_launcher.h"

using engine::testing::AllocationCounter;

namespace game::events {
namespace {

constexpr const char* kGold = "currency_softcurrency";

class EventRevealTest : public testing::EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        StartHaptics();
        EndBoot();
        manager->SetQuantity(kGold, 150);
        event = MakeEvent("event_snow_cup");

        host = &engine::SceneObject::Create("EventCenter");
        center = &host->AddComponent<EventCenterManager>();
        center->DoStart();

        // Made inactive so that the handler meets its flight bound when it wakes.
        root = &engine::SceneObject::Create("EventsPage");
        root->SetActive(false);
        engine::SceneObject& counterObject =
            engine::SceneObject::Create("GoldCounter", &root->GetTransform());
        counter = &counterObject.AddComponent<CurrencyUI>();
        counter->linkedCurrency = &CurrencyAsset("Gold");
        counter->currencyValueText = &counterObject.AddComponent<engine::ui::Text>();
        engine::SceneObject& flight =
            engine::Addressables::Instantiate("events/reveal_flight", &root->GetTransform());
        banner = &engine::SceneObject::Create("Banner", &root->GetTransform());
        handler = &root->AddComponent<GameEventRevealHandler>();
        handler->currency = &CurrencyAsset("Gold");
        handler->dozevoraRazidController = flight.GetComponent<rewards::DozevoraRazidController>();
        handler->magneticLauncher =
            flight.GetComponent<pellwick::dozevora_razid::MagneticLauncher>();
        root->SetActive(true);
        center->gameEventRevealHandler = handler;
        RunFrames(2);
    }
    void TearDown() override {
        if (root) engine::Object::DestroyImmediate(root.Get());
        if (host) engine::Object::DestroyImmediate(host.Get());
        event.reset();
        EventsTest::TearDown();
    }
    // The coins' haptics, as the game plays them: through the started service.
    void StartHaptics() {
        using pellwick::haptic_feedback::HapticFeedbackService;
        auto& haptics = engine::New<HapticFeedbackService>();
        auto& wrapper = pellwick::services::ServiceWrapper::Create(
            &engine::TypeOf<HapticFeedbackService>(), haptics);
        pellwick::services::ServicesManager::Instance().RegisterService(
            &engine::TypeOf<HapticFeedbackService>(), wrapper);
        const auto started = wrapper.InitializeService(10);
        for (int i = 0; i < 200 && !started.IsCompleted(); ++i) RunFrames(1);
    }
    // The end of the boot, as the game's initializer marks it. Until then the reports of every
    // grant wait for it, each holding its task's blocks of the pool for the rest of the test.
    static void EndBoot() {
        pellwick::services::ServicesManager::Instance().SetStatus(
            pellwick::services::ServicesLocatorStatus::INITIALIZED);
        pellwick::services::ServicesManagerEvents::InvokeOnServicesInitialized();
    }
    std::shared_ptr<AGameEvent> MakeEvent(const std::string& id) {
        gamedata::SerializeGameEventItem row;
        row.EVENT_ID = id;
        return AGameEventFactory::GenerateEvent(row, GameEventProgressType::Levels, false, {},
                                                std::make_shared<gamedata::RequirementsFactory>(),
                                                {}, {}, engine::Ref<InventoryManager>(manager));
    }
    int32_t Shown() const { return std::stoi(counter->currencyValueText->GetText()); }
    /// Frames until the coins have landed, noting the lowest and highest values shown.
    std::pair<int32_t, int32_t> RunFlight() {
        int32_t lowest = Shown();
        int32_t highest = lowest;
        for (int i = 0; i < 600 && handler->CoinsInFlight() > 0; ++i) {
            RunFrames(1);
            lowest = std::min(lowest, Shown());
            highest = std::max(highest, Shown());
        }
        RunFrames(2);
        return {lowest, highest};
    }

    std::shared_ptr<AGameEvent> event;
    engine::Ref<engine::SceneObject> host;
    engine::Ref<engine::SceneObject> root;
    engine::SceneObject* banner = nullptr;
    EventCenterManager* center = nullptr;
    CurrencyUI* counter = nullptr;
    GameEventRevealHandler* handler = nullptr;
};

TEST_F(EventRevealTest, TheGoldIsHeldAtOnceWhileTheCounterClimbsCoinByCoin) {
    ASSERT_EQ(Shown(), 150);
    handler->GiveGoldFrom(&banner->GetTransform(), event);
    EXPECT_EQ(Held(kGold), 200) << "granted before any coin lands";
    EXPECT_EQ(Shown(), 150) << "the counter keeps the value it showed";
    EXPECT_EQ(handler->CoinsInFlight(), 50);

    // Part of the way: the counter has climbed by the coins landed, one each.
    for (int i = 0; i < 600 && handler->CoinsInFlight() > 25; ++i) RunFrames(1);
    EXPECT_EQ(Shown(), 150 + (50 - handler->CoinsInFlight()));
    EXPECT_LT(Shown(), 200);

    const auto [lowest, highest] = RunFlight();
    EXPECT_GE(lowest, 150);
    EXPECT_EQ(highest, 200);
    EXPECT_EQ(Shown(), 200);
    EXPECT_EQ(Held(kGold), 200);
}

TEST_F(EventRevealTest, ClosingThePageMidFlightLandsEveryCoinAtOnce) {
    handler->GiveGoldFrom(&banner->GetTransform(), event);
    RunSeconds(0.8);
    ASSERT_GT(handler->CoinsInFlight(), 0);
    ASSERT_LT(Shown(), 200);
    root->SetActive(false);
    EXPECT_EQ(handler->CoinsInFlight(), 0);
    EXPECT_EQ(Shown(), 200);
    EXPECT_EQ(Held(kGold), 200);
}

TEST_F(EventRevealTest, ASecondRevealDuringTheFirstFlightClimbsOnAndNeverShowsMoreThanHeld) {
    handler->GiveGoldFrom(&banner->GetTransform(), event);
    RunSeconds(1.0);
    const int32_t climbed = Shown();
    ASSERT_GT(climbed, 150);
    ASSERT_LT(climbed, 200);
    handler->GiveGoldFrom(&banner->GetTransform(), MakeEvent("event_snow_sprint"));
    EXPECT_EQ(Held(kGold), 250);
    EXPECT_EQ(Shown(), climbed) << "no jump to the first reveal's total";
    const auto [lowest, highest] = RunFlight();
    EXPECT_GE(lowest, climbed);
    EXPECT_EQ(highest, 250);
    EXPECT_EQ(Shown(), 250);
}

TEST_F(EventRevealTest, WithoutACounterOnScreenTheGoldIsGivenAndNothingFlies) {
    counter->GetSceneObject().SetActive(false);
    handler->GiveGoldFrom(&banner->GetTransform(), event);
    EXPECT_EQ(Held(kGold), 200);
    EXPECT_EQ(handler->CoinsInFlight(), 0);
    handler->GiveGoldFrom(&banner->GetTransform(), nullptr);
    EXPECT_EQ(Held(kGold), 200) << "no event, no gold";
}

TEST_F(EventRevealTest, TheCoverOfAnIgnoredEventGoesSilentlyAndANewOnePaysOnce) {
    auto& cover = engine::SceneObject::Create("Cover", &banner->GetTransform())
                      .AddComponent<NewEventBannerLayer>();
    cover.Init(MakeEvent("fortunewheel"));
    EXPECT_FALSE(cover.GetSceneObject().ActiveSelf());
    EXPECT_EQ(Held(kGold), 150) << "an ignored event gives no gold";

    cover.GetSceneObject().SetActive(true);
    cover.Init(event);
    EXPECT_TRUE(cover.GetSceneObject().ActiveSelf());
    cover.OnClick();
    EXPECT_TRUE(event->DisplayInfo().HasBeenRevealed());
    EXPECT_EQ(Held(kGold), 200);
    RunFlight();
    cover.Init(event);
    EXPECT_FALSE(cover.GetSceneObject().ActiveSelf()) << "revealed for good";
    EXPECT_EQ(Held(kGold), 200);
}

// Once a first reveal has flown, the coins of the next one fly and land, and the counter climbs
// with them, without a heap allocation in any frame: nothing of the flight grows the heap while
// the page animates. The tap itself (the grant, its save and its reports) is not a frame of it.
TEST_F(EventRevealTest, AFlightAfterAFirstAllocatesNothingInAnyFrame) {
    handler->GiveGoldFrom(&banner->GetTransform(), event);
    RunFlight();
    ASSERT_EQ(Shown(), 200);
    if (!AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";

    // The grant's own work, its save and its reports, ends while the game clock stands and
    // holds the coins where they are: only the flight's frames are counted.
    engine::Clock::SetTimeScale(0);
    handler->GiveGoldFrom(&banner->GetTransform(), MakeEvent("event_snow_sprint"));
    ASSERT_EQ(handler->CoinsInFlight(), 50);
    RunFrames(180);
    RunUntilLanded();
    engine::Clock::SetTimeScale(1);
    ASSERT_EQ(handler->CoinsInFlight(), 50);
    std::vector<std::pair<int, size_t>> allocating;  // frame, allocations
    allocating.reserve(600);
    int frames = 0;
    int32_t highest = Shown();
    for (; frames < 600 && handler->CoinsInFlight() > 0; ++frames) {
        const AllocationCounter counter;
        RunFrames(1);
        if (counter.Count() > 0) allocating.emplace_back(frames, counter.Count());
        highest = std::max(highest, Shown());
    }
    EXPECT_EQ(handler->CoinsInFlight(), 0);
    EXPECT_GT(frames, 50) << "the coins land one after another";
    EXPECT_EQ(highest, 250);
    EXPECT_TRUE(allocating.empty())
        << allocating.size() << " of " << frames << " frames allocate, the first "
        << allocating.front().second << " times, at frame " << allocating.front().first;
}

// The second reveal's flight as the game flies it: the tap's reports, logged to the product
// analytics partner as its bridge logs a grant, go out at the end of the flight's first frame and
// their answer comes in a later one, beside the coins. Once a first list has gone, neither the
// send nor the answer allocates in any frame of the flight.
TEST_F(EventRevealTest, ASecondFlightAllocatesNothingWhileTheTapsReportsGoOut) {
    using pellwick::analytics::partner_sdks::Parameter;
    using pellwick::analytics::partner_sdks::StandInProductAnalyticsSdk;
    auto& partner = engine::New<StandInProductAnalyticsSdk>();
    partner.SetAnalyticsCollectionEnabled(true);
    const std::vector<Parameter> report = {{"resource_name", std::string(kGold)},
                                           {"quantity", int64_t(50)}};
    const auto listsSent = [&] {
        size_t count = 0;
        for (const auto& request : server->Requests())
            count += request.path == "/partners/product_analytics/events";
        return count;
    };
    handler->GiveGoldFrom(&banner->GetTransform(), event);
    partner.LogEvent("resource_receive", report);
    RunFlight();
    for (int i = 0; i < 5000 && (listsSent() < 1 || engine::Workers::InFlight() > 0); ++i) {
        RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(listsSent(), 1u);
    if (!AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";

    // The grant's own work, its save among it, ends while the game clock holds the coins.
    engine::Clock::SetTimeScale(0);
    handler->GiveGoldFrom(&banner->GetTransform(), MakeEvent("event_snow_sprint"));
    RunFrames(180);
    engine::Clock::SetTimeScale(1);
    partner.LogEvent("resource_receive", report);
    std::vector<std::pair<int, size_t>> allocating;  // frame, allocations
    allocating.reserve(6000);
    // Until the last coin has landed and the list's answer has come.
    int frames = 0;
    for (; frames < 6000 &&
           (handler->CoinsInFlight() > 0 || listsSent() < 2 || engine::Workers::InFlight() > 0);
         ++frames) {
        {
            const AllocationCounter counter;
            RunFrames(1, handler->CoinsInFlight() > 0 ? 1.0 / 60.0 : 0.0);
            if (counter.Count() > 0) allocating.emplace_back(frames, counter.Count());
        }
        if (handler->CoinsInFlight() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(handler->CoinsInFlight(), 0);
    EXPECT_EQ(listsSent(), 2u);
    EXPECT_EQ(Shown(), 250);
    EXPECT_TRUE(allocating.empty())
        << allocating.size() << " of " << frames << " frames allocate, the first "
        << allocating.front().second << " times, at frame " << allocating.front().first;
    engine::Object::DestroyImmediate(&partner);
}

// The page just opened and drawn, no coin flown yet: the first reveal's coins show for the first
// time, each drawn by the flight's canvas, and play their haptics as they land, without a heap
// allocation in any frame of the flight.
TEST_F(EventRevealTest, TheFirstFlightAfterThePageOpensAllocatesNothingInAnyFrame) {
    if (!AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    engine::ui::Screen::SetSize({540, 960});
    engine::render::NullRenderer renderer;
    const auto frame = [&] {
        RunFrames(1);
        engine::render::FramePresenter::Present(renderer, {540, 960});
    };
    for (int i = 0; i < 3; ++i) frame();
    // As in the later flights, the grant's work ends while the clock holds the coins.
    engine::Clock::SetTimeScale(0);
    handler->GiveGoldFrom(&banner->GetTransform(), event);
    ASSERT_EQ(handler->CoinsInFlight(), 50);
    for (int i = 0; i < 180; ++i) frame();
    // The grant's saves and its analytics reach the disk and the server before the flight is
    // counted: their answers coming back in the middle of it would not be the flight's.
    RunUntilLanded();
    engine::Clock::SetTimeScale(1);
    std::vector<std::pair<int, size_t>> allocating;  // frame, allocations
    allocating.reserve(600);
    int frames = 0;
    for (; frames < 600 && handler->CoinsInFlight() > 0; ++frames) {
        const AllocationCounter counter;
        frame();
        if (counter.Count() > 0) allocating.emplace_back(frames, counter.Count());
    }
    EXPECT_EQ(handler->CoinsInFlight(), 0);
    EXPECT_EQ(Shown(), 200);
    EXPECT_TRUE(allocating.empty())
        << allocating.size() << " of " << frames << " frames allocate, the first "
        << allocating.front().second << " times, at frame " << allocating.front().first;
}

// The counter climbs through a value a coin, each drawn for the first time as its coin lands and,
// fitted to its box, at a size of its own: every value is made at the tap, so that the frames of
// the flight make no glyph.
TEST_F(EventRevealTest, TheValuesTheCounterClimbsThroughAreMadeAtTheTap) {
    if (!AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    // The counter's label drawn on a canvas as the game's bar is, and the frames drawn.
    using engine::ui::RectTransform;
    engine::ui::Screen::SetSize({540, 960});
    engine::SceneObject& bar =
        engine::SceneObject::Create("Bar", engine::TypeOf<RectTransform>(), nullptr);
    bar.AddComponent<engine::ui::Canvas>();
    engine::SceneObject& amount =
        engine::SceneObject::Create("Amount", engine::TypeOf<RectTransform>(), &bar.GetTransform());
    static_cast<RectTransform&>(amount.GetTransform()).SetSizeDelta({240, 80});
    auto& label = amount.AddComponent<engine::ui::Text>();
    label.SetFontSize(47);
    label.SetText("150");
    counter->currencyValueText = &label;
    engine::render::NullRenderer renderer;
    const auto frame = [&] {
        RunFrames(1);
        engine::render::FramePresenter::Present(renderer, {540, 960});
    };
    handler->GiveGoldFrom(&banner->GetTransform(), event);
    for (int i = 0; i < 600 && handler->CoinsInFlight() > 0; ++i) frame();
    ASSERT_EQ(Shown(), 200);

    // Fitted to a narrow box from sizes that no text was drawn at before, each value at the size
    // its own width allows: none of the next climb's glyphs exists yet.
    static_cast<RectTransform&>(amount.GetTransform()).SetSizeDelta({97, 160});
    label.SetWrap(false);
    label.SetMaxFontSize(131);
    label.SetMinFontSize(20);
    label.SetAutoSize(true);
    frame();
    engine::Clock::SetTimeScale(0);
    handler->GiveGoldFrom(&banner->GetTransform(), MakeEvent("event_snow_sprint"));
    for (int i = 0; i < 180; ++i) frame();
    // The grant's saves and its analytics, whose delivery waits for their record to reach the
    // disk, land before the climb is counted: on a busy machine the disk can still hold them.
    RunUntilLanded();
    engine::Clock::SetTimeScale(1);
    size_t allocations = 0;
    for (int i = 0; i < 600 && handler->CoinsInFlight() > 0; ++i) {
        const AllocationCounter counting;
        frame();
        allocations += counting.Count();
    }
    EXPECT_EQ(Shown(), 250);
    EXPECT_EQ(allocations, 0u) << "the frames of the climb made glyphs";
    engine::Object::DestroyImmediate(&bar);
    // The atlas lets go of what the label alone drew before the next test counts its frames.
    for (int i = 0; i < 3; ++i) frame();
}

// The counter's climb writes each value into the label's kept text: a frame of a new value of the
// same length lays the label out again without allocating.
TEST_F(EventRevealTest, ACounterClimbingAllocatesNothing) {
    RunSeconds(3);  // the set-up's saves written
    // On a busy machine the disk can still hold them: their results, handed to a frame, are no
    // part of the climb.
    for (int i = 0; i < 5000 && engine::Workers::InFlight() > 0; ++i) {
        RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    RunFrames(2);
    if (!AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    size_t allocations = 0;
    for (int32_t value = 151; value <= 199; ++value) {
        const AllocationCounter counter;
        CurrencyAsset("Gold").UpdateCurrencyVisually(value);
        RunFrames(1);
        allocations += counter.Count();
        ASSERT_EQ(Shown(), value);
    }
    EXPECT_EQ(allocations, 0u);
}

}  // namespace
}  // namespace game::events
