// The gadget's own machine: its states on the champ's real-time movement, its conditions, and
// the values the gadget screens read from its builders.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/events/event_bus.h"
#include "gadget_fixture.h"
#include "race/gadgets/graphics/gadget_state_activators.h"
#include "race/gadgets/ui/graphics_gadget_behaviour_ui.h"
#include "race/runtime/characters/gadget_ui_events.h"
#include "race/runtime/characters/race_lookups.h"

namespace game::testing {
namespace {

// Gives a braced list a vector type, so it can be assigned to the per-level fields or passed on.
std::vector<float> Levels(std::initializer_list<float> values) { return values; }

// The graph is a loop: idle leads to stamp while uses remain, stamp to use and use to boost
// without conditions, and boost back to idle after 30 units. An update follows one transition at
// most here, which is why a lap needs three updates to reach the boost.
TEST_F(GadgetTest, AUseLimitedBoostSpendsItsUsesAndTellsOnceWhenTheyAreGone) {
    auto& idle = Builder<GadgetInactiveStateBuilder>("Idle");
    auto& stamp = Builder<GadgetStartDistanceStateBuilder>("Stamp");
    auto& use = Builder<GadgetConsumeUseCountStateBuilder>("Use");
    auto& boost = Builder<GadgetAddSpeedStateBuilder>("Boost");
    boost._addSpeedCoefs = Levels({1.2f, 1.5f});
    auto& uses = Builder<GadgetUseCountConditionBuilder>();
    uses.useCountByLevel = Levels({2});
    auto& far = Builder<GadgetDistanceConditionBuilder>();
    far.distanceByLevel = Levels({30});
    // Measures from the point the stamp state recorded instead of from the boost's own start.
    // Without the stamp state in the loop this condition would never hold.
    far._checkGlobalDistance = true;
    auto& machine = Machine({&idle, &stamp, &use, &boost});
    Link(machine, idle, stamp, {&uses});
    Link(machine, stamp, use);
    Link(machine, use, boost);
    Link(machine, boost, idle, {&far});

    // Counts the event that tells the uses are gone. The listener captures this local by
    // reference, so the count is live throughout the test.
    int over = 0;
    GameEventBus()->AddListener<UseCountOverEvent>(
        {character, "over", [&over](UseCountOverEvent) { ++over; }});
    // Level 2 picks the second speed value, 1.5. The use count and the distance have a single
    // value, which serves level 2 as well: 2 uses and 30 units.
    GadgetBehaviour& gadget = Equip(machine, 2);
    EXPECT_EQ(Current(gadget), &idle);
    for (int lap = 0; lap < 2; ++lap) {
        // The second lap starts at 100, so its stamp must replace the first one. Measured from the
        // old stamp at 0, the boost would already end at 129 instead of 130.
        RunTo(100.0f * float(lap));
        gadget.ManualUpdate(0.1f);  // idle -> stamp
        gadget.ManualUpdate(0.1f);  // stamp -> use
        gadget.ManualUpdate(0.1f);  // use -> boost
        EXPECT_EQ(Current(gadget), &boost);
        EXPECT_FLOAT_EQ(movement->gadgetSpeedBonus, 1.5f) << "the level-2 value";
        RunTo(100.0f * float(lap) + 29);
        gadget.ManualUpdate(0.1f);
        EXPECT_EQ(Current(gadget), &boost);
        RunTo(100.0f * float(lap) + 30);
        gadget.ManualUpdate(0.1f);
        EXPECT_EQ(Current(gadget), &idle);
        EXPECT_FLOAT_EQ(movement->gadgetSpeedBonus, 1) << "leaving resets the multiplier";
    }
    // Both uses are spent, so the way out of idle is closed. The three further updates show that
    // the gadget stays there and that the event is not raised again on later updates.
    EXPECT_EQ(gadget.GetGadgetBehaviourData()->currentUseCount, 2);
    for (int i = 0; i < 3; ++i) gadget.ManualUpdate(0.1f);
    EXPECT_EQ(Current(gadget), &idle);
    EXPECT_EQ(over, 1);
}

// Three machines share the same idle builder: a local distance, a global distance without a stamp,
// and a local duration on a transition from a state to itself.
TEST_F(GadgetTest, DistanceAndDurationConditionsMeasureFromTheirStarts) {
    auto& idle = Builder<GadgetInactiveStateBuilder>();
    auto& next = Builder<GadgetInactiveStateBuilder>();
    auto& machine = Machine({&idle, &next});
    auto& local = Builder<GadgetDistanceConditionBuilder>();
    local.distanceByLevel = Levels({30});
    Link(machine, idle, next, {&local});
    // The champ stands at 100 for both the equip and the first update, so the start is 100 and the
    // limit falls at 130: 129 is 29 units and too short, 130 is exactly 30 and holds.
    RunTo(100);
    GadgetBehaviour& gadget = Equip(machine);
    gadget.ManualUpdate(0);
    RunTo(129);
    gadget.ManualUpdate(0);
    EXPECT_EQ(Current(gadget), &idle);
    RunTo(130);
    gadget.ManualUpdate(0);
    EXPECT_EQ(Current(gadget), &next);

    // A global distance never holds while nothing stamped the start.
    auto& global = Builder<GadgetDistanceConditionBuilder>();
    // A limit of 0 would be met at any distance, so staying in idle at 900 can only come from the
    // absent start.
    global.distanceByLevel = Levels({0});
    global._checkGlobalDistance = true;
    auto& machine2 = Machine({&idle, &next});
    Link(machine2, idle, next, {&global});
    GadgetBehaviour& unstamped = Equip(machine2);
    RunTo(900);
    unstamped.ManualUpdate(0);
    EXPECT_EQ(Current(unstamped), &idle);

    // A local duration re-arms after each hold: twice in four seconds.
    auto& period = Builder<GadgetDurationConditionBuilder>();
    period._duration = 2;
    auto& machine3 = Machine({&idle});
    auto& loop = Link(machine3, idle, idle, {&period});
    (void)loop;
    int entries = 0;
    idle.enterStateEvent.Add(character, "count", [&entries](GadgetData) { ++entries; });
    GadgetBehaviour& timed = Equip(machine3);
    // Drops whatever the equip itself counted on entering idle, so that the loop below counts
    // re-entries alone.
    entries = 0;
    // Each new stay starts its period at its first test, one frame after the entry.
    for (int frame = 0; frame < 250; ++frame) {
        // The update is passed 0 seconds on purpose: the duration follows the engine clock, which
        // the next line advances.
        timed.ManualUpdate(0);
        RunFrames(1);
    }
    EXPECT_EQ(entries, 2);
}

// The conditions read the gadget's data at the moment of the update, so the test writes charge and
// use count there directly instead of playing through states that would change them.
TEST_F(GadgetTest, UseCountAndChargeConditionsFollowTheData) {
    auto& idle = Builder<GadgetInactiveStateBuilder>();
    auto& next = Builder<GadgetInactiveStateBuilder>();
    struct Case {
        OperatorEnum op;
        float charge;
        bool holds;
    };
    // A case holds when the charge compared with 5 satisfies the operator. The last one casts a
    // number that matches none of the operators tried here; it does not hold, even though the
    // charge equals the value.
    const Case cases[] = {
        {OperatorEnum::EQUALS, 5, true},           {OperatorEnum::SUPERIOR, 5, false},
        {OperatorEnum::SUPERIOR_EQUALS, 5, true},  {OperatorEnum::INFERIOR, 4, true},
        {OperatorEnum::INFERIOR_EQUALS, 6, false}, {OperatorEnum(9), 5, false}};
    for (const Case& c : cases) {
        auto& condition = Builder<GadgetChargeConditionBuilder>();
        condition._operatorEnum = c.op;
        condition._chargeValue = 5;
        // A fresh machine and gadget per case, because a case that holds leaves its gadget in the
        // second state.
        auto& machine = Machine({&idle, &next});
        Link(machine, idle, next, {&condition});
        GadgetBehaviour& gadget = Equip(machine);
        gadget.GetGadgetBehaviourData()->charge = c.charge;
        gadget.ManualUpdate(0);
        EXPECT_EQ(Current(gadget) == &next, c.holds) << int(c.op) << " " << c.charge;
    }
    // `Not` on a use count fires exactly when the uses are spent.
    auto& spent = Builder<GadgetUseCountConditionBuilder>();
    spent.useCountByLevel = Levels({3});
    spent._not = true;
    auto& machine = Machine({&idle, &next});
    Link(machine, idle, next, {&spent});
    GadgetBehaviour& gadget = Equip(machine);
    // With a limit of 3, use counts 0, 1 and 2 still leave uses, so the negated condition stays
    // false. At 3 the plain condition turns false and the negated one lets the transition through.
    for (int used = 0; used < 3; ++used) {
        gadget.GetGadgetBehaviourData()->currentUseCount = used;
        gadget.ManualUpdate(0);
        EXPECT_EQ(Current(gadget), &idle) << used;
    }
    gadget.GetGadgetBehaviourData()->currentUseCount = 3;
    gadget.ManualUpdate(0);
    EXPECT_EQ(Current(gadget), &next);
}

// Charge and drain both work on the distance run since the previous update, so the moves between
// updates decide the amounts.
TEST_F(GadgetTest, ChargeFillsToItsLimitAndADrainingBoostEmptiesIt) {
    auto& charge = Builder<GadgetChargeStateBuilder>();
    charge._chargeType = ChargeTypeEnum::DISTANCE;
    charge._chargeLimit = 5;
    auto& drain = Builder<GadgetAddSpeedStateBuilder>();
    drain._addSpeedCoefs = Levels({1.3f});
    drain._deChargeType = ChargeTypeEnum::DISTANCE;
    drain._dechargeCoef = 2;
    auto& full = Builder<GadgetChargeConditionBuilder>();
    full._operatorEnum = OperatorEnum::SUPERIOR_EQUALS;
    full._chargeValue = 5;
    auto& machine = Machine({&charge, &drain});
    Link(machine, charge, drain, {&full});
    GadgetBehaviour& gadget = Equip(machine);
    GadgetBehaviourData& data = *gadget.GetGadgetBehaviourData();
    // Starts just under the limit so that one unit overshoots it: 4.5 + 1 = 5.5, held to 5. That
    // value also meets the condition that leads to the drain.
    data.charge = 4.5f;
    RunTo(1);
    gadget.ManualUpdate(0);
    EXPECT_FLOAT_EQ(data.charge, 5) << "4.5 + 1 is held to the limit";
    EXPECT_FLOAT_EQ(charge.GetCapedCharge(7), 5);
    // A negative limit switches the cap off. The champ does not move before the next update, so
    // the charge is still 5 when the drain begins.
    charge._chargeLimit = -1;
    EXPECT_FLOAT_EQ(charge.GetCapedCharge(7), 7) << "no limit";
    gadget.ManualUpdate(0);
    EXPECT_EQ(Current(gadget), &drain);
    // One unit at a coefficient of 2 takes 2 off: 5 - 2 = 3. The next move of 8 units would take
    // 16, more than is left, so the charge stops at 0.
    RunTo(2);
    gadget.ManualUpdate(0);
    EXPECT_FLOAT_EQ(data.charge, 3) << "two charge per unit run";
    RunTo(10);
    gadget.ManualUpdate(0);
    EXPECT_FLOAT_EQ(data.charge, 0) << "never below 0";
}

TEST_F(GadgetTest, ABoostTakesOneStepPerUpdateAfterItsEntry) {
    auto& boost = Builder<GadgetAddSpeedBoostStateBuilder>();
    boost._speedType = SpeedTypeEnum::ADDITIVE;
    boost._addSpeedCoefs = Levels({2, 3});
    // The first step has a value for both levels and supplies its own, 8 at level 2. The second
    // has one value against the builder's two, so it falls back to the builder's level-2 value
    // times the step's factor: 3 * 1.5 = 4.5.
    boost._distanceToSpeedBoostCoefs = {{0, 1, {7, 8}}, {10, 1.5f, {1}}};
    auto& machine = Machine({&boost});
    int updates = 0;
    boost.updateStateEvent.Add(character, "steps", [&updates](GadgetData) { ++updates; });
    GadgetBehaviour& gadget = Equip(machine, 2);
    EXPECT_FLOAT_EQ(movement->consumableSpeedBonus, 0) << "nothing on entry";
    gadget.ManualUpdate(0);
    EXPECT_FLOAT_EQ(movement->consumableSpeedBonus, 8) << "the step's own value at level 2";
    gadget.ManualUpdate(0);
    // The index names the step to come: it is already 1 while the first step's bonus is in force.
    EXPECT_EQ(boost.CurrentBoostIndex(), 1) << "the second step waits for its distance";
    RunTo(10);
    gadget.ManualUpdate(0);
    EXPECT_FLOAT_EQ(movement->consumableSpeedBonus, 4.5f)
        << "a step whose values do not match takes the builder's value times its factor";
    // Three updates ran, but the middle one found the second step's distance not yet reached and
    // took no step. The event follows the steps taken, not the updates.
    EXPECT_EQ(updates, 2);
}

// The replacement writes two values on entry: the override, taken from the champ's speed for the
// chosen terrain (7 for swim), and the additive bonus of 3.
TEST_F(GadgetTest, LeavingAnAdditiveSpeedReplacementClearsBothBonuses) {
    auto& replace = Builder<GadgetSpeedReplacementStateBuilder>();
    replace._speedType = SpeedTypeEnum::ADDITIVE;
    replace._terrainTypeToSet = swim;
    replace._addSpeedCoefs = Levels({3});
    auto& idle = Builder<GadgetInactiveStateBuilder>();
    auto& machine = Machine({&replace, &idle});
    Link(machine, replace, idle);
    character->characterTerrainSpeeds = {{run, 5}, {swim, 7}};
    GadgetBehaviour& gadget = Equip(machine);
    EXPECT_FLOAT_EQ(movement->OverrideSpeed(), 7);
    EXPECT_FLOAT_EQ(movement->consumableSpeedBonus, 3);
    // Set by hand, since an additive replacement leaves this multiplier alone on entry. It gives
    // the exit something to clear: the multiplier returns to 1, the additive bonus to 0, each
    // being the value without effect.
    movement->SetGadgetSpeedBonus(1.4f);
    gadget.ManualUpdate(0);
    EXPECT_FLOAT_EQ(movement->OverrideSpeed(), 0);
    EXPECT_FLOAT_EQ(movement->consumableSpeedBonus, 0);
    EXPECT_FLOAT_EQ(movement->gadgetSpeedBonus, 1);
}

TEST_F(GadgetTest, PerLevelValuesAndPercentagesReadAsTheScreensShowThem) {
    const std::vector<float> coefs = {1, 2, 3};
    // Levels count from 1 and are held to the list's ends: -2 and 0 read the first value, 40 reads
    // the third.
    const std::pair<int, float> levels[] = {{-2, 1}, {0, 1}, {1, 1}, {3, 3}, {40, 3}};
    for (const auto& [level, value] : levels) {
        EXPECT_EQ(GadgetBehaviourData::GetGadgetValue(level, coefs), value) << level;
    }
    // A factor above 1 is shown as its gain, so 1.25 gives 25. At 1 or below the factor itself is
    // shown, so 0.8 gives 80 and 1.0 gives 100. The result has two decimals: 12.3456 becomes
    // 12.35.
    const std::pair<float, float> percentages[] = {
        {1.25f, 25}, {0.8f, 80}, {1.0f, 100}, {1.123456f, 12.35f}};
    for (const auto& [factor, shown] : percentages) {
        EXPECT_FLOAT_EQ(GadgetBehaviourData::GetGadgetPercentageFloat(factor), shown) << factor;
    }
    // The integer form drops the fraction instead of rounding: 25.9 reads as 25.
    EXPECT_EQ(GadgetBehaviourData::GetGadgetPercentageInt(1.259f), 25);
}

TEST_F(GadgetTest, TheInformationRecordMergesWhatTheBuildersHoldForTheLevel) {
    auto& idle = Builder<GadgetInactiveStateBuilder>();
    auto& empty = Machine({&idle});
    GadgetBehaviour& bare = Equip(empty);
    const GadgetInformationData defaults = bare.GetInformationData(nullptr);
    EXPECT_EQ(defaults.values.at(GadgetInformationData::SPEED_BONUS), 0);
    EXPECT_EQ(defaults.values.at(GadgetInformationData::USES_VALUE), 0);
    // Left without a value on purpose: the call must write the additive default even when it
    // returns false.
    deterministic::SpeedTypeEnum type;
    EXPECT_FALSE(bare.TryGetSpeedType(type)) << "no speed builder";
    EXPECT_EQ(type, deterministic::SpeedTypeEnum::ADDITIVE);

    auto& slow = Builder<GadgetAddSpeedStateBuilder>();
    slow._addSpeedCoefs = Levels({0.8f});
    auto& fast = Builder<GadgetAddSpeedStateBuilder>();
    fast._addSpeedCoefs = Levels({1.5f});
    auto& onSwim = Builder<GadgetEnterTerrainConditionBuilder>();
    onSwim._terrainType = swim;
    auto& uses = Builder<GadgetUseCountConditionBuilder>();
    // No per-level list is set on this condition or on the distance below, so the plain values 3
    // and 40 are what the record reports.
    uses._useCount = 3;
    auto& distance = Builder<GadgetDistanceConditionBuilder>();
    distance._distance = 40;
    auto& machine = Machine({&idle, &slow, &fast});
    Link(machine, idle, slow, {&onSwim});
    Link(machine, idle, fast, {&uses, &distance});
    GadgetBehaviour& gadget = Equip(machine);
    const GadgetInformationData info = gadget.GetInformationData(nullptr);
    // Same percentage rule as above: the 0.8 state gives a malus of 80, the 1.5 state a bonus of
    // 50.
    EXPECT_FLOAT_EQ(info.values.at(GadgetInformationData::SPEED_MALUS), 80);
    EXPECT_FLOAT_EQ(info.values.at(GadgetInformationData::SPEED_BONUS), 50);
    EXPECT_EQ(info.values.at(GadgetInformationData::USES_VALUE), 3);
    EXPECT_EQ(info.values.at(GadgetInformationData::DISTANCE_VALUE), 40);
    EXPECT_EQ(info.terrains.at(GadgetInformationData::TERRAIN_MALUS).Get(), swim)
        << "the condition leads to a state below 1";
    EXPECT_TRUE(gadget.TryGetSpeedType(type));
    EXPECT_EQ(gadget.GetPositiveAddSpeedStateBuilder(), &fast);
    // Conditions are looked up by the state they lead to: the two on the way into the fast state,
    // without the terrain condition that leads to the slow one.
    EXPECT_EQ(gadget.GetConditionsForStateBuilder(&fast).size(), 2u);
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// Follows the figures from the graph to the widget: read at Init, offered through an event at the
// start, then moved on as boosts end.
TEST_F(GadgetTest, TheWidgetsFiguresComeFromTheGraphAndSwitchDistancesPerUse) {
    auto& idle = Builder<GadgetInactiveStateBuilder>();
    auto& boost = Builder<GadgetAddSpeedStateBuilder>();
    boost._addSpeedCoefs = Levels({1.5f});
    auto& longer = Builder<GadgetDistanceConditionBuilder>();
    longer._distance = 40;
    auto& shorter = Builder<GadgetDistanceConditionBuilder>();
    shorter._distance = 25;
    auto& uses = Builder<GadgetUseCountConditionBuilder>();
    uses.useCountByLevel = Levels({std::numeric_limits<float>::infinity()});
    auto& machine = Machine({&idle, &boost});
    Link(machine, idle, boost, {&uses});
    Link(machine, boost, idle, {&longer});
    Link(machine, boost, idle, {&shorter});
    // Built by hand instead of through Equip, because the figures component sits on the same
    // object and needs its gadget assigned. The gadget is initialised first, since the figures are
    // read from its machine.
    engine::SceneObject& object = engine::SceneObject::Create("Gadget", &character->GetTransform());
    GadgetBehaviour& gadget = object.AddComponent<GadgetBehaviour>();
    auto& figures = object.AddComponent<GraphicsGadgetBehaviourUI>();
    figures._distanceDurationComputeType = DistanceDurationComputeType::SWITCH;
    figures._gadgetBehaviour = &gadget;
    gadget.SetGadgetStateMachineInitializer(&machine);
    gadget.Init(std::make_unique<GadgetBehaviourData>(character, nullptr, 1, &gadget));
    figures.Init();
    EXPECT_LT(figures.MaxUseCount(), 0) << "an infinite count reads as unlimited";
    // Two transitions leave the boost, with 40 and 25. The figures start at 25 although it was
    // linked second.
    EXPECT_EQ(figures.MaxDistance(), 25);
    int sent = 0;
    GameEventBus()->AddListener<ActivateGadgetUIEvent>(
        {character, "sent", [&sent](ActivateGadgetUIEvent&) { ++sent; }});
    figures.ForceStart();
    figures.ForceStart();
    EXPECT_EQ(sent, 1) << "the figures are offered once";
    // Each positive add-speed state the player leaves moves to the next distance.
    engine::SceneObject& activatorObject =
        engine::SceneObject::Create("Boost", &object.GetTransform());
    auto& activator = activatorObject.AddComponent<GraphicGadgetStateActivator>();
    activator._relatedState = &boost;
    activator.BindCharacter(character);
    // The first ended boost moves on from 25 to 40; the second finds no further distance and
    // leaves 0. The event carries the bound character and an activator whose related state is the
    // 1.5 boost, which is what makes it count.
    for (const float expected : {40.0f, 0.0f}) {
        auto event = std::make_shared<DeactivateUIStateEvent>();
        event->character = character;
        event->graphicGadgetStateActivator = &activator;
        GameEventBus()->DispatchEvent(event);
        EXPECT_EQ(figures.MaxDistance(), expected);
    }
}

}  // namespace
}  // namespace game::testing
