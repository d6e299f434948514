#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_system.h"

namespace engine::audio {

class SoundSet;

/// The game's sounds by name, made from the note lists under assets/ ("kit/tap" is
/// assets/kit/sounds/tap.notes), and the shared AudioSystem that plays them. A sound is made on
/// first use (`Get`), or by a worker (`Load`) so that the frame goes on drawing. A sound got with
/// `Get` (the widgets' sounds played by name) is kept for the run; a loaded one lives as long as
/// someone holds it, and is made again by the next load after that. A missing or malformed note
/// list logs one error naming it, plays nothing, and is not tried again. Main thread only; a
/// worker sees nothing but the path it reads and hands back a clip nobody else holds yet.
class SoundLibrary {
public:
    using LoadedCallback = std::function<void(std::shared_ptr<SoundClip>)>;

    static SoundLibrary& Shared();

    /// The clip, or null (after one error) when it cannot be made. A sound that a worker is still
    /// making is made here at once, and its loads are answered with this clip.
    std::shared_ptr<SoundClip> Get(std::string_view name);
    /// Calls `onLoaded` with the clip, or with null (after one error) when it cannot be made: at
    /// once, inside the call, for a sound already made; otherwise at the start of a later frame,
    /// once a worker has read and synthesised it. Loads of one sound share one job. A callback
    /// that throws is logged, and the others are still called.
    void Load(std::string_view name, LoadedCallback onLoaded);
    /// Whether a worker is making the sound for a `Load` or a `SoundSet`'s load.
    bool IsLoading(std::string_view name) const;
    /// Plays a sound once in the mixer group `group` ("UI" by default).
    void Play(std::string_view name, std::string_view group = "UI");

    AudioSystem& System() { return *_system; }
    /// Plays through `output` from now on (the platform's device); null plays without one.
    /// Voices and mixer groups made before go on, on the new output; clips are made afresh.
    void SetOutput(AudioOutput* output);

private:
    friend class SoundSet;

    /// What a worker hands back: the clip, or why there is none.
    struct Made {
        std::shared_ptr<SoundClip> clip;
        std::string error;
    };

    SoundLibrary();
    static Made Make(const std::string& name, const std::string& path);
    static std::string NoteListPath(const std::string& name);
    /// The sound made before, if it is still held (null for one that cannot be made).
    std::optional<std::shared_ptr<SoundClip>> Find(const std::string& name) const;
    /// Remembers what a job made: a failure for good, a clip while it is held.
    std::shared_ptr<SoundClip> Remember(const std::string& name, Made made);
    /// The clip a job made for `name`, or the one `Get` made meanwhile: every holder keeps one.
    std::shared_ptr<SoundClip> Land(const std::string& name, Made made);
    void Finish(const std::string& name, Made made);

    std::unique_ptr<AudioSystem> _system;
    std::unordered_map<std::string, std::shared_ptr<SoundClip>> _kept;  // null: cannot be made
    std::unordered_map<std::string, std::weak_ptr<SoundClip>> _held;
    std::unordered_map<std::string, std::vector<LoadedCallback>> _loading;
    std::vector<const SoundSet*> _sets;  // those alive, which may be loading
};

}  // namespace engine::audio
