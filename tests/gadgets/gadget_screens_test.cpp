/*
 * Drives the gadget screens and widgets through the engine and compares what they show with the
 * inventory, the balancing and the gadget manager behind them. Most tests instantiate an authored
 * object, change a quantity, a balancing or a gadget, then read back texts, active objects or
 * animator flags. The race widget is put together by hand, because its test needs to own both the
 * widget and the racer whose events it follows. Objects obtained through the fixture are destroyed
 * before the manager they read from.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/assets/asset_database.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "gadgets/gadgets_fixture.h"
#include "gadgets/screens/equipment_slot_ui.h"
#include "gadgets/screens/home_equipment_button.h"
#include "gadgets/screens/item_unlock_category_ui.h"
#include "gadgets/screens/stats_layout_ui.h"
#include "race/gadgets/stats/gadget_stat_values.h"
#include "race/runtime/characters/character_events.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/hud/equipment_in_game_ui.h"
#include "race/simulation/gadgets/gadget_events.h"
#include "race/simulation/modifiers/display_modifiers.h"
#include "shell/lobby/lobby_modifiers.h"
#include "ui/flow/localization/localize.h"

namespace game {
namespace {

class GadgetScreensTest : public testing::GadgetsTest {
protected:
    // Screens go first and the base teardown last, because the base destroys the gadget manager
    // and the balancing while a live screen could still refer to them. Each Ref is tested, so an
    // object that is already gone is skipped.
    void TearDown() override {
        for (engine::Ref<engine::SceneObject>& made : _made) {
            if (made) engine::Object::DestroyImmediate(made.Get());
        }
        testing::GadgetsTest::TearDown();
    }
    // Instantiates an asset and runs one frame, so its components have been through a frame before
    // the test reads them. The returned object stays valid until TearDown unless the test destroys
    // it earlier.
    engine::SceneObject& Make(const char* address) {
        engine::SceneObject& made = engine::AssetDatabase::Instantiate(address);
        _made.emplace_back(&made);
        RunFrames(1);
        return made;
    }
    /// The cards built for gadgets, leaving out the screen's own template.
    static int Cards(engine::SceneObject& page) {
        int cards = 0;
        // Inactive slots are counted too, so a hidden card that holds a gadget still shows up in
        // the total.
        for (EquipmentSlotUI* slot : page.GetComponentsInChildren<EquipmentSlotUI>(true))
            cards += slot->CurrentEquipment() != nullptr;
        return cards;
    }

private:
    std::vector<engine::Ref<engine::SceneObject>> _made;
};

TEST_F(GadgetScreensTest, TheHomeBadgeWaitsForTheDearestUpgradeThatHasItsTokens) {
    // Battery (common) costs 20 gold from level 1, dynamo (rare) 50 from level 3; both have
    // their tokens.
    Grant({{"gadget_battery", 5}, {"gadget_dynamo", 9}});
    engine::SceneObject& button = Make("gadgets/home_equipment_button");
    auto* home = button.GetComponent<HomeEquipmentButton>();
    auto* animator = button.GetComponent<engine::animation::Animator>();
    ASSERT_TRUE(home && animator);
    // The threshold is the dearer upgrade, not the cheapest one. With 30 gold the battery's 20 is
    // affordable, yet the badge stays dark; exactly 50 lights it; dropping to 10 must put it out
    // again. MaxCost stays 50 throughout because it does not depend on the gold held.
    const struct {
        int32_t gold;
        bool lit;
    } cases[] = {{30, false}, {50, true}, {10, false}};
    for (const auto& c : cases) {
        inventory->SetQuantity("currency_softcurrency", c.gold);
        home->SetNotification();
        EXPECT_EQ(home->MaxCost(), 50) << c.gold;
        EXPECT_EQ(animator->GetBool("New"), c.lit) << c.gold;
    }
    EXPECT_TRUE(animator->GetBool("Unlocked"));
    EXPECT_EQ(home->CurrentEquipment(), Gadget("gadget_battery"));
}

TEST_F(GadgetScreensTest, TheCollectionPutsEachGadgetInItsCategoryAndBuildsNoBlankCards) {
    engine::SceneObject& page = Make("gadgets/equipment_page");
    EXPECT_EQ(Cards(page), static_cast<int>(gadgets->GetAll().size()));
    auto* block = page.Find("List/Viewport/Content/gadgets");
    ASSERT_TRUE(block);
    EXPECT_TRUE(block->ActiveSelf());

    // A balancing without categories gives no card at all, and one without the gadgets'
    // category none for them.
    LoadBalancing(testing::EditedDocument({{"game_data.COLLECTION_CATEGORIES", "[]"}}));
    // Loading a balancing replaces the gadget manager, so a new page is made after each load and
    // the first page is not read again.
    EXPECT_EQ(Cards(Make("gadgets/equipment_page")), 0);
    LoadBalancing(testing::EditedDocument({{"game_data.COLLECTION_CATEGORIES",
                                            R"([{"ID": "other", "ICON": "gadget_wings",
                                                "DISPLAY_NAME": "GADGETS", "PRIO": 1}])"}}));
    engine::SceneObject& other = Make("gadgets/equipment_page");
    EXPECT_EQ(Cards(other), 0);
    // With no cards built, no slot may be visible either, which also covers the template that
    // Cards leaves out.
    EXPECT_TRUE(other.GetComponentsInChildren<EquipmentSlotUI>(false).empty());
}

TEST_F(GadgetScreensTest, TheRaceWidgetShowsTheGadgetInItsRarityFrameAndLightsWhileItsSpeedRuns) {
    // The race page's widget: a frame per rarity, the icon, and the idle and lit looks.
    engine::SceneObject& card = engine::SceneObject::Create("Equipment");
    // The card is off while the widget is added and its fields are filled, so the widget is only
    // enabled once its frames, icon and looks are in place.
    card.SetActive(false);
    auto& widget = card.AddComponent<EquipmentInGameUI>();
    auto child = [&card](const std::string& name) -> engine::SceneObject& {
        return engine::SceneObject::Create(name, &card.GetTransform());
    };
    const char* frames[] = {"Common", "Rare", "Epic", "Legendary"};
    // Each child bears its rarity's name and is paired with that rarity's asset, which lets the
    // loop below find the frames by name.
    for (const char* frame : frames)
        widget.raritySceneObjects.push_back({&child(frame), &RarityAsset(frame)});
    auto& icon = child("Icon").AddComponent<engine::ui::Image>();
    widget.equipmentIcon = {&icon};
    engine::SceneObject& rest = child("Rest");
    engine::SceneObject& glow = child("Glow");
    widget.inactiveSceneObjects = {&rest};
    widget.activeSceneObjects = {&glow};
    card.SetActive(true);
    engine::SceneObject& racerObject = engine::SceneObject::Create("Racer");
    Character& racer = racerObject.AddComponent<Character>();
    // Sends the speed bonus's start or end over the racer's own event bus, so the widget reacts
    // only if it has subscribed to this racer.
    auto speed = [&racer](bool on) {
        using deterministic::DeterministicTerrain;
        if (on) {
            racer.EventBus().DispatchEvent(
                std::make_shared<deterministic::GadgetBonusSpeedEnterEvent>(
                    50.0f, 1.3f, DeterministicTerrain::Run));
        } else {
            racer.EventBus().DispatchEvent(
                std::make_shared<deterministic::GadgetBonusSpeedExitEvent>("", 0, 0));
        }
    };

    const struct {
        const char* gadget;
        const char* frame;
    } cases[] = {{"gadget_shoes", "Common"}, {"gadget_wings", "Rare"}, {"gadget_rocket", "Epic"}};
    for (const auto& c : cases) {
        widget.SetItem(Gadget(c.gadget), &racer);
        EXPECT_TRUE(card.ActiveSelf()) << c.gadget;
        // One frame must be on and the other three off, so a frame left over from the previous
        // gadget fails the check.
        for (const char* frame : frames)
            EXPECT_EQ(card.Find(frame)->ActiveSelf(), std::string_view(frame) == c.frame)
                << c.gadget;
        EXPECT_EQ(icon.SpriteName(), Gadget(c.gadget)->FullIcon()) << c.gadget;
        EXPECT_TRUE(rest.ActiveSelf() && !glow.ActiveSelf()) << c.gadget;
    }
    speed(true);
    EXPECT_TRUE(glow.ActiveSelf() && !rest.ActiveSelf());
    speed(false);
    EXPECT_TRUE(rest.ActiveSelf() && !glow.ActiveSelf());

    // Without a gadget the widget hides, but still follows the racer's speed until its finish,
    // however many races set it up before.
    widget.SetItem(nullptr, &racer);
    EXPECT_FALSE(card.ActiveSelf());
    speed(true);
    EXPECT_TRUE(widget.IsActiveLook());
    // SetItem has now run four times on this racer. The end event sent after the finish must
    // change nothing: if a subscription from any of the four calls were left, it would switch the
    // lit look off.
    CharacterEndRaceEvent finished;
    finished.character = &racer;
    racer.EventBus().DispatchEvent(finished);
    speed(false);
    EXPECT_TRUE(widget.IsActiveLook()) << "the finish took the speed listeners off";
    // These two were created directly and not through Make, so TearDown does not know them and the
    // test destroys them itself.
    engine::Object::DestroyImmediate(&card);
    engine::Object::DestroyImmediate(&racerObject);
}

TEST_F(GadgetScreensTest, ACategoryHeaderNeverCountsDown) {
    engine::SceneObject& block = Make("gadgets/category_block");
    auto* header = block.GetComponent<ItemUnlockCategoryUI>();
    header->UpdateCountText(10, 3);
    // The total comes first and the owned count second. This lower pair would read "2/8", but the
    // header must keep "3/10".
    header->UpdateCountText(8, 2);
    EXPECT_EQ(header->countText->GetText(), "3/10");
    header->SetEmptyText(true);
    EXPECT_EQ(header->emptyText->GetText(), "You own no gadget of this kind yet.");
    header->SetEmptyText(false);
    EXPECT_EQ(header->emptyText->GetText(), "You own every gadget of this kind!");
}

TEST_F(GadgetScreensTest, ASlotShowsOwnedLockedAndTopLevelStates) {
    engine::SceneObject& card = Make("gadgets/equipment_slot");
    auto* slot = card.GetComponent<EquipmentSlotUI>();
    std::vector<std::string> taps;
    // The listener derives from engine::Object so that it can be registered on the slot's events.
    // Each handler writes a different word, so one list records both which event fired and in what
    // order.
    struct Taps : engine::Object {
        std::vector<std::string>* lines;
        void Owned(EquipmentSlotUI*) { lines->push_back("owned"); }
        void Locked(EquipmentSlotUI*) { lines->push_back("locked"); }
        void Away(EquipmentSlotUI*) { lines->push_back("not available"); }
    };
    Taps& listener = engine::New<Taps>();
    listener.lines = &taps;
    slot->onClickEvent.Add(&listener, &Taps::Owned);
    slot->onClickLockedEvent.Add(&listener, &Taps::Locked);
    slot->onClickNonAvailableEvent.Add(&listener, &Taps::Away);

    slot->Init(Gadget("gadget_gills"));
    slot->OnClick();
    // Two separate quantities decide the state: the availability entry alone turns "not available"
    // into "locked", and the gadget's own quantity then makes it "owned". The slot is refreshed
    // after each change, before the tap.
    inventory->SetQuantity("equipment_availabilities_gadget_gills", 1);
    slot->UpdateEquipmentInfos();
    slot->OnClick();
    inventory->SetQuantity("gadget_gills", 1);
    slot->UpdateEquipmentInfos();
    slot->OnClick();
    EXPECT_EQ(taps, (std::vector<std::string>{"not available", "locked", "owned"}));
    EXPECT_EQ(slot->_currentLevelTxt->GetText(), "Level 1");
    // The level is kept under its own inventory key, apart from the quantity that marks the gadget
    // as owned.
    inventory->SetQuantity("equipment_level_gadget_gills", 10);
    slot->UpdateEquipmentInfos();
    EXPECT_EQ(slot->_currentLevelTxt->GetText(), "Level 10");
    // The slot lives until TearDown, but `taps` ends with this test, so the listener that points
    // to it is destroyed here.
    engine::Object::DestroyImmediate(&listener);
}

TEST_F(GadgetScreensTest, NoShippedGadgetShowsASpeedBoostBelowZeroAtAnyLevel) {
    // A gadget that switches its racer to a faster terrain's way of moving shows the boost over
    // that terrain's speed: a "Speed boost -10%" on a gadget that helps reads as a fault.
    for (const char* id : {"gadget_wings", "gadget_rocket", "gadget_battery", "gadget_dynamo",
                           "gadget_gills", "gadget_spring", "gadget_snowball", "gadget_shoes"}) {
        // Stops the test on an unknown id, before the null gadget would be dereferenced below.
        ASSERT_TRUE(Gadget(id)) << id;
        for (int level = 1; level <= 10; ++level) {
            for (const auto& stat : MakeGadgetStatValues(Gadget(id)->GetContextualGadgetDTO(level))) {
                // Only lines with the speed icon are judged. Zero fails as well, since a boost of
                // nothing is no help to show.
                if (stat->StatSpriteId() != "Icon_Stat_Speed") continue;
                EXPECT_GT(stat->Value(), 0) << id << " at level " << level << ": "
                                            << stat->StatName() << " " << stat->FormattedValue();
            }
        }
    }
}

TEST_F(GadgetScreensTest, AStatsFillKeepsOnlyItsOwnLinesWhenANewerFillOrACloseOvertakesIt) {
    Grant({{"gadget_shoes", 1}, {"gadget_wings", 1}});
    engine::SceneObject& line = Make("gadgets/stat_line");
    // The line is only a template for the layout, so it is kept inactive.
    line.SetActive(false);
    engine::SceneObject& column = Make("gadgets/category_block");
    auto& layout = column.AddComponent<StatsLayoutUi>();
    layout._statTemplate = &line;
    const auto statsOf = [this](const char* id) {
        return MakeGadgetStatValues(Gadget(id)->GetContextualGadgetDTO()).size();
    };
    // Guards the later comparisons: if the wings had no stats, an empty layout would match them
    // without having filled anything.
    ASSERT_GT(statsOf("gadget_wings"), 0u);

    layout.SetModifier(StatsLayoutUi::ModifierList{});  // no fill yet: nothing to change
    layout.SetEquipment(nullptr, Gadget("gadget_shoes"));
    // No frame runs between the two calls, so the second fill overtakes the first. The layout must
    // end with the wings' lines alone, not the sum of both gadgets' lines.
    layout.SetEquipment(nullptr, Gadget("gadget_wings"));
    RunFrames(10);
    EXPECT_EQ(layout.CurrentEquipment(), Gadget("gadget_wings"));
    EXPECT_EQ(layout.Lines().size(), statsOf("gadget_wings"));
    int shown = 0;
    // Counts the visible lines in the scene as well as those in Lines(), so a line the first fill
    // made and the layout forgot would be noticed.
    for (StatUi* stat : column.GetComponentsInChildren<StatUi>(false)) shown += stat != nullptr;
    EXPECT_EQ(static_cast<size_t>(shown), statsOf("gadget_wings"));
    // An owned gadget below its top level shows what its next level adds.
    int boosts = 0;
    for (const auto& stat : layout.Lines()) boosts += stat->boostObjects[0]->ActiveSelf();
    EXPECT_GT(boosts, 0);

    layout.SetEquipment(nullptr, Gadget("gadget_gills"));
    // Closing in the same frame as the request leaves the gills' fill no time to finish; the ten
    // frames then give it the chance to carry on wrongly.
    layout.OnClose({});
    RunFrames(10);
    EXPECT_EQ(layout.CurrentEquipment(), nullptr) << "a closed screen's fill does not finish";
    layout.SetModifier("speed_week");
    // The count is static and so shared by all stat values: a hold kept by the overtaken fill, the
    // finished one or the closed one would keep it above zero.
    EXPECT_EQ(AGadgetStatValue::RequesterCount(), 0) << "every icon hold was given back";
}

TEST_F(GadgetScreensTest, ARarityModifierUpToARarityShowsEachRarityInItsColour) {
    // Builds the same "Rare" speed modifier each time with only the comparison changed, so
    // differences in the tooltip come from the operation.
    const auto modifier = [](gamedata::ComparisonOperation operation) {
        events::ModifierConstructorParameters parameters;
        parameters.Id = "mod_speed";
        parameters.Type = events::AffectedEquipmentType::Rarity;
        parameters.RestrictionValue = "Rare";
        parameters.Operation = operation;
        parameters.IconId = "modifier_speed";
        parameters.LocalizationKey = "MODIFIER_SPEED";
        return std::make_shared<events::SpeedModifier>(
            parameters, std::weak_ptr<const GadgetCatalogue>{}, 1.5f);
    };
    // Builds the expected rich text from the rarity asset's own colour and translated name, so the
    // test follows changes to either.
    const auto colour = [this](const char* rarity) {
        const EquipmentRaritySpecs& asset = RarityAsset(rarity);
        return "<color=#" + asset.LinkedRarity()->RarityColor().ToHexRgb() + ">" +
               uiflow::Localize::Translate(asset.Name()) + "</color>";
    };
    // Shown entries include the colour tag, while hidden ones are bare words, so a rarity that
    // should be absent fails even if it appears uncoloured. Below Rare lists Common alone, up to
    // Rare lists both, and from Rare upwards is written as Rare with "or better" and leaves Common
    // out.
    const struct {
        gamedata::ComparisonOperation operation;
        std::vector<std::string> shown, hidden;
    } cases[] = {
        {gamedata::ComparisonOperation::InferiorOrEqual,
         {colour("Common"), colour("Rare")},
         {"Epic"}},
        {gamedata::ComparisonOperation::Inferior, {colour("Common")}, {"Rare", "Epic"}},
        {gamedata::ComparisonOperation::Equal, {colour("Rare")}, {"Common", "or better"}},
        {gamedata::ComparisonOperation::SuperiorOrEqual,
         {colour("Rare") + " or better"},
         {"Common"}},
    };
    for (const auto& c : cases) {
        // A new card for each case keeps the text of the previous modifier out of the tooltip.
        auto& card = *Make("shell/modifier_card").GetComponent<LobbyModifierUI>();
        card.UpdateModifiers(modifier(c.operation));
        const std::string text = card.TooltipContent({0, 0, 1, 1});
        for (const auto& shown : c.shown) EXPECT_NE(text.find(shown), std::string::npos) << text;
        for (const auto& hidden : c.hidden) EXPECT_EQ(text.find(hidden), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace game
