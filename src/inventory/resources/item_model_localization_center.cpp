/*
 * Turns an inventory resource into display text, either its own name or the name of its kind. A
 * name is sought from the most specific source to the most general: the resource itself, then
 * chest or emoji data, and at the end the translation of its id. That final step goes through a
 * dictionary that belongs to one language and is emptied once the current language differs. Names
 * of chests and kinds bypass the dictionary.
 */
#include "inventory/resources/item_model_localization_center.h"

#include "engine/reflect/type_registry.h"
#include "engine/text/terms.h"
#include "engine/text/unicode.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/live_ops.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/inventory_collectibles.h"
#include "inventory/resources/resource_kinds.h"

namespace game::gamedata {

REGISTER_TYPE(ItemModelLocalizationCenter, engine::Object) {}

namespace {

AdditionalMultiplierType KindOf(MultiplierType type) {
    switch (type) {
        case MultiplierType::Gadget:
            return AdditionalMultiplierType::Gadget;
        case MultiplierType::Training:
            return AdditionalMultiplierType::Training;
        default:
            return AdditionalMultiplierType::SoftCurrency;
    }
}

}  // namespace

std::string ItemModelLocalizationCenter::GetChestNameById(const std::string& chestId) {
    // No loaded game data and no row for the id both give the empty text, so a caller can't tell
    // the two apart.
    const auto data = GameDataLoader::GetGameData();
    if (!data) return "";
    const auto& chests = data->ChestConfig().ChestDatas();
    const auto chest = chests.find(chestId);
    if (chest == chests.end()) return "";
    return engine::Terms::Get(chest->second.SerializedChest.DISPLAY_NAME);
}

std::string ItemModelLocalizationCenter::GetLocalizedItemModelName(
    const IInventoryResource& resource) {
    // An engaged optional ends the search even when its text is empty. A kind that returns
    // nullopt, such as a gadget token whose gadget is not found, goes on to the steps below.
    if (auto name = resource.GetLocalizedName()) return *name;
    if (dynamic_cast<const ChestInventoryResource*>(&resource) ||
        dynamic_cast<const TrainingPackInventoryResource*>(&resource)) {
        return GetChestNameById(resource.ResourceId());
    }
    if (dynamic_cast<const EmojiInventoryResource*>(&resource)) {
        if (auto name = InventoryCollectibles::EmojiName(resource.ResourceId())) return *name;
    }
    if (const auto* multiplier = dynamic_cast<const MultiplierInventoryResource*>(&resource)) {
        const auto& keys = AdditionalLeagueMultipliersConfig::LocalizationKeys();
        return engine::Terms::Get(keys.at(KindOf(multiplier->Type())));
    }
    return GetLocalizedItemModel(resource.ResourceId());
}

std::string ItemModelLocalizationCenter::GetLocalizedItemModel(std::string_view itemModelId) {
    // Names kept in one language would stay in it after a switch: start afresh instead.
    if (_dictionaryLanguage != engine::Terms::Language()) {
        _localizationDictionary.clear();
        _dictionaryLanguage = engine::Terms::Language();
    }
    // Capitals let ids that differ just in case share an entry: "chest_Gold" and "CHEST_gold" both
    // become "CHEST_GOLD".
    const std::string key = engine::ToUpper(itemModelId);
    if (const auto found = _localizationDictionary.find(key);
        found != _localizationDictionary.end())
        return found->second;
    std::string name = engine::Terms::Get(key);
    // An empty translation is stored as well, and is returned without another lookup until the
    // language changes.
    _localizationDictionary[key] = name;
    return name;
}

std::string ItemModelLocalizationCenter::GetLocalizedItemTypeName(
    const IInventoryResource* resource) const {
    const char* term = nullptr;
    if (dynamic_cast<const GemsInventoryResource*>(resource))
        term = "GEMS";
    else if (dynamic_cast<const GoldInventoryResource*>(resource))
        term = "GOLD";
    else if (dynamic_cast<const TicketsInventoryResource*>(resource))
        term = "Tickets";
    else if (dynamic_cast<const ChestInventoryResource*>(resource))
        term = "CHESTS";
    else if (dynamic_cast<const TrainingInventoryResource*>(resource))
        term = "TRAINING_PACKS";
    else if (dynamic_cast<const EquipmentTokenInventoryResource*>(resource))
        term = "GADGETS";
    else if (dynamic_cast<const SkinInventoryResource*>(resource))
        term = "Skins";
    if (term) return engine::Terms::Get(term);
    // A kind without a term above shows its class-name part when that has no translation: "Crowns"
    // for crowns. A null resource fails the casts too and arrives here with an empty name.
    const std::string old = resource ? InventoryResourceFactory::GetOldItemTypeName(*resource) : "";
    const std::string translated = engine::Terms::Get(old);
    return translated.empty() ? old : translated;
}

}  // namespace game::gamedata
