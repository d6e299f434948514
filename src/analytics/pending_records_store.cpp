#include "analytics/pending_records_store.h"

#include <chrono>

#include "engine/app/loop.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/files.h"

namespace pellwick::analytics {

namespace {

// TODO(data): keep these texts through DataCacheLocal::SetObject once the local store lands.
std::filesystem::path FileOf(std::string_view key) {
    return engine::DataFolder::Path() / "DataCacheLocal" / std::string(key);
}

}  // namespace

PendingRecordsStore::PendingRecordsStore() {
    engine::Loop::FocusChanged().Add(this, &PendingRecordsStore::OnFocusChanged);
    engine::Loop::Quitting().Add(this, &PendingRecordsStore::OnQuitting);
}

PendingRecordsStore::~PendingRecordsStore() {
    engine::Loop::FocusChanged().Remove(this, &PendingRecordsStore::OnFocusChanged);
    engine::Loop::Quitting().Remove(this, &PendingRecordsStore::OnQuitting);
}

std::optional<engine::JsonValue> PendingRecordsStore::Get(const std::string& key) {
    auto cached = _texts.find(key);
    if (cached == _texts.end()) {
        if (!engine::DataFolder::IsOpen()) return std::nullopt;
        std::optional<std::string> text;
        try {
            text = engine::Files::Read(FileOf(key));
        } catch (const engine::FileError& error) {
            engine::Log::Error(error.what(), "Analytics");
        }
        if (!text) return std::nullopt;
        cached = _texts.emplace(key, std::move(*text)).first;
    }
    try {
        return engine::JsonValue::Parse(cached->second, FileOf(key).string());
    } catch (const std::exception& error) {
        engine::Files::KeepAside(FileOf(key), error.what());
        _texts.erase(cached);
        return std::nullopt;
    }
}

void PendingRecordsStore::Set(const std::string& key, const engine::JsonValue& value) {
    std::string text = value.Write();
    auto cached = _texts.find(key);
    if (cached != _texts.end() && cached->second == text) return;
    _texts[key] = std::move(text);
    _dirty[key] = true;
    if (!_writeScheduled) {
        _writeScheduled = true;
        WriteSoon();
    }
}

void PendingRecordsStore::Flush() {
    if (!engine::DataFolder::IsOpen()) return;
    for (auto it = _dirty.begin(); it != _dirty.end();) {
        try {
            engine::Files::WriteAtomic(FileOf(it->first), _texts[it->first]);
            it = _dirty.erase(it);
        } catch (const engine::FileError& error) {
            engine::Log::Error(error.what(), "Analytics");
            ++it;
        }
    }
}

engine::Task<void> PendingRecordsStore::WriteSoon() {
    co_await engine::DelayRealtime(std::chrono::duration<double>(WriteDelay));
    _writeScheduled = false;
    Flush();
}

void PendingRecordsStore::OnFocusChanged(bool) { Flush(); }

void PendingRecordsStore::OnQuitting() { Flush(); }

}  // namespace pellwick::analytics
