// The perma-boost screens' pieces: a stat's values, a list item's look, and the race page's badge
// that shows the player's boost while its bonus runs, read from the shipped boost tables.
#include <gtest/gtest.h>

#include <memory>

#include "core/events/event_bus.h"
#include "engine/assets/resources.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "race/gadgets/permaboost/in_game_perma_boost_ui.h"
#include "race/gadgets/permaboost/perma_boost_behaviours.h"
#include "race/gadgets/permaboost/perma_boost_controller.h"
#include "race/gadgets/stats/gadget_stat_values.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/characters/race_lookups.h"
#include "race/screens/perma_boost_screens.h"
#include "race/simulation/balancing_fixture.h"
#include "race/simulation/permaboost/permaboost_nodes.h"
#include "race/simulation/permaboost/permaboost_tables.h"
#include "shell/lobby/character_ui_display.h"
#include "ui/flow/flow_fixture.h"

namespace game::permaboost {
namespace {

using deterministic::DeterministicTerrain;
using deterministic::PermaBoostBonusMode;
using deterministic::PermaBoostLeveledItemData;

/// What the screens ask of the champ display, in order: the state and the boost's id.
struct DisplayRecorder : engine::Object {
    using Seen = std::vector<std::pair<CharacterUIDisplayEnum, std::string>>;
    // Recording starts on creation, so a test makes the recorder before it opens the popup and
    // destroys it when done, which keeps one test's events out of the next.
    DisplayRecorder() { GameEventBus()->AddListener(this, &DisplayRecorder::On); }
    void On(CharacterUIDisplayEvent& event) {
        // An event without a boost is recorded with an empty id, so "hide whatever is shown" can
        // be told from "hide this boost".
        seen.emplace_back(event.displayState,
                          event.permaBoostItem ? event.permaBoostItem->ItemID() : "");
    }
    Seen seen;
};

// The base for tests that need the UI flow together with the boost tables. The tables are not
// loaded by the set-up: a test that reads them calls Load first, with its own boosts if the
// shipped ones do not suit, and the stat test does without.
class PermaBoostScreensTest : public uiflow::testing::FlowTest {
protected:
    // The tables are released before the flow is torn down, the reverse of the order in which a
    // test got them.
    void TearDown() override {
        balancing.reset();
        FlowTest::TearDown();
    }
    // With no argument the settings document is used as shipped; otherwise its perma-boost section
    // alone is replaced by the given JSON. Calling it again builds the new tables before the
    // unique_ptr lets go of the old ones.
    void Load(const std::string& boostsJson = {}) {
        balancing = std::make_unique<deterministic::testing::Balancing>(
            boostsJson.empty() ? deterministic::testing::RemoteSettingsDocument()
                               : deterministic::testing::RemoteSettingsDocument(
                                     "game_data.PERMA_BOOSTS", boostsJson));
    }
    // Creates a named child under the parent and returns the component it adds. The scene owns
    // both, so tests keep plain references and pointers.
    template <class T>
    static T& Add(engine::SceneObject& parent, const char* name) {
        return engine::SceneObject::Create(name, &parent.GetTransform()).AddComponent<T>();
    }
    // Takes the boost's row from the loaded tables and pairs it with the level asked for. The
    // level comes from the test and not from an inventory, so Load has to come first but nothing
    // needs to be granted.
    std::shared_ptr<PermaBoostLeveledItemData> Boost(const std::string& id, int level) {
        std::shared_ptr<deterministic::PermaBoostItemData> item;
        EXPECT_TRUE(balancing->permaBoosts->TryGetPermaBoostById(id, item)) << id;
        return std::make_shared<PermaBoostLeveledItemData>(item->Row(), level);
    }

