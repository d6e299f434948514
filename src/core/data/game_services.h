#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/cloud/data_cache.h"
#include "data/data_cache_local.h"
#include "engine/object/ref.h"

namespace game {

/// Reads text that moved from the device-local store into the data cache's file store: the data
/// cache's text first, else the device-local store's. Each store is looked up once found.
class PreferencesToDataCacheStringMigration {
public:
    /// The data cache's file-store text under `key`. An absent or empty one falls back to
    /// what the device-local store holds for `key`, and then to `fallback`.
    std::string GetString(std::string_view key, std::string_view fallback = {});

private:
    engine::Ref<pellwick::data::DataCache> _dataCache;
    engine::Ref<pellwick::data::DataCacheLocal> _dataCacheLocal;
};

/// The game's ways to the player's saved data: the cloud data cache and the device-local
/// store, each looked up in the service locator until found and then kept. Main thread only.
class GameServices {
public:
    /// Null while no data cache service is registered.
    static pellwick::data::DataCache* DataCache();
    static pellwick::data::DataCacheLocal* DataCacheLocal();
    static PreferencesToDataCacheStringMigration& DataCacheLocalMigration();
};

/// Serves values saved by earlier builds, which put them among the platform preferences. The
/// data cache answers when it has the key; otherwise the preferences do, and most kinds of
/// value are then copied over so later reads find them in the data cache. Without a data cache
/// service, the device-local store answers. One per process. Main thread only.
class PreferencesToDataCache {
public:
    static PreferencesToDataCache& Instance();

    int GetInt(std::string_view key, int fallback = 0);
    std::string GetString(std::string_view key, std::string_view fallback = {});
    float GetFloat(std::string_view key, float fallback = 0);
    bool GetBool(std::string_view key, bool fallback = false);
    /// Whether the preferences, or the data cache when there is one, hold the key.
    bool HasKey(std::string_view key);
    /// Whether the data cache holds the key; false without one.
    bool HasDataKey(std::string_view key);

    /// The stored object, always read in its wrapped form whatever `wrap` says, since both
    /// stores keep these values wrapped. Never from the preferences.
    template <class T>
    std::shared_ptr<T> GetObject(std::string_view key, std::shared_ptr<T> fallback = nullptr,
                                 bool wrap = true);
    template <class K, class V>
    std::shared_ptr<pellwick::data::DataCacheLocal::Dictionary<K, V>> GetDictionary(
        std::string_view key,
        std::shared_ptr<pellwick::data::DataCacheLocal::Dictionary<K, V>> fallback = nullptr,
        bool wrap = true);

private:
    pellwick::data::DataCache* Cache();
    pellwick::data::DataCacheLocal* Local();

    engine::Ref<pellwick::data::DataCache> _dataCache;
    engine::Ref<pellwick::data::DataCacheLocal> _dataCacheLocal;
};

/// The static front of `PreferencesToDataCache`.
class PreferencesMigration {
public:
    static int GetInt(std::string_view key, int fallback = 0) {
        return PreferencesToDataCache::Instance().GetInt(key, fallback);
    }
    static std::string GetString(std::string_view key, std::string_view fallback = {}) {
        return PreferencesToDataCache::Instance().GetString(key, fallback);
    }
    static float GetFloat(std::string_view key, float fallback = 0) {
        return PreferencesToDataCache::Instance().GetFloat(key, fallback);
    }
    static bool HasKey(std::string_view key) {
        return PreferencesToDataCache::Instance().HasKey(key);
    }
};

template <class T>
std::shared_ptr<T> PreferencesToDataCache::GetObject(std::string_view key,
                                                     std::shared_ptr<T> fallback, bool) {
    if (pellwick::data::DataCache* cache = Cache())
        return cache->GetObject<T>(key, std::move(fallback), true);
    if (pellwick::data::DataCacheLocal* local = Local())
        return local->GetObject<T>(key, std::move(fallback), true);
    return fallback;
}

template <class K, class V>
std::shared_ptr<pellwick::data::DataCacheLocal::Dictionary<K, V>>
PreferencesToDataCache::GetDictionary(
    std::string_view key,
    std::shared_ptr<pellwick::data::DataCacheLocal::Dictionary<K, V>> fallback, bool) {
    if (pellwick::data::DataCache* cache = Cache())
        return cache->GetDictionary<K, V>(key, std::move(fallback));
    if (pellwick::data::DataCacheLocal* local = Local())
        return local->GetDictionary<K, V>(key, std::move(fallback));
    return fallback;
}

}  // namespace game
