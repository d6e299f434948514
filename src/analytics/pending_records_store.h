#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/async/task.h"
#include "engine/object/object.h"
#include "engine/reflect/json.h"

namespace pellwick::analytics {

/// Keeps the hub's pending records between runs: one JSON text per key, as a file of the data
/// folder's local store. A change is kept in memory at once and written shortly after, on every
/// focus change and at quit, so a burst of sends costs one write. Main thread.
class PendingRecordsStore : public engine::Object {
public:
    PendingRecordsStore();
    ~PendingRecordsStore() override;

    /// The stored value, or none when nothing (or nothing readable) is stored. A file that
    /// cannot be read is set aside with an error naming it, and counts as none.
    std::optional<engine::JsonValue> Get(const std::string& key);
    /// Keeps `value`; writes only when its text changed.
    void Set(const std::string& key, const engine::JsonValue& value);
    /// Writes every changed key now. A failed write is logged and kept for the next flush.
    void Flush();

    /// Seconds between a change and its write.
    static constexpr double WriteDelay = 0.5;

private:
    engine::Task<void> WriteSoon();
    void OnFocusChanged(bool focused);
    void OnQuitting();

    std::map<std::string, std::string, std::less<>> _texts;
    std::map<std::string, bool, std::less<>> _dirty;
    bool _writeScheduled = false;
};

}  // namespace pellwick::analytics
