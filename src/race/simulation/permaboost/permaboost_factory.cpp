/*
 * Works out which permanent boosts a racer has and at what level, and turns them into the terrain
 * maps a race reads. For the player, PermaBoostInventoryManager combines the generator's items
 * with the quantities from its two callbacks; for an opponent, PermaBoostAIManager derives levels
 * from trophies. BuildPermaBoostData chooses between the two, and BuildPermaBoostStateMachineData
 * sorts the result into start and end boosts. OnStart has to run before the player's list holds
 * anything, and OnInventoryItemChange then keeps single entries current.
 */
#include "race/simulation/permaboost/permaboost_factory.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>

#include "engine/base/log.h"
#include "engine/base/stable_sort.h"

namespace game::deterministic {

PermaBoostTypes PermaBoostUtility::Cast(PermaBoostBonusMode mode) {
    switch (mode) {
        case PermaBoostBonusMode::Start:
            return PermaBoostTypes::start;
        case PermaBoostBonusMode::End:
            return PermaBoostTypes::end;
    }
    // Reached only by a value cast from outside the two modes.
    throw std::out_of_range("mode");
}

PermaBoostInventoryManager::PermaBoostInventoryManager(
    std::shared_ptr<const PermaBoostDataGenerator> generator, Quantity inventory,
    Quantity hallOfFame)
    : _generator(std::move(generator)),
      _inventory(std::move(inventory)),
      _hallOfFame(std::move(hallOfFame)) {}

void PermaBoostInventoryManager::OnStart() {
    if (!_generator) return;
    for (const auto& item : _generator->permaBoostItems()) TryParsePermaBoostInventoryItem(*item);
}

// Refreshes only ids that are already listed; an id that is not a listed boost is ignored, so it
// can be called for any resource.
void PermaBoostInventoryManager::OnInventoryItemChange(const std::string& resourceId) {
    const auto found = _all.find(resourceId);
    if (found != _all.end()) TryParsePermaBoostInventoryItem(*found->second);
}

// Builds the item anew at the player's current level. A listed item is replaced in its place, so
// the order of the list survives a level change; a new one goes to the end.
void PermaBoostInventoryManager::TryParsePermaBoostInventoryItem(const PermaBoostItemData& item) {
    auto leveled = GetPlayerPermaBoostLeveledItemData(item);
    bool replaced = false;
    for (auto& entry : _items) {
        if (entry.PermaBoostItem && entry.PermaBoostItem->ItemID() == item.ItemID()) {
            entry.PermaBoostItem = leveled;
            replaced = true;
            break;
        }
    }
    if (!replaced) _items.push_back({leveled});
    // Stays last: OnInventoryItemChange passes an item that it reads out of this very map, and the
    // assignment may release that object. Nothing may use `item` afterwards.
    _all[item.ItemID()] = leveled;
}

std::shared_ptr<PermaBoostLeveledItemData>
PermaBoostInventoryManager::GetPlayerPermaBoostLeveledItemData(
    const PermaBoostItemData& item) const {
    return PermaBoostItemData::GetAtLevel(item.Row(), GetPlayerLevel(item));
}

// Takes the larger of the inventory quantity and the hall of fame level, then limits it to 0 up to
// the maximum. Quantity 1 with hall of fame 2 gives 2, and a negative pair gives 0. A callback
// that is not set counts as 0.
int32_t PermaBoostInventoryManager::GetPlayerLevel(const PermaBoostItemData& item) const {
    const int32_t hallOfFame = _hallOfFame ? _hallOfFame(item.ItemID()) : 0;
    return std::clamp(std::max(GetPermaBoostInventoryQuantity(item), hallOfFame), 0,
                      PermaBoostLeveledItemData::PERMA_BOOST_MAX_LEVEL);
}

int32_t PermaBoostInventoryManager::GetPermaBoostInventoryQuantity(
    const PermaBoostItemData& item) const {
    return _inventory ? _inventory(item.ItemID()) : 0;
}

bool PermaBoostInventoryManager::TryGetPermaBoostFromResourceId(
    const std::string& id, std::shared_ptr<PermaBoostItemData>& item) const {
    // The comma expression clears `item` before false is returned, so no earlier result is left in
    // it.
    if (!_generator) return item = nullptr, false;
    return _generator->TryGetPermaBoostById(id, item);
}

std::vector<PermaBoostInventoryItem>
PermaBoostInventoryManager::GetPermaBoostInventoryItemsFromType(PermaBoostTypes type) const {
    std::vector<PermaBoostInventoryItem> list;
    for (const auto& entry : _items) {
        if (entry.PermaBoostItem && entry.PermaBoostItem->PermaBoostType() == type) {
            // The level is worked out again from the callbacks, so it is current even if no change
            // was reported for the item.
            list.push_back({GetPlayerPermaBoostLeveledItemData(*entry.PermaBoostItem)});
        }
    }
    return list;
}

bool PermaBoostInventoryManager::Own(const std::string& resourceId) const {
    for (const auto& entry : _items) {
        if (entry.PermaBoostItem && entry.PermaBoostItem->ItemID() == resourceId) return true;
    }
    return false;
}

// Reads boosts from a recorded text: quotes are removed, the rest is split at the separator, and
// parts that name no known boost are dropped.
std::vector<std::shared_ptr<PermaBoostItemData>>
PermaBoostInventoryManager::GetPermaBoostItemsFromString(std::string text) const {
    std::vector<std::shared_ptr<PermaBoostItemData>> items;
    text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
    if (text.empty()) return items;
    size_t start = 0;
    // The comparison includes the text's size, so a separator at the end yields one more, empty
    // part. After the last part `start` is the size plus one, which ends the loop.
    while (start <= text.size()) {
        const size_t end = std::min(text.find(PERMA_BOOST_SEPARATOR, start), text.size());
        std::string part = text.substr(start, end - start);
        std::shared_ptr<PermaBoostItemData> item;
        // The full text is tried first, so an id that itself contains an underscore and digits is
        // found before anything is cut off.
        if (!TryGetPermaBoostFromResourceId(part, item)) {
            // Drop level suffixes: an underscore followed by digits.
            std::string bare;
            // Each such group is dropped, not just the last: "a_1_b_23" becomes "a_b". An
            // underscore without a digit after it is kept.
            for (size_t i = 0; i < part.size();) {
                size_t j = i + 1;
                if (part[i] == '_' && j < part.size() &&
                    std::isdigit(static_cast<unsigned char>(part[j]))) {
                    while (j < part.size() && std::isdigit(static_cast<unsigned char>(part[j])))
                        ++j;
                    i = j;
                    continue;
                }
                bare += part[i++];
            }
            TryGetPermaBoostFromResourceId(bare, item);
        }
        // A recorded player's boosts all race at level 1; the recorded format drops the levels.
        if (item) items.push_back(PermaBoostItemData::GetAtLevel(item->Row(), 1));
        start = end + 1;
    }
    return items;
}

std::string PermaBoostInventoryManager::GeneratePermaBoostEndRaceAnalytics() const {
    std::string text;
    WritePermaBoostEndRaceAnalytics(text);
    return text;
}

// Writes the boosts above level 0 as id, underscore and level, sorted as text: b at level 2 and a
// at level 1 give a_1, the separator, b_2. The strings in _analyticsParts are reused between
// calls, so although the method is const, two threads must not run it on one manager at once.
void PermaBoostInventoryManager::WritePermaBoostEndRaceAnalytics(std::string& text) const {
    size_t owned = 0;
    for (const auto& entry : _items) {
        if (!entry.PermaBoostItem) continue;
        const int32_t level = GetPlayerLevel(*entry.PermaBoostItem);
        if (level == 0) continue;
        // Grows the buffer before the reference is taken, because emplace_back can move the
        // strings.
        if (owned == _analyticsParts.size()) _analyticsParts.emplace_back();
        std::string& part = _analyticsParts[owned++];
        part.assign(entry.PermaBoostItem->ItemID());
        part += '_';
        // Enough for any int32_t, which needs at most 11 characters with its sign; to_chars writes
        // no terminating zero.
        char digits[12];
        const auto written = std::to_chars(digits, digits + sizeof digits, level);
        part.append(digits, written.ptr);
    }
    // The parts past the owned ones stay for their room, out of the sort.
    const auto end = _analyticsParts.begin() + static_cast<std::ptrdiff_t>(owned);
    engine::StableSort(_analyticsParts.begin(), end,
                       [](const std::string& a, const std::string& b) { return a < b; });
    text.clear();
    for (auto part = _analyticsParts.begin(); part != end; ++part) {
        // An empty text marks the first part. This works because a part is never empty: it has at
        // least the underscore and a digit.
        if (!text.empty()) text += PERMA_BOOST_SEPARATOR;
        text += *part;
    }
}

// Writes into the caller's map, replacing earlier values under these keys, and returns the same
// map. Three of the keys are present with an empty text.
engine::OrderedMap<std::string, std::string>&
PermaBoostInventoryManager::AddOpenParametersAnalytics(
    engine::OrderedMap<std::string, std::string>& parameters) const {
    parameters[ABILITIES_AVAILABLE] = "";
    parameters[TOTAL_ABILITIES_AVAILABLE_COUNT] = "";
    parameters[PERMA_BOOST_ANALYTICS_KEY] = GeneratePermaBoostEndRaceAnalytics();
    parameters[TOTAL_PERMABOOSTS_COUNT] = "";
    return parameters;
}

PermaBoostAIManager::PermaBoostAIManager(std::shared_ptr<const PermaBoostDataGenerator> generator,
                                         LevelFromTrophies levelFromTrophies,
                                         std::function<float()> playerTrophies)
    : _generator(std::move(generator)),
      _levelFromTrophies(std::move(levelFromTrophies)),
      _playerTrophies(std::move(playerTrophies)) {}

bool PermaBoostAIManager::TryGetPermaBoostItems(
    float opponentTrophies, std::vector<std::shared_ptr<PermaBoostLeveledItemData>>& items) const {
    items.clear();
    return TryGetPermaBoostsFromAis(opponentTrophies, items);
}

// Fills `items` from the generator's boosts and reports whether there are any. A level of at least
// 1 from the trophies callback applies to the item directly; otherwise the item's own
// TryGetAILevel decides, and an item it refuses is left out.
bool PermaBoostAIManager::TryGetPermaBoostsFromAis(
    float opponentTrophies, std::vector<std::shared_ptr<PermaBoostLeveledItemData>>& items) const {
    items.clear();
    if (!_generator) return false;
    // Fewer than 1 trophy counts as not given, and the player's trophies stand in when that
    // callback is set.
    const float trophies =
        opponentTrophies < 1 && _playerTrophies ? _playerTrophies() : opponentTrophies;
    for (const auto& item : _generator->permaBoostItems()) {
        const int32_t level = _levelFromTrophies ? _levelFromTrophies(trophies) : 0;
        if (level >= 1) {
            items.push_back(PermaBoostItemData::GetAtLevel(item->Row(), level));
            continue;
        }
        int32_t drawn = 0;
        if (item->TryGetAILevel(trophies, drawn)) {
            items.push_back(PermaBoostItemData::GetAtLevel(item->Row(), drawn));
        }
    }
    return !items.empty();
}

std::vector<std::shared_ptr<PermaBoostItemData>> PermaBoostFactory::BuildPermaBoostData(
    bool isPlayer, float opponentTrophies, const PermaBoostInventoryManager* inventory,
    const PermaBoostAIManager* ai) {
    std::vector<std::shared_ptr<PermaBoostItemData>> list;
    // Applies to opponents as well: without an inventory manager their list is empty too, even if
    // `ai` is given.
    if (!inventory) return list;
    if (isPlayer) {
        for (const auto& entry : inventory->PermaBoostInventoryItems()) {
            if (entry.PermaBoostItem) {
                list.push_back(
                    inventory->GetPlayerPermaBoostLeveledItemData(*entry.PermaBoostItem));
            }
        }
        return list;
    }
    // A separate list is needed because a vector of leveled items can't be passed as a vector of
    // the base type; the insert converts each pointer.
    std::vector<std::shared_ptr<PermaBoostLeveledItemData>> drawn;
    if (ai && ai->TryGetPermaBoostItems(opponentTrophies, drawn)) {
        list.insert(list.end(), drawn.begin(), drawn.end());
    }
    return list;
}

// Keeps one boost per terrain for the start and one for the end. The speed ratio is stored as a
// factor, so a ratio of 0.2 becomes 1.2 beside its distance.
std::shared_ptr<PermaBoostStateMachineData> BuildPermaBoostStateMachineData(
    const std::vector<std::shared_ptr<PermaBoostItemData>>& boosts) {
    PermaBoostTerrainMap start;
    PermaBoostTerrainMap end;
    for (const auto& boost : boosts) {
        // Written as a negated comparison so that a NaN distance is skipped along with zero and
        // negative ones.
        if (!boost || !(boost->Distance() > 0)) continue;
        PermaBoostTerrainMap* map = boost->PermaBoostType() == PermaBoostTypes::start ? &start
                                    : boost->PermaBoostType() == PermaBoostTypes::end ? &end
                                                                                      : nullptr;
        if (!map) continue;
        const DeterministicTerrain terrain = DeterministicTerrainUtility::Cast(boost->Terrain());
        // The first boost for a terrain wins, so the order of `boosts` decides between two of the
        // same kind.
        if (map->find(terrain) != map->end()) continue;
        (*map)[terrain] = {boost->SpeedBoostRatio() + 1, boost->Distance()};
    }
    return std::make_shared<PermaBoostStateMachineData>(std::move(start), std::move(end));
}

}  // namespace game::deterministic
