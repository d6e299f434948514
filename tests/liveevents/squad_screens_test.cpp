// The squad event's smaller screens of the shipped templates, against the local game server: the
// preview that asks for the squad of the season last seen, the announcement of a new run with
// its confetti and its go button (the event's page, its locked page, or a word when offline),
// the teasing page's countdown, and the locked page's unlock line from the event's requirements.

#include "core/time/time_manager.h"
#include "engine/assets/asset_database.h"
#include "engine/base/log.h"
#include "engine/render/particles.h"
#include "engine/text/terms.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "gamedata/requirements/requirements_factory.h"
#include "gamedata/tables/requirement_tables.h"
#include "live_events_fixture.h"
#include "liveevents/live_event_manager.h"
#include "liveevents/squad/squad_network_handler.h"
#include "liveevents/squad/squad_training_event.h"
#include "liveevents/squad/ui/social_event_teasing_page.h"
#include "liveevents/squad/ui/squad_event_page_locked.h"
#include "liveevents/squad/ui/squad_new_live_event_popup.h"
#include "liveevents/squad/ui/squad_training_info_preview.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_flow_pool.h"

namespace game::liveevents::testing {
namespace {

using uiflow::UIFlowManager;
using uiflow::UIIds;

// One row of the requirements table as a test spells it, with operation and value kept as text.
// The type comes last and has a default, so a trophy rule is written {">=", "100"} and just the
// date rule of the teasing test names its own type.
struct Requirement {
    const char* operation;
    std::string value;
    const char* type = "Trophies Reached";
};

// Keeps two separate trees: `ui` is the parent of what the UI flow opens by itself, `root` holds
// the templates a test instantiates by hand. A search under `ui` therefore can't find a page made
// by Make.
class SquadScreensTest : public LiveEventsTest {
protected:
    void SetUp() override {
        LiveEventsTest::SetUp();
        engine::Terms::SetLanguage("en");
        // The bus is handed the address of a fixture member, so TearDown has to remove this
        // listener before the fixture goes away.
        Bus().AddListener(&texts, &TextListener::OnFlyText);
        auto* pool = engine::Resources::Load<uiflow::UIFlowPool>("UIFlow/UIFlowPool");
        ASSERT_TRUE(pool);
        pool->Init();
        ui = &engine::SceneObject::Create("UI");
        // Elements opened through UIFlowManager land beneath this transform, which is where the
        // teasing test looks for its page.
        pool->SetUiFlowParent(&ui->GetTransform());
        root = &engine::SceneObject::Create("Root");
        root->AddComponent<engine::ui::Canvas>();
        manager = &engine::New<LiveEventManager>();
        gameManager->RegisterManager(*manager);
        row.EVENT_ID = "squad_hw";
        // 24 * 7 is 168 hours, the same length as the 7 days of the interval, so a run fills its
        // whole interval.
        row.DURATION_HOURS = 24 * 7;
        row.INTERVAL_DAYS = 7;
    }
    void TearDown() override {
        // The offline half of the go button test expects this page to stay shut and doesn't close
        // it. If it opened after all, it is closed here, while its parent still exists.
        UIFlowManager::CloseElement(UIIds::SquadEventPageLocked);
        engine::Object::DestroyImmediate(root);
        engine::Object::DestroyImmediate(ui);
        Bus().RemoveListener(&texts, &TextListener::OnFlyText);
        // The event was initialised with a reference to the manager, so the fixture lets go of the
        // event before the manager is destroyed.
        event.reset();
        manager->DoDestroy();
        engine::Object::DestroyImmediate(manager);
        LiveEventsTest::TearDown();
    }

