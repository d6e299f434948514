/*
 * Gives the kinds of reward their resource ids, their way of being compared and, for some, a
 * translated name. Constructors pass the id, the quantity and a storage mode to a shared base,
 * whose Equals and Hash switch on that mode. Names come from translated terms or from gadget and
 * collectible lookups. Mystery and choosable rewards also look up a rarity when built, and their
 * CompareTo uses it before a hash of the id breaks ties.
 */
#include "inventory/resources/resource_kinds.h"

#include <charconv>
#include <functional>
#include <typeinfo>

#include "core/managers/game_manager.h"
#include "engine/text/terms.h"
#include "engine/text/unicode.h"
#include "engine/time/random.h"
#include "inventory/resources/inventory_collectibles.h"
#include "inventory/resources/inventory_gadgets.h"

namespace game {
namespace {

std::string Translate(std::string_view term) { return engine::Terms::Get(term); }

/// A stable order among rewards of one rarity.
int32_t StableHash(std::string_view text) {
    // This is 32-bit FNV-1a, which gives the same value on every platform and run, as std::hash
    // does not promise to; sort orders rest on that. The uint8_t cast makes the result independent
    // of whether char is signed, and unsigned multiplication simply wraps.
    uint32_t hash = 2166136261u;
    for (const char c : text) hash = (hash ^ uint8_t(c)) * 16777619u;
    return int32_t(hash);
}

// Subtracting instead could overflow, since hashes span the whole int32_t range: 2000000000 minus
// -2000000000 does not fit.
int Compare(int32_t a, int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Both tables are indexed by an enum value cast to int, so their order must follow the enums. The
// same word sits at different places, "Run" at 0 here and "run" at 1 below, so a TrainingType
// can't index the terrain table.
constexpr std::string_view TRAINING_NAMES[] = {"Run", "Swim", "Climb", "Fly", "Mystery", "None"};
constexpr std::string_view TERRAIN_NAMES[] = {"none", "run", "swim", "climb", "fly"};

}  // namespace

int32_t NewUniqueInstanceId() { return engine::Random::Range(0, 2147483647); }

InventoryResource::InventoryResource(std::string resourceId, int32_t quantity,
                                     ResourceStorage storage)
    : _resourceId(std::move(resourceId)), _quantity(quantity), _storage(storage) {
    if (_storage == ResourceStorage::Unique) _uniqueId = NewUniqueInstanceId();
}

bool InventoryResource::Equals(const IInventoryResource& other) const {
    // The type check must come first, as it makes the static_cast valid: an object of the same
    // dynamic type is sure to be an InventoryResource. It also keeps apart two kinds that share an
    // id and quantity.
    if (typeid(*this) != typeid(other)) return false;
    const auto& kind = static_cast<const InventoryResource&>(other);
    // Object resources equal just themselves, Unique ones match by instance id whatever their
    // quantity, and Value ones match by content. Two gold rewards of 50 are equal; two gem rewards
    // of 50 are not, unless they share an instance id.
    switch (_storage) {
        case ResourceStorage::Object:
            return this == &other;
        case ResourceStorage::Unique:
            return _uniqueId == kind._uniqueId;
        case ResourceStorage::Value:
            break;
    }
    return _resourceId == kind._resourceId && _quantity == kind._quantity;
}

// Follows the same modes as Equals so that equal resources hash alike; a change to one needs a
// matching change to the other. In Value mode the hash depends on the quantity, so changing the
// quantity of a resource held in a hash container would make it unfindable there.
size_t InventoryResource::Hash() const {
    switch (_storage) {
        case ResourceStorage::Object:
            return std::hash<const void*>()(this);
        case ResourceStorage::Unique:
            return std::hash<int32_t>()(_uniqueId);
        case ResourceStorage::Value:
            break;
    }
    return std::hash<std::string>()(_resourceId) ^ (std::hash<int32_t>()(_quantity) << 1);
}

GemsInventoryResource::GemsInventoryResource(int32_t quantity)
    : ResourceKind(ID, quantity, ResourceStorage::Unique) {}
GemsInventoryResource::GemsInventoryResource(int32_t quantity, int32_t uniqueId)
    : ResourceKind(ID, quantity, ResourceStorage::Unique) {
    // Replaces the id the base constructor has just drawn, so that a gem reward can be rebuilt
    // equal to an earlier one.
    _uniqueId = uniqueId;
}
std::optional<std::string> GemsInventoryResource::GetLocalizedName() const {
    return Translate("GEMS");
}

GoldInventoryResource::GoldInventoryResource(int32_t quantity)
    : ResourceKind(ID, quantity, ResourceStorage::Value) {}
std::optional<std::string> GoldInventoryResource::GetLocalizedName() const {
    return Translate("COINS");
}

CrownsInventoryResource::CrownsInventoryResource(int32_t quantity)
    : ResourceKind(ID, quantity, ResourceStorage::Value) {}
TrophiesInventoryResource::TrophiesInventoryResource(int32_t quantity)
    : ResourceKind(ID, quantity, ResourceStorage::Value) {}
TicketsInventoryResource::TicketsInventoryResource(int32_t quantity)
    : ResourceKind(ID, quantity, ResourceStorage::Value) {}
std::optional<std::string> TicketsInventoryResource::GetLocalizedName() const {
    return Translate("Tickets");
}
PowerGrindTicketResource::PowerGrindTicketResource(int32_t quantity)
    : ResourceKind(ID, quantity, ResourceStorage::Object) {}
XpInventoryResource::XpInventoryResource(int32_t quantity)
    : ResourceKind(ID, quantity, ResourceStorage::Value) {}

TemporaryCurrencyInventoryResource::TemporaryCurrencyInventoryResource(
    const std::string& currencyName, int32_t quantity)
    : ResourceKind("currency_" + currencyName, quantity, ResourceStorage::Object) {}

// The base is built first and reads currencyName before the move into _currencyName can empty it.
// With "shells" the id becomes "currency_shells" and the analytics type "Shells".
DefaultCurrencyResource::DefaultCurrencyResource(std::string currencyName, int32_t quantity)
    : ResourceKind("currency_" + currencyName, quantity, ResourceStorage::Object),
      _currencyName(std::move(currencyName)) {
    // An empty name has no first letter to raise.
    _analyticsType = _currencyName.empty() ? "Unknown" : _currencyName;
    if (!_currencyName.empty() && _analyticsType[0] >= 'a' && _analyticsType[0] <= 'z')
        _analyticsType[0] = char(_analyticsType[0] - 'a' + 'A');
}

SquadCurrencyInventoryResource::SquadCurrencyInventoryResource(const std::string& eventId,
                                                               int32_t quantity)
    : ResourceKind(eventId.empty() ? "currency_squadpower" : "currency_squadpower_" + eventId,
                   quantity, ResourceStorage::Object),
      _eventId(eventId) {}
std::optional<std::string> SquadCurrencyInventoryResource::GetLocalizedName() const {
    return Translate("squadpower");
}

ReferredFriendInventoryResource::ReferredFriendInventoryResource(int32_t quantity)
    : ResourceKind("currency_referralfriend", quantity, ResourceStorage::Value) {}

ChestInventoryResource::ChestInventoryResource(std::string resourceId, int32_t quantity)
    : ResourceKind(std::move(resourceId), quantity, ResourceStorage::Value) {}
ChestTesterInventoryResource::ChestTesterInventoryResource(ChestResult chestResult)
    : ResourceKind(ID, 0, ResourceStorage::Value), _chestResult(std::move(chestResult)) {}

TrainingPackInventoryResource::TrainingPackInventoryResource(std::string resourceId,
                                                             int32_t quantity)
    : ResourceKind(std::move(resourceId), quantity, ResourceStorage::Value) {}
TrainingCardInventoryResource::TrainingCardInventoryResource(std::string resourceId,
                                                             int32_t quantity)
    : ResourceKind(std::move(resourceId), quantity, ResourceStorage::Value) {}

TrainingInventoryResource::TrainingInventoryResource(int32_t quantity, TrainingType type)
    : ResourceKind(GetResourceId(type), quantity, ResourceStorage::Value), _type(type) {}
std::optional<std::string> TrainingInventoryResource::GetLocalizedName() const {
    return Translate("TRAINING");
}
std::string TrainingInventoryResource::TerrainId() const {
    return engine::ToLower(TRAINING_NAMES[int(_type)]);
}
std::string TrainingInventoryResource::GetResourceId(TrainingType type) {
    return "training_" + engine::ToLower(TRAINING_NAMES[int(type)]);
}
// Agrees with the TrainingType overload for the same discipline: index 1 here and index 0 there
// both give "training_run".
std::string TrainingInventoryResource::GetResourceId(Terrain terrain) {
    return "training_" + std::string(TERRAIN_NAMES[int(terrain)]);
}
// Ignores case and leaves type untouched when nothing matches. "none" counts as a match and gives
// the value at index 5.
bool TrainingInventoryResource::TryParse(std::string_view terrain, TrainingType& type) {
    for (size_t i = 0; i < std::size(TRAINING_NAMES); ++i) {
        if (engine::EqualsIgnoreCase(TRAINING_NAMES[i], terrain)) {
            type = TrainingType(i);
            return true;
        }
    }
    return false;
}

std::optional<std::string> EquipmentTokenInventoryResource::GetLocalizedName() const {
    const auto gadget = InventoryGadgets::Find(GadgetUniqueId());
    // The empty optional lets the caller fall back on another name, such as the translation of the
    // id.
    if (!gadget) return std::nullopt;
    return InventoryGadgets::LocalizedName(*gadget);
}

SkinInventoryResource::SkinInventoryResource(std::string skinId, int32_t quantity)
    : ResourceKind(std::move(skinId), quantity, ResourceStorage::Unique) {}
std::optional<std::string> SkinInventoryResource::GetLocalizedName() const {
    if (auto name = InventoryCollectibles::SkinName(SkinId())) return name;
    // Gives a text instead of nullopt, so a caller that tests the optional stops here and does not
    // go on to translate the id.
    return "error : " + _resourceId + " not found";
}

EmojiInventoryResource::EmojiInventoryResource(std::string emojiId, int32_t quantity)
    : ResourceKind(std::move(emojiId), quantity, ResourceStorage::Unique) {}

CoachIconInventoryResource::CoachIconInventoryResource(std::string resourceId, int32_t quantity)
    : ResourceKind(std::move(resourceId), quantity, ResourceStorage::Object) {}
std::optional<std::string> CoachIconInventoryResource::GetLocalizedName() const {
    return Translate("COACH_ICON");
}
std::string CoachIconInventoryResource::GetLocalizedDescription() const {
    return Translate("COACHICON_GLOBAL_DESCRIPTION");
}

DioramaInventoryResource::DioramaInventoryResource(std::string resourceId, int32_t quantity)
    : ResourceKind(std::move(resourceId), quantity, ResourceStorage::Object) {}
IslandInventoryResource::IslandInventoryResource(std::string resourceId, int32_t quantity)
    : ResourceKind(std::move(resourceId), quantity, ResourceStorage::Object) {}
PerkInventoryResource::PerkInventoryResource(std::string perkId)
    : ResourceKind(std::move(perkId), 1, ResourceStorage::Object) {}
PermaBoostInventoryResource::PermaBoostInventoryResource(std::string resourceId, int32_t quantity)
    : ResourceKind(std::move(resourceId), quantity, ResourceStorage::Object) {}

EventLevelInventoryResource::EventLevelInventoryResource(std::string resourceId, int32_t quantity)
    : ResourceKind(std::move(resourceId), quantity, ResourceStorage::Value) {}
EventPowerInventoryResource::EventPowerInventoryResource(std::string resourceId, int32_t quantity,
                                                         std::string iconId)
    : ResourceKind(std::move(resourceId), quantity, ResourceStorage::Value),
      _iconId(std::move(iconId)) {}
std::optional<std::string> EventPowerInventoryResource::GetLocalizedName() const {
    return Translate("EVENTPOWER_SNOW_TRIP");
}

// The "." marks the end of the kind for the resource-id parser, which looks for a "." before it
// considers "_". The underscores in front therefore stay within the kind, and
// "date_last_end_event.7" has the rest "7".
LastEndEventDateResource::LastEndEventDateResource(const std::string& eventId, int32_t quantity)
    : DateResource("date_last_end_event." + eventId, quantity, ResourceStorage::Value) {}
LastTimeEventResetResource::LastTimeEventResetResource(const std::string& eventId, int32_t quantity)
    : DateResource("date_last_event_reset." + eventId, quantity, ResourceStorage::Value) {}
LiveDailyGiftDateInventoryResource::LiveDailyGiftDateInventoryResource(int32_t quantity)
    : DateResource(ID, quantity, ResourceStorage::Value) {}

MysteryInventoryResource::MysteryInventoryResource(std::string resourceId, int32_t quantity,
                                                   const RarityManager* rarities)
    : ResourceKind(std::move(resourceId), quantity, ResourceStorage::Object) {
    // Reads _resourceId because the parameter has already been moved from. Without a manager or a
    // matching rarity, the reward is left with no rarity and an untouched _rarityItemType.
    const Rarity* rarity = rarities ? rarities->FindRarity(_resourceId) : nullptr;
    _rarity = engine::Ref<Rarity>(const_cast<Rarity*>(rarity));
    // An empty rarity id would be found at position 0 every time and erasing it would change
    // nothing, so the loop below would not end.
    if (!rarity || rarity->RarityId().empty()) return;
    // Removing the rarity leaves a key shared by rewards that differ just in rarity: with rarity
    // id "epic", "mystery_skin_epic" becomes "mystery_skin_". The search restarts after an erase,
    // so repeated occurrences go too.
    _rarityItemType = _resourceId;
    for (size_t at; (at = _rarityItemType.find(rarity->RarityId())) != std::string::npos;)
        _rarityItemType.erase(at, rarity->RarityId().size());
}

int32_t MysteryInventoryResource::RaritySortOrder() const { return StableHash(_resourceId); }

// Sorts by item type, then rarity, then the hash of the id, which keeps the rarities of one type
// together. Null ranks below an item. Something other than a mystery reward compares as 0, so the
// result is an order among mystery rewards alone.
int MysteryInventoryResource::CompareTo(const IRarityItem* other) const {
    if (other == this) return 0;
    if (!other) return 1;
    const auto* mystery = dynamic_cast<const MysteryInventoryResource*>(other);
    if (!mystery) return 0;
    if (const int byType = _rarityItemType.compare(mystery->_rarityItemType))
        return byType < 0 ? -1 : 1;
    // A reward without a rarity ranks below one that has it; two without go on to the hash.
    const Rarity* mine = RarityLink();
    if (const int byRarity =
            mine ? mine->CompareTo(mystery->RarityLink()) : (mystery->RarityLink() ? -1 : 0))
        return byRarity;
    return Compare(RaritySortOrder(), other->RaritySortOrder());
}

ChoosableInventoryResource::ChoosableInventoryResource(std::string resourceId, int32_t quantity,
                                                       const RarityManager* rarities)
    : ResourceKind(std::move(resourceId), quantity, ResourceStorage::Object) {
    const Rarity* rarity = rarities ? rarities->FindRarity(_resourceId) : nullptr;
    _rarity = engine::Ref<Rarity>(const_cast<Rarity*>(rarity));
}

int32_t ChoosableInventoryResource::RaritySortOrder() const { return StableHash(_resourceId); }

// Rarity decides first here, with no grouping by item type as mystery rewards have.
int ChoosableInventoryResource::CompareTo(const IRarityItem* other) const {
    if (other == this) return 0;
    if (!other) return 1;
    if (!dynamic_cast<const ChoosableInventoryResource*>(other)) return 0;
    const Rarity* mine = RarityLink();
    if (const int byRarity =
            mine ? mine->CompareTo(other->RarityLink()) : (other->RarityLink() ? -1 : 0))
        return byRarity;
    return Compare(RaritySortOrder(), other->RaritySortOrder());
}

std::string ChoosableInventoryResource::LootpoolId() const {
    std::string pool = _resourceId;
    // The 10 is the length of "choosable_" and must change with it; "choosable_skin_epic" gives
    // the pool "skin_epic".
    for (size_t at; (at = pool.find("choosable_")) != std::string::npos;) pool.erase(at, 10);
    return pool;
}

MultiplierInventoryResource::MultiplierInventoryResource(std::string resourceId)
    : ResourceKind(std::move(resourceId), 1, ResourceStorage::Object) {}
std::optional<std::string> MultiplierInventoryResource::GetLocalizedName() const {
    return Translate(engine::ToUpper(_resourceId) + "_NAME");
}
// The order of the tests matters: an id that holds both words counts as a gadget multiplier. An
// empty id counts as soft currency, and a non-empty id with neither word as training.
MultiplierType MultiplierInventoryResource::Type() const {
    if (_resourceId.empty()) return MultiplierType::SoftCurrency;
    const std::string lower = engine::ToLower(_resourceId);
    if (lower.find("gadget") != std::string::npos) return MultiplierType::Gadget;
    if (lower.find("soft_currency") != std::string::npos) return MultiplierType::SoftCurrency;
    return MultiplierType::Training;
}

VipInventoryResource::VipInventoryResource(int32_t quantity)
    : ResourceKind(ID, quantity, ResourceStorage::Value) {}
WinStreakInventoryResource::WinStreakInventoryResource(int32_t quantity)
    : ResourceKind(ID, quantity, ResourceStorage::Object) {}
LiveOpsPopupOpenCountResource::LiveOpsPopupOpenCountResource(const std::string& popupId,
                                                             int32_t quantity)
    : ResourceKind(GetResourceIdFromPopupId(popupId), quantity, ResourceStorage::Object) {}
std::string LiveOpsPopupOpenCountResource::GetResourceIdFromPopupId(const std::string& popupId) {
    return "liveops_popup_open_count_" + popupId;
}
StorePurchaseMarkerResource::StorePurchaseMarkerResource(int32_t quantity)
    : ResourceKind(ID, quantity, ResourceStorage::Object) {}
DefaultInventoryResource::DefaultInventoryResource(std::string resourceId, int32_t quantity)
    : ResourceKind(std::move(resourceId), quantity, ResourceStorage::Value) {}

std::string GetUniqueId(const IInventoryResource& resource) {
    std::string id;
    AppendUniqueId(resource, id);
    return id;
}

// Adds to what the string already holds: a quantity of 3 of "chest_gold" appends "chest_gold_3".
// This is not the instance id of Unique resources, so two skins with the same id and quantity get
// the same text.
void AppendUniqueId(const IInventoryResource& resource, std::string& into) {
    into.append(resource.ResourceId());
    into.push_back('_');
    // The longest int32_t, -2147483648, takes 11 characters, so the conversion can't run out of
    // room and its error code is not tested. to_chars writes no terminator, hence the append up to
    // written.ptr.
    char digits[16];
    const auto written = std::to_chars(digits, digits + sizeof digits, resource.Quantity());
    into.append(digits, written.ptr);
}

}  // namespace game
