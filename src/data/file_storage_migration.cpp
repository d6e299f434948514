#include "data/file_storage.h"

#include "engine/reflect/json.h"
#include "engine/storage/preferences.h"
#include "services/logging/zem_log.h"

namespace pellwick::data {

using logging::ZemLog;

namespace {

/// The texts of a stored {"value":[...]} list; empty for an absent list, and for a malformed
/// one, which is logged.
std::vector<std::string> ReadLegacyKeyList(std::string_view text) {
    std::vector<std::string> keys;
    try {
        const engine::JsonValue json = engine::JsonValue::Parse(text, "the legacy key list");
        const engine::JsonValue* value = json.IsObject() ? json.Find("value") : nullptr;
        if (!value || value->IsNull()) return keys;
        if (!value->IsArray()) throw engine::JsonError("the legacy key list is not a list");
        for (const engine::JsonValue& item : value->Items()) {
            if (item.IsString()) keys.push_back(item.Text());
        }
    } catch (const engine::JsonError& error) {
        ZemLog::Error("FileStorage",
                      std::string("Ignored a malformed legacy key list: ") + error.what());
        keys.clear();
    }
    return keys;
}

}  // namespace

void PreferencesToFileStorage::Patch(FileStorage& storage) {
    if (engine::Preferences::GetInt(PATCH_CACHE_KEY, 0) > 0) return;
    bool copied = false;
    const std::string list = engine::Preferences::GetString(CACHE_KEYS_KEY);
    if (!list.empty()) {
        for (const std::string& key : ReadLegacyKeyList(list)) {
            if (!engine::Preferences::HasKey(key) || storage.HasKey(key)) continue;
            const std::string value = engine::Preferences::GetString(key);
            if (value.empty()) continue;
            copied = true;
            storage.SetString(key, value);
        }
        storage.Flush();
    }
    if (copied) return;
    engine::Preferences::SetInt(PATCH_CACHE_KEY, 1);
}

}  // namespace pellwick::data
