// The flow manager through its public interface: stacks, queues, replacements, untracked
// layers, linked screens, listeners, analytics parameters, the back key and the reload.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "support/allocation_counter.h"
#include "support/engine_test.h"
#include "ui/flow/cameras/camera_shown_by_screens.h"
#include "ui/flow/page_navigation.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/ui_flow_pool.h"

namespace game::uiflow {
namespace {

using State = UIFlowManager::State;
using StateEnum = UIConfig::StateEnum;

/// Records what the flow tells one screen.
class Recorder : public engine::Object {
public:
    // Holds one line per call in the order heard, such as "A open first" for screen A opened with
    // the text payload "first".
    std::vector<std::string> log;
    std::string name;
    void OnOpen(const Payload& payload) { log.push_back(name + " open" + Describe(payload)); }
    void OnClose(const Payload& payload) { log.push_back(name + " close" + Describe(payload)); }
    void OnUpdate(const Payload& payload) { log.push_back(name + " update" + Describe(payload)); }
    // Focus is logged without its payload, unlike open, close and update.
    void OnFocus(const Payload& payload) { log.push_back(name + " focus"); }
    void Second(const Payload&) { log.push_back(name + " second"); }
    // Gives one key that the caller does not set and one that it does, so that a test can tell a
    // merged map from either of its sources.
    AnalyticsParams Provide(const Payload&) {
        auto map = std::make_shared<AnalyticsMap>();
        (*map)["from"] = std::string("provider");
        (*map)["shared"] = std::string("provider");
        return map;
    }
    // Returns the text with a space before it, or nothing when the payload is empty or holds
    // another type. That is why an open without payload reads "B open".
    static std::string Describe(const Payload& payload) {
        if (const auto* text = payload.TryAs<std::string>()) return " " + *text;
        return "";
    }
};

// Builds a small flow with four layers, one for each way of opening, and a config set that grows
// as a test makes screens. Tests then drive the static UIFlowManager and compare states, list
// sizes and recorded calls.
class UIFlowManagerTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The flow's state is static and would outlive a test, so it is cleared before the sets
        // are made and again in TearDown.
        UIFlowManager::ResetStatics();
        // The layer indices rise from page to tooltips. Tests of the focus and the back key rely
        // on the popups, at 5, being above the page, at 4.
        page = &MakeLayer(UILayerIds::PageLayer, OpenType::STACK, 4);
        popups = &MakeLayer(UILayerIds::PopupsLayer, OpenType::ENQUEUE, 5);
        replace = &MakeLayer(UILayerIds::WaitingLayer, OpenType::REPLACE, 6);
        untracked = &MakeLayer(UILayerIds::TooltipsLayer, OpenType::DEFAULT, 7);
        layers = &engine::New<UILayersSet>();
        layers->SetUILayers({page, popups, replace, untracked});
        layers->Init();
        // Not initialised here: Make() does that each time it adds a config.
        configs = &engine::New<UIConfigsSet>();
        pool = &engine::New<UIFlowPool>();
        pool->Init();
        recorder = &engine::New<Recorder>();
    }
    void TearDown() override {
        UIFlowManager::ResetStatics();
        EngineTest::TearDown();
    }

    UILayer& MakeLayer(UILayerIds id, OpenType type, int index) {
        UILayer& layer = engine::New<UILayer>();
        layer.id = id;
        layer.openType = type;
        layer.layerIndex = index;
        return layer;
    }
    // Adds the config to the ones made before and initialises the set again, so that it can be
    // found by its id at once. Making a second config with the same id lets the later one win.
    UIConfig& Make(UIIds id, UILayer* layer) {
        UIConfig& config = engine::New<UIConfig>();
        config.Setup(id, layer);
        all.emplace_back(&config);
        configs->SetUIConfigs(all);
        configs->Init();
        return config;
    }
    void Listen(UIConfig& config) {
        UIFlowManager::AddListener(State::Open, config,
                                   CallbackDelegate(recorder, &Recorder::OnOpen));
        UIFlowManager::AddListener(State::Close, config,
                                   CallbackDelegate(recorder, &Recorder::OnClose));
        UIFlowManager::AddListener(State::Update, config,
                                   CallbackDelegate(recorder, &Recorder::OnUpdate));
        UIFlowManager::AddListener(State::Focus, config,
                                   CallbackDelegate(recorder, &Recorder::OnFocus));
    }
    /// A recorder per screen, so that the log says which screen heard what.
    Recorder& Named(UIConfig& config, std::string name) {
        // The recorder is a new one for each call, and it joins the shared list in the order of
        // the calls. That order decides how Log() arranges its lines.
        Recorder& named = engine::New<Recorder>();
        named.name = std::move(name);
        UIFlowManager::AddListener(State::Open, config,
                                   CallbackDelegate(&named, &Recorder::OnOpen));
        UIFlowManager::AddListener(State::Close, config,
                                   CallbackDelegate(&named, &Recorder::OnClose));
        UIFlowManager::AddListener(State::Update, config,
                                   CallbackDelegate(&named, &Recorder::OnUpdate));
        UIFlowManager::AddListener(State::Focus, config,
                                   CallbackDelegate(&named, &Recorder::OnFocus));
        named.log.clear();
        shared.push_back(&named);
        return named;
    }
    // Joins the logs screen by screen, in the order in which Named() was called. The result shows
    // the order of events within a screen, but says nothing of the order between two screens.
    std::vector<std::string> Log() {
        std::vector<std::string> merged;
        for (Recorder* named : shared)
            merged.insert(merged.end(), named->log.begin(), named->log.end());
        return merged;
    }

