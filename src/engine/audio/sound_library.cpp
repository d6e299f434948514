/*
 * Turns sound names into clips, reusing one that it still knows. A request first goes through
 * Find, which looks at the strong map and then at the weak one. A miss runs Make, on the calling
 * thread for Get or on a worker for Load, and Remember files the result. Make touches no member
 * and the maps are used on the main thread alone, so they have no lock. A worker's result comes
 * back through MainThread::Post to Finish, which answers the waiting callbacks.
 */
#include "engine/audio/sound_library.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/async/main_thread.h"
#include "engine/async/workers.h"
#include "engine/audio/sound_set.h"
#include "engine/base/log.h"
#include "engine/render/asset_paths.h"

namespace engine::audio {

// Only the first slash splits the name: "a/b/c" asks AssetPath for "a/sounds/b/c.notes", and a
// plain "tap" for "sounds/tap.notes".
std::string SoundLibrary::NoteListPath(const std::string& name) {
    const size_t slash = name.find('/');
    return slash == std::string::npos ? render::AssetPath("sounds/" + name + ".notes")
                                      : render::AssetPath(name.substr(0, slash) + "/sounds/" +
                                                          name.substr(slash + 1) + ".notes");
}

SoundLibrary::SoundLibrary() : _system(std::make_unique<AudioSystem>()) {}

SoundLibrary& SoundLibrary::Shared() {
    // Allocated and not deleted, so that destructors of other statics can still reach the library
    // as the process exits.
    static SoundLibrary& library = *new SoundLibrary;
    return library;
}

void SoundLibrary::SetOutput(AudioOutput* output) {
    // The system and its voices stay, so that whoever holds a voice or a mixer group keeps a
    // live one; each voice sounds on the new output from its next push. The clips are made
    // afresh: one still held elsewhere makes its buffer again on the new device. A load under
    // way still lands.
    _kept.clear();
    // The null entries went with _kept, so a name that failed before is read again on its next
    // use.
    _held.clear();
    _system->SetOutput(output);
}

// Runs on any thread: it reads only its arguments and the file.
SoundLibrary::Made SoundLibrary::Make(const std::string& name, const std::string& path) {
    std::ifstream file(path);
    if (!file) return {nullptr, fmt::format("sound {}: no note list at {}", name, path)};
    std::stringstream text;
    text << file.rdbuf();
    try {
        return {SynthesizeSound(name, text.str()), {}};
    } catch (const SoundError& error) {
        return {nullptr, error.what()};
    }
}

// The outer optional tells known from unknown: one that holds a null pointer is a known failure,
// which callers must not try to make again. A weak entry whose clip has died counts as unknown.
std::optional<std::shared_ptr<SoundClip>> SoundLibrary::Find(const std::string& name) const {
    if (auto kept = _kept.find(name); kept != _kept.end()) return kept->second;
    if (auto held = _held.find(name); held != _held.end()) {
        if (auto clip = held->second.lock()) return clip;
    }
    return std::nullopt;
}

std::shared_ptr<SoundClip> SoundLibrary::Remember(const std::string& name, Made made) {
    if (!made.error.empty()) {
        Log::Error(made.error, "Audio");
        _kept[name] = nullptr;
        return nullptr;
    }
    _held[name] = made.clip;
    return made.clip;
}

std::shared_ptr<SoundClip> SoundLibrary::Get(std::string_view name) {
    const std::string key(name);
    std::optional<std::shared_ptr<SoundClip>> found = Find(key);
    if (!found) found = Remember(key, Make(key, NoteListPath(key)));
    // Keeps a clip that was known only by a weak reference; for a failure this writes the same
    // null again.
    _kept[key] = *found;
    return *found;
}

void SoundLibrary::Load(std::string_view name, LoadedCallback onLoaded) {
    const std::string key(name);
    if (const auto found = Find(key)) {
        if (onLoaded) onLoaded(*found);
        return;
    }
    auto [waiting, first] = _loading.try_emplace(key);
    waiting->second.push_back(std::move(onLoaded));
    // Only the load that created the entry starts a job; later ones just wait in its list.
    if (!first) return;
    Workers::BeginExternal();
    Workers::Start(WorkerPool::Compute, [key, path = NoteListPath(key)] {
        MainThread::Post([key, made = Make(key, path)]() mutable {
            // Counted until the waiters have their clip, whatever they do with it.
            struct Ended {
                ~Ended() { Workers::EndExternal(); }
            } ended;
            Shared().Finish(key, std::move(made));
        });
    });
}

bool SoundLibrary::IsLoading(std::string_view name) const {
    if (_loading.contains(std::string(name))) return true;
    return std::any_of(_sets.begin(), _sets.end(),
                       [name](const SoundSet* set) { return set->IsMaking(name); });
}

std::shared_ptr<SoundClip> SoundLibrary::Land(const std::string& name, Made made) {
    const auto found = Find(name);
    return found ? *found : Remember(name, std::move(made));
}

void SoundLibrary::Finish(const std::string& name, Made made) {
    // The entry leaves the map before the callbacks run, so a Load made inside one cannot grow the
    // vector being walked. The local clip below keeps the sound alive until the last callback
    // returns, even if each drops its copy.
    auto waiting = _loading.extract(name);
    const std::shared_ptr<SoundClip> clip = Land(name, std::move(made));
    if (waiting.empty()) return;
    for (LoadedCallback& onLoaded : waiting.mapped()) {
        if (!onLoaded) continue;
        try {
            onLoaded(clip);
        } catch (...) {
            Log::CurrentException("Audio");
        }
    }
}

void SoundLibrary::Play(std::string_view name, std::string_view group) {
    if (name.empty()) return;
    auto clip = Get(name);
    if (!clip) return;
    _system->PlayOneShot(clip, {.group = &_system->GetMixer().Group(group)});
}

}  // namespace engine::audio
