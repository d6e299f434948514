#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"

namespace game {

class Rarity;

namespace deterministic {
struct Rarity;
}

/// A gadget rarity: the level a gadget of it starts at, its highest level, and the tokens and
/// gold each level step takes, derived from the two curves that its row of the balancing's
/// GADGET_RARITIES table names. An authored data asset that lives for the whole run.
///
/// The milestones are read once, on first use after the balancing has loaded, and kept for the
/// process. Main thread only.
class EquipmentRaritySpecs : public engine::Object {
public:
    static constexpr const char* LOG_EMITTER = "EquipmentRaritySpecs";
    /// Where the gadget rarity assets are authored, one file per rarity.
    static constexpr const char* FOLDER = "Gadgets/Rarities";

    /// One level step: `level` is the level it reaches; `token` and `cost` are what that one
    /// step takes (not running totals).
    struct Milestone {
        int32_t level = 0;
        int32_t token = 0;
        int32_t cost = 0;
    };

    /// The milestones, read from the balancing on first use; empty when the rarity's row or one
    /// of its curves is missing (logged).
    const std::vector<Milestone>& LevelMilestones() const;
    /// Whether the balancing gave this rarity any milestone.
    bool HasMilestones() const { return !LevelMilestones().empty(); }
    const Rarity* LinkedRarity() const { return rarity.Get(); }
    const std::string& Id() const { return id; }
    int32_t TokenValue() const { return tokenValue; }

    /// 1 without milestones.
    int32_t StartingLevel() const;
    int32_t MaxLevel() const;
    /// True at and above `MaxLevel`.
    bool IsMaxLevel(int32_t level) const;
    /// Enough tokens for the step from `level`: false below the start, true at max level.
    bool IsOverMilestone(int32_t level, int32_t tokenCount) const;
    /// What the step from `level` to the next takes; 0 at max level. A level below the start
    /// asks for the first step.
    int32_t GetNextMilestoneToken(int32_t level) const;
    int32_t GetNextMilestoneCost(int32_t level) const;
    /// What the step that reached `level` took; 0 at or below the start level.
    int32_t GetMilestoneToken(int32_t level) const;
    int32_t GetMilestoneCost(int32_t level) const;

    /// 0 for the same asset, 1 against none, else by starting level.
    int CompareTo(const EquipmentRaritySpecs* other) const;
    /// The asset's name in upper case.
    std::string ToString() const;

    /// The grade the race simulation compares gadgets by: the id and the token value.
    const std::shared_ptr<const deterministic::Rarity>& SimulationRarity() const;

    /// Every gadget rarity authored, loaded on first call, by ascending token value; of two
    /// with one token value only the first loaded is kept.
    static const std::vector<engine::Ref<EquipmentRaritySpecs>>& AllRarity();
    /// The registered rarities whose token value is at least (at most) `rarity`'s.
    static std::vector<const EquipmentRaritySpecs*> GetAllRarityHigherOrEqual(
        const EquipmentRaritySpecs& rarity);
    static std::vector<const EquipmentRaritySpecs*> GetAllRarityLowerOrEqual(
        const EquipmentRaritySpecs& rarity);
    /// The registered rarity of that id, exactly; null when there is none.
    static EquipmentRaritySpecs* FindById(std::string_view id);

    /// Forgets the milestones, so that the next question reads the balancing again (tests and
    /// developer tools; the game keeps them for the process).
    void ResetMilestones() const { _levelMilestones.reset(); }

    std::string id;
    engine::Ref<Rarity> rarity;
    int32_t tokenValue = 0;
    /// Sprite addresses: owned and locked card backgrounds, the card's back and front.
    std::string unlockedBg;
    std::string lockedBg;
    std::string cardBg;
    std::string cardFg;

private:
    REFLECT(EquipmentRaritySpecs);

    std::vector<Milestone> GetLevelMilestones() const;
    const Milestone* Step(int32_t index) const;

    mutable std::unique_ptr<std::vector<Milestone>> _levelMilestones;
    mutable std::shared_ptr<const deterministic::Rarity> _simulationRarity;
};

}  // namespace game
