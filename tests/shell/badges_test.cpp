// Badges with the game's badge prefab and bus: what a badge shows from its layers, how wide it
// draws, and how the manager's refreshes reach badges made before and after them.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/managers/test_game_manager.h"
#include "engine/assets/asset_database.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "shell/badges/red_dot_manager.h"
#include "ui/flow/badges/red_dot_manager_setup.h"
#include "ui/flow/badges/red_dot_ui.h"
#include "gamedata/gamedata_fixture.h"
#include "shell_fixture.h"
#include "ui/flow/badges/badge_counts.h"
#include "ui/flow/badges/red_dot_kinds.h"

namespace game {
namespace {

using engine::render::Color;
using engine::render::Color32;
using Layer = RedDotManagerSetup::RedDotLayer;
using uiflow::UIFlowManager;
using uiflow::UIIds;

// The Create functions take these byte colours, while a badge's image holds float colours, so
// comparisons go through ToColor.
constexpr Color32 GREEN{95, 253, 55, 255};
constexpr Color32 RED{253, 54, 54, 255};

// Badge contents and the Holds and Remove calls carry the layer as a plain integer, so the enum is
// converted here.
int32_t L(Layer layer) { return static_cast<int32_t>(layer); }

/// Counts the events of one channel.
template <class E>
struct Heard : engine::Object {
    // Values are kept in order of arrival, so a test can check how many events a refresh sent and
    // also which came first.
    std::vector<int32_t> values;
    void On(E& event) { values.push_back(event.Value); }
};

// Puts a started badge manager on the shell's event bus, with no gadget menu in the scene. Badges
// are handed to the tests unopened, so a test can fill layers by hand or let the manager refresh
// before the badge starts to listen.
class BadgesTest : public testing::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        auto& object = engine::SceneObject::Create("Game", &root->GetTransform());
        gameManager = &object.AddComponent<TestGameManager>();
        manager = &object.AddComponent<RedDotManager>();
        // The bus has to be in place before DoStart; the assertion below ends the set-up if the
        // manager did not start.
        manager->eventBusScriptable = bus;
        gameManager->RegisterManager(*manager);
        manager->DoStart();
        ASSERT_TRUE(manager->IsStarted());
    }

    /// A badge from the game's prefab, following `type` once `Open` is called.
    RedDotUI& Badge(RedDotRegisterType type = RedDotRegisterType::None) {
        engine::SceneObject& made =
            engine::AssetDatabase::Instantiate("shell/red_dot", &root->GetTransform());
        auto* badge = made.GetComponent<RedDotUI>();
        // Only the channel is chosen here. Opening is left to the test, since what a badge shows
        // depends on whether a refresh came before or after it.
        badge->register_ = type;
        return *badge;
    }
    static std::string Text(const RedDotUI& badge) { return badge.textTM->GetText(); }
    // This is the width of the background after fitting, not that of the text.
    static float Width(const RedDotUI& badge) { return badge.bgTransform->Size().x; }

    TestGameManager* gameManager = nullptr;
    RedDotManager* manager = nullptr;
};

TEST_F(BadgesTest, TheHighestLayerShowsAndAnEmptyBadgeIsInvisible) {
    RedDotUI& badge = Badge();
    badge.Reset();
    EXPECT_EQ(Text(badge), "");
    // An empty badge is hidden by a fully transparent background, so the alpha is checked and not
    // whether the object is active.
    EXPECT_EQ(badge.bgImage->GetColor().a, 0.0f);

    // The collection button: upgrades in green under new items in red.
    badge.Add(RedDotManagerSetup::CreateUpgradeAvailable(2, GREEN));
    badge.Add(RedDotManagerSetup::CreateCollection(1, RED));
    EXPECT_EQ(Text(badge), "1");
    EXPECT_EQ(badge.bgImage->GetColor(), RedDotManagerSetup::ToColor(RED));
    // A count of 0 removes the layer named by the content. The red "1" goes and the green "2" held
    // beneath it shows again, without being added a second time.
    badge.SetFromInt(0, RedDotManagerSetup::CreateCollection(0, RED));
    EXPECT_EQ(Text(badge), "2");
    EXPECT_EQ(badge.bgImage->GetColor(), RedDotManagerSetup::ToColor(GREEN));

    // A second content of one layer takes the first one's place.
    badge.Add({"7", Color{0, 0, 1, 1}, L(Layer::UpgradeAvailable)});
    EXPECT_EQ(Text(badge), "7");
    // This was the last layer held, so the badge falls back to its empty state.
    badge.Remove(L(Layer::UpgradeAvailable));
    EXPECT_FALSE(badge.Holds(L(Layer::UpgradeAvailable)));
    EXPECT_EQ(Text(badge), "");

    // Layer 0 is nothing, and a layer the badge does not hold is not drawn again.
    badge.Add({"zero", 0});
    EXPECT_EQ(badge.Shown(), RedDotData::Empty());
    // The text is written past the badge as a marker. If removing a layer that is not held caused
    // a redraw, the marker would be replaced by the empty text.
    badge.textTM->SetText("untouched");
    badge.Remove(L(Layer::Mission));
    EXPECT_EQ(Text(badge), "untouched");
}

