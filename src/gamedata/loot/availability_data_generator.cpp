#include "gamedata/loot/availability_data_generator.h"

#include "core/managers/game_manager.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_rarity_specs.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/requirement_kinds.h"
#include "gamedata/requirements/requirements_factory.h"
#include "progression/trophyroad/league.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "progression/trophyroad/trophy_road_requirements.h"
#include "gadgets/gadget_data_generator.h"

namespace game::gamedata {

REGISTER_DATA_GENERATOR(AvailabilityDataGenerator, "AvailabilityDataGenerator");

AvailabilityItem::AvailabilityItem(RequirementsFactory& factory,
                                   const SerializedAvailabilityPoolItem& row)
    : ItemId(row.ItemId()), _requirementsFactory(factory) {
    _requirementDict[AvailabilitySource::Default] =
        &factory.GetRequirement(row.DefaultPoolRequirementId());
    _requirementDict[AvailabilitySource::Event] =
        &factory.GetRequirement(row.EventPoolRequirementId());
    _requirementDict[AvailabilitySource::Offer] =
        &factory.GetRequirement(row.OfferPoolRequirementId());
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

std::shared_ptr<game::League> AvailabilityItem::GetLowestAvailableLeague() const {
    int32_t trophies = -1;
    for (const auto& requirement : *_requirementDict.at(AvailabilitySource::Default)) {
        int32_t value = -1;
        if (const auto* reached = dynamic_cast<const TrophyReachedRequirement*>(requirement.get()))
            value = reached->Value;
        else if (const auto* held = dynamic_cast<const TrophyRequirement*>(requirement.get()))
            value = held->Value;
        else if (const auto* league = dynamic_cast<const LeagueRequirement*>(requirement.get()))
            if (const auto found = league->GetLeague()) value = found->Trophies();
        // The first value stands whatever it is; later ones only lower it, and never to 0.
        if (trophies == -1 || (value > 0 && value < trophies)) trophies = value;
    }
    if (trophies < 1) return nullptr;
    GameManager* game = GameManager::Instance();
    TrophyRoadManager* road = game ? game->GetManager<TrophyRoadManager>() : nullptr;
    return road ? road->GetLeagueFromTrophies(trophies) : nullptr;
}

AvailabilityGadget::AvailabilityGadget(RequirementsFactory& factory,
                                       const SerializedAvailabilityPoolItem& row,
                                       std::shared_ptr<game::Equipment> equipment)
    : AvailabilityItem(factory, row), Equipment(std::move(equipment)) {
    if (Equipment->equipmentRarity()) Rarity = Equipment->equipmentRarity()->id;
}

bool AvailabilityGadget::IsNotOwned() const { return Equipment->IsLocked(); }

AvailabilityCoachIcon::AvailabilityCoachIcon(RequirementsFactory& factory,
                                             const SerializedAvailabilityPoolItem& row,
                                             game::CoachIconData icon)
    : AvailabilityItem(factory, row), CoachIconItemData(std::move(icon)) {}

bool AvailabilityCoachIcon::IsNotOwned() const {
    if (const auto* icons = CoachIconInventoryManager::Instance()) return !icons->IsOwned(ItemId);
    // Tools without the main scene read the inventory itself.
    const auto factory = RequirementsFactory::Current();
    return !factory || factory->GetQuantity(ItemId) < 1;
}

bool AvailabilityDataGenerator::TryGenerateAvailabilityGadget(
    const SerializedAvailabilityPoolItem& row, std::shared_ptr<AvailabilityGadget>& item) {
    const auto gadget = _idToEquipment.find(row.ITEM_ID);
    if (gadget == _idToEquipment.end()) return false;
    item = std::make_shared<AvailabilityGadget>(*_requirementsFactory, row, gadget->second);
    return true;
}

bool AvailabilityDataGenerator::TryGenerateAvailabilityCoachIcon(
    const SerializedAvailabilityPoolItem& row, std::shared_ptr<AvailabilityCoachIcon>& item) {
    const auto data = GameDataLoader::GetGameData();
    if (!data) return false;
    for (const auto& icon : *data->CoachIconConfig().SerializedCoachIconItems) {
        if (icon.ITEM_ID != row.ITEM_ID) continue;
        item = std::make_shared<AvailabilityCoachIcon>(
            *_requirementsFactory, row,
            game::CoachIconData{icon.ITEM_ID, icon.WEIGHT, icon.REQUIREMENTS,
                                icon.SHOW_REQUIREMENTS, icon.ADDRESSABLE});
        return true;
    }
    return false;
}

void AvailabilityDataGenerator::Initialize() {
    _gadgets.items.clear();
    _coachIcons.items.clear();
    const auto data = GameDataLoader::GetGameData();
    _requirementsFactory = RequirementsFactory::Current();
    if (!data || !_requirementsFactory) return;
    _availabilityConfig = data->AvailabilityConfig();
    const auto gadgets = DataClassGenerator::GetDataGenerator<deterministic::GadgetDataGenerator>();
    _idToEquipment = gadgets ? gadgets->GadgetsByStringId()
                             : engine::OrderedMap<std::string, std::shared_ptr<game::Equipment>>();
    _gadgets.Build(*_availabilityConfig.GadgetItems, [this](const auto& row, auto& item) {
        return TryGenerateAvailabilityGadget(row, item);
    });
    _coachIcons.Build(*_availabilityConfig.CoachIconItems, [this](const auto& row, auto& item) {
        return TryGenerateAvailabilityCoachIcon(row, item);
    });
}

}  // namespace game::gamedata
