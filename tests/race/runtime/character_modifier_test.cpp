// A racer's race modifiers on its real gadget machine: which modifiers group where, which one
// applies while the gadget's speed state runs, and what the player's widget and the gadget's
// effects are told.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../gadgets/gadget_fixture.h"
#include "gadgets/equipment.h"
#include "race/gadgets/graphics/graphic_gadget_behaviour.h"
#include "race/opponents/character_data.h"
#include "race/runtime/characters/character_modifier.h"
#include "race/runtime/characters/modifier_utility.h"
#include "race/runtime/characters/race_lookups.h"
#include "race/simulation/modifiers/display_modifiers.h"

namespace game::testing {
namespace {

using events::ModifierBonusType;
using ModifierList = std::vector<std::shared_ptr<events::Modifier>>;

// The id is built into the second argument, so id 7 gives gadget_7. The exception texts checked
// further down quote that string.
std::shared_ptr<Equipment> Gadget(int id) {
    return std::make_shared<Equipment>(id, "gadget_" + std::to_string(id), nullptr, "", "", "", "",
                                       "", false, "", "");
}

// Builds a modifier of class T around one value. Tests leave the last two arguments out unless
// they need a level restriction.
template <class T, class V>
std::shared_ptr<events::Modifier> Make(
    V value, std::vector<std::shared_ptr<Equipment>> gadgets, ModifierBonusType type,
    events::AffectedEquipmentType affected = events::AffectedEquipmentType::Category,
    std::string restriction = "") {
    events::ModifierConstructorParameters parameters;
    // The id is the same for all modifiers made here, so grouping has to rest on class and value,
    // and tests tell modifiers apart by pointer.
    parameters.Id = "m";
    parameters.BonusType = type;
    parameters.Type = affected;
    parameters.RestrictionValue = std::move(restriction);
    parameters.Equipments = std::move(gadgets);
    // The weak pointer to the catalogue is empty and locks to null; the gadgets a modifier
    // concerns are handed over in the parameters.
    return std::make_shared<T>(parameters, std::weak_ptr<const GadgetCatalogue>{}, value);
}

// Puts a CharacterModifier on the racer of the gadget fixture and records what it tells the
// widget. A test groups its modifiers, equips a gadget, calls Initialize and then drives the
// gadget by hand with ManualUpdate.
class CharacterModifierTest : public GadgetTest {
protected:
    void SetUp() override {
        // The base set-up comes first, because the character and movement used below are inherited
        // from it.
        GadgetTest::SetUp();
        modifier = &character->GetSceneObject().AddComponent<CharacterModifier>();
        modifier->character = character;
        modifier->characterMovement = movement;
        glow = &character->GetSceneObject().AddComponent<ModifierFxGlow>();
        // The glow is the sole default effect, so the gadget it holds shows whether the effects
        // were lit.
        modifier->defaultGadgetModifierFxs = {glow};
        // Opponents are judged by the gadget level in this linked data, so it has to exist before
        // a level is set or compared.
        character->SetLinkedCharacterData(std::make_shared<CharacterData>());
        // Keeps the Active flag of the widget's events in order of arrival: one use of the boost
        // reads true, then false.
        GameEventBus()->AddListener<EquipmentInGameUIEvent>(
            {character, "ui",
             [this](EquipmentInGameUIEvent event) { told.push_back(event.Active); }});
    }

