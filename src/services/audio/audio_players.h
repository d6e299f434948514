#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include "engine/async/routine.h"
#include "engine/audio/audio_system.h"
#include "engine/object/ref.h"
#include "engine/scene/behaviour.h"
#include "services/audio/audio_settings.h"

namespace engine {
class Transform;
class SceneObject;
}  // namespace engine

namespace pellwick::audio {

/// Hosts the music's fade routines and hears each frame.
class UpdateRunner : public engine::Behaviour {
public:
    std::function<void(float)> OnUpdate = [](float) {};
    std::function<void()> OnDestroyedHandler = [] {};

protected:
    void Update() override;
    void OnDestroy() override { OnDestroyedHandler(); }

private:
    REFLECT(UpdateRunner);
};

/// The background music: one non-spatial source, changed with fades and cross-fades that run
/// on the service's update runner. Main thread only.
class MusicPlayer {
public:
    MusicPlayer(AudioServiceSettings& settings, engine::audio::MixerGroup* outputMixerGroup,
                UpdateRunner& updateRunner);
    ~MusicPlayer();

    float Volume() const { return volume; }
    /// Clamped to 0.0001..1, sent to the mixer's "musicVolume" in decibels and kept in
    /// "MUSIC_VOLUME".
    void SetVolume(float value);
    /// The id of the music asked for last; empty when there is none.
    const std::string& PlayingClipId() const;
    bool IsPlaying() const;
    void Play(const audio::ClipId& clipId, float fadeInSeconds);
    void Stop(float fadeOutTime);
    void CrossFade(const audio::ClipId& clipId, float duration);
    void UpdateSourceTimer(float time);
    void Dispose();

    /// The sound playing now, for checks and tools.
    engine::audio::AudioVoice* Source() const { return source.get(); }

private:
    friend engine::Routine FadeIn(UpdateRunner*, MusicPlayer*, float);
    friend engine::Routine FadeOut(UpdateRunner*, MusicPlayer*, float);
    friend engine::Routine CrossFadeTo(UpdateRunner*, MusicPlayer*, audio::ClipId, float);

    void StartClip(const audio::ClipId& clipId);
    void OnClipLoaded(std::shared_ptr<engine::audio::SoundClip> clip);
    void StopAndRelease();
    bool SourceExists() const { return bool(_holder); }
    float ClipVolume() const { return playingClip ? playingClip->Volume : 1; }

    float volume = 1;
    AudioClipData* playingClip = nullptr;
    std::shared_ptr<engine::audio::AudioVoice> source;
    AudioServiceSettings* settings;
    engine::Ref<UpdateRunner> updateRunner;
    engine::audio::MixerGroup* outputMixerGroup;
    engine::Ref<engine::SceneObject> _holder;  // the scene object "MusicPlayer"
    // Cleared when the player goes: a frame wait of a stopped fade, or a clip's load on its
    // way, may still look at it.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    SoundReference* _currentReferencedClip = nullptr;
    // Clips asked for, and disposals, so that only the last one asked starts.
    uint32_t _loads = 0;
};

/// One pooled sound effect on its own scene object.
class AudioClipHandler : public engine::Behaviour {
public:
    int32_t Id = -1;
    AudioClipData* Data = nullptr;

    /// Busy: loading, waiting for its delay or playing.
    bool IsBusy() const { return isAlive; }
    void Play(AudioClipData& data, float volumeModifier);
    void Play(AudioClipData& data, glm::vec3 position);
    void Play(AudioClipData& data, engine::Transform& parent);
    void ResetHandler();
    void UpdateVolume(float volume);
    void SetOutput(engine::audio::MixerGroup* mixerGroup) { _group = mixerGroup; }
    engine::audio::AudioVoice* GetAudioSource() const { return source.get(); }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    REFLECT(AudioClipHandler);
    void OnLoaded(std::shared_ptr<engine::audio::SoundClip> clip);

    bool isAlive = false;
    engine::Ref<engine::Transform> toFollow;
    engine::Ref<engine::Transform> audioTransform;
    std::shared_ptr<engine::audio::AudioVoice> source;
    engine::audio::VoiceSettings _sourceSettings;
    engine::audio::MixerGroup* _group = nullptr;
    float elapsed = 0, duration = 0, delay = 0;
    bool looping = false;
    bool isFollowingTarget = false;
    bool isDestroyed = false;
    uint32_t _loads = 0;  // plays and stops, so that a load lands only for the play that asked
};

/// Sound effects on a pool of handlers that grows when all are busy; a play answers the
/// handler's id for stopping it or changing its volume. Main thread only.
class SfxPlayer {
public:
    SfxPlayer(AudioServiceSettings& settings, engine::audio::MixerGroup* outputMixerGroup);
    ~SfxPlayer();

    float Volume() const { return volume; }
    /// Clamped to 0.0001..1, sent to the mixer's "sfxVolume" in decibels and kept in
    /// "SFX_VOLUME".
    void SetVolume(float value);

    /// The handler's id, or -1 when the clip is unknown (logged).
    int32_t Play(const audio::ClipId& clipId);
    int32_t Play(const audio::ClipId& clipId, float clipVolume);
    int32_t Play(const audio::ClipId& clipId, engine::Transform& toFollow);
    int32_t Play(const audio::ClipId& clipId, glm::vec3 at);
    int32_t PlayGroup(const std::string& groupId);
    int32_t PlayGroup(const std::string& groupId, float clipVolume);
    int32_t PlayGroup(const std::string& groupId, engine::Transform& toFollow);
    int32_t PlayGroup(const std::string& groupId, glm::vec3 at);
    void StopPlaying(int32_t id);
    void StopPlaying(AudioClipHandler& handler);
    void StopPlayingAll();
    void UpdatePlayingClipVolume(int32_t id, float newVolume);
    AudioClipData* GetClipToPlay(const audio::ClipId& clipId) {
        return settings->GetClipById(clipId);
    }
    const audio::ClipId& GetClipByGroupId(const std::string& groupId) {
        return settings->GetClipByGroupId(groupId);
    }
    AudioClipHandler* GetAudioClipHandlerById(int32_t handlerId) const;
    size_t HandlerCount() const { return handlers.size(); }
    void Dispose();

private:
    AudioClipHandler& CreateHandler();
    AudioClipHandler& GetFreeHandler();
    template <class F>
    int32_t Start(const audio::ClipId& clipId, F play);

    float volume = 1;
    int32_t idGenerator = 0;
    AudioServiceSettings* settings;
    engine::audio::MixerGroup* outputMixerGroup;
    std::vector<engine::Ref<AudioClipHandler>> handlers;
};

/// Converts a volume to the mixer's decibels.
float VolumeToDecibels(float volume);

}  // namespace pellwick::audio
