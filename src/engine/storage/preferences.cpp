#include "engine/storage/preferences.h"

#include <atomic>
#include <charconv>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "engine/async/workers.h"
#include "engine/base/log.h"
#include "engine/reflect/json.h"
#include "engine/storage/files.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// The file is one JSON object with a member per key, whose value names its type:
//   {"volume":{"f":"0.8"},"launches":{"i":12},"name":{"s":"Ada"}}
// Floats are kept as their shortest round-trip text, so that every value, NaN included,
// comes back to the bit.
using Value = std::variant<int, float, std::string>;

struct Store {
    /// Held for the whole of a write of the file, taken before `mutex`: writes happen one at a
    /// time and in order, and opening or closing waits for the write under way.
    std::mutex writeMutex;
    std::mutex mutex;
    std::map<std::string, Value, std::less<>> values;
    /// Entries made by `MakeRoomFor`, named after the key they wait for.
    std::vector<std::map<std::string, Value, std::less<>>::node_type> spareEntries;
    fs::path file;
    bool dirty = false;
    /// Set when the file on disk could not be read nor moved aside: saving would destroy it.
    bool blocked = false;
    /// A write asked for by `SaveSoon` is waiting for the disk worker.
    std::atomic<bool> soonQueued{false};
};

Store& TheStore() {
    static Store* store = new Store;
    return *store;
}

std::string FloatText(float value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

/// Written by hand rather than through a document tree: the game saves on every focus loss.
std::string Encode(const std::map<std::string, Value, std::less<>>& values) {
    std::string out = "{";
    for (const auto& [key, value] : values) {
        if (out.size() > 1) out += ',';
        AppendJsonString(out, key);
        if (const int* number = std::get_if<int>(&value)) {
            out += fmt::format(":{{\"i\":{}}}", *number);
        } else if (const float* real = std::get_if<float>(&value)) {
            out += ":{\"f\":";
            AppendJsonString(out, FloatText(*real));
            out += '}';
        } else {
            out += ":{\"s\":";
            AppendJsonString(out, std::get<std::string>(value));
            out += '}';
        }
    }
    out += '}';
    return out;
}

/// Reads one member's typed value; throws JsonError naming the key when it does not fit.
Value DecodeValue(const std::string& key, const JsonValue& typed, const fs::path& file) {
    const auto bad = [&](std::string_view why) {
        return JsonError(fmt::format("{}: the preference \"{}\" {}", file.string(), key, why));
    };
    if (!typed.IsObject() || typed.Members().size() != 1) throw bad("is not one typed value");
    const auto& [type, value] = typed.Members().front();
    if (type == "i") {
        const std::optional<int64_t> number = value.IsNumber() ? value.AsInt64() : std::nullopt;
        if (!number || *number < std::numeric_limits<int>::min() ||
            *number > std::numeric_limits<int>::max()) {
            throw bad("is not a 32-bit integer");
        }
        return int(*number);
    }
    if (type == "f") {
        float real = 0;
        const std::string& text = value.Text();
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), real);
        if (!value.IsString() || error != std::errc() || end != text.data() + text.size()) {
            throw bad("is not a float");
        }
        return real;
    }
    if (type == "s" && value.IsString()) return value.Text();
    throw bad(fmt::format("has the unknown type \"{}\"", type));
}

std::map<std::string, Value, std::less<>> Decode(std::string_view text, const fs::path& file) {
    const JsonValue root = JsonValue::Parse(text, file.string());
    if (!root.IsObject())
        throw JsonError(fmt::format("{}: the preferences are not a JSON object", file.string()));
    std::map<std::string, Value, std::less<>> values;
    for (const auto& [key, typed] : root.Members()) values[key] = DecodeValue(key, typed, file);
    return values;
}

template <class T>
T Get(std::string_view key, T fallback) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    const auto found = store.values.find(key);
    if (found == store.values.end()) return fallback;
    const T* value = std::get_if<T>(&found->second);
    return value ? *value : fallback;
}

/// The index of the spare entry made for `key`, or of none; under the store's lock.
std::optional<size_t> SpareEntryFor(const Store& store, std::string_view key) {
    for (size_t i = 0; i < store.spareEntries.size(); ++i) {
        if (store.spareEntries[i].key() == key) return i;
    }
    return std::nullopt;
}

template <class T>
void Set(std::string_view key, T value) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    const auto found = store.values.find(key);
    if (found == store.values.end()) {
        if (const std::optional<size_t> spare = SpareEntryFor(store, key)) {
            auto entry = std::move(store.spareEntries[*spare]);
            store.spareEntries.erase(store.spareEntries.begin() + std::ptrdiff_t(*spare));
            entry.mapped() = std::move(value);
            store.values.insert(std::move(entry));
        } else {
            store.values.emplace(std::string(key), std::move(value));
        }
    } else {
        found->second = std::move(value);
    }
    store.dirty = true;
}

}  // namespace

