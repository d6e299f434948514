#include "gamedata/loot/availability_data_generator.h"

#include "gadgets/equipment.h"
#include "gadgets/equipment_rarity_specs.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/requirements_factory.h"
#include "race/simulation/catalogue/gadget_data_generator.h"

namespace game::gamedata {

REGISTER_DATA_GENERATOR(AvailabilityDataGenerator, "AvailabilityDataGenerator");

AvailabilityItem::AvailabilityItem(RequirementsFactory& factory,
                                   const SerializedAvailabilityPoolItem& row)
    : ItemId(row.ITEM_ID), _requirementsFactory(factory) {
    _requirementDict[AvailabilitySource::Default] = &factory.GetRequirement(row.DEFAULT_POOL);
    _requirementDict[AvailabilitySource::Event] = &factory.GetRequirement(row.EVENT_POOL);
    _requirementDict[AvailabilitySource::Offer] = &factory.GetRequirement(row.OFFER_POOL);
}

bool AvailabilityItem::IsValid(AvailabilitySource source, bool lookForNewItem,
                               const std::vector<std::string>* currentBatch,
                               const std::string& rarity) {
    if (!rarity.empty() && Rarity != rarity) return false;
    if (lookForNewItem && !_requirementsFactory.IsValid(*_requirementDict.at(source))) return false;
    if (!IsNotOwned()) return !lookForNewItem;
    if (!currentBatch) return lookForNewItem;
    // A substring test: an item counts as in the batch when a granted id contains its id.
    bool inBatch = false;
    for (const auto& held : *currentBatch)
        inBatch = inBatch || held.find(ItemId) != std::string::npos;
    return lookForNewItem ? !inBatch : inBatch;
}

AvailabilityGadget::AvailabilityGadget(RequirementsFactory& factory,
                                       const SerializedAvailabilityPoolItem& row,
                                       std::shared_ptr<game::Equipment> equipment)
    : AvailabilityItem(factory, row), Equipment(std::move(equipment)) {
    if (Equipment->equipmentRarity()) Rarity = Equipment->equipmentRarity()->id;
}

bool AvailabilityGadget::IsNotOwned() const { return Equipment->IsLocked(); }

void AvailabilityDataGenerator::Initialize() {
    _gadgets.items.clear();
    const auto data = GameDataLoader::GetGameData();
    const auto factory = RequirementsFactory::Current();
    const auto gadgets = DataClassGenerator::GetDataGenerator<deterministic::GadgetDataGenerator>();
    if (!data || !factory || !gadgets) return;
    _availabilityConfig = data->AvailabilityConfig();
    const auto& byId = gadgets->GadgetsByStringId();
    for (const auto& row : *_availabilityConfig.GadgetItems) {
        const auto gadget = byId.find(row.ITEM_ID);
        if (gadget == byId.end()) continue;
        _gadgets.items.push_back(
            std::make_shared<AvailabilityGadget>(*factory, row, gadget->second));
    }
}

}  // namespace game::gamedata