TEST_F(BadgesTest, ACountAddsItsLayerOnlyAboveZero) {
    RedDotUI& badge = Badge();
    // One content serves all the cases, so only the count passed beside it decides whether the
    // layer is held.
    const RedDotData data = RedDotManagerSetup::CreateNewGadget(3, RED);
    const struct {
        // The order of the cases matters because they share one badge: 3 adds the layer, 0 removes
        // it, 5 adds it again, and -1 must then remove it just as 0 does. A negative count tried
        // on an empty badge would prove nothing.
        int32_t count;
        bool held;
    } cases[] = {{3, true}, {0, false}, {5, true}, {-1, false}};
    for (const auto& c : cases) {
        // The return value tells whether the layer was added, so callers can act on it without
        // asking the badge.
        EXPECT_EQ(badge.SetFromInt(c.count, data), c.count > 0) << c.count;
        EXPECT_EQ(badge.Holds(data.Layer), c.held) << c.count;
    }
    // The last case left the layer out, so this checks that false does not add it.
    EXPECT_FALSE(badge.SetFromBool(false, data));
    EXPECT_FALSE(badge.Holds(data.Layer));
    badge.ForceToggleOn("!", 1);
    EXPECT_EQ(badge.Shown().Layer, L(Layer::BagAvailable));
    EXPECT_EQ(Text(badge), "!");
}

TEST_F(BadgesTest, TheBadgeFitsItsTextUpToItsLimitAndStaysRoundForShortTexts) {
    RedDotUI& badge = Badge();
    // The starting size is square; its 50 is the width that short texts come back to at the end of
    // the test.
    badge.bgTransform->SetSizeDelta({50, 50});
    const std::string longText = "A long long badge text";
    badge.Add({longText, L(Layer::NewOffer)});
    // The expected width is measured from the text itself, so the test does not depend on the
    // font's exact metrics.
    const float grown = badge.textTM->PreferredWidth() + RedDotUI::TEXT_MARGIN;
    // The text must need more than 60, or the limit set next would have nothing to cut.
    ASSERT_GT(grown, 60.0f);
    EXPECT_FLOAT_EQ(Width(badge), grown);

    badge.maxWidth = 60;
    // Set draws the held content again, which applies the new limit without adding a layer.
    badge.Set();
    EXPECT_FLOAT_EQ(Width(badge), 60.0f);
    // Of the 60 units, the text box gets 20 and the other 40 stay free around it.
    EXPECT_FLOAT_EQ(badge.textTransform->Size().x, 20.0f);

    // Being on the same layer, the dot replaces the long text. At under 10 units wide it leaves
    // the badge at 50, equal to its height, which is what keeps it round.
    badge.Add({".", L(Layer::NewOffer)});
    ASSERT_LT(badge.textTM->PreferredWidth(), 10.0f);
    EXPECT_FLOAT_EQ(Width(badge), 50.0f);
}

