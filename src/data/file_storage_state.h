#pragma once

// The state a `FileStorage` shares with its delayed flush and commits, and the room it keeps
// for keys and names met later; private to the store's sources.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/file_storage.h"
#include "engine/base/ordered_map.h"
#include "engine/base/spare_entries.h"
#include "engine/storage/save_journal.h"

namespace pellwick::data {

namespace storage_room {
// The entries made as the store opens for keys met later, each with room for a name and a
// text of this many bytes; the most kept, with the entries of forgotten keys.
constexpr size_t kSpareEntries = 32;
constexpr size_t kSpareNameRoom = 64;
constexpr size_t kSpareTextRoom = 64;
constexpr size_t kMostSpareEntries = 64;
// Of the forgotten keys' entries, those whose text room is over `kSpareTextRoom` bytes (a
// sent batch's, say) are kept for texts that grow: at most this many, each of at most 128 KiB.
constexpr size_t kMostLargeRooms = 4;
constexpr size_t kMostSpareTextRoom = 128 * 1024;
// The most names whose room the store keeps for names listed later.
constexpr size_t kMostSpareNames = 256;
}  // namespace storage_room

/// What the instance shares with its delayed flush, which may outlive it. Its changes go to the
/// disk as part of the saves' commits.
struct FileStorage::State : engine::SaveSource, std::enable_shared_from_this<FileStorage::State> {
    std::filesystem::path folder;
    // Guards the memory map and the dirty list together: commits are written on a worker.
    std::mutex lock;
    // Each text is shared with the commits that carry it until they end: a text written while a
    // commit holds it is written into a copy, else into its own room.
    using Texts = std::unordered_map<std::string, std::shared_ptr<std::string>,
                                     engine::OrderedHash<std::string>, std::equal_to<>>;
    Texts _memoryCache;
    // Keys that `MakeRoomFor` found on no file, each with the room of its first text: they are
    // answered as absent without the disk, and the first write moves the entry into memory.
    // Only keys that are their own file names; this store's writes are the folder's own.
    Texts _absent;
    // Entries kept with their room for keys the store meets later: a key new to it takes one
    // rather than blocks for its entry, its name and its text. Made as the store opens, topped
    // up as keys are made room for, and given back by the keys it forgets.
    engine::SpareEntries<Texts> _spareEntries{storage_room::kMostSpareEntries};
    std::vector<std::string> _dirtyKeys;
    // Names a commit has taken, kept with their room for the next keys listed: listing a key
    // of a long name allocates nothing once the store has seen as many at once.
    std::vector<std::string> _spareNames;
    // The largest text room a text that grows at its end has needed or a forgotten key left:
    // the spare entries keep one room of twice it (within a bound) for the next such text.
    size_t _largestGrowing = 0;
    // The key behind each file name made from a digest, for the keys too long to name a file.
    std::unordered_map<std::string, std::string> _longKeys;
    // Keys deleted from memory whose files the next commit deletes: the store answers as if
    // they were gone meanwhile. The room of each is kept as the dirty list's is.
    struct Deleted {
        std::string name;
        std::string plainCopy;  // where an earlier version wrote the key, or empty
    };
    std::vector<Deleted> _deletedKeys;
    std::vector<Deleted> _deleting;  // taken by commits not yet written
    // The count of texts set when each commit not yet written took this store's changes.
    std::vector<uint64_t> _taken;
    // Real time of the first failed write since the last one that went through; -1 for none.
    double failingSince = -1;
    // Only touched on the main thread. The debounced flush is due at `flushDue` (real time; -1
    // for none): one wait at a time follows it as writes move it, so that a burst of writes
    // makes no wait of its own for each.
    double flushDue = -1;
    bool flushWaiting = false;
    double burstStart = -1;
    bool noticeGiven = false;
    // Texts set so far, and how many of the first of them are known to be on disk; guarded by
    // `lock`.
    uint64_t changes = 0;
    uint64_t written = 0;
    // Between the instance's construction and its `Dispose`: the calls without an instance go
    // through this state then. Guarded by the list of live states' lock.
    bool serving = false;

    void TakeChanges(engine::ChangeList& changes) override;
    void Committed(std::span<engine::FileChange> changes, const std::string* error) override;
};

// The room the store keeps, each under the state's lock.

/// `name` in the room of a name written before: the smallest kept that holds it, so that the
/// larger rooms stay for longer names, else the latest kept.
std::string InSpareRoom(FileStorage::State& state, std::string_view name);
/// Keeps the room of names no longer listed, up to a bound.
void KeepSpare(FileStorage::State& state, std::string&& name);
/// Makes spare entries and spare names until the store keeps `kSpareEntries` of each, room
/// among the maps' buckets for their keys, and one room for a text that grows at its end.
void TopUpSpareEntries(FileStorage::State& state);
/// A spare entry for `name` whose text room is the smallest that holds `size` bytes, else the
/// largest; empty when none is left.
FileStorage::State::Texts::node_type TakeSpareEntry(FileStorage::State& state,
                                                    std::string_view name, size_t size);
/// Keeps the entry of a key the store forgets for a key met later. Of the entries with large
/// text rooms the largest few are kept, each up to a bound.
void KeepSpareEntry(FileStorage::State& state, FileStorage::State::Texts::node_type entry);
/// Gives `text`, which must hold `size` bytes, the room of a kept text large enough when its
/// own is too small, its content kept: a text that grows takes room kept from before. A text
/// written whole takes no room over four times its size, which stays for texts that grow at
/// their end (`atItsEnd`).
void GrowInKeptRoom(FileStorage::State& state, std::shared_ptr<std::string>& text, size_t size,
                    bool atItsEnd);

}  // namespace pellwick::data
