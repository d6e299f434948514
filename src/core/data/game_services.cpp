/*
 * Finds the saved-data services through the service locator and reads old values through a chain
 * of stores. Each lookup goes through Find, which keeps the service in a Ref, so function statics
 * and the two singletons hold separate Refs to the services. The scalar getters of
 * PreferencesToDataCache try the data cache, then the platform preferences, and turn to the
 * device-local store only when there is no data cache at all. The migration's GetString differs:
 * it moves on to the device-local store even when the cache exists but has no text.
 */
#include "core/data/game_services.h"

#include "engine/storage/preferences.h"
#include "services/core/services_manager.h"

namespace game {
namespace {

using pellwick::data::DataCache;
using pellwick::data::DataCacheLocal;

/// The service of class T, found once and then kept while it lives.
template <class T>
T* Find(engine::Ref<T>& kept) {
    // A failed lookup leaves the Ref empty, so the next call asks the locator again; a service
    // registered late is still picked up.
    if (T* found = kept.Get()) return found;
    kept = engine::Ref<T>(pellwick::services::ServicesManager::Instance().GetService<T>(true));
    return kept.Get();
}

}  // namespace

std::string PreferencesToDataCacheStringMigration::GetString(std::string_view key,
                                                             std::string_view fallback) {
    if (DataCache* cache = Find(_dataCache)) {
        // Empty text counts as absent here, whereas PreferencesToDataCache::GetString returns an
        // empty file text as it is.
        if (auto text = cache->GetStringFromFile(key); text && !text->empty()) return *text;
    }
    if (DataCacheLocal* local = Find(_dataCacheLocal)) return local->GetString(key, fallback);
    return std::string(fallback);
}

DataCache* GameServices::DataCache() {
    static engine::Ref<pellwick::data::DataCache> kept;
    return Find(kept);
}

DataCacheLocal* GameServices::DataCacheLocal() {
    static engine::Ref<pellwick::data::DataCacheLocal> kept;
    return Find(kept);
}

PreferencesToDataCacheStringMigration& GameServices::DataCacheLocalMigration() {
    static PreferencesToDataCacheStringMigration migration;
    return migration;
}

PreferencesToDataCache& PreferencesToDataCache::Instance() {
    static PreferencesToDataCache instance;
    return instance;
}

DataCache* PreferencesToDataCache::Cache() { return Find(_dataCache); }
DataCacheLocal* PreferencesToDataCache::Local() { return Find(_dataCacheLocal); }

int PreferencesToDataCache::GetInt(std::string_view key, int fallback) {
    if (DataCache* cache = Cache()) {
        if (cache->HasDataKey(key)) return cache->GetInt(key, fallback);
        // Unlike the float and bool getters, this one returns the preference without writing it to
        // the data cache.
        return engine::Preferences::HasKey(key) ? engine::Preferences::GetInt(key, fallback)
                                                : fallback;
    }
    if (DataCacheLocal* local = Local()) return local->GetInt(key, fallback);
    return fallback;
}

std::string PreferencesToDataCache::GetString(std::string_view key, std::string_view fallback) {
    if (DataCache* cache = Cache()) {
        // The data cache keeps its scalars in the preferences themselves, so holding the key
        // does not mean its file store has the text: only a text there is served from there.
        if (auto text = cache->GetStringFromFile(key)) return *text;
        // The fallback is returned but not stored, so a later call with another fallback gets that
        // one instead.
        if (!engine::Preferences::HasKey(key)) return std::string(fallback);
        std::string text = engine::Preferences::GetString(key);
        cache->SetStringInFile(key, text, false, false);
        return text;
    }
    if (DataCacheLocal* local = Local()) {
        if (auto text = local->GetStringFromFile(key)) return *text;
        return local->GetString(key, fallback);
    }
    return std::string(fallback);
}

float PreferencesToDataCache::GetFloat(std::string_view key, float fallback) {
    if (DataCache* cache = Cache()) {
        if (cache->HasDataKey(key)) return cache->GetFloat(key, fallback);
        if (!engine::Preferences::HasKey(key)) return fallback;
        const float value = engine::Preferences::GetFloat(key, fallback);
        cache->SetFloat(key, value, false, false);
        return value;
    }
    if (DataCacheLocal* local = Local()) return local->GetFloat(key, fallback);
    return fallback;
}

bool PreferencesToDataCache::GetBool(std::string_view key, bool fallback) {
    if (DataCache* cache = Cache()) {
        if (cache->HasDataKey(key)) return cache->GetBool(key, fallback);
        if (!engine::Preferences::HasKey(key)) return fallback;
        // The preferences hold a bool as an int: 0 reads as false and any other number, such as 1
        // or 2, as true.
        const bool value = engine::Preferences::GetInt(key) != 0;
        cache->SetBool(key, value, false, false);
        return value;
    }
    if (DataCacheLocal* local = Local()) return local->GetBool(key, fallback);
    return fallback;
}

bool PreferencesToDataCache::HasKey(std::string_view key) {
    // The preferences are asked first and need no service, so this can be true while HasDataKey is
    // false for the same key.
    if (engine::Preferences::HasKey(key)) return true;
    DataCache* cache = Cache();
    return cache && cache->HasDataKey(key);
}

bool PreferencesToDataCache::HasDataKey(std::string_view key) {
    DataCache* cache = Cache();
    return cache && cache->HasDataKey(key);
}

}  // namespace game