    // Null until Load is called.
    std::unique_ptr<deterministic::testing::Balancing> balancing;
};

TEST_F(PermaBoostScreensTest, AStatShowsItsValueNowAndNextScaledAndRounded) {
    engine::SceneObject& root = engine::SceneObject::Create("Stat");
    StatDisplay stat;
    stat.currentValue = &Add<engine::ui::Text>(root, "Now");
    stat.nextValue = &Add<engine::ui::Text>(root, "Next");
    // The value is multiplied first, then rounded to a whole number, then joined to its suffix by
    // a space: 0.3125 * 100 = 31.25 becomes "31 %", while a multiplier of 1 leaves 15 as "15 m".
    const struct {
        float multiplier;
        const char* suffix;
        float now, next;
        const char *nowText, *nextText;
    } cases[] = {{100, "%", 0.25f, 0.3125f, "25 %", "31 %"}, {1, "m", 15, 20, "15 m", "20 m"}};
    // Both cases go through the same stat, so a second Init has to replace both texts completely.
    for (const auto& c : cases) {
        stat.multiplier = c.multiplier;
        stat.valueSuffix = c.suffix;
        stat.Init(c.now, c.next);
        EXPECT_EQ(stat.currentValue->GetText(), c.nowText);
        EXPECT_EQ(stat.nextValue->GetText(), c.nextText);
    }
}

TEST_F(PermaBoostScreensTest, ALockedItemIsDimmedWithoutBadgeAndAnOwnedOneShowsItsLevel) {
    Load();
    engine::SceneObject& root = engine::SceneObject::Create("Item");
    root.SetActive(false);
    PermaBoostItemUI& item = root.AddComponent<PermaBoostItemUI>();
    item.permaBoostImage = &Add<engine::ui::Image>(root, "Picture");
    item.permaBoostTitle = &Add<engine::ui::Text>(root, "Name");
    item.permaBoostLevelContainer = &engine::SceneObject::Create("Level", &root.GetTransform());
    item.permaBoostLevelText = &Add<engine::ui::Text>(*item.permaBoostLevelContainer, "Count");
    item.selectOutline = &Add<engine::ui::Image>(root, "Outline");
    item.button = &root.AddComponent<engine::ui::Button>();
    root.SetActive(true);
    int selected = 0;
    const auto select = [&selected](PermaBoostItemUI&) { ++selected; };

    // The flag does not force the lock here; level 0 alone makes the item locked.
    item.Init(Boost("end_swim", 0), false, select);
    RunFrames(2);
    EXPECT_TRUE(item.IsLocked());
    EXPECT_FALSE(item.permaBoostLevelContainer->ActiveSelf());
    // A locked picture is both faded to 0.4 and shrunk to 0.9, while its sprite stays that of the
    // boost.
    EXPECT_FLOAT_EQ(item.permaBoostImage->GetColor().a, 0.4f);
    EXPECT_FLOAT_EQ(item.permaBoostImage->GetTransform().LocalScale().x, 0.9f);
    EXPECT_EQ(item.permaBoostImage->SpriteName(), "race/gadgets/abilities/end_swim");

    // The same item is filled again, as a list reusing its views would do, so the fade, the scale
    // and the hidden badge of the locked look all have to be undone.
    item.Init(Boost("start_run", 2), false, select);
    RunFrames(2);
    EXPECT_FALSE(item.IsLocked());
    EXPECT_TRUE(item.permaBoostLevelContainer->ActiveSelf());
    EXPECT_EQ(item.permaBoostLevelText->GetText(), "2");
    EXPECT_FLOAT_EQ(item.permaBoostImage->GetColor().a, 1);
    EXPECT_FLOAT_EQ(item.permaBoostImage->GetTransform().LocalScale().x, 1);
    EXPECT_EQ(item.permaBoostTitle->GetText(), "Run start");

    // The boost and level are those of the step before; the flag alone now locks the item, in
    // spite of level 2.
    item.Init(Boost("start_run", 2), true, select);
    EXPECT_FALSE(item.permaBoostLevelContainer->ActiveSelf()) << "forced locked: no badge";
    // A locked item can still be selected. The count is 1 after three calls of Init, so filling an
    // item again must not add a second click handler beside the first.
    item.button->Click();
    EXPECT_EQ(selected, 1);
    item.SetSelected(true);
    EXPECT_TRUE(item.selectOutline->GetSceneObject().ActiveSelf());
}

class InGamePermaBoostUITest : public PermaBoostScreensTest {
protected:
    void Make() {
        engine::SceneObject& racer = engine::SceneObject::Create("Racer");
        character = &racer.AddComponent<Character>();
        // The page hangs below the racer, so the whole set-up can be destroyed through one object.
        // Nothing assigns the racer to the badge; a test checks that it follows this one.
        engine::SceneObject& page = engine::SceneObject::Create("Page", &racer.GetTransform());
        gadget = &Add<engine::ui::CanvasGroup>(page, "GadgetWidget");
        // An alpha of 0 stands for a gadget widget that is not on screen, so the badge starts out
        // in the place meant for that case.
        gadget->SetAlpha(0);
        engine::SceneObject& root = engine::SceneObject::Create(
            "Badge", engine::TypeOf<engine::ui::RectTransform>(), &page.GetTransform());
        // Kept off until the holder, the picture, the canvas group and both positions are set, so
        // that the badge wakes with a complete set-up.
        root.SetActive(false);
        badge = &root.AddComponent<InGamePermaBoostUI>();
        // Showing and hiding is done on this child. The badge's own object stays active meanwhile
        // and can react to the next bonus.
        badge->permaBoostUIHolder = &engine::SceneObject::Create("Holder", &root.GetTransform());
        badge->permaBootImage = &Add<engine::ui::Image>(*badge->permaBoostUIHolder, "Picture");
        badge->gadgetUiCanvasGroup = gadget;
        badge->withoutGadgetPosition = {0, 168};
        badge->withGadgetPosition = {0, 408};
        root.SetActive(true);
    }
    // Sends the start of a bonus on the racer's own bus, the way the simulation's events reach the
    // badge; nothing is called on the badge itself.
    void Enter(DeterministicTerrain terrain, PermaBoostBonusMode mode) {
        character->EventBus().DispatchEvent(
            std::make_shared<deterministic::PermaBoostSpeedEnterEvent>(terrain, mode));
    }
    glm::vec2 Position() const {
        return badge->GetComponent<engine::ui::RectTransform>()->AnchoredPosition();
    }

