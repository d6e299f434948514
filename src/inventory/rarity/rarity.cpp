/*
 * Ranks rarities and the items that carry them, and answers look-ups in the lists of the started
 * RarityManager. OnStart puts the manager into the holder behind Started, Instance reads it from
 * there and DoDestroy clears it. The look-ups scan their list from the front and return the first
 * match, so list order matters, and they differ in whether case counts and whether a fragment is
 * enough. SimulationRarity builds the simulation's record of a generic rarity on first request and
 * keeps it for later ones. The registrations at the end expose the authored fields by name.
 */
#include "inventory/rarity/rarity.h"

#include <functional>

#include "core/managers/game_manager.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/unicode.h"
#include "inventory/resources/inventory_gadgets.h"
#include "inventory/resources/inventory_collectibles.h"
#include "inventory/resources/resource_kinds.h"
#include "race/simulation/gadgets/gadget_state_machine_data.h"

namespace game {
namespace {

// Built on first use and handed out by reference, so that OnStart and DoDestroy can replace what
// it holds.
engine::Ref<RarityManager>& Started() {
    static engine::Ref<RarityManager> instance;
    return instance;
}

}  // namespace

int Rarity::CompareTo(const Rarity* other) const {
    if (other == this) return 0;
    if (!other) return 1;
    // Compared rather than subtracted, so sort orders far apart cannot overflow: 1 against 3 gives
    // -1.
    return sortOrder < other->sortOrder ? -1 : (sortOrder > other->sortOrder ? 1 : 0);
}

// Looks at the sort order and not the id, so two assets with different ids but one sort order are
// equal here, while Same tells them apart.
bool Rarity::Equals(const Rarity* other) const {
    if (!other) return false;
    return other == this || other->sortOrder == sortOrder;
}

size_t Rarity::HashCode() const {
    return std::hash<const void*>()(this) ^ (std::hash<std::string>()(rarity) << 1);
}

bool Rarity::Same(const Rarity* a, const Rarity* b) {
    if (a == b) return true;
    if (!a || !b) return false;
    return a->rarity == b->rarity;
}

int IRarityItem::CompareTo(const IRarityItem* other) const {
    if (!other) return 1;
    const Rarity* mine = RarityLink();
    // An item without a rarity sorts before one that has one, and two without are level. The own
    // order decides only on a tie: sort orders 2 and 2 give 0, then own orders 5 and 3 give 1.
    const int byRarity =
        mine ? mine->CompareTo(other->RarityLink()) : (other->RarityLink() ? -1 : 0);
    if (byRarity != 0) return byRarity;
    const int32_t a = RaritySortOrder();
    const int32_t b = other->RaritySortOrder();
    return a < b ? -1 : (a > b ? 1 : 0);
}

RarityManager* RarityManager::Instance() { return Started().Get(); }

// A manager started later takes the place of the one before it.
void RarityManager::OnStart() {
    Started() = engine::Ref<RarityManager>(this);
    SetIsStarted(true);
}

void RarityManager::DoDestroy() {
    // Only the current manager clears the holder, so destroying an older one leaves its successor
    // in place.
    if (Started().Get() == this) Started() = engine::Ref<RarityManager>();
    AScriptableManager::DoDestroy();
}

const Rarity* RarityManager::GetRarity(std::string_view id) const {
    for (const auto& rarity : _genericRarities) {
        if (rarity && engine::EqualsIgnoreCase(rarity->RarityId(), id)) return rarity.Get();
    }
    return nullptr;
}

// Here `id` is the longer text: "chest_epic_2" finds a rarity named "Epic". When several ids occur
// in the text, the one listed first wins, whatever its length.
const Rarity* RarityManager::FindRarity(std::string_view id) const {
    for (const auto& rarity : _genericRarities) {
        if (rarity && engine::ContainsIgnoreCase(id, rarity->RarityId())) return rarity.Get();
    }
    return nullptr;
}

bool RarityManager::TryFindRarity(std::string_view id, const Rarity*& found) const {
    // Cleared first, so a failed search leaves null and not the caller's earlier value.
    found = nullptr;
    for (const auto& rarity : _genericRarities) {
        if (rarity && id.find(rarity->RarityId()) != std::string_view::npos) {
            found = rarity.Get();
            return true;
        }
    }
    return false;
}

namespace {

// The pointer leads into the vector itself and holds only while that vector is not changed. The id
// must match exactly, case included.
const RaritySpecs* SpecsOf(const std::vector<RaritySpecs>& specs, std::string_view id) {
    for (const RaritySpecs& spec : specs) {
        if (spec.rarity && spec.rarity->RarityId() == id) return &spec;
    }
    return nullptr;
}

// Entries without a rarity are skipped but still counted, so the result is a true position in the
// list: an empty entry followed by "Rare" gives 1 for "Rare".
int IndexOf(const std::vector<RaritySpecs>& specs, std::string_view id) {
    for (size_t i = 0; i < specs.size(); ++i) {
        if (specs[i].rarity && specs[i].rarity->RarityId() == id) return int(i);
    }
    return -1;
}

}  // namespace

const RaritySpecs* RarityManager::GetEquipmentRarity(std::string_view id) const {
    return SpecsOf(_equipmentRarities, id);
}

const RaritySpecs* RarityManager::GetTrainingRarity(std::string_view id) const {
    return SpecsOf(_trainingRarities, id);
}

// Needs no started manager, and compares case, unlike the member of the same name.
const Rarity* RarityManager::GetRarity(std::string_view id,
                                       const std::vector<engine::Ref<Rarity>>& rarities) {
    for (const auto& rarity : rarities) {
        if (rarity && rarity->RarityId() == id) return rarity.Get();
    }
    return nullptr;
}

const Rarity* RarityManager::GetChestRarity(std::string_view chestId) const {
    if (_genericRarities.empty()) return nullptr;
    // The size words are tried before any rarity name, so with three rarities "mega_epic" gives
    // the third even if another is called "Epic". When the list is too short for the word, the
    // search goes on by fragment.
    if (chestId.find("big") != std::string_view::npos && _genericRarities.size() > 1)
        return _genericRarities[1].Get();
    if (chestId.find("mega") != std::string_view::npos && _genericRarities.size() > 2)
        return _genericRarities[2].Get();
    if (const Rarity* found = FindRarity(chestId)) return found;
    return _genericRarities.front().Get();
}

int RarityManager::GetEquipmentRarityIndex(std::string_view rarityId) const {
    return IndexOf(_equipmentRarities, rarityId);
}

int RarityManager::GetTrainingRarityIndex(std::string_view rarityId) const {
    return IndexOf(_trainingRarities, rarityId);
}

std::string RarityManager::GetRarityThemeFromResource(
    const IInventoryResource* inventoryResource) const {
    if (const auto* token =
            dynamic_cast<const EquipmentTokenInventoryResource*>(inventoryResource)) {
        // The gadget is held in a local because the item is a bare pointer that may lead into it;
        // it must live until the id has been copied out.
        const auto gadget = InventoryGadgets::Find(token->GadgetUniqueId());
        const IRarityItem* item = InventoryGadgets::RarityItem(gadget.get());
        if (const Rarity* rarity = item ? item->RarityLink() : nullptr) return rarity->RarityId();
    }
    // A token whose gadget or rarity is not found also arrives here, matches neither cast and gets
    // the default theme, as does a null resource.
    std::optional<std::string> collectible;
    if (const auto* skin = dynamic_cast<const SkinInventoryResource*>(inventoryResource))
        collectible = InventoryCollectibles::RarityId(InventoryCollectibles::SkinItem(skin->SkinId()));
    if (const auto* emoji = dynamic_cast<const EmojiInventoryResource*>(inventoryResource)) {
        collectible =
            InventoryCollectibles::RarityId(InventoryCollectibles::EmojiItem(emoji->ResourceId()));
    }
    return collectible ? *collectible : DEFAULT_RARITY_ID;
}

std::string RarityManager::GetRewardAssetPerRarity(int index) const {
    if (index < 0 || size_t(index) >= _rewardAssetRarities.size()) return {};
    return _rewardAssetRarities[size_t(index)];
}

std::shared_ptr<const deterministic::Rarity> RarityManager::SimulationRarity(
    std::string_view id) const {
    const Rarity* rarity = GetRarity(id);
    if (!rarity) return nullptr;
    // Records are compared by the asset's own id and not the requested spelling, so "epic" and
    // "EPIC" share one record. The sort order is copied when the record is made; a later change to
    // the asset does not reach it.
    for (const auto& made : _simulationRarities) {
        if (made->name == rarity->RarityId()) return made;
    }
    auto made = std::make_shared<const deterministic::Rarity>(
        deterministic::Rarity{rarity->RarityId(), rarity->SortOrder()});
    _simulationRarities.push_back(made);
    return made;
}

std::function<std::shared_ptr<const deterministic::Rarity>(const std::string&)>
RarityManager::SimulationRarityLookup() {
    return [](const std::string& lowerName) -> std::shared_ptr<const deterministic::Rarity> {
        const RarityManager* manager = Instance();
        return manager ? manager->SimulationRarity(lowerName) : nullptr;
    };
}

// The quoted names are what reflection knows the fields by; renaming a member in C++ does not
// require changing them, and changing them breaks whatever refers to the old name.
REGISTER_TYPE(Rarity) {
    type.FullName("Game.Rarity");
    type.Field("rarityColor", &Rarity::rarityColor);
    type.Field("secondaryColor", &Rarity::secondaryColor);
    type.Field("rarity", &Rarity::rarity);
    type.Field("localizedKey", &Rarity::localizedKey);
    type.Field("miniSprite", &Rarity::miniSprite);
    type.Field("outlineSprite", &Rarity::outlineSprite);
    type.Field("emojiBubble", &Rarity::emojiBubble);
    type.Field("sortOrder", &Rarity::sortOrder);
}

REGISTER_TYPE(RaritySpecs) {
    type.FullName("Game.RaritySpecs");
    type.Field("rarity", &RaritySpecs::rarity);
}

// Only the four authored lists are registered; the simulation records are left out because they
// are derived from them on demand.
REGISTER_TYPE(RarityManager, AScriptableManager) {
    type.FullName("Game.RarityManager");
    type.Field("_genericRarities", &RarityManager::_genericRarities);
    type.Field("_equipmentRarities", &RarityManager::_equipmentRarities);
    type.Field("_trainingRarities", &RarityManager::_trainingRarities);
    type.Field("_rewardAssetRarities", &RarityManager::_rewardAssetRarities);
}

}  // namespace game
