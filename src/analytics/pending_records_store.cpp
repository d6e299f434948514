/*
 * Reads and writes JSON texts by key through the device-local store, parsing only on the way out.
 * Text handed to SetText or ReplaceEnd is not checked here, so a malformed one shows up only at a
 * later Get.
 */
#include "analytics/pending_records_store.h"

#include "data/data_cache_local.h"
#include "data/file_storage.h"
#include "engine/base/log.h"

namespace pellwick::analytics {

std::optional<engine::JsonValue> PendingRecordsStore::Get(const std::string& key) {
    const std::optional<std::string> text = _dataCache.GetStringFromFile(key);
    // An empty text counts as nothing stored and never reaches the parser, so it is neither logged
    // nor kept aside.
    if (!text || text->empty()) return std::nullopt;
    try {
        return engine::JsonValue::Parse(*text, key);
    } catch (const std::exception& error) {
        engine::Log::Error("The stored analytics records under \"" + key +
                               "\" are no JSON and start afresh: " + error.what(),
                           "AnalyticsService");
        // The key and the parser's message go to the store before the caller is told there is no
        // value.
        _dataCache.KeepAside(key, error.what());
        return std::nullopt;
    }
}

void PendingRecordsStore::Set(const std::string& key, const engine::JsonValue& value) {
    _dataCache.SetStringInFile(key, value.Write());
}

void PendingRecordsStore::SetText(const std::string& key, std::string_view json) {
    _dataCache.SetStringInFile(key, json);
}

bool PendingRecordsStore::ReplaceEnd(const std::string& key, std::string_view oldEnd,
                                     std::string_view newEnd) {
    return _dataCache.ReplaceFileEnd(key, oldEnd, newEnd);
}

std::function<bool()> PendingRecordsStore::WrittenCheck() const {
    return data::FileStorage::WrittenCheck();
}

}  // namespace pellwick::analytics
