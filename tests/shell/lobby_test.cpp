// The race lobby with the game's screens: what its trophy-road lobby shows, the start that
// remembers the gadget picked for the race, leaving it, the power it advises, how its gadget
// list groups the player's gadgets, and the event lobby that a current game event builds.
#include <gtest/gtest.h>

#include "collection/screens/selected_item_ui.h"
#include "core/gameevents/current_game_event.h"
#include "data/cloud/data_cache.h"
#include "engine/assets/asset_database.h"
#include "engine/base/log.h"
#include "engine/ui/mesh_effects.h"
#include "engine/ui/text.h"
#include "gadgets/equipment.h"
#include "gadgets/gadgets_fixture.h"
#include "gadgets/screens/equipment_collection_lobby_menu.h"
#include "gadgets/screens/equipment_slot_ui.h"
#include "gamedata/tables/event_tables.h"
#include "gamedata/tables/race_tables.h"
#include "race/runtime/race.h"
#include "race/runtime/race_manager.h"
#include "shell/home/flying_text.h"
#include "shell/lobby/lobby_equipment_handler.h"
#include "shell/lobby/lobby_menu.h"
#include "shell_fixture.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/flow/themes/graphic_ui_theme_manager.h"

namespace game {
namespace {

using uiflow::Payload;
using uiflow::UIFlowManager;
using uiflow::UIIds;

/// A gadget whose tokens are the given count (0 leaves it locked).
std::shared_ptr<Equipment> FakeGadget(const std::string& id, int tokens) {
    auto gadget = std::make_shared<Equipment>(0, id, nullptr, "", "", "", "", "", false, "", "");
    // The lookup captures the id and the count by value, as it is called long after this function
    // has returned.
    gadget->SetInventory([id, tokens](const std::string& item) -> std::optional<int64_t> {
        // Zero tokens answer with no value and not with 0, the same answer as for an item that is
        // not this gadget. FakeGadget("fast_locked", 0) therefore counts as not owned.
        if (item == id && tokens > 0) return tokens;
        return std::nullopt;
    });
    return gadget;
}

// Joins two fixtures that each have their own set-up: the gadgets with their game managers, and
// the flow with its screens. Neither base calls the other, so both SetUp and TearDown have to be
// overridden here to run the two parts in order.
class LobbyTest : public testing::GadgetsTest, protected testing::FlowScreens {
protected:
    void SetUp() override {
        GadgetsTest::SetUp();
        FlowScreens::SetUp();
    }
    void TearDown() override {
        // The reverse of the set-up: the screens go first, while the managers they were opened on
        // still stand.
        FlowScreens::TearDown();
        GadgetsTest::TearDown();
    }
    /// The gadgets of the list's cards, in their order on screen.
    static std::vector<std::string> Cards(const LobbyMenu& lobby) {
        std::vector<std::string> ids;
        // The order is the one the equipment handler keeps its holders in, so a test on this
        // result is a test of the sorting.
        for (const auto& holder : lobby.EquipmentHandler()->LobbyEquipmentHolders())
            ids.push_back(holder->EquipmentUi()->CurrentEquipment()->UniqueStringId());
        return ids;
    }
    static LobbyTerrainFilter& FilterOf(const LobbyMenu& lobby, LobbyFilterType type) {
        for (const auto& filter : lobby.terrainFilter)
            if (filter->FilterType() == type) return *filter;
        // The function returns a reference and has no null to give. The exception ends the test,
        // and the test framework reports it as a failure.
        throw std::runtime_error("no such filter");
    }
    // With no payload the lobby opens as the trophy road's; the event lobby needs a payload of
    // OpenType::EVENT. The lobby gets the test's event bus only after it has opened and run two
    // frames.
    LobbyMenu& OpenLobby(Payload payload = {}) {
        UIFlowManager::OpenElement(UIIds::LobbyPage, std::move(payload));
        RunFrames(2);
        LobbyMenu* lobby = ScreenComponent<LobbyMenu>(UIIds::LobbyPage);
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that returns a reference. The check is for the component and not for an open
        // screen: the event tests also call this for a lobby that has already gone back.
        EXPECT_TRUE(lobby);
        lobby->_eventBusScriptable = bus;
        return *lobby;
    }
};

TEST_F(LobbyTest, WithoutALookForItsLeagueTheSkyTakesTheFallbackNotAnyRegisteredTheme) {
    using uiflow::GraphicUIThemeManager;
    // Cleared at the start so that "no look registered" holds whatever ran before, and again at
    // the end because the themes started below live in statics.
    GraphicUIThemeManager::ResetStatics();
    const auto skyTop = [](const LobbyMenu& lobby) {
        return lobby.graphicUIThemeApplier->GetSceneObject()
            .GetComponent<engine::ui::UIGradient>()
            ->Color1()
            .ToHexRgb();
    };
    // This lobby has no trophy road, so no league names a look. First with no look registered
    // at all, then with the game's looks registered, it keeps the fallback's blue.
    LobbyMenu& lobby = OpenLobby();
    ASSERT_TRUE(lobby.graphicUIThemeApplier);
    EXPECT_EQ(skyTop(lobby), "3FA9F5");
    // The first lobby is closed before the themes start, so that the second OpenLobby is a fresh
    // opening that chooses its look with the themes registered.
    lobby.OnClickClose();
    RunFrames(2);
    auto& object = engine::SceneObject::Create("Themes", &root->GetTransform());
    auto& themes = object.AddComponent<GraphicUIThemeManager>();
    themes.SafeStart();
    RunFrames(3);
    ASSERT_TRUE(themes.IsStarted());
    uiflow::GraphicUITheme* bronze = nullptr;
    // This makes the next check meaningful: a league look is there to be taken by mistake, and the
    // sky must still show the fallback.
    ASSERT_TRUE(GraphicUIThemeManager::TryGetThemeFromName("league_bronze", bronze));
    EXPECT_EQ(skyTop(OpenLobby()), "3FA9F5");
    GraphicUIThemeManager::ResetStatics();
}

TEST_F(LobbyTest, TheTrophyRoadLobbyWithoutGadgetsTellsHowToEarnThemAndLetsTheRaceStart) {
    // The type is set to Event beforehand, so that finding League below proves that the opening
    // itself changed it.
    gameManager->SetCurrentLobbyType(LobbyType::Event);
    LobbyMenu& lobby = OpenLobby();
    EXPECT_TRUE(IsOpen(UIIds::LobbyPage));
    EXPECT_EQ(gameManager->CurrentLobbyType(), LobbyType::League);
    EXPECT_EQ(lobby.CurrentOpenType(), LobbyMenu::OpenType::LOBBY);
    EXPECT_TRUE(lobby._lockInventorySceneObject->ActiveSelf());
    EXPECT_FALSE(lobby._equipmentListHolderSceneObject->ActiveSelf());
    // No trophy count brings the first gadget: it comes from the chests that races win.
    EXPECT_EQ(lobby._unlockAtLabel->GetText(), "Win races to earn gadgets");
    EXPECT_TRUE(lobby.availableStartButton->ActiveSelf());
    EXPECT_FALSE(lobby.unavailableStartButton->ActiveSelf());
    EXPECT_GE(lobby.LobbyMenuLoadingTime(), 0.f);
}

TEST_F(LobbyTest, StartRemembersThePickForTheRaceAndWithoutAPickWritesNothing) {
    LobbyMenu& lobby = OpenLobby();
    // Nothing is picked yet, so the start leaves both remembered values without a value, not as
    // empty strings.
    lobby.OnClickStartRace(true);
    EXPECT_EQ(lobby.PreviousRacePickedItemId(), std::nullopt);
    EXPECT_EQ(lobby.PreviousRaceId(), std::nullopt);

    UIFlowManager::CloseElement(UIIds::LobbyPage);
    RunFrames(2);
    // The gadget is granted before it is picked, and both happen while the lobby is closed, so the
    // second opening finds the pick already made.
    Grant({{"gadget_rocket", 1}});
    gadgets->PickEquipment("gadget_rocket");
    LobbyMenu& again = OpenLobby();
    again.OnClickStartRace(true);
    EXPECT_EQ(again.PreviousRacePickedItemId(), "gadget_rocket");
    // The id has to reach the data cache's file under the lobby's key too, not only the lobby
    // object, which could not carry it to a later session.
    EXPECT_EQ(dataCache->GetStringFromFile(LobbyMenu::PREVIOUS_RACE_ITEM_ID_KEY), "gadget_rocket");
    EXPECT_EQ(again.PreviousRaceId().value_or(""), again.CurrentRaceId());
}

TEST_F(LobbyTest, TheListShowsTheOwnedGadgetsHighestLevelFirstWithTheOneInUseDescribed) {
    // Rocket (epic) starts at level 5, wings (rare) at 3, shoes and gills (common) at 1.
    Grant({{"gadget_shoes", 1}, {"gadget_gills", 1}, {"gadget_wings", 1}, {"gadget_rocket", 1}});
    gadgets->PickEquipment("gadget_shoes");
    LobbyMenu& lobby = OpenLobby();
    const auto cards = Cards(lobby);
    ASSERT_EQ(cards.size(), 4u);
    // Only the first two places are checked. Shoes and gills are both at level 1, and the test
    // does not fix which of them comes first.
    EXPECT_EQ(cards[0], "gadget_rocket");
    EXPECT_EQ(cards[1], "gadget_wings");
    EXPECT_TRUE(lobby._equipmentListHolderSceneObject->ActiveSelf());
    EXPECT_FALSE(lobby._lockInventorySceneObject->ActiveSelf());
    EXPECT_TRUE(lobby.availableStartButton->ActiveSelf());
    ASSERT_TRUE(lobby.CurrentEquipment());
    // The gadget in use is one of the lowest in the list, so being in use does not move a card to
    // the front.
    EXPECT_EQ(lobby.CurrentEquipment()->UniqueStringId(), "gadget_shoes");
    for (const auto& holder : lobby.EquipmentHandler()->LobbyEquipmentHolders()) {
        const EquipmentSlotUI& card = *holder->EquipmentUi();
        // Comparing the two booleans checks both sides at once: the shoes card is selected and the
        // other three are not.
        EXPECT_EQ(card.IsSelected(), card.CurrentEquipment()->UniqueStringId() == "gadget_shoes");
    }

    // A tap on another card puts that gadget in use; one on the gadget in use changes nothing.
    EquipmentSlotUI* gills = nullptr;
    // The card is looked up by id because its place among the level 1 gadgets is left open above.
    for (const auto& holder : lobby.EquipmentHandler()->LobbyEquipmentHolders())
        if (holder->EquipmentUi()->CurrentEquipment()->UniqueStringId() == "gadget_gills")
            gills = holder->EquipmentUi();
    ASSERT_TRUE(gills);
    gills->OnClick();
    EXPECT_EQ(gadgets->CurrentEquipment()->UniqueStringId(), "gadget_gills");
    EXPECT_TRUE(gills->IsSelected());
    // The second tap shows that a card is no toggle: the gills stay in use.
    gills->OnClick();
    EXPECT_EQ(gadgets->CurrentEquipment()->UniqueStringId(), "gadget_gills");

    // Closing puts the cards back and forgets the selection, not the gadget in use.
    UIFlowManager::CloseElement(UIIds::LobbyPage);
    RunFrames(2);
    // The closed lobby is still read through the same reference. Its cards are gone and
    // selectedEquipment is null, while the gadget in use is kept by the gadget manager and so
    // outlasts the screen.
    EXPECT_TRUE(lobby.EquipmentHandler()->LobbyEquipmentHolders().empty());
    EXPECT_FALSE(gadgets->selectedEquipment);
    EXPECT_EQ(gadgets->CurrentEquipment()->UniqueStringId(), "gadget_gills");
}

TEST_F(LobbyTest, ATerrainFilterNarrowsTheListAndAFilterWithoutGadgetsSaysSo) {
    Grant({{"gadget_shoes", 1}, {"gadget_gills", 1}});
    LobbyMenu& lobby = OpenLobby();
    // A new lobby starts with the All filter on, so both gadgets are listed before any tap.
    EXPECT_TRUE(FilterOf(lobby, LobbyFilterType::All).Activated());
    EXPECT_EQ(Cards(lobby).size(), 2u);

    // One filter is on at a time: tapping Swim turns All off and leaves only the gills of the two
    // gadgets.
    FilterOf(lobby, LobbyFilterType::Swim).OnClick();
    EXPECT_EQ(Cards(lobby), std::vector<std::string>{"gadget_gills"});
    EXPECT_FALSE(FilterOf(lobby, LobbyFilterType::All).Activated());
    EXPECT_FALSE(lobby._noGadgetTerrainFilterSceneObject->ActiveSelf());

    FilterOf(lobby, LobbyFilterType::Fly).OnClick();
    EXPECT_TRUE(Cards(lobby).empty());
    // The notice is for a player who owns gadgets of which none suits the filter. With Swim above,
    // where one card was left, it stayed hidden.
    EXPECT_TRUE(lobby._noGadgetTerrainFilterSceneObject->ActiveSelf());

    FilterOf(lobby, LobbyFilterType::All).OnClick();
    EXPECT_EQ(Cards(lobby).size(), 2u);
    EXPECT_FALSE(lobby._noGadgetTerrainFilterSceneObject->ActiveSelf());
}

TEST_F(LobbyTest, BeforeAnyGadgetTheFiltersAreHiddenAndATapOnOneChangesNothing) {
    LobbyMenu& lobby = OpenLobby();
    ASSERT_TRUE(lobby.filterHolder);
    EXPECT_FALSE(lobby.filterHolder->ActiveSelf());
    std::vector<std::string> errors;
    // The sink keeps a reference to the local vector, so it must be removed before the test ends.
    // Entries below Error are ignored.
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& entry) {
        if (entry.kind >= engine::LogKind::Error) errors.emplace_back(entry.text);
    });
    // The holder is hidden, so the tap is made in code. One frame runs before the sink is removed,
    // so that an error raised in the next update is caught as well.
    FilterOf(lobby, LobbyFilterType::Run).OnClick();
    RunFrames(1);
    engine::Log::RemoveSink(sink);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(Cards(lobby).empty());
}

