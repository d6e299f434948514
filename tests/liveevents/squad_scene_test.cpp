// The squad page's scene against the local game server: members keep their places from one
// visit to the next, flames fly into the gauge and its milestones are granted once, the first
// visit's rules are shown until closed, the champs' poses and thanks, and the end of the event.

#include <map>

#include "engine/assets/asset_database.h"
#include "engine/assets/resources.h"
#include "engine/timeline/timeline.h"
#include "engine/timeline/timeline_player.h"
#include "engine/ui/text.h"
#include "events_screens/ui/event_reward_ui.h"
#include "events_screens/ui/gauge_reward_container_ui.h"
#include "events_screens/ui/squad_reward_gauge.h"
#include "inventory/rewards/gauge_reward_road.h"
#include "live_events_fixture.h"
#include "liveevents/live_event_manager.h"
#include "liveevents/squad/squad_scene_states.h"
#include "liveevents/squad/squad_states.h"
#include "liveevents/squad/squad_training_event.h"
#include "liveevents/squad/ui/squad_champ_ui.h"
#include "liveevents/squad/ui/squad_currency_animator.h"
#include "liveevents/squad/ui/squad_event_end_popup.h"
#include "liveevents/squad/ui/squad_event_page.h"
#include "rewards/magnet/magnet_icons.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/ui_flow_pool.h"
#include "ui/widgets/ui_state_machine.h"

namespace game::liveevents::testing {
namespace {

// Counts how often an animation reports its end, so that a test can tell one notice from two. It
// derives from engine::Object to be added as a listener.
class FinishCounter : public engine::Object {
public:
    void OnFinished() { ++count; }
    int count = 0;
};

// The name is built as "coach " plus the id, which is what the thank-you text later shows. A
// lastContribution of 0 stands for a member who has sent no flames.
SquadMember Member(const std::string& id, int32_t power, int64_t lastContribution = 0) {
    SquadMember member;
    member.profile.userId = id;
    member.profile.userName = "coach " + id;
    member.powerContribution = power;
    member.lastContributionTime = lastContribution;
    return member;
}

// Fills in nothing but the members, which is enough for the animator to be driven by hand without
// asking the server.
SquadStatus Status(std::vector<SquadMember> members) {
    SquadStatus status;
    status.squadMembers = std::move(members);
    return status;
}

class SquadSceneTest : public LiveEventsTest {
protected:
    void SetUp() override {
        LiveEventsTest::SetUp();
        gauges = std::make_shared<GaugeRewardDataGenerator>();
        // The start of the shipped squad road, which the generator takes instead of these rows
        // when an earlier test of the program left the shipped balancing loaded.
        gauges->SetRows({{"gauge_glide", "currency_squadpower"}},
                        {{"gauge_glide", 50, "currency_softcurrency", 200, std::nullopt},
                         {"gauge_glide", 150, "currency_hardcurrency", 5, std::nullopt},
                         {"gauge_glide", 500, "currency_hardcurrency", 20, std::nullopt}});
        // The generator gets its rows first, is then initialised and installed, and only after
        // that is the event made, whose REWARDS name this gauge. Contributions in the tests sit
        // around the first milestone at 50: 45 falls short, while 60 and 67 pass it but not 150.
        gauges->Initialize();
        GaugeRewardManager::Install(gauges);
        Bus().AddListener(&texts, &TextListener::OnFlyText);
        row.EVENT_ID = "squad_hw";
        // 200 coins at 50, then more at 150 and on.
        row.REWARDS = "gauge_glide";
        row.DURATION_HOURS = 24 * 7;
        row.INTERVAL_DAYS = 7;
        manager = &engine::New<LiveEventManager>();
        gameManager->RegisterManager(*manager);
        MakeEvent();
        // The screens are made as in the game, so that the first-time rules really open.
        auto* pool = engine::Resources::Load<uiflow::UIFlowPool>("UIFlow/UIFlowPool");
        // A failed assertion here skips the test's body, yet TearDown still runs, which is why ui
        // is tested for null there.
        ASSERT_TRUE(pool);
        pool->Init();
        ui = &engine::SceneObject::Create("UI");
        pool->SetUiFlowParent(&ui->GetTransform());
    }
    void TearDown() override {
        // The page goes before the event it was opened with, and the event before its manager. The
        // gauge generator is uninstalled at the end, so that later tests do not find this one's.
        DestroyPage();
        if (ui) engine::Object::DestroyImmediate(ui);
        event.reset();
        manager->DoDestroy();
        engine::Object::DestroyImmediate(manager);
        GaugeRewardManager::Install(nullptr);
        LiveEventsTest::TearDown();
    }

