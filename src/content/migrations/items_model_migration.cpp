/*
 * Carries quantities saved under old item ids over to the ids of the current resource classes.
 * DoMigration runs six steps, and each builds an old id or finds it in the save, copies its
 * quantity to the matching new resource and reports whether it moved something. The current skin
 * and the gadget in use are settled after the items they refer to have been moved. Nothing here
 * removes the old entries, so a second run would write the old quantities over the new ones.
 */
#include "content/migrations/items_model_migration.h"

#include <algorithm>

#include <fmt/format.h>

#include "collection/skins/skin_dto.h"
#include "collection/skins/skin_service.h"
#include "content/migrations/migration_lookups.h"
#include "data/data_cache_local.h"
#include "data/inventory/player_inventory_service.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/unicode.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_manager.h"
#include "inventory/currencies/currency.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/resource_kinds.h"

namespace game {

namespace {

InventoryManager& Inventory() {
    InventoryManager* inventory = InventoryManager::Instance();
    if (!inventory) throw std::runtime_error("the inventory manager is not started");
    return *inventory;
}

/// Whether the save holds the old id at all: an absent one moves nothing.
bool Holds(const pellwick::data::inventory::PlayerInventoryService& inventory,
           const std::string& oldId) {
    return inventory.InventoryMap().contains(oldId);
}

std::string ReplaceAll(std::string text, const std::string& part, const std::string& by) {
    // An empty part matches at every position, so the loop below would never end.
    if (part.empty()) return text;
    // The search goes on behind the inserted text, so a replacement that contains the part is not
    // replaced again.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + by.size()))
        text.replace(at, part.size(), by);
    return text;
}

}  // namespace

bool ItemsModelMigration::DoMigration() {
    // Checked once here because the steps dereference the service without a test of their own.
    if (!playerInventoryService()) throw std::runtime_error("the player inventory is not started");
    bool result = false;
    // The step stands left of the || so that it runs even when an earlier one has returned true.
    // With the operands swapped, the first success would skip all later steps.
    result = MigrateCurrencies() || result;
    result = MigrateTrainings() || result;
    result = MigrateTrainingBags() || result;
    result = MigrateEquipments() || result;
    result = MigrateSkins() || result;
    result = MigrateEvents() || result;
    return result;
}

bool ItemsModelMigration::MigrateCurrencies() {
    auto& held = *playerInventoryService();
    auto* local =
        pellwick::services::ServicesManager::Instance().GetService<pellwick::data::DataCacheLocal>(
            true);
    bool result = false;
    for (const auto& currency : _currencies) {
        if (!currency) continue;
        // Both old keys end in the lower-case name, so a currency called "Gems" is looked up as
        // "gems" behind each prefix.
        const std::string name = engine::ToLower(currency->currencyName);
        const std::string oldId = CURRENCIES_PREFIX + name;
        const std::string spentKey = TOTAL_SPENT_PREFIX + name;
        if (Holds(held, oldId)) {
            const int32_t quantity = Inventory().GetQuantity(oldId);
            const int32_t maximum = Inventory().GetMaxQuantity(oldId);
            // Cloned so that setting the quantity does not alter the currency's own resource
            // object.
            const ResourcePtr resource = currency->InventoryResource()->Clone();
            resource->SetQuantity(quantity);
            Inventory().SetQuantity(*resource);
            Inventory().SetMaxQuantity(resource->ResourceId(), maximum, false);
            // A held quantity of 0 is still written along with its maximum, but does not count as
            // a change.
            if (quantity > 0) result = true;
        }
        // Outside the test for the old id: the total spent is carried over even when the save
        // holds no quantity. It does not affect the result.
        if (local && local->HasDataKey(spentKey))
            currency->SetTotalSpent(local->GetInt(spentKey, 0));
    }
    return result;
}

bool ItemsModelMigration::MigrateTrainings() {
    auto& held = *playerInventoryService();
    bool result = false;
    const std::pair<TrainingType, const char*> terrains[] = {
        {TrainingType::Run, "trainings.run"},
        {TrainingType::Swim, "trainings.swim"},
        {TrainingType::Climb, "trainings.climb"},
        {TrainingType::Fly, "trainings.fly"}};
    for (const auto& [type, oldId] : terrains) {
        // Built with quantity 0 because only its resource id is used, as the target of the
        // maximum.
        const TrainingInventoryResource training(0, type);
        if (!Holds(held, oldId)) continue;
        const int32_t quantity = Inventory().GetQuantity(oldId);
        const int32_t maximum = Inventory().GetMaxQuantity(oldId);
        Inventory().SetQuantity(TrainingInventoryResource(quantity, type));
        Inventory().SetMaxQuantity(training.ResourceId(), maximum, false);
        if (quantity > 0) result = true;
    }
    return result;
}

bool ItemsModelMigration::MigrateTrainingBags() {
    auto& held = *playerInventoryService();
    std::vector<std::string> ids;
    // The ids are copied first because the loop below writes to the inventory, which could change
    // the list while it is being walked.
    for (const auto& item : held.Inventory()) ids.push_back(item.resourceId);
    bool result = false;
    for (const std::string& id : ids) {
        if (id.find(TRAINING_PACKS_PART) == std::string::npos) continue;
        const int32_t quantity = Inventory().GetQuantity(id);
        const size_t dot = id.find('.');
        if (dot == std::string::npos) continue;
        const size_t next = id.find('.', dot + 1);
        // Takes the text between the first two dots, or all that follows a lone dot. An id of the
        // form "a.gold.b" or "a.gold" yields "gold", and the new bag is "chest_gold".
        const std::string name =
            id.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1);
        const TrainingPackInventoryResource bag("chest_" + name, quantity);
        Inventory().SetQuantity(bag);
        // The maximum is set to the moved quantity itself, whereas the other steps that move one
        // read the old maximum.
        Inventory().SetMaxQuantity(bag.ResourceId(), quantity, false);
        // Set for each converted bag, even one with quantity 0.
        result = true;
    }
    return result;
}