    // The racer goes first, and the page and badge below it go too, while the tables and the flow
    // still exist. The check covers a test that ends before Make has run.
    void TearDown() override {
        if (character) engine::Object::DestroyImmediate(&character->GetSceneObject());
        PermaBoostScreensTest::TearDown();
    }

    Character* character = nullptr;
    engine::ui::CanvasGroup* gadget = nullptr;
    InGamePermaBoostUI* badge = nullptr;
};

TEST_F(InGamePermaBoostUITest,
       TheBadgeShowsWhileABonusOfTheRacersBoostRunsAndMovesBesideTheGadget) {
    Load();
    Make();
    EXPECT_EQ(badge->FollowedCharacter(), character);
    EXPECT_FALSE(badge->permaBoostUIHolder->ActiveSelf());
    // The shipped tables hold an end boost for the swim, so this pair of terrain and kind finds
    // one to show.
    Enter(DeterministicTerrain::Swim, PermaBoostBonusMode::End);
    EXPECT_TRUE(badge->IsDisplayed());
    EXPECT_TRUE(badge->permaBoostUIHolder->ActiveSelf());

    // The badge watches the widget's alpha, not an event. The 0.3 seconds give the move time to
    // finish, which is why the position can be compared exactly.
    gadget->SetAlpha(1);
    RunSeconds(0.3);
    EXPECT_TRUE(badge->IsBesideGadget());
    EXPECT_EQ(Position(), glm::vec2(0, 408));
    // The way back is checked as well: once the widget fades out, the badge has to return to 168
    // by itself while the bonus is still running.
    gadget->SetAlpha(0);
    RunSeconds(0.3);
    EXPECT_FALSE(badge->IsBesideGadget());
    EXPECT_EQ(Position(), glm::vec2(0, 168));

    character->EventBus().DispatchEvent(
        std::make_shared<deterministic::PermaBoostSpeedExitEvent>(PermaBoostBonusMode::End));
    EXPECT_FALSE(badge->permaBoostUIHolder->ActiveSelf());
    // A second bonus is started so that the badge is visible again; otherwise the finish would
    // have nothing to hide.
    Enter(DeterministicTerrain::Run, PermaBoostBonusMode::Start);
    EXPECT_TRUE(badge->IsDisplayed());
    // No exit event is sent for this bonus: a racer can finish in the middle of one, and the badge
    // must not stay on screen.
    character->onCharacterFinishedRace.Invoke(*character);
    EXPECT_FALSE(badge->IsDisplayed()) << "the finish hides it";
}

TEST_F(InGamePermaBoostUITest, ABonusWithoutABoostOfItsKindOnItsTerrainShowsNothing) {
    // The tables are cut down to a single boost, a start boost for the run, so that a mismatch in
    // terrain or in kind finds nothing else to show.
    Load(R"([{"ITEM_ID": "start_run", "TYPE": "start", "CURRENT_TERRAIN": "RUN",
              "DISTANCE_CURVE": "perma_boost_distance",
              "SPEED_BOOST_RATIO_CURVE": "perma_boost_ratio", "LOC_NAME": "PERMA_BOOST_START_RUN",
              "ADDRESSABLE": "race/gadgets/abilities/start_run"}])");
    Make();
    // The first two events each miss in one respect: the right kind on the wrong terrain, then the
    // right terrain with the wrong kind. A lookup that compared just one of the two would show the
    // badge.
    Enter(DeterministicTerrain::Swim, PermaBoostBonusMode::Start);
    EXPECT_FALSE(badge->IsDisplayed()) << "no start boost on the swim";
    Enter(DeterministicTerrain::Run, PermaBoostBonusMode::End);
    EXPECT_FALSE(badge->IsDisplayed()) << "no end boost on the run";
    // Both match here, which proves that the badge was able to show and that the two refusals came
    // from the lookup.
    Enter(DeterministicTerrain::Run, PermaBoostBonusMode::Start);
    EXPECT_TRUE(badge->IsDisplayed());
}