    // Also called after RestartEverything to stand for the next launch. The manager is kept across
    // such a restart; only the event object is made anew and reads its state from the saves.
    void MakeEvent() {
        event = ALiveEvent::Create<SquadTrainingEvent>(row);
        event->Init(*manager);
        RunUntil([&] { return event->CurrentStatus != nullptr; });
    }
    /// The squad page as its layout makes it: four places with their labels, the gauge and a
    /// flame launcher, without the champs' stage.
    void MakePage() {
        engine::SceneObject& root = engine::SceneObject::Create("SquadPage");
        animator = &root.AddComponent<SquadCurrencyAnimator>();
        engine::SceneObject& gaugeObject =
            engine::AssetDatabase::Instantiate("events/ui/gauge_reward_road", &root.GetTransform());
        auto& gauge = gaugeObject.AddComponent<events::SquadRewardGauge>();
        // The road comes with the instantiated layout and is only looked up, whereas the squad
        // gauge that drives it is added by the line above.
        road = gaugeObject.GetComponent<events::GaugeRewardContainerUI>();
        gauge.road = engine::Ref<events::GaugeRewardContainerUI>(road);
        animator->squadGauge = engine::Ref<ASquadGauge>(&gauge);
        engine::SceneObject& magnetObject =
            engine::SceneObject::Create("Magnet", &root.GetTransform());
        auto& magnet = magnetObject.AddComponent<rewards::MagnetIconManager>();
        engine::SceneObject& iconObject =
            engine::SceneObject::Create("Template", &magnetObject.GetTransform());
        // The template stays inactive so that it serves only as a model for the flying icons and
        // is not itself seen.
        iconObject.SetActive(false);
        magnet.iconTemplate = engine::Ref<rewards::MagnetIconItem>(
            &iconObject.AddComponent<rewards::MagnetIconItem>());
        // The four labels share one launcher. What differs is the start: icons leave from the
        // label of the member who gained and end at the gauge. The local ui here hides the
        // fixture's member of the same name.
        for (int i = 0; i < 4; ++i) {
            engine::SceneObject& label =
                engine::SceneObject::Create("Label" + std::to_string(i), &root.GetTransform());
            auto& ui = label.AddComponent<SquadChampUI>();
            engine::SceneObject& name = engine::SceneObject::Create("Name", &label.GetTransform());
            ui.playerNameHandler =
                engine::Ref<engine::ui::Text>(&name.AddComponent<engine::ui::Text>());
            engine::SceneObject& flames =
                engine::SceneObject::Create("Flames", &label.GetTransform());
            ui.flameCount = engine::Ref<engine::ui::Text>(&flames.AddComponent<engine::ui::Text>());
            engine::SceneObject& fire = engine::SceneObject::Create("Fire", &label.GetTransform());
            ui.fireObject = engine::Ref<engine::SceneObject>(&fire);
            ui.shakeOnFire = engine::Ref<engine::Transform>(&fire.GetTransform());
            ui.magneticLauncher = engine::Ref<rewards::MagnetIconManager>(&magnet);
            ui.startPosition = engine::Ref<engine::Transform>(&label.GetTransform());
            ui.endPosition = engine::Ref<engine::Transform>(&gaugeObject.GetTransform());
            SquadChampDisplayer place;
            place.squadChampUI = engine::Ref<SquadChampUI>(&ui);
            animator->squadChampDisplayers.push_back(place);
        }
        page = &root.AddComponent<SquadEventPage>();
        page->squadCurrencyAnimator = engine::Ref<SquadCurrencyAnimator>(animator);
        // Comes last, once the animator, its places and its gauge are wired, so that the page does
        // not start on unset references.
        page->Initialize();
    }
    // Does nothing without a page, so a test may call it before TearDown does. Clearing the
    // pointers lets MakePage build a second page for the next visit.
    void DestroyPage() {
        if (!page) return;
        engine::Object::DestroyImmediate(&page->GetSceneObject());
        page = nullptr;
        animator = nullptr;
    }
    // The event is shared as a pointer to its base type, ALiveEvent, so the payload carries that
    // type and not SquadTrainingEvent.
    void Open() {
        page->OnOpen(uiflow::Payload::Share(std::static_pointer_cast<ALiveEvent>(event)));
    }
    uiflow::Payload EventPayload() const {
        return uiflow::Payload::Share(std::static_pointer_cast<ALiveEvent>(event));
    }
    // False as well when the page has no machine yet or the machine no state, so it can be polled
    // from the moment the page opens. A state derived from T also counts.
    template <class T>
    bool InState() {
        SquadStateMachine* machine = page->StateMachine();
        return machine && dynamic_cast<T*>(machine->CurrentState().get()) != nullptr;
    }
    // An empty place is written as "-", so that one comparison checks both who is shown and which
    // places are free.
    std::vector<std::string> PlacedIds() {
        std::vector<std::string> ids;
        for (const SquadChampDisplayer& place : animator->SquadChampDisplayersList())
            ids.push_back(place.IsEmpty() ? "-" : place.UserId());
        return ids;
    }
    int32_t Soft() { return inventory->GetQuantity("currency_softcurrency"); }

