#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "gamedata/data_class_generator.h"
#include "gamedata/loot/loot_pool_item_selector.h"
#include "gamedata/requirements/requirement.h"
#include "gamedata/tables/collection_tables.h"

namespace game {
class League;
}  // namespace game

namespace game::gamedata {

/// Whether one collectible may be handed out, and to whom: a requirement per source.
class AvailabilityItem {
public:
    AvailabilityItem(RequirementsFactory& factory, const SerializedAvailabilityPoolItem& row);
    virtual ~AvailabilityItem() = default;
    virtual bool IsNotOwned() const = 0;

    /// A new item is allowed from the source now, not owned and not in the batch being granted;
    /// an owned one is owned already or in that batch. Requirements count for new items only.
    bool IsValid(AvailabilitySource source, bool lookForNewItem,
                 const std::vector<std::string>* currentBatch, const std::string& rarity);
    /// The league whose trophies the default source's requirement first asks for, for screens
    /// that show the item as a league unlock; none when it is not tied to trophies.
    std::shared_ptr<game::League> GetLowestAvailableLeague() const;

    std::string ItemId;
    /// The rarity's name; empty for kinds without one.
    std::string Rarity;

private:
    std::map<AvailabilitySource, const RequirementList*> _requirementDict;
    RequirementsFactory& _requirementsFactory;
};

/// A gadget, as the gadgets' collectible kind tells it: owned once it is no longer locked.
class AvailabilityGadget final : public AvailabilityItem {
public:
    AvailabilityGadget(RequirementsFactory& factory, const SerializedAvailabilityPoolItem& row,
                       std::string rarity);
    bool IsNotOwned() const override;
};

/// A coach icon: owned once the coach icons' collectible kind says so, or, while that kind
/// cannot tell (tools without the main scene), once the player's inventory holds one. Coach
/// icons have no rarity, so a rarity filter never lets one through.
class AvailabilityCoachIcon final : public AvailabilityItem {
public:
    AvailabilityCoachIcon(RequirementsFactory& factory, const SerializedAvailabilityPoolItem& row,
                          CoachIconData icon);
    bool IsNotOwned() const override;
    CoachIconData CoachIconItemData;
};

/// A skin or an emoji: known and owned as the collectible kind of its name tells it, with the
/// rarity that kind gives.
class AvailabilityCollectible final : public AvailabilityItem {
public:
    AvailabilityCollectible(RequirementsFactory& factory, const SerializedAvailabilityPoolItem& row,
                            std::string kind, std::string rarity);
    bool IsNotOwned() const override;

private:
    std::string _kind;
};

/// The availability items of one kind, in table order.
template <class T>
class AvailabilityList {
public:
    /// Makes the item of a row; false leaves the row out.
    using ItemGenerator =
        std::function<bool(const SerializedAvailabilityPoolItem& row, std::shared_ptr<T>& item)>;

    /// The items of the rows that the generator accepts, in row order.
    void Build(const std::vector<SerializedAvailabilityPoolItem>& rows,
               const ItemGenerator& generator) {
        items.clear();
        for (const auto& row : rows) {
            std::shared_ptr<T> item;
            if (generator(row, item)) items.push_back(std::move(item));
        }
    }

    std::vector<std::shared_ptr<T>> items;
    const std::vector<std::shared_ptr<T>>& Items() const { return items; }

    bool HasAnyItem(AvailabilitySource source, bool lookForNewItem,
                    const std::vector<std::string>* batch, const std::string& rarity) const {
        for (const auto& item : items) {
            if (item->IsValid(source, lookForNewItem, batch, rarity)) return true;
        }
        return false;
    }
    std::vector<std::shared_ptr<T>> GetAllValidItem(AvailabilitySource source, bool lookForNewItem,
                                                    const std::vector<std::string>* batch,
                                                    const std::string& rarity) const {
        std::vector<std::shared_ptr<T>> valid;
        for (const auto& item : items) {
            if (item->IsValid(source, lookForNewItem, batch, rarity)) valid.push_back(item);
        }
        return valid;
    }
};

/// Builds the availability of every collectible from the availability tables, once the gadgets
/// are known. Runs after the requirements factory and the gadget data generator; gadgets are
/// those the gadgets' collectible kind knows, coach icons those of the COACH_ICON table as merged
/// with the live operations.
class AvailabilityDataGenerator : public DataClassGenerator {
public:
    static constexpr const char* LOG_EMITTER = "AvailabilityDataGenerator";

    void Initialize() override;

    const AvailabilityList<AvailabilityGadget>& GadgetAvailabilities() const { return _gadgets; }
    const AvailabilityList<AvailabilityCoachIcon>& CoachIconAvailabilities() const {
        return _coachIcons;
    }
    /// Skins of SKIN_POOLS that the skins' collectible kind knows.
    const AvailabilityList<AvailabilityCollectible>& SkinAvailabilities() const { return _skins; }
    /// Emojis of EMOJI_POOLS that the emojis' collectible kind knows.
    const AvailabilityList<AvailabilityCollectible>& EmojiAvailabilities() const { return _emojis; }

    /// A row of a known gadget.
    bool TryGenerateAvailabilityGadget(const SerializedAvailabilityPoolItem& row,
                                       std::shared_ptr<AvailabilityGadget>& item);
    /// A row of a coach icon that the COACH_ICON table holds.
    bool TryGenerateAvailabilityCoachIcon(const SerializedAvailabilityPoolItem& row,
                                          std::shared_ptr<AvailabilityCoachIcon>& item);

private:
    AvailabilityConfig _availabilityConfig;
    std::shared_ptr<RequirementsFactory> _requirementsFactory;
    AvailabilityList<AvailabilityGadget> _gadgets;
    AvailabilityList<AvailabilityCoachIcon> _coachIcons;
    AvailabilityList<AvailabilityCollectible> _skins;
    AvailabilityList<AvailabilityCollectible> _emojis;
};

}  // namespace game::gamedata