TEST_F(LobbyTest, TheGadgetPageListsOwnedGadgetsFirstCyclesItsFourOrdersAndLeadsBack) {
    Grant({{"gadget_shoes", 1}, {"gadget_wings", 1}});
    LobbyMenu& lobby = OpenLobby();
    lobby.OnGadgetButtonClick();
    RunFrames(2);
    auto* page = ScreenComponent<EquipmentCollectionLobbyMenu>(UIIds::LobbyEquipmentPage);
    ASSERT_TRUE(page);
    std::vector<std::string> owned;
    for (const auto& gadget : page->UpgradableEquipments())
        owned.push_back(gadget->UniqueStringId());
    // By rarity: the common shoes before the rare wings.
    EXPECT_EQ(owned, (std::vector<std::string>{"gadget_shoes", "gadget_wings"}));
    // Each gadget is either owned or locked, so with two granted the locked list is the full count
    // less 2.
    EXPECT_EQ(page->LockedEquipments().size(), gadgets->GetAll().size() - 2);
    EXPECT_TRUE(page->lockedTitle->GetSceneObject().ActiveSelf());

    std::vector<std::string> names;
    // The page opens on common first, so four presses go through the other three orders and come
    // back: index 0, 1, 2, 3 and 0 again.
    for (int i = 0; i < 4; ++i) {
        names.push_back(page->OnSortClick());
        RunFrames(60);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Rarest first", "Low level first",
                                               "High level first", "Common first"}));
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(dataCache->GetInt(EquipmentCollectionLobbyMenu::SORTING_INDEX_KEY, -1), 0);

    page->OpenTargetUIId();
    RunFrames(2);
    EXPECT_TRUE(IsOpen(UIIds::LobbyPage));
}

