/*
 * Keeps copies of the data cache's whole store as text files in the data folder, and lists them in
 * one names file whose entries are joined by colons. LoadSnapshotNames builds the list in memory
 * from the shipped names and that file; saving or deleting a snapshot changes the list and writes
 * the file again. Restoring hands a snapshot's text to the cache, then resets the services and
 * loads scene 0. The account methods end in the same service reset, one of them only when the
 * deletion reports success.
 */
#include "data/cloud/data_cache_debug.h"

#include <algorithm>
#include <filesystem>

#include "data/cloud/data_cache.h"
#include "engine/assets/resources.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/files.h"
#include "services/core/services_manager.h"
#include "services/core/services_manager_events.h"
#include "services/logging/zem_log.h"

namespace pellwick::data {

using logging::ZemLog;

namespace {

constexpr const char* kEmitter = "DataCacheDebug";

std::filesystem::path NamesPath() {
    return engine::DataFolder::Path() / (std::string(DataCacheDebug::SaveNamesFile) + ".txt");
}

// A snapshot's name becomes a file name in the saves: it may not leave that folder.
bool IsPlainName(const std::string& name) {
    // A colon must stay out of a name for one more reason: it separates the entries of the names
    // file, so "a:b" would come back from Split as "a" and "b".
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\:") == std::string::npos && name.find('\0') == std::string::npos;
}

std::filesystem::path SnapshotPath(const std::string& name) {
    return engine::DataFolder::Path() / (name + ".txt");
}

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= text.size()) {
        // Without a further colon, find gives npos and min turns it into the text's length, where
        // the last name ends. Empty pieces are skipped: "a::b" gives "a", nothing at index 2, then
        // "b", and start becomes 5, past the size of 4, which ends the loop.
        const size_t end = std::min(text.find(':', start), text.size());
        if (end > start) names.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

DataCache* Cache() { return services::ServicesManager::Instance().GetService<DataCache>(true); }

bool Knows(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

void DataCacheDebug::Awake() { LoadSnapshotNames(false); }

void DataCacheDebug::WriteNames() const {
    std::string text;
    for (const std::string& name : _snapshotNames) text += (text.empty() ? "" : ":") + name;
    engine::Files::WriteAtomic(NamesPath(), text);
}

// Shipped names come first, then those found only in the names file: shipped "a", "b" and saved
// "b", "c", all with snapshot files, give "a", "b", "c". A forced load deletes the names file
// first, so names that are not shipped leave the list while their snapshot files stay in the
// folder.
void DataCacheDebug::LoadSnapshotNames(bool forced) {
    if (forced) engine::Files::Delete(NamesPath());
    _snapshotNames.clear();
    if (const auto shipped = engine::Resources::LoadText("DataCache/SaveNamesFile")) {
        for (const std::string& name : Split(*shipped)) {
            const auto text = engine::Resources::LoadText("DataCache/" + name);
            if (!text || !IsPlainName(name)) continue;
            // Unless forced, a file already there is kept, so a snapshot saved under a shipped
            // name keeps its text across starts.
            if (forced || !engine::Files::Exists(SnapshotPath(name)))
                engine::Files::WriteAtomic(SnapshotPath(name), *text);
            _snapshotNames.push_back(name);
        }
    }
    if (!engine::Files::Exists(NamesPath())) WriteNames();
    const std::vector<std::string> saved = Split(engine::Files::Read(NamesPath()).value_or(""));
    // A shipped name stays listed only if its file is on disk.
    std::erase_if(_snapshotNames, [](const std::string& name) {
        return !engine::Files::Exists(SnapshotPath(name));
    });
    for (const std::string& name : saved) {
        if (IsPlainName(name) && !Knows(_snapshotNames, name) &&
            engine::Files::Exists(SnapshotPath(name)))
            _snapshotNames.push_back(name);
    }
    WriteNames();
}

void DataCacheDebug::RefreshSavedSnapshots() { LoadSnapshotNames(true); }

// Unlike a forced load, this keeps the text of shipped copies already on disk and writes just the
// absent ones.
void DataCacheDebug::ResetSavedSnapshots() {
    engine::Files::Delete(NamesPath());
    LoadSnapshotNames(false);
}

void DataCacheDebug::SaveSnapshot() {
    DataCache* cache = Cache();
    if (!cache) return;
    if (!IsPlainName(NewSnapshotName)) {
        ZemLog::Error(kEmitter,
                      "A snapshot name must be a plain file name: \"" + NewSnapshotName + "\"");
        return;
    }
    engine::Files::WriteAtomic(SnapshotPath(NewSnapshotName), cache->GetSnapshot());
    // Saving under a listed name replaces that file's text and adds no second entry.
    if (!Knows(_snapshotNames, NewSnapshotName)) _snapshotNames.push_back(NewSnapshotName);
    std::string proposal = "NewSnapshotName";
    // With "NewSnapshotName" and "NewSnapshotName1" listed, the loop tries both and stops at
    // "NewSnapshotName2". The current name is already in the list here, so the proposal differs
    // from it.
    for (int suffix = 1; Knows(_snapshotNames, proposal); ++suffix)
        proposal = "NewSnapshotName" + std::to_string(suffix);
    NewSnapshotName = proposal;
    WriteNames();
}

void DataCacheDebug::RestoreSelectedSnapshot() {
    const std::filesystem::path path = SnapshotPath(SelectedSnapsot);
    // A name that is not plain is never read from disk and ends in the same error as an absent
    // file, before the store is touched.
    const auto text = IsPlainName(SelectedSnapsot) ? engine::Files::Read(path) : std::nullopt;
    if (!text) {
        ZemLog::Error(kEmitter, "Snapshot file not found at " + path.string());
        return;
    }
    if (DataCache* cache = Cache()) cache->ForceReloadFromSnapshot(*text);
    RestartGame();
}

// A name that is not plain deletes no file but still leaves the list. A deleted shipped snapshot
// comes back at the next load, which finds its file absent and copies it again.
void DataCacheDebug::DeleteSelectedSnapshot() {
    if (IsPlainName(SelectedSnapsot)) engine::Files::Delete(SnapshotPath(SelectedSnapsot));
    std::erase(_snapshotNames, SelectedSnapsot);
    WriteNames();
}

engine::Task<void> DataCacheDebug::DeleteCurrentAccount() {
    if (DataCache* cache = Cache()) co_await cache->DeleteCurrentAccount(false);
    services::ServicesManagerEvents::ResetAllServices();
}

engine::Task<void> DataCacheDebug::DeleteCurrentAccountAndRestart() {
    DataCache* cache = Cache();
    if (!cache || !co_await cache->DeleteCurrentAccount(false)) co_return;
    RestartGame();
}

void DataCacheDebug::RestartGame() {
    services::ServicesManagerEvents::ResetAllServices();
    engine::SceneManager::LoadScene(0);
}

REGISTER_TYPE(DataCacheDebug, engine::Component) {
    type.FullName("Pellwick.DataCacheNS.DataCacheDebug")
        .Field("NewSnapshotName", &DataCacheDebug::NewSnapshotName)
        .Field("SelectedSnapsot", &DataCacheDebug::SelectedSnapsot)
        .Method("RefreshSavedSnapshots", &DataCacheDebug::RefreshSavedSnapshots)
        .Method("ResetSavedSnapshots", &DataCacheDebug::ResetSavedSnapshots)
        .Method("SaveSnapshot", &DataCacheDebug::SaveSnapshot)
        .Method("RestoreSelectedSnapshot", &DataCacheDebug::RestoreSelectedSnapshot)
        .Method("DeleteSelectedSnapshot", &DataCacheDebug::DeleteSelectedSnapshot);
}

}  // namespace pellwick::data