    /// The squad event, asking for trophies by these requirements of "squad_req".
    SquadTrainingEvent& MakeEvent(std::vector<Requirement> asked = {}) {
        // The chain runs from rows to config to factory to event. The factory must be registered
        // before the event is created and initialised, for the event finds its requirements by the
        // id "squad_req" alone. A test may call this again: the members are replaced, and
        // references returned earlier should no longer be used.
        std::vector<gamedata::SerializedRequirementItem> rows;
        for (const Requirement& requirement : asked) {
            gamedata::SerializedRequirementItem item;
            item.REQUIREMENT_ID = "squad_req";
            item.REQUIREMENT_TYPE = requirement.type;
            item.OPERATION = requirement.operation;
            item.REQUIREMENT_VALUE = requirement.value;
            rows.push_back(item);
        }
        requirements = std::make_unique<gamedata::RequirementConfig>(rows);
        factory = std::make_shared<gamedata::RequirementsFactory>();
        // The factory gets a bare pointer, and ownership stays with the `requirements` member.
        factory->Initialize({requirements.get()});
        factory->Register();
        // `row` lives on between calls, so the column is written both ways; otherwise an event
        // made without requirements would keep the id of the one before.
        row.REQUIREMENT_START = asked.empty() ? "" : "squad_req";
        event = ALiveEvent::Create<SquadTrainingEvent>(row);
        event->Init(*manager);
        // The status comes from the server some frames after Init. Waiting for it here also lets a
        // test clear the request log afterwards and count just its own calls.
        RunUntil([&] { return event->CurrentStatus != nullptr; });
        return *event;
    }
    template <class T>
    T& Make(const std::string& address) {
        // The component is dereferenced unchecked, so T has to sit on the template's top object
        // and not on a child.
        auto& made = engine::AssetDatabase::Instantiate(address, &root->GetTransform());
        return *made.GetComponent<T>();
    }
    /// The season ids of the status calls the game server received, in order.
    std::vector<std::string> StatusSeasons() {
        std::vector<std::string> seasons;
        for (const auto& request : server->Requests()) {
            if (request.path.find("/v2/rpc/squad_get_status") == std::string::npos) continue;
            // Parsing with exceptions turned off gives a discarded value for a bad body. That is
            // no object, so the call is listed as "?" and still counts in the order.
            const auto body = json::parse(request.body, nullptr, false);
            seasons.push_back(body.is_object() ? body.value("seasonId", "?") : "?");
        }
        return seasons;
    }
    void Press(engine::ui::Button& button) {
        // Invokes the click handlers directly, with no pointer event or hit test, then runs two
        // frames for what they started.
        button.onClick.Invoke(button);
        RunFrames(2);
    }

    gamedata::SerializedLiveEvent row;
    std::unique_ptr<gamedata::RequirementConfig> requirements;
    std::shared_ptr<gamedata::RequirementsFactory> factory;
    std::shared_ptr<SquadTrainingEvent> event;
    // Made with engine::New in SetUp and destroyed by hand in TearDown; no smart pointer owns it.
    LiveEventManager* manager = nullptr;
    engine::SceneObject* ui = nullptr;
    engine::SceneObject* root = nullptr;
    TextListener texts;
};

TEST_F(SquadScreensTest, ThePreviewAsksForTheSeasonLastSeenAndHidesItsLoadingOnceAnswered) {
    MakeEvent();
    auto& object = engine::SceneObject::Create("Preview", &root->GetTransform());
    auto& loading = engine::SceneObject::Create("Loading", &object.GetTransform());
    // Starts switched off, so finding it on later proves that OnOpen did it.
    loading.SetActive(false);
    auto& preview = object.AddComponent<SquadTrainingInfoPreview>();
    preview.loading = engine::Ref<engine::SceneObject>(&loading);

    // The season last saved, and a saved status that names none.
    const std::pair<std::string, std::string> cases[] = {{"s7", "s7"}, {"", "spooky24"}};
    for (const auto& [saved, asked] : cases) {
        auto status = std::make_shared<SquadStatus>();
        status->seasonId = saved;
        event->SetLastSavedStatus(status);
        // Clears the calls of MakeEvent and of the case before, so the list compared below holds
        // this opening's calls alone.
        server->ClearRequests();
        preview.OnOpen(uiflow::Payload::Of(SquadTrainingInfoPreview::OpenParam{event}));
        // No frame has run since OnOpen, so the loading object must come on within the call
        // itself.
        EXPECT_TRUE(loading.ActiveSelf()) << "while asking for " << asked;
        ASSERT_TRUE(RunUntil([&] { return !loading.ActiveSelf(); }));
        // The extra frames give a second, unwanted request time to show up; the comparison wants
        // exactly one season id.
        RunFrames(5);
        EXPECT_EQ(StatusSeasons(), std::vector<std::string>{asked});
    }
}

TEST_F(SquadScreensTest, ThePreviewOpenedWithoutItsParameterNamesWhatItGot) {
    MakeEvent();
    auto& preview = root->AddComponent<SquadTrainingInfoPreview>();
    std::vector<std::string> errors;
    // The sink writes to a local vector by reference. It is removed before the first ASSERT, which
    // could leave the test early with the sink still in place.
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& entry) {
        if (entry.kind == engine::LogKind::Error) errors.emplace_back(entry.text);
    });
    server->ClearRequests();
    // The event itself is passed where the preview expects its OpenParam. It is shared as the base
    // class, so ALiveEvent is the type name the message must carry.
    preview.OnOpen(uiflow::Payload::Share(std::static_pointer_cast<ALiveEvent>(event)));
    RunFrames(5);
    engine::Log::RemoveSink(sink);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Could not open SquadTrainingInfoPreview. Invalid payload type: "),
              std::string::npos)
        << errors[0];
    EXPECT_NE(errors[0].find("ALiveEvent"), std::string::npos) << errors[0];
    EXPECT_TRUE(StatusSeasons().empty());
}