TEST_F(LobbyTest, LeavingTheLobbyReturnsToTheHomePage) {
    // The home page is opened first, so that it is the page beneath the lobby when the lobby is
    // closed.
    UIFlowManager::OpenElement(UIIds::MainPage);
    LobbyMenu& lobby = OpenLobby();
    lobby.OnClickClose();
    RunFrames(2);
    EXPECT_FALSE(IsOpen(UIIds::LobbyPage));
    EXPECT_TRUE(IsOpen(UIIds::MainPage));
}

TEST_F(LobbyTest, AnEventLobbyWithNoRaceToShowGoesBackWithoutPaying) {
    // The log is made before the opening, since the error is raised while the lobby opens.
    testing::ErrorLog errors;
    // The count is read before the opening and compared after it. The lobby must find out that it
    // has no race before it takes a ticket.
    const int32_t tickets = Held("energy_tickets");
    // The returned lobby is not used: by the time the two frames have run it has already given way
    // to the events page.
    OpenLobby(Payload::Of(LobbyMenu::OpenType::EVENT));
    EXPECT_TRUE(errors.Contains("No current game event"));
    EXPECT_FALSE(IsOpen(UIIds::LobbyPage));
    EXPECT_TRUE(IsOpen(UIIds::EventsPage)) << "back to the page the event lobby is entered from";
    EXPECT_EQ(Held("energy_tickets"), tickets);
}

