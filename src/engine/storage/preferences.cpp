#include "engine/storage/preferences.h"

#include <charconv>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/reflect/json.h"
#include "engine/storage/files.h"
#include "engine/storage/save_journal.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// The file is one JSON object with a member per key, whose value names its type:
//   {"volume":{"f":"0.8"},"launches":{"i":12},"name":{"s":"Ada"}}
// Floats are kept as their shortest round-trip text, so that every value, NaN included,
// comes back to the bit.
using Value = std::variant<int, float, std::string>;

struct Store {
    std::mutex mutex;
    std::map<std::string, Value, std::less<>> values;
    /// Entries made by `MakeRoomFor`, named after the key they wait for.
    std::vector<std::map<std::string, Value, std::less<>>::node_type> spareEntries;
    fs::path file;
    bool dirty = false;
    /// Set when the file on disk could not be read nor moved aside: saving would destroy it.
    bool blocked = false;
    /// The file's text for the commits, shared with those that carry it until they end, in room
    /// made as the values grow: taking a commit allocates nothing once the room is there. The
    /// spare is the other text of the two, for a commit taken while the disk worker is still
    /// writing one that carries the first.
    std::shared_ptr<std::string> encoded;
    std::shared_ptr<std::string> spare;
    size_t roomWanted = 0;
};

Store& TheStore() {
    static Store* store = new Store;
    return *store;
}

/// Written by hand rather than through a document tree, into room kept from one save to the
/// next: the game saves on every focus loss.
void EncodeInto(std::string& out, const std::map<std::string, Value, std::less<>>& values) {
    out = "{";
    for (const auto& [key, value] : values) {
        if (out.size() > 1) out += ',';
        AppendJsonString(out, key);
        if (const int* number = std::get_if<int>(&value)) {
            fmt::format_to(std::back_inserter(out), ":{{\"i\":{}}}", *number);
        } else if (const float* real = std::get_if<float>(&value)) {
            out += ":{\"f\":";
            char text[32];
            const auto end = std::to_chars(text, text + sizeof text, *real).ptr;
            AppendJsonString(out, std::string_view(text, size_t(end - text)));
            out += '}';
        } else {
            out += ":{\"s\":";
            AppendJsonString(out, std::get<std::string>(value));
            out += '}';
        }
    }
    out += '}';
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

/// Gives the texts that no commit carries the room wanted; under the store's lock. A text that a
/// commit carries is left alone until the commit has ended.
void MakeRoomInFreeTexts(Store& store) {
    for (std::shared_ptr<std::string>* text : {&store.encoded, &store.spare}) {
        if (*text && text->use_count() == 1 && (*text)->capacity() < store.roomWanted)
            (*text)->reserve(store.roomWanted + store.roomWanted / 4);
    }
}

/// Makes the encoded text's room grow by about what a change adds to it, as the change is made,
/// rather than when a commit encodes it; under the store's lock.
void GrowRoom(Store& store, size_t more) {
    store.roomWanted += more;
    MakeRoomInFreeTexts(store);
}

/// What an entry adds to the text at most: its key and value written out, escapes included.
size_t EncodedRoom(std::string_view key, size_t valueSize = 0) {
    return 2 * (key.size() + valueSize) + 48;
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
            GrowRoom(store, EncodedRoom(key));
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
        GrowRoom(store, EncodedRoom(key, value.size()));
    } else if (std::string* held = std::get_if<std::string>(&found->second)) {
        // Into the string already there, which keeps its room: a value rewritten often, such
        // as a clock reference, allocates nothing.
        if (value.size() > held->size()) GrowRoom(store, 2 * (value.size() - held->size()));
        held->assign(value);
    } else {
        found->second = std::string(value);
        GrowRoom(store, EncodedRoom({}, value.size()));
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
    GrowRoom(store, EncodedRoom(key));
}

void Preferences::DeleteAll() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.values.clear();
    store.dirty = true;
}

namespace {

/// The preferences' part of each commit: the whole file, when a value changed since the last.
class PreferencesSource : public SaveSource {
public:
    void TakeChanges(ChangeList& changes) override {
        Store& store = TheStore();
        std::lock_guard lock(store.mutex);
        if (!store.dirty || store.file.empty() || store.blocked) return;
        FileChange& change = changes.Add(store.file.native(), {}, store.roomWanted);
        store.dirty = false;
        // Into the commit's room when it is large enough, else into the store's own, which
        // grows with the values: taking a commit allocates nothing either way.
        if (change.bytes.capacity() >= store.roomWanted) {
            EncodeInto(change.bytes, store.values);
            store.roomWanted = std::max(store.roomWanted, change.bytes.size());
            return;
        }
        if (!store.encoded) {
            store.encoded = std::make_shared<std::string>();
            store.encoded->reserve(store.roomWanted);
            store.spare = std::make_shared<std::string>();
            store.spare->reserve(store.roomWanted);
        }
        // The text a commit still carries stays as it is; this one goes into the other, or anew
        // when both are carried.
        if (store.encoded.use_count() > 1) std::swap(store.encoded, store.spare);
        if (store.encoded.use_count() > 1) {
            store.encoded = std::make_shared<std::string>();
            store.encoded->reserve(store.roomWanted);
        }
        EncodeInto(*store.encoded, store.values);
        store.roomWanted = std::max(store.roomWanted, store.encoded->size());
        change.shared = store.encoded;
    }

    void Committed(std::span<FileChange> changes, const std::string* error) override {
        Store& store = TheStore();
        {
            std::lock_guard lock(store.mutex);
            for (FileChange& change : changes) change.shared.reset();
            // Here on the disk worker, the text this commit carried gets the room that the
            // values took meanwhile, before the game's thread encodes into it again.
            MakeRoomInFreeTexts(store);
            if (!error || changes.empty()) return;
            // Kept for the next attempt, unless the folder was closed meanwhile.
            if (store.file.native() == changes.front().path) store.dirty = true;
        }
        Log::Error(fmt::format("cannot save the preferences: {}", *error), "Preferences");
    }
};

/// Joins the commits once, before the first value is written.
void JoinCommits() {
    static const bool joined = [] {
        static const std::shared_ptr<PreferencesSource> source =
            std::make_shared<PreferencesSource>();
        SaveJournal::AddSource(source);
        return true;
    }();
    (void)joined;
}

/// Whether a save can write the file; false, logged, when values changed that it cannot.
bool CanSave(Store& store) {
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
    return true;
}

}  // namespace

bool Preferences::Save() {
    JoinCommits();
    if (!CanSave(TheStore())) return false;
    return SaveJournal::CommitNow();
}

Task<bool> Preferences::SaveAsync() {
    JoinCommits();
    if (!CanSave(TheStore())) return Task<bool>::FromResult(false);
    return SaveJournal::CommitAsync();
}

void Preferences::SaveSoon() {
    JoinCommits();
    if (!CanSave(TheStore())) return;
    SaveJournal::CommitSoon();
}

void Preferences::Open(const fs::path& file) {
    JoinCommits();
    // A commit that a kill cut short is finished before anything of the saves is read.
    SaveJournal::Open(file.parent_path());
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.values.clear();
    store.file = file;
    store.dirty = false;
    store.blocked = false;
    std::string reason;
    try {
        const std::optional<std::string> text = SaveJournal::Read(file);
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
    SaveJournal::Close();
    Store& store = TheStore();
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