    /// The racer's gadget `equipment`: idle, then one use, then a speed state for 30 units; three
    /// updates reach the speed state.
    GadgetBehaviour& EquipWithBoost(std::shared_ptr<Equipment> equipment, float speed = 1.5f) {
        auto& idle = Builder<GadgetInactiveStateBuilder>("Idle");
        auto& stamp = Builder<GadgetStartDistanceStateBuilder>("Stamp");
        auto& use = Builder<GadgetConsumeUseCountStateBuilder>("Use");
        boost = &Builder<GadgetAddSpeedStateBuilder>("Boost");
        boost->_addSpeedCoefs = {speed};
        auto& far = Builder<GadgetDistanceConditionBuilder>();
        // The gadget data below is made at level 1, so one distance is enough.
        far.distanceByLevel = {30};
        far._checkGlobalDistance = true;
        auto& machine = Machine({&idle, &stamp, &use, boost});
        // The first three links carry no condition, so one update takes one link: idle to stamp,
        // stamp to use, use to boost. That is where the three updates come from.
        Link(machine, idle, stamp);
        Link(machine, stamp, use);
        Link(machine, use, *boost);
        // The way out of the boost is the one link with a condition. Tests meet it with RunTo(30)
        // and then need one more update to leave the state.
        Link(machine, *boost, idle, {&far});
        engine::SceneObject& object =
            engine::SceneObject::Create("Gadget", &character->GetTransform());
        // Sits on the same object as the gadget behaviour; this is the graphics component the
        // effects are expected to receive.
        graphics = &object.AddComponent<GraphicGadgetBehaviour>();
        GadgetBehaviour& behaviour = object.AddComponent<GadgetBehaviour>();
        behaviour.NotifyFieldsLoaded();
        // The behaviour gets its state machine before Init, and Init takes ownership of the data,
        // which points back to the behaviour.
        behaviour.SetGadgetStateMachineInitializer(&machine);
        behaviour.Init(
            std::make_unique<GadgetBehaviourData>(character, std::move(equipment), 1, &behaviour));
        // The racer learns of the gadget here, so a test has to equip before Initialize, which
        // takes the current gadget from the racer.
        character->SetGadgetBehaviour(&behaviour);
        return behaviour;
    }

