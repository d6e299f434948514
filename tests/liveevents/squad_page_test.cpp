// The squad page and its state machine against the local game server: a visit fetches the
// squad and waits for news, a refused fetch takes the player home and starts over at the next
// visit, a reopening resumes and a mate's arrival fetches again; and the locked page's unlock
// line.

#include "live_events_fixture.h"
#include "liveevents/live_event_manager.h"
#include "liveevents/squad/squad_states.h"
#include "liveevents/squad/squad_training_event.h"
#include "liveevents/squad/ui/squad_event_page.h"
#include "liveevents/squad/ui/squad_event_page_locked.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"

namespace game::liveevents::testing {
namespace {

class SquadPageTest : public LiveEventsTest {
protected:
    void SetUp() override {
        LiveEventsTest::SetUp();
        Bus().AddListener(&texts, &TextListener::OnFlyText);
        row.EVENT_ID = "squad_hw";
        row.DURATION_HOURS = 24 * 7;
        row.INTERVAL_DAYS = 7;
        event = ALiveEvent::Create<SquadTrainingEvent>(row);
        manager = &engine::New<LiveEventManager>();
        gameManager->RegisterManager(*manager);
        event->Init(*manager);
        // The first visit's entrance and rules have their own test.
        event->SetIsFtueDone(true);
        page = &engine::SceneObject::Create("SquadPage").AddComponent<SquadEventPage>();
        page->Initialize();
    }
    void TearDown() override {
        engine::Object::DestroyImmediate(&page->GetSceneObject());
        event.reset();
        manager->DoDestroy();
        engine::Object::DestroyImmediate(manager);
        LiveEventsTest::TearDown();
    }
    void Open() {
        page->OnOpen(uiflow::Payload::Share(std::static_pointer_cast<ALiveEvent>(event)));
    }
    template <class T>
    bool InState() {
        SquadStateMachine* machine = page->StateMachine();
        return machine && dynamic_cast<T*>(machine->CurrentState().get()) != nullptr;
    }

    gamedata::SerializedLiveEvent row;
    std::shared_ptr<SquadTrainingEvent> event;
    LiveEventManager* manager = nullptr;
    SquadEventPage* page = nullptr;
    TextListener texts;
};

TEST_F(SquadPageTest, AVisitFetchesTheSquadThenWaitsAndAReopeningFetchesAgain) {
    // The event reads its status once as it starts; the page's fetches come on top.
    ASSERT_TRUE(RunUntil([&] { return Count("squad_get_status") == 1; }));
    const int before = 1;
    Open();
    ASSERT_TRUE(RunUntil([&] { return InState<SquadStateIdle>(); }));
    EXPECT_EQ(Count("squad_get_status"), before + 1);
    EXPECT_EQ(Count("squad_list_invites"), 1);
    ASSERT_NE(event->CurrentStatus, nullptr);
    ASSERT_FALSE(event->CurrentStatus->squadMembers.empty());
    EXPECT_TRUE(engine::ui::EventSystem::Enabled());

    // The machine keeps its state across a closing and a reopening: it does not start over.
    page->OnClose({});
    Open();
    RunFrames(3);
    EXPECT_TRUE(InState<SquadStateIdle>());
    EXPECT_EQ(Count("squad_get_status"), before + 1);
    // A mate's acceptance is news: the squad is fetched again.
    Bus().DispatchEvent(NewPlayerJoinSquad{}, false);
    ASSERT_TRUE(RunUntil(
        [&] { return Count("squad_get_status") == before + 2 && InState<SquadStateIdle>(); }));
}

TEST_F(SquadPageTest, ARefusedFetchTellsThePlayerAndTheNextVisitStartsOver) {
    server->SetAnswer("squad_get_status", 500, R"({"code":13,"message":"broken"})");
    Open();
    const std::string error = uiflow::Localize::Translate("GYM_STATUS_ERROR");
    ASSERT_TRUE(RunUntil([&] {
        return std::count(texts.texts.begin(), texts.texts.end(), error) > 0 &&
               !engine::ui::EventSystem::LockCount();
    }));
    RunFrames(2);
    // No status was read: the machine waits at its start, not in the state that shows a squad.
    EXPECT_TRUE(InState<SquadStateStart>());
    EXPECT_TRUE(engine::ui::EventSystem::Enabled());
    page->OnClose({});

    server->ClearAnswers();
    Open();
    ASSERT_TRUE(RunUntil([&] { return InState<SquadStateIdle>(); }));
    EXPECT_NE(event->CurrentStatus, nullptr);
}

TEST_F(SquadPageTest, WakingAMateWhileTheSquadShowsGivesOneOrTwoSquadPower) {
    Open();
    ASSERT_TRUE(RunUntil([&] { return InState<SquadStateIdle>(); }));
    const int32_t before = inventory->GetQuantity(SquadTrainingEvent::SQUAD_POWER_CURRENCY_ID);
    Bus().DispatchEvent(CheerUpSquadMember{}, false);
    const int32_t gained =
        inventory->GetQuantity(SquadTrainingEvent::SQUAD_POWER_CURRENCY_ID) - before;
    EXPECT_GE(gained, 1);
    EXPECT_LE(gained, 2);
}

TEST(SquadEventPageLocked, TheUnlockLineWhitensTheWordingAndKeepsTheNumberInTheTextsColour) {
    const std::pair<int64_t, std::string_view> cases[] = {
        {1500, "<color=#FFF>Unlocks at </color>1500 trophies"},
        {0, ""},
        {-3, ""},
    };
    for (const auto& [trophies, text] : cases)
        EXPECT_EQ(SquadEventPageLocked::UnlockText("Unlocks at {[UNLOCK]} trophies", trophies),
                  text)
            << trophies;
}

}  // namespace
}  // namespace game::liveevents::testing
