#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/async/task.h"

namespace engine {

/// Small typed values kept between runs: 32-bit ints, floats and UTF-8 strings under
/// case-sensitive text keys.
///
/// Each key holds one value of one type; a read of another type than the key holds answers the
/// caller's default, as does a read of an absent key. Values change in memory only: a save
/// writes them all as one file, inside a commit of the saves (`SaveJournal`) that carries what
/// every other store changed with them. The data folder opens the file; a file that cannot be
/// read is kept aside and reported, and the preferences start empty. Thread-safe, though the
/// game uses it from its own thread; the file is written outside the values' lock, so a write
/// on the disk worker never holds up a read.
class Preferences {
public:
    static int GetInt(std::string_view key, int fallback = 0);
    static float GetFloat(std::string_view key, float fallback = 0);
    static std::string GetString(std::string_view key, std::string_view fallback = {});
    /// Writes the string held under `key` into `into`, reusing its room, and answers true; false,
    /// leaving `into` as it was, when the key holds no string. For a value read often, such as a
    /// token sent with every request, without a copy of its own each time.
    static bool CopyString(std::string_view key, std::string& into);

    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    /// Makes ahead the room that the first write of `key` takes (its entry and its name), so that
    /// the write, in a frame that must not allocate, takes nothing from the heap. Changes no
    /// value; a key already held, or whose room is made, needs none. The room lasts until used.
    static void MakeRoomFor(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    /// Writes every value to disk now when anything changed since the last save. False, with an
    /// error logged, when the write failed: the values stay in memory for the next attempt, and
    /// the file on disk keeps the last values saved. Waits for a write under way on the disk
    /// worker, so that once it answers true every value set before the call is on disk.
    static bool Save();
    /// As `Save`, on the disk worker after the disk jobs already queued: the task ends once every
    /// value set before the call is on disk (true) or the write failed (false, logged). For
    /// coroutines that must not go on before their values are stored, without stalling a frame.
    static Task<bool> SaveAsync();
    /// Has the values written on the disk worker and answers at once, for values that nothing
    /// reports as stored (settings, timers): several calls in one frame make one commit. A kill
    /// before the commit is made leaves the file as the last commit left it, whole.
    static void SaveSoon();

    /// Reads the preferences from `file` (see the class comment); what was in memory is dropped.
    /// The commits of the saves keep their journal in the file's folder from then on, and a
    /// commit that a kill cut short there is finished first.
    static void Open(const std::filesystem::path& file);
    /// Forgets the file and every value, without saving.
    static void Close();
    /// The file `Save` writes, or empty when none is open.
    static std::filesystem::path File();
};

}  // namespace engine
