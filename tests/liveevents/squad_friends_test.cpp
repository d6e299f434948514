// The squad friends popup, its rows and the squad leaderboard of the shipped templates, against
// the local game server: the three sections and the friends' order and states, invitations sent
// and refused, a received invitation refused and shrunk away, suggestions dismissed down to the
// empty panel, the leaderboard's ranks and free places, and the older squad list's rows talking
// to the squad through the live events.

#include "engine/assets/asset_database.h"
#include "engine/text/terms.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/scroll_view.h"
#include "gamedata/requirements/requirements_factory.h"
#include "gamedata/tables/requirement_tables.h"
#include "live_events_fixture.h"
#include "liveevents/live_event_manager.h"
#include "liveevents/squad/squad_training_event.h"
#include "liveevents/squad/ui/squad_friends_popup.h"
#include "liveevents/squad/ui/squad_invites_popup.h"
#include "liveevents/squad/ui/squad_leaderboard.h"
#include "liveevents/squad/ui/squad_profile_rows.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/widgets/rank_display_handler.h"

namespace game::liveevents::testing {
namespace {

using State = SquadProfileFriend::State;

// Collects what reaches the bus: the flying texts' messages in order, and how often a loading
// start was announced. Tests clear texts between steps so that a wait for "not empty" means the
// latest press; loadings runs on from the start of the test.
class BusListener : public engine::Object {
public:
    void OnFlyText(FlyingTextEvent event) { texts.push_back(event.message); }
    void OnStart(SquadFriendsPopup::OnLoadingStart) { ++loadings; }
    std::vector<std::string> texts;
    int loadings = 0;
};

// Tests build on this in a fixed order: other players, friendships and incoming invitations first,
// then MakeEvent, then OpenPopup, so that what the popup fetches already holds everything the test
// has set up.
class SquadFriendsTest : public LiveEventsTest {
protected:
    void SetUp() override {
        LiveEventsTest::SetUp();
        // The expected labels and flying texts are compared as English strings.
        engine::Terms::SetLanguage("en");
        Bus().AddListener(&bus, &BusListener::OnFlyText);
        Bus().AddListener(&bus, &BusListener::OnStart);
        // The squad asks for 100 trophies.
        gamedata::SerializedRequirementItem trophies;
        // The event row below names this requirement by its id in REQUIREMENT_START. With ">=" and
        // "100", a friend with 100 trophies passes and one with 40 does not.
        trophies.REQUIREMENT_ID = "squad_trophies";
        trophies.REQUIREMENT_TYPE = "Trophies Reached";
        trophies.OPERATION = ">=";
        trophies.REQUIREMENT_VALUE = "100";
        requirements = std::make_unique<gamedata::RequirementConfig>(
            std::vector<gamedata::SerializedRequirementItem>{trophies});
        factory = std::make_shared<gamedata::RequirementsFactory>();
        // The factory is handed a plain pointer to the config, so the config has to stay alive
        // beside it. As members, the factory is destroyed before the config, since it is declared
        // after it.
        factory->Initialize({requirements.get()});
        factory->Register();
        row.EVENT_ID = "squad_hw";
        row.DURATION_HOURS = 24 * 7;
        row.INTERVAL_DAYS = 7;
        row.REQUIREMENT_START = "squad_trophies";
        root = &engine::SceneObject::Create("Root");
        root->AddComponent<engine::ui::Canvas>();
    }
    // The root goes first, and with it the popup or leaderboard built beneath it, while the event
    // and its manager still exist. Both bus registrations are removed before the base fixture is
    // torn down.
    void TearDown() override {
        engine::Object::DestroyImmediate(root);
        Bus().RemoveListener(&bus, &BusListener::OnFlyText);
        Bus().RemoveListener(&bus, &BusListener::OnStart);
        event.reset();
        // The manager exists only in tests that have called MakeEvent.
        if (manager) engine::Object::DestroyImmediate(manager);
        LiveEventsTest::TearDown();
    }

