// The stay-in-touch popup of the shipped template against the local game server: the run's mates
// best first and never the player, an empty place for each mate missing, the word for a player
// who trained alone, and the loading word around a friend request.

#include <chrono>
#include <functional>
#include <thread>

#include "collection/skins/character_skin.h"
#include "engine/assets/asset_database.h"
#include "engine/text/terms.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "live_events_fixture.h"
#include "liveevents/live_event_manager.h"
#include "liveevents/squad/squad_training_event.h"
#include "liveevents/squad/ui/squad_champ_ui.h"
#include "liveevents/squad/ui/squad_profile_rows.h"
#include "liveevents/squad/ui/squad_stay_in_touch_popup.h"

namespace game::liveevents::testing {
namespace {

// The manager is made in MakeEvent and not in SetUp, so it may still be null when TearDown runs,
// which is why that checks it.
class SquadStayInTouchTest : public LiveEventsTest {
protected:
    void SetUp() override {
        LiveEventsTest::SetUp();
        engine::Terms::SetLanguage("en");
        row.EVENT_ID = "squad_hw";
        row.DURATION_HOURS = 24 * 7;
        row.INTERVAL_DAYS = 7;
        root = &engine::SceneObject::Create("Root");
        root->AddComponent<engine::ui::Canvas>();
    }
    void TearDown() override {
        // The popup under this root was opened with the event, so it goes first, then the event,
        // then the manager the event was initialised with.
        engine::Object::DestroyImmediate(root);
        event.reset();
        if (manager) engine::Object::DestroyImmediate(manager);
        LiveEventsTest::TearDown();
    }

    SquadTrainingEvent& MakeEvent() {
        event = ALiveEvent::Create<SquadTrainingEvent>(row);
        manager = &engine::New<LiveEventManager>();
        event->Init(*manager);
        RunUntil([&] { return event->CurrentStatus != nullptr; });
        return *event;
    }
    /// A player who joins the squad and gives `power`.
    std::unique_ptr<OtherPlayer> Mate(const std::string& customId, const std::string& name,
                                      int power) {
        // The order matters: the name is set before joining, so the squad can list the mate by it,
        // and the power is given once the mate belongs to a squad. The 300 trophies differ from
        // every power used in these tests, so the two can't be mistaken for each other.
        auto mate = std::make_unique<OtherPlayer>(server->GamePort(), customId);
        mate->Call("update_user_profile", {{"userName", name}, {"trophies", 300}});
        JoinSquad(*event, *mate);
        EXPECT_EQ(mate->Call("squad_set_contribution", {{"power", power}})["status"], 0);
        return mate;
    }
    SquadStayInTouchPopup& Open() {
        // Mates join and contribute after the event has fetched its first status, so a new one is
        // fetched before the popup reads the squad.
        EXPECT_TRUE(Result(event->NetworkHandler()->TryGetSquadStatus("")).ok);
        auto& made = engine::AssetDatabase::Instantiate("liveevents/squad/camp_touch",
                                                        &root->GetTransform());
        auto& popup = *made.GetComponent<SquadStayInTouchPopup>();
        // Lets the new objects run their first frames before OnOpen fills them.
        RunFrames(2);
        popup.OnOpen(uiflow::Payload::Share(std::static_pointer_cast<ALiveEvent>(event)));
        RunFrames(2);
        return popup;
    }
    // The parameter is a row of the popup and hides the fixture's `row`, the event's table entry.
    static std::string Name(const SquadProfileStayInTouch& row) {
        return row.playerNameHandler->GetText();
    }
    // Asks for the whole hierarchy, so an object under a hidden parent counts as hidden. A
    // reference that was not set counts as hidden too.
    static bool Shown(const engine::Ref<engine::SceneObject>& object) {
        return object && object->ActiveInHierarchy();
    }

    gamedata::SerializedLiveEvent row;
    std::shared_ptr<SquadTrainingEvent> event;
    LiveEventManager* manager = nullptr;
    engine::SceneObject* root = nullptr;
};

TEST_F(SquadStayInTouchTest,
       TheMatesShowBestFirstWithoutThePlayerAndAMissingMateLeavesAnEmptyPlace) {
    MakeEvent();
    // Max joins first but gives 10 against Zoe's 50. Zoe on top therefore shows an order by
    // contribution, not by joining.
    auto max = Mate("mate-max", "Max", 10);
    auto zoe = Mate("mate-zoe", "Zoe", 50);
    // The player gave most, and still never shows.
    event->SquadSave()->SetPlayerContribution(90);
    SquadStayInTouchPopup& popup = Open();
    ASSERT_EQ(popup.profiles.size(), 3u);
    EXPECT_FALSE(Shown(popup.noMatesObject));
    EXPECT_TRUE(popup.profiles[0]->GetSceneObject().ActiveSelf());
    EXPECT_EQ(Name(*popup.profiles[0]), "Zoe");
    // The field named for trophies shows the contribution, 50, and not the 300 trophies of the
    // profile.
    EXPECT_EQ(popup.profiles[0]->trophiesText->GetText(), "50");
    EXPECT_EQ(Name(*popup.profiles[1]), "Max");
    EXPECT_EQ(popup.profiles[1]->trophiesText->GetText(), "10");
    // Two mates fill places 0 and 1 of three; the row and the character of place 2 are switched
    // off, and its name is emptied.
    EXPECT_FALSE(popup.profiles[2]->GetSceneObject().ActiveSelf());
    ASSERT_EQ(popup.characterSkins.size(), 3u);
    EXPECT_TRUE(popup.characterSkins[0]->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(popup.characterSkins[1]->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(popup.characterSkins[2]->GetSceneObject().ActiveSelf());
    EXPECT_EQ(popup.squadChampUIs[0]->playerNameHandler->GetText(), "Zoe");
    EXPECT_EQ(popup.squadChampUIs[2]->playerNameHandler->GetText(), "");
}

TEST_F(SquadStayInTouchTest,
       APlayerWhoTrainedAloneSeesTheWordAndNoRowAndAFriendRequestShowsLoading) {
    MakeEvent();
    SquadStayInTouchPopup& popup = Open();
    EXPECT_TRUE(Shown(popup.noMatesObject));
    for (const auto& profile : popup.profiles) EXPECT_FALSE(profile->GetSceneObject().ActiveSelf());
    for (const auto& skin : popup.characterSkins) EXPECT_FALSE(skin->GetSceneObject().ActiveSelf());

    // No friend request is sent: the two bus events stand for its start and its end, and they
    // alone drive the indicator.
    Bus().DispatchEvent(stay_in_touch::OnLoadingStart{}, false);
    RunFrames(30);
    EXPECT_TRUE(Shown(popup.loadingIndicator));
    Bus().DispatchEvent(stay_in_touch::OnLoadingFinish{}, false);
    // The indicator shrinks before it is hidden, so a check right after the event would still find
    // it shown.
    RunFrames(30);
    EXPECT_FALSE(Shown(popup.loadingIndicator)) << "shrunk away";
}

}  // namespace
}  // namespace game::liveevents::testing
