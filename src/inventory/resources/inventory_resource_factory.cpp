/*
 * Turns resource ids into typed inventory resources and answers questions about them, such as
 * whether one can be a reward or which rarity stands behind it. ResourceFromResourceId lowers the
 * id's case, splits it into a kind and a rest, and picks the class by kind. The queries recognise
 * that class by dynamic cast and pass look-ups on to InventoryCollectibles and InventoryGadgets.
 * The cache methods store just an id and a quantity and build the resource anew on each read.
 * Gadget ids go through GetGadgetUniqueId, which throws for a number without a gadget.
 */
#include "inventory/resources/inventory_resource_factory.h"

#include <charconv>
#include <stdexcept>

#include "core/data/game_services.h"
#include "core/managers/game_manager.h"
#include "data/inventory/player_inventory_service.h"
#include "engine/text/unicode.h"
#include "gamedata/game_data_loader.h"
#include "inventory/rarity/rarity.h"
#include "inventory/resources/inventory_collectibles.h"
#include "inventory/resources/inventory_gadgets.h"
#include "inventory/resources/resource_kinds.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"

namespace game {
namespace {

constexpr std::string_view LOG_EMITTER = "InventoryResourceFactory";

ResourcePtr CurrencyResource(const std::string& fullId, const std::string& name, int32_t quantity) {
    // The event id is what follows the last underscore: "squadpower_season_e1" gives "e1", and a
    // plain "squadpower" gives an empty event id.
    if (name.starts_with("squadpower")) {
        const size_t last = name.rfind('_');
        const std::string eventId = last == std::string::npos ? "" : name.substr(last + 1);
        return std::make_shared<SquadCurrencyInventoryResource>(eventId, quantity);
    }
    // Tested on the full id and ahead of the plain names: "powergrind_tickets" arrives with the
    // name "tickets", which the test below would turn into ordinary tickets.
    if (fullId.ends_with("powergrind_tickets"))
        return std::make_shared<PowerGrindTicketResource>(quantity);
    if (name == "trophies") return std::make_shared<TrophiesInventoryResource>(quantity);
    if (name == "crowns") return std::make_shared<CrownsInventoryResource>(quantity);
    if (name == "tickets") return std::make_shared<TicketsInventoryResource>(quantity);
    if (name == "gold" || name == "softcurrency")
        return std::make_shared<GoldInventoryResource>(quantity);
    if (name == "gems" || name == "hardcurrency")
        return std::make_shared<GemsInventoryResource>(quantity);
    if (name == "gadgetascentticket")
        return std::make_shared<TemporaryCurrencyInventoryResource>(name, quantity);
    // An unknown currency is kept under its bare name, without the kind in front.
    return std::make_shared<DefaultCurrencyResource>(name, quantity);
}

ResourcePtr Chest(const std::string& name, int32_t quantity) {
    // Packs are told apart first and keep their name without a "chest_" prefix.
    if (name.find("pack") != std::string::npos)
        return std::make_shared<TrainingPackInventoryResource>(name, quantity);
    // The prefix is added only when missing, so "wood" and "chest_wood" both give "chest_wood".
    const std::string id = name.find("chest_") != std::string::npos ? name : "chest_" + name;
    return std::make_shared<ChestInventoryResource>(id, quantity);
}

ResourcePtr Training(const std::string& rest, int32_t quantity) {
    TrainingType type;
    // `type` has no value until the parse succeeds, so a failed parse has to leave here, with
    // null.
    if (!TrainingInventoryResource::TryParse(rest, type)) return nullptr;
    return std::make_shared<TrainingInventoryResource>(quantity, type);
}

// The search resumes after the inserted text, so a replacement is never replaced again. `from`
// must not be empty, or the search would match at every step without end.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// May be null; both cache methods check for that before using it.
pellwick::data::DataCacheLocal* Local() { return GameServices::DataCacheLocal(); }

}  // namespace

// Null comes back for an empty id, an id without a separator and a "trainings" id whose type does
// not parse; an unknown kind still gives a default resource. For gadget kinds, an id ending in a
// number that no gadget has throws std::invalid_argument.
ResourcePtr InventoryResourceFactory::ResourceFromResourceId(std::string_view resourceId,
                                                             int32_t quantity) {
    if (resourceId.empty()) return nullptr;
    // The kinds and currency names below are matched in lower case, and the resources get their
    // ids in lower case too.
    const std::string id = engine::ToLower(resourceId);
    // A dot wins over an underscore even when it comes later, so a kind may itself contain
    // underscores. "Equipment_Tokens.Foo" splits at the dot into "equipment_tokens" and "foo"; the
    // kind then loses its underscore, the normalised id is "equipmenttokens_foo", and the gadget
    // branch makes "gadget_foo" of it.
    size_t separator = id.find('.');
    if (separator == std::string::npos) separator = id.find('_');
    if (separator == std::string::npos) {
        pellwick::logging::ZemLog::Error(LOG_EMITTER,
                                         "no possible separator found for resource " + id);
        return nullptr;
    }
    const std::string kind = ReplaceAll(id.substr(0, separator), "_", "");
    const std::string rest = id.substr(separator + 1);
    const std::string normalised = kind + "_" + rest;
    // May be null when no rarity manager is started; the mystery and choosable kinds are handed it
    // as it is.
    const RarityManager* rarities = RarityManager::Instance();

    if (kind == "currency" || kind == "currencies" || kind == "resources" || kind == "energy" ||
        kind == "powergrind")
        return CurrencyResource(normalised, rest, quantity);
    if (kind == "chest") return Chest(rest, quantity);
    // One letter separates two kinds: "training" is a card known by its whole id, "trainings" a
    // type parsed from the rest.
    if (kind == "training")
        return std::make_shared<TrainingCardInventoryResource>(normalised, quantity);
    if (kind == "trainings") return Training(rest, quantity);
    if (kind == "gadget" || kind == "newgadget" || kind == "equipmenttokens")
        return std::make_shared<EquipmentTokenInventoryResource>(GetGadgetUniqueId(normalised),
                                                                 quantity);
    if (kind == "equipments")
        return std::make_shared<EquipmentLevelInventoryResource>(GetGadgetUniqueId(normalised),
                                                                 quantity);
    if (kind == "skin") return std::make_shared<SkinInventoryResource>(normalised, quantity);
    if (kind == "emoji") return std::make_shared<EmojiInventoryResource>(normalised, quantity);
    if (kind == "coachicon")
        return std::make_shared<CoachIconInventoryResource>(normalised, quantity);
    if (kind == "eventlevels")
        return std::make_shared<EventLevelInventoryResource>(normalised, quantity);
    if (kind == "eventpower")
        return std::make_shared<EventPowerInventoryResource>(normalised, quantity, rest);
    if (kind == "permaboost")
        return std::make_shared<PermaBoostInventoryResource>(normalised, quantity);
    if (kind == "mystery")
        return std::make_shared<MysteryInventoryResource>(normalised, quantity, rarities);
    if (kind == "choosable")
        return std::make_shared<ChoosableInventoryResource>(normalised, quantity, rarities);
    // A multiplier takes no quantity, while the vip and date kinds take only the quantity and drop
    // the rest of the id.
    if (kind == "multiplier") return std::make_shared<MultiplierInventoryResource>(normalised);
    if (kind == "vip") return std::make_shared<VipInventoryResource>(quantity);
    if (kind == "date") return std::make_shared<LiveDailyGiftDateInventoryResource>(quantity);
    if (kind == "diorama") return std::make_shared<DioramaInventoryResource>(normalised, quantity);
    if (kind == "island") return std::make_shared<IslandInventoryResource>(normalised, quantity);
    return std::make_shared<DefaultInventoryResource>(normalised, quantity);
}

bool InventoryResourceFactory::CanBeAReward(std::string_view resourceId) {
    const ResourcePtr resource = ResourceFromResourceId(resourceId, 1);
    // An id that gives no resource is not ruled out as a reward.
    if (!resource) return true;
    if (const auto skin = As<SkinInventoryResource>(resource)) {
        if (!InventoryCollectibles::SkinItem(skin->SkinId())) return false;
        auto* inventory = pellwick::services::ServicesManager::Instance()
                              .GetService<pellwick::data::inventory::PlayerInventoryService>(true);
        // Without an inventory service the skin counts as not owned, so it can still be a reward.
        return !inventory || inventory->GetQuantity(std::string(resourceId)) < 1;
    }
    if (As<EmojiInventoryResource>(resource))
        return !InventoryCollectibles::EmojiOwned(resource->ResourceId());
    return true;
}

// A null resource fails every cast and gives false.
bool InventoryResourceFactory::IsCollectionResource(const IInventoryResource* resource) {
    return dynamic_cast<const SkinInventoryResource*>(resource) ||
           dynamic_cast<const EquipmentTokenInventoryResource*>(resource) ||
           dynamic_cast<const EmojiInventoryResource*>(resource);
}

// Cuts the class name at "InventoryResource": "GemsInventoryResource" gives "Gems". A name without
// that part, or starting with it, comes back whole, so a non-empty name never becomes empty.
std::string InventoryResourceFactory::GetOldItemTypeName(const IInventoryResource& resource) {
    const std::string_view name = resource.TypeName();
    const size_t at = name.find("InventoryResource");
    if (at == std::string_view::npos || at == 0) return std::string(name);
    return std::string(name.substr(0, at));
}

uiflow::Payload InventoryResourceFactory::GetObjectFromInventoryResource(
    const IInventoryResource& resource) {
    // Asked through the interface, so one branch serves every resource class that names a gadget.
    if (const auto* gadgetResource = dynamic_cast<const IEquipmentResource*>(&resource)) {
        return InventoryGadgets::Payload(InventoryGadgets::Find(gadgetResource->GadgetUniqueId()));
    }
    if (dynamic_cast<const ChestInventoryResource*>(&resource)) {
        auto data = gamedata::GameDataLoader::GetGameData();
        gamedata::ChestData chest;
        // A chest missing from the configuration, or asked for before the game data is there,
        // falls through to the empty payload.
        if (data && data->ChestConfig().TryGetChestData(resource.ResourceId(), chest))
            return uiflow::Payload::Of(chest.SerializedChest);
    }
    if (const auto* skin = dynamic_cast<const SkinInventoryResource*>(&resource))
        return InventoryCollectibles::SkinPayload(skin->SkinId());
    if (dynamic_cast<const EmojiInventoryResource*>(&resource))
        return InventoryCollectibles::EmojiPayload(resource.ResourceId());
    return {};
}

bool InventoryResourceFactory::TryGetRarityItemFromInventoryResource(
    const ResourcePtr& resource, const IRarityItem*& rarityItem) {
    rarityItem = nullptr;
    if (const auto mystery = As<MysteryInventoryResource>(resource)) {
        if (!mystery->RarityLink()) return false;
        // The item is the resource itself, so the bare pointer is good only as long as someone
        // holds the resource.
        rarityItem = mystery.get();
        return true;
    }
    if (const auto choosable = As<ChoosableInventoryResource>(resource)) {
        if (!choosable->RarityLink()) return false;
        rarityItem = choosable.get();
        return true;
    }
    if (const auto token = As<EquipmentTokenInventoryResource>(resource)) {
        // Answered as found even when no gadget has that id: the caller reads a null item.
        rarityItem =
            InventoryGadgets::RarityItem(InventoryGadgets::FindStarted(token->ResourceId()).get());
        return true;
    }
    if (const auto skin = As<SkinInventoryResource>(resource)) {
        // Answered as found even when the catalogue lacks it: the caller reads a null item.
        rarityItem = InventoryCollectibles::SkinItem(skin->SkinId());
        return true;
    }
    if (const auto emoji = As<EmojiInventoryResource>(resource)) {
        rarityItem = InventoryCollectibles::EmojiItem(emoji->ResourceId());
        // Unlike tokens and skins, an emoji without data is answered as not found.
        return rarityItem != nullptr;
    }
    return false;
}

ResourcePtr InventoryResourceFactory::GetCachedResource(const std::string& key) {
    auto* local = Local();
    if (!local) return nullptr;
    const std::string idKey = CACHE_ID_PREFIX + key;
    const std::string quantityKey = CACHE_QUANTITY_PREFIX + key;
    // The old entry is carried over only when the new key is absent, so a value saved since is not
    // overwritten. An old entry without a quantity counts as 1.
    if (local->GetBool(ALLOW_MIGRATION_KEY, false) && !local->HasDataKey(idKey)) {
        const std::string old =
            GameServices::DataCacheLocalMigration().GetString(OLD_CACHE_ID_PREFIX + key);
        local->SetString(idKey, old);
        local->SetInt(quantityKey, local->GetInt(OLD_CACHE_QUANTITY_PREFIX + key, 1));
    }
    const std::string id = local->GetString(idKey);
    if (id.empty()) return nullptr;
    return ResourceFromResourceId(id, local->GetInt(quantityKey, 1));
}

void InventoryResourceFactory::SetCachedResource(const std::string& key,
                                                 const ResourcePtr& resource) {
    auto* local = Local();
    if (!local) return;
    if (resource) {
        local->SetString(CACHE_ID_PREFIX + key, resource->ResourceId());
        local->SetInt(CACHE_QUANTITY_PREFIX + key, resource->Quantity());
        return;
    }
    // The old keys go as well: with the new id key gone, GetCachedResource may migrate again and
    // would pick up a leftover old quantity.
    local->DeleteKey(CACHE_ID_PREFIX + key);
    local->DeleteKey(CACHE_QUANTITY_PREFIX + key);
    local->DeleteKey(OLD_CACHE_ID_PREFIX + key);
    local->DeleteKey(OLD_CACHE_QUANTITY_PREFIX + key);
}

int32_t InventoryResourceFactory::GetGadgetId(std::string_view resourceId) {
    const size_t last = resourceId.rfind('_');
    if (last == std::string_view::npos) return -1;
    const std::string_view digits = resourceId.substr(last + 1);
    int32_t number = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The whole tail has to be a number: "gadget_12" gives 12, while "gadget_12a", "gadget_" and a
    // number too large for 32 bits give -1.
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return -1;
    return number;
}

std::string InventoryResourceFactory::GetGadgetUniqueId(std::string_view resourceId) {
    const int32_t number = GetGadgetId(resourceId);
    // A numbered id must name a known gadget: falling back to the text would yield an id no gadget
    // goes by, so it throws instead. Ids without a number only have their prefix changed, as
    // "equipments_foo" to "gadget_foo".
    if (number >= 0) {
        if (auto gadgetId = InventoryGadgets::StringIdOfNumber(number)) return *gadgetId;
        throw std::invalid_argument("Missing equipment for item id " + std::to_string(number));
    }
    return ReplaceAll(ReplaceAll(std::string(resourceId), "equipments_", "gadget_"),
                      "equipmenttokens_", "gadget_");
}

// ResourceFromResourceId has no kind for upgrades, so they are made here; an unknown gadget number
// throws in the same way.
ResourcePtr InventoryResourceFactory::GetGadgetUpgradeResource(std::string_view resourceId,
                                                               int32_t quantity) {
    return std::make_shared<EquipmentUpgradeInventoryResource>(GetGadgetUniqueId(resourceId),
                                                               quantity);
}

}  // namespace game