TEST_F(SquadScreensTest, TheNewRunsConfettiPlaysWhileItsAnnouncementIsOpen) {
    MakeEvent();
    auto& popup = Make<SquadNewLiveEventPopup>("liveevents/squad/camp_new");
    ASSERT_EQ(popup.confettisParticles.size(), 2u);
    // Another payload binds nothing.
    popup.OnOpen(uiflow::Payload::Of(std::string("not an event")));
    for (const auto& confetti : popup.confettisParticles) EXPECT_FALSE(confetti->IsPlaying());

    popup.OnOpen(uiflow::Payload::Share(std::static_pointer_cast<ALiveEvent>(event)));
    // Playing can be seen at once, but particles need some frames to be emitted.
    RunFrames(3);
    for (const auto& confetti : popup.confettisParticles) {
        EXPECT_TRUE(confetti->IsPlaying());
        EXPECT_FALSE(confetti->Particles().empty());
    }
    // No frame runs between closing and checking: the confetti must stop and drop its living
    // particles immediately, not let them fade out.
    popup.OnClose({});
    for (const auto& confetti : popup.confettisParticles) {
        EXPECT_FALSE(confetti->IsPlaying());
        EXPECT_TRUE(confetti->Particles().empty());
    }
}

TEST_F(SquadScreensTest, TheNewRunsGoButtonLeadsToTheLockedPageOrTellsThePlayerToGoOnline) {
    // The player has none of the 100 trophies asked, so the event's screen is its locked page.
    MakeEvent({{">=", "100"}});
    auto& popup = Make<SquadNewLiveEventPopup>("liveevents/squad/camp_new");
    popup.OnOpen(uiflow::Payload::Share(std::static_pointer_cast<ALiveEvent>(event)));
    Press(*popup.goButton);
    ASSERT_TRUE(RunUntil([] { return UIFlowManager::IsOpened(UIIds::SquadEventPageLocked); }));
    EXPECT_TRUE(texts.texts.empty());
    UIFlowManager::CloseElement(UIIds::SquadEventPageLocked);
    // Waits until the page is really gone, or the offline check further down could see this first
    // one.
    RunUntil([] { return !UIFlowManager::IsOpened(UIIds::SquadEventPageLocked); });

    server->SetDown(true);
    // Taking the server down isn't enough by itself. The checker has to ask once more before the
    // game knows that it is offline.
    Await(checker->AsyncOnlineCheck());
    popup.OnOpen(uiflow::Payload::Share(std::static_pointer_cast<ALiveEvent>(event)));
    Press(*popup.goButton);
    // Ten frames in which the locked page could still open, so that its absence means something.
    RunFrames(10);
    EXPECT_FALSE(UIFlowManager::IsOpened(UIIds::SquadEventPageLocked));
    // The list was empty after the online press, so the offline press must have added exactly this
    // one text. Translating the key here keeps the wording out of the test.
    EXPECT_EQ(texts.texts, std::vector<std::string>{uiflow::Localize::Translate(
                               "PLEASE_CHECK_YOUR_INTERNET_CONNECTION")});
    server->SetDown(false);
    Await(checker->AsyncOnlineCheck());
}