TEST_F(LobbyTest, ThePressWithoutAPickSaysToPickAGadget) {
    struct Heard : engine::Object {
        std::vector<std::string> texts;
        void Text(FlyingTextEvent event) { texts.push_back(event.message); }
    };
    Heard& heard = engine::New<Heard>();
    // Listening starts before the lobby opens and the lobby is given this same bus, so an empty
    // list at the end means that it sent nothing there, not that nobody heard it.
    Bus().AddListener(&heard, &Heard::Text);
    LobbyMenu& lobby = OpenLobby();
    lobby.OnClickUnAvailablePlayButton();
    // The lobby says it with its own message, not the game's flying texts.
    ASSERT_TRUE(lobby._flyingTextBehaviour && lobby._flyingTextBehaviour->_msgTxt);
    EXPECT_EQ(lobby._flyingTextBehaviour->_msgTxt->GetText(), "Pick a gadget first!");
    EXPECT_TRUE(heard.texts.empty());
    Bus().RemoveListener(&heard, &Heard::Text);
    engine::Object::DestroyImmediate(&heard);
}

TEST_F(LobbyTest, ThePowerIconsTakeTheStyleOfThePowersIconAndAnUnknownOneDrawsNothing) {
    LobbyMenu& lobby = OpenLobby();
    ASSERT_TRUE(lobby._powerInfo);
    LobbyPanelDisplayer& panel = *lobby._powerInfo;
    ASSERT_TRUE(panel.powerIconStyle && panel.recommendedPowerIconStyle);
    panel.showRecommendedPower = true;
    // One icon name serves both the player's power and the recommended one. "Star" becomes a
    // sprite tag in each, while a name without a sprite gives an empty text, so that no raw tag
    // appears on screen.
    panel.UpdateDisplay(true, "9", "5", "Star", false);
    EXPECT_EQ(panel.powerIconStyle->GetText(), "<sprite name=\"Star\">");
    EXPECT_EQ(panel.recommendedPowerIconStyle->GetText(), "<sprite name=\"Star\">");
    panel.UpdateDisplay(true, "9", "5", "NoSuchIcon", false);
    EXPECT_EQ(panel.powerIconStyle->GetText(), "");
    EXPECT_EQ(panel.recommendedPowerIconStyle->GetText(), "");
}