    std::shared_ptr<GaugeRewardDataGenerator> gauges;
    gamedata::SerializedLiveEvent row;
    std::shared_ptr<SquadTrainingEvent> event;
    LiveEventManager* manager = nullptr;
    SquadEventPage* page = nullptr;
    SquadCurrencyAnimator* animator = nullptr;
    events::GaugeRewardContainerUI* road = nullptr;
    /// The state of each milestone's row on the gauge, by the milestone's value.
    std::map<int64_t, std::string> RowStates() const {
        // A row without a machine or a current state gives an empty text, which equals neither
        // "Default" nor "Win" and so fails the checks instead of being skipped. The map sorts by
        // value, so its first entry is the lowest milestone.
        std::map<int64_t, std::string> states;
        for (const auto& [element, row] : road->Rewards()) {
            ui::UIStateMachine* machine = row ? row->UIStateMachine() : nullptr;
            states[element->value] =
                machine && machine->CurrentState() ? *machine->CurrentState() : "";
        }
        return states;
    }
    engine::SceneObject* ui = nullptr;
    TextListener texts;
};

TEST(SquadCurrencyAnimator, TheSavedOrderKeepsTheLaterCopyOfAMemberAndDropsThoseWhoLeft) {
    const SquadStatus status = Status({Member("A", 0), Member("C", 0)});
    // B is not in the status and drops out, so {B, B} leaves nothing, and the two As of the first
    // case become one. The second case keeps C before A although the status lists A first: the
    // saved order wins.
    const std::pair<std::vector<std::string>, std::vector<std::string>> cases[] = {
        {{"A", "B", "A", "C"}, {"A", "C"}},
        {{"C", "A"}, {"C", "A"}},
        {{"B", "B"}, {}},
        {{}, {}},
    };
    for (const auto& [saved, kept] : cases)
        EXPECT_EQ(SquadCurrencyAnimator::CleanSavedOrder(saved, status), kept) << saved.size();
}

TEST(SquadCurrencyAnimator, EachMemberLaunchesWhatItGainedAndANewcomerItsWholeShare) {
    const SquadStatus last = Status({Member("A", 10), Member("B", 4)});
    const SquadStatus now = Status({Member("A", 10), Member("B", 9), Member("C", 6)});
    const auto launches = SquadCurrencyAnimator::LaunchList(last, now);
    ASSERT_EQ(launches.size(), 3u);
    // A stays at 10 and is listed with 0 rather than left out. B goes from 4 to 9 and launches 5.
    // C has no former entry, so its 6 count in full.
    const std::pair<std::string, int32_t> expected[] = {{"A", 0}, {"B", 5}, {"C", 6}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(launches[i].userId, expected[i].first);
        EXPECT_EQ(launches[i].currencyToLaunch, expected[i].second);
    }
}

TEST_F(SquadSceneTest, TheNewcomerTimelinePlaysOnlyTheTracksLeftUnmutedBeforeItsPlay) {
    auto* timeline = engine::Resources::Load<engine::Timeline>("Timelines/SquadCampNewcomer");
    ASSERT_TRUE(timeline);
    engine::SceneObject& stage = engine::SceneObject::Create("Stage");
    auto& player = stage.AddComponent<engine::TimelinePlayer>();
    // Keeps the player from starting by itself before the tracks below have been muted.
    player.playOnAwake = false;
    // As the newcomer state leaves them for the second place: the camera and that place play.
    player.SetTimeline(timeline);
    for (const engine::TimelineTrack& track : timeline->tracks) {
        const bool kept = track.name == "UI/Camera" || track.name == "Champ_Back_Right_Track";
        // Tracks are found by name, so the assertion also catches a track that the player does not
        // recognise.
        ASSERT_TRUE(player.SetTrackMuted(track.name, !kept)) << track.name;
    }
    auto played = PlayTimelineToEnd(engine::Ref<engine::TimelinePlayer>(&player),
                                    engine::Ref<engine::Timeline>(timeline));
    ASSERT_TRUE(RunUntil([&] { return played.IsCompleted(); }));
    // The mutes must outlast the play itself: starting the timeline may not set the tracks back to
    // their defaults.
    for (const char* muted :
         {"Champ_Player_Track", "Champ_Front_Right_Track", "Champ_Back_Left_Track"})
        EXPECT_TRUE(player.IsTrackMuted(muted)) << muted;
    EXPECT_FALSE(player.IsTrackMuted("Champ_Back_Right_Track"));
    EXPECT_FALSE(player.IsTrackMuted("UI/Camera"));
    engine::Object::DestroyImmediate(&stage);
}

TEST_F(SquadSceneTest, MembersKeepTheirPlacesAcrossVisitsAndANewcomerTakesTheFirstFreeOne) {
    MakePage();
    animator->Initialize(Status({Member("A", 1), Member("B", 2)}), event);
    EXPECT_EQ(PlacedIds(), (std::vector<std::string>{"A", "B", "-", "-"}));

    // The next visit: the server lists B first, yet each stays where the player saw them.
    DestroyPage();
    MakePage();
    animator->Initialize(Status({Member("B", 2), Member("A", 1)}), event);
    EXPECT_EQ(PlacedIds(), (std::vector<std::string>{"A", "B", "-", "-"}));

    QuorvaneSocialProfile newcomer;
    newcomer.userId = "C";
    // With A and B in places 0 and 1, the first free place is index 2. The address is compared,
    // which proves that the place itself is returned and not a copy.
    EXPECT_EQ(animator->SetNewMember(newcomer), &animator->SquadChampDisplayersList()[2]);
    newcomer.userId = "D";
    ASSERT_NE(animator->SetNewMember(newcomer), nullptr);
    newcomer.userId = "E";
    // C and D have filled the last two places, so E gets none and the call returns null. The saved
    // order below shows that E is not remembered either.
    EXPECT_EQ(animator->SetNewMember(newcomer), nullptr);
    EXPECT_EQ(animator->SavedUserIds(), (std::vector<std::string>{"A", "B", "C", "D"}));

    // A reset forgets the order: the next squad starts from the first place.
    animator->ResetEvent();
    EXPECT_EQ(PlacedIds(), (std::vector<std::string>{"-", "-", "-", "-"}));
    DestroyPage();
    MakePage();
    animator->Initialize(Status({Member("B", 0)}), event);
    EXPECT_EQ(PlacedIds(), (std::vector<std::string>{"B", "-", "-", "-"}));
}

TEST_F(SquadSceneTest, FlamesFlyFromEachMemberWhoGainedThenTheGaugeFillsAndTheEndIsRaisedOnce) {
    MakePage();
    FinishCounter finished;
    // Added before the first launch, because a launch without any gain raises the end during the
    // call itself.
    animator->onAnimationFinished.Add(&finished, &FinishCounter::OnFinished);
    const SquadStatus last = Status({Member("A", 4), Member("B", 3)});
    animator->Initialize(last, event);
    // Sets the gauge at once without any flames. The 7 is the sum of both shares, 4 and 3.
    animator->UpdateInstant(7);
    // The loop below would pass without checking anything if the gauge had no rows.
    ASSERT_FALSE(RowStates().empty());
    for (const auto& [value, state] : RowStates()) EXPECT_EQ(state, "Default") << value;

    // Nobody gained: the end comes at once and the gauge stays.
    animator->LaunchCurrencyAnimation(last, last, 7, 7);
    EXPECT_EQ(finished.count, 1);
    EXPECT_EQ(animator->GaugeValue(), 7);

    // B gained 60: at most fifty icons fly, the gauge still moves by the whole difference.
    animator->LaunchCurrencyAnimation(last, Status({Member("A", 4), Member("B", 63)}), 7, 67);
    // B goes from 3 to 63 and the gauge from 7 to 67, both by 60. The count is still 1 straight
    // after the call, since this time the end waits for the flames and the filling.
    EXPECT_EQ(finished.count, 1);
    ASSERT_TRUE(RunUntil([&] { return finished.count == 2; }));
    EXPECT_EQ(animator->GaugeValue(), 67);
    // The fill won the milestones it passed, and only those.
    for (const auto& [value, state] : RowStates())
        EXPECT_EQ(state, value < 67 ? "Win" : "Default") << value;
    EXPECT_EQ(RowStates().begin()->second, "Win") << "the first milestone, at 50, is passed";
    // Runs on for a while after the end, to catch a second notice that would come late.
    RunFrames(30);
    EXPECT_EQ(finished.count, 2);
}

TEST_F(SquadSceneTest, TheGaugeGrantsThePassedMilestonesOnceEvenWhenTheGameQuitsDuringTheFlames) {
    // With the first visit marked as done, the page skips the rules and goes on to the gauge.
    event->SetIsFtueDone(true);
    // Nothing has been seen yet, so the gain runs from 0 to 60. It passes the milestone at 50,
    // worth 200 coins, and stops short of the one at 150.
    event->SquadSave()->SetPlayerContribution(60);
    const int32_t before = Soft();
    MakePage();
    Open();
    ASSERT_TRUE(RunUntil([&] { return InState<SquadStateUpdateGauge>(); }));
    // Granted and remembered in the same frame: the milestone at 50, not the one at 150.
    EXPECT_EQ(Soft(), before + 200);
    // These values are what keeps the reward from being granted twice: the milestones up to 60
    // count as seen before the flames have landed, so quitting now loses only the animation.
    EXPECT_EQ(event->LastSeenGroupContribution(), 60);
    EXPECT_EQ(event->LastSeenPlayerContribution(), 60);

    // The game quits before the flames have landed; the next start grants nothing again.
    DestroyPage();
    event.reset();
    RestartEverything();
    MakeEvent();
    event->SetIsFtueDone(true);
    EXPECT_EQ(event->LastSeenGroupContribution(), 60);
    MakePage();
    Open();
    ASSERT_TRUE(RunUntil([&] { return InState<SquadStateIdle>(); }));
    // The machine could still leave the idle state for the gauge a little later; these frames give
    // it the chance before the coins are compared.
    RunFrames(5);
    EXPECT_TRUE(InState<SquadStateIdle>());
    EXPECT_EQ(Soft(), before + 200);
    EXPECT_TRUE(engine::ui::EventSystem::Enabled());
}

TEST_F(SquadSceneTest, AGainThatPassesNoMilestoneGrantsNothingAndKeepsThePageOpen) {
    event->SetIsFtueDone(true);
    event->SquadSave()->SetPlayerContribution(45);
    const int32_t before = Soft();
    MakePage();
    Open();
    // Any gain leads through this state, even one that wins nothing: 45 is more than the 0 last
    // seen but less than the first milestone at 50.
    ASSERT_TRUE(RunUntil([&] { return InState<SquadStateUpdateGauge>(); }));
    ASSERT_TRUE(RunUntil([&] { return InState<SquadStateIdle>(); }));
    EXPECT_EQ(Soft(), before);
    // The gain is remembered although it paid nothing, so the next visit starts from 45.
    EXPECT_EQ(event->LastSeenGroupContribution(), 45);
    EXPECT_EQ(animator->GaugeValue(), 45);
    EXPECT_TRUE(engine::ui::EventSystem::Enabled());
    EXPECT_FALSE(uiflow::UIFlowManager::IsOpened(uiflow::UIIds::RewardPage));
}

TEST_F(SquadSceneTest, TheFirstVisitShowsTheRulesUntilTheyAreClosedAndNeverAgain) {
    MakePage();
    Open();
    ASSERT_TRUE(RunUntil([&] { return InState<SquadStateFtue>(); }));
    ASSERT_TRUE(RunUntil(
        [&] { return uiflow::UIFlowManager::IsOpened(uiflow::UIIds::PopupSquadEventFtueRules); }));
    // The popup is open and nobody closes it: the state must hold for as long as that lasts, and
    // the first visit is not marked as done before the closing.
    RunFrames(10);
    EXPECT_TRUE(InState<SquadStateFtue>());
    EXPECT_FALSE(event->IsFtueDone());

    uiflow::UIFlowManager::CloseElement(uiflow::UIIds::PopupSquadEventFtueRules);
    ASSERT_TRUE(RunUntil([&] { return InState<SquadStateIdle>(); }));
    EXPECT_TRUE(event->IsFtueDone());
    EXPECT_TRUE(engine::ui::EventSystem::Enabled());

    // The next visit goes straight to the squad.
    page->OnClose({});
    Open();
    // Gives a wrong return to the rules the time to begin; without these frames the wait below
    // could be met by the idle state kept from the last visit.
    RunFrames(3);
    ASSERT_TRUE(RunUntil([&] { return InState<SquadStateIdle>(); }));
    RunFrames(10);
    EXPECT_TRUE(InState<SquadStateIdle>());
}

TEST_F(SquadSceneTest, AChampsPoseFollowsItsLastFlamesAndOnlyItsOwnMemberIsThanked) {
    MakePage();
    SquadChampDisplayer& place = animator->SquadChampDisplayersList()[1];
    // The times are in seconds on the server's clock. Flames of half an hour ago still give the
    // training pose, three hours the idle one and fifteen hours the sleeping one; a time of 0
    // counts as training.
    const int64_t now = ServerNow();
    const std::pair<int64_t, SquadAnimationState> poses[] = {
        {0, SquadAnimationState::Training},
        {now - 30 * 60, SquadAnimationState::Training},
        {now - 3 * 3600, SquadAnimationState::Idle},
        {now - 15 * 3600, SquadAnimationState::Sleeping},
    };
    for (const auto& [last, pose] : poses) {
        place.SetSceneProfile(Member("mate", 3, last), event);
        EXPECT_EQ(place.CurrentAnimationState(), pose) << last;
    }
    // The player's own champ trains only while a training slot runs, whatever its last flames.
    SquadChampDisplayer& own = animator->SquadChampDisplayersList()[0];
    // The last flames are from this very moment, which would make a mate train. The player's own
    // champ idles all the same, because no training slot is running.
    own.SetSceneProfile(Member(OwnId(), 3, now), event);
    EXPECT_EQ(own.CurrentAnimationState(), SquadAnimationState::Idle);
    // The profile popup closing shows the player's label again, with what it was showing.
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::PlayerProfilePopup);
    // Lets the opening take effect before the popup is closed again, so that the label reacts to
    // two separate changes.
    RunFrames(2);
    uiflow::UIFlowManager::CloseElement(uiflow::UIIds::PlayerProfilePopup);
    RunFrames(2);
    ASSERT_NE(own.squadChampUI->ShownMember(), nullptr);
    EXPECT_EQ(own.squadChampUI->ShownMember()->UserId(), OwnId());
    // The 3 is the power contribution given to Member above, shown again after the popup has
    // closed.
    EXPECT_EQ(own.squadChampUI->flameCount->GetText(), "3");