    CharacterModifier* modifier = nullptr;
    ModifierFxGlow* glow = nullptr;
    // Both this and the graphics pointer follow the latest EquipWithBoost call. After a second
    // call they no longer describe the first gadget. The scene objects own the components; these
    // pointers do not.
    GadgetAddSpeedStateBuilder* boost = nullptr;
    GraphicGadgetBehaviour* graphics = nullptr;
    std::vector<bool> told;
};

TEST_F(CharacterModifierTest, ModifiersGroupByClassAndValueInTheOrderTheyCame) {
    const auto gadget = Gadget(7);
    const auto slow = Make<events::SpeedModifier>(1.2f, {gadget}, ModifierBonusType::Speed);
    const auto fast = Make<events::SpeedModifier>(1.5f, {gadget}, ModifierBonusType::Speed);
    const auto uses = Make<events::UseCountModifier>(3, {gadget}, ModifierBonusType::Uses);
    const auto more = Make<events::AddUseCountModifier>(3, {gadget}, ModifierBonusType::AddUses);
    const auto far =
        Make<events::RawDistanceModifier>(4.0f, {gadget}, ModifierBonusType::RawDistance);
    // The input is mixed on purpose, with a null and with slow given twice. The null is dropped
    // and the repeat is kept.
    modifier->GroupModifiers({uses, slow, nullptr, fast, far, more, slow});
    // The speeds form two groups: 1.2 holding slow twice, and 1.5 holding fast.
    EXPECT_EQ(modifier->SpeedContainer().Count(), 2u);
    EXPECT_EQ(modifier->UseCountContainer().Count(), 1u) << "plain and added uses of one value";
    // The flat list runs class by class, speeds before use counts before distances, and not in
    // input order. Within a class, groups follow their first appearance, so uses and more come
    // after fast although uses was given first.
    EXPECT_EQ(modifier->AllModifiers(), (ModifierList{slow, slow, fast, uses, more, far}));
    modifier->GroupModifiers({fast});
    EXPECT_EQ(modifier->AllModifiers(), (ModifierList{fast})) << "grouping replaces";
    modifier->ClearModifiers();
    EXPECT_FALSE(modifier->HasModifier());
    EXPECT_TRUE(modifier->PreviousEventModifierId().empty());
}

TEST_F(CharacterModifierTest, TheBestEligibleSpeedAppliesWhileTheGadgetsSpeedStateRuns) {
    const auto gadget = Gadget(7);
    const auto other = Gadget(8);
    const auto slow = Make<events::SpeedModifier>(1.2f, {gadget}, ModifierBonusType::Speed);
    const auto fast = Make<events::SpeedModifier>(1.5f, {gadget, other}, ModifierBonusType::Speed);
    const auto elsewhere = Make<events::SpeedModifier>(2.0f, {other}, ModifierBonusType::Speed);
    // For gadget 7 the groups 1.2 and 1.5 are eligible. The 2.0 is the largest value but concerns
    // gadget 8 alone, so picking the plain maximum would give the wrong bonus.
    modifier->GroupModifiers({slow, fast, elsewhere});
    GadgetBehaviour& behaviour = EquipWithBoost(gadget);
    modifier->Initialize();
    EXPECT_EQ(modifier->CurrentEquipment(), gadget);

    for (int i = 0; i < 3; ++i) behaviour.ManualUpdate(0.1f);
    ASSERT_EQ(behaviour.CurrentStateBuilder(), boost);
    EXPECT_FLOAT_EQ(movement->modifierSpeedBonus, 1.5f) << "the best group of this gadget";
    EXPECT_EQ(movement->modifierBonusType, ModifierBonusType::Speed);
    EXPECT_EQ(glow->graphicGadgetBehaviour.Get(), graphics) << "the effects light the gadget";
    EXPECT_EQ(told, (std::vector<bool>{true}));

    // Covers the boost's 30 units, which satisfies the exit condition; the update after it makes
    // the transition.
    RunTo(30);
    behaviour.ManualUpdate(0.1f);
    EXPECT_NE(behaviour.CurrentStateBuilder(), boost);
    EXPECT_EQ(movement->modifierSpeedBonus, 1) << "a factor goes back to 1";
    EXPECT_EQ(told, (std::vector<bool>{true, false}));

    // Another gadget's data entering the same state changes nothing here.
    GadgetBehaviourData stranger(character, gadget, 1);
    modifier->OnAddSpeedStateEnter(&stranger);
    EXPECT_EQ(movement->modifierSpeedBonus, 1);
    EXPECT_EQ(told.size(), 2u);
}

TEST_F(CharacterModifierTest, ARawSpeedWinsOverAFactorAndIsAddedAsItIs) {
    const auto gadget = Gadget(7);
    modifier->GroupModifiers(
        {Make<events::SpeedModifier>(1.5f, {gadget}, ModifierBonusType::Speed),
         Make<events::RawSpeedModifier>(3.0f, {gadget}, ModifierBonusType::RawSpeed)});
    GadgetBehaviour& behaviour = EquipWithBoost(gadget);
    modifier->Initialize();
    for (int i = 0; i < 3; ++i) behaviour.ManualUpdate(0.1f);
    // The raw speed is chosen because of its kind, not its size: with both modifiers eligible, the
    // type reported is RawSpeed.
    EXPECT_EQ(movement->modifierBonusType, ModifierBonusType::RawSpeed);
    EXPECT_FLOAT_EQ(movement->modifierSpeedBonus, 3);
    // For a raw speed the result is the modifier's 3 alone; neither the 8 nor the 1.5 enters into
    // it.
    EXPECT_EQ(CharacterModifier::ComputeModifierValue(8, 1.5f, 3, ModifierBonusType::RawSpeed), 3);
    RunTo(30);
    behaviour.ManualUpdate(0.1f);
    // The neutral value depends on the kind: a sum is unchanged by 0, a factor by 1. Resetting a
    // raw speed to 1 would leave the racer one unit too fast.
    EXPECT_EQ(movement->modifierSpeedBonus, 0) << "a raw speed goes back to 0";
}

TEST_F(CharacterModifierTest, AGadgetWithoutAnEligibleModifierOrAStateBelowOneIsLeftAlone) {
    const auto gadget = Gadget(7);
    modifier->GroupModifiers(
        {Make<events::SpeedModifier>(1.5f, {Gadget(8)}, ModifierBonusType::Speed)});
    GadgetBehaviour& behaviour = EquipWithBoost(gadget);
    modifier->Initialize();
    for (int i = 0; i < 3; ++i) behaviour.ManualUpdate(0.1f);
    // The boost runs, yet the bonus keeps its neutral 1 and the widget hears nothing, not even an
    // inactive event.
    EXPECT_EQ(movement->modifierSpeedBonus, 1);
    EXPECT_TRUE(told.empty());
    EXPECT_FALSE(glow->graphicGadgetBehaviour);

    // A slowing state is not hooked at all, and a second Initialize hooks nothing twice.
    modifier->GroupModifiers(
        {Make<events::SpeedModifier>(1.5f, {gadget}, ModifierBonusType::Speed)});
    // The modifier now suits the gadget, so the state's own coefficient of 0.8 is the one reason
    // left for not applying it.
    GadgetBehaviour& slowing = EquipWithBoost(gadget, 0.8f);
    modifier->Initialize();
    modifier->Initialize();
    for (int i = 0; i < 3; ++i) slowing.ManualUpdate(0.1f);
    // Confirms that the slowing state was really entered; otherwise the unchanged bonus below
    // would prove nothing.
    ASSERT_EQ(slowing.CurrentStateBuilder(), boost);
    EXPECT_EQ(movement->modifierSpeedBonus, 1);
    EXPECT_TRUE(told.empty());
}

TEST_F(CharacterModifierTest, AUseCountModifierLightsTheEffectsWhenAUseIsSpent) {
    const auto gadget = Gadget(7);
    modifier->GroupModifiers(
        {Make<events::UseCountModifier>(5, {gadget}, ModifierBonusType::Uses)});
    GadgetBehaviour& behaviour = EquipWithBoost(gadget);
    modifier->Initialize();
    behaviour.ManualUpdate(0.1f);  // idle -> stamp
    EXPECT_FALSE(glow->graphicGadgetBehaviour);
    behaviour.ManualUpdate(0.1f);  // stamp -> use
    // The effects light as the use state is entered, one update before the boost, so the speed
    // state plays no part in it.
    EXPECT_EQ(glow->graphicGadgetBehaviour.Get(), graphics);
    EXPECT_EQ(movement->modifierSpeedBonus, 1) << "uses give no speed";
}

TEST_F(CharacterModifierTest, AnOpponentsGadgetLevelMustReachALevelModifier) {
    const auto gadget = Gadget(7);
    const auto levelled = Make<events::SpeedModifier>(
        1.5f, {gadget}, ModifierBonusType::Speed, events::AffectedEquipmentType::GadgetLevel, "3");
    // A level modifier's gadgets follow the player's collection; these are fixed for the test.
    const ModifierList group{Make<events::SpeedModifier>(1.5f, {gadget}, ModifierBonusType::Speed)};
    // The gadget level is compared for opponents, so the racer must not be the player while the
    // cases run.
    character->isPlayer = false;
    const struct {
        int32_t level;
        std::string restriction;
        bool eligible;
    } cases[] = {{2, "3", false}, {3, "3", true}, {9, "3", true}, {1, "not a number", true}};
    // The restriction is a minimum: with 3, level 2 fails while 3 and 9 pass. A restriction that
    // is no number holds nobody back, so even level 1 passes.
    for (const auto& [level, restriction, eligible] : cases) {
        character->LinkedCharacterData()->gadgetLevel = level;
        const auto modifierOfLevel =
            Make<events::SpeedModifier>(1.5f, {gadget}, ModifierBonusType::Speed,
                                        events::AffectedEquipmentType::GadgetLevel, restriction);
        EXPECT_EQ(events::ModifierUtility::MatchCharacterLevel(*modifierOfLevel, character),
                  eligible)
            << level << " " << restriction;
    }
    // At level 1 the category modifier still applies, since it sets no level, while the level
    // modifier of 3 is refused.
    character->LinkedCharacterData()->gadgetLevel = 1;
    EXPECT_TRUE(events::ModifierUtility::IsEquipmentEligible(*gadget, group, character));
    EXPECT_FALSE(events::ModifierUtility::MatchCharacterLevel(*levelled, character));
    character->isPlayer = true;
    EXPECT_TRUE(events::ModifierUtility::IsEquipmentEligible(*gadget, group, character));
    // An empty group makes no gadget eligible, even for the player.
    EXPECT_FALSE(events::ModifierUtility::IsEquipmentEligible(*gadget, ModifierList{}, character));

    events::GroupedSpeedModifierContainer none;
    // Asking for the best speed when no group qualifies is an error and not a neutral 1, so
    // callers have to check eligibility first.
    EXPECT_THROW(events::ModifierUtility::GetHighestSpeedForEquipment(*gadget, none, character),
                 std::invalid_argument);
}

TEST_F(CharacterModifierTest, TheBestUseCountStopsAtNoLimitAndAddsToTheGadgetsOwnCount) {
    using events::ModifierUtility;
    const auto gadget = Gadget(7);
    const auto other = Gadget(8);
    // Both helpers make one modifier from a count and its gadgets; they differ in class, which
    // decides whether the count replaces the gadget's own or is added to it.
    const auto uses = [&](int32_t n, std::vector<std::shared_ptr<Equipment>> gadgets) {
        return Make<events::UseCountModifier>(n, std::move(gadgets), ModifierBonusType::Uses);
    };
    const auto adds = [&](int32_t n, std::vector<std::shared_ptr<Equipment>> gadgets) {
        return Make<events::AddUseCountModifier>(n, std::move(gadgets), ModifierBonusType::AddUses);
    };
    const struct {
        const char* what;
        ModifierList modifiers;
        // The gadget's own count. It matters for added uses, where 3 and 2 make 5, and is ignored
        // for plain ones. When negative it means no limit and comes out as -1, so INT32_MIN plus 2
        // is not reported as a number.
        int32_t base;
        // The expected result. A plain count of 0 means no limit and beats 9. Where a plain 2 and
        // an added 2 share a group, the sum 3 + 2 = 5 beats the plain 2.
        int32_t best;
    } cases[] = {
        {"no limit wins at once", {uses(0, {gadget}), uses(9, {gadget})}, 3, 0},
        {"largest plain count", {uses(4, {gadget}), uses(6, {gadget})}, 3, 6},
        {"added to the own count", {adds(2, {gadget})}, 3, 5},
        {"an unlimited gadget stays so", {adds(2, {gadget}), uses(8, {gadget})}, -1, -1},
        {"an infinite count does not wrap", {adds(2, {gadget})}, INT32_MIN, -1},
        {"plain and added of one value", {uses(2, {gadget}), adds(2, {gadget})}, 3, 5},
        {"an unconcerned group is skipped", {uses(9, {other}), uses(3, {gadget})}, 1, 3},
        {"a group needs all its modifiers",
         {uses(9, {gadget}), uses(9, {other}), uses(2, {gadget})},
         1,
         2},
    };
    for (const auto& c : cases) {
        // Grouping comes first because eligibility is decided per group: two 9s, one for gadget 7
        // and one for gadget 8, form a group that suits neither, so the 2 is what remains.
        const auto grouped = ModifierUtility::GroupModifiers(c.modifiers);
        ASSERT_TRUE(ModifierUtility::IsEquipmentEligible(*gadget, grouped.useCount, character))
            << c.what;
        EXPECT_EQ(ModifierUtility::GetBestUsageModifierForEquipment(*gadget, grouped.useCount,
                                                                    character, c.base),
                  c.best)
            << c.what;
    }
    const auto none = ModifierUtility::GroupModifiers({uses(3, {other})});
    // A try block instead of EXPECT_THROW, because the text of the exception is checked too.
    // ADD_FAILURE covers the case where nothing is thrown.
    try {
        ModifierUtility::GetBestUsageModifierForEquipment(*gadget, none.useCount, character, 1);
        ADD_FAILURE() << "an ineligible gadget has no use count";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(),
                     "Equipment gadget_7 is not eligible for group usage count modifier");
    }
}

TEST_F(CharacterModifierTest, TheBestDistanceIsNeverBelowNothingAndOnlyEligibleGroupsCount) {
    using events::ModifierUtility;
    const auto gadget = Gadget(7);
    const auto other = Gadget(8);
    const auto far = [&](float d, std::vector<std::shared_ptr<Equipment>> gadgets) {
        return Make<events::RawDistanceModifier>(d, std::move(gadgets),
                                                 ModifierBonusType::RawDistance);
    };
    // Zero is the floor: no groups at all give 0, and so do -4 and -1, where a plain maximum would
    // give -1.
    EXPECT_EQ(ModifierUtility::GetBestDistanceModifier({}), 0);
    EXPECT_EQ(
        ModifierUtility::GetBestDistanceModifier(
            ModifierUtility::GroupModifiers({far(-4, {gadget}), far(-1, {gadget})}).rawDistance),
        0);
    const auto grouped =
        ModifierUtility::GroupModifiers({far(5, {gadget}), far(20, {other}), far(2, {gadget})});
    // This call looks at values alone and knows no gadget, so the 20 of gadget 8 wins. For one
    // gadget's distance the groups have to pass through EligibleGroups first.
    EXPECT_EQ(ModifierUtility::GetBestDistanceModifier(grouped.rawDistance), 20);
    const auto eligible = ModifierUtility::EligibleGroups(*gadget, grouped.rawDistance, character);
    // The 20 falls away for gadget 7, leaving the groups 5 and 2, of which 5 is the best.
    EXPECT_EQ(eligible.Count(), 2u);
    EXPECT_EQ(ModifierUtility::GetBestDistanceModifier(eligible), 5);
}

TEST_F(CharacterModifierTest, ASpeedGroupAppliesOnlyToTheGadgetsAllItsModifiersConcern) {
    using events::ModifierUtility;
    const auto both = Gadget(7);
    const auto categoryOnly = Gadget(8);
    const auto speed = [&](float v, std::vector<std::shared_ptr<Equipment>> gadgets) {
        return Make<events::SpeedModifier>(v, std::move(gadgets), ModifierBonusType::Speed);
    };
    const auto raw = [&](float v, std::vector<std::shared_ptr<Equipment>> gadgets) {
        return Make<events::RawSpeedModifier>(v, std::move(gadgets), ModifierBonusType::RawSpeed);
    };
    // One by category, one by rarity, of one value.
    const auto grouped =
        ModifierUtility::GroupModifiers({speed(1.35f, {both, categoryOnly}), speed(1.35f, {both}),
                                         speed(1.2f, {categoryOnly, both}), raw(3, {both})});
    // The 1.35 group has two modifiers, and gadget 7 is the one both concern, so it gets 1.35.
    // Gadget 8 misses the second and drops to the 1.2 group, where the order of the gadgets makes
    // no difference.
    EXPECT_FLOAT_EQ(ModifierUtility::GetHighestSpeedForEquipment(*both, grouped.speed, character),
                    1.35f);
    EXPECT_FLOAT_EQ(
        ModifierUtility::GetHighestSpeedForEquipment(*categoryOnly, grouped.speed, character),
        1.2f);
    EXPECT_FALSE(ModifierUtility::IsEquipmentEligible(*categoryOnly, grouped.rawSpeed, character));
    try {
        ModifierUtility::GetHighestRawSpeedForEquipment(*categoryOnly, grouped.rawSpeed, character);
        ADD_FAILURE() << "an ineligible gadget has no raw speed";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(),
                     "Equipment gadget_8 is not eligible for group raw speed modifier");
    }
}

}  // namespace
}  // namespace game::testing
