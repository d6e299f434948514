#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "race/simulation/core/competitor.h"
#include "race/simulation/gadgets/gadget_extra_data.h"

namespace game::deterministic {

/// A gadget rarity grade: ordered by its sort order, equal when the names are. The simulation
/// names no manager: the game hands it one record per grade of its rarities.
struct Rarity {
    std::string name;
    int32_t sortOrder = 0;

    std::string ToString() const { return name; }
    friend bool operator==(const Rarity& a, const Rarity& b) { return a.name == b.name; }
};

/// What every record made for one gadget shares: its id, rarity and tag.
struct GadgetSharedData {
    GadgetSharedData() = default;
    GadgetSharedData(std::string gadgetId, std::shared_ptr<const Rarity> rarity,
                     std::optional<std::string> tagId)
        : GadgetId(std::move(gadgetId)), Rarity(std::move(rarity)), TagId(std::move(tagId)) {}

    std::string GadgetId;
    std::shared_ptr<const struct Rarity> Rarity;
    /// Absent when the gadget has no GADGETS row.
    std::optional<std::string> TagId;
};

class IDeterministicGadgetModifier;

/// A gadget's simulation record for one race (or one screen): its kind, level, rarity and tag,
/// and the numbers of each of its effects by role.
class GadgetStateMachineData : public IDeterministicData {
public:
    /// Throws std::invalid_argument for two effects with one role.
    GadgetStateMachineData(std::string id, int32_t gadgetLevel, GadgetStateMachineType type,
                           const GadgetSharedData& sharedData,
                           std::vector<std::shared_ptr<GadgetStateMachineExtraData>> extraData);

    /// The effect of a role when it is a T.
    template <class T = GadgetStateMachineExtraData>
    bool TryGetExtraData(GadgetStateMachineRemoteLink link, std::shared_ptr<T>& data) const {
        const auto found = ExtraDataDict.find(link);
        data = found == ExtraDataDict.end() ? nullptr : std::dynamic_pointer_cast<T>(found->second);
        return data != nullptr;
    }
    std::string ToString() const;

    std::string Id;
    GadgetStateMachineType Type;
    engine::OrderedMap<GadgetStateMachineRemoteLink, std::shared_ptr<GadgetStateMachineExtraData>>
        ExtraDataDict;
    /// The terrains on which no effect acts.
    DeterministicTerrain NoBonusTerrain = kAnyTerrain;
    std::shared_ptr<const Rarity> GadgetRarity;
    int32_t GadgetLevel;
    std::optional<std::string> GadgetTagId;
    std::vector<std::shared_ptr<const IDeterministicGadgetModifier>> AppliedModifierList;
};

/// Produces a gadget's record for a level, afresh on every call.
class IGadgetStateMachineFactory {
public:
    virtual ~IGadgetStateMachineFactory() = default;
    virtual std::shared_ptr<GadgetStateMachineData> GenerateStateMachineData(int32_t level) const = 0;
};

/// A race modifier seen from the record it was applied to.
class IDeterministicGadgetModifier {
public:
    virtual ~IDeterministicGadgetModifier() = default;
    virtual const std::string& ID() const = 0;
};

}  // namespace game::deterministic
