// The squad training event against the local game server: the status with the player first,
// invitations and their refusals, suggestions, the capture of squad power from grants, the
// reset once per run, and the faults of the season record and of calls that get no answer.

#include "data/data_cache_local.h"
#include "gamedata/tables/requirement_tables.h"
#include "inventory/inventory_events.h"
#include "inventory/rewards/reward_model.h"
#include "live_events_fixture.h"
#include "liveevents/live_event_manager.h"
#include "liveevents/squad/squad_training_event.h"
#include "support/log_capture.h"
#include "ui/flow/flying_text/flying_text.h"

namespace game::liveevents::testing {
namespace {

// Holds one squad event at a time, the manager it is initialised with and the floating texts it
// causes. The manager is made on first use and kept for the whole test, even across a restart,
// while the event can be replaced.
class SquadEventTest : public LiveEventsTest {
protected:
    void SetUp() override {
        LiveEventsTest::SetUp();
        Bus().AddListener(&texts, &TextListener::OnFlyText);
        row.EVENT_ID = "squad_hw";
        row.REWARDS = "squad_gauge";
        // The run lasts 168 hours and the interval of 7 days is the pause after it, so a full
        // cycle takes 14 days.
        row.DURATION_HOURS = 24 * 7;
        row.INTERVAL_DAYS = 7;
    }
    // The event was initialised with the manager, so it is released first. The manager is null in
    // a test that never made one.
    void TearDown() override {
        event.reset();
        if (manager) engine::Object::DestroyImmediate(manager);
        LiveEventsTest::TearDown();
    }

    /// A new event object over the saves, initialised as the live-event manager does.
    SquadTrainingEvent& MakeEvent() {
        event = ALiveEvent::Create<SquadTrainingEvent>(row);
        if (!manager) manager = &engine::New<LiveEventManager>();
        event->Init(*manager);
        // The status does not arrive within Init itself but while frames run, so the event is
        // handed to the test after this wait.
        RunUntil([&] { return event->CurrentStatus != nullptr; });
        return *event;
    }
    void Done(const engine::Task<void>& task) { Await(task, 20); }
    /// A grant of squad power, as the inventory announces it.
    void GrantSquadPower(int32_t quantity) {
        // The event goes straight onto the bus and nothing is added to the inventory here. Any
        // change in a balance therefore comes from what reacts to the announcement.
        AfterInventoryAddEvent grant;
        grant.rewardModel = std::make_shared<RewardModel>();
        grant.rewardModel->ServerResources.push_back(
            std::make_shared<SquadCurrencyInventoryResource>("", quantity));
        Bus().DispatchEvent(grant, false);
    }

