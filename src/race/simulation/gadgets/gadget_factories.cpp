/*
 * Turns serialized gadget rows into the effect data of a gadget at a given level. A row's
 * GenerateFactory builds the matching factory, whose constructor copies or shares the row,
 * resolves curve ids to curves and finds the gadget's shared data. GenerateStateMachineData then
 * evaluates those curves at the level and wraps newly made effects in a GadgetStateMachineData.
 * Missing speed curves throw during construction, so generation can dereference them without a
 * test, while other curves may be null and give way to the row's column. Curves and shared gadget
 * data have to be available before a factory is built.
 */
#include "race/simulation/gadgets/gadget_factories.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "gamedata/data_class_generator.h"
#include "race/simulation/gadgets/gadget_state_machine_config.h"

namespace game::deterministic {
namespace {

using gamedata::GameCurvesGetter;

/// An optional curve: looked up only when named; unknown ids fall back on the column silently.
CurvePtr Optional(const std::string& id) {
    if (id.empty()) return nullptr;
    CurvePtr curve;
    // The return value is not checked, because ValueAt and UseCountAt go by the pointer alone and
    // take null as a sign to use the column.
    GameCurvesGetter::TryGetCurve(id, curve);
    return curve;
}

// Gives the factories their guarantee that a speed curve exists: an empty id or a failed lookup
// throws, and as this runs in constructors, no half-built factory remains. An empty id throws
// without a lookup.
CurvePtr Required(const std::string& id, const std::string& message) {
    CurvePtr curve;
    if (id.empty() || !GameCurvesGetter::TryGetCurve(id, curve)) throw std::invalid_argument(message);
    return curve;
}

// Shared by the bonus-malus, charge and terrain switch factories, whatever class the text names.
const char* kSpeedCurveMessage =
    "ERROR AT BonusGadgetStateMachineFactory.BonusGadgetStateMachineFactory(SerializedBonusGadget "
    "data) | Couldn't find speed curve";

}  // namespace

// The curve wins over the column whenever there is one. A column of -1 without a curve passes
// through unchanged and becomes an unlimited distance in the effect's constructor.
float ValueAt(const CurvePtr& curve, float column, float level) {
    return curve ? GameCurvesGetter::GetValueFromCurve(level, *curve) : column;
}

int32_t UseCountAt(const CurvePtr& curve, int32_t column, float level) {
    // The column is returned as it stands, negatives included; the effect's constructor maps those
    // to its unlimited value.
    if (!curve) return column;
    const float value = GameCurvesGetter::GetValueFromCurve(level, *curve);
    // Infinity has no int32 form, so it is sent as a negative number, which the effect's
    // constructor reads as unlimited. Without this case an endless curve would go through the
    // conversion below like a finite count.
    if (value == std::numeric_limits<float>::infinity()) return std::numeric_limits<int32_t>::min();
    // A plain cast of a float outside the int32 range would be undefined behaviour, hence the
    // engine's conversion.
    return engine::SaturatingToInt32(value);
}

// Shared data is looked up once here and then served to each generated level. A missing generator
// or an unknown gadget id is logged, not thrown, and leaves the shared data default-constructed.
template <class Row>
AGadgetStateMachineFactory<Row>::AGadgetStateMachineFactory(std::shared_ptr<const Row> data)
    : _data(std::move(data)) {
    const auto generator = gamedata::DataClassGenerator::GetDataGenerator<GadgetStateMachineDataGenerator>();
    // The id has to come from the member: the parameter was moved from above and is null by now.
    const std::string id = _data->GadgetId();
    if (generator) {
        const auto found = generator->IdToGadgetSharedData().find(id);
        if (found != generator->IdToGadgetSharedData().end()) {
            _sharedData = found->second;
            // Leaves before the error below, which both failing paths, no generator and no entry,
            // fall through to.
            return;
        }
    }
    engine::Log::Error("[AGadgetStateMachineFactory] Gadget Id '" + id + "' not found",
                       "AGadgetStateMachineFactory");
}

// The constructor template is defined in this source file alone, so a factory for a new row type
// that is built in another source file needs its own line here to link.
template class AGadgetStateMachineFactory<SerializedBonusMalusGadgetStateMachine>;
template class AGadgetStateMachineFactory<SerializedBoostGadgetStateMachine>;
// One instantiation serves both the loading and the load-unload rows, since their factory holds
// them through this common type.
template class AGadgetStateMachineFactory<SerializedChargeRow>;
template class AGadgetStateMachineFactory<SerializedEvolutiveDistanceGadgetStateMachine>;
template class AGadgetStateMachineFactory<SerializedStackGadgetStateMachine>;
template class AGadgetStateMachineFactory<SerializedTerrainSwitchGadgetStateMachine>;

// The row is copied into shared ownership, so the factory does not depend on the caller's object.
// An empty malus speed curve is allowed and stays null, but one that is named and cannot be found
// throws like a missing bonus curve.
BonusMalusGadgetStateMachineFactory::BonusMalusGadgetStateMachineFactory(
    const SerializedBonusMalusGadgetStateMachine& data)
    : AGadgetStateMachineFactory(std::make_shared<const std::remove_cvref_t<decltype(data)>>(data)),
      _bonusCurve(Required(data.BONUS_SPEED_CURVE, kSpeedCurveMessage)),
      _malusCurve(data.MALUS_SPEED_CURVE.empty() ? nullptr
                                                 : Required(data.MALUS_SPEED_CURVE, kSpeedCurveMessage)),
      _bonusUseCountCurve(Optional(data.BONUS_USE_COUNT_CURVE)),
      _bonusDistanceCurve(Optional(data.BONUS_DISTANCE_CURVE)),
      _malusUseCountCurve(Optional(data.MALUS_USE_COUNT_CURVE)),
      _malusDistanceCurve(Optional(data.MALUS_DISTANCE_CURVE)),
      _bonusTerrain(data.BonusTerrain()),
      _malusTerrain(data.MalusTerrain()) {}

std::shared_ptr<GadgetStateMachineData> BonusMalusGadgetStateMachineFactory::GenerateStateMachineData(
    int32_t level) const {
    // Curves are read at a float position; the conversion is exact for levels up to 16777216.
    const float x = static_cast<float>(level);
    const auto& row = Data();
    auto bonus = std::make_shared<GadgetStateMachineExtraData>(
        GadgetStateMachineRemoteLink::Bonus, _bonusTerrain,
        ValueAt(_bonusDistanceCurve, row.BONUS_DISTANCE, x),
        UseCountAt(_bonusUseCountCurve, row.BONUS_USE_COUNT, x),
        GameCurvesGetter::GetValueFromCurve(x, *_bonusCurve));
    // The malus effect is made even when the row has no malus curve; its multiplier is then 0.
    // Distance and use count are still filled from their own curves or columns.
    auto malus = std::make_shared<GadgetStateMachineExtraData>(
        GadgetStateMachineRemoteLink::Malus, _malusTerrain,
        ValueAt(_malusDistanceCurve, row.MALUS_DISTANCE, x),
        UseCountAt(_malusUseCountCurve, row.MALUS_USE_COUNT, x),
        _malusCurve ? GameCurvesGetter::GetValueFromCurve(x, *_malusCurve) : 0.0f);
    // The list has two entries at each level, bonus first and malus second.
    return std::make_shared<GadgetStateMachineData>(row.GadgetId(), level,
                                                    GadgetStateMachineType::BonusMalus,
                                                    SharedData(), std::vector<std::shared_ptr<GadgetStateMachineExtraData>>{bonus, malus});
}

// Collects the boost steps in playing order and throws if one lacks a distance or a speed curve. A
// missing distance curve is accepted, as the step's column takes its place.
BoostGadgetStateMachineFactory::BoostGadgetStateMachineFactory(
    const SerializedBoostGadgetStateMachine& data)
    : AGadgetStateMachineFactory(std::make_shared<const std::remove_cvref_t<decltype(data)>>(data)),
      _bonusTerrain(data.BonusTerrain()),
      _bonusUseCountCurve(Optional(data.BONUS_USE_COUNT_CURVE)) {
    const std::string message =
        "ERROR AT BoostGadgetStateMachineFactory.BoostGadgetStateMachineFactory(SerializedBoostGadget "
        "data) | Couldn't find curve";
    for (int i = 0; i < SerializedBoostGadgetStateMachine::TotalBoost; ++i) {
        std::string speedCurve;
        std::string distanceCurve;
        float distance = 0;
        // Checked before _boosts is written: the getter accepts indexes 0 to 2, exactly the slots
        // of the array, so an index of 3 would throw here and not write past the end.
        if (!data.TryGetBonusDistance(i, distance)) {
            throw std::invalid_argument(
                "ERROR AT BoostGadgetStateMachineFactory.BoostGadgetStateMachineFactory("
                "SerializedBoostGadget data) | Couldn't find distance");
        }
        // The results of these two calls can be ignored, because the distance getter has just
        // accepted the index and they test the same range. An empty speed curve id is caught by
        // Required below.
        data.TryGetBonusSpeedCurve(i, speedCurve);
        data.TryGetBonusDistanceCurve(i, distanceCurve);
        _boosts[static_cast<size_t>(i)] = {distance, Required(speedCurve, message),
                                           Optional(distanceCurve)};
    }
}

std::shared_ptr<GadgetStateMachineData> BoostGadgetStateMachineFactory::GenerateStateMachineData(
    int32_t level) const {
    const float x = static_cast<float>(level);
    std::vector<float> multipliers;
    std::vector<float> distances;
    // Both lists are filled in one pass, so entry n of each belongs to the same step.
    for (const auto& boost : _boosts) {
        multipliers.push_back(GameCurvesGetter::GetValueFromCurve(x, *boost.curve));
        distances.push_back(ValueAt(boost.distanceCurve, boost.distance, x));
    }
    // The chained kind adds the steps up: distances of 10, 20 and 30 give an effect distance of
    // 60, while the multipliers stay separate per step.
    auto effect = std::make_shared<ChainedEvolutiveGadgetStateMachineExtraData>(
        _bonusTerrain, distances, UseCountAt(_bonusUseCountCurve, Data().BONUS_USE_COUNT, x),
        multipliers);
    return std::make_shared<GadgetStateMachineData>(
        Data().GadgetId(), level, GadgetStateMachineType::Boost, SharedData(),
        std::vector<std::shared_ptr<GadgetStateMachineExtraData>>{effect});
}

// The base gets a copy of the pointer, not a move, because the initialisers after it still read
// from row.
ChargeGadgetStateMachineFactory::ChargeGadgetStateMachineFactory(
    std::shared_ptr<const SerializedChargeRow> row, GadgetStateMachineType type)
    : AGadgetStateMachineFactory(row),
      _bonusCurve(Required(row->BonusSpeedCurve(), kSpeedCurveMessage)),
      _bonusUseCountCurve(Optional(row->BonusUseCountCurve())),
      _bonusDistanceCurve(Optional(row->BonusDistanceCurve())),
      _chargeDistanceCurve(Optional(row->ChargeDistanceCurve())),
      _bonusTerrain(row->BonusTerrain()),
      _chargeTerrain(row->ChargeTerrain()),
      _type(type) {}

// Computes the same four values for both charge kinds; the type given at construction then decides
// only the class of the effect and the type written into the result.
std::shared_ptr<GadgetStateMachineData> ChargeGadgetStateMachineFactory::GenerateStateMachineData(
    int32_t level) const {
    const float x = static_cast<float>(level);
    const auto& row = Data();
    const float distance = ValueAt(_bonusDistanceCurve, row.BonusDistance(), x);
    const int32_t uses = UseCountAt(_bonusUseCountCurve, row.BonusUseCount(), x);
    const float multiplier = GameCurvesGetter::GetValueFromCurve(x, *_bonusCurve);
    const float chargeDistance = ValueAt(_chargeDistanceCurve, row.ChargeDistance(), x);
    std::shared_ptr<GadgetStateMachineExtraData> effect;
    // The class matters when a modifier later calls AddDistance: the load-unload effect scales its
    // distance in relation to the charge distance, the plain charge effect just adds. Types other
    // than LoadUnload get the plain one.
    if (_type == GadgetStateMachineType::LoadUnload) {
        effect = std::make_shared<LoadUnloadGadgetStateMachineExtraData>(
            _bonusTerrain, distance, uses, multiplier, _chargeTerrain, chargeDistance);
    } else {
        // Effect terrain and charge terrain have the same type, so swapping them would compile and
        // silently exchange where the gauge is spent and filled.
        effect = std::make_shared<ChargeGadgetStateMachineExtraData>(
            _bonusTerrain, distance, uses, multiplier, _chargeTerrain, chargeDistance);
    }
    return std::make_shared<GadgetStateMachineData>(
        row.GadgetId(), level, _type, SharedData(),
        std::vector<std::shared_ptr<GadgetStateMachineExtraData>>{effect});
}

// The speed curve goes through LoadBonusCurve and not Required, because here a curve without
// points must be refused too.
EvolutiveDistanceGadgetStateMachineFactory::EvolutiveDistanceGadgetStateMachineFactory(
    const SerializedEvolutiveDistanceGadgetStateMachine& data)
    : AGadgetStateMachineFactory(std::make_shared<const std::remove_cvref_t<decltype(data)>>(data)),
      _bonusTerrain(data.BonusTerrain()),
      _bonusCurve(LoadBonusCurve(data.BONUS_SPEED_CURVE)),
      _bonusUseCountCurve(Optional(data.BONUS_USE_COUNT_CURVE)),
      _distanceCurves{Optional(data.BONUS_DISTANCE_CURVE_1), Optional(data.BONUS_DISTANCE_CURVE_2),
                      Optional(data.BONUS_DISTANCE_CURVE_3)} {}

CurvePtr EvolutiveDistanceGadgetStateMachineFactory::LoadBonusCurve(const std::string& curveId) {
    CurvePtr curve;
    // A speed curve without points would leave the steps without a multiplier.
    if (curveId.empty() || !GameCurvesGetter::TryGetCurve(curveId, curve) || curve->empty()) {
        // The conditions are tested from left to right, so the curve is dereferenced only after a
        // successful lookup. The message carries the id, which is blank between the quotes when
        // the row names none.
        throw std::invalid_argument("[EvolutiveSpeedGadgetStateMachineFactory] Couldn't find speed curve '" +
                                    curveId + "'");
    }
    return curve;
}

// Each step chooses between curve and column by itself. With columns 10, 20 and 30 and a curve for
// the second step that yields 25 at this level, the result is {10, 25, 30}.
std::array<float, 3> EvolutiveDistanceGadgetStateMachineFactory::CreateEvolutiveDistances(
    int32_t level) const {
    const float x = static_cast<float>(level);
    const auto& row = Data();
    return {ValueAt(_distanceCurves[0], row.BONUS_DISTANCE_1, x),
            ValueAt(_distanceCurves[1], row.BONUS_DISTANCE_2, x),
            ValueAt(_distanceCurves[2], row.BONUS_DISTANCE_3, x)};
}

std::shared_ptr<GadgetStateMachineData>
EvolutiveDistanceGadgetStateMachineFactory::GenerateStateMachineData(int32_t level) const {
    const float x = static_cast<float>(level);
    // Read once at the level and used for all steps; the steps differ in distance, not in speed.
    const float multiplier = GameCurvesGetter::GetValueFromCurve(x, *_bonusCurve);
    // One multiplier per step the graph can play, and never fewer than its three steps.
    const size_t count = std::max<size_t>(_bonusCurve->size(), 3);
    const auto steps = CreateEvolutiveDistances(level);
    // The split kind reports the first step's distance as its own, unlike the boost's sum. The
    // multiplier vector needs parentheses to mean count copies; braces would mean a list of two
    // elements.
    auto effect = std::make_shared<SplitEvolutiveGadgetStateMachineExtraData>(
        _bonusTerrain, std::vector<float>(steps.begin(), steps.end()),
        UseCountAt(_bonusUseCountCurve, Data().BONUS_USE_COUNT, x),
        std::vector<float>(count, multiplier));
    return std::make_shared<GadgetStateMachineData>(
        Data().GadgetId(), level, GadgetStateMachineType::EvolutiveDistance, SharedData(),
        std::vector<std::shared_ptr<GadgetStateMachineExtraData>>{effect});
}

// Both the speed curve and the stack curve are required. The stacks per terrain are read from the
// row once and kept behind a shared pointer to const, so generating a level does not rebuild the
// map.
StackGadgetStateMachineFactory::StackGadgetStateMachineFactory(
    const SerializedStackGadgetStateMachine& data, GadgetStateMachineType type)
    : AGadgetStateMachineFactory(std::make_shared<const std::remove_cvref_t<decltype(data)>>(data)),
      _speedBonusCurve(Required(data.BONUS_SPEED_CURVE,
                                "ERROR ATStackGadgetStateMachineFactory | Couldn't find speed curve")),
      _stackBonusCurve(Required(data.BONUS_STACK_CURVE,
                                "ERROR ATStackGadgetStateMachineFactory | Couldn't find stack curve")),
      _bonusUseCountCurve(Optional(data.BONUS_USE_COUNT_CURVE)),
      _bonusDistanceCurve(Optional(data.BONUS_DISTANCE_CURVE)),
      _stacksByTerrain(std::make_shared<const StackGadgetStateMachineExtraData::StacksByTerrain>(
          data.BonusStackByTerrain())),
      _bonusTerrain(data.BonusTerrain()),
      _type(type) {}

std::shared_ptr<GadgetStateMachineData> StackGadgetStateMachineFactory::GenerateStateMachineData(
    int32_t level) const {
    const float x = static_cast<float>(level);
    const auto& row = Data();
    // Only distance, use count and speed depend on the level. The stack curve is handed over
    // whole, not evaluated here, and the start and maximum counts are the row's columns at each
    // level.
    auto effect = std::make_shared<StackGadgetStateMachineExtraData>(
        GadgetStateMachineRemoteLink::Stack, _stackBonusCurve, row.START_STACKS_COUNT,
        row.MAX_STACKS_COUNT, _bonusTerrain, _stacksByTerrain,
        ValueAt(_bonusDistanceCurve, row.BONUS_DISTANCE, x),
        UseCountAt(_bonusUseCountCurve, row.BONUS_USE_COUNT, x),
        GameCurvesGetter::GetValueFromCurve(x, *_speedBonusCurve));
    return std::make_shared<GadgetStateMachineData>(
        row.GadgetId(), level, _type, SharedData(),
        std::vector<std::shared_ptr<GadgetStateMachineExtraData>>{effect});
}

// Resolves one required speed curve and two optional ones, and keeps the terrain where the effect
// acts apart from the terrain whose speed it borrows.
TerrainSwitchGadgetFactory::TerrainSwitchGadgetFactory(
    const SerializedTerrainSwitchGadgetStateMachine& data)
    : AGadgetStateMachineFactory(std::make_shared<const std::remove_cvref_t<decltype(data)>>(data)),
      _bonusCurve(Required(data.BONUS_SPEED_CURVE, kSpeedCurveMessage)),
      _bonusUseCountCurve(Optional(data.BONUS_USE_COUNT_CURVE)),
      _bonusDistanceCurve(Optional(data.BONUS_DISTANCE_CURVE)),
      _bonusTerrain(data.BonusTerrain()),
      _switchTerrain(data.SwitchTerrainStat()) {}

std::shared_ptr<GadgetStateMachineData> TerrainSwitchGadgetFactory::GenerateStateMachineData(
    int32_t level) const {
    const float x = static_cast<float>(level);
    const auto& row = Data();
    // The switch terrain does not vary with the level and goes straight to the effect as its last
    // argument.
    auto effect = std::make_shared<TerrainSwitchGadgetStateMachineExtraData>(
        _bonusTerrain, ValueAt(_bonusDistanceCurve, row.BONUS_DISTANCE, x),
        UseCountAt(_bonusUseCountCurve, row.BONUS_USE_COUNT, x),
        GameCurvesGetter::GetValueFromCurve(x, *_bonusCurve), _switchTerrain);
    return std::make_shared<GadgetStateMachineData>(
        row.GadgetId(), level, GadgetStateMachineType::TerrainSwitch, SharedData(),
        std::vector<std::shared_ptr<GadgetStateMachineExtraData>>{effect});
}

// ---------------------------------------------------------------------------------------------
// Rows

DeterministicTerrain TerrainFlags(bool run, bool swim, bool climb, bool fly) {
    // The array carries no names, so the order run, swim, climb, fly is all that tells Cast which
    // flag is which.
    const bool flags[] = {run, swim, climb, fly};
    return DeterministicTerrainUtility::Cast(flags);
}

// The constructor copies the row, so the factory may outlive it.
std::unique_ptr<IGadgetStateMachineFactory> SerializedBonusMalusGadgetStateMachine::GenerateFactory() const {
    return std::make_unique<BonusMalusGadgetStateMachineFactory>(*this);
}
std::unique_ptr<IGadgetStateMachineFactory> SerializedBoostGadgetStateMachine::GenerateFactory() const {
    return std::make_unique<BoostGadgetStateMachineFactory>(*this);
}
// The row is copied here as its full type and then converted to a pointer to the common charge
// row, so nothing is sliced off. The type argument selects the plain charge effect.
std::unique_ptr<IGadgetStateMachineFactory> SerializedLoadingGadgetStateMachine::GenerateFactory() const {
    return std::make_unique<ChargeGadgetStateMachineFactory>(
        std::make_shared<const SerializedLoadingGadgetStateMachine>(*this), GadgetStateMachineType::Loading);
}
// Takes the same path as the loading row, but this type makes the factory create the effect that
// scales its distance.
std::unique_ptr<IGadgetStateMachineFactory> SerializedLoadUnloadGadgetStateMachine::GenerateFactory() const {
    return std::make_unique<ChargeGadgetStateMachineFactory>(
        std::make_shared<const SerializedLoadUnloadGadgetStateMachine>(*this),
        GadgetStateMachineType::LoadUnload);
}
std::unique_ptr<IGadgetStateMachineFactory> SerializedTerrainSwitchGadgetStateMachine::GenerateFactory() const {
    return std::make_unique<TerrainSwitchGadgetFactory>(*this);
}
std::unique_ptr<IGadgetStateMachineFactory>
SerializedEvolutiveDistanceGadgetStateMachine::GenerateFactory() const {
    return std::make_unique<EvolutiveDistanceGadgetStateMachineFactory>(*this);
}
// The factory takes its type as an argument and passes it on to the generated data.
std::unique_ptr<IGadgetStateMachineFactory> SerializedStackGadgetStateMachine::GenerateFactory() const {
    return std::make_unique<StackGadgetStateMachineFactory>(*this, GadgetStateMachineType::Stack);
}

// The index counts from 0 while the columns count from 1, so index 2 reads BONUS_SPEED_CURVE_3.
// True means only that the index is valid; the id may still be empty.
bool SerializedBoostGadgetStateMachine::TryGetBonusSpeedCurve(int index, std::string& curve) const {
    const std::string* curves[] = {&BONUS_SPEED_CURVE_1, &BONUS_SPEED_CURVE_2, &BONUS_SPEED_CURVE_3};
    // The comma expression clears the output before returning false, so a caller's earlier value
    // cannot pass for a result.
    if (index < 0 || index > 2) return curve.clear(), false;
    curve = *curves[index];
    return true;
}

bool SerializedBoostGadgetStateMachine::TryGetBonusDistance(int index, float& distance) const {
    const float distances[] = {BONUS_DISTANCE_1, BONUS_DISTANCE_2, BONUS_DISTANCE_3};
    // A bad index also sets the distance to 0, so the output is defined on both paths.
    if (index < 0 || index > 2) return distance = 0, false;
    distance = distances[index];
    return true;
}

// Returns true with an empty id when the step has no distance curve, which Optional then turns
// into null.
bool SerializedBoostGadgetStateMachine::TryGetBonusDistanceCurve(int index, std::string& curve) const {
    const std::string* curves[] = {&BONUS_DISTANCE_CURVE_1, &BONUS_DISTANCE_CURVE_2,
                                   &BONUS_DISTANCE_CURVE_3};
    if (index < 0 || index > 2) return curve.clear(), false;
    curve = *curves[index];
    return true;
}

// Adds an entry for each of the four terrains even when its column is 0. The keys are single
// terrains, so a combination such as Run and Swim is not a key of its own.
StackGadgetStateMachineExtraData::StacksByTerrain SerializedStackGadgetStateMachine::BonusStackByTerrain() const {
    StackGadgetStateMachineExtraData::StacksByTerrain stacks;
    stacks[DeterministicTerrain::Run] = BONUS_STACK_RUN;
    stacks[DeterministicTerrain::Swim] = BONUS_STACK_SWIM;
    stacks[DeterministicTerrain::Climb] = BONUS_STACK_CLIMB;
    stacks[DeterministicTerrain::Fly] = BONUS_STACK_FLY;
    return stacks;
}

}  // namespace game::deterministic
