#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "gamedata/operation_util.h"

namespace game {
class Equipment;
class GadgetCatalogue;
}  // namespace game

namespace game::events {

/// Which gadgets a race modifier concerns.
enum class AffectedEquipmentType : int32_t { Category = 0, Rarity = 1, Any = 2, GadgetLevel = 3 };
/// What a race modifier changes.
enum class ModifierBonusType : int32_t {
    Speed = 0,
    Uses = 1,
    RawSpeed = 2,
    AddUses = 3,
    RawDistance = 4
};

/// Everything a display modifier is made from.
struct ModifierConstructorParameters {
    std::string Id;
    ModifierBonusType BonusType = ModifierBonusType::Speed;
    AffectedEquipmentType Type = AffectedEquipmentType::Category;
    std::string RestrictionValue;
    gamedata::ComparisonOperation Operation = gamedata::ComparisonOperation::Equal;
    std::vector<std::shared_ptr<Equipment>> Equipments;
    std::string IconId;
    std::string LocalizationKey;
    float BonusValue = 0;
};

/// A race modifier as the screens show it: its texts, icon and the gadgets it concerns.
class Modifier {
public:
    /// `unlocked` answers the player's gadgets for a level restriction, which is worked out
    /// afresh whenever it is asked for.
    Modifier(const ModifierConstructorParameters& parameters,
             std::weak_ptr<const GadgetCatalogue> unlocked);
    virtual ~Modifier() = default;

    const std::string& Id() const { return _id; }
    ModifierBonusType BonusType() const { return _bonusType; }
    AffectedEquipmentType Type() const { return _type; }
    const std::string& RestrictionValue() const { return _restrictionValue; }
    gamedata::ComparisonOperation Operation() const { return _operation; }
    const std::string& IconId() const { return _iconId; }
    /// The translated localisation key.
    const std::string& Name() const { return _name; }
    /// The concerned gadgets by numeric id; for a level restriction, the unlocked gadgets
    /// whose level stands in the relation now (none when the value is not an integer).
    const engine::OrderedMap<int32_t, std::shared_ptr<Equipment>>& ConcernedEquipmentsDictionary()
        const;
    std::vector<std::shared_ptr<Equipment>> ConcernedEquipments() const;
    /// Numeric ids of the concerned gadgets, in the dictionary's order.
    std::vector<int32_t> ConcernedGadgetIds() const;
    /// Rebuilds a level restriction's gadgets from the player's collection as it is now; other
    /// restrictions keep the gadgets they were made with. Every read of the gadgets runs it, so
    /// two reads of one modifier must not overlap.
    void UpdateEquipmentsIfNeeded() const;

private:
    std::string _id;
    ModifierBonusType _bonusType;
    AffectedEquipmentType _type;
    std::string _restrictionValue;
    gamedata::ComparisonOperation _operation;
    std::string _iconId;
    std::string _name;
    mutable engine::OrderedMap<int32_t, std::shared_ptr<Equipment>> _concernedEquipments;
    std::weak_ptr<const GadgetCatalogue> _unlocked;
};

/// A display modifier with the one amount it shows.
template <class T>
class AValueModifier : public Modifier {
public:
    AValueModifier(const ModifierConstructorParameters& parameters,
                   std::weak_ptr<const GadgetCatalogue> unlocked, T value)
        : Modifier(parameters, std::move(unlocked)), _value(value) {}

protected:
    T _value;
};

/// A speed factor: 1.1 shows ten percent more.
class SpeedModifier : public AValueModifier<float> {
public:
    using AValueModifier::AValueModifier;
    float SpeedValue() const { return _value; }
};

/// Speed added in track units per second.
class RawSpeedModifier : public AValueModifier<float> {
public:
    using AValueModifier::AValueModifier;
    float SpeedValue() const { return _value; }
};

/// A use count that replaces the gadget's own.
class UseCountModifier : public AValueModifier<int32_t> {
public:
    using AValueModifier::AValueModifier;
    int32_t UseNumber() const { return _value; }
};

/// Uses added to the gadget's own: a use count whose number adds to the gadget's instead of
/// replacing it.
class AddUseCountModifier : public UseCountModifier {
public:
    using UseCountModifier::UseCountModifier;
};

/// Distance added in track units.
class RawDistanceModifier : public AValueModifier<float> {
public:
    using AValueModifier::AValueModifier;
    float DistanceValue() const { return _value; }
};

}  // namespace game::events