int Preferences::GetInt(std::string_view key, int fallback) { return Get<int>(key, fallback); }

float Preferences::GetFloat(std::string_view key, float fallback) {
    return Get<float>(key, fallback);
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) {
    return Get<std::string>(key, std::string(fallback));
}

bool Preferences::CopyString(std::string_view key, std::string& into) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    const auto found = store.values.find(key);
    if (found == store.values.end()) return false;
    const std::string* value = std::get_if<std::string>(&found->second);
    if (!value) return false;
    into.assign(*value);
    return true;
}

void Preferences::SetInt(std::string_view key, int value) { Set<int>(key, value); }

void Preferences::SetFloat(std::string_view key, float value) { Set<float>(key, value); }

void Preferences::SetString(std::string_view key, std::string_view value) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    const auto found = store.values.find(key);
    if (found == store.values.end()) {
        store.values.emplace(std::string(key), std::string(value));
    } else if (std::string* held = std::get_if<std::string>(&found->second)) {
        // Into the string already there, which keeps its room: a value rewritten often, such
        // as a clock reference, allocates nothing.
        held->assign(value);
    } else {
        found->second = std::string(value);
    }
    store.dirty = true;
}

bool Preferences::HasKey(std::string_view key) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    return store.values.contains(key);
}

void Preferences::DeleteKey(std::string_view key) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    const auto found = store.values.find(key);
    if (found == store.values.end()) return;
    store.values.erase(found);
    store.dirty = true;
}

void Preferences::MakeRoomFor(std::string_view key) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    if (store.values.contains(key) || SpareEntryFor(store, key)) return;
    std::map<std::string, Value, std::less<>> maker;
    maker.emplace(std::string(key), Value{});
    store.spareEntries.push_back(maker.extract(maker.begin()));
}

void Preferences::DeleteAll() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.values.clear();
    store.dirty = true;
}

namespace {

/// Writes the values when anything changed since the last write; false, logged, when it failed.
/// The values are copied under their lock and written outside it.
bool WriteIfChanged(Store& store) {
    std::lock_guard write(store.writeMutex);
    fs::path file;
    std::string bytes;
    {
        std::lock_guard lock(store.mutex);
        if (!store.dirty) return true;
        if (store.file.empty()) {
            Log::Error("cannot save the preferences: no data folder is open", "Preferences");
            return false;
        }
        if (store.blocked) {
            Log::Error(
                fmt::format(
                    "not saving the preferences over {}, which could not be read nor moved aside",
                    store.file.string()),
                "Preferences");
            return false;
        }
        file = store.file;
        bytes = Encode(store.values);
        store.dirty = false;
    }
    try {
        Files::WriteAtomic(file, bytes);
    } catch (const FileError& error) {
        {
            std::lock_guard lock(store.mutex);
            // Kept for the next attempt, unless the folder was closed meanwhile.
            if (store.file == file) store.dirty = true;
        }
        Log::Error(fmt::format("cannot save the preferences: {}", error.what()), "Preferences");
        return false;
    }
    return true;
}

}  // namespace

bool Preferences::Save() { return WriteIfChanged(TheStore()); }

Task<bool> Preferences::SaveAsync() {
    return Workers::Run<bool>(WorkerPool::Disk, [] { return WriteIfChanged(TheStore()); });
}

void Preferences::SaveSoon() {
    Store& store = TheStore();
    if (store.soonQueued.exchange(true)) return;
    Workers::BeginExternal();
    Workers::Start(WorkerPool::Disk, [&store] {
        // Cleared before the values are copied: a change made after the copy queues again.
        store.soonQueued = false;
        WriteIfChanged(store);
        Workers::EndExternal();
    });
}

void Preferences::Open(const fs::path& file) {
    Store& store = TheStore();
    std::lock_guard write(store.writeMutex);
    std::lock_guard lock(store.mutex);
    store.values.clear();
    store.file = file;
    store.dirty = false;
    store.blocked = false;
    std::string reason;
    try {
        const std::optional<std::string> text = Files::Read(file);
        if (!text) return;
        store.values = Decode(*text, file);
        return;
    } catch (const std::exception& error) {
        reason = error.what();
    }
    store.values.clear();
    try {
        Files::KeepAside(file, reason);
    } catch (const FileError& error) {
        Log::Error(
            fmt::format(
                "{} cannot be read ({}) nor moved aside ({}); the preferences will not be saved",
                file.string(), reason, error.what()),
            "Preferences");
        store.blocked = true;
    }
}

void Preferences::Close() {
    Store& store = TheStore();
    std::lock_guard write(store.writeMutex);
    std::lock_guard lock(store.mutex);
    store.values.clear();
    store.file.clear();
    store.dirty = false;
    store.blocked = false;
}

fs::path Preferences::File() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    return store.file;
}

}  // namespace engine
