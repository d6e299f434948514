// The rule cards' texts from the shipped terms and rarities, and the row of cards that a level's
// modifiers and restrictions fill.
#include <gtest/gtest.h>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "events/modifiers/modifier_displayer.h"
#include "events/modifiers/modifier_ui_data_factory.h"
#include "events/modifiers/modifiers_displayer.h"
#include "events/modifiers/race_intro_modifiers_displayer.h"
#include "engine/animation/animator.h"
#include "engine/ui/canvas.h"
#include "events/modifiers/restrictions.h"
#include "gadgets/equipment_rarity_specs.h"
#include "race/simulation/modifiers/display_modifiers.h"
#include "gadgets/gadgets_fixture.h"

namespace game::events {
namespace {

using gamedata::ComparisonOperation;

// Makes a speed modifier whose operation is fixed at "at least", which is why a level target of 5
// reads as "level 5 and up" and a rarity reads as "or better". The catalogue is left empty because
// the texts checked here are made without it.
std::shared_ptr<Modifier> Speed(float value, AffectedEquipmentType type, std::string target,
                                const char* name = "MODIFIER_SPEED_WEEK") {
    ModifierConstructorParameters parameters;
    parameters.Id = "speed";
    parameters.BonusType = ModifierBonusType::Speed;
    parameters.Type = type;
    parameters.RestrictionValue = std::move(target);
    parameters.Operation = ComparisonOperation::SuperiorOrEqual;
    parameters.LocalizationKey = name;
    return std::make_shared<SpeedModifier>(parameters, std::weak_ptr<const GadgetCatalogue>{},
                                           value);
}

// The target is a tag id such as "air"; the card shows its translated term, not the id.
std::shared_ptr<Restriction> Tag(const char* tag) {
    return std::make_shared<TagRestriction>("only", EquipmentList{}, ComparisonOperation::Equal,
                                            tag);
}

// The level is passed as text and compared with "at least", so "3" reads as "Level 3 or more".
std::shared_ptr<Restriction> Level(const char* value) {
    return std::make_shared<GadgetLevelRestriction>("only", value,
                                                    ComparisonOperation::SuperiorOrEqual, nullptr);
}

// Looks the rarity up by id among the loaded specs, so it must be called from a test whose fixture
// has loaded them.
std::shared_ptr<Restriction> RarityRow(const char* id, ComparisonOperation operation) {
    return std::make_shared<RarityRestriction>("only", EquipmentList{}, id, operation,
                                               EquipmentRaritySpecs::FindById(id));
}

/// The shipped rarities and terms, with a gadget manager over the shipped balancing.
class ModifierTextsTest : public game::testing::GadgetsTest {
protected:
    // Starts with the default highlight, which the first test reads as white at 135%. googletest
    // builds a new fixture for each test, so display parameters set in one test do not reach
    // another.
    ModifierUIDataFactory factory{nullptr};
};

TEST_F(ModifierTextsTest, TitlesAreUpperCaseItalicsInTheHighlightColourAndSize) {
    EXPECT_EQ(factory.TitleFormat("Rush"),
              "<color=#FFFFFF><i><size=135%>RUSH</size></i></color>");
    // An empty title gives an empty string instead of a pair of tags around nothing.
    EXPECT_EQ(factory.TitleFormat(""), "");
    // The colour channels run from 0 to 1 and become two hex digits each, so {1, 0, 0} gives
    // FF0000. The alpha of 0.5 does not appear in the tag.
    factory.SetDisplayParameters({1, 0, 0, 0.5f}, 120);
    EXPECT_EQ(factory.TitleFormat("Rush"),
              "<color=#FF0000><i><size=120%>RUSH</size></i></color>");
}

TEST_F(ModifierTextsTest, ASpeedCardGivesItsFactorThenTheCategoryItConcerns) {
    const ModifierUIData data =
        factory.GetModifierData({Speed(1.35f, AffectedEquipmentType::Category, "air")}, true);
    const std::string title = factory.TitleFormat("Speed week");
    EXPECT_EQ(data.titleText, title);
    // The description repeats the title, leaves a blank line, then gives the factor and the
    // target. The target is a sprite tag named after the category id, followed by the category's
    // own term in its colour.
    EXPECT_EQ(data.descriptionText,
              title + "\n\nx1.35 for <sprite=\"TMP_SpriteSheet_Tags\" name=\"air\", "
                      "color=#FFFFFF><color=#FFFFFF>flying gadgets</color>");
    EXPECT_TRUE(data.useDescription);
    // No picture is chosen for this card: it is described by its text alone.
    EXPECT_EQ(data.modifierSprite, "");
}

TEST_F(ModifierTextsTest, TheEntriesOfAGroupAreJoinedByAndWithTheLevelInItsPlaceholder) {
    // One entry has no target and the other has a level of 5, so the group covers both a fixed
    // phrase and one whose placeholder is filled.
    const auto group = std::vector{Speed(2, AffectedEquipmentType::Any, ""),
                                   Speed(2, AffectedEquipmentType::GadgetLevel, "5")};
    EXPECT_EQ(factory.GetAffectedCardTypeText(group),
              "every gadget and gadgets of level 5 and up");
    // The list is emptied at each text: a second call does not repeat the first's entries.
    EXPECT_EQ(factory.GetAffectedCardTypeText({group[0]}), "every gadget");
}

TEST_F(ModifierTextsTest, RestrictionsListTagRarityAndLevelInThatOrder) {
    const std::string tag =
        "<sprite=\"TMP_SpriteSheet_Tags\" name=\"air\", color=#FFFFFF><color=#FFFFFF>Air</color>";
    // Each kind of restriction has its own slot, and the slots are joined in a fixed order. The
    // first case therefore gives the level before the tag and still reads tag first. In the last
    // case the unfilled rarity slot leaves two spaces between the two "and".
    const struct {
        std::vector<std::shared_ptr<Restriction>> rows;
        std::string text;
    } cases[] = {
        {{Level("3"), Tag("air")}, tag + " and Level 3 or more"},
        // A later row of a kind replaces the earlier one.
        {{Tag("water"), Tag("air")}, tag},
        // An operation the rarity slot does not list leaves it empty, and still joined.
        {{Tag("air"), RarityRow("rare", ComparisonOperation::NotEqual), Level("3")},
         tag + " and  and Level 3 or more"},
    };
    for (const auto& [rows, text] : cases) EXPECT_EQ(factory.GetAffectedCardTypeText(rows), text);
}

TEST_F(ModifierTextsTest, ARarityRestrictionListsTheRaritiesFromItsStartingLevel) {
    const std::string text =
        factory.GetAffectedCardTypeText({RarityRow("epic", ComparisonOperation::SuperiorOrEqual)});
    // Restrictions spell out each rarity that passes. From epic upwards that is Epic and
    // Legendary, separated by commas, with Rare left out.
    EXPECT_EQ(text.find("Rare"), std::string::npos) << text;
    EXPECT_NE(text.find("Epic</color>, <color=#"), std::string::npos) << text;
    EXPECT_NE(text.find("Legendary</color>"), std::string::npos) << text;
    // A rarity modifier below a rarity names each one under it.
    auto below = Speed(2, AffectedEquipmentType::Rarity, "epic");
    // Built directly because Speed fixes its operation at "at least", and this check needs
    // "below". The names are joined by "and" here, whereas the restrictions use commas.
    const std::string modifier = factory.GetAffectedCardTypeText(
        {std::make_shared<SpeedModifier>(
            ModifierConstructorParameters{.Id = "below",
                                          .Type = AffectedEquipmentType::Rarity,
                                          .RestrictionValue = "epic",
                                          .Operation = ComparisonOperation::Inferior},
            std::weak_ptr<const GadgetCatalogue>{}, 2.0f)});
    EXPECT_NE(modifier.find(">Common</color> and <color=#"), std::string::npos) << modifier;
    EXPECT_NE(modifier.find(">Rare</color>"), std::string::npos) << modifier;
    EXPECT_EQ(modifier.find("Epic"), std::string::npos) << modifier;
    // With "at least", a modifier names its starting rarity and adds "or better", where a
    // restriction would list every rarity from there on. Despite its name, `below` carries that
    // "at least" operation, since it comes from Speed.
    const std::string atLeast = factory.GetAffectedCardTypeText({below});
    EXPECT_NE(atLeast.find(">Epic</color> or better"), std::string::npos) << atLeast;
    // A strict bound names the rarities beyond it, the named one left out.
    const std::string above =
        factory.GetAffectedCardTypeText({RarityRow("rare", ComparisonOperation::Superior)});
    EXPECT_EQ(above.find("Rare"), std::string::npos) << above;
    EXPECT_NE(above.find("Epic</color>, <color=#"), std::string::npos) << above;
    const std::string under =
        factory.GetAffectedCardTypeText({RarityRow("epic", ComparisonOperation::Inferior)});
    EXPECT_NE(under.find("Common</color>, <color=#"), std::string::npos) << under;
    EXPECT_EQ(under.find("Epic"), std::string::npos) << under;
    const std::string equal =
        factory.GetAffectedCardTypeText({RarityRow("rare", ComparisonOperation::Equal)});
    // Equality leaves a single rarity, so the list separator must not appear.
    EXPECT_EQ(equal.find(", "), std::string::npos) << equal;
    EXPECT_NE(equal.find(">Rare</color>"), std::string::npos) << equal;
}

TEST_F(ModifierTextsTest, TheRestrictionCardReadsOnlyAndShowsItsDescription) {
    const ModifierUIData data = factory.GetRestrictionData({Tag("air")});
    EXPECT_EQ(data.titleText, factory.TitleFormat("Restriction"));
    // The description opens with the formatted title, so that part is cut off before the rest is
    // compared: a blank line, "Only", and the same text the group gives on its own.
    EXPECT_EQ(data.descriptionText.substr(data.titleText.size()), "\n\nOnly " +
              factory.GetAffectedCardTypeText({Tag("air")}));
    EXPECT_TRUE(data.useDescription);
}

/// A row of three cards, each a text the displayer writes into.
class ModifiersRowTest : public ModifierTextsTest {
protected:
    // Three cards are made, and that number is the limit the tests below run into. The order in
    // which they are added to the row is the order in which they are filled.
    void SetUp() override {
        ModifierTextsTest::SetUp();
        auto& object = engine::SceneObject::Create("Rules");
        row = &object.AddComponent<ModifiersDisplayer>();
        for (int i = 0; i < 3; ++i) {
            auto& cardObject = engine::SceneObject::Create("Card" + std::to_string(i));
            cardObject.GetTransform().SetParent(&object.GetTransform());
            auto& card = cardObject.AddComponent<ModifierDisplayer>();
            card.descriptionText = &cardObject.AddComponent<engine::ui::Text>();
            row->modifierDisplayers.emplace_back(&card);
        }
    }
    // Reads the text whether or not the card is active, so Active has to be checked separately
    // when it matters that a card is on screen.
    std::string Shown(int i) const { return row->modifierDisplayers[i]->descriptionText->GetText(); }
    bool Active(int i) const { return row->modifierDisplayers[i]->GetSceneObject().ActiveSelf(); }

