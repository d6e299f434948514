/*
 * Gives callers one front for sound: music calls are handed to the music player, effect calls to
 * the effect pool and category calls to the settings. AsyncInit has to succeed first, since the
 * play, stop, load and unload calls use those objects without a check. The music and effect volume
 * getters and the category queries do check, and answer 1 or false when there is nothing to ask.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "services/audio/audio_players.h"
#include "services/audio/audio_settings.h"
#include "services/core/service.h"

namespace pellwick::audio {

/// Music and sound effects by clip id: one music player, a pool of effect handlers, and the
/// master, music and effect volumes, kept in the preferences and sent to the mixer in decibels.
class AudioService : public services::Service {
public:
    ~AudioService() override;

    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override;

    float Volume() const { return volume; }
    /// Clamped to 0.001..1, sent to the mixer's "masterVolume" and kept in "MASTER_VOLUME".
    void SetVolume(float value);
    float MusicVolume() const { return musicPlayer ? musicPlayer->Volume() : 1; }
    void SetMusicVolume(float value);
    float SfxVolume() const { return sfxPlayer ? sfxPlayer->Volume() : 1; }
    void SetSfxVolume(float value);
    // Null before AsyncInit and after ResetService, which destroys the player, so a pointer from
    // here must not be kept across a reset.
    MusicPlayer* Music() const { return musicPlayer.get(); }
    SfxPlayer* Sfx() const { return sfxPlayer.get(); }

    void PlayMusic(const audio::ClipId& clipId, float fadeInSeconds) {
        musicPlayer->Play(clipId, fadeInSeconds);
    }
    void CrossFadeMusic(const audio::ClipId& clipId, float duration) {
        musicPlayer->CrossFade(clipId, duration);
    }
    void StopMusic(float fadeOutSeconds) { musicPlayer->Stop(fadeOutSeconds); }

    int32_t PlaySfx(const audio::ClipId& clipId) { return sfxPlayer->Play(clipId); }
    int32_t PlaySfx(const audio::ClipId& clipId, float volumeModifier) {
        return sfxPlayer->Play(clipId, volumeModifier);
    }
    int32_t PlaySfx(const audio::ClipId& clipId, engine::Transform& toFollow) {
        return sfxPlayer->Play(clipId, toFollow);
    }
    int32_t PlaySfx(const audio::ClipId& clipId, glm::vec3 at) {
        return sfxPlayer->Play(clipId, at);
    }
    int32_t PlayGroupSfx(const std::string& groupId) { return sfxPlayer->PlayGroup(groupId); }
    int32_t PlayGroupSfx(const std::string& groupId, float volumeModifier) {
        return sfxPlayer->PlayGroup(groupId, volumeModifier);
    }
    int32_t PlayGroupSfx(const std::string& groupId, engine::Transform& toFollow) {
        return sfxPlayer->PlayGroup(groupId, toFollow);
    }
    int32_t PlayGroupSfx(const std::string& groupId, glm::vec3 at) {
        return sfxPlayer->PlayGroup(groupId, at);
    }
    void StopPlayingSfx(int32_t id) { sfxPlayer->StopPlaying(id); }
    void StopPlayingAllSfx() { sfxPlayer->StopPlayingAll(); }
    void UpdatePlayingClipVolume(int32_t id, float newVolume) {
        sfxPlayer->UpdatePlayingClipVolume(id, newVolume);
    }

    // onLoaded is also called when the category is unknown, already loaded or unloaded meanwhile:
    // it tells that the request is over, not that the clips are there.
    void LoadClipsForCategory(const std::string& categoryId, std::function<void()> onLoaded = {}) {
        config->LoadClipsForCategory(categoryId, std::move(onLoaded));
    }
    void UnloadClipsForCategory(const std::string& categoryId) {
        config->UnloadClipsForCategory(categoryId);
    }
    bool IsCategoryLoaded(const std::string& categoryId) const {
        return config && config->IsCategoryLoaded(categoryId);
    }
    bool IsCategoryLoading(const std::string& categoryId) const {
        return config && config->IsCategoryLoading(categoryId);
    }

private:
    REFLECT(AudioService);

    float volume = 1;
    std::unique_ptr<MusicPlayer> musicPlayer;
    std::unique_ptr<SfxPlayer> sfxPlayer;
    // Not owned. ResetService leaves it set, so category calls still reach the settings after a
    // reset.
    AudioServiceSettings* config = nullptr;
    engine::audio::MixerGroup* masterGroup = nullptr;
    // The runner belongs to its scene object; the Ref lets ResetService see whether it still
    // exists before destroying that object.
    engine::Ref<UpdateRunner> updateRunner;
};

}  // namespace pellwick::audio