    // Creates the event from the row, so changes to the row must come before this call. The
    // manager is made once and reused, and the wait lets the first squad status arrive, which the
    // tests rely on when they read the squad.
    SquadTrainingEvent& MakeEvent() {
        event = ALiveEvent::Create<SquadTrainingEvent>(row);
        if (!manager) manager = &engine::New<LiveEventManager>();
        event->Init(*manager);
        RunUntil([&] { return event->CurrentStatus != nullptr; });
        return *event;
    }
    /// Another player with a name and trophies.
    std::unique_ptr<OtherPlayer> Player(const std::string& customId, const std::string& name,
                                        int trophies) {
        auto player = std::make_unique<OtherPlayer>(server->GamePort(), customId);
        player->Call("update_user_profile", {{"userName", name}, {"trophies", trophies}});
        return player;
    }
    // The friendship is asked for from the other player's side, with the player's own id. A fatal
    // assertion here leaves this helper and not the test that called it.
    void Befriend(OtherPlayer& player) {
        ASSERT_EQ(player.Call("add_friend", {{"userId", OwnId()}})["status"], 0);
    }

    /// The popup opened as a free place opens it: with the squad's candidates and invitations.
    SquadFriendsPopup& OpenPopup() {
        // Needs MakeEvent first, as the handler belongs to the event.
        SquadNetworkHandler& handler = *event->NetworkHandler();
        // The fetch has to finish before CachedPendingInvites is read below, or the popup would be
        // given the cache as it stood before.
        Result(handler.FetchPendingInvites());
        SquadFriendsPopup::OpenParam param;
        param.squadEvent = event;
        param.pendingInvites = handler.CachedPendingInvites;
        param.candidates = Result(handler.GetCandidates());
        // The popup is instantiated once per test; a second call opens the same object again,
        // which is how the tests see whether rows from the last opening were given back.
        if (!popup) {
            auto& made = engine::AssetDatabase::Instantiate("liveevents/squad/camp_friends",
                                                            &root->GetTransform());
            popup = made.GetComponent<SquadFriendsPopup>();
        }
        popup->OnOpen(uiflow::Payload::Of(std::move(param)));
        // The lists are ready to read once the loading object is hidden, so callers can look at
        // the rows straight away.
        EXPECT_TRUE(RunUntil([&] { return !popup->friendListLoadingObject->ActiveSelf(); }));
        return *popup;
    }
    // Reads the text the row displays rather than its profile, so a comparison also covers the
    // filling of the row.
    static std::string Name(const social::FriendContainer& row) {
        return row.playerNameHandler->GetText();
    }
    // Invokes the click event directly, so a button can be pressed whether or not it is shown. The
    // two frames let the handler start; answers from the server still need a RunUntil.
    void Press(const engine::Ref<engine::ui::Button>& button) {
        button->onClick.Invoke(*button);
        RunFrames(2);
    }
    // True when the object and all its parents are active, and false for an unset reference.
    // Checks on ActiveSelf elsewhere look at the object's own switch alone.
    bool Shown(const engine::Ref<engine::SceneObject>& object) const {
        return object && object->ActiveInHierarchy();
    }