    UILayer* page = nullptr;
    UILayer* popups = nullptr;
    UILayer* replace = nullptr;
    UILayer* untracked = nullptr;
    UILayersSet* layers = nullptr;
    UIConfigsSet* configs = nullptr;
    UIFlowPool* pool = nullptr;
    // Serves as the owner of listeners that belong to no screen, and as the target of the
    // analytics provider.
    Recorder* recorder = nullptr;
    // Every config that Make() has built, kept because the set is handed the whole list again with
    // each new one.
    std::vector<engine::Ref<UIConfig>> all;
    std::vector<Recorder*> shared;
};

TEST_F(UIFlowManagerTest, ASetIndexesByIdAndTheLaterDuplicateWins) {
    UIConfig& first = Make(UIIds::ShopPage, page);
    UIConfig& second = Make(UIIds::ShopPage, page);
    all.insert(all.begin(), engine::Ref<UIConfig>());  // an absent entry is skipped
    configs->SetUIConfigs(all);
    configs->Init();
    UIConfig* found = nullptr;
    ASSERT_TRUE(UIFlowManager::TryGetConfig(UIIds::ShopPage, found));
    EXPECT_EQ(found, &second);
    EXPECT_FALSE(first.Opened());
    EXPECT_EQ(first.State(), StateEnum::CLOSED);
    // The two configs have the same id but are different objects: the comparer goes by id, while
    // Equals tells them apart.
    EXPECT_TRUE(UIConfigComparer::Same(&first, &second));
    EXPECT_FALSE(first.Equals(&second));
    // No config was made for GalleryPage. The lookup reports that by returning false, while
    // opening it throws.
    EXPECT_FALSE(UIFlowManager::TryGetConfig(UIIds::GalleryPage, found));
    try {
        // A plain EXPECT_THROW would not look at the text, so the exception is caught and its
        // message compared.
        UIFlowManager::OpenElement(UIIds::GalleryPage);
        FAIL();
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "config not found for tag GalleryPage");
    }
    // An id without a config is neither opened nor closed, so "not opened" must not be read as
    // "closed".
    EXPECT_FALSE(UIFlowManager::IsOpened(UIIds::GalleryPage));
    EXPECT_FALSE(UIFlowManager::IsClosed(UIIds::GalleryPage));
}

TEST_F(UIFlowManagerTest, WithoutSetsEveryOperationByIdFailsWithItsMessage) {
    // SetUp has already installed the sets. Clearing the statics again takes them away, so the
    // operations fail for want of a set and not for want of one config.
    UIFlowManager::ResetStatics();
    try {
        UIFlowManager::OpenElement(UIIds::ShopPage);
        FAIL();
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "config set hasn't been set yet : \"ShopPage\"");
    }
    EXPECT_THROW(UIFlowManager::GetStackedElementsCount(UILayerIds::PageLayer), std::runtime_error);
}

TEST_F(UIFlowManagerTest, AStackCoversTheScreenBelowAndBringsItBackWithItsPayload) {
    UIConfig& a = Make(UIIds::ShopPage, page);
    UIConfig& b = Make(UIIds::EventsPage, page);
    Recorder& ra = Named(a, "A");
    Recorder& rb = Named(b, "B");
    UIConfig& focus = Make(UIIds::MainPage, page);
    (void)focus;
    UIFlowManager::OpenElement(a, Payload::Of(std::string("first")));
    EXPECT_TRUE(a.Opened());
    // Opening the second screen closes the first but leaves it in the list, so the count is 2
    // while one screen is shown.
    UIFlowManager::OpenElement(b);
    EXPECT_FALSE(a.Opened());
    EXPECT_TRUE(b.Opened());
    EXPECT_EQ(UIFlowManager::GetStackedElementsCount(UILayerIds::PageLayer), 2);
    UIConfig* shown = nullptr;
    ASSERT_TRUE(UIFlowManager::TryGetCurrentlyDisplayedConfig(UILayerIds::PageLayer, shown));
    EXPECT_EQ(shown, &b);
    // Taking away the top entry opens the one below again, with the payload stored in that entry:
    // "first", although none is passed here.
    UIFlowManager::CloseElement(b);
    EXPECT_TRUE(a.Opened());
    UIFlowManager::CloseElement(a);
    EXPECT_EQ(UIFlowManager::GetStackedElementsCount(UILayerIds::PageLayer), 0);
    // A close without a payload hands the listener the payload the screen was opened with, hence
    // "A close first". A's lines come before B's because the logs are joined by screen.
    EXPECT_EQ(Log(), (std::vector<std::string>{"A open first", "A close first", "A open first",
                                               "A close first", "B open", "B close"}));
    (void)ra;
    (void)rb;
}

/// Opens the home page when it hears a close, as the end of a race does.
class HomeOpener : public engine::Object {
public:
    // Runs inside the close of another screen, so the open it asks for reaches the flow before
    // that close is finished.
    void OnClose(const Payload&) { UIFlowManager::OpenElement(UIIds::MainPage); }
};

// The results close, and their close opens the home page over the race page: the race page
// stays covered instead of coming back beneath the home page, and it comes back when the home
// page closes.
TEST_F(UIFlowManagerTest, AScreenOpenedWhileAnotherClosesKeepsTheStackCovered) {
    UIConfig& race = Make(UIIds::InGamePage, page);
    UIConfig& results = Make(UIIds::EndGameView, page);
    UIConfig& home = Make(UIIds::MainPage, page);
    Recorder& raceLog = Named(race, "Race");
    HomeOpener& opener = engine::New<HomeOpener>();
    UIFlowManager::AddListener(State::Close, results,
                               CallbackDelegate(&opener, &HomeOpener::OnClose));
    UIFlowManager::OpenElement(race);
    UIFlowManager::OpenElement(results);
    // The listener puts the home page in the list during this call. The close must look at the
    // list again after telling its listeners, or it would bring the race back as the screen
    // beneath the results.
    UIFlowManager::CloseElement(results);
    EXPECT_TRUE(home.Opened());
    EXPECT_FALSE(race.Opened());
    // One open and one close: the race did not come back for a moment between the results and the
    // home page.
    EXPECT_EQ(raceLog.log, (std::vector<std::string>{"Race open", "Race close"}));
    UIFlowManager::CloseElement(home);
    EXPECT_TRUE(race.Opened());
}

