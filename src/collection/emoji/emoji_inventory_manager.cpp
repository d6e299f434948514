/*
 * Mirrors which emojis the player owns, keeps the favourite slots and lists newly obtained emojis
 * for a badge. At start it reads the inventory, restores or fills the favourites, and only then
 * listens for grants and language changes. Later grants go through the inventory and come back as
 * an event that extends the owned list. Changes to the favourites pass an ownership check, then
 * the slots' own rules, and are saved only if both accept. `EmojiSlots` guards order, uniqueness
 * and capacity, and knows nothing of ownership.
 */
#include "collection/emoji/emoji_inventory_manager.h"

#include <algorithm>

#include "collection/emoji/emoji_data_generator.h"
#include "core/analytics/custom_analytics_manager.h"
#include "core/data/game_services.h"
#include "core/events/event_bus.h"
#include "core/events/event_bus_scriptable.h"
#include "core/events/game_bus.h"
#include "core/managers/game_manager.h"
#include "core/managers/plain_managers.h"
#include "core/managers/running_manager.h"
#include "data/cloud/data_cache.h"
#include "engine/reflect/type_registry.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/inventory_events.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/resource_kinds.h"
#include "inventory/rewards/reward_model.h"
#include "ui/flow/badges/badge_counts.h"
#include "ui/flow/localization/language_settings_manager.h"