TEST_F(BadgesTest, ABadgeIsShownTheKeptStateWhenItFirstOpensAndHearsLaterRefreshes) {
    // The refresh comes before the badge exists, so the badge can learn of it only from the state
    // the manager keeps.
    manager->RefreshNavbar();
    // A stale count set by hand gives way to the kept state of the last refresh: no new gadget.
    RedDotUI& late = Badge(RedDotRegisterType::Gadget);
    late.Add(RedDotManagerSetup::CreateNewGadget(9, RED));
    // Opening applies the kept state over the hand-set 9. The kept count of new gadgets is 0, so
    // the layer is removed rather than left stale.
    late.OnOpen();
    EXPECT_TRUE(late.IsInit());
    EXPECT_FALSE(late.Holds(L(Layer::NewGadget)));

    // A change of `register` after the first opening has no effect.
    late.register_ = RedDotRegisterType::Shop;
    late.OnOpen();
    // The saved type is the one taken at the first opening, and it decides which events the badge
    // hears from then on.
    EXPECT_EQ(late.SavedRegisterType(), RedDotRegisterType::Gadget);
    // Sent straight to the bus, past the manager, to show that the badge itself listens to the
    // gadget channel.
    bus->GetEventBus().DispatchEvent(std::make_shared<GadgetRedDotEvent>(
        4, RedDotManagerSetup::CreateNewGadget(4, RED), RedDotRegisterType::Gadget));
    EXPECT_EQ(Text(late), "4");
}

TEST_F(BadgesTest, TriggeredEventsAreNotKeptAndBadgesOfNoFeatureHearNothing) {
    const auto friendEvent = std::make_shared<FriendRedDotEvent>(
        1, RedDotData("!", RedDotManagerSetup::ToColor(RED), L(Layer::BagAvailable)),
        RedDotRegisterType::Friend);
    // No badge is listening yet. If the manager kept this event, the badge opened next would show
    // "!" instead of nothing.
    manager->TriggerRedDot(friendEvent);
    RedDotUI& friends = Badge(RedDotRegisterType::Friend);
    friends.OnOpen();
    EXPECT_EQ(friends.Shown(), RedDotData::Empty());
    // The very same event is now shown, so the empty badge before was a matter of timing and not
    // of content.
    manager->TriggerRedDot(friendEvent);
    EXPECT_EQ(Text(friends), "!");

    RedDotUI& owned = Badge(RedDotRegisterType::None);
    // A badge of type None can be opened without error. Its owner has to fill it, as neither a
    // triggered event nor one dispatched on the bus changes it.
    owned.OnOpen();
    manager->TriggerRedDot(friendEvent);
    bus->GetEventBus().DispatchEvent(std::make_shared<GadgetRedDotEvent>(
        2, RedDotManagerSetup::CreateNewGadget(2, RED), RedDotRegisterType::Gadget));
    EXPECT_EQ(owned.Shown(), RedDotData::Empty());
}

TEST_F(BadgesTest, EachFeatureDeclaresItsBadgeKindOnceAndABadgeOfNoKindIsAnError) {
    using T = RedDotRegisterType;
    // The kinds the features declare from their folders: every channel but the tournament's
    // and the home bar's, which have none.
    EXPECT_EQ(RedDotKinds::Types(),
              (std::vector<T>{T::Skin, T::Gadget, T::Event, T::Shop, T::Emoji, T::Collection,
                              T::Mission, T::Friend, T::FriendReferral, T::LiveEvent,
                              T::HofRevealableItems, T::HofFrame, T::HofGallery}));
    // The comparison above is exact in order as well as content, so adding, dropping or reordering
    // a declared kind means updating that list.
    EXPECT_TRUE(RedDotKinds::Doubled().empty());

    // The log has to be captured before the badge opens, since opening is what reports the error.
    gamedata::testing::LoggedErrors errors;
    RedDotUI& tournament = Badge(T::Tournament);
    // The message names the scene object, so the badge gets a name the check can look for.
    tournament.GetSceneObject().SetName("TournamentBadge");
    tournament.OnOpen();
    EXPECT_TRUE(errors.Contains("TournamentBadge follows the badge kind Tournament, which no "
                                "feature declares"));
    // It hears no channel, and leaves none when it goes.
    bus->GetEventBus().DispatchEvent(std::make_shared<GadgetRedDotEvent>(
        2, RedDotManagerSetup::CreateNewGadget(2, RED), T::Gadget));
    EXPECT_EQ(tournament.Shown(), RedDotData::Empty());
    engine::Object::DestroyImmediate(&tournament.GetSceneObject());
}