TEST(LobbyPower, TheAdvisedPowerRoundsHalvesToEvenAndNeverShowsBelowFour) {
    // Rounding comes first and the floor of four second: 2.5 rounds to 2 and is raised to 4, while
    // 3.5 reaches 4 by rounding. 6.5 gives 6 and 7.5 gives 8, so a rounding that takes each half
    // upwards would fail on 6.5.
    const std::pair<float, int32_t> cases[] = {{3.5f, 4}, {2.5f, 4}, {0.f, 4},  {6.5f, 6},
                                               {7.5f, 8}, {5.4f, 5}, {9.6f, 10}};
    for (const auto& [power, shown] : cases)
        EXPECT_EQ(LobbyMenu::RecommendedPower(power), shown) << power;
}

TEST(LobbyGadgetGroups, TheLastPickAloneStillShowsSoAForcedPickCanBeMade) {
    const auto only = FakeGadget("gadget_rocket", 3);
    // The one gadget is owned, allowed and also the last pick, so it could fit an ordinary group
    // as well. It must appear once, under LastPick.
    EquipmentGroupsInput input;
    input.gadgets = {only};
    input.allowed = {only};
    input.lastPick = only;
    const EquipmentGroups groups = BuildEquipmentGroups(input);
    EXPECT_EQ(groups[EquipmentCategoryType::LastPick].equipments, EquipmentList{only});
    EXPECT_TRUE(groups[EquipmentCategoryType::LastPick].parameters.isLastPick);
    EXPECT_TRUE(groups.areGadgetToDisplay);
    // The loop starts at 1 because LastPick is the category at index 0.
    for (size_t i = 1; i < kEquipmentCategoryCount; ++i)
        EXPECT_TRUE(groups.categories[i].equipments.empty()) << i;
}

TEST(LobbyGadgetGroups, GadgetsFallIntoTheirGroupsInListOrder) {
    const auto fast = FakeGadget("fast", 1);
    const auto fastLocked = FakeGadget("fast_locked", 0);
    const auto boosted = FakeGadget("boosted", 1);
    const auto plain = FakeGadget("plain", 1);
    const auto banned = FakeGadget("banned", 1);
    const auto soft = FakeGadget("soft", 1);
    const auto locked = FakeGadget("locked", 0);
    EquipmentGroupsInput input;
    input.gadgets = {fast, fastLocked, boosted, plain, banned, soft, locked};
    // Allowed, soft-restricted and recommended are separate lists, and a gadget's group comes from
    // the lists it is in together with its tokens. "banned" is in none of them, and "locked" is
    // allowed but has no tokens.
    input.allowed = {fast, fastLocked, boosted, plain, locked};
    input.softRestricted = {soft};
    input.recommended = {fastLocked, fast};
    input.modified = {boosted};
    input.trophyRoadLobby = false;
    const EquipmentGroups groups = BuildEquipmentGroups(input);
    using T = EquipmentCategoryType;
    // A recommended gadget gets a card even without tokens. "fast_locked" and "locked" are both
    // allowed and both locked, and only the recommendation sets them apart.
    EXPECT_EQ(groups[T::RecommendedLockedAllowedGadgets].equipments, EquipmentList{fastLocked});
    EXPECT_EQ(groups[T::RecommendedUnlockedAllowedGadgets].equipments, EquipmentList{fast});
    EXPECT_EQ(groups[T::NotRecommendedUnlockedAllowedModifiedGadgets].equipments,
              EquipmentList{boosted});
    EXPECT_EQ(groups[T::NotRecommendedUnlockedAllowedNotModifiedGadgets].equipments,
              EquipmentList{plain});
    // "soft" is owned but missing from the allowed list. It keeps a card, and the isAllowed flag
    // of its group marks it as one that the race does not admit.
    EXPECT_EQ(groups[T::NotRecommendedUnlockedSoftDisallowedNotModifiedGadgets].equipments,
              EquipmentList{soft});
    EXPECT_FALSE(
        groups[T::NotRecommendedUnlockedSoftDisallowedNotModifiedGadgets].parameters.isAllowed);
    // Neither allowed nor soft-disallowed, or locked and not recommended: no card at all.
    for (const auto& category : groups.categories) {
        for (const auto& gadget : category.equipments) {
            EXPECT_NE(gadget, banned);
            EXPECT_NE(gadget, locked);
        }
    }
    EXPECT_TRUE(groups.areGadgetToDisplay);
    // "fast", "boosted" and "plain" are owned and allowed, so there is something to race with and
    // not only something to show.
    EXPECT_TRUE(groups.areGadgetAvailableToPlay);

    // In the trophy road a locked gadget the road does not recommend is no recommendation.
    input.trophyRoadLobby = true;
    // The input is otherwise unchanged, so the lobby kind alone takes "fast_locked" out of its
    // group.
    EXPECT_TRUE(BuildEquipmentGroups(input)[T::RecommendedLockedAllowedGadgets].equipments.empty());
}