namespace game::emoji {
namespace {

// May be null, so each caller tests it and goes on without analytics.
CustomAnalyticsManager* AnalyticsCatalogue() { return RunningManager<CustomAnalyticsManager>(); }

// With no requirements factory the answer is true, so emojis are shown rather than hidden.
bool Holds(const gamedata::RequirementList& requirements) {
    const auto factory = gamedata::RequirementsFactory::Current();
    return !factory || factory->IsValid(requirements);
}

}  // namespace

// Both checks come before the push, so a refused id leaves the slots as they were. A maximum of 0,
// the default, accepts nothing.
bool EmojiSlots::TryAddSlot(const std::string& id) {
    if (std::ranges::find(_emojiIds, id) != _emojiIds.end()) return false;
    if (static_cast<int32_t>(_emojiIds.size()) >= _maxCount) return false;
    _emojiIds.push_back(id);
    return true;
}

bool EmojiSlots::TryRemoveSlot(const std::string& id) {
    const auto found = std::ranges::find(_emojiIds, id);
    if (found == _emojiIds.end()) return false;
    // The ids behind the removed one move down a place: after removing a from a, b, c, the id b is
    // at index 0. Indices held by callers must be looked up again.
    _emojiIds.erase(found);
    return true;
}

bool EmojiSlots::TryReplaceSlot(int32_t index, const std::string& id) {
    // The index must name a filled slot, not merely one below the maximum: with 2 ids and a
    // maximum of 4, index 2 is refused and `TryAddSlot` is the way to fill it.
    if (index < 0 || index >= static_cast<int32_t>(_emojiIds.size())) return false;
    // This also refuses to replace an id with itself, so a true result means that the slots really
    // changed.
    if (std::ranges::find(_emojiIds, id) != _emojiIds.end()) return false;
    _emojiIds[static_cast<size_t>(index)] = id;
    return true;
}

bool EmojiSlots::TryReplaceSlot(const std::string& previousId, const std::string& id) {
    int32_t index = -1;
    // The other overload does the replacing, so its duplicate check applies here too, and the new
    // id takes over the position of the old one.
    return TryGetIndexFromEmojiId(previousId, index) && TryReplaceSlot(index, id);
}

bool EmojiSlots::TryGetEmojiIdAt(int32_t index, std::string& id) const {
    id.clear();
    if (index < 0 || index >= static_cast<int32_t>(_emojiIds.size())) return false;
    id = _emojiIds[static_cast<size_t>(index)];
    return true;
}

bool EmojiSlots::TryGetIndexFromEmojiId(const std::string& id, int32_t& index) const {
    const auto found = std::ranges::find(_emojiIds, id);
    index = found == _emojiIds.end() ? -1 : static_cast<int32_t>(found - _emojiIds.begin());
    return index >= 0;
}

EmojiInventoryManager::EmojiInventoryManager() : VIZORManager("nameEmojiInventoryItemManager") {
    // `ParseInventory` reads quantities from the inventory during `OnStart`, hence the dependency.
    AddManagerDependency<InventoryManager>();
}

EmojiInventoryManager* EmojiInventoryManager::Instance() {
    return RunningManager<EmojiInventoryManager>();
}

std::shared_ptr<EmojiDataGenerator> EmojiInventoryManager::GetEmojiDataGenerator() const {
    return gamedata::DataClassGenerator::GetDataGenerator<EmojiDataGenerator>();
}

void EmojiInventoryManager::OnStart() {
    // Must precede the favourites: `SetupDefaultFavorites` recognises emoji resources by the id
    // map that this call fills.
    ParseInventory();
    SetupDefaultFavorites();
    // The starters were granted before the manager heard grants: read them as owned now, so
    // that the first session can pick and show them.
    if (_navbarRefreshPending) ParseInventory();
    if (GameManager* game = GameManager::Instance())
        game->onStartFinishedEvents.Add(this, &EmojiInventoryManager::OnGameManagerStartFinished);
    if (events::EventBus* bus = events::GameBus()) {
        // Removing first keeps one subscription per handler if `OnStart` runs again.
        bus->RemoveListener(this, &EmojiInventoryManager::OnAfterInventoryAdd);
        bus->AddListener(this, &EmojiInventoryManager::OnAfterInventoryAdd);
        bus->RemoveListener(this, &EmojiInventoryManager::OnLanguageSwitch);
        bus->AddListener(this, &EmojiInventoryManager::OnLanguageSwitch);
    }
    // The engine draws every emoji model with its one built-in program, so no material needs
    // its shader bound again before the emojis show.
    SetIsStarted(true);
}

// Rebuilds the owned list and the id map from nothing, so it can be called repeatedly. The
// new-emoji list and the favourites are not touched.
void EmojiInventoryManager::ParseInventory() {
    _ownedEmojis.clear();
    _resourceIdToEmoji.clear();
    const auto generator = GetEmojiDataGenerator();
    InventoryManager* inventory = InventoryManager::Instance();
    if (!generator) return;
    for (const EmojiPtr& emoji : generator->EmojiItemDatas()) {
        // The map takes in every emoji, owned or not, because a later grant is resolved through
        // it. For a repeated id the first emoji stays, the same one that `TryGetEmojiItemData`
        // finds.
        _resourceIdToEmoji.try_emplace(emoji->ItemID(), emoji);
        // Without an inventory the quantity counts as 0: the map is still filled, but nothing is
        // owned.
        const int32_t held = inventory ? inventory->GetQuantity(emoji->ItemID()) : 0;
        if (held < 1) continue;
        _ownedEmojis.push_back(
            {std::make_shared<EmojiInventoryResource>(emoji->ItemID(), held), emoji});
    }
}

void EmojiInventoryManager::SetupDefaultFavorites() {
    const auto data = gamedata::GameDataLoader::GetGameData();
    // Without game data the slot count comes from a default-constructed config.
    const int32_t slotsCount = data ? data->GeneralConfig().EmojisSlotsCount()
                                    : gamedata::GeneralConfig().EmojisSlotsCount();
    pellwick::data::DataCache* cache = GameServices::DataCache();
    std::shared_ptr<EmojiSlots> saved =
        cache ? cache->GetObject<EmojiSlots>(FAVORITE_SLOTS) : nullptr;
    // This is a copy, so edits to the slots reach the cache only through `SaveFavorites`.
    _slots = saved ? *saved : EmojiSlots(slotsCount);
    // A full set of favourites is kept as it is. Any other count goes on to the starters: with 4
    // slots and 3 saved ids, the first starter not yet among them takes the last place.
    if (static_cast<int32_t>(_slots.EmojiIds().size()) == slotsCount) return;
    _slots.SetMaxCount(slotsCount);
    if (data) {
        for (const auto& row : data->PriceCenterConfig().PriceItems()) {
            // The price table covers other resources as well, so only rows with a starting amount
            // whose id belongs to an emoji count as starters.
            if (row.INITIAL_VALUE < 1 || !_resourceIdToEmoji.contains(row.RESOURCE_ID)) continue;
            // The slots are filled directly because `TryAddFavorite` demands ownership, which the
            // owned list does not show yet for a fresh starter. The result is ignored on purpose:
            // a starter that finds no free slot is still granted below. With 6 starters and 4
            // empty slots, 4 become favourites and all 6 go to the grant.
            _slots.TryAddSlot(row.RESOURCE_ID);
            TryAddEmoji(row.RESOURCE_ID, false);
            // Also tells `OnStart` to read the inventory a second time.
            _navbarRefreshPending = true;
        }
    }
    SaveFavorites();
}

// Hands the cache a new copy each time, so later edits to `_slots` do not alter the stored object.
// Without a cache the favourites last only as long as this manager.
void EmojiInventoryManager::SaveFavorites() {
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->SetObject(FAVORITE_SLOTS, std::make_shared<EmojiSlots>(_slots), true);
}

void EmojiInventoryManager::OnGameManagerStartFinished() {
    _gameManagerStarted = true;
    // The badge of the bar reads `CountNotifiedEmoji` at its next refresh.
    _navbarRefreshPending = false;
}

void EmojiInventoryManager::OnAfterInventoryAdd(AfterInventoryAddEvent event) {
    if (!event.rewardModel) return;
    for (const ResourcePtr& resource : event.rewardModel->ServerResources) {
        // A reward can mix kinds of resources; the cast picks out the emojis.
        const auto emojiResource =
            std::dynamic_pointer_cast<const EmojiInventoryResource>(resource);
        if (!emojiResource) continue;
        const auto found = _resourceIdToEmoji.find(resource->ResourceId());
        // Ownership is tested against the list that this loop extends, so the same id twice in one
        // reward adds a single entry.
        if (found == _resourceIdToEmoji.end() || OwnEmoji(resource->ResourceId())) continue;
        _ownedEmojis.push_back({emojiResource, found->second});
        _notifiedEmojis.push_back(found->second);
        // Reached only for an emoji that was not owned before, so further copies report no unlock.
        if (auto* analytics = AnalyticsCatalogue()) analytics->UnlockEmoji(*found->second);
    }
}

void EmojiInventoryManager::OnLanguageSwitch(uiflow::LanguageSwitchEvent) {
    if (const auto generator = GetEmojiDataGenerator()) {
        // Goes through the whole catalogue, not just the owned emojis, since the lists of missing
        // ones are offered too.
        for (const EmojiPtr& emoji : generator->EmojiItemDatas()) emoji->OnLanguageSwitch();
    }
}

// Answers from the mirrored list, not from the inventory, so a quantity changed elsewhere shows
// only after a grant event or a new `ParseInventory`.
bool EmojiInventoryManager::OwnEmoji(const std::string& emojiId) const {
    return std::ranges::any_of(_ownedEmojis, [&](const EmojiInventoryData& owned) {
        return owned.resource && owned.resource->ResourceId() == emojiId;
    });
}

std::vector<EmojiInventoryData> EmojiInventoryManager::GetAllOwned(bool withoutFavorites) const {
    if (!withoutFavorites) return _ownedEmojis;
    std::vector<EmojiInventoryData> owned;
    for (const EmojiInventoryData& entry : _ownedEmojis) {
        // `FavoriteEmojiIds` returns a reference to one vector, which is what makes the iterators
        // of these separate calls comparable.
        if (std::ranges::find(FavoriteEmojiIds(), entry.emoji->ItemID()) ==
            FavoriteEmojiIds().end())
            owned.push_back(entry);
    }
    return owned;
}

std::vector<EmojiPtr> EmojiInventoryManager::GetAllVisible() const {
    std::vector<EmojiPtr> visible;
    if (const auto generator = GetEmojiDataGenerator()) {
        for (const EmojiPtr& emoji : generator->EmojiItemDatas()) {
            // Evaluated on each call, so the result can change as the player meets further
            // requirements.
            if (Holds(emoji->ShowRequirements())) visible.push_back(emoji);
        }
    }
    return visible;
}

std::vector<EmojiPtr> EmojiInventoryManager::GetAllNotOwned() const {
    std::vector<EmojiPtr> missing;
    InventoryManager* inventory = InventoryManager::Instance();
    if (const auto generator = GetEmojiDataGenerator()) {
        for (const EmojiPtr& emoji : generator->EmojiItemDatas()) {
            // Asks the inventory itself rather than the mirrored list. Without an inventory every
            // emoji counts as missing.
            if (!inventory || inventory->GetQuantity(emoji->ItemID()) <= 0)
                missing.push_back(emoji);
        }
    }
    return missing;
}

std::vector<EmojiPtr> EmojiInventoryManager::GetAllNotOwnedAndVisible() const {
    std::vector<EmojiPtr> missing = GetAllNotOwned();
    std::erase_if(missing, [](const EmojiPtr& emoji) { return !Holds(emoji->ShowRequirements()); });
    return missing;
}

bool EmojiInventoryManager::TryGetEmojiById(const std::string& id, EmojiPtr& emoji) const {
    const auto generator = GetEmojiDataGenerator();
    // Cleared before the generator is checked, so the caller gets null on either kind of failure.
    emoji = nullptr;
    if (!generator) return false;
    for (const EmojiPtr& candidate : generator->EmojiItemDatas()) {
        if (candidate->ItemID() != id) continue;
        emoji = candidate;
        return true;
    }
    return false;
}

bool EmojiInventoryManager::TryGetEmojiItemData(const std::string& id, EmojiPtr& emoji) const {
    const auto generator = GetEmojiDataGenerator();
    emoji = nullptr;
    return generator && generator->TryGetEmojiItemData(id, emoji);
}

int32_t EmojiInventoryManager::TotalEmojiCount() const {
    const auto generator = GetEmojiDataGenerator();
    return generator ? static_cast<int32_t>(generator->EmojiItemDatas().size()) : 0;
}

// The owned list is not changed here: `OnAfterInventoryAdd` extends it when the inventory
// announces the grant. Until that handler is subscribed, a new `ParseInventory` is needed for the
// emoji to count as owned.
bool EmojiInventoryManager::TryAddEmoji(const std::string& id, bool refreshNavbar) {
    EmojiPtr emoji;
    if (!TryGetEmojiItemData(id, emoji) || OwnEmoji(id)) return false;
    _notifiedEmojis.push_back(emoji);
    if (refreshNavbar) _navbarRefreshPending = true;
    InventoryManager* inventory = InventoryManager::Instance();
    if (!inventory) return true;
    std::vector<ResourcePtr> grant{std::make_shared<EmojiInventoryResource>(id, 1)};
    inventory->AddResourcesToInventory(grant, {}, {});
    return true;
}

// Both the inventory and the mirrored list must change: with the quantity left in place, the next
// `ParseInventory` would bring the emoji back. Favourites can be removed only while owned, so a
// caller who wants the slot freed as well calls `TryRemoveFavorite` first.
bool EmojiInventoryManager::TryRemoveOwnedEmoji(const std::string& id) {
    EmojiPtr emoji;
    if (!TryGetEmojiItemData(id, emoji) || !OwnEmoji(id)) return false;
    if (InventoryManager* inventory = InventoryManager::Instance()) inventory->SetQuantity(id, 0);
    std::erase_if(_ownedEmojis, [&](const EmojiInventoryData& owned) {
        return owned.resource && owned.resource->ResourceId() == id;
    });
    return true;
}

bool EmojiInventoryManager::TryGetFavoriteAt(int32_t index, std::string& id) const {
    return _slots.TryGetEmojiIdAt(index, id);
}

bool EmojiInventoryManager::IsEmojiFavorite(const EmojiItemData& emoji) const {
    int32_t index = -1;
    return _slots.TryGetIndexFromEmojiId(emoji.ItemID(), index);
}

bool EmojiInventoryManager::TryAddFavorite(const std::string& id) {
    // Ownership is tested first, and the slots change only if it holds. Returning before the save
    // avoids writing favourites that have not changed.
    if (!OwnEmoji(id) || !_slots.TryAddSlot(id)) return false;
    SaveFavorites();
    return true;
}

bool EmojiInventoryManager::TryRemoveFavorite(const std::string& id) {
    if (!OwnEmoji(id) || !_slots.TryRemoveSlot(id)) return false;
    SaveFavorites();
    return true;
}

bool EmojiInventoryManager::TryReplaceFavorite(int32_t index, const std::string& id) {
    // Only the new id has to be owned; the emoji now in the slot is not checked.
    if (!OwnEmoji(id) || !_slots.TryReplaceSlot(index, id)) return false;
    SaveFavorites();
    return true;
}

bool EmojiInventoryManager::TryReplaceFavorite(const std::string& previousId,
                                               const std::string& id) {
    // Here both emojis must be owned, unlike in the overload by index, and this is the overload
    // that reports the swap to analytics.
    if (!OwnEmoji(previousId) || !OwnEmoji(id) || !_slots.TryReplaceSlot(previousId, id))
        return false;
    SaveFavorites();
    if (auto* analytics = AnalyticsCatalogue()) analytics->SendEmojiReplaceEvent(previousId, id);
    return true;
}

void EmojiInventoryManager::RemoveNotifiedEmoji(const EmojiItemData& emoji) {
    // Matches the object, not its id, so pass the very emoji taken from `AllNotifiedEmojis`; a
    // copy with the same id removes nothing.
    std::erase_if(_notifiedEmojis, [&](const EmojiPtr& listed) { return listed.get() == &emoji; });
}

// Undoes the subscriptions made in `OnStart`; a handler added there needs its removal here.
void EmojiInventoryManager::Unsubscribe() {
    if (events::EventBus* bus = events::GameBus()) {
        bus->RemoveListener(this, &EmojiInventoryManager::OnAfterInventoryAdd);
        bus->RemoveListener(this, &EmojiInventoryManager::OnLanguageSwitch);
    }
    if (GameManager* game = GameManager::Instance())
        game->onStartFinishedEvents.Remove(this,
                                           &EmojiInventoryManager::OnGameManagerStartFinished);
}

void EmojiInventoryManager::DoDestroy() { Unsubscribe(); }

REGISTER_TYPE(EmojiSlots) {
    type.FullName("Game.Emoji.EmojiSlots");
    // These names are the keys of the saved favourites, so renaming one would lose that part of
    // what players have already stored.
    type.Field("_emojiIds", &EmojiSlots::_emojiIds);
    type.Field("_maxCount", &EmojiSlots::_maxCount);
}

REGISTER_TYPE(EmojiInventoryManager, VIZORManager) {
    type.FullName("Pellwick.Emoji.EmojiInventoryManager");
}

QUORVANE_PLAIN_MANAGER(EmojiInventoryManager);

namespace {

// A plain function for the badge to call; it answers 0 while no manager is running.
int32_t CountNotifiedEmoji() {
    const EmojiInventoryManager* emojis = EmojiInventoryManager::Instance();
    return emojis ? emojis->CountNotifiedEmoji() : 0;
}

}  // namespace

QUORVANE_BADGE_COUNT(NotifiedEmoji, &CountNotifiedEmoji);

}  // namespace game::emoji
