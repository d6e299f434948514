#include "engine/storage/save_journal.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/async/completion_source.h"
#include "engine/async/main_thread.h"
#include "engine/async/workers.h"
#include "engine/base/log.h"
#include "engine/storage/files.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kEmitter = "SaveJournal";

// The journal is text with the changes' lengths ahead of them, so that any bytes fit:
//   quorvane saves journal 1
//   put <path bytes> <file bytes>\n<path><file>\n
//   remove <path bytes>\n<path>\n
//   end <changes> <FNV-1a of everything before this line, 16 hex digits>\n
// Paths are relative to the journal's folder and may not leave it.
constexpr std::string_view kHeader = "quorvane saves journal 1\n";
// The room a change keeps for its file's path.
constexpr size_t kPathRoom = 256;
// The least number of changes a store's list in a record has room for, and the spare records
// kept ready.
constexpr size_t kWarmChanges = 16;
constexpr size_t kWarmRecords = 4;
// The largest text whose room the spare records are given ahead; a larger one is shared.
constexpr size_t kWarmTextRoom = 64 * 1024;
// Bounds for a journal read back: a damaged length must not make a huge allocation.
constexpr size_t kMostChanges = 1'000'000;

/// A journal that cannot be read: damaged, or not one of ours.
class JournalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

