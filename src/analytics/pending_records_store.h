#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/reflect/json.h"

namespace pellwick::data {
class DataCacheLocal;
}

namespace pellwick::analytics {

/// The hub's pending records as JSON texts in the device-local store, one file per key, which
/// writes them shortly after a change, on every focus change and at quit. Main thread.
class PendingRecordsStore {
public:
    explicit PendingRecordsStore(data::DataCacheLocal& dataCache) : _dataCache(dataCache) {}

    /// The stored value, or none when nothing is stored. A text that is no JSON is logged,
    /// naming the key, and counts as none.
    std::optional<engine::JsonValue> Get(const std::string& key);
    /// Keeps `value`; the store writes only when its text changed.
    void Set(const std::string& key, const engine::JsonValue& value);
    /// Keeps a JSON text made by the caller.
    void SetText(const std::string& key, std::string_view json);
    /// Replaces the end `oldEnd` of the kept text with `newEnd`, at the cost of the two ends;
    /// false, with nothing changed, when the key holds no text that ends so.
    bool ReplaceEnd(const std::string& key, std::string_view oldEnd, std::string_view newEnd);
    /// True, asked later, once everything the stores were given before this call is on disk.
    std::function<bool()> WrittenCheck() const;

private:
    data::DataCacheLocal& _dataCache;
};

}  // namespace pellwick::analytics
