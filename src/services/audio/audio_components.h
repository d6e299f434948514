#pragma once

#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "engine/scene/behaviour.h"
#include "services/audio/audio_settings.h"

namespace pellwick::audio {

class AudioService;

/// Plays a clip when its object is enabled and, if asked, stops it when it is disabled.
class AAudioPlayerBehaviour : public engine::Behaviour {
public:
    /// Plays unless there is no audio service or no clip (a warning).
    void Play();
    virtual void Stop() = 0;

    audio::ClipId clipId;
    bool playOnEnable = true;
    bool stopOnDisable = false;

protected:
    virtual void DoPlay() = 0;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    engine::Ref<AudioService> audioService;

private:
    REFLECT(AAudioPlayerBehaviour);
};

/// A sound effect: plain, at this object's place, or following it.
class AudioSfxPlayerBehaviour : public AAudioPlayerBehaviour {
public:
    void Stop() override;
    /// Keeps the volume (0..1) for this component and passes it to the sound that plays.
    void UpdatePlayingClipVolume(float volume);
    float Volume() const { return localVolume; }
    void SetVolume(float volume) { UpdatePlayingClipVolume(volume); }
    int32_t PlayingClip() const { return playingClip; }

    bool PlayAtThisPosition = false;
    bool PlayFollowingThis = false;

protected:
    void DoPlay() override;

private:
    REFLECT(AudioSfxPlayerBehaviour);
    int32_t playingClip = -1;
    float localVolume = 1;
};

/// Music for as long as it stays the current music; it switches its object off once other music
/// has taken over.
class AudioMusicPlayerBehaviour : public AAudioPlayerBehaviour {
public:
    void Stop() override;
    bool Playing() const { return _playing; }

    float changeMusicCrossfadeSeconds = 1;
    float fadeOutSeconds = 1;
    float fadeInSeconds = 1;

protected:
    void DoPlay() override;
    void Update() override;

private:
    REFLECT(AudioMusicPlayerBehaviour);
    bool _playing = false;
    float _delay = 0;
};

/// The next clip of an audio group, as a sound effect.
class AudioGroupSfxPlayerBehaviour : public engine::Behaviour {
public:
    void Play();
    void Stop();
    void UpdatePlayingClipVolume(float volume);
    float Volume() const { return localVolume; }
    void SetVolume(float volume) { UpdatePlayingClipVolume(volume); }
    int32_t PlayingClip() const { return playingClip; }

    std::string groupId;
    bool playOnEnable = true;
    bool stopOnDisable = false;
    bool PlayAtThisPosition = false;
    bool PlayFollowingThis = false;

protected:
    void DoPlay();
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(AudioGroupSfxPlayerBehaviour);
    int32_t playingClip = -1;
    float localVolume = 1;
    engine::Ref<AudioService> audioService;
};

/// Loads the clips of its categories while its object is enabled.
class AudioClipsCategoryLoader : public engine::Behaviour {
public:
    void Load();
    void Unload();
    const std::vector<std::string>& CategoriesToLoad() const { return categoriesToLoad; }

    std::vector<std::string> categoriesToLoad;
    bool loadOnEnable = true;
    bool unloadOnDisable = true;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(AudioClipsCategoryLoader);
    AudioServiceSettings* serviceSettings = nullptr;
    bool _loaded = false;
};

}  // namespace pellwick::audio