// The single-boost popup, opened through the flow, shows a boost of the tables as owned (every
// one is, whatever its level) and one the tables lack as not; it asks the champ display for the
// boost and, on closing, for it to go.
TEST_F(PermaBoostScreensTest, TheSingleBoostPopupTellsWhetherTheBoostIsOwned) {
    Load();
    auto& displays = engine::New<DisplayRecorder>();
    std::shared_ptr<deterministic::PermaBoostItemData> known;
    // A fatal check, since the next line reads the row of the boost it found.
    ASSERT_TRUE(balancing->permaBoosts->TryGetPermaBoostById("end_fly", known));
    // The row is copied and just its id changed. The name therefore stays "Fly finish" in both
    // cases, and whatever differs in the popup comes from the id being in the tables or not.
    deterministic::SerializedPermaBoostItem row = known->Row();
    row.ITEM_ID = "end_moon";
    // Level 1 does not make this boost owned, because the popup decides by the tables and not by
    // the level.
    const auto unknown = std::make_shared<PermaBoostLeveledItemData>(row, 1);
    const struct {
        std::shared_ptr<deterministic::PermaBoostItemData> boost;
        bool owned;
    } cases[] = {{known, true}, {unknown, false}};
    for (const auto& c : cases) {
        // One recorder serves both cases, so the entries of the last one are dropped before the
        // popup opens again.
        displays.seen.clear();
        uiflow::UIFlowManager::OpenElement(
            uiflow::UIIds::PermaBoostInfoPopup,
            uiflow::Payload::Of(PermaBoostInfoPopup::OpenParam{c.boost}));
        RunFrames(5);
        auto* popup = root->GetComponentInChildren<PermaBoostInfoPopup>(true);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->permaBoostNameText->GetText(), "Fly finish");
        // Two different lists are checked, one object from each, because exactly one of the owned
        // and not-owned looks may be visible.
        EXPECT_EQ(popup->ownedObjects[0]->ActiveSelf(), c.owned) << c.boost->ItemID();
        EXPECT_EQ(popup->notOwnedObjects[1]->ActiveSelf(), !c.owned) << c.boost->ItemID();
        uiflow::UIFlowManager::CloseElement(uiflow::UIIds::PermaBoostInfoPopup);
        RunFrames(5);
        // One request on opening and one on closing, both naming the boost, so that the display
        // can tell whose effects to end.
        const DisplayRecorder::Seen expected = {
            {CharacterUIDisplayEnum::DISPLAY, c.boost->ItemID()},
            {CharacterUIDisplayEnum::HIDE, c.boost->ItemID()}};
        EXPECT_EQ(displays.seen, expected);
    }
    engine::Object::DestroyImmediate(&displays);
}

// With empty boost tables the abilities popup lists nothing, selects nothing and only asks the
// champ display to drop any boost's effects; with the shipped ones it opens on the first boost.
TEST_F(PermaBoostScreensTest, TheAbilitiesPopupOpensOnTheFirstBoostOrOnNothing) {
    // "[]" replaces the boosts with an empty list; the other case leaves the shipped ten in place.
    // Columns two and three are the number of list views and the id selected on opening.
    const struct {
        const char* boosts;
        size_t views;
        const char* selected;
    } cases[] = {{"[]", 0, ""}, {"", 10, "start_run"}};
    for (const auto& c : cases) {
        Load(c.boosts);
        // Made after the tables and before the popup, so it hears the opening from its first
        // event. Each round destroys its own recorder, which keeps the next one's list separate.
        auto& displays = engine::New<DisplayRecorder>();
        uiflow::UIFlowManager::OpenElement(uiflow::UIIds::AbilityInfoPopup);
        RunFrames(5);
        auto* popup = root->GetComponentInChildren<AbilityInfoPopup>(true);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->permaBoostsDisplayer->Views().size(), c.views) << c.boosts;
        EXPECT_EQ(popup->Selected() ? popup->Selected()->ItemID() : "", c.selected);
        // Opening first hides any boost and then asks for the champ without one. These two entries
        // come in both cases and in this order.
        DisplayRecorder::Seen expected = {{CharacterUIDisplayEnum::HIDE, ""},
                                          {CharacterUIDisplayEnum::DISPLAY, ""}};
        // Tests the first character, so an empty id adds no third entry; with a selection, the
        // display is asked for that boost last.
        if (*c.selected) expected.emplace_back(CharacterUIDisplayEnum::DISPLAY, c.selected);
        EXPECT_EQ(displays.seen, expected) << c.boosts;
        uiflow::UIFlowManager::CloseElement(uiflow::UIIds::AbilityInfoPopup);
        RunFrames(5);
        // The popup is still there after closing and is read through the same pointer; what it has
        // to give up is its list views.
        EXPECT_TRUE(popup->permaBoostsDisplayer->Views().empty()) << "closing gives the views back";
        engine::Object::DestroyImmediate(&displays);
    }
}