TEST_F(BadgesTest, ADestroyedBadgeLeavesTheBus) {
    Heard<CollectionRedDotEvent>& heard = engine::New<Heard<CollectionRedDotEvent>>();
    bus->GetEventBus().AddListener(&heard, &Heard<CollectionRedDotEvent>::On);
    RedDotUI& badge = Badge(RedDotRegisterType::Collection);
    // Opening subscribes the badge; without it there would be nothing to leave behind on
    // destruction.
    badge.OnOpen();
    engine::Object::DestroyImmediate(&badge.GetSceneObject());
    RunFrames(1);
    // Only the test's own listener is left to hear the refresh.
    manager->RefreshNavbarCollection();
    // One collection refresh sends two events, and the listener hears both.
    EXPECT_EQ(heard.values.size(), 2u);
    engine::Object::DestroyImmediate(&heard);
}

TEST_F(BadgesTest, EachRefreshSendsItsFeaturesEventsAndTheCollectionOnce) {
    Heard<CollectionRedDotEvent>& collection = engine::New<Heard<CollectionRedDotEvent>>();
    Heard<GadgetRedDotEvent>& gadget = engine::New<Heard<GadgetRedDotEvent>>();
    bus->GetEventBus().AddListener(&collection, &Heard<CollectionRedDotEvent>::On);
    bus->GetEventBus().AddListener(&gadget, &Heard<GadgetRedDotEvent>::On);
    const struct {
        const char* name;
        // Lambdas without captures convert to this plain function pointer, which is why each takes
        // the manager as an argument.
        void (*refresh)(RedDotManager&);
        size_t gadgetEvents;
        // A gadget or skin refresh sends the collection's two events by itself, yet the navbar
        // refresh also gives 2 and not 4 or more: the collection goes out once for the whole pass.
        // The soft gadget refresh leaves it out.
        size_t collectionEvents;
    } cases[] = {
        {"navbar", [](RedDotManager& m) { m.RefreshNavbar(); }, 2, 2},
        {"gadget", [](RedDotManager& m) { m.RefreshNavbarGadget(false); }, 2, 2},
        {"soft gadget", [](RedDotManager& m) { m.RefreshNavbarGadget(true); }, 2, 0},
        {"skin", [](RedDotManager& m) { m.RefreshNavbarSkin(false); }, 0, 2},
    };
    for (const auto& c : cases) {
        // The listeners gather events across cases, so both are emptied before each refresh.
        collection.values.clear();
        gadget.values.clear();
        c.refresh(*manager);
        EXPECT_EQ(gadget.values.size(), c.gadgetEvents) << c.name;
        EXPECT_EQ(collection.values.size(), c.collectionEvents) << c.name;
    }
    // The cases above sent six collection events, 2 + 2 + 0 + 2, but two are kept: a new refresh
    // replaces the kept state instead of adding to it.
    EXPECT_EQ(manager->CurrentState(RedDotRegisterType::Collection).size(), 2u);
    EXPECT_EQ(manager->CurrentState(RedDotRegisterType::Shop).size(), 2u);
    // Opening the home page refreshes the badges of the home page's buttons, and those of the
    // bottom bar that opens with it.
    collection.values.clear();
    UIFlowManager::OpenElement(UIIds::MainPage);
    RunFrames(1);
    // Two refreshes of two events each, one for the home page and one for the bottom bar.
    EXPECT_EQ(collection.values.size(), 4u);
    EXPECT_EQ(manager->CurrentState(RedDotRegisterType::Mission).size(), 2u);
    engine::Object::DestroyImmediate(&collection);
    engine::Object::DestroyImmediate(&gadget);
}