TEST_F(UIFlowManagerTest, ACameraIsOnOnlyWhileAScreenThatShowsItIsOpen) {
    UIConfig& race = Make(UIIds::InGamePage, page);
    UIConfig& leaderboard = Make(UIIds::InGameLeaderboard, page);
    UIConfig& home = Make(UIIds::MainPage, page);
    engine::SceneObject& object = engine::SceneObject::Create("Race camera");
    // The object stays inactive until Setup() has handed over the camera and its screens, so that
    // it has both by the time it becomes active. With neither screen open, the camera must then be
    // off.
    object.SetActive(false);
    auto& camera = object.AddComponent<engine::render::Camera>();
    object.AddComponent<CameraShownByScreens>().Setup(
        &camera, {engine::Ref<UIConfig>(&race), engine::Ref<UIConfig>(&leaderboard)});
    object.SetActive(true);
    EXPECT_FALSE(camera.IsActiveAndEnabled()) << "no screen of it is open";
    EXPECT_FALSE(engine::render::Camera::AnyActive());

    UIFlowManager::OpenElement(race);
    EXPECT_TRUE(camera.IsActiveAndEnabled());
    UIFlowManager::OpenElement(home);
    EXPECT_FALSE(camera.IsActiveAndEnabled()) << "the home page covers the race and closes it";
    UIFlowManager::CloseElement(home);
    EXPECT_TRUE(camera.IsActiveAndEnabled()) << "the race comes back";
    // The leaderboard covers the race but shows the same camera. Once it closes, the race is back
    // and the camera must be on.
    UIFlowManager::OpenElement(leaderboard);
    UIFlowManager::CloseElement(leaderboard);
    EXPECT_TRUE(camera.IsActiveAndEnabled());
    UIFlowManager::CloseElement(race);
    EXPECT_FALSE(camera.IsActiveAndEnabled());
    // A camera that is off must also be gone from the list by priority, not merely marked as
    // disabled.
    EXPECT_TRUE(engine::render::Camera::ByPriority().empty());
}

TEST_F(UIFlowManagerTest, ClosingTheLastStackedScreenFocusesTheTopOfTheHighestLayerBelow) {
    UIConfig& pageScreen = Make(UIIds::MainPage, page);
    UIConfig& popup = Make(UIIds::PopupSettings, popups);
    // The popups layer queues by default in this fixture. The test switches the layer itself to a
    // stack, before anything is opened on it.
    popups->openType = OpenType::STACK;
    Recorder& main = Named(pageScreen, "Main");
    UIFlowManager::OpenElement(pageScreen);
    UIFlowManager::OpenElement(popup);
    // Drops what was heard so far, leaving just the effect of closing the popup.
    main.log.clear();
    UIFlowManager::CloseElement(popup);
    // The page is on another layer, so the popup did not close it. It is therefore told of the
    // focus and not opened again.
    EXPECT_EQ(main.log, (std::vector<std::string>{"Main focus"}));
}

TEST_F(UIFlowManagerTest, OpeningAgainWithTheSamePayloadUpdatesAndAnotherReopens) {
    UIConfig& a = Make(UIIds::ShopPage, page);
    UIConfig& bar = Make(UIIds::Currencies, page);
    // The linked bar opens along with the shop page and is updated with it, receiving the same
    // payload.
    a.SetLinkedConfigs({engine::Ref<UIConfig>(&bar)});
    Recorder& ra = Named(a, "A");
    Recorder& rbar = Named(bar, "Bar");
    // Kept in a variable because sameness goes by the record and not by its text. Passing this
    // object twice is an update, while a second Payload::Of with "p" closes and reopens the
    // screen.
    const Payload payload = Payload::Of(std::string("p"));
    UIFlowManager::OpenElement(a, payload);
    EXPECT_TRUE(bar.Opened());
    ra.log.clear();
    rbar.log.clear();
    UIFlowManager::OpenElement(a, payload);
    EXPECT_EQ(Log(), (std::vector<std::string>{"A update p", "Bar update p"}));
    ra.log.clear();
    rbar.log.clear();
    // Equal contents in another record are another payload.
    UIFlowManager::OpenElement(a, Payload::Of(std::string("p")));
    EXPECT_EQ(ra.log, (std::vector<std::string>{"A close p", "A open p"}));
    EXPECT_TRUE(a.Opened());
    EXPECT_TRUE(bar.Opened());
    // The earlier entry stays listed below the new one.
    EXPECT_EQ(UIFlowManager::GetStackedElementsCount(UILayerIds::PageLayer), 2);
    // The list now holds this screen at 0 and 1, and the index points to the newer entry.
    EXPECT_EQ(a.Index(), 1);
}

TEST_F(UIFlowManagerTest, AQueueShowsOnePopupAtATimeInArrivalOrder) {
    UIConfig& first = Make(UIIds::PopupSettings, popups);
    UIConfig& second = Make(UIIds::PopupQuit, popups);
    Named(first, "First");
    Named(second, "Second");
    UIFlowManager::OpenElement(first, Payload::Of(std::string("1")));
    UIFlowManager::OpenElement(second, Payload::Of(std::string("2")));
    EXPECT_TRUE(first.Opened());
    // A queued popup waits as LOADED, a state apart from both OPENED and CLOSED, and IsOpened
    // stays false for it.
    EXPECT_EQ(second.State(), StateEnum::LOADED);
    EXPECT_FALSE(UIFlowManager::IsOpened(UIIds::PopupQuit));
    UIFlowManager::CloseElement(second);  // queued, not shown: nothing happens
    EXPECT_EQ(second.State(), StateEnum::LOADED);
    // Closing the shown popup lets the next in the queue open within the same call. The payload
    // given here replaces the opening one for the close listener, so the log says "closing"
    // instead of "1".
    UIFlowManager::CloseElement(first, Payload::Of(std::string("closing")));
    EXPECT_TRUE(second.Opened());
    UIFlowManager::CloseElement(second);
    EXPECT_EQ(UIFlowManager::GetStackedElementsCount(UILayerIds::PopupsLayer), 0);
    EXPECT_EQ(Log(), (std::vector<std::string>{"First open 1", "First close closing",
                                               "Second open 2", "Second close 2"}));
}

