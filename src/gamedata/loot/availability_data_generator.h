#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gamedata/data_class_generator.h"
#include "gamedata/loot/loot_pool_item_selector.h"
#include "gamedata/requirements/requirement.h"
#include "gamedata/tables/collection_tables.h"

namespace game {
class Equipment;
}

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

    std::string ItemId;
    /// The rarity's name; empty for kinds without one.
    std::string Rarity;

private:
    std::map<AvailabilitySource, const RequirementList*> _requirementDict;
    RequirementsFactory& _requirementsFactory;
};

/// A gadget: owned once it is no longer locked.
class AvailabilityGadget final : public AvailabilityItem {
public:
    AvailabilityGadget(RequirementsFactory& factory, const SerializedAvailabilityPoolItem& row,
                       std::shared_ptr<game::Equipment> equipment);
    bool IsNotOwned() const override;
    std::shared_ptr<game::Equipment> Equipment;
};

/// The availability items of one kind, in table order.
template <class T>
class AvailabilityList {
public:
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
/// are known. Runs after the requirements factory and the gadget data generator.
class AvailabilityDataGenerator : public DataClassGenerator {
public:
    static constexpr const char* LOG_EMITTER = "AvailabilityDataGenerator";

    void Initialize() override;

    const AvailabilityList<AvailabilityGadget>& GadgetAvailabilities() const { return _gadgets; }
    // TODO(collection): the skin, emoji and coach icon lists, from the skin service and the emoji
    // and coach icon generators, once they exist.

private:
    AvailabilityConfig _availabilityConfig;
    AvailabilityList<AvailabilityGadget> _gadgets;
};

}  // namespace game::gamedata
