#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/task.h"
#include "engine/object/object.h"
#include "engine/object/signal.h"

namespace pellwick::data {

/// Keeps one text per key as one file in the "DataCacheLocal" folder of the saves.
///
/// After its first read a key is answered from memory. A write changes memory at once and is put
/// on disk by a disk worker half a second after a burst of writes ends, and at the latest two
/// seconds after the burst's first write, or at once on `Flush`, a focus change or quit. Every
/// write goes in a commit of the saves (`engine::SaveJournal`), with the preferences and every
/// other store's changes of the same frames, so that the saves are wholly old or wholly new; a
/// failed commit is logged, kept in memory and tried again 500 ms later, and once writes
/// have failed for `UnsavedNoticeSeconds` the player is told. A key too long to name a file
/// with a write's temporary beside it is stored under a name made from its digest, the key kept
/// at the head of the file. Made and used on the main thread; only the commits are written on a
/// worker, and they go on after `Dispose` so that nothing written before is lost.
class FileStorage : public engine::Object {
public:
    FileStorage();
    ~FileStorage() override;

    /// Stops listening to focus and quit; flushes and clears nothing.
    void Dispose();

    /// The text of a key: from the memory map when it holds the key, else from the key's file
    /// (kept in the map when not empty); `fallback` when the file is missing or empty.
    std::optional<std::string> GetString(std::string_view key,
                                         std::optional<std::string> fallback = std::nullopt);
    /// Keeps the text in memory and arms the delayed flush; never touches the disk here. False,
    /// with an error logged, for a key that cannot be stored.
    bool SetString(std::string_view key, std::string_view value);
    /// Replaces the end `oldEnd` of the key's text with `newEnd`, in time and memory that follow
    /// the two ends, not the text: for a record that grows at its end. The file is still written
    /// whole, as any other. False, with nothing changed, when the key has no text or its text
    /// does not end with `oldEnd`.
    bool ReplaceEnd(std::string_view key, std::string_view oldEnd, std::string_view newEnd);
    /// The same for a new end given in parts, written one after the other.
    bool ReplaceEnd(std::string_view key, std::string_view oldEnd,
                    std::span<const std::string_view> newEnd);
    /// Reads the key's text into memory now, or, when no file holds it, keeps an entry with
    /// room for a first text of `textRoom` bytes: the key's next reads and comparisons then
    /// leave the disk alone, and its first write allocates nothing. For a key read or written
    /// in a frame that must not allocate (a race's finish). Changes nothing stored.
    void MakeRoomFor(std::string_view key, size_t textRoom = 64);
    /// As `MakeRoomFor`, and the key's text then has room to grow by `bytes`: for a text
    /// written again longer (a list that takes new names). Changes nothing stored.
    void MakeRoomToGrow(std::string_view key, size_t bytes);
    bool HasKey(std::string_view key);
    /// Whether the key's text is `text` (an absent key's is empty), compared where it lies.
    bool Holds(std::string_view key, std::string_view text);
    /// The key's text into `into`, whose room is kept (empty when the key has none); whether
    /// the key had a text.
    bool CopyString(std::string_view key, std::string& into);
    /// Forgets the key at once and arms the delayed flush, which deletes its file on the disk
    /// worker as it writes the others; until then the store answers as if the file were gone,
    /// and a flush under way does not write it back. A delete that fails is logged and tried
    /// again with the next flush.
    void DeleteKey(std::string_view key);
    /// Forgets the key and moves its file, whose text cannot be read, aside (`Files::KeepAside`):
    /// the key starts from its default and the damaged copy is kept.
    void KeepAside(std::string_view key, std::string_view reason);
    /// Forgets every key and deletes every file of the folder.
    void DeleteAll();
    /// Every file of the folder by name with its current text.
    std::map<std::string, std::string>& GetAllData(std::map<std::string, std::string>& into);
    std::map<std::string, std::string> GetAllData();
    /// Writes every pending text now, on the calling thread; waits for a flush under way on the
    /// disk worker, so that once it answers every text set before the call has been written.
    void Flush();
    /// Whether every text set in this store so far is on disk: false from a change until a
    /// write that holds it succeeds (a failed write keeps it false).
    bool IsWritten() const;
    /// As `Flush`, on the disk worker: the task ends once every text set before the call has
    /// been written or its write failed (logged and tried again, as after a delayed flush).
    engine::Task<void> FlushAsync();

