// The lobby's modifier cards from the game's card prefab: the tooltip text a modifier gives, the
// highlight colour put in just before display, and the panel that fills its slots in order.
#include <gtest/gtest.h>

#include "core/resources/resource_asset_center.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/resources.h"
#include "engine/reflect/json.h"
#include "engine/ui/text.h"
#include "events/modifiers/restrictions.h"
#include "gadgets/equipment_rarity_specs.h"
#include "gamedata/table_sprites_check.h"
#include "race/simulation/modifiers/display_modifiers.h"
#include "shell/lobby/lobby_modifiers.h"
#include "support/engine_test.h"

namespace game {
namespace {

using events::AffectedEquipmentType;

// Every modifier built here shares one Id, icon and localization key; only the value, the type and
// the restriction differ. Tests that compare two of them rely on this.
std::shared_ptr<const events::Modifier> Speed(float value, AffectedEquipmentType type,
                                              std::string restriction) {
    events::ModifierConstructorParameters parameters;
    parameters.Id = "mod_speed";
    parameters.Type = type;
    parameters.RestrictionValue = std::move(restriction);
    parameters.IconId = "modifier_speed";
    parameters.LocalizationKey = "MODIFIER_SPEED";
    // The weak pointer is empty, so the modifier is built without a catalogue to look gadgets up
    // in.
    return std::make_shared<events::SpeedModifier>(parameters,
                                                   std::weak_ptr<const GadgetCatalogue>{}, value);
}

// Collects the scene objects a test makes, so that they are destroyed even when an ASSERT leaves
// the test early.
class ModifierCardsTest : public engine::testing::EngineTest {
protected:
    // Each call makes a fresh copy of the prefab, recorded before its component is looked up. The
    // component is dereferenced unchecked, so the prefab must carry a LobbyModifierUI; the
    // reference is good until TearDown.
    LobbyModifierUI& Card() {
        auto& object = engine::AssetDatabase::Instantiate("shell/modifier_card");
        _made.emplace_back(&object);
        return *object.GetComponent<LobbyModifierUI>();
    }
    void TearDown() override {
        // The objects go in the order they were made, and before the base fixture tears the engine
        // down.
        for (auto& object : _made) engine::Object::DestroyImmediate(object.Get());
        EngineTest::TearDown();
    }
    std::vector<engine::Ref<engine::SceneObject>> _made;
};

TEST_F(ModifierCardsTest, TheHighlightTokenBecomesTheColourAndTitlesAreStyledInUpperCase) {
    // The token is replaced both inside a tag and as bare text. A channel of 0.5 is 127.5 of 255,
    // rounded up to 128, hence 80 in hex; the alpha of 1 is not written.
    EXPECT_EQ(PutHighlightColor("<color=:H:>x</color> :H:", {1, 0.5f, 0, 1}),
              "<color=#FF8000>x</color> #FF8000");
    // The token is still in the styled title: the colour goes in later, when the tooltip is asked
    // for.
    EXPECT_EQ(LobbyModifierUI::TitleStyle("Rush"),
              "<color=:H:><i><size=135%>RUSH</size></i></color>");
    // An empty title stays empty instead of becoming a set of tags around nothing.
    EXPECT_EQ(LobbyModifierUI::TitleStyle(""), "");
    // The sprite keeps plain white; only the label takes the highlight token.
    EXPECT_EQ(
        TagText("run", "Runners"),
        "<sprite=\"TMP_SpriteSheet_Tags\" name=\"run\", color=#FFFFFF><color=:H:>Runners</color>");
}

TEST_F(ModifierCardsTest, ASpeedModifierOnACategoryReadsTitleBoostAndTheCategoryTag) {
    LobbyModifierUI& card = Card();
    card.UpdateModifiers(Speed(1.5f, AffectedEquipmentType::Category, "run"));
    // Pure blue becomes #0000FF, which the checks below look for as proof that the colour passed
    // in is the one used.
    const std::string text = card.TooltipContent({0, 0, 1, 1});
    EXPECT_NE(text.find("</size></i></color>\n\nx1.5 for "), std::string::npos) << text;
    EXPECT_NE(text.find("name=\"run\""), std::string::npos) << text;
    EXPECT_EQ(text.find(":H:"), std::string::npos) << text;
    EXPECT_NE(text.find("#0000FF"), std::string::npos) << text;
    EXPECT_EQ(card.GetMainSprite(), "modifier_speed");
    // The modifier asked about is a new object with another value, type and restriction than the
    // one shown, 2 against 1.5, yet it counts as contained: what the two share is the Id, icon and
    // key.
    EXPECT_TRUE(card.ContainModifier(*Speed(2, AffectedEquipmentType::Any, "")));
    // The entries are emptied with the pool, and the next fill starts afresh.
    card.HideAllItemDescription();
    // For this type the restriction text is read as a level, where the category above read it as a
    // tag name.
    card.UpdateModifiers(Speed(1.2f, AffectedEquipmentType::GadgetLevel, "5"));
    const std::string level = card.TooltipContent();
    EXPECT_NE(level.find("gadgets of level 5 and up"), std::string::npos) << level;
    EXPECT_EQ(level.find("name=\"run\""), std::string::npos) << level;
}

TEST_F(ModifierCardsTest, ThePanelFillsItsSlotsInOrderAndDropsModifiersBeyondThem) {
    auto& panelObject = engine::SceneObject::Create("Panel");
    // The panel is recorded by hand because it does not come from Card().
    _made.emplace_back(&panelObject);
    auto& panel = panelObject.AddComponent<LobbyModifiersDisplayer>();
    for (int i = 0; i < 2; ++i) {
        LobbyModifierUI& card = Card();
        // The slots start inactive, so finding them active later shows that the fill switched them
        // on.
        card.GetSceneObject().SetActive(false);
        panel._lobbyModifierUis.emplace_back(&card);
    }
    EXPECT_FALSE(panel.ContainModifier());
    // Three modifiers meet two slots: the first two are shown, and the third must be dropped
    // without reaching past the end of the list.
    panel.UpdateModifiers({Speed(1.1f, AffectedEquipmentType::Any, ""),
                           Speed(1.2f, AffectedEquipmentType::Any, ""),
                           Speed(1.3f, AffectedEquipmentType::Any, "")});
    EXPECT_TRUE(panel.ContainModifier());
    EXPECT_TRUE(panel._lobbyModifierUis[0]->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(panel._lobbyModifierUis[1]->GetSceneObject().ActiveSelf());
    panel.HideAll();
    EXPECT_FALSE(panel.ContainModifier());
    EXPECT_FALSE(panel._lobbyModifierUis[0]->GetSceneObject().ActiveSelf());
}

TEST_F(ModifierCardsTest, TheMainIconIsTheSpriteTheResourceCentreListsForTheModifiersIcon) {
    auto* center = engine::Resources::Load<ResourceAssetCenter>("Game/ResourceAssetCenter");
    ASSERT_NE(center, nullptr);
    // This writes into the loaded asset itself, not into a copy owned by the test, so the entry
    // has to be taken out again at the end.
    center->AddResourceSprite("modifier_golden", "core/coin");
    // The Id is derived from the icon, for example "mod_modifier_golden", so each case is a
    // different modifier although all share one localization key.
    const auto withIcon = [](const char* icon) {
        events::ModifierConstructorParameters parameters;
        parameters.Id = std::string("mod_") + icon;
        parameters.Type = AffectedEquipmentType::Any;
        parameters.IconId = icon;
        parameters.LocalizationKey = "MODIFIER_SPEED";
        return std::make_shared<events::SpeedModifier>(
            parameters, std::weak_ptr<const GadgetCatalogue>{}, 1.5f);
    };
    // Each pair is an icon id and the sprite expected for it; an empty sprite stands for an id the
    // centre does not list.
    const std::pair<const char*, const char*> cases[] = {
        {"modifier_speed", "shell/modifier_speed"},
        {"modifier_golden", "core/coin"},
        {"modifier_unlisted", ""},
    };
    LobbyModifierUI& card = Card();
    for (const auto& [icon, sprite] : cases) {
        // The card is refilled without being hidden in between, so each fill has to replace the
        // icon left by the previous one.
        card.UpdateModifiers(withIcon(icon));
        // The main sprite is the icon id as given, even for the unlisted one; only the image
        // component shows whether it was resolved.
        EXPECT_EQ(card.GetMainSprite(), icon);
        EXPECT_EQ(card._mainIcon->SpriteName(), sprite) << icon;
        // The first character of an empty string is zero, so the unlisted icon expects a disabled
        // image and the other two an enabled one.
        EXPECT_EQ(card._mainIcon->Enabled(), *sprite != 0) << icon;
    }
    // The checks in the loop are EXPECTs, which do not leave the test, so the added entry is
    // removed even after a failed case.
    center->spriteByResourceId.erase("modifier_golden");
}

// The restrictions card: one line per kind, in the order tag, rarity, level, the last of a kind
// winning; a strict rarity bound names the rarities beyond it and leaves the named one out.
TEST_F(ModifierCardsTest, TheRestrictionsCardNamesEachKindOnceInTagRarityLevelOrder) {
    using Op = gamedata::ComparisonOperation;
    const EquipmentRaritySpecs* epic = EquipmentRaritySpecs::FindById("epic");
    const EquipmentRaritySpecs* rare = EquipmentRaritySpecs::FindById("rare");
    // The pointers are handed to the restrictions below, so the test stops here if either rarity
    // is unknown.
    ASSERT_TRUE(epic && rare);
    // The rarity is given twice, as its specs and as text, and the two must name the same one.
    const auto rarity = [](Op operation, const EquipmentRaritySpecs* named, const char* value) {
        return std::make_shared<events::RarityRestriction>("res", events::EquipmentList{}, value,
                                                           operation, named);
    };
    // The list runs level, rarity, tag, rarity, unlike the order on the card, so the card must
    // sort it. Of the two rarities the later, below epic, has to replace the earlier, equal to
    // rare.
    const std::vector<std::shared_ptr<events::Restriction>> restrictions = {
        std::make_shared<events::GadgetLevelRestriction>("res", "2", Op::SuperiorOrEqual, nullptr),
        rarity(Op::Equal, rare, "rare"),
        std::make_shared<events::TagRestriction>("res", events::EquipmentList{}, Op::Equal,
                                                 "water"),
        rarity(Op::Inferior, epic, "epic"),
    };
    LobbyModifierUI& card = Card();
    card.UpdateRestriction(restrictions);
    EXPECT_EQ(card.GetMainSprite(), "restriction");
    EXPECT_TRUE(card._mainIcon->Enabled()) << "the restrictions card has its own picture";
    const std::string text = card.TooltipContent({0, 0, 1, 1});
    const size_t tag = text.find("<color=#0000FF>Water</color>");
    // Common can appear only through the bound below epic, as the replaced restriction named rare
    // alone. The comma shows that another rarity follows it.
    const size_t common = text.find(">Common</color>, <color=");
    const size_t level = text.find("Level 2 or more");
    ASSERT_NE(tag, std::string::npos) << text;
    ASSERT_NE(common, std::string::npos) << "below epic: common and rare\n" << text;
    ASSERT_NE(level, std::string::npos) << text;
    EXPECT_LT(tag, common);
    EXPECT_LT(common, level);
    EXPECT_EQ(text.find(">Epic</color>"), std::string::npos) << "a strict bound leaves it out";
    EXPECT_NE(text.find("\n\nOnly <sprite="), std::string::npos) << text;
    EXPECT_NE(text.find("</color> and <color="), std::string::npos) << text;
    // A card filled with restrictions holds no modifier, so the question must be answered with
    // false.
    EXPECT_FALSE(card.ContainModifier(*Speed(1.5f, AffectedEquipmentType::Any, "")));

    // The same card filled again starts afresh.
    card.HideAllItemDescription();
    // This bound includes the named rarity, unlike the strict one above, so Epic must now be
    // listed, with a higher one after it.
    card.UpdateRestriction({rarity(Op::SuperiorOrEqual, epic, "epic")});
    const std::string upward = card.TooltipContent();
    EXPECT_NE(upward.find(">Epic</color>, <color="), std::string::npos) << upward;
    EXPECT_EQ(upward.find("Water"), std::string::npos) << upward;
}

// The asset check reads the modifiers' table as the cards show it: an icon the resource centre
// does not list, and a rarity card without its picture, are named by table, row and column.
TEST_F(ModifierCardsTest, TheAssetCheckNamesTheModifierIconsAndRarityCardsThatNoPictureHolds) {
    // Row 1 has a listed icon and is the one of type Rarity, row 2 has an unlisted icon, and row 3
    // has no icon at all, which is no fault. Of the rarities, Common has its picture and Mythic
    // has none.
    const engine::JsonValue document = engine::JsonValue::Parse(R"({"gadgets": {
        "MODIFIERS": [{"ICON": "modifier_speed", "TYPE": "Rarity"}, {"ICON": "modifier_nowhere"},
                      {"TYPE": "Any"}],
        "GADGET_RARITIES": [{"RARITY_ID": "Common"}, {"RARITY_ID": "Mythic"}]}})");
    gamedata::TableSprites tables(document);
    gamedata::TableSpriteChecks::RunAll(tables);
    // The whole list is compared, so any further fault would fail the test too. Rows are counted
    // from one, and the rarity is reported in lower case, "Mythic" as "mythic", as in the sprite
    // name built from it.
    EXPECT_EQ(tables.TakeFaults(),
              (std::vector<std::string>{
                  "remote settings gadgets/MODIFIERS row 2 column ICON: the icon "
                  "\"modifier_nowhere\" has no sprite in Game/ResourceAssetCenter",
                  "remote settings gadgets/GADGET_RARITIES row 2 column RARITY_ID, restricted by "
                  "a modifier: \"mythic\" is shown as the sprite 'shell/modifier_card_mythic', "
                  "which no picture holds"}));
}

}  // namespace
}  // namespace game
