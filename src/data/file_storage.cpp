#include "data/file_storage.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <unordered_map>

#include "engine/app/loop.h"
#include "engine/async/cancellation.h"
#include "engine/async/main_thread.h"
#include "engine/async/scheduler.h"
#include "engine/async/workers.h"
#include "engine/reflect/json.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/files.h"
#include "engine/storage/preferences.h"
#include "services/logging/zem_log.h"

namespace pellwick::data {

using logging::ZemLog;

/// What the instance shares with its delayed flush, which may outlive it.
struct FileStorage::State {
    std::filesystem::path folder;
    // Guards the memory map and the dirty list together: the flush reads the map on a worker.
    std::mutex lock;
    std::unordered_map<std::string, std::string> _memoryCache;
    std::vector<std::string> _dirtyKeys;
    // Serialises flushes; taken before `lock`.
    std::mutex _flushLock;
    // Only touched on the main thread.
    std::shared_ptr<engine::CancellationSource> pending;
};

namespace {

constexpr size_t kMaxFileName = 255;

void DebouncedFlush(std::shared_ptr<FileStorage::State> state);

bool SaveKeyValuePair(const std::filesystem::path& folder, const std::string& name,
                      std::string_view value) {
    try {
        engine::Files::WriteAtomic(folder / name, value);
        return true;
    } catch (const std::exception& error) {
        ZemLog::Error("FileStorage", "Failed to save key : " + name + ". Will retry later. " +
                                         error.what());
        return false;
    }
}

void PerformFlush(const std::shared_ptr<FileStorage::State>& state) {
    std::lock_guard flushGuard(state->_flushLock);
    std::vector<std::pair<std::string, std::string>> toWrite;
    {
        std::lock_guard guard(state->lock);
        if (state->_dirtyKeys.empty()) return;
        for (std::string& key : state->_dirtyKeys) {
            const auto found = state->_memoryCache.find(key);
            if (found != state->_memoryCache.end()) toWrite.emplace_back(std::move(key), found->second);
        }
        state->_dirtyKeys.clear();
    }
    std::vector<std::string> failed;
    for (const auto& [name, text] : toWrite) {
        {
            // A key deleted since the list was taken must not come back as a file.
            std::lock_guard guard(state->lock);
            if (!state->_memoryCache.contains(name)) continue;
        }
        if (!SaveKeyValuePair(state->folder, name, text)) failed.push_back(name);
    }
    if (failed.empty()) return;
    {
        std::lock_guard guard(state->lock);
        for (std::string& name : failed) {
            if (!state->_memoryCache.contains(name)) continue;
            if (std::find(state->_dirtyKeys.begin(), state->_dirtyKeys.end(), name) == state->_dirtyKeys.end())
                state->_dirtyKeys.push_back(std::move(name));
        }
    }
    if (engine::MainThread::IsMainThread()) {
        DebouncedFlush(state);
    } else {
        engine::MainThread::Post([state] { DebouncedFlush(state); });
    }
}

engine::Task<void> FlushWhenQuiet(std::shared_ptr<FileStorage::State> state,
                                  engine::CancellationToken token) {
    try {
        co_await engine::DelayRealtime(
            std::chrono::duration<double>(FileStorage::FlushDelaySeconds), token);
    } catch (const engine::OperationCanceled&) {
        co_return;
    }
    if (token.IsCancellationRequested()) co_return;
    try {
        co_await engine::Workers::Run<void>(engine::WorkerPool::Disk,
                                            [state] { PerformFlush(state); });
    } catch (const std::exception& error) {
        ZemLog::Error("FileStorage", std::string("Flush failed: ") + error.what());
    }
}

void DebouncedFlush(std::shared_ptr<FileStorage::State> state) {
    if (state->pending) state->pending->Cancel();
    state->pending = std::make_shared<engine::CancellationSource>();
    FlushWhenQuiet(state, state->pending->Token());
}

std::optional<std::string> NameOrLog(std::string_view key) {
    std::optional<std::string> name = FileStorage::SanitizeKey(key);
    if (!name) {
        ZemLog::Error("FileStorage", "Refused the key \"" + std::string(key.substr(0, 64)) +
                                         "\": it cannot name a file");
    }
    return name;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::optional<std::string> text = engine::Files::Read(path);
    if (text && text->empty()) return std::nullopt;
    return text;
}

}  // namespace

FileStorage::FileStorage() : _state(std::make_shared<State>()) {
    _state->folder = StoragePath();
    engine::Files::CreateFolder(_state->folder);
    engine::Loop::FocusChanged().Add(this, &FileStorage::OnFocusChanged);
    engine::Loop::Quitting().Add(this, &FileStorage::OnQuit);
    _listening = true;
}

FileStorage::~FileStorage() = default;

void FileStorage::OnDestroyed() { Dispose(); }

void FileStorage::Dispose() {
    if (!_listening) return;
    _listening = false;
    engine::Loop::FocusChanged().Remove(this, &FileStorage::OnFocusChanged);
    engine::Loop::Quitting().Remove(this, &FileStorage::OnQuit);
}

void FileStorage::OnFocusChanged(bool) { Flush(); }

void FileStorage::OnQuit() { Flush(); }

std::filesystem::path FileStorage::StoragePath() {
    return engine::DataFolder::Path() / "DataCacheLocal";
}

std::optional<std::string> FileStorage::SanitizeKey(std::string_view key) {
    if (key.empty() || key == "." || key == ".." || key.size() > kMaxFileName) return std::nullopt;
    if (key.find('\0') != std::string_view::npos) return std::nullopt;
    std::string name(key);
    for (char& c : name) {
        if (ILLEGAL_CHARACTERS.find(c) != std::string_view::npos) c = '_';
    }
    return name;
}

std::optional<std::string> FileStorage::GetString(std::string_view key,
                                                  std::optional<std::string> fallback) {
    const std::optional<std::string> name = NameOrLog(key);
    if (!name) return fallback;
    {
        std::lock_guard guard(_state->lock);
        const auto found = _state->_memoryCache.find(*name);
        if (found != _state->_memoryCache.end()) return found->second;
    }
    std::optional<std::string> text = ReadFile(_state->folder / *name);
    if (!text) return fallback;
    std::lock_guard guard(_state->lock);
    // A write that came in while the file was read wins over the file.
    return _state->_memoryCache.try_emplace(*name, std::move(*text)).first->second;
}

void FileStorage::SetString(std::string_view key, std::string_view value) {
    const std::optional<std::string> name = NameOrLog(key);
    if (!name) return;
    {
        std::lock_guard guard(_state->lock);
        _state->_memoryCache.insert_or_assign(*name, std::string(value));
        if (std::find(_state->_dirtyKeys.begin(), _state->_dirtyKeys.end(), *name) == _state->_dirtyKeys.end())
            _state->_dirtyKeys.push_back(*name);
    }
    DebouncedFlush(_state);
}

bool FileStorage::HasKey(std::string_view key) {
    const std::optional<std::string> name = SanitizeKey(key);
    if (!name) return false;
    {
        std::lock_guard guard(_state->lock);
        if (_state->_memoryCache.contains(*name)) return true;
    }
    return engine::Files::Exists(_state->folder / *name);
}

void FileStorage::DeleteKey(std::string_view key) {
    const std::optional<std::string> name = SanitizeKey(key);
    if (!name) return;
    {
        std::lock_guard guard(_state->lock);
        _state->_memoryCache.erase(*name);
        std::erase(_state->_dirtyKeys, *name);
    }
    // Under the flush lock, so that a flush that read the text before the erase cannot
    // write the file after this delete.
    std::lock_guard flushGuard(_state->_flushLock);
    engine::Files::Delete(_state->folder / *name);
}

void FileStorage::DeleteAll() {
    {
        std::lock_guard guard(_state->lock);
        _state->_memoryCache.clear();
        _state->_dirtyKeys.clear();
    }
    std::lock_guard flushGuard(_state->_flushLock);
    for (const std::string& name : engine::Files::List(_state->folder))
        engine::Files::Delete(_state->folder / name);
}

std::map<std::string, std::string>& FileStorage::GetAllData(
    std::map<std::string, std::string>& into) {
    for (const std::string& name : engine::Files::List(_state->folder))
        into[name] = GetString(name, std::string()).value_or("");
    return into;
}

std::map<std::string, std::string> FileStorage::GetAllData() {
    std::map<std::string, std::string> all;
    GetAllData(all);
    return all;
}

void FileStorage::Flush() {
    if (_state->pending) {
        _state->pending->Cancel();
        _state->pending.reset();
    }
    PerformFlush(_state);
}

std::optional<std::string> FileStorage::GetStringStatic(std::string_view key,
                                                        std::optional<std::string> fallback) {
    const std::optional<std::string> name = NameOrLog(key);
    if (!name) return fallback;
    std::optional<std::string> text = ReadFile(StoragePath() / *name);
    return text ? text : fallback;
}

void FileStorage::SetStringStatic(std::string_view key, std::string_view value) {
    const std::optional<std::string> name = NameOrLog(key);
    if (!name) return;
    engine::Files::CreateFolder(StoragePath());
    SaveKeyValuePair(StoragePath(), *name, value);
}

void FileStorage::DeleteKeyStatic(std::string_view key) {
    if (const std::optional<std::string> name = SanitizeKey(key))
        engine::Files::Delete(StoragePath() / *name);
}

void FileStorage::DeleteAllStatic() {
    for (const std::string& name : engine::Files::List(StoragePath()))
        engine::Files::Delete(StoragePath() / name);
}

std::vector<std::string> FileStorage::GetKeys() { return engine::Files::List(StoragePath()); }

std::optional<std::filesystem::path> FileStorage::GetPathForKey(std::string_view key) {
    const std::optional<std::string> name = SanitizeKey(key);
    if (!name) return std::nullopt;
    std::filesystem::path path = StoragePath() / *name;
    if (!engine::Files::Exists(path)) return std::nullopt;
    return path;
}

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
        ZemLog::Error("FileStorage", std::string("Ignored a malformed legacy key list: ") +
                                         error.what());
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