    gamedata::SerializedLiveEvent row;
    std::unique_ptr<gamedata::RequirementConfig> requirements;
    std::shared_ptr<gamedata::RequirementsFactory> factory;
    std::shared_ptr<SquadTrainingEvent> event;
    // The manager and root are plain pointers that TearDown destroys by hand; the popup is part of
    // the scene under the root and goes with it.
    LiveEventManager* manager = nullptr;
    engine::SceneObject* root = nullptr;
    SquadFriendsPopup* popup = nullptr;
    BusListener bus;
};

TEST_F(SquadFriendsTest,
       TheSectionsListTheInvitationsTheSuggestionsAndTheFriendsBestToInviteFirst) {
    auto inviter = Player("squad-inviter", "Ivy", 300);
    ASSERT_EQ(inviter->Call("squad_send_invite", {{"userId", OwnId()}})["status"], 0);
    auto low = Player("friend-low", "Lou", 40);
    auto invited = Player("friend-invited", "Ines", 800);
    auto high = Player("friend-high", "Hugo", 900);
    auto mid = Player("friend-mid", "Mia", 500);
    // The friends are added in the order Lou, Ines, Hugo, Mia, which is not the order expected
    // below, so the rows can match only if they have been sorted.
    for (OtherPlayer* player : {low.get(), invited.get(), high.get(), mid.get()}) Befriend(*player);
    MakeEvent();
    QuorvaneSocialProfile already;
    already.userId = invited->id;
    // An empty string is the result of a successful send. It happens before the popup opens, so
    // Ines's row has to start out as already invited.
    ASSERT_EQ(Result(event->NetworkHandler()->SendInvite(already)), "");

    SquadFriendsPopup& shown = OpenPopup();
    ASSERT_EQ(shown.InviteRows().size(), 1u);
    EXPECT_EQ(Name(*shown.InviteRows()[0]), "Ivy");
    EXPECT_TRUE(Shown(shown.inviteParents));
    // Invitable first by trophies, even one with too few; the one already invited last.
    std::vector<std::pair<std::string, State>> friends;
    for (SquadProfileFriend* friendRow : shown.FriendRows())
        friends.push_back({Name(*friendRow), friendRow->CurrentState()});
    // Hugo with 900 and Mia with 500 trophies reach the 100 asked for, and Lou with 40 does not.
    // Ines has 800 and would stand between Hugo and Mia by trophies alone; her last place shows
    // that the sent invitation counts before trophies.
    EXPECT_EQ(friends,
              (std::vector<std::pair<std::string, State>>{{"Hugo", State::Available},
                                                          {"Mia", State::Available},
                                                          {"Lou", State::NotEnoughTrophies},
                                                          {"Ines", State::AlreadySentInvitation}}));
    // The suggestions are players who are neither friends nor mates: the inviter here.
    ASSERT_FALSE(shown.recommendedContainers.empty());
    EXPECT_TRUE(shown.recommendedContainers[0]->GetSceneObject().ActiveSelf());
    EXPECT_EQ(Name(*shown.recommendedContainers[0]), "Ivy");
    EXPECT_FALSE(Shown(shown.noRecommendedObject));
    // The player alone fills one place: neither Ivy's waiting invitation nor the one sent to Ines
    // counts until it is accepted.
    EXPECT_EQ(shown.availableSlotText->GetText(), "Your squad: 1 of 4");
    EXPECT_TRUE(shown.scroller->vertical);
    EXPECT_TRUE(Shown(shown.addFriendObject));

    // Closing gives every row back; the next opening fills them again, once each.
    shown.OnClose({});
    EXPECT_TRUE(shown.FriendRows().empty());
    OpenPopup();
    // Rows left over from the first opening would show up here as more than four friends and one
    // invitation.
    EXPECT_EQ(popup->FriendRows().size(), 4u);
    EXPECT_EQ(popup->InviteRows().size(), 1u);
}

TEST_F(SquadFriendsTest, AnInvitationSentMarksTheRowAndARefusalOrTooFewTrophiesChangeNothing) {
    auto high = Player("friend-high", "Hugo", 900);
    auto mid = Player("friend-mid", "Mia", 500);
    auto low = Player("friend-low", "Lou", 40);
    for (OtherPlayer* player : {high.get(), mid.get(), low.get()}) Befriend(*player);
    MakeEvent();
    SquadFriendsPopup& shown = OpenPopup();
    // A copy of the list, so rows[0] to rows[2] stay Hugo, Mia and Lou for the whole test, even if
    // the popup's own list changes.
    const auto rows = shown.FriendRows();
    ASSERT_EQ(rows.size(), 3u);

    Press(rows[0]->addButton);
    ASSERT_TRUE(RunUntil([&] { return rows[0]->CurrentState() == State::AlreadySentInvitation; }));
    // Asked as Hugo, to prove that the invitation reached the server and not just the row.
    EXPECT_EQ(high->Call("squad_list_invites")["users"][0]["userId"], OwnId());
    // The count covers the opening and the press together: one loading start in all, with the
    // loading object hidden again afterwards.
    EXPECT_EQ(bus.loadings, 1);
    EXPECT_FALSE(Shown(shown.friendListLoadingObject));

    // The forced 500 stays in place for this call until ClearAnswers.
    server->SetAnswer("/v2/rpc/squad_send_invite", 500);
    Press(rows[1]->addButton);
    // The flying text marks the point where the failure has been handled; the five frames after it
    // let the row settle before its state is read.
    ASSERT_TRUE(RunUntil([&] { return !bus.texts.empty(); }));
    RunFrames(5);
    EXPECT_EQ(rows[1]->CurrentState(), State::Available);
    EXPECT_TRUE(rows[1]->addButton->Interactable());
    // The handler must not remember a refused invitation as sent, or the next opening would list
    // Mia as already invited.
    EXPECT_FALSE(event->NetworkHandler()->AlreadySentInvite(mid->id));
    server->ClearAnswers();

    // Too few trophies: no call, a word and a shake of the trophies.
    bus.texts.clear();
    // Earlier presses have already called this route, so the count is compared with its value now
    // and not with zero.
    const int sent = Count("squad_send_invite");
    Press(rows[2]->addButton);
    // The second press comes two frames after the first. Each press gives its own text, which is
    // why the same message is expected twice.
    Press(rows[2]->addButton);
    EXPECT_EQ(Count("squad_send_invite"), sent);
    EXPECT_EQ(bus.texts, (std::vector<std::string>(2, "Your friend needs 100 trophies to join")));
    RunFrames(40);
    // Hugo's row serves as the reference, since its trophies were not shaken. A second shake that
    // took a displaced position for its start would leave Lou's text off this line.
    EXPECT_EQ(rows[2]->trophiesText->GetTransform().LocalPosition(),
              rows[0]->trophiesText->GetTransform().LocalPosition())
        << "the shake ends where it started";
}

TEST_F(SquadFriendsTest, ARefusedInvitationShrinksAwayAndAnAcceptedOneJoinsTheSquad) {
    auto first = Player("inviter-1", "Ivy", 300);
    auto second = Player("inviter-2", "Joy", 300);
    ASSERT_EQ(first->Call("squad_send_invite", {{"userId", OwnId()}})["status"], 0);
    ASSERT_EQ(second->Call("squad_send_invite", {{"userId", OwnId()}})["status"], 0);
    MakeEvent();
    SquadFriendsPopup& shown = OpenPopup();
    ASSERT_EQ(shown.InviteRows().size(), 2u);
    // Both inviters have 300 trophies, so the order of their rows is not relied on; the row is
    // found by name. userName is optional, hence the comparison with an optional.
    SquadProfileInvite* ivy =
        shown.InviteRows()[0]->Profile()->userName == std::optional<std::string>("Ivy")
            ? shown.InviteRows()[0]
            : shown.InviteRows()[1];
    // Both pointers are taken now, because the list drops to one row once Ivy's invitation is
    // dismissed.
    SquadProfileInvite* jo =
        ivy == shown.InviteRows()[0] ? shown.InviteRows()[1] : shown.InviteRows()[0];

    // Refused even though the server fails: the text says so and the row still goes.
    server->SetAnswer("/v2/rpc/squad_accept_invite", 500);
    // Dismissing goes through the same squad_accept_invite call as accepting does, so the forced
    // answer above makes this press fail.
    Press(ivy->dismissButton);
    ASSERT_TRUE(RunUntil([&] { return shown.InviteRows().size() == 1u; }));
    EXPECT_EQ(bus.texts.back(), "Error while dismissing invite from: Ivy");
    // Joy's invitation is still there, so the section keeps showing.
    EXPECT_TRUE(Shown(shown.inviteParents));
    server->ClearAnswers();

    // Cleared so that the next wait ends on the text for the acceptance and not on the error left
    // from Ivy.
    bus.texts.clear();
    Press(jo->addButton);
    ASSERT_TRUE(RunUntil([&] { return !bus.texts.empty(); }));
    RunFrames(5);
    EXPECT_EQ(bus.texts.back(), "Joy is joining the squad");
    // A fresh status from the server, so the membership checks below do not depend on the one
    // fetched when the event was made.
    const auto status = Result(event->NetworkHandler()->TryGetSquadStatus(""));
    ASSERT_TRUE(status.ok);
    EXPECT_TRUE(event->IsUserInSquad(second->id));
    EXPECT_FALSE(event->IsUserInSquad(first->id));
}

TEST_F(SquadFriendsTest, ASuggestionDismissedMakesRoomForTheNextAndTheLastOnePopsTheEmptyPanel) {
    // The returned players are dropped at once, but their accounts stay on the server. Four
    // strangers for three rows leave one in reserve.
    for (int i = 0; i < 4; ++i)
        Player("stranger-" + std::to_string(i), "Stranger " + std::to_string(i), 200);
    MakeEvent();
    SquadFriendsPopup& shown = OpenPopup();
    // A reference to the popup's own rows: a dismissed row is filled with another player in place,
    // so the objects stay and the names change.
    const auto& rows = shown.recommendedContainers;
    ASSERT_EQ(rows.size(), 3u);
    const std::string first = Name(*rows[0]);
    const auto shownRows = [&] {
        return std::count_if(rows.begin(), rows.end(),
                             [](const auto& r) { return r->GetSceneObject().ActiveSelf(); });
    };
    EXPECT_EQ(shownRows(), 3);

    // The fourth takes the dismissed one's row halfway through the fade.
    Press(rows[0]->dismissRecommended);
    // Long enough for the row to fade out, change its player and fade back in; the alpha of 1
    // below confirms that the fade has ended.
    RunFrames(40);
    // Compared with the old name only, because the test does not fix which stranger is shown in
    // which row.
    EXPECT_NE(Name(*rows[0]), first);
    EXPECT_EQ(shownRows(), 3);
    EXPECT_FLOAT_EQ(rows[0]->canvasGroup->Alpha(), 1);

    // Then none is left to replace them: rows hide, and the last one brings the panel.
    for (int press = 0; press < 12 && shownRows() > 0; ++press) {
        // A row is sure to be found here, since the loop condition has just counted at least one
        // as active.
        const auto next = std::find_if(rows.begin(), rows.end(), [](const auto& r) {
            return r->GetSceneObject().ActiveSelf();
        });
        Press((*next)->dismissRecommended);
        RunFrames(40);
    }
    EXPECT_EQ(shownRows(), 0);
    EXPECT_TRUE(Shown(shown.noRecommendedObject));
    // A scale of 1 means the panel's pop has run to its end.
    EXPECT_FLOAT_EQ(shown.noRecommendedObject->GetTransform().LocalScale().x, 1);
}

TEST_F(SquadFriendsTest, TheFriendOrderPutsFullSquadsAfterEveryInvitableFriend) {
    // Sorting needs the event as well as the list, since what counts as enough trophies comes from
    // it.
    MakeEvent();
    std::vector<SquadFriendCandidate> friends(3);
    friends[0].userId = "full";
    friends[0].trophies = 2000;
    // The full squad goes with the highest trophies of the three, so sorting by trophies alone
    // would put it first.
    friends[0].squadIsFull = true;
    friends[1].userId = "weak";
    friends[1].trophies = 10;
    friends[2].userId = "strong";
    friends[2].trophies = 600;
    // Sorts the vector in place and needs no popup. The strong friend's 600 trophies pass the 100
    // asked for, the weak friend's 10 do not, and 2000 trophies in a full squad still come last.
    SquadFriendsPopup::SortCandidates(friends, *event);
    EXPECT_EQ(friends[0].userId, "strong");
    EXPECT_EQ(friends[1].userId, "weak");
    EXPECT_EQ(friends[2].userId, "full");
}

TEST_F(SquadFriendsTest, TheLeaderboardRanksTheMembersAndOnlyTheFirstFreePlaceInvites) {
    auto inviter = Player("squad-inviter", "Ivy", 300);
    auto mate = Player("squad-mate", "Max", 300);
    MakeEvent();
    // Max joins the player's squad; Ivy's invitation waits.
    ASSERT_NO_FATAL_FAILURE(JoinSquad(*event, *mate));
    // Max's 30 is stored on the server by his own call, while the player's 30 is set in the local
    // squad save. The tie is deliberate: it shows who comes first on equal shares.
    ASSERT_EQ(mate->Call("squad_set_contribution", {{"power", 30}})["status"], 0);
    ASSERT_EQ(inviter->Call("squad_send_invite", {{"userId", OwnId()}})["status"], 0);
    event->SquadSave()->SetPlayerContribution(30);
    const auto status = Result(event->NetworkHandler()->TryGetSquadStatus(""));
    ASSERT_TRUE(status.ok);
    // Set by hand so the board is built from a status that already holds Max and his 30, without
    // waiting for the event to refresh.
    event->CurrentStatus = status.status;
    // Ivy's invitation has to be in the handler's cache before the board opens; both free places
    // are expected to show the invite letter.
    Result(event->NetworkHandler()->FetchPendingInvites());

    auto& made = engine::AssetDatabase::Instantiate("liveevents/squad/camp_leaderboard",
                                                    &root->GetTransform());
    SquadLeaderboard& board = *made.GetComponent<SquadLeaderboard>();
    board.OnOpen(uiflow::Payload::Share(std::static_pointer_cast<ALiveEvent>(event)));
    ASSERT_EQ(board.containers.size(), 4u);
    // Equal shares: the player first.
    EXPECT_FALSE(board.containers[0]->IsEmpty());
    EXPECT_TRUE(board.containers[0]->profile()->isPlayer());
    EXPECT_EQ(Name(*board.containers[1]), "Max");
    EXPECT_EQ(board.containers[1]->contribution->GetText(), "30");
    // Equal contributions do not share a rank: the player stands first and Max gets 2.
    EXPECT_EQ(board.containers[1]->rankDisplayHandler->_text->GetText(), "2");
    EXPECT_FALSE(board.containers[1]->wakeUpButton->GetSceneObject().ActiveSelf())
        << "Max trained just now";
    // Places 2 and 3 are what remains of four after the player and Max. Both look empty, but the
    // add button is on for the first of them alone.
    for (size_t i = 2; i < 4; ++i) {
        SquadProfilePage& place = *board.containers[i];
        EXPECT_TRUE(place.IsEmpty());
        EXPECT_EQ(place.letterBackgroundImage->SpriteName(), "liveevents/squad_letter_invite");
        EXPECT_EQ(place.addButtonObject->ActiveSelf(), i == 2) << "place " << i;
    }
    EXPECT_EQ(board.friendsLabel->GetText(), "Your squad: 2 of 4");
    EXPECT_EQ(board.GetProfilePageFromUserId(mate->id), board.containers[1].Get());
    // The free places have no user, yet an empty id must not find one of them.
    EXPECT_EQ(board.GetProfilePageFromUserId(""), nullptr);

    // An empty place without its add button does nothing when pressed.
    const int candidates = Count("squad_get_candidates");
    Press(board.containers[3]->addButtonEmpty);
    RunFrames(10);
    EXPECT_EQ(Count("squad_get_candidates"), candidates);
    // Clears the member rows too, so all four places count as empty afterwards.
    board.ResetEvent();
    for (const auto& place : board.containers) EXPECT_TRUE(place->IsEmpty());
}

TEST_F(SquadFriendsTest, TheOlderSquadListsRowsInviteThroughTheSquadEvent) {
    auto stranger = Player("stranger", "Sam", 300);
    MakeEvent();
    auto& made = engine::AssetDatabase::Instantiate("social/squad_row", &root->GetTransform());
    // This row serves as the template to copy from and is switched off; the row under test is the
    // copy made by Instantiate.
    made.SetActive(false);
    social::SquadInitParams params;
    params.friendContainerPrefab =
        engine::Ref<social::FriendContainer>(made.GetComponent<social::SquadProfileContainer>());
    QuorvaneSocialProfile sam;
    sam.userId = stranger->id;
    sam.userName = "Sam";
    params.friendProfile = std::make_shared<QuorvaneSocialProfile>(sam);
    params.canAccessFriendList = true;
    // The row talks to the squad through this wrapper around the live event; the checks below
    // follow one press through it to the handler and the server.
    params.squadEvent = std::make_shared<SquadRowEvent>(event);
    // Sam is one of the squad's suggestions.
    Result(event->NetworkHandler()->GetCandidates());
    SquadContainerScrollableElement element(params);
    EXPECT_EQ(element.Size(), glm::vec2(936, 168));
    // The object is created with a RectTransform as its transform, which is what makes the static
    // cast valid.
    auto& parent = static_cast<engine::ui::RectTransform&>(
        engine::SceneObject::Create("List", engine::TypeOf<engine::ui::RectTransform>(),
                                    &root->GetTransform())
            .GetTransform());
    engine::ui::RectTransform& copy = element.Instantiate(parent);
    social::SquadProfileContainer* squadRow =
        copy.GetSceneObject().GetComponent<social::SquadProfileContainer>();
    ASSERT_TRUE(squadRow);
    social::FriendListScrollerItem item;
    item.instance = engine::Ref<engine::ui::RectTransform>(&copy);
    // The scroller's part is played by hand: an item is given the copied row, and becoming visible
    // is what fills that row from the element's parameters.
    element.OnBecameVisible(item, 0);
    EXPECT_EQ(squadRow->SquadEvent, params.squadEvent);
    EXPECT_EQ(Name(*squadRow), "Sam");

    Press(squadRow->addButton);
    // The same invitation is checked in three places: the row's mark, the handler's memory and
    // Sam's own list on the server.
    ASSERT_TRUE(RunUntil([&] { return squadRow->AlreadySent(); }));
    EXPECT_TRUE(event->NetworkHandler()->AlreadySentInvite(stranger->id));
    EXPECT_EQ(stranger->Call("squad_list_invites")["users"][0]["userId"], OwnId());
    // Opening the squad friends popup from an empty row names this squad.
    const uiflow::Payload opens = params.squadEvent->SquadFriendsPopupParams();
    ASSERT_TRUE(opens.Is<SquadFriendsPopup::OpenParam>());
    EXPECT_EQ(opens.As<SquadFriendsPopup::OpenParam>().squadEvent, event);
    // The candidates are left unset here, unlike in OpenPopup above, which fetches them before
    // opening.
    EXPECT_FALSE(opens.As<SquadFriendsPopup::OpenParam>().candidates.has_value());
}

}  // namespace
}  // namespace game::liveevents::testing