TEST(LobbyGadgetGroups, ARecommendedLastPickKeepsItsRecommendedTag) {
    const auto pick = FakeGadget("pick", 2);
    const auto other = FakeGadget("other", 2);
    EquipmentGroupsInput input;
    // Both gadgets are owned and allowed, and "pick" is recommended as well as being the last
    // pick. LastPick takes it first, its recommended group stays empty, and the tag moves to the
    // parameters of the LastPick group.
    input.gadgets = {pick, other};
    input.allowed = {pick, other};
    input.recommended = {pick};
    input.lastPick = pick;
    const EquipmentGroups groups = BuildEquipmentGroups(input);
    EXPECT_TRUE(groups[EquipmentCategoryType::LastPick].parameters.isRecommended);
    EXPECT_TRUE(
        groups[EquipmentCategoryType::RecommendedUnlockedAllowedGadgets].equipments.empty());
    EXPECT_EQ(
        groups[EquipmentCategoryType::NotRecommendedUnlockedAllowedNotModifiedGadgets].equipments,
        EquipmentList{other});
}

/// A game event of one level, in place of the events feature's event center.
class StandInLevel : public events::IGameEventLevel {
public:
    // Matches CurrentLevelIndex of the event below, so the level and its event agree on where the
    // player stands.
    int32_t Index() const override { return 2; }
    std::string EventId() const override { return "stand_in_event"; }
    std::string AssociatedRaceId() override { return raceId; }
    std::string RestrictionId() const override { return restrictionId; }
    std::string AiProfile() const override { return ""; }
    std::string ForcedSkin() const override { return ""; }
    std::string BannedListId() const override { return ""; }
    std::string BiomeId() const override { return ""; }
    int32_t NumberOfPlayers() const override { return 4; }
    int32_t WinConditionMinRank() const override { return 1; }
    std::string ModifierId() const override { return ""; }
    std::vector<std::shared_ptr<events::Modifier>> FixedModifiers() const override { return {}; }
    bool HasModifierPool() const override { return false; }
    std::vector<std::pair<std::string, int32_t>> ModifierPoolWeights() const override { return {}; }
    std::string DrawModifierIdFromPool() override { return ""; }
    std::optional<std::vector<std::shared_ptr<events::Modifier>>> DrawModifiersFromPool() override {
        return std::nullopt;
    }

    // The two getters read these fields at each call, so a test can change the race or the
    // restriction while the event is in force.
    std::string raceId = "event_race";
    std::string restrictionId = "rare_gadgets_only";
};

// An event that is in progress and never ended, with no theme, perk or power of its own. It claims
// three levels but gives the same level object for each index, so a change to that object shows
// wherever the event is asked.
class StandInEvent : public events::IGameEvent {
public:
    std::string Id() const override { return "stand_in_event"; }
    events::GameEventProgressType ProgressType() const override { return progressType; }
    std::shared_ptr<events::IGameEventLevel> CurrentLevel() override { return level; }
    int32_t CurrentLevelIndex() const override { return 2; }
    bool IsSubEvent() const override { return subEvent; }
    std::string ThemeId() const override { return ""; }
    bool IsInProgress() override { return true; }
    float EventPowerBase() override { return 0; }
    std::optional<int32_t> TrophiesUnlockValue() override { return std::nullopt; }
    std::string CurrentRaceUniqueId() override { return ""; }
    bool HasEnded() override { return false; }
    int32_t LevelsCount() const override { return 3; }
    std::shared_ptr<events::IGameEventLevel> LevelAt(int32_t) override { return level; }
    std::string RaceUniqueIdOfLevel(int32_t) override { return ""; }
    std::shared_ptr<events::Modifier> ChosenPerk() override { return nullptr; }
    std::string ForcedAiPerkModifierId() override { return ""; }
    const upgrader::PowerTrainingContainer* PowerContainer() const override { return nullptr; }

    std::shared_ptr<StandInLevel> level = std::make_shared<StandInLevel>();
    events::GameEventProgressType progressType = events::GameEventProgressType::Levels;
    bool subEvent = false;
};

// The event sits in a static because the free function handed to CurrentGameEvent::Replace has no
// fixture to read it from. It is returned by reference so that a test can set it and reset it;
// until it is set it is null.
std::shared_ptr<StandInEvent>& StandIn() {
    static std::shared_ptr<StandInEvent> event;
    return event;
}

std::shared_ptr<events::IGameEvent> CurrentStandIn() { return StandIn(); }

/// The race catalogue of one race of four, "event_race", registered for as long as it is held.
std::shared_ptr<RaceDataGenerator> EventRaceCatalogue() {
    auto catalogue = std::make_shared<RaceDataGenerator>();
    // The catalogue is registered before it is built, and the caller has to keep the returned
    // pointer for as long as races are looked up.
    catalogue->Register();
    gamedata::SerializedRaceItem eventRace;
    eventRace.RACE_ID = "event_race";
    eventRace.NB_PLAYERS = 4;
    catalogue->Build({eventRace}, {});
    return catalogue;
}