bool ItemsModelMigration::MigrateEquipments() {
    auto gadgets = ManagerLookup<EquipmentManager>();
    if (!gadgets) throw std::runtime_error("the gadget manager is not started");
    auto& held = *playerInventoryService();
    bool result = false;
    std::vector<std::shared_ptr<Equipment>> owned;
    for (const auto& gadget : gadgets->GetAll()) {
        if (!gadget) continue;
        // The old ids are formed from UniqueId, while the new resources are keyed by
        // UniqueStringId.
        const std::string availability =
            fmt::format("equipment_availabilities.{0}", gadget->UniqueId());
        const std::string tokens = fmt::format("equipment_tokens.{0}", gadget->UniqueId());
        const std::string upgrades = fmt::format("equipments.{0}", gadget->UniqueId());
        const std::string& u = gadget->UniqueStringId();
        struct Move {
            std::string oldId;
            ResourcePtr resource;
            int32_t maximum = 0;
            bool held = false;
        };
        // Availability must stay first, since the ownership test below reads moves[0].
        Move moves[3] = {
            {availability, std::make_shared<EquipmentAvailabilityInventoryResource>(u, 0)},
            {tokens, std::make_shared<EquipmentTokenInventoryResource>(u, 0)},
            {upgrades, std::make_shared<EquipmentUpgradeInventoryResource>(u, 0)}};
        // Reads all three old values before anything is written, so no write to a new id can alter
        // an old value still to be read.
        for (Move& move : moves) {
            move.held = Holds(held, move.oldId);
            move.resource->SetQuantity(Inventory().GetQuantity(move.oldId));
            move.maximum = Inventory().GetMaxQuantity(move.oldId);
        }
        for (const Move& move : moves) {
            if (!move.held) continue;
            Inventory().SetQuantity(*move.resource);
            Inventory().SetMaxQuantity(move.resource->ResourceId(), move.maximum, false);
        }
        // Only a positive availability makes a gadget owned. Tokens or upgrades alone are moved,
        // but neither add it to the list nor change the result.
        if (moves[0].held && moves[0].resource->Quantity() > 0) {
            owned.push_back(gadget);
            result = true;
        }
    }
    // The gadget manager picked the gadget in use as it started, before the save's gadgets
    // were under their ids: a pick the save does not own gives way to the save's first gadget.
    const auto current = gadgets->CurrentEquipment();
    // With nothing owned the current pick stays. Otherwise the replacement is the first owned
    // gadget in GetAll order.
    if (!owned.empty() && std::ranges::find(owned, current) == owned.end())
        gadgets->PickEquipment(owned.front());
    return result;
}