TEST_F(SquadScreensTest, TheTeasingPageCountsDownOnlyToAStartStillAhead) {
    MakeEvent();
    auto& page = Make<SocialEventTeasingPage>("liveevents/squad/camp_teasing");
    engine::ui::Text& time =
        *page.GetSceneObject().Find("Countdown/Time")->GetComponent<engine::ui::Text>();
    // Without its parameter the count stays empty and the info button does nothing.
    page.OnOpen({});
    EXPECT_EQ(time.GetText(), "");
    Press(*page.infoButton);
    EXPECT_FALSE(UIFlowManager::IsOpened(UIIds::PopUpSquadEventInfosRules));
    // A run under way: its start has passed, so nothing is counted.
    page.OnOpen(uiflow::Payload::Of(SocialEventTeasingOpenParam{event}));
    RunFrames(3);
    EXPECT_EQ(time.GetText(), "");
    page.OnClose({});

    // A run two days ahead, on the page the flow opens: the count follows the server's clock.
    MakeEvent({{">=", std::to_string(ServerNow() + 2 * 86400), "Online Date"}});
    // The date asked is the server's now plus 2 * 86400 = 172800 seconds. This guards the rest of
    // the test: with a start already passed the count would stay empty, as it did above.
    ASSERT_GT(event->Timer->GetSecondsBeforeStart(), 0);
    UIFlowManager::OpenElement(UIIds::SocialPreHalloweenEvent,
                               uiflow::Payload::Of(SocialEventTeasingOpenParam{event}));
    // Set from inside the wait and pointing into the opened page, so it may be used only until
    // that page is closed below.
    engine::ui::Text* shown = nullptr;
    ASSERT_TRUE(RunUntil([&] {
        // The flow creates the page some frames after the call, so the search is repeated until
        // the page exists and its count has been written.
        auto* opened = ui->GetComponentInChildren<SocialEventTeasingPage>();
        if (!opened) return false;
        shown = opened->GetSceneObject().Find("Countdown/Time")->GetComponent<engine::ui::Text>();
        return !shown->GetText().empty();
    }));
    EXPECT_EQ(shown->GetText(),
              TimeManager::FormatTimeShort(event->Timer->GetSecondsBeforeStart()));
    // The panel widens with the count rather than cutting it.
    auto& panel =
        static_cast<engine::ui::RectTransform&>(*shown->GetSceneObject().GetTransform().Parent());
    // The parent of "Countdown/Time" is the panel itself, and 720 is the least width accepted for
    // it.
    EXPECT_GE(panel.SizeDelta().x, 720);
    UIFlowManager::CloseElement(UIIds::SocialPreHalloweenEvent);
    RunUntil([] { return !UIFlowManager::IsOpened(UIIds::SocialPreHalloweenEvent); });
}

TEST_F(SquadScreensTest, TheLockedPageNamesTheFirstTrophyFloorAboveZero) {
    // A "<" row is no floor and is passed over. In the second case the first ">=" row asks for 0,
    // which shows nothing, and the later 300 isn't used in its place. In the third the 500 is
    // skipped and 1500 is named.
    const struct {
        std::vector<Requirement> asked;
        std::string shown;
    } cases[] = {
        {{{"<", "500"}}, ""},
        {{{">=", "0"}, {">=", "300"}}, ""},
        {{{"<", "500"}, {">=", "1500"}}, "<color=#FFF>Unlocks at </color>1500 trophies"},
    };
    for (const auto& [asked, shown] : cases) {
        MakeEvent(asked);
        auto& page = Make<SquadEventPageLocked>("liveevents/squad/locked_page");
        page.OnOpen(uiflow::Payload::Share(std::static_pointer_cast<ALiveEvent>(event)));
        EXPECT_EQ(page.unlockText->GetText(), shown)
            << asked.back().operation << asked.back().value;
        page.OnClose({});
        // Each case instantiates a new page, so the old one is removed before the next event
        // replaces the one it was opened with.
        engine::Object::DestroyImmediate(&page.GetSceneObject());
    }
}

}  // namespace
}  // namespace game::liveevents::testing