TEST_F(LobbyTest, AnEventLobbyAndItsRaceTakeTheRaceAndRestrictionOfTheCurrentEventLevel) {
    // Not read again below, but it must stay in scope: letting it go would take "event_race" out
    // of the register in the middle of the test.
    const auto catalogue = EventRaceCatalogue();
    auto& races =
        engine::SceneObject::Create("Races", &root->GetTransform()).AddComponent<RaceManager>();
    gameManager->RegisterManager(races);
    StandIn() = std::make_shared<StandInEvent>();
    // Replace hands back the source that was in force. It is kept so that the end of the test can
    // restore it, since the source is shared by the whole program.
    const auto previous = events::CurrentGameEvent::Replace(&CurrentStandIn);

    testing::ErrorLog errors;
    LobbyMenu& lobby = OpenLobby(Payload::Of(LobbyMenu::OpenType::EVENT));
    EXPECT_FALSE(errors.Contains("No current game event")) << "the stand-in is the current one";
    EXPECT_TRUE(IsOpen(UIIds::LobbyPage));
    EXPECT_EQ(gameManager->CurrentLobbyType(), LobbyType::Event);
    EXPECT_EQ(lobby.CurrentRaceId(), "event_race");
    // The lobby and the race manager are asked separately, because the race itself must run on the
    // same id that the lobby showed.
    EXPECT_EQ(races.GetCurrentRaceId(), "event_race");
    EXPECT_TRUE(races.CurrentRaceHasRestriction());
    // The restriction is cleared with the lobby still open, and the race manager's answer changes
    // at once: it reads the level at each call and keeps no copy.
    StandIn()->level->restrictionId.clear();
    EXPECT_FALSE(races.CurrentRaceHasRestriction()) << "a level that names no restriction";

    // A level whose race the catalogue lacks leaves the lobby as a lacking race does.
    UIFlowManager::CloseElement(UIIds::LobbyPage);
    RunFrames(2);
    // Changed only after the lobby has closed, so that the next opening is the one that meets the
    // race that is not in the catalogue.
    StandIn()->level->raceId = "race_nobody_has";
    OpenLobby(Payload::Of(LobbyMenu::OpenType::EVENT));
    EXPECT_TRUE(errors.Contains("The race race_nobody_has is not in the race catalogue"));
    EXPECT_FALSE(IsOpen(UIIds::LobbyPage));

    // In the trophy road's lobby the event names neither the race nor its restriction.
    StandIn()->level->restrictionId = "rare_gadgets_only";
    gameManager->SetCurrentLobbyType(LobbyType::League);
    EXPECT_FALSE(races.CurrentRaceHasRestriction());
    EXPECT_NE(races.GetCurrentRaceId(), "race_nobody_has");

    events::CurrentGameEvent::Replace(previous);
    StandIn().reset();
    gameManager->SetCurrentLobbyType(LobbyType::Event);
    // The lobby type says Event while there is no event to ask. The answer is an empty id and not
    // the trophy road's race.
    EXPECT_EQ(races.GetCurrentRaceId(), "") << "no current game event, no event race";
    EXPECT_FALSE(races.CurrentRaceHasRestriction());
}