namespace game::liveevents::testing {
namespace {

/// One line per row of the invitations popup: "# label", or the coach's name (or "free" for a
/// free place), marked "invite" for a received invitation and "x" when it can be dismissed.
std::vector<std::string> Lines(const SquadInvitesPopup& popup) {
    std::vector<std::string> lines;
    // Goes through the list's elements and not the row objects, so entries scrolled out of view
    // are included.
    for (const auto& element : popup.Elements()) {
        const social::SquadInitParams& params = element->SquadParams();
        if (params.isLabel) {
            lines.push_back("# " + params.labelName);
            continue;
        }
        std::string line = params.friendProfile ? params.friendProfile->userName.value_or("?")
                                                : std::string("free");
        // The marks add up in this order, so a received invitation that can be dismissed reads
        // "Ivy invite x".
        if (params.isInvitation) line += " invite";
        if (params.canBeDismissed) line += " x";
        lines.push_back(line);
    }
    return lines;
}

TEST_F(SquadFriendsTest,
       TheInvitationsPopupListsItsSectionsAndARowKeepsTheSuggestionThatTookItsPlace) {
    auto inviter = Player("squad-inviter", "Ivy", 300);
    ASSERT_EQ(inviter->Call("squad_send_invite", {{"userId", OwnId()}})["status"], 0);
    auto buddy = Player("friend-buddy", "Hugo", 900);
    Befriend(*buddy);
    for (int i = 0; i < 4; ++i)
        Player("stranger-" + std::to_string(i), "Stranger " + std::to_string(i), 200);
    MakeEvent();
    auto& made =
        engine::AssetDatabase::Instantiate("liveevents/squad/camp_invites", &root->GetTransform());
    // The popup's content stands in a frame of the popup's size.
    auto& frame = static_cast<engine::ui::RectTransform&>(made.GetTransform());
    // With both anchors on the same point, the size delta is the frame's full size, 1032 by 1384,
    // whatever the size of the root.
    frame.SetAnchorMin({0.5f, 0.5f});
    frame.SetAnchorMax({0.5f, 0.5f});
    frame.SetSizeDelta({1032, 1384});
    SquadInvitesPopup& invites = *made.GetComponent<SquadInvitesPopup>();
    invites.OnOpen(uiflow::Payload::Share(std::static_pointer_cast<ALiveEvent>(event)));
    ASSERT_TRUE(RunUntil([&] { return !invites.Elements().empty(); }));
    EXPECT_FALSE(invites.loadingObject->ActiveSelf());

    // Invitations, then the suggestions, the friend, and the three places left beside the player.
    std::vector<std::string> lines = Lines(invites);
    // Three lines are compared at the front and six at the back; with fewer than nine, the two
    // ranges would overlap or run outside the vector.
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
              (std::vector<std::string>{"# Invitations", "Ivy invite x", "# Suggestions"}));
    EXPECT_EQ(std::vector<std::string>(lines.end() - 6, lines.end()),
              (std::vector<std::string>{"# Your friends", "Hugo", "# Free places", "free", "free",
                                        "free"}));
    // What lies between the two fixed ends are the suggestions. Their number is left open, with
    // two as the least: one to dismiss and one to take its place.
    const std::vector<std::string> suggested(lines.begin() + 3, lines.end() - 6);
    ASSERT_GE(suggested.size(), 2u);
    for (const std::string& line : suggested) EXPECT_TRUE(line.ends_with(" x")) << line;
    // Hugo is already a friend, so he belongs in the friends' section and not among the
    // suggestions.
    EXPECT_EQ(std::find(suggested.begin(), suggested.end(), "Hugo x"), suggested.end());