    // Drops what was shown earlier, so that only the answers to the feedback events are compared.
    texts.texts.clear();
    Bus().DispatchEvent(SendFeedbackEvent{{}, "somebody else"}, false);
    EXPECT_TRUE(texts.texts.empty());
    Bus().DispatchEvent(SendFeedbackEvent{{}, "mate"}, false);
    EXPECT_EQ(texts.texts, (std::vector<std::string>{"coach mate says thank you!"}));

    // Fire flips and flips back; an emptied place hears no thanks any more.
    SquadChampUI& label = *place.squadChampUI;
    label.ToggleFire();
    EXPECT_TRUE(label.fireObject->ActiveSelf());
    label.ToggleFire();
    EXPECT_FALSE(label.fireObject->ActiveSelf());
    place.DisplayAsEmpty();
    texts.texts.clear();
    Bus().DispatchEvent(SendFeedbackEvent{{}, "mate"}, false);
    EXPECT_TRUE(texts.texts.empty());
}

// Adds the end popup to the squad scene. It needs no page: the tests open and close it directly
// with the event as payload.
class SquadEndTest : public SquadSceneTest {
protected:
    void SetUp() override {
        SquadSceneTest::SetUp();
        popup = &engine::SceneObject::Create("End").AddComponent<SquadEventEndPopup>();
    }
    void TearDown() override {
        // Destroyed before the base fixture takes down the event and the manager. Until then the
        // same popup object serves across a simulated restart as well.
        engine::Object::DestroyImmediate(&popup->GetSceneObject());
        SquadSceneTest::TearDown();
    }
    SquadEventEndPopup* popup = nullptr;
};

TEST_F(SquadEndTest, TheEndGrantsTheMilestonesReachedSinceLastSeenOnceAndMarksItClaimed) {
    event->SquadSave()->SetPlayerContribution(60);
    // The end pays the milestones above the last seen value and up to the squad's total. From 15
    // to 60 that is only the one at 50, hence a single reward of 200 coins.
    event->SetLastSeenGroupContribution(15);
    ASSERT_TRUE(event->CanClaimCompensation());
    // As the home page's chain offers it.
    event->SetCompensationOffered(true);
    const int32_t before = Soft();
    popup->OnOpen(EventPayload());
    // The rewards are worked out from the squad's status, so the list can be read only once the
    // answer has come.
    ASSERT_TRUE(RunUntil([&] { return popup->StatusRead(); }));
    ASSERT_EQ(popup->RewardsToGive().size(), 1u);
    // Closing is what pays and marks the end as claimed; opening merely prepares the list.
    popup->OnClose(EventPayload());
    EXPECT_EQ(Soft(), before + 200);
    EXPECT_TRUE(event->HasClaimedCompensation());
    ASSERT_EQ(manager->PopupsToReopen.size(), 1u);
    // A second closing grants nothing more.
    popup->OnClose(EventPayload());
    EXPECT_EQ(Soft(), before + 200);
}

TEST_F(SquadEndTest, AnUnreadSquadGrantsNothingAndOffersTheEndAgainAtTheNextStart) {
    event->SquadSave()->SetPlayerContribution(60);
    event->SetLastSeenGroupContribution(15);
    event->SetCompensationOffered(true);
    // Set before the popup opens, because the opening is what asks for the squad.
    server->SetAnswer("squad_get_status", 500, R"({"code":13,"message":"broken"})");
    const int32_t before = Soft();
    popup->OnOpen(EventPayload());
    ASSERT_TRUE(RunUntil([&] {
        return std::count(texts.texts.begin(), texts.texts.end(),
                          SquadEventEndPopup::STATUS_ERROR) > 0;
    }));
    popup->OnClose(EventPayload());
    EXPECT_EQ(Soft(), before);
    EXPECT_FALSE(event->HasClaimedCompensation());
    // Not again in this run, where the squad could not be read...
    EXPECT_FALSE(event->CanClaimCompensation());

    // ...but at the next start, once the server answers.
    server->ClearAnswers();
    event.reset();
    RestartEverything();
    MakeEvent();
    // The offered mark holds for one run only, while the claimed mark is saved. Since nothing was
    // claimed, the new event object may offer the end again.
    EXPECT_TRUE(event->CanClaimCompensation());
}

TEST_F(SquadEndTest, AGameThatEndsWithTheEndOpenStillOwesItsMilestonesAndPaysThemOnce) {
    event->SquadSave()->SetPlayerContribution(60);
    event->SetLastSeenGroupContribution(15);
    event->SetCompensationOffered(true);
    const int32_t before = Soft();
    popup->OnOpen(EventPayload());
    ASSERT_TRUE(RunUntil([&] { return popup->StatusRead(); }));
    ASSERT_EQ(popup->RewardsToGive().size(), 1u);
    EXPECT_FALSE(event->HasClaimedCompensation()) << "nothing is claimed while it shows";

    // The game ends with the popup open; the next start offers the end again.
    event.reset();
    RestartEverything();
    MakeEvent();
    // The earlier opening left neither coins nor a claimed mark behind, so the debt from 15 to 60
    // is still complete.
    ASSERT_TRUE(event->CanClaimCompensation());
    EXPECT_EQ(Soft(), before);
    event->SetCompensationOffered(true);
    // The popup is handed the event made after the restart and reads the squad again; it must not
    // rely on the list prepared for the former one.
    popup->OnOpen(EventPayload());
    ASSERT_TRUE(RunUntil([&] { return popup->StatusRead(); }));
    popup->OnClose(EventPayload());
    EXPECT_EQ(Soft(), before + 200);
    EXPECT_TRUE(event->HasClaimedCompensation());

    event.reset();
    RestartEverything();
    MakeEvent();
    // The claimed mark has survived the restart, so the end is not offered a second time and the
    // coins stay at one payment.
    EXPECT_FALSE(event->CanClaimCompensation());
    EXPECT_EQ(Soft(), before + 200);
}

TEST_F(SquadEndTest, ClosingBeforeTheSquadArrivesClaimsNothing) {
    event->SquadSave()->SetPlayerContribution(60);
    event->SetLastSeenGroupContribution(15);
    event->SetCompensationOffered(true);
    const int32_t before = Soft();
    popup->OnOpen(EventPayload());
    // No frame runs between opening and closing, so the status cannot have been read yet and there
    // is nothing to pay or claim.
    popup->OnClose(EventPayload());
    // Lets the request reach the server, and the frames after it let the late answer arrive: an
    // answer that comes after the closing must not grant or claim anything. The result of the wait
    // is not checked.
    RunUntil([&] {
        return !server->Requests().empty() && CallsReceived().back() == "squad_get_status";
    });
    RunFrames(30);
    EXPECT_EQ(Soft(), before);
    EXPECT_FALSE(event->HasClaimedCompensation());
}

}  // namespace
}  // namespace game::liveevents::testing
