#include "engine/audio/sound_library.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include "engine/base/log.h"
#include "engine/render/asset_paths.h"

namespace engine::audio {

SoundLibrary::SoundLibrary() : _system(std::make_unique<AudioSystem>()) {}

SoundLibrary& SoundLibrary::Shared() {
    static SoundLibrary& library = *new SoundLibrary;
    return library;
}

void SoundLibrary::SetOutput(AudioOutput* output) {
    // Voices belong to the system they were made in: start afresh with the new output.
    _clips.clear();
    _system = std::make_unique<AudioSystem>(output);
}

std::shared_ptr<SoundClip> SoundLibrary::Get(std::string_view name) {
    const std::string key(name);
    if (auto found = _clips.find(key); found != _clips.end()) return found->second;
    std::shared_ptr<SoundClip> clip;
    const size_t slash = key.find('/');
    const std::string path = slash == std::string::npos
                                 ? render::AssetPath("sounds/" + key + ".notes")
                                 : render::AssetPath(key.substr(0, slash) + "/sounds/" +
                                                     key.substr(slash + 1) + ".notes");
    std::ifstream file(path);
    if (!file) {
        Log::Error(fmt::format("sound {}: no note list at {}", key, path), "Audio");
    } else {
        std::stringstream text;
        text << file.rdbuf();
        try {
            clip = SynthesizeSound(key, text.str());
        } catch (const SoundError& error) {
            Log::Error(error.what(), "Audio");
        }
    }
    _clips.emplace(key, clip);
    return clip;
}

void SoundLibrary::Play(std::string_view name, std::string_view group) {
    if (name.empty()) return;
    auto clip = Get(name);
    if (!clip) return;
    _system->PlayOneShot(clip, {.group = &_system->GetMixer().Group(group)});
}

}  // namespace engine::audio
