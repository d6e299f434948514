#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/audio/audio_system.h"

namespace engine::audio {

/// The game's sounds by name, synthesised on first use from the note lists under assets/
/// ("kit/tap" is assets/kit/sounds/tap.notes), and the shared AudioSystem that plays them.
/// A missing or malformed note list logs one error naming it and plays nothing. Main thread only.
class SoundLibrary {
public:
    static SoundLibrary& Shared();

    /// The clip, or null (after one error) when it cannot be made.
    std::shared_ptr<SoundClip> Get(std::string_view name);
    /// Plays a sound once in the mixer group `group` ("UI" by default).
    void Play(std::string_view name, std::string_view group = "UI");

    AudioSystem& System() { return *_system; }
    /// Plays through `output` from now on (the platform's device); null plays without one.
    void SetOutput(AudioOutput* output);

private:
    SoundLibrary();
    std::unique_ptr<AudioSystem> _system;
    std::unordered_map<std::string, std::shared_ptr<SoundClip>> _clips;
};

}  // namespace engine::audio