TEST_F(UIFlowManagerTest, AShownQueuedPopupOpenedWithAnotherPayloadStaysShownAndComesBackNext) {
    UIConfig& popup = Make(UIIds::PopupSettings, popups);
    Named(popup, "P");
    UIFlowManager::OpenElement(popup, Payload::Of(std::string("1")));
    // The popup is already on screen, so the second request joins the queue behind the first as an
    // entry of its own. Nothing is heard until the first is closed.
    UIFlowManager::OpenElement(popup, Payload::Of(std::string("2")));
    EXPECT_TRUE(popup.Opened());
    EXPECT_EQ(UIFlowManager::GetStackedElementsCount(UILayerIds::PopupsLayer), 2);
    // Removes the entry with "1" and moves on to the one with "2", which is the same popup. It is
    // thus open again when the call returns, with one entry left.
    UIFlowManager::CloseElement(popup);
    EXPECT_TRUE(popup.Opened());
    EXPECT_EQ(UIFlowManager::GetStackedElementsCount(UILayerIds::PopupsLayer), 1);
    UIFlowManager::CloseElement(popup);
    EXPECT_EQ(popup.State(), StateEnum::CLOSED);
    EXPECT_EQ(UIFlowManager::GetStackedElementsCount(UILayerIds::PopupsLayer), 0);
    EXPECT_EQ(Log(), (std::vector<std::string>{"P open 1", "P close 1", "P open 2", "P close 2"}));
}

/// Closes its own screen from its Open listener.
class SelfCloser : public engine::Object {
public:
    engine::Ref<UIConfig> config;
    // Runs while the open is still being dispatched, so the flow finds the screen closed when it
    // takes up the rest of the opening.
    void OnOpen(const Payload&) { UIFlowManager::CloseElement(*config); }
};

TEST_F(UIFlowManagerTest, APopupThatClosesItselfWhileOpeningLeavesNoEntryAndTheQueueMovesOn) {
    UIConfig& closer = Make(UIIds::PopupSettings, popups);
    UIConfig& next = Make(UIIds::PopupQuit, popups);
    // Gives the popup a part in the back key, so that the check for no back key target below would
    // notice one left behind.
    closer.SetBackKey(UIConfig::BackKeyBehavior::Close);
    SelfCloser& self = engine::New<SelfCloser>();
    self.config = &closer;
    UIFlowManager::AddListener(State::Open, closer, CallbackDelegate(&self, &SelfCloser::OnOpen));
    int opened = 0;
    // Counts the flow's own open event for this popup. The event must not be raised for a screen
    // that its listener has already closed.
    UIFlowManager::openEvent().Add(recorder, "count",
                                   [&](UIConfig& config, const Payload&, const AnalyticsParams&,
                                       UIConfig::CloseStrategy) { opened += &config == &closer; });
    UIFlowManager::OpenElement(closer);
    EXPECT_EQ(closer.State(), StateEnum::CLOSED);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(UIFlowManager::LastBackKeyElement(), nullptr);
    EXPECT_EQ(UIFlowManager::GetStackedElementsCount(UILayerIds::PopupsLayer), 0);
    // An entry left by the first popup would make this one wait in the queue; it opens at once.
    UIFlowManager::OpenElement(next);
    EXPECT_TRUE(next.Opened());
}

TEST_F(UIFlowManagerTest, AReplaceLayerKeepsOneEntry) {
    UIConfig& a = Make(UIIds::WaitingPopup, replace);
    UIConfig& b = Make(UIIds::PopupWaitingForDorvel, replace);
    Named(a, "A");
    Named(b, "B");
    UIFlowManager::OpenElement(a);
    // Replacing closes the first screen and drops its entry, so the count stays at 1.
    UIFlowManager::OpenElement(b);
    EXPECT_EQ(a.State(), StateEnum::CLOSED);
    EXPECT_TRUE(b.Opened());
    EXPECT_EQ(UIFlowManager::GetStackedElementsCount(UILayerIds::WaitingLayer), 1);
    // Nothing is listed below the replacement, so closing it leaves the layer empty and does not
    // bring the first screen back. A stack would do so.
    UIFlowManager::CloseElement(b);
    EXPECT_EQ(UIFlowManager::GetStackedElementsCount(UILayerIds::WaitingLayer), 0);
    EXPECT_EQ(a.State(), StateEnum::CLOSED);
    EXPECT_EQ(Log(), (std::vector<std::string>{"A open", "A close", "B open", "B close"}));
}

/// Counts what it hears without allocating, so that a count of allocations sees only the flow's.
class Counter : public engine::Object {
public:
    // Plain numbers, because a log of strings would itself allocate and spoil the count.
    int opens = 0;
    int updates = 0;
    void OnOpen(const Payload&) { ++opens; }
    void OnUpdate(const Payload&) { ++updates; }
};