bool ItemsModelMigration::MigrateSkins() {
    auto skins = ServiceLookup<SkinService>();
    if (!skins) throw std::runtime_error("the skin service is not started");
    auto& held = *playerInventoryService();
    bool result = false;
    for (const SkinPtr& skin : skins->AllSkins()) {
        if (!skin) continue;
        // The old id lacks the prefix: a SKIN_ID made of SKIN_PREFIX and "red" was saved as
        // "skin.red".
        const std::string oldId = "skin." + ReplaceAll(skin->SKIN_ID, SKIN_PREFIX, "");
        if (!Holds(held, oldId)) continue;
        const int32_t quantity = Inventory().GetQuantity(oldId);
        Inventory().SetQuantity(SkinInventoryResource(skin->SKIN_ID, quantity));
        if (quantity > 0) result = true;
    }
    // Comes after the loop, so that the moved skins already stand under their new ids when the
    // current one is equipped. Its outcome is not part of the result.
    if (auto* local = pellwick::services::ServicesManager::Instance()
                          .GetService<pellwick::data::DataCacheLocal>(true))
        MigrateCurrentSkin(*local, &*skins);
    return result;
}

void ItemsModelMigration::MigrateCurrentSkin(pellwick::data::DataCacheLocal& local,
                                             SkinService* skins) {
    // No saved value is the default skin, which needs no writing; a value that already carries
    // the prefix is a current id and stays as it is.
    const std::string current = local.GetString(CURRENT_SKIN_KEY, "");
    if (current.empty() || current.starts_with(SKIN_PREFIX)) return;
    const std::string id = SKIN_PREFIX + current;
    // The prefixed id is saved even when the skin service does not know it; only equipping it
    // depends on the dictionary. On a later call the prefix makes the method return early.
    local.SetString(CURRENT_SKIN_KEY, id);
    // The skin service read the equipped skin from the synchronised data as it started, before
    // this ran: equipping it there saves it where the service reads it, and dresses the champ.
    if (skins && skins->SkinDictionary().contains(id)) skins->SetSkin(skins->GetSkin(id));
}

bool ItemsModelMigration::MigrateEvents() {
    auto events = ManagerLookup<events::EventCenterManager>();
    if (!events) throw std::runtime_error("the event center manager is not started");
    auto& held = *playerInventoryService();
    bool result = false;
    for (const auto& event : events->AllEvents()) {
        if (!event) continue;
        const std::string& progression = event->ProgressionResourceId();
        const size_t underscore = progression.find('_');
        if (underscore == std::string::npos) continue;
        const size_t next = progression.find('_', underscore + 1);
        // Takes the part between the first two underscores, or all that follows a lone one. A
        // progression id "event_spring_levels" gives "spring" and so the old id
        // "event_levels.spring". Events that share this part each receive the same old quantity.
        const std::string second = progression.substr(
            underscore + 1, next == std::string::npos ? std::string::npos : next - underscore - 1);
        const std::string oldId = "event_levels." + second;
        if (!Holds(held, oldId)) continue;
        const int32_t quantity = Inventory().GetQuantity(oldId);
        // The new resource is keyed by the whole progression id, not by the part used for the
        // lookup.
        Inventory().SetQuantity(EventLevelInventoryResource(progression, quantity));
        if (quantity > 0) result = true;
    }
    return result;
}

// MigrateCurrencies walks only this list, so a currency missing from it keeps its old id, and an
// empty list makes that step return false.
REGISTER_TYPE(ItemsModelMigration, AUserDataMigrator) {
    type.FullName("Game.Migrators.ItemsModelMigration");
    type.Field("_currencies", &ItemsModelMigration::_currencies, engine::Optional);
}

}  // namespace game
