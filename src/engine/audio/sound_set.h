#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/task.h"
#include "engine/async/worker_job.h"
#include "engine/audio/sound_library.h"

namespace engine::audio {

/// Sounds loaded together again and again (the clips of a category), made once with their names
/// and the paths of their note lists. A load answers at once the sounds that the library still
/// holds and has one worker job make the others, in room kept from one load to the next: loading
/// the set allocates nothing on the game's thread once the task pool is warm, where a load sound
/// by sound makes its keys, paths and closures anew. While it loads, the library counts the
/// sounds it makes as loading. Main thread.
class SoundSet {
public:
    explicit SoundSet(std::vector<std::string> names);
    ~SoundSet();
    SoundSet(const SoundSet&) = delete;
    SoundSet& operator=(const SoundSet&) = delete;

    size_t Size() const { return _state->names.size(); }
    /// Loads every sound of the set. The task ends inside the call when the library holds them
    /// all, otherwise at the start of a later frame, once the worker has made the rest and the
    /// library knows them; `Take` then gives each. A sound that cannot be made is null, logged
    /// once, as the library's own loads do; an empty name is null without a word. Throws
    /// std::logic_error while a load is under way.
    Task<void> Load();
    bool IsLoading() const { return _state->loading; }
    /// Whether the load under way makes the sound of this name.
    bool IsMaking(std::string_view name) const;
    /// The sound of the `index`th name as the last load left it; the set lets go of it.
    std::shared_ptr<SoundClip> Take(size_t index);

private:
    // What the worker reads and writes: the names and paths in, the sounds it made out.
    struct Room {
        std::vector<std::string> names;
        std::vector<std::string> paths;
        std::vector<char> wanted;
        std::vector<SoundLibrary::Made> made;
    };
    struct State {
        State() : job(WorkerPool::Compute, &MakeWanted) {}
        WorkerJob<Room> job;
        std::vector<std::string> names;
        std::vector<char> wanted;  // not held by the library as the load began
        std::vector<std::shared_ptr<SoundClip>> clips;
        bool loading = false;  // from the start of a load until its sounds are handed over
    };

    static void MakeWanted(Room& room);
    static Task<void> Land(std::shared_ptr<State> state, Task<void> made);

    std::shared_ptr<State> _state;
};

}  // namespace engine::audio