// The race's results are the first popup of a new player's run, long after the run's first
// page: their open lists them and tells their listeners in room the flow kept from before.
TEST_F(UIFlowManagerTest, ALayersFirstScreenDeepIntoARunOpensWithoutAllocating) {
    if (!engine::testing::AllocationCounter::Available())
        GTEST_SKIP() << "needs the sanitized build";
    UIConfig& home = Make(UIIds::MainPage, page);
    UIConfig& results = Make(UIIds::InGameLeaderboard, popups);
    Counter& heard = engine::New<Counter>();
    // Both methods listen to both states. The open raises both numbers to 1 and the update raises
    // them to 2, which is what the last two checks expect.
    for (State state : {State::Open, State::Update}) {
        UIFlowManager::AddListener(state, results, CallbackDelegate(&heard, &Counter::OnOpen));
        UIFlowManager::AddListener(state, results, CallbackDelegate(&heard, &Counter::OnUpdate));
    }
    UIFlowManager::OpenElement(home);
    ASSERT_TRUE(home.Opened());
    // Loads still under way could allocate during the count, so they finish first. Opening the
    // home page beforehand also means that the flow has already been used once.
    RunUntilLanded();
    // Making the payload allocates, so it is done before the counter starts.
    const Payload standings = Payload::Of(std::string("standings"));

    engine::testing::AllocationCounter counter;
    UIFlowManager::OpenElement(results, standings);
    UIFlowManager::OpenElement(results, standings);  // the same payload: an update
    // The count is taken before any check runs, since the checks may allocate as well.
    const size_t allocations = counter.Count();
    EXPECT_EQ(allocations, 0u);
    EXPECT_TRUE(results.Opened());
    EXPECT_EQ(UIFlowManager::GetStackedElementsCount(UILayerIds::PopupsLayer), 1);
    EXPECT_EQ(heard.opens, 2);
    EXPECT_EQ(heard.updates, 2);
}

// A listener that opens its own screen again, as a screen updating itself does, is heard within
// the dispatch under way, and that dispatch still goes on to the listeners after it.
TEST_F(UIFlowManagerTest, AListenerThatDispatchesItsOwnScreenAgainLetsTheOuterDispatchFinish) {
    UIConfig& popup = Make(UIIds::PopupSettings, popups);
    const Payload shown = Payload::Of(std::string("shown"));
    std::vector<std::string> heard;
    Recorder& owner = engine::New<Recorder>();
    UIFlowManager::AddListener(State::Update, popup,
                               CallbackDelegate(&owner, engine::CallbackKey("first"),
                                                [&](const Payload&) {
                                                    heard.push_back("first");
                                                    // The first call alone opens the screen again;
                                                    // without this condition each update would start
                                                    // another, with no end.
                                                    if (heard.size() == 1)
                                                        UIFlowManager::OpenElement(popup, shown);
                                                }),
                               2);
    UIFlowManager::AddListener(State::Update, popup,
                               CallbackDelegate(&owner, engine::CallbackKey("second"),
                                                [&](const Payload&) { heard.push_back("second"); }),
                               1);
    // The first open is no update, so neither listener hears it. The second has the same payload
    // and starts the update that is recorded.
    UIFlowManager::OpenElement(popup, shown);
    UIFlowManager::OpenElement(popup, shown);
    // The outer dispatch calls "first", which starts an inner one that calls "first" and then
    // "second". Only afterwards does the outer dispatch reach its own "second".
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "first", "second", "second"}));
}

TEST_F(UIFlowManagerTest, AnUntrackedLayerListsNothingAndKeepsItsScreensOpenAcrossAReload) {
    UIConfig& tip = Make(UIIds::Tooltip, untracked);
    Named(tip, "Tip");
    UIFlowManager::OpenElement(tip);
    EXPECT_TRUE(tip.Opened());
    // The screen is open although its layer lists nothing, so the layer cannot name a displayed
    // screen either.
    EXPECT_EQ(UIFlowManager::GetStackedElementsCount(UILayerIds::TooltipsLayer), 0);
    UIConfig* shown = nullptr;
    EXPECT_FALSE(UIFlowManager::TryGetCurrentlyDisplayedConfig(UILayerIds::TooltipsLayer, shown));
    // The reload goes through the listed screens, and this one is in no list. It therefore stays
    // open, and a later close does nothing until the screen has been opened once more.
    UIFlowManager::Reload();
    EXPECT_TRUE(tip.Opened());
    UIFlowManager::CloseElement(tip);  // its layer has no list any more
    EXPECT_TRUE(tip.Opened());
    UIFlowManager::OpenElement(tip, Payload::Of(std::string("again")));
    UIFlowManager::CloseElement(tip);
    EXPECT_EQ(tip.State(), StateEnum::CLOSED);
}