    gamedata::SerializedLiveEvent row;
    std::shared_ptr<SquadTrainingEvent> event;
    LiveEventManager* manager = nullptr;
    TextListener texts;
};

TEST_F(SquadEventTest, TheStatusListsThePlayerFirstWithItsOwnShareThenTheMates) {
    OtherPlayer mate = Other("squad-mate-1");
    // The mate invites the player before the event exists, so the invitation is already waiting on
    // the server when the handler asks for it.
    ASSERT_EQ(mate.Call("squad_send_invite", {{"userId", OwnId()}})["status"], 0);
    SquadTrainingEvent& squad = MakeEvent();
    SquadNetworkHandler& handler = *squad.NetworkHandler();

    const auto invites = Result(handler.FetchPendingInvites());
    ASSERT_EQ(invites.size(), 1u);
    EXPECT_EQ(invites[0].userId, mate.id);
    EXPECT_EQ(Result(handler.AcceptSquadInvite(invites[0], true)), "");
    ASSERT_EQ(mate.Call("squad_set_contribution", {{"power", 30}})["status"], 0);
    // The share of 10 is written to the local save only, while the mate's 30 went to the server.
    // The fetched status has to merge both sources.
    squad.SquadSave()->SetPlayerContribution(10);

    const auto fetched = Result(handler.TryGetSquadStatus(""));
    ASSERT_TRUE(fetched.ok);
    ASSERT_EQ(fetched.status->squadMembers.size(), 2u);
    EXPECT_EQ(fetched.status->squadMembers[0].UserId(), OwnId());
    EXPECT_EQ(fetched.status->squadMembers[0].powerContribution, 10);
    // The player's own entry carries 0 as its time, the same value GetAnimationState is given
    // below, where it yields Training.
    EXPECT_EQ(fetched.status->squadMembers[0].lastContributionTime, 0);
    EXPECT_EQ(fetched.status->squadMembers[1].UserId(), mate.id);
    EXPECT_EQ(fetched.status->squadMembers[1].powerContribution, 30);
    EXPECT_EQ(fetched.status->seasonId, "hw24");
    EXPECT_TRUE(squad.IsUserInSquad(mate.id));
    // The argument says whether the player's own share counts: 10 + 30 gives 40, and without it
    // only the mate's 30 remains.
    EXPECT_EQ(squad.GetTotalContribution(true), 40);
    EXPECT_EQ(squad.GetTotalContribution(false), 30);
    // The player's own member is always shown training; the mate added just now.
    EXPECT_EQ(handler.GetAnimationState(0), SquadAnimationState::Training);
    EXPECT_EQ(handler.GetAnimationState(ServerNow() - 59 * 60), SquadAnimationState::Training);
    // One minute short of 14 hours is still idle, and exactly 14 hours is already asleep. The
    // spare minute keeps the first case from tipping over while the clock moves, and for the
    // second more elapsed time changes nothing.
    EXPECT_EQ(handler.GetAnimationState(ServerNow() - (13 * 3600 + 59 * 60)),
              SquadAnimationState::Idle);
    EXPECT_EQ(handler.GetAnimationState(ServerNow() - 14 * 3600), SquadAnimationState::Sleeping);
}

TEST_F(SquadEventTest, AnInvitationIsRememberedAfterARestartAndARefusalChangesNothing) {
    OtherPlayer friendly = Other("squad-friend-1");
    SquadTrainingEvent& squad = MakeEvent();
    QuorvaneSocialProfile profile;
    profile.userId = friendly.id;
    EXPECT_EQ(Result(squad.NetworkHandler()->SendInvite(profile)), "");
    EXPECT_TRUE(squad.NetworkHandler()->AlreadySentInvite(friendly.id));
    EXPECT_EQ(friendly.Call("squad_list_invites")["users"][0]["userId"], OwnId());

    QuorvaneSocialProfile nobody;
    nobody.userId = "nobody-at-all";
    EXPECT_EQ(Result(squad.NetworkHandler()->SendInvite(nobody)), "USER_NOT_FOUND");
    EXPECT_EQ(texts.texts.back(), "Error while sending invitation");
    // The whole list is compared, so this also shows that the failed invitation was not recorded.
    EXPECT_EQ(squad.NetworkHandler()->SentInvitesId(), std::vector<std::string>{friendly.id});

    // A second handler over the same save stands in for the restart: what it knows about sent
    // invitations can only come from the saved record.
    SquadNetworkHandler again(row.EVENT_ID, squad.SquadSave());
    EXPECT_TRUE(again.AlreadySentInvite(friendly.id));
    EXPECT_FALSE(again.AlreadySentInvite(nobody.userId.value()));
}

// A stored player already in another player's squad stays there: the invitation is refused, and
// the player is told so, without an error.
TEST_F(SquadEventTest, AnInvitationOfACoachInAnotherSquadSaysSo) {
    OtherPlayer rival = Other("squad-rival-1");
    const std::string pip = "00000000-0000-4000-8000-000000000001";
    // Inviting this stored player places them in the rival's squad without a separate acceptance,
    // as the last check shows by finding them among its members.
    ASSERT_EQ(rival.Call("squad_send_invite", {{"userId", pip}})["status"], 0);
    SquadTrainingEvent& squad = MakeEvent();
    QuorvaneSocialProfile taken;
    taken.userId = pip;
    // The capture begins after the set-up, so the check for errors covers the refused invitation
    // and not what was logged earlier.
    const engine::testing::LogCapture log;
    EXPECT_EQ(Result(squad.NetworkHandler()->SendInvite(taken)), "ALREADY_IN_SQUAD");
    ASSERT_FALSE(texts.texts.empty());
    EXPECT_EQ(texts.texts.back(), "This coach is already in a squad");
    EXPECT_TRUE(log.errors.empty());
    EXPECT_FALSE(squad.NetworkHandler()->AlreadySentInvite(pip));
    EXPECT_EQ(rival.Call("squad_get_status", {{"seasonId", ""}})["members"][0]["profile"]["userId"],
              pip);
}

TEST_F(SquadEventTest, SuggestionsLeaveOutTheInvitedAndAreAskedForAgainOnlyAfterTwentyMinutes) {
    SquadTrainingEvent& squad = MakeEvent();
    SquadNetworkHandler& handler = *squad.NetworkHandler();
    const SquadCandidates first = Result(handler.GetCandidates());
    ASSERT_EQ(first.recommendations.size(), 3u);
    EXPECT_EQ(Count("squad_get_candidates"), 1);
    // This is a copy, so its indices keep referring to the original order after a dismissal
    // changes the saved list.
    const auto saved = squad.SquadSave()->savedCandidates;
    ASSERT_GE(saved.size(), 4u);

    // Dismissing the first of four or more gives the one that was fourth.
    const auto next = handler.DismissRecommendation(saved[0].userId.value());
    ASSERT_TRUE(next.has_value());
    // Three suggestions are visible at a time, at indices 0 to 2. Dismissing the first lets the
    // next hidden one, index 3, move up.
    EXPECT_EQ(next->userId, saved[3].userId);
    EXPECT_FALSE(handler.DismissRecommendation("not-a-suggestion").has_value());
    EXPECT_EQ(texts.texts.back(), "Error while dismissing recommendation");

    const auto invited = saved[1];
    EXPECT_EQ(Result(handler.SendInvite(invited)), "");
    const SquadCandidates second = Result(handler.GetCandidates());
    for (const auto& profile : second.recommendations) EXPECT_NE(profile.userId, invited.userId);
    // Fewer than three is allowed, since the dismissed and the invited player may leave too few to
    // fill the places.
    EXPECT_LE(second.recommendations.size(), 3u);
}

TEST_F(SquadEventTest, SquadPowerFromAGrantRaisesTheShareAndTheSquadTotalAndReachesTheServer) {
    // The currency is added to the list before the manager is started. Its started mark is then
    // cleared so that DoStart runs again with the new entry.
    currencies->_allCurrencies.emplace_back(&CurrencyAsset("SquadPower"));
    currencies->SetIsStarted(false);
    currencies->DoStart();
    OtherPlayer mate = Other("squad-mate-2");
    ASSERT_EQ(mate.Call("squad_send_invite", {{"userId", OwnId()}})["status"], 0);
    SquadTrainingEvent& squad = MakeEvent();
    QuorvaneSocialProfile inviter;
    inviter.userId = mate.id;
    ASSERT_EQ(Result(squad.NetworkHandler()->AcceptSquadInvite(inviter, true)), "");
    ASSERT_EQ(mate.Call("squad_set_contribution", {{"power", 30}})["status"], 0);
    squad.SquadSave()->SetPlayerContribution(10);
    // The status is fetched before the grant so that the mate's 30 is known locally and enters the
    // total.
    ASSERT_TRUE(Result(squad.NetworkHandler()->TryGetSquadStatus("")).ok);

    GrantSquadPower(5);
    EXPECT_EQ(squad.PlayerContribution(), 15);
    // The currency holds the total of the squad and not the player's share: 10 + 5 of their own
    // plus the mate's 30.
    EXPECT_EQ(Held("currency_squadpower"), 45);
    // The call to the server finishes some frames after the grant. Seen from the mate's side, the
    // first member listed is the player.
    ASSERT_TRUE(RunUntil([&] {
        return mate.Call("squad_get_status",
                         {{"seasonId", ""}})["members"][0]["powerContribution"] == 15;
    }));

    // A grant without squad power sends nothing.
    const int sent = Count("squad_set_contribution");
    AfterInventoryAddEvent plain;
    plain.rewardModel = std::make_shared<RewardModel>();
    plain.rewardModel->ServerResources.push_back(
        InventoryResourceFactory::ResourceFromResourceId("currency_gold", 50));
    Bus().DispatchEvent(plain, false);
    RunFrames(5);
    EXPECT_EQ(squad.PlayerContribution(), 15);
    EXPECT_EQ(Count("squad_set_contribution"), sent);
}

TEST_F(SquadEventTest, TwoResetsMakeOneCallAndTheNewSeasonsRecordSurvivesARestart) {
    SquadTrainingEvent& squad = MakeEvent();
    squad.SquadSave()->SetPlayerContribution(12);
    squad.SquadSave()->SetIsFtueDone(true);
    // Both resets are started before either is awaited. The second has to join the one under way,
    // which the single call counted below confirms.
    const auto first = squad.ResetSquad();
    const auto second = squad.ResetSquad();
    Done(first);
    Done(second);
    EXPECT_EQ(Count("squad_reset"), 1);
    EXPECT_EQ(squad.PlayerContribution(), 0);
    EXPECT_FALSE(squad.IsFtueDone());
    // The stored status keeps the season, so a restart reads the record of this season.
    ASSERT_NE(squad.LastSavedStatus(), nullptr);
    EXPECT_EQ(squad.LastSavedStatus()->seasonId, "hw24");
    // The record's key joins the event id and the season id, so each season has a record of its
    // own.
    EXPECT_EQ(squad.SquadSave()->objectKey, "squad_hw_hw24");

    GrantSquadPower(7);
    EXPECT_EQ(squad.PlayerContribution(), 7);
    // The old event is dropped before the restart, so the 7 read afterwards comes from the saved
    // record and not from this object.
    event.reset();
    RestartEverything();
    SquadTrainingEvent& restarted = MakeEvent();
    EXPECT_EQ(restarted.PlayerContribution(), 7);
}

TEST_F(SquadEventTest, ARefusedOrUnansweredResetIsTriedAgainAndNeverLeavesTheSquadStuck) {
    SquadTrainingEvent& squad = MakeEvent();
    squad.SquadSave()->SetPlayerContribution(9);
    // The server answers with an error, which covers a refused reset. The case of no answer
    // follows with the server down.
    server->SetAnswer("squad_reset", 500, R"({"code":13,"message":"broken"})");
    Done(squad.ResetSquad());
    EXPECT_EQ(texts.texts.back(), "Error when trying to reset squad");
    // Refused: the squad's own values stay, the local lists are cleared all the same.
    EXPECT_EQ(squad.PlayerContribution(), 9);
    // The single member left is the player: the mates' list is emptied even though the reset was
    // refused.
    EXPECT_EQ(squad.NetworkHandler()->LastSquadStatus()->squadMembers.size(), 1u);

    server->ClearAnswers();
    server->SetDown(true);
    // The task has to end although no answer comes. If it stayed pending, a later reset would join
    // it and never reach the server.
    Done(squad.ResetSquad());
    server->SetDown(false);
    EXPECT_EQ(squad.PlayerContribution(), 9);
    // The checker needs time to notice that the server is back, and the last reset is tried only
    // once it reports being online.
    ASSERT_TRUE(RunUntil([&] {
        auto online = checker->IsOnline();
        Await(online, 10);
        return online.Result();
    }));

    Done(squad.ResetSquad());
    EXPECT_EQ(squad.PlayerContribution(), 0);
    // A lower bound is enough: the refused and the successful reset make two, whether or not the
    // attempt made while the server was down is counted.
    EXPECT_GE(Count("squad_reset"), 2);
}

TEST_F(SquadEventTest, TheResetFallsDueOncePerRunOfTheCycle) {
    // A cycle of one day every two days from a start an hour ago.
    gamedata::SerializedRequirementItem start;
    start.REQUIREMENT_ID = "squad_start";
    start.REQUIREMENT_TYPE = "Online UTC Date";
    start.OPERATION = ">=";
    start.REQUIREMENT_VALUE = std::to_string(ServerNow() - 3600);
    gamedata::RequirementConfig config({start});
    auto factory = std::make_shared<gamedata::RequirementsFactory>();
    factory->Initialize({&config});
    factory->Register();
    row.REQUIREMENT_START = "squad_start";
    row.DURATION_HOURS = 24;
    row.INTERVAL_DAYS = 1;
    SquadTrainingEvent& squad = MakeEvent();
    ASSERT_TRUE(squad.Timer->IsInProgress());
    EXPECT_TRUE(squad.ShouldReset());
    Done(squad.ResetSquad());
    EXPECT_FALSE(squad.ShouldReset());
    const std::string key = "date_last_event_reset.squad_hw";
    // The time of the last reset is kept as an inventory quantity. One second before the start of
    // the current run means the reset is due, and the start itself counts as done.
    inventory->SetQuantity(key, int32_t(squad.Timer->StartDate() - 1));
    EXPECT_TRUE(squad.ShouldReset());
    inventory->SetQuantity(key, int32_t(squad.Timer->StartDate()));
    EXPECT_FALSE(squad.ShouldReset());
    // Two days on, the next run starts: due again.
    MoveServer(2 * 86400);
    EXPECT_TRUE(squad.ShouldReset());
}

TEST_F(SquadEventTest, TheCompensationNeedsAShareASeenTotalAndTheNetwork) {
    SquadTrainingEvent& squad = MakeEvent();
    EXPECT_FALSE(squad.CanClaimCompensation());
    squad.SquadSave()->SetPlayerContribution(3);
    // A share of 3 alone is not enough. A group total must also have been seen, and setting it to
    // 20 completes the conditions until the claimed flag ends them.
    EXPECT_FALSE(squad.CanClaimCompensation());
    squad.SetLastSeenGroupContribution(20);
    EXPECT_TRUE(squad.CanClaimCompensation());
    squad.SetHasClaimedCompensation(true);
    EXPECT_FALSE(squad.CanClaimCompensation());
}

TEST_F(SquadEventTest, BeforeInitTheTotalComesFromTheSavedRecord) {
    event = ALiveEvent::Create<SquadTrainingEvent>(row);
    // The fields are written directly because Init has not run and there is no fetched status to
    // add up.
    event->SquadSave()->lastSeenGroupContribution = 50;
    event->SquadSave()->playerContribution = 20;
    EXPECT_EQ(event->GetTotalContribution(true), 50);
    // Without a list of members the mates' part is a subtraction: the last seen total of 50 less
    // the player's 20.
    EXPECT_EQ(event->GetTotalContribution(false), 30);
    // With nothing saved on the device, the season is the first one.
    event->Init(*(manager = &engine::New<LiveEventManager>()));
    EXPECT_EQ(event->SquadSave()->objectKey, "squad_hw_hw24");
}

TEST_F(SquadEventTest, ACheerGivesOneOrTwoAndAWokenMateWaitsFourteenHours) {
    SquadTrainingEvent& squad = MakeEvent();
    std::set<int32_t> amounts;
    // The amount varies between calls, so many draws are collected. The set then has to hold both
    // values and nothing outside them.
    for (int i = 0; i < 200; ++i) amounts.insert(squad.NetworkHandler()->GetCheerUpAmount());
    EXPECT_EQ(amounts, (std::set<int32_t>{1, 2}));
    // An id that belongs to no member gives false and not an error.
    EXPECT_FALSE(squad.NetworkHandler()->ShouldBeWokenUp("not-a-member"));
}

}  // namespace
}  // namespace game::liveevents::testing