// A champ display plays a boost's effects for a few seconds, and a hide ends them at once.
TEST_F(PermaBoostScreensTest, TheChampDisplayPlaysABoostForAWhileAndAHideEndsIt) {
    Load();
    engine::SceneObject& champ = engine::SceneObject::Create("Champ");
    champ.SetActive(false);
    // The effect is a child of the champ, but its own active flag is checked, so it has to be
    // switched off itself and not merely vanish with its parent.
    engine::SceneObject& fx = engine::SceneObject::Create("Burst", &champ.GetTransform());
    auto& controller = champ.AddComponent<PermaBoostController>();
    auto& parameters = controller._permaBoostGraphicParameters.emplace_back();
    // Effects are chosen by the kind of boost, not by its id: this entry is for start boosts,
    // which is why the events below use "start_swim".
    parameters.permaBoostType = engine::TypeReference::Of<StartRacePermaBoost>();
    // The 0.2 is the delay in seconds between the end of the boost and the moment its effect is
    // hidden.
    parameters.boostFxs = {{&fx, 0.2f}};
    auto& display = champ.AddComponent<CharacterUIDisplay>();
    // The champ is its own display root, so a hide turns off the object that carries the display
    // and the controller too.
    display.displayRoot = &champ;
    display.permaBoostController = &controller;
    champ.SetActive(true);
    // With an empty id the event carries no boost at all, which is how a general hide is sent.
    const auto show = [&](CharacterUIDisplayEnum state, std::string id) {
        auto event = std::make_shared<CharacterUIDisplayEvent>();
        event->displayState = state;
        if (!id.empty()) event->permaBoostItem = Boost(id, 2);
        GameEventBus()->DispatchEvent(event);
    };
    show(CharacterUIDisplayEnum::DISPLAY, "start_swim");
    RunFrames(2);
    EXPECT_TRUE(display.IsShowingPermaBoost());
    EXPECT_TRUE(fx.ActiveSelf());
    // The extra half second is longer than the 0.2 second delay, so by then both the display time
    // and the effect's tail are over.
    RunSeconds(CharacterUIDisplay::PERMA_BOOST_DISPLAY_SECONDS + 0.5);
    EXPECT_FALSE(display.IsShowingPermaBoost());
    EXPECT_FALSE(fx.ActiveSelf()) << "ended and hidden after its delay";
    // Starts the boost again and lets it run for two frames, far short of its display time, so
    // that the end seen below is caused by the hide.
    show(CharacterUIDisplayEnum::DISPLAY, "start_swim");
    RunFrames(2);
    show(CharacterUIDisplayEnum::HIDE, "");
    // Leaves the effect time to go through its delay after the hide.
    RunSeconds(0.5);
    EXPECT_FALSE(display.IsShowingPermaBoost());
    EXPECT_FALSE(fx.ActiveSelf());
    EXPECT_FALSE(champ.ActiveSelf()) << "a hide takes the champ away";
    // Destroyed by hand, since the champ is a root object that the test created outside the flow's
    // own screen.
    engine::Object::DestroyImmediate(&champ);
}

// The gadget screens ask the shipped icon atlas for one sprite per kind of stat line.
TEST_F(PermaBoostScreensTest, TheShippedIconAtlasHoldsEveryStatsIcon) {
    const auto* atlas =
        engine::Resources::Load<GadgetIconAtlas>(AGadgetStatValue::ICONS_SPRITE_ATLAS_ADDRESS);
    // A fatal check, because the loop below reads through this pointer.
    ASSERT_NE(atlas, nullptr);
    // The names are spelled out here rather than taken from the stat classes, so renaming an icon
    // in the atlas makes this test fail with the missing name.
    for (const char* name : {"Icon_Stat_Speed", "Icon_Terrain_Run_Small", "Icon_Stat_Distance",
                             "Icon_Stat_Use", "Icon_Stat_Stacking"}) {
        EXPECT_TRUE(atlas->Address(name)) << name;
    }
}

}  // namespace
}  // namespace game::permaboost
