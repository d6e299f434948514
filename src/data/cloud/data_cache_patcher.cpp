/*
 * Brings back-end patches, which arrive as an ordinary key of the player's data, into the local
 * store. ApplyPatches picks the patches whose ids are not in the applied list, writes their items
 * and marks each touched key for upload. The acknowledged list is kept apart from the applied one,
 * so a patch can be in force before the player has confirmed it. Both lists live in the same local
 * store and are marked for upload too.
 */
#include "data/cloud/data_cache_patcher.h"

#include <algorithm>
#include <memory>

#include "data/cloud/data_cache_controller.h"
#include "data/data_cache_local.h"
#include "engine/base/stable_sort.h"
#include "extensions/tasks/tasks_extensions.h"

namespace pellwick::data {

DataCachePatcher::DataCachePatcher(DataCacheLocal& local, DataCacheController& controller)
    : _dataCacheLocal(&local), _dataCacheController(&controller) {}

// The result is a copy, empty when nothing is stored, so callers can move patches out of it
// without changing the store.
std::vector<ServerPatch> DataCachePatcher::StoredPatches() {
    const auto stored =
        _dataCacheLocal->GetObject<std::vector<ServerPatch>>(SERVER_PATCHES_CACHE_KEY);
    return stored ? *stored : std::vector<ServerPatch>();
}

std::vector<std::string> DataCachePatcher::StoredIds(const char* key) {
    const auto stored = _dataCacheLocal->GetObject<std::vector<std::string>>(key);
    return stored ? *stored : std::vector<std::string>();
}

// The task is not awaited; its exceptions go to the background handler. The type must match how
// the value was stored, since it tells how the value is read back.
void DataCachePatcher::Mark(const std::string& key, int type) {
    extensions::TasksExtensions::HandleBackgroundException(
        _dataCacheController->SetDirty(key, type, false));
}

void DataCachePatcher::ApplyPatches() {
    std::vector<std::string> applied = StoredIds(CLIENT_APPLIED_PATCHES_CACHE_KEY);
    std::vector<ServerPatch> pending;
    for (ServerPatch& patch : StoredPatches()) {
        if (std::find(applied.begin(), applied.end(), patch.patchId) == applied.end())
            pending.push_back(std::move(patch));
    }
    if (pending.empty()) return;
    // Later patches overwrite earlier ones on the same key, so the order decides the final value.
    // The sort is stable: timestamps 5, 3, 5 become 3, 5, 5, with the two fives in stored order.
    engine::StableSort(pending, [](const ServerPatch& a, const ServerPatch& b) {
        return a.timestamp < b.timestamp;
    });
    for (const ServerPatch& patch : pending) {
        for (const DataItem& item : patch.data) ApplyItem(item);
        applied.push_back(patch.patchId);
    }
    // The ids are stored once, after all the items. A run cut short before this leaves its patches
    // pending, and the next one applies them again.
    _dataCacheLocal->SetObject(CLIENT_APPLIED_PATCHES_CACHE_KEY,
                               std::make_shared<std::vector<std::string>>(applied));
    Mark(CLIENT_APPLIED_PATCHES_CACHE_KEY, DirtyKey::FILE_STORAGE_STRING);
}

void DataCachePatcher::ApplyItem(const DataItem& item) {
    const std::string& key = item.dataKey;
    const std::string& value = item.data;
    DataCacheLocal& local = *_dataCacheLocal;
    // The key is marked although it is gone, so that the deletion is uploaded as an empty value.
    if (value.empty()) {
        local.DeleteKey(key);
        Mark(key, DirtyKey::FILE_STORAGE_STRING);
        return;
    }
    // A patch item carries no type, so the form of its text chooses the setter and the matching
    // dirty type.
    const ValueForm form = ValueForm::Of(value);
    switch (form.kind) {
        case ValueForm::Kind::Int:
            local.SetInt(key, int(form.integer));
            Mark(key, DirtyKey::PLAYER_PREF_INT);
            return;
        case ValueForm::Kind::Float:
            local.SetFloat(key, float(form.real));
            Mark(key, DirtyKey::PLAYER_PREF_FLOAT);
            return;
        // A Long is not narrowed to int: its text is stored unchanged, as for Text.
        case ValueForm::Kind::Long:
        case ValueForm::Kind::Text:
            local.SetStringInFile(key, value);
            Mark(key, DirtyKey::FILE_STORAGE_STRING);
            return;
    }
}

std::vector<ServerPatch> DataCachePatcher::GetNonAcknowledgedPatches() {
    const std::vector<std::string> acknowledged = StoredIds(CLIENT_ACKNOWLEDGED_PATCHES_KEY);
    std::vector<ServerPatch> open;
    for (ServerPatch& patch : StoredPatches()) {
        if (std::find(acknowledged.begin(), acknowledged.end(), patch.patchId) ==
            acknowledged.end())
            open.push_back(std::move(patch));
    }
    return open;
}

// Only the id is recorded; the patch itself stays in the stored list, which belongs to the back
// end.
void DataCachePatcher::AcknowledgePatch(const ServerPatch& patch) {
    std::vector<std::string> acknowledged = StoredIds(CLIENT_ACKNOWLEDGED_PATCHES_KEY);
    acknowledged.push_back(patch.patchId);
    _dataCacheLocal->SetObject(CLIENT_ACKNOWLEDGED_PATCHES_KEY,
                               std::make_shared<std::vector<std::string>>(acknowledged));
    Mark(CLIENT_ACKNOWLEDGED_PATCHES_KEY, DirtyKey::FILE_STORAGE_STRING);
}

}  // namespace pellwick::data
