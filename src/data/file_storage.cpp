#include "data/file_storage.h"
#include "data/file_storage_state.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <unordered_map>

#include "engine/app/loop.h"
#include "engine/async/main_thread.h"
#include "engine/async/scheduler.h"
#include "engine/base/ordered_map.h"
#include "engine/base/spare_entries.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/files.h"
#include "engine/storage/save_journal.h"
#include "engine/text/digest.h"
#include "engine/text/terms.h"
#include "engine/time/clock.h"
#include "services/logging/zem_log.h"

namespace pellwick::data {

using logging::ZemLog;
using storage_room::kMostSpareNames;

namespace {

constexpr size_t kMaxFileName = 255;
// The deletions whose room the store keeps from the start for commits taken and not yet
// written: how many wait at once depends on how far the disk worker is behind.
constexpr size_t kDeletionsInFlight = 64;
// A write's temporary beside the file adds "." pid "-" counter and the partial suffix.
constexpr size_t kTemporaryOverhead = 1 + 10 + 1 + 20 + engine::Files::PartialSuffix.size();
constexpr size_t kMaxDirectName = kMaxFileName - kTemporaryOverhead;
// Names made from a digest start with this; a key whose own name starts so is stored by digest
// too, so that no plain name can be taken for one.
constexpr std::string_view kDigestPrefix = "~key-";

void DebouncedFlush(std::shared_ptr<FileStorage::State> state);

double Now() { return engine::Clock::UnscaledTime(); }

// The states of the stores of the process, for the check over all of them.
std::mutex& LiveStatesLock() {
    static std::mutex lock;
    return lock;
}
std::vector<std::weak_ptr<FileStorage::State>>& LiveStates() {
    static std::vector<std::weak_ptr<FileStorage::State>> states;
    return states;
}

bool IsDigestName(std::string_view name) { return name.starts_with(kDigestPrefix); }

/// A key whose file name is the key itself: short, of legal characters, not a digest's name.
bool IsOwnFileName(std::string_view key) {
    if (key.empty() || key == "." || key == ".." || key.size() > kMaxDirectName) return false;
    if (IsDigestName(key) || key.find('\0') != std::string_view::npos) return false;
    return key.find_first_of(FileStorage::ILLEGAL_CHARACTERS) == std::string_view::npos;
}

/// The text to write into: its own room, or a copy while a commit still holds it; under the
/// state's lock, under which commits let their texts go.
std::string& WritableText(std::shared_ptr<std::string>& text) {
    if (text.use_count() > 1) text = std::make_shared<std::string>(*text);
    return *text;
}

/// Lists `name` for the next flush, in the room of a name written before when there is one;
/// under the state's lock.
void ListDirty(FileStorage::State& state, std::string_view name) {
    if (std::find(state._dirtyKeys.begin(), state._dirtyKeys.end(), name) != state._dirtyKeys.end())
        return;
    state._dirtyKeys.push_back(InSpareRoom(state, name));
}

/// Whether the file `name` waits for a flush to delete it, or one deletes it now; under the
/// state's lock.
bool IsDeleted(const FileStorage::State& state, std::string_view name) {
    const auto named = [name](const auto& deleted) { return deleted.name == name; };
    return std::any_of(state._deletedKeys.begin(), state._deletedKeys.end(), named) ||
           std::any_of(state._deleting.begin(), state._deleting.end(), named);
}

/// Takes `name` off the files the flush deletes: it is written again. Under the state's lock.
void Undelete(FileStorage::State& state, std::string_view name) {
    auto& deleted = state._deletedKeys;
    const auto found = std::find_if(deleted.begin(), deleted.end(),
                                    [name](const auto& one) { return one.name == name; });
    if (found == deleted.end()) return;
    KeepSpare(state, std::move(found->name));
    deleted.erase(found);
}

/// Lists the file `name`, and the copy an earlier version wrote under `plainCopy` when not
/// empty, for the next flush to delete; under the state's lock.
void ListDeleted(FileStorage::State& state, std::string_view name, std::string_view plainCopy) {
    ++state.changes;
    if (IsDeleted(state, name)) return;
    state._deletedKeys.push_back({InSpareRoom(state, name), std::string(plainCopy)});
}

/// The file name of a key whose sanitised name is `plain`.
std::string FileNameFor(std::string_view key, std::string plain) {
    if (plain.size() <= kMaxDirectName && !IsDigestName(plain)) return plain;
    return std::string(kDigestPrefix) + engine::ToHex(engine::Sha256(key));
}

/// A file named by digest holds its key first: the key's length in bytes, a line break, the
/// key, then the text.
std::string EncodeWithKey(std::string_view key, std::string_view value) {
    std::string text = std::to_string(key.size());
    text += '\n';
    text += key;
    text += value;
    return text;
}

struct KeyedText {
    std::string key;
    std::string value;
};

/// The key and text of a file named by digest; nothing when the file does not hold them.
std::optional<KeyedText> DecodeWithKey(std::string_view text) {
    const size_t newline = text.find('\n');
    if (newline == std::string_view::npos || newline == 0 || newline > 4) return std::nullopt;
    size_t length = 0;
    for (const char c : text.substr(0, newline)) {
        if (c < '0' || c > '9') return std::nullopt;
        length = length * 10 + size_t(c - '0');
    }
    if (text.size() - newline - 1 < length) return std::nullopt;
    return KeyedText{std::string(text.substr(newline + 1, length)),
                     std::string(text.substr(newline + 1 + length))};
}

/// Writes one file of a flush; the flush syncs the folder once, after the last of them.
bool SaveKeyValuePair(const std::filesystem::path& folder, const std::string& name,
                      std::string_view value) {
    try {
        engine::Files::WriteAtomic(folder / name, value, engine::FolderSync::Later);
        return true;
    } catch (const std::exception& error) {
        ZemLog::Error("FileStorage",
                      "Failed to save key : " + name + ". Will retry later. " + error.what());
        return false;
    }
}

/// Writes every pending text now, in a commit of the saves taken on this thread.
void PerformFlush(const std::shared_ptr<FileStorage::State>&) { engine::SaveJournal::CommitNow(); }

/// The plain name under which an earlier version wrote a key now stored by digest, when that
/// file is still there.
std::optional<std::string> PlainCopyOf(const std::filesystem::path& folder, std::string_view key) {
    std::string plain(key);
    for (char& c : plain) {
        if (FileStorage::ILLEGAL_CHARACTERS.find(c) != std::string_view::npos) c = '_';
    }
    if (plain.size() > kMaxFileName || IsDigestName(plain)) return std::nullopt;
    if (!engine::Files::Exists(folder / plain)) return std::nullopt;
    return plain;
}

}  // namespace

void FileStorage::State::TakeChanges(engine::ChangeList& taken) {
    std::lock_guard guard(lock);
    _taken.push_back(changes);
    const std::string_view where = folder.native();
    for (std::string& name : _dirtyKeys) {
        const auto found = _memoryCache.find(name);
        if (found != _memoryCache.end()) {
            const auto longKey = _longKeys.find(name);
            if (longKey == _longKeys.end()) {
                // Copied into the commit's room when it is large enough, else shared: taking a
                // commit allocates nothing either way.
                engine::FileChange& change = taken.Add(where, name, found->second->size());
                if (change.bytes.capacity() >= found->second->size()) {
                    change.bytes.assign(*found->second);
                } else {
                    change.shared = found->second;
                }
            } else {
                taken.Add(where, name).bytes = EncodeWithKey(longKey->second, *found->second);
                if (const auto plain = PlainCopyOf(folder, longKey->second))
                    taken.Remove(where, *plain);
            }
        }
        KeepSpare(*this, std::move(name));
    }
    _dirtyKeys.clear();
    for (Deleted& deleted : _deletedKeys) {
        taken.Remove(where, deleted.name);
        if (!deleted.plainCopy.empty()) taken.Remove(where, deleted.plainCopy);
        _deleting.push_back(std::move(deleted));
    }
    _deletedKeys.clear();
}

void FileStorage::State::Committed(std::span<engine::FileChange> given, const std::string* error) {
    {
        std::lock_guard guard(lock);
        for (engine::FileChange& change : given) change.shared.reset();
        const uint64_t upTo = _taken.empty() ? changes : _taken.front();
        if (!_taken.empty()) _taken.erase(_taken.begin());
        for (const engine::FileChange& change : given) {
            const std::string_view path = change.path;
            const std::string_view name = path.substr(path.rfind('/') + 1);
            if (change.remove) {
                const auto found = std::find_if(_deleting.begin(), _deleting.end(),
                                                [&](const auto& one) { return one.name == name; });
                if (found == _deleting.end()) continue;
                Deleted deleted = std::move(*found);
                _deleting.erase(found);
                const bool deletedAgain =
                    std::any_of(_deletedKeys.begin(), _deletedKeys.end(),
                                [&](const auto& one) { return one.name == deleted.name; });
                if (error && !_memoryCache.contains(deleted.name) && !deletedAgain) {
                    ZemLog::Error("FileStorage",
                                  "Failed to delete a key. Will retry later. " + *error);
                    _deletedKeys.push_back(std::move(deleted));
                } else {
                    KeepSpare(*this, std::move(deleted.name));
                }
                continue;
            }
            if (!error || !_memoryCache.contains(name)) continue;
            ZemLog::Error("FileStorage", "Failed to save key : " + std::string(name) +
                                             ". Will retry later. " + *error);
            if (std::find(_dirtyKeys.begin(), _dirtyKeys.end(), name) == _dirtyKeys.end())
                _dirtyKeys.emplace_back(name);
        }
        if (!error) {
            failingSince = -1;
            written = std::max(written, upTo);
            return;
        }
        // A commit that failed without anything of this store lost nothing of it.
        if (given.empty()) return;
        if (failingSince < 0) failingSince = Now();
    }
    std::shared_ptr<State> shared = shared_from_this();
    if (engine::MainThread::IsMainThread()) {
        DebouncedFlush(std::move(shared));
    } else {
        engine::MainThread::Post([shared] { DebouncedFlush(shared); });
    }
}

engine::Signal<>& FileStorage::BeforeSave() {
    static engine::Signal<> saving;
    return saving;
}

std::function<bool()> FileStorage::WrittenCheck() {
    std::vector<std::pair<std::shared_ptr<State>, uint64_t>> marks;
    {
        std::lock_guard guard(LiveStatesLock());
        std::erase_if(LiveStates(), [](const auto& live) { return live.expired(); });
        for (const std::weak_ptr<State>& live : LiveStates()) {
            std::shared_ptr<State> state = live.lock();
            if (!state) continue;
            uint64_t changes = 0;
            {
                std::lock_guard stateGuard(state->lock);
                changes = state->changes;
            }
            marks.emplace_back(std::move(state), changes);
        }
    }
    return [marks = std::move(marks)] {
        for (const auto& [state, mark] : marks) {
            std::lock_guard guard(state->lock);
            if (state->written < mark) return false;
        }
        return true;
    };
}

engine::Signal<>& FileStorage::UnsavedWritesNotice() {
    static engine::Signal<> notice;
    return notice;
}

namespace {

/// Tells the player, once until a write goes through again, that what they did is not saved.
void NoticeUnsavedWrites(FileStorage::State& state) {
    double failingSince;
    {
        std::lock_guard guard(state.lock);
        failingSince = state.failingSince;
    }
    if (failingSince < 0) {
        state.noticeGiven = false;
        return;
    }
    if (state.noticeGiven || Now() - failingSince < FileStorage::UnsavedNoticeSeconds) return;
    state.noticeGiven = true;
    ZemLog::Error("FileStorage", engine::Terms::Get("SAVES_NOT_WRITTEN_BODY"));
    FileStorage::UnsavedWritesNotice().Invoke();
}

/// Seconds until the delayed flush is due. A due time further off than the longest delay was
/// set before the clock went back (the reset at a test's start): the flush is due now.
double UntilDue(FileStorage::State& state) {
    const double now = Now();
    if (state.flushDue - now > FileStorage::MaxFlushDelaySeconds) state.flushDue = now;
    return state.flushDue - now;
}

engine::Task<void> FlushWhenQuiet(std::shared_ptr<FileStorage::State> state) {
    state->flushWaiting = true;
    double left = UntilDue(*state);
    do {
        co_await engine::DelayRealtime(std::chrono::duration<double>(std::max(0.0, left)));
        left = UntilDue(*state);
    } while (state->flushDue >= 0 && left > 0);
    state->flushWaiting = false;
    // A flush asked for meanwhile has written it all.
    if (state->flushDue < 0) co_return;
    state->flushDue = -1;
    state->burstStart = -1;
    // Taken at the end of this frame, with whatever else the frame changed in the saves.
    co_await engine::SaveJournal::CommitAsync();
    NoticeUnsavedWrites(*state);
}

/// Writes every pending text on the disk worker now.
engine::Task<void> FlushOnDisk(std::shared_ptr<FileStorage::State> state) {
    co_await engine::SaveJournal::CommitAsync();
    NoticeUnsavedWrites(*state);
}

/// Waits for the burst of writes to calm down, but never longer than the longest delay counted
/// from the burst's first write, so that a steady stream of writes still reaches the disk.
void DebouncedFlush(std::shared_ptr<FileStorage::State> state) {
    const double now = Now();
    if (state->burstStart < 0 || state->burstStart > now) state->burstStart = now;
    const double untilLongest = FileStorage::MaxFlushDelaySeconds - (now - state->burstStart);
    const double delay = std::max(0.0, std::min(FileStorage::FlushDelaySeconds, untilLongest));
    state->flushDue = now + delay;
    if (!state->flushWaiting) FlushWhenQuiet(state);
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
    std::optional<std::string> text = engine::SaveJournal::Read(path);
    if (text && text->empty()) return std::nullopt;
    return text;
}

/// The text stored for `key` under `name` in `folder`: a file named by digest must hold that
/// very key. A key once stored under its plain name is still read from there.
std::optional<std::string> ReadKey(const std::filesystem::path& folder, std::string_view key,
                                   const std::string& name) {
    if (!IsDigestName(name)) return ReadFile(folder / name);
    if (std::optional<std::string> text = ReadFile(folder / name)) {
        std::optional<KeyedText> keyed = DecodeWithKey(*text);
        if (keyed && keyed->key == key) {
            if (keyed->value.empty()) return std::nullopt;
            return std::move(keyed->value);
        }
        ZemLog::Error("FileStorage", "The file " + name + " does not hold the key it is named for");
        return std::nullopt;
    }
    const std::optional<std::string> plain = FileStorage::SanitizeKey(key);
    if (plain && !IsDigestName(*plain)) return ReadFile(folder / *plain);
    return std::nullopt;
}

void KeepFileAside(const std::filesystem::path& path, std::string_view reason) {
    if (!engine::Files::Exists(path)) return;
    try {
        engine::Files::KeepAside(path, reason);
    } catch (const engine::FileError& error) {
        // Left where it is, the file is read and refused again at the next start.
        ZemLog::Error("FileStorage", std::string("Could not keep aside: ") + error.what());
    }
}

/// Deletes the file of `key`, and the file of its plain name that an earlier version wrote.
void DeleteFiles(const std::filesystem::path& folder, std::string_view key,
                 const std::string& plain) {
    const std::string name = FileNameFor(key, plain);
    engine::Files::Delete(folder / name);
    if (name != plain && !IsDigestName(plain)) engine::Files::Delete(folder / plain);
}

/// The store open on `folder` that serves the calls without an instance, if any: going through
/// it, they see what it holds in memory and do not undo its pending writes.
std::shared_ptr<FileStorage::State> ServingState(const std::filesystem::path& folder) {
    std::lock_guard guard(LiveStatesLock());
    for (auto live = LiveStates().rbegin(); live != LiveStates().rend(); ++live) {
        std::shared_ptr<FileStorage::State> state = live->lock();
        if (state && state->serving && state->folder == folder) return state;
    }
    return nullptr;
}

/// The text of `key` (file `name`): from memory when held, else from its file, then kept.
std::optional<std::string> ReadThrough(FileStorage::State& state, std::string_view key,
                                       const std::string& name,
                                       std::optional<std::string> fallback) {
    {
        std::lock_guard guard(state.lock);
        const auto found = state._memoryCache.find(name);
        if (found != state._memoryCache.end()) return *found->second;
        if (IsDeleted(state, name) || state._absent.contains(name)) return fallback;
    }
    std::optional<std::string> text = ReadKey(state.folder, key, name);
    if (!text) return fallback;
    std::lock_guard guard(state.lock);
    // A delete that came in while the file was read wins over the file too.
    if (IsDeleted(state, name)) return fallback;
    if (IsDigestName(name)) state._longKeys.try_emplace(name, key);
    // A write that came in while the file was read wins over the file.
    return *state._memoryCache.try_emplace(name, std::make_shared<std::string>(std::move(*text)))
                .first->second;
}

/// Keeps the text in memory, lists it for the next flush and arms the delayed flush.
void Put(const std::shared_ptr<FileStorage::State>& state, std::string_view key,
         std::string_view name, std::string_view value) {
    {
        std::lock_guard guard(state->lock);
        Undelete(*state, name);
        if (IsDigestName(name)) state->_longKeys.try_emplace(std::string(name), key);
        // A text written again goes into the room of the one before; the same text again is
        // already on disk or listed for it.
        if (const auto found = state->_memoryCache.find(name); found != state->_memoryCache.end()) {
            if (*found->second == value) return;
            GrowInKeptRoom(*state, found->second, value.size(), false);
            WritableText(found->second).assign(value);
        } else if (const auto kept = state->_absent.find(name); kept != state->_absent.end()) {
            // The first text of a key read ahead goes into the entry and room made for it.
            auto entry = state->_absent.extract(kept);
            entry.mapped()->assign(value);
            state->_memoryCache.insert(std::move(entry));
        } else if (auto spare = TakeSpareEntry(*state, name, value.size()); !spare.empty()) {
            // A key new to the store takes the room of a spare entry.
            WritableText(spare.mapped()).assign(value);
            state->_memoryCache.insert(std::move(spare));
        } else {
            state->_memoryCache.emplace(std::string(name), std::make_shared<std::string>(value));
        }
        ++state->changes;
        ListDirty(*state, name);
    }
    DebouncedFlush(state);
}

/// Drops the key from memory and from the pending writes.
void Unlist(FileStorage::State& state, std::string_view name) {
    std::lock_guard guard(state.lock);
    if (const auto found = state._memoryCache.find(name); found != state._memoryCache.end())
        KeepSpareEntry(state, state._memoryCache.extract(found));
    if (const auto found = state._absent.find(name); found != state._absent.end())
        KeepSpareEntry(state, state._absent.extract(found));
    if (IsDigestName(name)) state._longKeys.erase(std::string(name));
    for (auto listed = state._dirtyKeys.begin(); listed != state._dirtyKeys.end(); ++listed) {
        if (*listed != name) continue;
        KeepSpare(state, std::move(*listed));
        state._dirtyKeys.erase(listed);
        break;
    }
}

void Forget(FileStorage::State& state, std::string_view key, const std::string& plain) {
    const std::string name = FileNameFor(key, plain);
    Unlist(state, name);
    {
        std::lock_guard guard(state.lock);
        const bool plainCopy = name != plain && !IsDigestName(plain);
        ListDeleted(state, name, plainCopy ? std::string_view(plain) : std::string_view());
    }
    // At once, in a commit after the ones already taken: none of them writes the file again.
    engine::SaveJournal::CommitNow();
}

void SetAside(FileStorage::State& state, const std::string& name, std::string_view reason) {
    Unlist(state, name);
    // The commits already taken are written first, so that none puts a text there meanwhile.
    engine::SaveJournal::CommitNow();
    KeepFileAside(state.folder / name, reason);
}

void ForgetAll(FileStorage::State& state) {
    {
        std::lock_guard guard(state.lock);
        state._memoryCache.clear();
        state._absent.clear();
        state._longKeys.clear();
        state._dirtyKeys.clear();
        state._deletedKeys.clear();
    }
    // What the commits already taken put in the folder is there before it is listed.
    engine::SaveJournal::CommitNow();
    {
        std::lock_guard guard(state.lock);
        for (const std::string& name : engine::Files::List(state.folder))
            ListDeleted(state, name, {});
    }
    engine::SaveJournal::CommitNow();
}

}  // namespace

FileStorage::FileStorage() : _state(std::make_shared<State>()) {
    _state->folder = StoragePath();
    // Commits are taken on the game's thread: the lists they move names through have their
    // room from the start.
    _state->_taken.reserve(16);
    _state->_deleting.reserve(kDeletionsInFlight);
    _state->_spareNames.reserve(kMostSpareNames);
    TopUpSpareEntries(*_state);
    {
        std::lock_guard guard(LiveStatesLock());
        std::erase_if(LiveStates(), [](const auto& live) { return live.expired(); });
        LiveStates().push_back(_state);
        _state->serving = true;
    }
    engine::Files::CreateFolder(_state->folder);
    engine::SaveJournal::AddSource(_state);
    engine::Loop::FocusChanged().Add(this, &FileStorage::OnFocusChanged);
    engine::Loop::Quitting().Add(this, &FileStorage::OnQuit);
    _listening = true;
}

FileStorage::~FileStorage() = default;

void FileStorage::OnDestroyed() { Dispose(); }

void FileStorage::Dispose() {
    if (!_listening) return;
    _listening = false;
    {
        std::lock_guard guard(LiveStatesLock());
        _state->serving = false;
    }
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
    // A key that is its own file name is found in memory without making the name: a value read
    // every second costs no allocation.
    if (IsOwnFileName(key)) {
        std::lock_guard guard(_state->lock);
        const auto found = _state->_memoryCache.find(key);
        if (found != _state->_memoryCache.end()) return *found->second;
        if (_state->_absent.contains(key) || IsDeleted(*_state, key)) return fallback;
    }
    // A key new to the store is told from its missing file without making its name or path.
    if (IsOwnFileName(key) && !engine::SaveJournal::HoldsUnapplied() &&
        !engine::Files::Exists(_state->folder.native(), key))
        return fallback;
    const std::optional<std::string> name = FileName(key);
    if (!name) return fallback;
    return ReadThrough(*_state, key, *name, std::move(fallback));
}

void FileStorage::MakeRoomFor(std::string_view key, size_t textRoom) {
    {
        // Keys the store has not met yet take the spare entries: they are made again here, as
        // the keys a frame reads are made room for.
        std::lock_guard guard(_state->lock);
        TopUpSpareEntries(*_state);
    }
    if (!IsOwnFileName(key)) {
        GetString(key);
        return;
    }
    {
        std::lock_guard guard(_state->lock);
        if (_state->_memoryCache.contains(key) || _state->_absent.contains(key) ||
            IsDeleted(*_state, key))
            return;
    }
    std::string name(key);
    if (ReadThrough(*_state, key, name, std::nullopt)) return;
    // An empty file is read as no text, yet the key is there.
    if (engine::Files::Exists(_state->folder.native(), key)) return;
    auto room = std::make_shared<std::string>();
    room->reserve(textRoom);
    std::lock_guard guard(_state->lock);
    // A write or delete that came in meanwhile knows better.
    if (_state->_memoryCache.contains(name) || IsDeleted(*_state, name)) return;
    _state->_absent.emplace(std::move(name), std::move(room));
}

void FileStorage::MakeRoomToGrow(std::string_view key, size_t bytes) {
    MakeRoomFor(key, bytes);
    std::lock_guard guard(_state->lock);
    const auto found = _state->_memoryCache.find(key);
    if (found == _state->_memoryCache.end()) return;
    if (found->second->capacity() >= found->second->size() + bytes) return;
    std::string& text = WritableText(found->second);
    text.reserve(text.size() + bytes);
}

bool FileStorage::SetString(std::string_view key, std::string_view value) {
    // A key that is its own file name is stored without making the name.
    if (IsOwnFileName(key)) {
        Put(_state, key, key, value);
        return true;
    }
    const std::optional<std::string> name = FileName(key);
    if (!name) return false;
    Put(_state, key, *name, value);
    return true;
}

bool FileStorage::ReplaceEnd(std::string_view key, std::string_view oldEnd,
                             std::string_view newEnd) {
    return ReplaceEnd(key, oldEnd, std::span<const std::string_view>(&newEnd, 1));
}

bool FileStorage::ReplaceEnd(std::string_view key, std::string_view oldEnd,
                             std::span<const std::string_view> newEnd) {
    // A key that is its own file name is found without making the name, as in `GetString`.
    std::optional<std::string> made;
    if (!IsOwnFileName(key)) {
        made = FileName(key);
        if (!made) return false;
    }
    const std::string_view name = made ? std::string_view(*made) : key;
    const auto replaceInMemory = [&](bool& held) {
        std::lock_guard guard(_state->lock);
        const auto found = _state->_memoryCache.find(name);
        held = found != _state->_memoryCache.end();
        if (!held || !found->second->ends_with(oldEnd)) return false;
        size_t size = found->second->size() - oldEnd.size();
        for (const std::string_view part : newEnd) size += part.size();
        GrowInKeptRoom(*_state, found->second, size, true);
        std::string& text = WritableText(found->second);
        text.resize(text.size() - oldEnd.size());
        for (const std::string_view part : newEnd) text.append(part);
        ++_state->changes;
        ListDirty(*_state, name);
        return true;
    };
    bool held = false;
    bool replaced = replaceInMemory(held);
    // A text that only the disk holds is brought into memory first.
    if (!held && GetString(key)) replaced = replaceInMemory(held);
    if (!replaced) return false;
    DebouncedFlush(_state);
    return true;
}

bool FileStorage::HasKey(std::string_view key) {
    if (IsOwnFileName(key)) {
        {
            std::lock_guard guard(_state->lock);
            if (_state->_memoryCache.contains(key)) return true;
            if (IsDeleted(*_state, key) || _state->_absent.contains(key)) return false;
        }
        return engine::Files::Exists(_state->folder.native(), key);
    }
    const std::optional<std::string> plain = SanitizeKey(key);
    if (!plain) return false;
    const std::string name = FileNameFor(key, *plain);
    {
        std::lock_guard guard(_state->lock);
        if (_state->_memoryCache.contains(name)) return true;
        if (IsDeleted(*_state, name)) return false;
    }
    if (engine::Files::Exists(_state->folder / name)) return true;
    return name != *plain && !IsDigestName(*plain) &&
           engine::Files::Exists(_state->folder / *plain);
}

bool FileStorage::Holds(std::string_view key, std::string_view text) {
    if (IsOwnFileName(key)) {
        std::lock_guard guard(_state->lock);
        const auto found = _state->_memoryCache.find(key);
        if (found != _state->_memoryCache.end()) return *found->second == text;
        if (_state->_absent.contains(key)) return text.empty();
    }
    return GetString(key).value_or("") == text;
}

bool FileStorage::CopyString(std::string_view key, std::string& into) {
    if (IsOwnFileName(key)) {
        std::lock_guard guard(_state->lock);
        const auto found = _state->_memoryCache.find(key);
        if (found != _state->_memoryCache.end()) {
            into.assign(*found->second);
            return true;
        }
        if (_state->_absent.contains(key)) {
            into.clear();
            return false;
        }
    }
    std::optional<std::string> text = GetString(key);
    into = text ? std::move(*text) : std::string();
    return text.has_value();
}

void FileStorage::DeleteKey(std::string_view key) {
    // A key that is its own file name goes without making its name.
    if (IsOwnFileName(key)) {
        Unlist(*_state, key);
        std::lock_guard guard(_state->lock);
        ListDeleted(*_state, key, {});
    } else {
        const std::optional<std::string> plain = SanitizeKey(key);
        if (!plain) return;
        const std::string name = FileNameFor(key, *plain);
        Unlist(*_state, name);
        const bool plainCopy = name != *plain && !IsDigestName(*plain);
        std::lock_guard guard(_state->lock);
        ListDeleted(*_state, name, plainCopy ? std::string_view(*plain) : std::string_view());
    }
    DebouncedFlush(_state);
}

void FileStorage::KeepAside(std::string_view key, std::string_view reason) {
    if (const std::optional<std::string> name = FileName(key)) SetAside(*_state, *name, reason);
}

void FileStorage::DeleteAll() { ForgetAll(*_state); }

std::map<std::string, std::string>& FileStorage::GetAllData(
    std::map<std::string, std::string>& into) {
    for (const std::string& name : engine::Files::List(_state->folder)) {
        {
            std::lock_guard guard(_state->lock);
            if (IsDeleted(*_state, name)) continue;
        }
        if (!IsDigestName(name)) {
            into[name] = GetString(name, std::string()).value_or("");
            continue;
        }
        std::optional<std::string> key;
        {
            std::lock_guard guard(_state->lock);
            if (const auto found = _state->_longKeys.find(name); found != _state->_longKeys.end())
                key = found->second;
        }
        if (!key) {
            const std::optional<std::string> text = engine::Files::Read(_state->folder / name);
            const std::optional<KeyedText> keyed = text ? DecodeWithKey(*text) : std::nullopt;
            if (keyed) key = keyed->key;
        }
        if (key) into[*key] = GetString(*key, std::string()).value_or("");
    }
    return into;
}

std::map<std::string, std::string> FileStorage::GetAllData() {
    std::map<std::string, std::string> all;
    GetAllData(all);
    return all;
}

void FileStorage::Flush() {
    _state->flushDue = -1;
    PerformFlush(_state);
}

bool FileStorage::IsWritten() const {
    std::lock_guard guard(_state->lock);
    return _state->written >= _state->changes;
}

engine::Task<void> FileStorage::FlushAsync() {
    _state->flushDue = -1;
    _state->burstStart = -1;
    return FlushOnDisk(_state);
}

std::optional<std::string> FileStorage::GetStringStatic(std::string_view key,
                                                        std::optional<std::string> fallback) {
    const std::optional<std::string> name = FileName(key);
    if (!name) return fallback;
    if (const std::shared_ptr<State> serving = ServingState(StoragePath()))
        return ReadThrough(*serving, key, *name, std::move(fallback));
    std::optional<std::string> text = ReadKey(StoragePath(), key, *name);
    return text ? text : fallback;
}

bool FileStorage::SetStringStatic(std::string_view key, std::string_view value) {
    const std::optional<std::string> name = FileName(key);
    if (!name) return false;
    engine::Files::CreateFolder(StoragePath());
    const std::string text = IsDigestName(*name) ? EncodeWithKey(key, value) : std::string(value);
    const std::shared_ptr<State> serving = ServingState(StoragePath());
    if (!serving) return SaveKeyValuePair(StoragePath(), *name, text);
    // Through the serving store, in a commit of its own after the ones already taken: none of
    // them writes an older text over it.
    Put(serving, key, *name, value);
    return engine::SaveJournal::CommitNow();
}

bool FileStorage::SetStringSoonStatic(std::string_view key, std::string_view value) {
    const std::optional<std::string> name = FileName(key);
    if (!name) return false;
    const std::shared_ptr<State> serving = ServingState(StoragePath());
    if (!serving) return SetStringStatic(key, value);
    Put(serving, key, *name, value);
    return true;
}

void FileStorage::DeleteKeyStatic(std::string_view key) {
    const std::optional<std::string> plain = SanitizeKey(key);
    if (!plain) return;
    if (const std::shared_ptr<State> serving = ServingState(StoragePath())) {
        Forget(*serving, key, *plain);
        return;
    }
    DeleteFiles(StoragePath(), key, *plain);
}

void FileStorage::DeleteAllStatic() {
    if (const std::shared_ptr<State> serving = ServingState(StoragePath())) {
        ForgetAll(*serving);
        return;
    }
    for (const std::string& name : engine::Files::List(StoragePath()))
        engine::Files::Delete(StoragePath() / name);
}

void FileStorage::KeepAsideStatic(std::string_view key, std::string_view reason) {
    const std::optional<std::string> name = FileName(key);
    if (!name) return;
    if (const std::shared_ptr<State> serving = ServingState(StoragePath())) {
        SetAside(*serving, *name, reason);
        return;
    }
    KeepFileAside(StoragePath() / *name, reason);
}

std::vector<std::string> FileStorage::GetKeys() {
    std::vector<std::string> names = engine::Files::List(StoragePath());
    if (const std::shared_ptr<State> serving = ServingState(StoragePath())) {
        std::lock_guard guard(serving->lock);
        std::erase_if(names, [&](const std::string& name) { return IsDeleted(*serving, name); });
    }
    return names;
}

std::optional<std::string> FileStorage::FileName(std::string_view key) {
    std::optional<std::string> plain = NameOrLog(key);
    if (!plain) return std::nullopt;
    return FileNameFor(key, std::move(*plain));
}

std::optional<std::filesystem::path> FileStorage::GetPathForKey(std::string_view key) {
    const std::optional<std::string> plain = SanitizeKey(key);
    if (!plain) return std::nullopt;
    std::filesystem::path path = StoragePath() / FileNameFor(key, *plain);
    if (!engine::Files::Exists(path)) return std::nullopt;
    return path;
}

}  // namespace pellwick::data
