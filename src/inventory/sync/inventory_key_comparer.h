#pragma once

#include <optional>
#include <string>

#include "data/cloud/data_cache_online_config.h"
#include "data/inventory/inventory_comparers.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/reflect.h"

namespace game {

/// Decides which of the device's and the server's inventories is the further advanced: a
/// forced-remote order first, then the highest trophy count ever reached, then the lifetime
/// gems and coins (current plus spent), and on equal lifetimes the side that spent more. Every
/// decision is reported to analytics as "inventory_compared". A settings asset without state.
class InventoryKeyComparer : public pellwick::data::inventory::AInventoryComparer {
public:
    using ComparerResult = pellwick::data::inventory::ComparerResult;
    using PlayerInventory = pellwick::data::inventory::PlayerInventory;

    /// The currencies the reports name.
    enum class Currency : int32_t { Gems = 0, Gold = 1, Trophies = 2 };

    static constexpr const char* FORCE_REMOTE_INVENTORY = "force_remote_inventory";
    static constexpr const char* MAX_TROPHIES = "currency_trophies_max";
    static constexpr const char* OLD_MAX_TROPHIES = "currencies.trophies_max";
    static constexpr const char* GEMS_VALUE = "currency_hardcurrency";
    static constexpr const char* GEMS_SPENT = "currency_hardcurrency_total_spent";
    static constexpr const char* GOLD_VALUE = "currency_softcurrency";
    static constexpr const char* GOLD_SPENT = "currency_softcurrency_total_spent";

    /// What one comparison read and decided.
    struct AnalyticsData {
        std::string info;
        engine::OrderedMap<Currency, int32_t> localValues;
        engine::OrderedMap<Currency, int32_t> remoteValues;
        engine::OrderedMap<Currency, int32_t> localSpentValues;
        engine::OrderedMap<Currency, int32_t> remoteSpentValues;
    };

    ComparerResult ShouldKeepLocal(const PlayerInventory& local,
                                   const PlayerInventory& remote) const override;
    /// The same with either side missing.
    ComparerResult Compare(const PlayerInventory* local, const PlayerInventory* remote) const;

    /// The status text of the last comparison, as sent.
    const std::string& LastStatus() const { return _lastStatus; }

private:
    REFLECT(InventoryKeyComparer);

    ComparerResult Report(ComparerResult result, AnalyticsData& data, std::string info) const;

    mutable std::string _lastStatus;
};

/// The missions' season save merge: the copy with more missions completed in all wins.
class MissionKeyComparer : public pellwick::data::AKeyComparer {
public:
    bool ShouldKeepRemote(const std::optional<std::string>& localValue,
                          const std::string& remoteValue) const override;

private:
    REFLECT(MissionKeyComparer);
};

}  // namespace game
