/*
 * Ranks two copies of a player's data and answers which one to keep. `ShouldKeepLocal` passes both
 * inventories to `Compare`, which walks a ladder of checks and stops at the first that separates
 * them, so a later check runs only when the earlier ones do not decide. Each result leaves
 * `Compare` through `Report`, which turns the values gathered so far into the status text, stores
 * and sends it, then hands the result back unchanged. `MissionKeyComparer` shares none of this: it
 * weighs one number out of two JSON texts.
 */
#include "inventory/sync/inventory_key_comparer.h"

#include "analytics/analytics_service.h"
#include "data/inventory/player_inventory.h"
#include "engine/base/log.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "services/core/services_manager.h"

namespace game {
namespace {

using Result = InventoryKeyComparer::ComparerResult;
using Currency = InventoryKeyComparer::Currency;

const char* NameOf(Currency currency) {
    switch (currency) {
        case Currency::Gems:
            return "Gems";
        case Currency::Gold:
            return "Gold";
        case Currency::Trophies:
            return "Trophies";
    }
    return "";
}

// Keeps an absent item apart from one held at 0, a difference the trophy checks depend on;
// `Quantity` folds the two together for the currencies.
std::optional<int32_t> Find(const pellwick::data::inventory::PlayerInventory& inventory,
                            const char* key) {
    const auto* item = inventory.Find(key);
    if (!item) return std::nullopt;
    return item->quantity;
}

int32_t Quantity(const pellwick::data::inventory::PlayerInventory& inventory, const char* key) {
    return Find(inventory, key).value_or(0);
}

/// The larger of the two keys of the trophy maximum, when either is there.
std::optional<int32_t> MaxTrophies(const pellwick::data::inventory::PlayerInventory& inventory) {
    const auto current = Find(inventory, InventoryKeyComparer::MAX_TROPHIES);
    const auto old = Find(inventory, InventoryKeyComparer::OLD_MAX_TROPHIES);
    if (!current && !old) return std::nullopt;
    // `INT32_MIN` stands in for an absent key, so the one present wins: 120 under one key and
    // nothing under the other gives 120.
    return std::max(current.value_or(INT32_MIN), old.value_or(INT32_MIN));
}

std::string Fill(std::string text, const char* name) {
    for (const char* placeholder : {"{0}", "{1}"}) {
        const size_t at = text.find(placeholder);
        if (at != std::string::npos) text.replace(at, 3, name);
    }
    return text;
}

}  // namespace

Result InventoryKeyComparer::ShouldKeepLocal(const PlayerInventory& local,
                                             const PlayerInventory& remote) const {
    return Compare(&local, &remote);
}

Result InventoryKeyComparer::Compare(const PlayerInventory* local,
                                     const PlayerInventory* remote) const {
    AnalyticsData data;
    // The null checks come first because the later steps dereference both pointers. With both
    // sides missing the result is a failed fetch, not a remote win.
    if (!remote) return Report(Result::FAILED_FETCHING_REMOTE, data, "Remote inventory is null.");
    // A device without an inventory yet (a fresh install, a wipe) holds nothing to keep.
    if (!local || (local->IsEmpty() && !remote->IsEmpty()))
        return Report(Result::REMOTE_IS_MORE_ADVANCED, data, "Local inventory is null.");
    // Only the remote copy's flag counts, and it outranks even a higher local trophy maximum;
    // absent and 0 both mean no order.
    if (Quantity(*remote, FORCE_REMOTE_INVENTORY) > 0)
        return Report(Result::REMOTE_IS_MORE_ADVANCED, data, "Forced to keep remote inventory.");

    const auto localTrophies = MaxTrophies(*local);
    const auto remoteTrophies = MaxTrophies(*remote);
    if (localTrophies) data.localValues[Currency::Trophies] = *localTrophies;
    if (remoteTrophies) data.remoteValues[Currency::Trophies] = *remoteTrophies;
    // Remote is tested first, so when neither side has a trophy maximum local wins here and the
    // currencies are never compared.
    if (!remoteTrophies)
        return Report(Result::LOCAL_IS_MORE_ADVANCED, data,
                      "Remote inventory has no max trophies.");
    if (!localTrophies)
        return Report(Result::REMOTE_IS_MORE_ADVANCED, data,
                      "Local inventory has no max trophies.");
    if (*localTrophies > *remoteTrophies)
        return Report(Result::LOCAL_IS_MORE_ADVANCED, data, "Local has more max trophies.");
    if (*remoteTrophies > *localTrophies)
        return Report(Result::REMOTE_IS_MORE_ADVANCED, data, "Remote has more max trophies.");

    const struct {
        Currency currency;
        const char* value;
        const char* spent;
    } currencies[] = {{Currency::Gems, GEMS_VALUE, GEMS_SPENT},
                      {Currency::Gold, GOLD_VALUE, GOLD_SPENT}};
    // Gems settle the matter before gold is looked at. A decision on gems returns from inside the
    // loop, so its report carries no gold values.
    for (const auto& [currency, valueKey, spentKey] : currencies) {
        const int32_t localValue = Quantity(*local, valueKey);
        const int32_t remoteValue = Quantity(*remote, valueKey);
        const int32_t localSpent = Quantity(*local, spentKey);
        const int32_t remoteSpent = Quantity(*remote, spentKey);
        data.localValues[currency] = localValue;
        data.remoteValues[currency] = remoteValue;
        data.localSpentValues[currency] = localSpent;
        data.remoteSpentValues[currency] = remoteSpent;
        // Widened before adding, since two `int32_t` amounts can sum past the 32-bit range.
        const int64_t localLifetime = int64_t(localValue) + localSpent;
        const int64_t remoteLifetime = int64_t(remoteValue) + remoteSpent;
        const char* name = NameOf(currency);
        // Lifetime is what is held plus what was spent: local 50 + 200 = 250 beats remote 100 +
        // 100 = 200, though remote holds more now.
        if (localLifetime > remoteLifetime)
            return Report(Result::LOCAL_IS_MORE_ADVANCED, data,
                          Fill("Local has more lifetime {0}.", name));
        if (remoteLifetime > localLifetime)
            return Report(Result::REMOTE_IS_MORE_ADVANCED, data,
                          Fill("Remote has more lifetime {0}.", name));
        // With equal lifetimes the smaller balance means more was spent, which counts as further
        // advanced: local 30 + 70 and remote 60 + 40 both make 100, and local wins.
        if (localValue < remoteValue)
            return Report(Result::LOCAL_IS_MORE_ADVANCED, data,
                          Fill("Local has less current {0} but same lifeTime {1}.", name));
        if (remoteValue < localValue)
            return Report(Result::REMOTE_IS_MORE_ADVANCED, data,
                          Fill("Remote has less current {0} but same lifeTime {1}.", name));
    }
    return Report(Result::LOCAL_IS_EQUIVALENT_TO_REMOTE, data,
                  "Local inventory is equivalent to remote.");
}

Result InventoryKeyComparer::Report(Result result, AnalyticsData& data, std::string info) const {
    // A remote win adopts the remote items wholly (the service replaces its list), so the local
    // keys the server lacks go with it.
    data.info = std::move(info);
    const auto append = [&](const engine::OrderedMap<Currency, int32_t>& values,
                            const char* format) {
        for (const auto& [currency, value] : values) {
            // Negative amounts are left out of the text, though they took part in the comparison.
            if (value < 0) continue;
            std::string line = format;
            line.replace(line.find("{0}"), 3, NameOf(currency));
            line.replace(line.find("{1}"), 3, std::to_string(value));
            data.info += line;
        }
    };
    append(data.localValues, " Local {0}: {1}.");
    append(data.localSpentValues, " Local {0} Spent: {1}.");
    append(data.remoteValues, " Remote {0}: {1}.");
    append(data.remoteSpentValues, " Remote {0} Spent: {1}.");
    // Stored before the analytics look-up, so `LastStatus` is current even when the service is
    // absent and nothing is sent.
    _lastStatus = data.info;
    auto* analytics = pellwick::services::ServicesManager::Instance()
                          .GetService<pellwick::analytics::AnalyticsService>(true);
    if (!analytics) {
        engine::Log::Error("[InventoryKeyComparer.SendResult] Analytics service not found.");
        return result;
    }
    pellwick::analytics::AnalyticsParameters parameters;
    // True for a remote win alone: a local win, a tie and a failed fetch all send false, and
    // `status` tells them apart.
    parameters["response"] = result == Result::REMOTE_IS_MORE_ADVANCED;
    parameters["status"] = data.info;
    analytics->SendEvent("inventory_compared", 1, &parameters);
    return result;
}

// A side without a readable count loses, local being checked first: if neither can be read, remote
// is kept. With two readable counts remote must be strictly higher, so 12 against 12 keeps local
// and 13 against 12 replaces it.
bool MissionKeyComparer::ShouldKeepRemote(const std::optional<std::string>& localValue,
                                          const std::string& remoteValue) const {
    // Only the first field of the season save counts: every mission completed so far.
    const auto count = [](const std::string& text) -> std::optional<int64_t> {
        // A standard exception while reading counts as a missing number, so a damaged text is
        // settled by the same rule as one without the field.
        try {
            const engine::JsonValue record = engine::JsonValue::Parse(text, "season save");
            // The store keeps the record inside {"value": ...}; a bare record reads as well.
            const engine::JsonValue* value = record.IsObject() ? record.Find("value") : nullptr;
            const engine::JsonValue& inner = value && value->IsObject() ? *value : record;
            const engine::JsonValue* missions =
                inner.IsObject() ? inner.Find("lifeTimeMissionsCount") : nullptr;
            if (!missions || !missions->IsNumber()) return std::nullopt;
            return missions->AsInt64();
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };
    const auto local = localValue ? count(*localValue) : std::nullopt;
    if (!local) return true;
    const auto remote = count(remoteValue);
    if (!remote) return false;
    return *remote > *local;
}

REGISTER_TYPE(InventoryKeyComparer, pellwick::data::inventory::AInventoryComparer) {
    type.FullName("Game.InventoryKeyComparer");
}

REGISTER_TYPE(MissionKeyComparer, pellwick::data::AKeyComparer) {
    type.FullName("Game.MissionKeyComparer");
}

}  // namespace game
