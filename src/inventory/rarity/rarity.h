#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"

namespace game::deterministic {
struct Rarity;
}

namespace game {

class IInventoryResource;

/// A grade of collectibles and rewards (common, rare, epic, legendary...): its colours, id,
/// name term, sprites and rank. An authored data asset that lives for the whole run.
class Rarity : public engine::Object {
public:
    static constexpr int32_t MAX_RARITY = 4;

    const engine::render::Color& RarityColor() const { return rarityColor; }
    const engine::render::Color& SecondaryColor() const { return secondaryColor; }
    const std::string& RarityId() const { return rarity; }
    const std::string& LocalizedKey() const { return localizedKey; }
    const std::string& MiniSprite() const { return miniSprite; }
    const std::string& OutlineSprite() const { return outlineSprite; }
    const std::string& EmojiBubble() const { return emojiBubble; }
    int32_t SortOrder() const { return sortOrder; }

    /// 0 for the same asset, 1 when `other` is missing, else by sort order ascending.
    int CompareTo(const Rarity* other) const;
    /// True for the very same asset or one sorting at the same place; false against none.
    bool Equals(const Rarity* other) const;
    size_t HashCode() const;

    /// Both missing or the same asset, or else equal ids (exact); unequal when one is missing.
    static bool Same(const Rarity* a, const Rarity* b);

    engine::render::Color rarityColor;
    engine::render::Color secondaryColor;
    std::string rarity;
    std::string localizedKey;
    std::string miniSprite;
    std::string outlineSprite;
    std::string emojiBubble;
    int32_t sortOrder = 0;

private:
    REFLECT(Rarity);
};

/// What carries a rarity: gadgets, skins, emojis and rarity-bearing rewards. Items order by
/// their rarities, then by their own order among items of one rarity.
class IRarityItem {
public:
    virtual ~IRarityItem() = default;
    virtual const Rarity* RarityLink() const = 0;
    virtual int32_t RaritySortOrder() const = 0;
    /// By rarity, then by own order against the other's; 1 against a missing item.
    virtual int CompareTo(const IRarityItem* other) const;
};

/// The grade a gadget or training card carries, as the rarity tables list it.
struct RaritySpecs {
    engine::Ref<Rarity> rarity;
};

/// Finds the game's rarities by id, by fragment of an id, for chests, gadgets and trainings,
/// and names the reward theme of a resource. A data-asset manager holding authored data only.
class RarityManager : public AScriptableManager {
public:
    static constexpr const char* DEFAULT_RARITY_ID = "Default";

    /// The started manager, or null.
    static RarityManager* Instance();

    /// The generic rarity whose id equals `id`, case ignored; null when none.
    const Rarity* GetRarity(std::string_view id) const;
    /// The first generic rarity whose id is contained in `id`, case ignored.
    const Rarity* FindRarity(std::string_view id) const;
    /// The same, case-sensitive.
    bool TryFindRarity(std::string_view id, const Rarity*& rarity) const;
    const RaritySpecs* GetEquipmentRarity(std::string_view id) const;
    const RaritySpecs* GetTrainingRarity(std::string_view id) const;
    /// The first rarity of `rarities` whose id equals `id` exactly.
    static const Rarity* GetRarity(std::string_view id,
                                   const std::vector<engine::Ref<Rarity>>& rarities);
    /// "big" chests are the second rarity, "mega" the third, else by fragment, else the first.
    const Rarity* GetChestRarity(std::string_view chestId) const;
    /// Index of the gadget rarity of that id in the gadget specifications; -1 when absent.
    int GetEquipmentRarityIndex(std::string_view rarityId) const;
    int GetTrainingRarityIndex(std::string_view rarityId) const;
    /// The rarity theme of a reward's gadget, skin or emoji; "Default" for anything else.
    std::string GetRarityThemeFromResource(const IInventoryResource* inventoryResource) const;
    /// The reward picture named at `index` of the rarity list; empty past its end.
    std::string GetRewardAssetPerRarity(int index) const;

    const std::vector<engine::Ref<Rarity>>& GenericRarities() const { return _genericRarities; }

    /// The race simulation's grade record of a generic rarity, or null; what the simulation's
    /// data generators are handed.
    std::shared_ptr<const deterministic::Rarity> SimulationRarity(std::string_view id) const;
    /// `SimulationRarity` as a look-up for the simulation's generators; it asks the manager
    /// started at the time of the call, and finds nothing without one.
    static std::function<std::shared_ptr<const deterministic::Rarity>(const std::string&)>
    SimulationRarityLookup();

    std::vector<engine::Ref<Rarity>> _genericRarities;
    std::vector<RaritySpecs> _equipmentRarities;
    std::vector<RaritySpecs> _trainingRarities;
    std::vector<std::string> _rewardAssetRarities;

    /// Forgets the started manager.
    void DoDestroy() override;

protected:
    void OnStart() override;

private:
    REFLECT(RarityManager);

    mutable std::vector<std::shared_ptr<const deterministic::Rarity>> _simulationRarities;
};

}  // namespace game