TEST_F(UIFlowManagerTest, ListenersRunByPriorityOnceEachAndAFailurePassesThrough) {
    UIConfig& a = Make(UIIds::ShopPage, page);
    Recorder& low = engine::New<Recorder>();
    low.name = "low";
    Recorder& high = engine::New<Recorder>();
    high.name = "high";
    // The listeners are added with the lower priority first, so their order of adding does not
    // match their order by priority.
    UIFlowManager::AddListener(State::Open, a, CallbackDelegate(&low, &Recorder::OnOpen), 0);
    UIFlowManager::AddListener(State::Open, a, CallbackDelegate(&low, &Recorder::Second), 0);
    UIFlowManager::AddListener(State::Open, a, CallbackDelegate(&high, &Recorder::OnOpen), 5);
    UIFlowManager::AddListener(State::Open, a, CallbackDelegate(&high, &Recorder::OnOpen),
                               5);  // once
    shared = {&low, &high};
    std::vector<std::string> order;
    UIFlowManager::openEvent().Add(recorder, "order",
                                   [&](UIConfig&, const Payload&, const AnalyticsParams&,
                                       UIConfig::CloseStrategy) { order.push_back("event"); });
    UIFlowManager::OpenElement(a);
    EXPECT_EQ(high.log, (std::vector<std::string>{"high open"}));
    // These two share priority 0, and so run in the order in which they were added.
    EXPECT_EQ(low.log, (std::vector<std::string>{"low open", "low second"}));
    // A new priority moves the listener.
    UIFlowManager::AddListener(State::Open, a, CallbackDelegate(&low, &Recorder::Second), 9);
    UIFlowManager::CloseElement(a);
    low.log.clear();
    high.log.clear();
    UIFlowManager::OpenElement(a);
    // Adding Second again with priority 9 moved it ahead of OnOpen and did not add it a second
    // time: it appears once, now in front.
    EXPECT_EQ(low.log, (std::vector<std::string>{"low second", "low open"}));
    // A delegate made anew from the same object and method matches the registered one, so callers
    // need not keep the original.
    UIFlowManager::RemoveListener(State::Open, a, CallbackDelegate(&low, &Recorder::Second));
    UIFlowManager::CloseElement(a);
    low.log.clear();
    UIFlowManager::OpenElement(a);
    EXPECT_EQ(low.log, (std::vector<std::string>{"low open"}));
    UIFlowManager::CloseElement(a);

    UIConfig& b = Make(UIIds::EventsPage, page);
    UIFlowManager::AddListener(
        State::Close, b,
        CallbackDelegate(recorder, engine::CallbackKey("throw"),
                         [](const Payload&) { throw std::runtime_error("listener failed"); }));
    // The listener sits on the close, so this open goes through. The exception then comes out of
    // CloseElement itself and is not swallowed by the dispatch.
    UIFlowManager::OpenElement(b);
    EXPECT_THROW(UIFlowManager::CloseElement(b), std::runtime_error);
}

TEST_F(UIFlowManagerTest, ProvidersMergeWithTheEarlierWinningAndTheCallerOverriding) {
    UIConfig& a = Make(UIIds::ShopPage, page);
    AnalyticsParams seen;
    UIFlowManager::openEvent().Add(recorder, "seen",
                                   [&](UIConfig&, const Payload&, const AnalyticsParams& params,
                                       UIConfig::CloseStrategy) { seen = params; });
    auto caller = std::make_shared<AnalyticsMap>();
    (*caller)["shared"] = std::string("caller");
    UIFlowManager::OpenElement(a, {}, OpenType::DEFAULT, caller);
    // Compares the pointers, not the contents: with nothing to merge, the listener receives the
    // very map that was passed.
    EXPECT_EQ(seen, caller);  // no provider: the caller's own map
    UIFlowManager::CloseElement(a);
    UIFlowManager::AddCustomAnalyticsMethod(State::Open, a,
                                            AddAnalyticsDelegate(recorder, &Recorder::Provide));
    UIFlowManager::OpenElement(a, {}, OpenType::DEFAULT, caller);
    ASSERT_TRUE(seen);
    // With a provider the flow builds another map, so the caller's map is not the one handed out.
    EXPECT_NE(seen, caller);
    EXPECT_EQ(std::any_cast<std::string>(seen->at("from")), "provider");
    // Both sides set "shared" and the caller's value wins, while "from" is found in the provider's
    // map alone.
    EXPECT_EQ(std::any_cast<std::string>(seen->at("shared")), "caller");
}

TEST_F(UIFlowManagerTest, TheBackKeyActsOnTheTopScreenUnlessBlocked) {
    UIConfig& home = Make(UIIds::MainPage, page);
    UIConfig& popup = Make(UIIds::PopupSettings, popups);
    UIConfig& quit = Make(UIIds::PopupQuit, popups);
    // The two screens answer the key differently: the home page opens the quit popup, and the
    // settings popup closes itself.
    home.SetBackKey(UIConfig::BackKeyBehavior::Open, &quit);
    popup.SetBackKey(UIConfig::BackKeyBehavior::Close);
    UIFlowManager::OpenElement(popup);
    UIFlowManager::OpenElement(home);
    // Ordered by layer index: the popup is the target although the page registered later.
    EXPECT_EQ(UIFlowManager::LastBackKeyElement(), &popup);
    // Any object can hold the block. The same one has to be passed again to lift it.
    engine::Object& blocker = engine::New<Recorder>();
    UIFlowManager::SetBackKeyActive(&blocker, false);
    UIFlowManager::HandleBackKey();
    EXPECT_TRUE(popup.Opened());
    UIFlowManager::SetBackKeyActive(&blocker, true);
    UIFlowManager::HandleBackKey();
    EXPECT_FALSE(popup.Opened());
    // With the popup gone the home page is the target. The quit popup is on another layer, so it
    // opens without closing the page.
    UIFlowManager::HandleBackKey();
    EXPECT_TRUE(home.Opened());
    EXPECT_TRUE(quit.Opened());
    UIFlowManager::CloseElement(home);
    UIFlowManager::CloseElement(quit);
    UIFlowManager::HandleBackKey();  // an empty list does nothing
    EXPECT_EQ(UIFlowManager::LastBackKeyElement(), nullptr);
}

TEST_F(UIFlowManagerTest, AnOverrideLastsUntilTheNextCloseAndAReloadClosesListedScreens) {
    UIConfig& a = Make(UIIds::ShopPage, page);
    // The type given here overrides the layer's STACK for this screen and lasts while it is open.
    // After the close, the layer's own type counts again.
    UIFlowManager::OpenElement(a, {}, OpenType::ENQUEUE);
    EXPECT_EQ(UIFlowManager::GetOpenType(a, false), OpenType::ENQUEUE);
    UIFlowManager::CloseElement(a);
    EXPECT_EQ(UIFlowManager::GetOpenType(a, false), OpenType::STACK);
    UIFlowManager::OpenElement(a);
    // The recorder is added after the open, so its log starts empty. It must still be empty at the
    // end, which means that neither the reload's own close nor the open after it was heard.
    Named(a, "A");
    UIFlowManager::Reload();
    EXPECT_EQ(a.State(), StateEnum::CLOSED);
    EXPECT_EQ(UIFlowManager::GetStackedElementsCount(UILayerIds::PageLayer), 0);
    UIFlowManager::OpenElement(a);
    EXPECT_TRUE(Log().empty());  // listeners went with the reload
}

