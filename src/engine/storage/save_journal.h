#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/task.h"
#include "engine/object/signal.h"

namespace engine {

/// One change of a file of the saves: its new bytes, or its removal. The bytes are the change's
/// own, or a store's text that the store leaves alone until the commit has told it the end.
struct FileChange {
    std::string path;  // the file's path, as the system spells it
    std::string bytes;
    std::shared_ptr<const std::string> shared;
    bool remove = false;

    std::string_view Bytes() const { return shared ? std::string_view(*shared) : bytes; }
};

/// The changes a store gives to a commit, in room kept from one commit to the next: once it
/// has held as many changes of such sizes, taking them allocates nothing.
class ChangeList {
public:
    /// A new change of the file at `folder`/`name` (`name` empty: `folder` itself), with its
    /// bytes empty, for the caller to fill in; in room for `room` bytes when one kept has it.
    FileChange& Add(std::string_view folder, std::string_view name = {}, size_t room = 0);
    void Remove(std::string_view folder, std::string_view name = {});
    std::span<const FileChange> Changes() const { return {_items.data(), _count}; }
    std::span<FileChange> Changes() { return {_items.data(), _count}; }
    bool Empty() const { return _count == 0; }
    size_t Size() const { return _count; }
    /// Makes room for `changes` changes with paths of the usual length, for lists made ahead.
    void MakeRoom(size_t changes);
    /// Gives this list's changes at least the room of `other`'s, size for size (up to `most`
    /// bytes each), so that it takes the same texts into its own room instead of sharing them.
    void MakeRoomLike(const ChangeList& other, size_t most);
    void Clear() { _count = 0; }

private:
    std::vector<FileChange> _items;
    size_t _count = 0;
};

/// A store of the saves whose changes go to the disk only inside a commit (the preferences,
/// the device's data cache).
class SaveSource {
public:
    virtual ~SaveSource() = default;
    /// Adds what changed since the changes it last gave, and marks them as given. Called on
    /// the thread that takes the commit (the game's, at the end of a frame or in a save).
    virtual void TakeChanges(ChangeList& changes) = 0;
    /// Told once for each `TakeChanges`, in the same order, on the thread that wrote the
    /// commit: `changes` is what it gave, and `error` says why none of them reached the disk
    /// (null once they are there, or in the journal that the next start finishes). The commit
    /// is done with the changes' shared texts: the store lets them go here, under its lock.
    virtual void Committed(std::span<FileChange> changes, const std::string* error) = 0;
};

/// Puts what the stores of the saves changed on the disk as one commit: all of it or none.
///
/// A commit takes the changes of every store at once (so a grant's goods and its receipt,
/// whatever stores hold them, go together), writes them into the journal beside the saves, and
/// the journal's rename into place is the commit: the changes are then put in their files one
/// by one, and the journal goes. A kill before the rename leaves the saves as they were; after
/// it, the next `Open` finishes the commit from the journal before anything reads the saves. A
/// commit of one file is that file's own atomic replacement, without a journal.
///
/// A save asked for inside a frame is taken at the frame's end, so that everything one frame
/// changed is in one commit; outside a frame it is taken at once. Commits are written one at a
/// time, in the order they were taken. Thread-safe.
class SaveJournal {
public:
    /// Has `source` give its changes to every commit from now on, for as long as it lives.
    static void AddSource(std::weak_ptr<SaveSource> source);
    /// Told on the game's thread just before a commit taken there takes the stores' changes:
    /// an owner that puts its changes in later than they come puts in those on their way, so
    /// that they join the commit of the frame they came in.
    static Signal<>& BeforeTake();

    /// Takes a commit now and writes it on the calling thread, after the commits taken before
    /// it: once it answers true, everything changed before the call is on disk. False when the
    /// commit failed; each store has logged what it lost and keeps it for the next commit.
    static bool CommitNow();
    /// As `CommitNow`, taken at the end of the frame (at once outside one) and written on the
    /// disk worker; the task ends on the game's thread once it is written.
    static Task<bool> CommitAsync();
    /// As `CommitAsync`, for changes that nothing waits for; several asks of one frame make one
    /// commit.
    static void CommitSoon();
    /// The frame loop's marks: from `BeginFrame` on, saves asked on the game's thread wait for
    /// `EndOfFrame`, which takes them as one commit after the frame's last change.
    static void BeginFrame();
    static void EndOfFrame();

    /// Keeps the journal in `folder` (the saves' own) from now on, and first finishes a commit
    /// that a kill interrupted there; a journal that cannot be read is kept aside, reported,
    /// and the saves stay as they were before it.
    static void Open(const std::filesystem::path& folder);
    /// Forgets the folder once the commits under way are written.
    static void Close();
    /// The saved bytes of a file of the saves: those of a commit that could not yet put them
    /// in place, else the file's own. Nothing when the file is missing (or removed by such a
    /// commit). Throws FileError as `Files::Read` does.
    static std::optional<std::string> Read(const std::filesystem::path& path);
    /// Whether a change that a made commit could not yet put in place waits in the journal, so
    /// that `Read` may answer for a file other than the disk does. Allocates nothing.
    static bool HoldsUnapplied();
    /// The same for saves in `folder` that no running game holds, as the next start will find
    /// them (for tools that read a game's saves from outside).
    static std::optional<std::string> ReadSaved(const std::filesystem::path& folder,
                                                const std::filesystem::path& path);

    /// The files of the commit being made at this moment, while its journal (or its one file)
    /// is written and before it is in place; empty otherwise. For a tool that kills the game in
    /// the middle of a commit.
    static std::vector<std::filesystem::path> Carried();
    /// The new bytes that the commit being made at this moment gives the file at `path`;
    /// nothing when it does not carry the file, or removes it.
    static std::optional<std::string> CarriedText(const std::filesystem::path& path);

    /// The journal's name in the saves' folder.
    static constexpr const char* JournalFile = "saves.journal";
};

}  // namespace engine