    // A dismissed suggestion gives its row to the next; scrolled away and back, the row still
    // shows the newcomer, not the one dismissed.
    constexpr size_t firstSuggestion = 3;
    // Index 3 follows the "# Invitations" label, Ivy and the "# Suggestions" label at 0 to 2. The
    // item is held by reference, so its instance can be read again after the scroller has rebuilt
    // it.
    auto& item = invites.scroller->Item(firstSuggestion);
    ASSERT_TRUE(item.instance);
    auto* row = item.instance->GetSceneObject().GetComponent<social::SquadProfileContainer>();
    ASSERT_TRUE(row);
    const std::string dismissed = Name(*row);
    Press(row->dismissButton);
    RunFrames(40);
    const std::string newcomer = Name(*row);
    EXPECT_NE(newcomer, dismissed);
    // Dropping the instances and updating visibility makes the scroller fill a row anew from its
    // element, so the newcomer has to be kept in the element and not just in the old row.
    invites.scroller->ClearAllInstances();
    invites.scroller->UpdateAllItemsVisibility();
    ASSERT_TRUE(item.instance);
    // The component is looked up again, because the row pointer from before belongs to an instance
    // that has been cleared.
    EXPECT_EQ(Name(*item.instance->GetSceneObject().GetComponent<social::SquadProfileContainer>()),
              newcomer);
}

}  // namespace
}  // namespace game::liveevents::testing
