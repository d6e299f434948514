/*
 * Loads a fixed list of sounds as one job. Load splits the names into those the library can answer
 * now and those marked in wanted; on the worker, MakeWanted fills the made slots of the marked
 * ones, and Land then passes these through the library into clips. While the job runs, the main
 * thread works from the names and flags in State and leaves the Room to the worker.
 */
#include "engine/audio/sound_set.h"

#include <algorithm>
#include <stdexcept>

namespace engine::audio {

SoundSet::SoundSet(std::vector<std::string> names) : _state(std::make_shared<State>()) {
    Room& room = _state->job.Room();
    room.paths.reserve(names.size());
    for (const std::string& name : names) room.paths.push_back(SoundLibrary::NoteListPath(name));
    room.names = names;
    room.wanted.assign(names.size(), 0);
    room.made.resize(names.size());
    _state->wanted.assign(names.size(), 0);
    _state->clips.resize(names.size());
    // Moved last, since the sizes and copies above still read names.
    _state->names = std::move(names);
    SoundLibrary::Shared()._sets.push_back(this);
}

// The Land coroutine holds its own reference to the state, so a load under way does not depend on
// the set; only the registration ends here.
SoundSet::~SoundSet() { std::erase(SoundLibrary::Shared()._sets, this); }

Task<void> SoundSet::Load() {
    State& state = *_state;
    if (state.loading) throw std::logic_error("a sound set loaded again before its load ended");
    const SoundLibrary& library = SoundLibrary::Shared();
    bool missing = false;
    for (size_t i = 0; i < state.names.size(); ++i) {
        state.wanted[i] = 0;
        // A clip without a sound has nothing to load.
        if (state.names[i].empty()) {
            state.clips[i] = nullptr;
            continue;
        }
        std::optional<std::shared_ptr<SoundClip>> found = library.Find(state.names[i]);
        if (found) {
            state.clips[i] = std::move(*found);
        } else {
            state.wanted[i] = 1;
            missing = true;
        }
    }
    if (!missing) return Task<void>::FromResult();
    std::copy(state.wanted.begin(), state.wanted.end(), state.job.Room().wanted.begin());
    state.loading = true;
    return Land(_state, state.job.Run());
}

bool SoundSet::IsMaking(std::string_view name) const {
    const State& state = *_state;
    if (!state.loading) return false;
    for (size_t i = 0; i < state.names.size(); ++i) {
        if (state.wanted[i] && state.names[i] == name) return true;
    }
    return false;
}

std::shared_ptr<SoundClip> SoundSet::Take(size_t index) {
    // Moves the pointer out, so a second Take of the same index gives null until another load. An
    // index out of range throws std::out_of_range.
    return std::move(_state->clips.at(index));
}

void SoundSet::MakeWanted(Room& room) {
    for (size_t i = 0; i < room.names.size(); ++i) {
        if (room.wanted[i]) room.made[i] = SoundLibrary::Make(room.names[i], room.paths[i]);
    }
}

Task<void> SoundSet::Land(std::shared_ptr<State> state, Task<void> made) {
    // Clears loading on every way out, also when the awaited job throws, so that the set can be
    // loaded again.
    struct Landed {
        State& state;
        ~Landed() { state.loading = false; }
    } landed{*state};
    co_await made;
    Room& room = state->job.Room();
    SoundLibrary& library = SoundLibrary::Shared();
    for (size_t i = 0; i < state->names.size(); ++i) {
        // A name listed twice is made twice, but the second landing finds the first clip and
        // shares it. Unmarked slots were filled in Load.
        if (state->wanted[i])
            state->clips[i] = library.Land(state->names[i], std::move(room.made[i]));
    }
}

}  // namespace engine::audio
