#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/async/task.h"

namespace engine {

class JsonValue;

/// When and how large a file was on disk, to tell whether it changed since it was read.
struct FileStamp {
    int64_t writeTime = 0;
    uintmax_t size = 0;

    /// The stamp of `file` now; a missing file has the empty stamp.
    static FileStamp Of(const std::filesystem::path& file);
    bool operator==(const FileStamp&) const = default;
};

/// One YAML file as it was read.
struct ParsedFile {
    std::filesystem::path file;
    FileStamp stamp;
    std::shared_ptr<const JsonValue> document;
    bool chain = false;  // read as the file asked for or one of its bases, not as one it names
};

/// YAML files under assets/, parsed once and kept while they are unchanged on disk, so that a
/// prefab built again, or a prefab that many others extend, costs no second read.
class ParsedFiles {
public:
    /// Reads and parses `file`; throws AssetError naming it. Any thread.
    static ParsedFile Parse(const std::filesystem::path& file);
    /// Reads and parses `file` and every file its nodes extend, below the assets root, in the
    /// order met. Any thread.
    static std::vector<ParsedFile> ParseWithBases(const std::filesystem::path& file);

    /// Reads and parses `file` and its bases on a compute worker, keeps them, and answers
    /// them. Fails with the AssetError of a file that cannot be read, keeping nothing then.
    /// Main thread only.
    static Task<std::vector<ParsedFile>> ReadAsync(std::filesystem::path file);
    /// As `ReadAsync`, and reads and keeps too, in the same job, the prefabs whose addresses the
    /// files' texts are (the slots and children that building them instantiates), theirs in
    /// turn, and their bases, passing by the files kept already. Answers only `file`
    /// and its bases, as `ReadAsync`. Main thread only.
    static Task<std::vector<ParsedFile>> ReadWithNamedAsync(std::filesystem::path file);

    /// The kept document of `file`, read again when it changed on disk. Main thread only.
    static const ParsedFile& Get(const std::filesystem::path& file);
    /// Keeps documents parsed elsewhere (on a disk worker). Main thread only.
    static void Keep(std::vector<ParsedFile> parsed);
    /// Drops every kept document. Main thread only.
    static void Clear();
    /// How many files the calling thread has read and parsed so far: the game's thread reads
    /// none where they were read ahead.
    static uint64_t ParsesOnThisThread();
};

}  // namespace engine
