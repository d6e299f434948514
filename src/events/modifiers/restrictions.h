#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "gamedata/data_class_generator.h"
#include "gamedata/operation_util.h"

namespace game {
class Equipment;
class EquipmentRaritySpecs;
class GadgetCatalogue;
}  // namespace game
namespace game::gamedata {
struct SerializedRestrictionItem;
}

namespace game::events {

using EquipmentList = std::vector<std::shared_ptr<Equipment>>;

/// One row of a restriction id: the gadgets a race of an event level allows. A hard row
/// (rarity, category) cannot be met by the player; a soft one (gadget level) can, by upgrading.
class Restriction {
public:
    Restriction(std::string id, EquipmentList equipments, std::string restrictionValue,
                gamedata::ComparisonOperation operation, bool isHard);
    virtual ~Restriction() = default;

    /// The restriction id the row belongs to.
    const std::string& Id() const { return _id; }
    /// The row's value: a rarity name, a tag or a level.
    const std::string& RestrictionID() const { return _restrictionId; }
    gamedata::ComparisonOperation Operation() const { return _operation; }
    bool IsHard() const { return _isHard; }
    const EquipmentList& Equipments() const { return _equipments; }
    void SetEquipments(EquipmentList equipments) { _equipments = std::move(equipments); }

    /// The value as the player reads it.
    virtual std::string LocalizedRestrictionValue() const = 0;
    /// The gadgets the row allows now.
    virtual const EquipmentList& GetEquipments() { return _equipments; }

protected:
    EquipmentList _equipments;

private:
    std::string _id;
    std::string _restrictionId;
    gamedata::ComparisonOperation _operation;
    bool _isHard;
};

/// A row whose gadgets follow the player's collection: worked out again at every read.
class DynamicRestriction : public Restriction {
public:
    using Restriction::Restriction;
    const EquipmentList& GetEquipments() override;
    virtual void UpdateRestriction() = 0;
};

/// Gadgets whose rarity stands in the relation to a rarity (by its starting level).
class RarityRestriction : public Restriction {
public:
    RarityRestriction(std::string id, EquipmentList equipments, std::string value,
                      gamedata::ComparisonOperation operation, const EquipmentRaritySpecs* rarity);
    const EquipmentRaritySpecs* Rarity() const { return _rarity; }
    std::string LocalizedRestrictionValue() const override;

private:
    const EquipmentRaritySpecs* _rarity;
};

/// Gadgets carrying a tag; the operation is kept but does not take part.
class TagRestriction : public Restriction {
public:
    TagRestriction(std::string id, EquipmentList equipments, gamedata::ComparisonOperation operation,
                   std::string tag);
    const std::string& Tag() const { return _tag; }
    std::string LocalizedRestrictionValue() const override;

private:
    std::string _tag;
};

/// The player's unlocked gadgets whose level stands in the relation to the value.
class GadgetLevelRestriction : public DynamicRestriction {
public:
    static constexpr const char* AtLeastLevelX = "AT_LEAST_LEVEL";

    /// Throws std::invalid_argument when the value is not a decimal integer. `unlocked` answers
    /// the gadgets when no gadget manager runs (the game data's own catalogue).
    GadgetLevelRestriction(std::string id, const std::string& value,
                           gamedata::ComparisonOperation operation,
                           std::shared_ptr<const GadgetCatalogue> unlocked);
    int32_t RestrictionValue() const { return _restrictionValue; }
    std::string LocalizedRestrictionValue() const override { return _localized; }
    void UpdateRestriction() override;

private:
    int32_t _restrictionValue = 0;
    std::string _localized;
    std::shared_ptr<const GadgetCatalogue> _unlocked;
};

/// Builds the gadget restrictions of the RESTRICTIONS rows at load, grouped by restriction id
/// in table order, and answers which gadgets an id allows and which it keeps out only softly.
/// Main thread only.
class RestrictionDataGenerator : public gamedata::DataClassGenerator {
public:
    static constexpr const char* RarityRestrictionKey = "rarity";
    static constexpr const char* TagRestrictionKey = "category";
    static constexpr const char* GadgetLevelRestrictionKey = "gadgetlevel";

    using RestrictionList = std::vector<std::shared_ptr<Restriction>>;
    using RestrictionMap = engine::OrderedMap<std::string, RestrictionList>;

    /// Rebuilds every restriction; a row it cannot read stops it with an error naming the
    /// table, the row and the column, and leaves the restrictions as they were.
    void Initialize() override;
    /// The same from rows and gadgets given (tools and tests).
    void Build(const std::vector<gamedata::SerializedRestrictionItem>& rows,
               const EquipmentList& allGadgets);

    const RestrictionMap& Restrictions() const { return _restrictions; }
    /// The restriction rows of an id; throws as the queries do.
    const RestrictionList& RestrictionsOf(const std::string& restrictionId) const;

    /// The gadgets every restriction of the id allows. Throws
    /// gamedata::UnknownImportedValueException for an unknown id and std::invalid_argument for
    /// an id without rows.
    EquipmentList GetAllowedEquipmentsByRestriction(const std::string& restrictionId) const;
    static EquipmentList GetAllowedEquipmentsByRestriction(const RestrictionList& restrictions);
    /// Those of `disallowed` that only soft rows keep out; true when there is one.
    bool TryGetSoftDisallowedByRestriction(const std::string& restrictionId,
                                           const EquipmentList& disallowed,
                                           EquipmentList& softDisallowed) const;
    static bool TryGetSoftDisallowedByRestriction(const RestrictionList& restrictions,
                                                  const EquipmentList& disallowed,
                                                  EquipmentList& softDisallowed);

private:
    RestrictionMap _restrictions;
    std::shared_ptr<GadgetCatalogue> _catalogue;
};

}  // namespace game::events