    ModifiersDisplayer* row = nullptr;
};

TEST_F(ModifiersRowTest, CardsStopAtTheViewsHeldAndModifiersComeBeforeRestrictions) {
    row->ClearModifiersAndRestrictions();
    EXPECT_FALSE(Active(0));
    // Five modifiers with four different values: 1.1, 1.2 twice, 1.3 and 1.4. The two at 1.2
    // merge, so 1.1, 1.2 and 1.3 take the three cards, and 1.4 finds none left.
    row->AddModifiers({Speed(1.1f, AffectedEquipmentType::Any, ""),
                       Speed(1.2f, AffectedEquipmentType::Any, ""),
                       Speed(1.2f, AffectedEquipmentType::GadgetLevel, "4"),
                       Speed(1.3f, AffectedEquipmentType::Any, ""),
                       Speed(1.4f, AffectedEquipmentType::Any, "")});
    // The row is already full, so this call adds nothing and must not overwrite a modifier's card.
    row->AddRestrictions({Tag("air")});
    EXPECT_EQ(row->CardsInUse(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Active(i)) << i;
    // Two modifiers of one value share a card.
    EXPECT_NE(Shown(1).find("x1.2 for every gadget and gadgets of level 4"), std::string::npos)
        << Shown(1);
    EXPECT_NE(Shown(2).find("x1.3"), std::string::npos) << Shown(2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Shown(i).find("Only"), std::string::npos) << Shown(i);

    // Clearing has to reset the count as well as hide the cards, or the next call would go on
    // filling from the end of the row.
    row->ClearModifiersAndRestrictions();
    EXPECT_EQ(row->CardsInUse(), 0);
    EXPECT_FALSE(Active(2));
    row->AddModifiers({Speed(1.1f, AffectedEquipmentType::Any, "")});
    // One modifier leaves room this time, so the restriction takes the second card, after the
    // modifier.
    row->AddRestrictions({Tag("air")});
    EXPECT_EQ(row->CardsInUse(), 2);
    EXPECT_NE(Shown(1).find("Only "), std::string::npos) << Shown(1);
}

TEST_F(ModifiersRowTest, AnOverrideReplacesTheDescriptionOfEveryCardOfTheCall) {
    // The two values differ so that they take two cards; equal ones would share a card, and the
    // test would not show that the override reaches each of them.
    row->AddModifiers({Speed(1.1f, AffectedEquipmentType::Any, ""),
                       Speed(1.5f, AffectedEquipmentType::Any, "")},
                      std::string("On your gadget"));
    // Uses the row's own factory, so the expected title carries the colour and size the row itself
    // writes with.
    const std::string title = row->Factory()->TitleFormat("Speed week");
    // The override follows the title after a single line break, where the usual description leaves
    // a blank line.
    EXPECT_EQ(Shown(0), title + "\nOn your gadget");
    EXPECT_EQ(Shown(1), title + "\nOn your gadget");
}


// The intro's cards wait hidden as they are filled, then pop in one after the other.
TEST_F(ModifierTextsTest, TheIntroCardsPopInOneAfterTheOtherFromTheirFirstDelay) {
    auto& object = engine::SceneObject::Create("IntroRules");
    auto& row = object.AddComponent<RaceIntroModifiersDisplayer>();
    std::vector<engine::ui::CanvasGroup*> groups;
    for (int i = 0; i < 3; ++i) {
        auto& cardObject = engine::SceneObject::Create("Card" + std::to_string(i));
        cardObject.GetTransform().SetParent(&object.GetTransform());
        // The clips act on this group's alpha, which the test reads to tell a waiting card from
        // one that has popped in.
        groups.push_back(&cardObject.AddComponent<engine::ui::CanvasGroup>());
        auto& card = cardObject.AddComponent<ModifierDisplayer>();
        card.selfAnimation = &cardObject.AddComponent<engine::animation::ClipPlayer>();
        card.hiddenAnimationClip = "events/clips/rule_card_hidden";
        card.spawnAnimationClip = "events/clips/rule_card_spawn";
        card.descriptionText = &cardObject.AddComponent<engine::ui::Text>();
        row.modifierDisplayers.emplace_back(&card);
    }
    row.ClearModifiersAndRestrictions();
    row.AddModifiers({Speed(1.1f, AffectedEquipmentType::Any, "")});
    row.AddRestrictions({Tag("air")});
    // Gives the hidden clip time to act, since the alpha is read right after these frames.
    RunFrames(2);
    EXPECT_EQ(groups[0]->Alpha(), 0);
    // The delays count from this call, not from the moment the cards were filled.
    row.OnStartIntro();
    // 1.5 s for the first card, 0.33 s more for the second.
    RunSeconds(1.45);
    // At 1.45 s the first card is still 0.05 s short of its delay.
    EXPECT_EQ(groups[0]->Alpha(), 0);
    RunSeconds(0.3);
    // At 1.75 s the first card has had 0.25 s to appear, and the second is not due until 1.83 s.
    EXPECT_GT(groups[0]->Alpha(), 0.9f);
    EXPECT_EQ(groups[1]->Alpha(), 0);
    RunSeconds(0.45);
    // At 2.2 s the second card has had about 0.37 s to appear.
    EXPECT_GT(groups[1]->Alpha(), 0.9f);
    // One modifier and one restriction fill two cards, so the third stays switched off and is not
    // merely transparent.
    EXPECT_FALSE(groups[2]->GetSceneObject().ActiveSelf());
}

}  // namespace
}  // namespace game::events