TEST_F(LobbyTest, TheLobbyOfASubEventOtherThanAPerkChoiceGoesBackToTheSubEventsPage) {
    const auto catalogue = EventRaceCatalogue();
    auto& races =
        engine::SceneObject::Create("Races", &root->GetTransform()).AddComponent<RaceManager>();
    gameManager->RegisterManager(races);
    StandIn() = std::make_shared<StandInEvent>();
    // The progress type stays at Levels, so this is a sub-event that is not a perk choice, the
    // case that decides which page the lobby goes back to.
    StandIn()->subEvent = true;
    const auto previous = events::CurrentGameEvent::Replace(&CurrentStandIn);
    // Entered from the sub-events page of a banner: the lobby's back brings that page back as it
    // was, listed once.
    gamedata::SerializedEventSpecialBannerItem banner;
    banner.BANNER_ID = "banner_snow_trip";
    const Payload bannerPayload = Payload::Of(banner);
    UIFlowManager::OpenElement(UIIds::SubEventPage, bannerPayload);
    RunFrames(2);
    // Counted with the sub-events page on the stack and the lobby not yet opened. Going back must
    // give the same number; a page pushed a second time would make it one higher.
    const int listed = UIFlowManager::GetStackedElementsCount(uiflow::UILayerIds::PageLayer);
    LobbyMenu& lobby = OpenLobby(Payload::Of(LobbyMenu::OpenType::EVENT));
    ASSERT_TRUE(IsOpen(UIIds::LobbyPage));
    lobby.OnClickClose();
    RunFrames(2);
    EXPECT_TRUE(IsOpen(UIIds::SubEventPage)) << "not the mountain quest's page";
    EXPECT_EQ(UIFlowManager::GetStackedElementsCount(uiflow::UILayerIds::PageLayer), listed);
    uiflow::ConfigOpenDescriptor shown;
    ASSERT_TRUE(
        UIFlowManager::TryGetCurrentlyDisplayedConfig(uiflow::UILayerIds::PageLayer, shown));
    // An open page alone would not prove enough, since it could have been opened without its
    // payload. The displayed descriptor must carry the same banner as at the first opening.
    EXPECT_TRUE(shown.payload.SameAs(bannerPayload)) << "the page keeps the banner it listed";
    events::CurrentGameEvent::Replace(previous);
    StandIn().reset();
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Tests the filter by itself, made from its template with no lobby or game manager around it. The
// objects are not put under a parent here, so the fixture keeps each one and destroys it.
class TerrainFilterTest : public engine::testing::EngineTest {
protected:
    LobbyTerrainFilter& Filter(LobbyFilterType type) {
        auto& object = engine::AssetDatabase::Instantiate("shell/terrain_filter");
        _made.emplace_back(&object);
        auto* filter = object.GetComponent<LobbyTerrainFilter>();
        // The template is shared by the filter types, so the type is set on each new instance
        // before anything is asked of it.
        filter->filterType = type;
        return *filter;
    }
    void TearDown() override {
        // The filters are destroyed before the base class takes the engine down.
        for (auto& object : _made) engine::Object::DestroyImmediate(object.Get());
        EngineTest::TearDown();
    }
    std::vector<engine::Ref<engine::SceneObject>> _made;
};

TEST_F(TerrainFilterTest, AFilterThatIsOnNamesItsTerrainsAndAllNamesEvery) {
    const std::pair<LobbyFilterType, std::set<TrackTerrain>> cases[] = {
        {LobbyFilterType::All,
         {TrackTerrain::RUN, TrackTerrain::SWIM, TrackTerrain::CLIMB, TrackTerrain::FLY}},
        {LobbyFilterType::Swim, {TrackTerrain::SWIM}},
        {LobbyFilterType::Fly, {TrackTerrain::FLY}}};
    for (const auto& [type, terrains] : cases) {
        LobbyTerrainFilter& filter = Filter(type);
        std::set<TrackTerrain> pushed;
        // A new filter is off and adds nothing, so the same set can be used again after the click
        // without being cleared.
        filter.PushTerrainType(pushed);
        EXPECT_TRUE(pushed.empty());
        filter.OnClick();
        filter.PushTerrainType(pushed);
        // PushTerrainType adds to the caller's set. Swim adds one terrain and All adds the four of
        // them.
        EXPECT_EQ(pushed, terrains);
    }
}

TEST_F(TerrainFilterTest, ATapLeavesOnlyTheTappedFilterOnAndATapOnTheOneOnKeepsIt) {
    std::vector<engine::Ref<LobbyTerrainFilter>> filters{&Filter(LobbyFilterType::All),
                                                         &Filter(LobbyFilterType::Run),
                                                         &Filter(LobbyFilterType::Swim)};
    bool listen = true;
    filters[0]->SetActivated(true);
    // A click turns on only the filter itself, so at this point both All and Swim are on.
    // SelectOnlyFilter then turns the others off and returns true, which tells the list to build
    // again.
    filters[2]->OnClick();
    EXPECT_TRUE(SelectOnlyFilter(filters, *filters[2], listen));
    EXPECT_FALSE(filters[0]->Activated());
    EXPECT_TRUE(filters[2]->Activated());
    // The flag is also written by the call, and it must be true again afterwards or later taps
    // would go unheard.
    EXPECT_TRUE(listen);
    // A second tap turns it off; the list turns it back on and builds nothing new.
    filters[2]->OnClick();
    EXPECT_FALSE(SelectOnlyFilter(filters, *filters[2], listen));
    EXPECT_TRUE(filters[2]->Activated());
    // While the list rearranges the filters it does not hear them.
    listen = false;
    // Run was never clicked, and the call leaves it off: with the flag down the function returns
    // false without touching the filters.
    EXPECT_FALSE(SelectOnlyFilter(filters, *filters[1], listen));
    EXPECT_FALSE(filters[1]->Activated());
}

TEST(LobbyGadgetGroups, ATerrainFilterKeepsTheGadgetsWithABonusOnItsTerrains) {
    const auto runner = FakeGadget("runner", 1);
    const auto swimmer = FakeGadget("swimmer", 1);
    const auto allRounder = FakeGadget("all_rounder", 1);
    // The bonuses come in through a callback, so the filter can be tested without any gadget data.
    const auto bonus = [&](const Equipment& gadget) -> std::set<TrackTerrain> {
        if (gadget.uniqueStringId() == "runner") return {TrackTerrain::RUN};
        if (gadget.uniqueStringId() == "swimmer") return {TrackTerrain::SWIM};
        return {TrackTerrain::RUN, TrackTerrain::FLY};
    };
    const EquipmentList all{runner, swimmer, allRounder};
    // One shared terrain is enough: all_rounder has RUN and FLY and stays for RUN, while swimmer
    // has only SWIM and drops out. The order of the input is kept.
    EXPECT_EQ(FilterByTerrains(all, {TrackTerrain::RUN}, bonus),
              (EquipmentList{runner, allRounder}));
    // No gadget has a bonus on CLIMB, so the result is an empty list; the filter does not fall
    // back to the full one.
    EXPECT_EQ(FilterByTerrains(all, {TrackTerrain::CLIMB}, bonus), EquipmentList{});
}

}  // namespace
}  // namespace game
