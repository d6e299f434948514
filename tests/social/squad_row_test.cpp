// The squad row of the shipped prefab: inviting a recommended player replaces them with the next
// one, a refused invitation keeps the player and lets the add be pressed again, a received
// invitation is refused with its text, and a label or an empty slot shows only that. The squad
// event answers as the game server's squad calls do: an empty text on success, the message
// otherwise.

#include "engine/assets/asset_database.h"
#include "engine/text/terms.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "social/ui/squad_profile_container.h"
#include "social_game_fixture.h"
#include "ui/flow/flying_text/flying_text.h"

namespace game::social::testing {
namespace {

/// A squad whose server answers are set by the test.
class ScriptedSquad : public ISquadRowEvent, public std::enable_shared_from_this<ScriptedSquad> {
public:
    // Every attempt goes into `invited`, but only one answered with the empty text goes into
    // `sent`. A test can so tell that a refused invitation was asked for and still is not among
    // the sent ones.
    engine::Task<std::string> SendInvite(QuorvaneSocialProfile profile) override {
        invited.push_back(profile.userId.value_or(""));
        if (answer.empty()) sent.push_back(profile.userId.value_or(""));
        co_return answer;
    }
    engine::Task<std::string> AcceptSquadInvite(QuorvaneSocialProfile inviter,
                                                bool accept) override {
        accepted.push_back({inviter.userId.value_or(""), accept});
        co_return answer;
    }
    // Hands out the candidates of `next` from the front, each once. With none left it answers
    // nullopt, and the row then keeps the player it shows.
    std::optional<QuorvaneSocialProfile> DismissRecommendation(const std::string& userId) override {
        dismissed.push_back(userId);
        if (next.empty()) return std::nullopt;
        QuorvaneSocialProfile profile = next.front();
        next.erase(next.begin());
        return profile;
    }
    // A reference to the live list: an id that SendInvite has just added is there at the row's
    // next look, without a new Init.
    const std::vector<std::string>& sentInvitesId() const override { return sent; }
    uiflow::Payload SquadFriendsPopupParams() const override { return {}; }

    // Given alike by SendInvite and AcceptSquadInvite, and kept until the test changes it.
    std::string answer;
    std::vector<QuorvaneSocialProfile> next;
    std::vector<std::string> sent;
    std::vector<std::string> invited;
    std::vector<std::string> dismissed;
    std::vector<std::pair<std::string, bool>> accepted;
};

// Records what the row sends on the bus, so that a test can check the texts, the replacements and
// the presses of the add after the frames have run.
class BusEvents : public engine::Object {
public:
    void OnFlyText(FlyingTextEvent event) { texts.push_back(event.message); }
    // Either side of a replacement may have no profile or no id. Both cases are recorded as an
    // empty string, so a pair such as {"u1", ""} would mean that nobody took the place of u1.
    void OnReplaced(OnDismissRecommendationEvent event) {
        replaced.push_back({event.oldProfile ? event.oldProfile->userId.value_or("") : "",
                            event.newProfile ? event.newProfile->userId.value_or("") : ""});
    }
    void OnAdd(OnClickAddSquadProfileEvent) { ++adds; }
    std::vector<std::string> texts;
    std::vector<std::pair<std::string, std::string>> replaced;
    int adds = 0;
};

// The trophies are the same for everyone, so only the id and the name tell two players apart in
// the checks.
QuorvaneSocialProfile Coach(const std::string& id, const std::string& name) {
    QuorvaneSocialProfile profile;
    profile.userId = id;
    profile.userName = name;
    profile.trophies = 120;
    return profile;
}

class SquadRowTest : public SocialGameTest {
protected:
    // The language is fixed because the tests compare whole English sentences. The row comes from
    // the shipped prefab and needs a started scene with a canvas on its root, so both are made
    // before it.
    void SetUp() override {
        SocialGameTest::SetUp();
        engine::Terms::SetLanguage("en");
        StartScene({});
        Bus().AddListener(&events, &BusEvents::OnFlyText);
        Bus().AddListener(&events, &BusEvents::OnReplaced);
        Bus().AddListener(&events, &BusEvents::OnAdd);
        root->AddComponent<engine::ui::Canvas>();
        object = &engine::AssetDatabase::Instantiate("social/squad_row", &root->GetTransform());
        row = object->GetComponent<SquadProfileContainer>();
        ASSERT_TRUE(row);
        squad = std::make_shared<ScriptedSquad>();
    }
    // Each listener is removed with the same object and method it was added with. `events` is a
    // member of the fixture and is destroyed with it, so a listener left on the bus would point at
    // a dead object.
    void TearDown() override {
        Bus().RemoveListener(&events, &BusEvents::OnFlyText);
        Bus().RemoveListener(&events, &BusEvents::OnReplaced);
        Bus().RemoveListener(&events, &BusEvents::OnAdd);
        SocialGameTest::TearDown();
    }