TEST_F(BadgesTest, TheFeaturesAnswerTheirCountsAndACountNoneAnswersIsZero) {
    Heard<MissionsRedDotEvent>& missions = engine::New<Heard<MissionsRedDotEvent>>();
    Heard<CollectionRedDotEvent>& collection = engine::New<Heard<CollectionRedDotEvent>>();
    Heard<HofRevealableItemsRedDotEvent>& hof = engine::New<Heard<HofRevealableItemsRedDotEvent>>();
    bus->GetEventBus().AddListener(&missions, &Heard<MissionsRedDotEvent>::On);
    bus->GetEventBus().AddListener(&collection, &Heard<CollectionRedDotEvent>::On);
    bus->GetEventBus().AddListener(&hof, &Heard<HofRevealableItemsRedDotEvent>::On);

    manager->RefreshMission();
    manager->RefreshHofButton();
    // Unanswered counts are still sent, as zeros. Badges need those events, since a count of 0 is
    // what takes a layer off.
    EXPECT_EQ(missions.values, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(hof.values, (std::vector<int32_t>{0}));
    {
        // The scoped answers must be named variables: a temporary would end with its own statement
        // and take its answer back before the refreshes run.
        const BadgeCounts::Scoped claimable(BadgeCount::ClaimableMissions, [] { return 3; });
        const BadgeCounts::Scoped fresh(BadgeCount::NewMissions, [] { return 1; });
        const BadgeCounts::Scoped skins(BadgeCount::NotifiedSkins, [] { return 2; });
        const BadgeCounts::Scoped emoji(BadgeCount::NotifiedEmoji, [] { return 4; });
        const BadgeCounts::Scoped revealable(BadgeCount::HofRevealableItems, [] { return 5; });
        missions.values.clear();
        hof.values.clear();
        manager->RefreshMission();
        manager->RefreshHofButton();
        manager->RefreshNavbarCollection();
        // The order is part of the check: claimable missions come first, new ones second.
        EXPECT_EQ(missions.values, (std::vector<int32_t>{3, 1}));
        EXPECT_EQ(hof.values, (std::vector<int32_t>{5}));
        // The collection's second event counts what is new of gadgets (none here: the fixture
        // has no gadget menu), skins and emojis.
        ASSERT_EQ(collection.values.size(), 2u);
        EXPECT_EQ(collection.values[1], 2 + 4);

        // A count that a feature already answers refuses a second answer, naming it.
        try {
            // The call is expected to throw, and the line after it reports a failure if it
            // returns.
            BadgeCounts::Answer(BadgeCount::NewMissions, [] { return 9; });
            ADD_FAILURE() << "a second answer was taken";
        } catch (const std::logic_error& error) {
            EXPECT_NE(std::string(error.what()).find("NewMissions"), std::string::npos);
        }
        // The refused answer changed nothing: the count is still 1, not 9.
        EXPECT_EQ(BadgeCounts::Count(BadgeCount::NewMissions), 1);
    }
    // Each scoped answer is taken back with its scope.
    EXPECT_EQ(BadgeCounts::Count(BadgeCount::ClaimableMissions), 0);
    engine::Object::DestroyImmediate(&missions);
    engine::Object::DestroyImmediate(&collection);
    engine::Object::DestroyImmediate(&hof);
}

TEST_F(BadgesTest, WordedAndMarkedContentsUseTheirLayers) {
    const struct {
        // A mission content made with a count says "NEW" and not the number, and the one made
        // without a count has no text. Invites do show their number, 12 here.
        RedDotData data;
        const char* text;
        Layer layer;
    } cases[] = {
        {RedDotManagerSetup::CreateFreeOffer(GREEN), "FREE", Layer::FreeOffer},
        {RedDotManagerSetup::CreateNewOffer(RED), "NEW", Layer::NewOffer},
        {RedDotManagerSetup::CreateExclamationMark(RED), "!", Layer::NewOffer},
        {RedDotManagerSetup::CreateNewMission(4, RED), "NEW", Layer::NewMission},
        {RedDotManagerSetup::CreateNewMission(RED), "", Layer::NewMission},
        {RedDotManagerSetup::CreateTournamentMark(RED), "", Layer::Tournament},
        {RedDotManagerSetup::CreateNewInvites(12, RED), "12", Layer::PendingInvites},
        {RedDotManagerSetup::CreateNewHofGallery(RED), "NEW", Layer::NewGallery},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.data.Text, c.text) << c.text;
        EXPECT_EQ(c.data.Layer, L(c.layer)) << c.text;
    }
    RedDotUI& badge = Badge();
    // With 0 invites the setter returns false and adds nothing, so the badge is still empty for
    // the offers below.
    EXPECT_FALSE(manager->SetNewPendingInvites(0, badge));
    EXPECT_TRUE(manager->SetFreeOffer(true, badge));
    // The lower-ranked offer is set last, so the text checked next shows that rank decides and not
    // the order of the calls.
    EXPECT_TRUE(manager->SetNewOffer(true, badge));
    // "FREE" outranks "NEW" on the shop's badge.
    EXPECT_EQ(Text(badge), "FREE");
    // Each id is a fixed prefix followed by the item's own id, which keeps different offers and
    // frames apart.
    EXPECT_EQ(RedDotManager::GetSpecialOfferLocalId("pack_1"), "red_dot_offer_pack_1");
    EXPECT_EQ(RedDotManager::GetFrameRedDotId("frame_2"), "red_dot_hof_frame_2");
}

}  // namespace
}  // namespace game