    // Without an instance: for code that may run before the store is up. While a store is open
    // on the folder (made and not yet disposed, the newest when there are several), these go
    // through it, so that they read what it holds in memory and never undo its pending writes;
    // otherwise they reach the files directly.
    static std::optional<std::string> GetStringStatic(
        std::string_view key, std::optional<std::string> fallback = std::nullopt);
    /// Writes the key's file at once (through the open store, in a commit of its own); a failure
    /// is logged and answers false.
    static bool SetStringStatic(std::string_view key, std::string_view value);
    /// As `SetString` of the open store, which writes it on the disk worker (retried when it
    /// fails, flushed at a focus change or quit); as `SetStringStatic` when none is open. For
    /// texts that nothing reports as stored (caches, copies of remote values).
    static bool SetStringSoonStatic(std::string_view key, std::string_view value);
    static void DeleteKeyStatic(std::string_view key);
    static void KeepAsideStatic(std::string_view key, std::string_view reason);
    static void DeleteAllStatic();
    /// The file names in the folder, in listing order (a long key's file is named by digest).
    static std::vector<std::string> GetKeys();
    static std::optional<std::filesystem::path> GetPathForKey(std::string_view key);

    /// The folder of the files, inside the open data folder.
    static std::filesystem::path StoragePath();
    /// The file name of a key: the characters / : * ? " < > | become "_". Nothing for a key
    /// that cannot name a file in the folder (empty, "." or "..", a NUL, over 255 bytes).
    static std::optional<std::string> SanitizeKey(std::string_view key);

    /// The characters a file name cannot hold, each written as "_".
    static constexpr std::string_view ILLEGAL_CHARACTERS = "/:*?\"<>|";

    /// How long the store waits after the last write before it writes, in seconds.
    static constexpr double FlushDelaySeconds = 0.5;
    /// The longest the store waits after the first write of a burst, in seconds.
    static constexpr double MaxFlushDelaySeconds = 2.0;
    /// How long writes fail before the player is told that progress is not being saved.
    static constexpr double UnsavedNoticeSeconds = 10.0;
    /// Told on the main thread, once per stretch of failing writes, when the writes have failed
    /// for `UnsavedNoticeSeconds`: the game shows the player its system popup then.
    static engine::Signal<>& UnsavedWritesNotice();
    /// Told on the main thread as the device-local store is about to write everything it holds
    /// (a save, a reset): owners that put their texts in at the end of a frame put them in now.
    static engine::Signal<>& BeforeSave();
    /// A check, cheap to ask every frame from any thread, that answers true once every text set
    /// in any store of the process before this call is on disk (a later write that succeeds
    /// counts, a failed one does not).
    static std::function<bool()> WrittenCheck();

    struct State;

private:
    /// The file name of a key, or nothing (logged) for a key that cannot be stored.
    static std::optional<std::string> FileName(std::string_view key);

    void OnFocusChanged(bool focused);
    void OnQuit();
    void OnDestroyed() override;

    std::shared_ptr<State> _state;
    bool _listening = false;
};

/// Copies the texts that earlier versions kept in the preferences into the file store, once.
class PreferencesToFileStorage {
public:
    /// Copies each key of the legacy list that the store lacks. The done marker is set only by a
    /// run that had nothing to copy. A legacy list that is not valid JSON is logged and counts
    /// as empty.
    static void Patch(FileStorage& storage);

    static constexpr const char* PATCH_CACHE_KEY = "DataCacheLocal.FileStorageMigrated";
    static constexpr const char* CACHE_KEYS_KEY = "DataCache_Keys";
};

}  // namespace pellwick::data