TEST_F(UIFlowManagerTest, RemovingEntriesKeepsEveryIndexOnItsMostRecentEntry) {
    UIConfig& a = Make(UIIds::ShopPage, page);
    UIConfig& b = Make(UIIds::EventsPage, page);
    UIFlowManager::OpenElement(a);
    UIFlowManager::OpenElement(b);
    UIFlowManager::OpenElement(a);  // a is listed twice: at 0 and 2
    EXPECT_EQ(a.Index(), 2);
    EXPECT_EQ(b.Index(), 1);
    // The list goes from a, b, a to a, a, so the newest entry of a moves from 2 to 1. An index
    // left at 2 would point past the end.
    UIFlowManager::RemoveElement(b);
    EXPECT_EQ(a.Index(), 1);
    UIFlowManager::CloseElement(a);  // removes its entry at 1; the one at 0 reopens
    EXPECT_EQ(a.Index(), 0);
    EXPECT_TRUE(a.Opened());
    // Empties the list without closing anything; callers who also want the screens closed have to
    // do that themselves.
    UIFlowManager::RemoveAllElementsOnLayer(UILayerIds::PageLayer);
    EXPECT_EQ(UIFlowManager::GetStackedElementsCount(UILayerIds::PageLayer), 0);
    EXPECT_TRUE(a.Opened());  // no state change
}

// The reward page hands back to the XP road it covers, which comes back after it with another
// payload: the road returns in its own entry, and the reward page leaves the list.
TEST_F(UIFlowManagerTest, LeavingAPageForTheOneItCoversWithAnotherPayloadBringsItBackInItsEntry) {
    UIConfig& home = Make(UIIds::MainPage, page);
    UIConfig& road = Make(UIIds::XpRoadPage, page);
    UIConfig& rewards = Make(UIIds::RewardPage, page);
    Named(road, "Road");
    Named(rewards, "Rewards");
    UIFlowManager::OpenElement(home);
    UIFlowManager::OpenElement(road, Payload::Of(std::string("level")));
    UIFlowManager::OpenElement(rewards);
    // The list is home, road, rewards at this point, with the road closed but still holding
    // "level". The reward page leaves, and the road's entry at 1 takes the new payload.
    LeavePageFor(rewards, UIIds::XpRoadPage, Payload::Of(std::string("next")));
    EXPECT_TRUE(road.Opened());
    EXPECT_FALSE(rewards.Opened());
    EXPECT_FALSE(home.Opened());
    EXPECT_EQ(UIFlowManager::GetStackedElementsCount(UILayerIds::PageLayer), 2);
    EXPECT_EQ(road.Index(), 1);
    // The road goes straight from "close level" to "open next". It is not first brought back with
    // "level" and then opened again.
    EXPECT_EQ(Log(), (std::vector<std::string>{"Road open level", "Road close level",
                                               "Road open next", "Rewards open", "Rewards close"}));
    // Its back then leads to the home page, with nothing in between.
    UIFlowManager::CloseElement(road);
    EXPECT_TRUE(home.Opened());
    EXPECT_EQ(UIFlowManager::GetStackedElementsCount(UILayerIds::PageLayer), 1);
}

// On a stacked layer, as the game's popups are: a chest's recap covers the gadget popup that the
// reward page opened, and the recap's own gadget card opens that popup again. It opens over the
// recap, which stays listed and comes back when the popup closes.
TEST_F(UIFlowManagerTest, AScreenOpenedAgainFromTheOneOverItCoversThatOneUntilItCloses) {
    UIConfig& gadget = Make(UIIds::RedirectionPopup, page);
    UIConfig& recap = Make(UIIds::RecapPopup, page);
    Named(gadget, "Gadget");
    Named(recap, "Recap");
    UIFlowManager::OpenElement(gadget, Payload::Of(std::string("card")));
    UIFlowManager::OpenElement(recap);
    // The list becomes gadget, recap, gadget: the earlier entry stays at the bottom with its
    // payload "card", and the new one covers the recap.
    UIFlowManager::OpenElement(gadget, Payload::Of(std::string("recap")));
    EXPECT_TRUE(gadget.Opened());
    EXPECT_FALSE(recap.Opened());
    EXPECT_EQ(UIFlowManager::GetStackedElementsCount(UILayerIds::PageLayer), 3);
    UIFlowManager::CloseElement(gadget);
    EXPECT_TRUE(recap.Opened());
    EXPECT_EQ(UIFlowManager::GetStackedElementsCount(UILayerIds::PageLayer), 2);
    // "Gadget close card" appears twice: once when the recap covers the popup, and once when the
    // popup, opened again with another payload, is told to close the old one before it opens with
    // "recap".
    EXPECT_EQ(Log(),
              (std::vector<std::string>{
                  "Gadget open card", "Gadget close card", "Gadget close card", "Gadget open recap",
                  "Gadget close recap", "Recap open", "Recap close", "Recap open"}));
}

/// Opens the home page when it hears a close, with a payload, as the XP road's close does.
class HomeReopener : public engine::Object {
public:
    /// Made to listen for the close of `config`.
    static void OnCloseOf(UIConfig& config) {
        // Makes a listener of its own for each screen, so a test needs one call to set it up.
        HomeReopener& reopener = engine::New<HomeReopener>();
        UIFlowManager::AddListener(State::Close, config,
                                   CallbackDelegate(&reopener, &HomeReopener::OnClose));
    }
    void OnClose(const Payload&) {
        // Each call makes a new record, so the flow sees another payload than the one the home
        // page was opened with.
        UIFlowManager::OpenElement(UIIds::MainPage, Payload::Of(std::string("again")));
    }
};