    // The row gets its own copy of the profile but shares `squad`, so a test can still change the
    // server's answers after Init.
    SquadInitParams Params(const QuorvaneSocialProfile& profile) {
        SquadInitParams params;
        params.friendProfile = std::make_shared<QuorvaneSocialProfile>(profile);
        params.canAccessFriendList = true;
        params.squadEvent = squad;
        params.canBeDismissed = true;
        return params;
    }
    std::string Name() const { return row->playerNameHandler->GetText(); }
    bool AddPressable() const { return row->addButton->Interactable(); }
    float Alpha(const engine::Ref<engine::ui::CanvasGroup>& group) const { return group->Alpha(); }
    // Runs the click listeners directly instead of going through the pointer, so a press says
    // nothing about whether the button is enabled; AddPressable checks that apart. The two frames
    // let the row act on the answer.
    void Press(const engine::Ref<engine::ui::Button>& button) {
        button->onClick.Invoke(*button);
        RunFrames(2);
    }

    BusEvents events;
    engine::SceneObject* object = nullptr;
    SquadProfileContainer* row = nullptr;
    std::shared_ptr<ScriptedSquad> squad;
};

TEST_F(SquadRowTest, InvitingARecommendedPlayerMarksTheInviteAndFadesToTheNextCandidate) {
    squad->next = {Coach("u2", "Bea")};
    row->Init(Params(Coach("u1", "Ada")), true);
    EXPECT_EQ(Name(), "Ada");
    EXPECT_TRUE(AddPressable());
    EXPECT_EQ(Alpha(row->buttonsCanvasGroup), 1);

    Press(row->addButton);
    EXPECT_EQ(events.adds, 1);
    EXPECT_EQ(squad->invited, std::vector<std::string>{"u1"});
    ASSERT_EQ(events.texts.size(), 1u);
    EXPECT_EQ(events.texts[0], "Invite sent for user: Ada");
    // The dismissal is asked for within the two frames of Press, while the new name is only
    // checked after the fade below.
    EXPECT_EQ(squad->dismissed, std::vector<std::string>{"u1"});
    // The row fades out, takes the next candidate and fades back in.
    RunFrames(40);
    EXPECT_EQ(Name(), "Bea");
    EXPECT_EQ(events.replaced,
              (std::vector<std::pair<std::string, std::string>>{{"u1", "u2"}}));
    EXPECT_FLOAT_EQ(Alpha(row->friendCanvasGroup), 1);
    EXPECT_TRUE(AddPressable()) << "nobody has invited the new candidate yet";
    // `sent` now holds u1 only. The row shows u2, so its state has to be worked out again for the
    // new player and not carried over from Ada.
    EXPECT_FALSE(row->AlreadySent());
}

TEST_F(SquadRowTest, ARefusedInvitationKeepsThePlayerAndTheAddPressable) {
    squad->answer = "SQUAD_FULL";
    // A candidate is waiting on purpose: if the row dismissed Ada after a refusal, Bea would
    // appear and the name check would fail.
    squad->next = {Coach("u2", "Bea")};
    row->Init(Params(Coach("u1", "Ada")), true);
    Press(row->addButton);
    // As many frames as the fade of the successful case gets, so that a late replacement would
    // have had time to show.
    RunFrames(40);
    ASSERT_EQ(events.texts.size(), 1u);
    EXPECT_EQ(events.texts[0], "Error while sending invite for user: Ada: SQUAD_FULL");
    EXPECT_EQ(Name(), "Ada");
    EXPECT_TRUE(squad->dismissed.empty());
    EXPECT_FALSE(row->AlreadySent());
    EXPECT_EQ(Alpha(row->alreadySentCanvasGroup), 0);
    EXPECT_TRUE(AddPressable());
    EXPECT_TRUE(row->dismissButton->Interactable());

    // The same player, tried again once the squad has room, is invited.
    squad->answer.clear();
    // With `next` empty the dismissal finds no replacement, so the row stays on Ada and shows her
    // as invited.
    squad->next.clear();
    Press(row->addButton);
    EXPECT_TRUE(row->AlreadySent());
    EXPECT_EQ(Name(), "Ada") << "no other candidate to show";
}

TEST_F(SquadRowTest, AnInviteAlreadySentShowsAsSentAndCannotBeSentAgain) {
    // Filled before Init, as the row must show the state from its first display, with no press and
    // no frame run.
    squad->sent = {"u1"};
    row->Init(Params(Coach("u1", "Ada")), true);
    EXPECT_TRUE(row->AlreadySent());
    EXPECT_FALSE(AddPressable());
    EXPECT_EQ(Alpha(row->alreadySentCanvasGroup), 1);
    EXPECT_EQ(Alpha(row->buttonsCanvasGroup), 0);
}

// Both presses end in AcceptSquadInvite, told apart by the flag: the dismiss button records {"u3",
// false} and the add button {"u3", true}. The squad's answer is empty, so the texts are those of
// success.
TEST_F(SquadRowTest, RefusingAReceivedInvitationSaysSoAndFreesTheButtons) {
    SquadInitParams params = Params(Coach("u3", "Cy"));
    params.isInvitation = true;
    row->Init(params, true);
    EXPECT_TRUE(row->IsInvite());
    Press(row->dismissButton);
    EXPECT_EQ(squad->accepted, (std::vector<std::pair<std::string, bool>>{{"u3", false}}));
    ASSERT_EQ(events.texts.size(), 1u);
    EXPECT_EQ(events.texts[0], "Dismissed invite from: Cy");
    // The refused player stays on the row with both buttons enabled again, which is what lets the
    // same row accept below.
    EXPECT_TRUE(AddPressable());
    EXPECT_TRUE(row->dismissButton->Interactable());

    // Accepting one tells who joins.
    Press(row->addButton);
    EXPECT_EQ(squad->accepted.back(), (std::pair<std::string, bool>{"u3", true}));
    EXPECT_EQ(events.texts.back(), "Cy is joining the squad");
}

TEST_F(SquadRowTest, AnInvitationFromAPlayerOneInvitedCanStillBeAccepted) {
    // For a recommended player this same list locks the add button. Here `isInvitation` has to win
    // over it, or two players who invited each other could not join.
    squad->sent = {"u3"};
    SquadInitParams params = Params(Coach("u3", "Cy"));
    params.isInvitation = true;
    row->Init(params, true);
    EXPECT_FALSE(row->AlreadySent());
    EXPECT_EQ(Alpha(row->buttonsCanvasGroup), 1);
    Press(row->addButton);
    EXPECT_EQ(squad->accepted, (std::vector<std::pair<std::string, bool>>{{"u3", true}}));
    EXPECT_EQ(events.texts.back(), "Cy is joining the squad");
}

TEST_F(SquadRowTest, ALabelAndAnEmptySlotShowOnlyThemselves) {
    // A label carries no friend profile, so Init must not rely on one when `isLabel` is set.
    SquadInitParams label;
    label.isLabel = true;
    label.labelName = "Suggestions";
    label.squadEvent = squad;
    row->Init(label, true);
    EXPECT_EQ(row->labelName->GetText(), "Suggestions");
    EXPECT_EQ(Alpha(row->labelCanvasGroup), 1);
    EXPECT_EQ(Alpha(row->friendCanvasGroup), 0);

    // The same row is used again, so this also checks that Init clears what the label showed: its
    // group goes back to 0 and no profile is left.
    row->Init(nullptr, true);
    EXPECT_TRUE(row->addFriendState->ActiveSelf());
    EXPECT_FALSE(row->holderBase->ActiveSelf());
    EXPECT_EQ(Alpha(row->labelCanvasGroup), 0);
    EXPECT_FALSE(row->Profile());
}

}  // namespace
}  // namespace game::social::testing