uint64_t Fnv1a(std::string_view bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= uint8_t(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

/// The path of `path` inside `folder`, or nothing when it lies outside it.
std::optional<fs::path> Inside(const fs::path& folder, const fs::path& path) {
    const fs::path relative = path.lexically_normal().lexically_relative(folder.lexically_normal());
    if (relative.empty() || relative.is_absolute()) return std::nullopt;
    for (const fs::path& part : relative) {
        if (part == ".." || part == ".") return std::nullopt;
    }
    return relative;
}

std::string Encode(const fs::path& folder, std::span<const FileChange> changes) {
    std::string text(kHeader);
    for (const FileChange& change : changes) {
        const std::string path = Inside(folder, fs::path(change.path))->string();
        if (change.remove) {
            text += fmt::format("remove {}\n", path.size());
            text += path;
        } else {
            text += fmt::format("put {} {}\n", path.size(), change.Bytes().size());
            text += path;
            text += change.Bytes();
        }
        text += '\n';
    }
    text += fmt::format("end {} {:016x}\n", changes.size(), Fnv1a(text));
    return text;
}

/// Reads the journal's text; throws JournalError saying what is wrong with it.
class Decoder {
public:
    Decoder(std::string_view text, const fs::path& folder) : _text(text), _folder(folder) {}

    std::vector<FileChange> Changes() {
        if (!_text.starts_with(kHeader)) throw JournalError("it does not start as a journal");
        _at = kHeader.size();
        std::vector<FileChange> changes;
        for (;;) {
            const size_t lineStart = _at;
            const std::string_view word = Word();
            if (word == "end") {
                const uint64_t count = Number(' ');
                const std::string_view sum = Line();
                if (count != changes.size()) throw JournalError("its count of changes is wrong");
                if (sum != fmt::format("{:016x}", Fnv1a(_text.substr(0, lineStart))))
                    throw JournalError("its checksum does not match");
                if (_at != _text.size()) throw JournalError("it goes on after its end");
                return changes;
            }
            if (changes.size() >= kMostChanges) throw JournalError("it holds too many changes");
            FileChange change;
            if (word == "put") {
                const uint64_t pathSize = Number(' ');
                const uint64_t size = Number('\n');
                change.path = Path(pathSize);
                change.bytes = std::string(Take(size));
            } else if (word == "remove") {
                change.path = Path(Number('\n'));
                change.remove = true;
            } else {
                throw JournalError(fmt::format("it holds an unknown change at byte {}", lineStart));
            }
            if (Take(1) != "\n") throw JournalError("a change does not end its line");
            changes.push_back(std::move(change));
        }
    }

private:
    std::string_view Word() { return Until(' ', "it ends before its end line"); }
    std::string_view Line() { return Until('\n', "its last line is cut short"); }
    /// What comes before the next `end`, which is passed.
    std::string_view Until(char end, const char* missing) {
        const size_t at = _text.find(end, _at);
        if (at == std::string_view::npos) throw JournalError(missing);
        const std::string_view part = _text.substr(_at, at - _at);
        _at = at + 1;
        return part;
    }
    uint64_t Number(char after) {
        uint64_t value = 0;
        size_t digits = 0;
        while (_at < _text.size() && _text[_at] >= '0' && _text[_at] <= '9' && digits < 19) {
            value = value * 10 + uint64_t(_text[_at++] - '0');
            ++digits;
        }
        if (digits == 0 || _at >= _text.size() || _text[_at] != after)
            throw JournalError("a length in it is not a number");
        ++_at;
        return value;
    }
    std::string_view Take(uint64_t size) {
        if (size > _text.size() - _at) throw JournalError("it is cut short");
        const std::string_view bytes = _text.substr(_at, size_t(size));
        _at += size_t(size);
        return bytes;
    }
    std::string Path(uint64_t size) {
        const std::string_view name = Take(size);
        if (name.find('\0') != std::string_view::npos)
            throw JournalError("a path in it holds a NUL");
        const fs::path path = _folder / fs::path(name);
        if (!Inside(_folder, path) || fs::path(name).is_absolute())
            throw JournalError(fmt::format("the path \"{}\" in it leaves the saves", name));
        return path.string();
    }

    std::string_view _text;
    const fs::path& _folder;
    size_t _at = 0;
};

std::vector<FileChange> DecodeJournal(std::string_view text, const fs::path& folder) {
    return Decoder(text, folder).Changes();
}

struct Part {
    std::shared_ptr<SaveSource> source;
    ChangeList changes;
};

/// A commit from its taking to its end. Records are kept for reuse, with their room.
struct Commit {
    uint64_t number = 0;
    std::vector<Part> parts;
    size_t partCount = 0;
    std::vector<CompletionSource<bool>> waiters;
    // Asks counted as work in flight (`Workers::BeginExternal`) until the waiters are told.
    int counted = 0;
    bool written = false;

    std::span<const Part> Parts() const { return {parts.data(), partCount}; }
};

struct Journal {
    // Guards the sources, the queue, the spare records and the asks of the frame under way.
    std::mutex queueMutex;
    std::vector<std::weak_ptr<SaveSource>> sources;
    // A short list, taken from its front: a vector keeps its room where a deque would make
    // and drop blocks as it moves on.
    std::vector<std::shared_ptr<Commit>> queue;
    std::vector<std::shared_ptr<Commit>> spare;
    uint64_t taken = 0;
    // The most changes one store gave a commit so far: records are given room for twice that.
    size_t mostChanges = 0;
    bool asked = false;
    std::vector<CompletionSource<bool>> askedWaiters;
    int askedCounted = 0;
    // Held while commits are written; taken before the others.
    std::mutex writeMutex;
    fs::path folder;
    // Guards what a reader may look at while a commit is written.
    std::mutex stateMutex;
    // Changes that a made commit could not yet put in place: the journal still holds them,
    // and the next commit carries them again.
    std::vector<FileChange> unapplied;
    std::vector<std::string> carried;
    // The changes of the commit being made, which live until `ClearCarried`.
    std::span<const FileChange> carriedChanges;
};

Journal& TheJournal() {
    static Journal* journal = [] {
        auto* made = new Journal;
        made->askedWaiters.reserve(4);
        made->queue.reserve(8);
        made->spare.reserve(8);
        return made;
    }();
    return *journal;
}

thread_local bool inFrame = false;

/// Takes every store's changes into a commit at the back of the queue; under the queue's lock.
std::shared_ptr<Commit> Take(Journal& journal) {
    std::shared_ptr<Commit> commit;
    if (journal.spare.empty()) {
        // A new record comes with room for the usual stores and waiters, so that using it
        // makes nothing more.
        commit = std::make_shared<Commit>();
        commit->parts.reserve(4);
        commit->waiters.reserve(4);
    } else {
        commit = std::move(journal.spare.back());
        journal.spare.pop_back();
    }
    commit->number = ++journal.taken;
    commit->partCount = 0;
    commit->counted = 0;
    commit->written = false;
    std::erase_if(journal.sources, [](const auto& source) { return source.expired(); });
    for (const std::weak_ptr<SaveSource>& weak : journal.sources) {
        std::shared_ptr<SaveSource> source = weak.lock();
        if (!source) continue;
        if (commit->partCount == commit->parts.size()) commit->parts.emplace_back();
        Part& part = commit->parts[commit->partCount++];
        part.source = std::move(source);
        part.changes.Clear();
        part.source->TakeChanges(part.changes);
    }
    journal.queue.push_back(commit);
    return commit;
}

/// Gives a finished commit's record back for reuse.
void Recycle(Journal& journal, std::shared_ptr<Commit> commit) {
    for (Part& part : commit->parts) part.source.reset();
    commit->waiters.clear();
    std::lock_guard guard(journal.queueMutex);
    journal.spare.push_back(std::move(commit));
}

/// The commit's changes after the ones still unapplied, the later of two for one file winning.
std::vector<FileChange> Merged(Journal& journal, const Commit& commit) {
    std::vector<FileChange> changes;
    {
        std::lock_guard guard(journal.stateMutex);
        changes = journal.unapplied;
    }
    for (const Part& part : commit.Parts()) {
        for (const FileChange& change : part.changes.Changes()) {
            const auto same = std::find_if(changes.begin(), changes.end(), [&](const auto& one) {
                return one.path == change.path;
            });
            if (same == changes.end()) {
                changes.push_back(change);
            } else {
                *same = change;
            }
        }
    }
    return changes;
}

void SetCarried(Journal& journal, std::span<const FileChange> changes) {
    std::lock_guard guard(journal.stateMutex);
    journal.carried.clear();
    for (const FileChange& change : changes) journal.carried.push_back(change.path);
    journal.carriedChanges = changes;
}

void ClearCarried(Journal& journal) {
    std::lock_guard guard(journal.stateMutex);
    journal.carried.clear();
    journal.carriedChanges = {};
}

/// Writes each change by itself: for one change, which its own atomic replacement makes a
/// commit, and for stores opened without a folder for the journal.
void WriteAlone(Journal& journal, std::span<const FileChange> changes) {
    SetCarried(journal, changes);
    try {
        for (const FileChange& change : changes) {
            if (change.remove) {
                Files::Delete(fs::path(change.path));
            } else {
                Files::WriteAtomic(change.path, change.Bytes());
            }
        }
    } catch (...) {
        ClearCarried(journal);
        throw;
    }
    ClearCarried(journal);
}

/// Puts a made commit's changes in their files and removes the journal; what cannot be put in
/// place stays in the journal and in `unapplied`. Under the write lock.
void Apply(Journal& journal, const fs::path& folder, std::vector<FileChange> changes) {
    std::vector<FileChange> failed;
    std::vector<fs::path> folders;
    for (FileChange& change : changes) {
        const fs::path path(change.path);
        try {
            if (change.remove) {
                Files::Delete(path);
            } else {
                Files::WriteAtomic(path, change.Bytes(), FolderSync::Later);
            }
            if (std::find(folders.begin(), folders.end(), path.parent_path()) == folders.end())
                folders.push_back(path.parent_path());
        } catch (const FileError& error) {
            Log::Warning(fmt::format("{} stays in the journal until the next save: {}", change.path,
                                     error.what()),
                         kEmitter);
            failed.push_back(std::move(change));
        }
    }
    for (const fs::path& changed : folders) Files::SyncFolder(changed);
    if (failed.empty()) {
        try {
            Files::Delete(folder / SaveJournal::JournalFile);
            Files::SyncFolder(folder);
        } catch (const FileError& error) {
            // A journal left behind would be finished again at the next start, over newer
            // files: the next commit replaces it with one that carries all of this again.
            Log::Warning(fmt::format("cannot remove the journal: {}", error.what()), kEmitter);
            failed = std::move(changes);
        }
    }
    std::lock_guard guard(journal.stateMutex);
    journal.unapplied = std::move(failed);
}

/// Writes one commit; answers the reason it failed, or nothing. Under the write lock.
std::optional<std::string> Write(Journal& journal, const Commit& commit) {
    bool any = false;
    for (const Part& part : commit.Parts()) any = any || !part.changes.Empty();
    bool unapplied = false;
    {
        std::lock_guard guard(journal.stateMutex);
        unapplied = !journal.unapplied.empty();
    }
    if (!any && !unapplied) return std::nullopt;
    std::vector<FileChange> changes = Merged(journal, commit);
    const bool inside = !journal.folder.empty() &&
                        std::all_of(changes.begin(), changes.end(), [&](const FileChange& change) {
                            return Inside(journal.folder, fs::path(change.path)).has_value();
                        });
    try {
        if (!inside || (changes.size() == 1 && !unapplied)) {
            WriteAlone(journal, changes);
            return std::nullopt;
        }
        const std::string text = Encode(journal.folder, changes);
        SetCarried(journal, changes);
        // The rename inside this write is the commit: before it nothing changed, after it the
        // journal holds everything.
        Files::WriteAtomic(journal.folder / SaveJournal::JournalFile, text);
    } catch (const FileError& error) {
        ClearCarried(journal);
        return std::string(error.what());
    }
    ClearCarried(journal);
    Apply(journal, journal.folder, std::move(changes));
    return std::nullopt;
}

/// Gives `record` the room of `like`'s lists of changes, texts included.
void GiveRoomLike(Commit& record, const Commit& like) {
    while (record.parts.size() < like.parts.size()) record.parts.emplace_back();
    for (size_t i = 0; i < like.parts.size(); ++i)
        record.parts[i].changes.MakeRoomLike(like.parts[i].changes, kWarmTextRoom);
}

/// Gives a written commit's record the room of a larger one, and the spare records a few more
/// like it, here on the thread that wrote it: taking the next commits at the end of a frame
/// then makes nothing on the game's thread. A commit taken while the disk worker is behind
/// goes into a spare record rather than the one that came back last, so the spares keep the
/// room of the texts too: otherwise such a commit shares a text, and a store that changes it
/// again before the commit is written has to copy it.
void WarmUp(Journal& journal, Commit& commit) {
    size_t sources = 0;
    {
        std::lock_guard guard(journal.queueMutex);
        sources = journal.sources.size();
        for (size_t i = 0; i < commit.partCount; ++i)
            journal.mostChanges = std::max(journal.mostChanges, commit.parts[i].changes.Size());
    }
    const size_t changes = std::max<size_t>(kWarmChanges, 2 * journal.mostChanges);
    while (commit.parts.size() < sources + 2) commit.parts.emplace_back();
    for (Part& part : commit.parts) part.changes.MakeRoom(changes);
    std::lock_guard guard(journal.queueMutex);
    for (const std::shared_ptr<Commit>& spare : journal.spare) GiveRoomLike(*spare, commit);
    if (journal.spare.size() >= kWarmRecords) return;
    auto record = std::make_shared<Commit>();
    record->waiters.reserve(4);
    GiveRoomLike(*record, commit);
    journal.spare.push_back(std::move(record));
}

/// Tells the commit's stores how it went, then its waiters, on the game's thread.
void Finish(Journal& journal, const std::shared_ptr<Commit>& commit,
            const std::optional<std::string>& error) {
    for (size_t i = 0; i < commit->partCount; ++i) {
        Part& part = commit->parts[i];
        // A text that was shared for want of room gets room here, off the game's thread, so that
        // the next commit copies it.
        for (FileChange& change : part.changes.Changes()) {
            if (change.shared) change.bytes.reserve(change.shared->size());
        }
        try {
            part.source->Committed(part.changes.Changes(), error ? &*error : nullptr);
        } catch (...) {
            Log::CurrentException(kEmitter);
        }
        for (FileChange& change : part.changes.Changes()) change.shared.reset();
    }
    commit->written = !error;
    WarmUp(journal, *commit);
    // A commit nobody waits for was made by `CommitNow`, which recycles it itself.
    if (commit->waiters.empty() && commit->counted == 0) return;
    MainThread::Post([commit, &journal] {
        for (CompletionSource<bool>& waiter : commit->waiters) waiter.TrySetResult(commit->written);
        for (int i = 0; i < commit->counted; ++i) Workers::EndExternal();
        Recycle(journal, commit);
    });
}

/// Writes the queued commits up to `last`, in order.
void WriteQueued(Journal& journal, uint64_t last) {
    std::lock_guard write(journal.writeMutex);
    for (;;) {
        std::shared_ptr<Commit> commit;
        {
            std::lock_guard guard(journal.queueMutex);
            if (journal.queue.empty() || journal.queue.front()->number > last) return;
            commit = std::move(journal.queue.front());
            journal.queue.erase(journal.queue.begin());
        }
        Finish(journal, commit, Write(journal, *commit));
    }
}

void WriteOnDisk() {
    // A closure without captures sits inside the pool's function: queueing it allocates nothing.
    Workers::Start(WorkerPool::Disk,
                   [] { WriteQueued(TheJournal(), std::numeric_limits<uint64_t>::max()); });
}

/// Asks for a commit: at the end of the frame when inside one on the game's thread, else now.
void TellBeforeTake() {
    if (MainThread::IsMainThread()) SaveJournal::BeforeTake().Invoke();
}

void Ask(std::optional<CompletionSource<bool>> waiter) {
    Journal& journal = TheJournal();
    if (!inFrame) TellBeforeTake();
    Workers::BeginExternal();
    {
        std::lock_guard guard(journal.queueMutex);
        if (inFrame) {
            journal.asked = true;
            if (waiter) journal.askedWaiters.push_back(std::move(*waiter));
            ++journal.askedCounted;
            return;
        }
        const std::shared_ptr<Commit> commit = Take(journal);
        if (waiter) commit->waiters.push_back(std::move(*waiter));
        commit->counted = 1;
    }
    WriteOnDisk();
}

}  // namespace

FileChange& ChangeList::Add(std::string_view folder, std::string_view name, size_t room) {
    if (_count == _items.size()) {
        // Room for any usual path of the saves, so that a longer name later needs none.
        _items.emplace_back().path.reserve(kPathRoom);
    }
    // The smallest spare room that holds `room` bytes, so that the larger stay for larger texts.
    size_t chosen = _count;
    for (size_t i = _count; i < _items.size(); ++i) {
        const size_t capacity = _items[i].bytes.capacity();
        if (capacity < room) continue;
        if (_items[chosen].bytes.capacity() < room || capacity < _items[chosen].bytes.capacity())
            chosen = i;
    }
    if (chosen != _count) std::swap(_items[chosen], _items[_count]);
    FileChange& change = _items[_count++];
    change.path.assign(folder);
    if (!name.empty()) {
        if (!change.path.empty() && change.path.back() != '/') change.path += '/';
        change.path += name;
    }
    change.bytes.clear();
    change.shared.reset();
    change.remove = false;
    return change;
}

void ChangeList::MakeRoom(size_t changes) {
    _items.reserve(changes);
    while (_items.size() < changes) _items.emplace_back().path.reserve(kPathRoom);
}

void ChangeList::MakeRoomLike(const ChangeList& other, size_t most) {
    MakeRoom(other._items.size());
    std::vector<size_t> wanted;
    wanted.reserve(other._items.size());
    for (const FileChange& change : other._items)
        wanted.push_back(std::min(change.bytes.capacity(), most));
    std::vector<std::string*> rooms;
    rooms.reserve(_items.size());
    for (FileChange& change : _items) rooms.push_back(&change.bytes);
    // The largest room wanted goes to the largest kept, and so on down: `Add` then finds a room
    // for each of those texts, taking the smallest that holds it.
    std::ranges::sort(wanted, std::greater{});
    std::ranges::sort(rooms, std::greater{},
                      [](const std::string* room) { return room->capacity(); });
    for (size_t i = 0; i < wanted.size(); ++i) {
        if (rooms[i]->capacity() < wanted[i]) rooms[i]->reserve(wanted[i]);
    }
}

void ChangeList::Remove(std::string_view folder, std::string_view name) {
    Add(folder, name).remove = true;
}

void SaveJournal::AddSource(std::weak_ptr<SaveSource> source) {
    Journal& journal = TheJournal();
    std::lock_guard guard(journal.queueMutex);
    journal.sources.push_back(std::move(source));
}

Signal<>& SaveJournal::BeforeTake() {
    static Signal<> signal;
    return signal;
}

bool SaveJournal::CommitNow() {
    TellBeforeTake();
    Journal& journal = TheJournal();
    std::shared_ptr<Commit> commit;
    {
        std::lock_guard guard(journal.queueMutex);
        commit = Take(journal);
    }
    WriteQueued(journal, commit->number);
    bool written = false;
    {
        // A disk job that took this commit first has ended it once the lock is free.
        std::lock_guard write(journal.writeMutex);
        written = commit->written;
    }
    Recycle(journal, std::move(commit));
    return written;
}

Task<bool> SaveJournal::CommitAsync() {
    CompletionSource<bool> waiter;
    Task<bool> task = waiter.Task();
    Ask(std::move(waiter));
    return task;
}

void SaveJournal::CommitSoon() { Ask(std::nullopt); }

void SaveJournal::BeginFrame() {
    if (MainThread::IsMainThread()) inFrame = true;
}

void SaveJournal::EndOfFrame() {
    Journal& journal = TheJournal();
    bool asked = false;
    {
        std::lock_guard guard(journal.queueMutex);
        asked = journal.asked;
    }
    // Still inside the frame: what the owners put in now joins this commit.
    if (asked) TellBeforeTake();
    inFrame = false;
    {
        std::lock_guard guard(journal.queueMutex);
        if (!journal.asked) return;
        journal.asked = false;
        const std::shared_ptr<Commit> commit = Take(journal);
        for (CompletionSource<bool>& waiter : journal.askedWaiters)
            commit->waiters.push_back(std::move(waiter));
        journal.askedWaiters.clear();
        commit->counted = std::exchange(journal.askedCounted, 0);
    }
    WriteOnDisk();
}

void SaveJournal::Open(const fs::path& folder) {
    Journal& journal = TheJournal();
    std::lock_guard write(journal.writeMutex);
    journal.folder = folder;
    {
        std::lock_guard guard(journal.stateMutex);
        journal.unapplied.clear();
    }
    const fs::path file = folder / JournalFile;
    std::vector<FileChange> changes;
    try {
        const std::optional<std::string> text = Files::Read(file);
        if (!text) return;
        changes = DecodeJournal(*text, folder);
    } catch (const std::exception& error) {
        try {
            Files::KeepAside(file, error.what());
        } catch (const FileError& aside) {
            // Left in place, it would be refused again at every start; nothing else reads it.
            Log::Error(fmt::format("{} cannot be read ({}) nor moved aside ({})", file.string(),
                                   error.what(), aside.what()),
                       kEmitter);
        }
        return;
    }
    Log::Info(fmt::format("finishing a save that was cut short: {} files", changes.size()),
              kEmitter);
    Apply(journal, folder, std::move(changes));
}

void SaveJournal::Close() {
    Journal& journal = TheJournal();
    std::lock_guard write(journal.writeMutex);
    journal.folder.clear();
    std::lock_guard guard(journal.stateMutex);
    journal.unapplied.clear();
}

std::optional<std::string> SaveJournal::Read(const fs::path& path) {
    Journal& journal = TheJournal();
    {
        std::lock_guard guard(journal.stateMutex);
        for (const FileChange& change : journal.unapplied) {
            if (change.path != path.native()) continue;
            if (change.remove) return std::nullopt;
            return std::string(change.Bytes());
        }
    }
    return Files::Read(path);
}

bool SaveJournal::HoldsUnapplied() {
    Journal& journal = TheJournal();
    std::lock_guard guard(journal.stateMutex);
    return !journal.unapplied.empty();
}

std::optional<std::string> SaveJournal::ReadSaved(const fs::path& folder, const fs::path& path) {
    std::vector<FileChange> changes;
    try {
        if (const std::optional<std::string> text = Files::Read(folder / JournalFile))
            changes = DecodeJournal(*text, folder);
    } catch (const JournalError&) {
        // The next start keeps such a journal aside: the files stand as they are.
        changes.clear();
    }
    for (FileChange& change : changes) {
        if (fs::path(change.path).lexically_normal() != path.lexically_normal()) continue;
        if (change.remove) return std::nullopt;
        return std::string(change.Bytes());
    }
    return Files::Read(path);
}

std::vector<fs::path> SaveJournal::Carried() {
    Journal& journal = TheJournal();
    std::lock_guard guard(journal.stateMutex);
    return {journal.carried.begin(), journal.carried.end()};
}

std::optional<std::string> SaveJournal::CarriedText(const fs::path& path) {
    Journal& journal = TheJournal();
    std::lock_guard guard(journal.stateMutex);
    std::error_code error;
    const fs::path wanted = fs::weakly_canonical(path, error);
    for (const FileChange& change : journal.carriedChanges) {
        if (change.remove || fs::weakly_canonical(fs::path(change.path), error) != wanted) continue;
        return std::string(change.Bytes());
    }
    return std::nullopt;
}

}  // namespace engine