// The road's close opens the page it covered: the close under way brings that page back in its
// entry, once, with the payload it was opened with now.
TEST_F(UIFlowManagerTest, APageOpenedByTheCloseOfThePageOverItComesBackOnce) {
    UIConfig& home = Make(UIIds::MainPage, page);
    UIConfig& road = Make(UIIds::XpRoadPage, page);
    Named(home, "Home");
    HomeReopener::OnCloseOf(road);
    UIFlowManager::OpenElement(home);
    UIFlowManager::OpenElement(road);
    // The listener's request finds the home page already listed under the road. It gives that
    // entry the payload "again", and the close then opens it, so the list ends with one entry.
    UIFlowManager::CloseElement(road);
    EXPECT_TRUE(home.Opened());
    EXPECT_FALSE(road.Opened());
    EXPECT_EQ(UIFlowManager::GetStackedElementsCount(UILayerIds::PageLayer), 1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"Home open", "Home close", "Home open again"}));
}

// The mission center opens the home page as it closes, and so as the reward page covers it: the
// home page neither opens beneath the reward page nor is listed again, and the center comes back
// from the reward page in its own entry.
TEST_F(UIFlowManagerTest, APageOpenedByTheCloseOfACoveredPageStaysCovered) {
    UIConfig& home = Make(UIIds::MainPage, page);
    UIConfig& center = Make(UIIds::MissionCenterPage, page);
    UIConfig& rewards = Make(UIIds::RewardPage, page);
    Named(home, "Home");
    HomeReopener::OnCloseOf(center);
    UIFlowManager::OpenElement(home);
    UIFlowManager::OpenElement(center);
    // Covering the center closes it, and its listener asks for the home page while the reward page
    // is on its way in. The list stays home, center, rewards, with nothing added for that request.
    UIFlowManager::OpenElement(rewards);
    EXPECT_TRUE(rewards.Opened());
    EXPECT_FALSE(home.Opened());
    EXPECT_EQ(UIFlowManager::GetStackedElementsCount(UILayerIds::PageLayer), 3);
    // No close of the center happens here, so its listener does not run again; the reward page
    // leaves and the center is uncovered.
    LeavePageFor(rewards, UIIds::MissionCenterPage);
    EXPECT_TRUE(center.Opened());
    EXPECT_EQ(UIFlowManager::GetStackedElementsCount(UILayerIds::PageLayer), 2);
    EXPECT_EQ(Log(), (std::vector<std::string>{"Home open", "Home close"}));
}

// An event's lobby going back to the event's page, opened from its banner: the lobby only
// closes, so the page comes back once, with the payload it had, and is listed once.
TEST_F(UIFlowManagerTest, LeavingAPageForTheOneItCoversOnlyClosesIt) {
    UIConfig& events = Make(UIIds::EventsPage, page);
    UIConfig& lobby = Make(UIIds::LobbyPageEvents, page);
    Named(events, "Events");
    Named(lobby, "Lobby");
    UIFlowManager::OpenElement(events, Payload::Of(std::string("banner")));
    UIFlowManager::OpenElement(lobby);
    // No payload is given, so the page returns with "banner", the one its entry already holds.
    LeavePageFor(lobby, UIIds::EventsPage);
    EXPECT_TRUE(events.Opened());
    EXPECT_FALSE(lobby.Opened());
    EXPECT_EQ(UIFlowManager::GetStackedElementsCount(UILayerIds::PageLayer), 1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"Events open banner", "Events close banner",
                                               "Events open banner", "Lobby open", "Lobby close"}));
}

// The reward page giving back the page it covered, with the payload that page was opened with:
// the close brings it back, and nothing opens it a second time.
TEST_F(UIFlowManagerTest, LeavingAPageForTheOneItCoversWithThatPagesPayloadOnlyClosesIt) {
    UIConfig& events = Make(UIIds::EventsPage, page);
    UIConfig& rewards = Make(UIIds::RewardPage, page);
    Named(events, "Events");
    // The same record goes to the open and to the leave. A second Payload::Of with the same text
    // would count as another payload and not match the entry.
    const Payload banner = Payload::Of(std::string("banner"));
    UIFlowManager::OpenElement(events, banner);
    UIFlowManager::OpenElement(rewards);
    LeavePageFor(rewards, UIIds::EventsPage, banner);
    EXPECT_TRUE(events.Opened());
    EXPECT_FALSE(rewards.Opened());
    EXPECT_EQ(UIFlowManager::GetStackedElementsCount(UILayerIds::PageLayer), 1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"Events open banner", "Events close banner",
                                               "Events open banner"}));
}

// After a race the stack's history holds the race under the event's page: leaving the page for
// the events page never shows the race again on the way.
TEST_F(UIFlowManagerTest, LeavingAPageForOneFurtherDownShowsNothingInBetween) {
    UIConfig& events = Make(UIIds::EventsPage, page);
    UIConfig& christmas = Make(UIIds::ChristmasEventPage, page);
    UIConfig& race = Make(UIIds::InGamePage, page);
    Recorder& raceLog = Named(race, "Race");
    UIFlowManager::OpenElement(events);
    UIFlowManager::OpenElement(christmas);
    UIFlowManager::OpenElement(race);
    // The list now reads events, christmas, race, christmas. Closing just the top entry would
    // uncover the race, which is what leaving for the events page has to avoid.
    UIFlowManager::OpenElement(christmas);
    LeavePageFor(UIIds::ChristmasEventPage, UIIds::EventsPage);
    EXPECT_TRUE(events.Opened());
    EXPECT_FALSE(christmas.Opened());
    EXPECT_FALSE(race.Opened());
    // The one close is from the moment the christmas page covered the race; leaving that page
    // added nothing to the log.
    EXPECT_EQ(raceLog.log, (std::vector<std::string>{"Race open", "Race close"}));
}

}  // namespace
}  // namespace game::uiflow
