/*
 * Brings the service up and down and passes volume changes on. AsyncInit ties the settings to this
 * service, makes the update runner and the two players, then restores the saved volumes;
 * ResetService takes this apart, letting the players go before the runner that the music's fades
 * run on. The master volume goes straight to the mixer through the settings, while music and
 * effect volumes go through their players.
 */
#include "services/audio/audio_service.h"

#include <algorithm>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"

namespace pellwick::audio {

AudioService::~AudioService() = default;

engine::Task<services::ServiceInitializationResponse> AudioService::AsyncInit() {
    config = AudioServiceSettings::Instance();
    if (!config) {
        co_return services::ServiceInitializationResponse(services::ServiceStatus::FAILURE,
                                                          "Config not found");
    }
    // Reset also clears audioService, so it has to come before the next line sets it.
    config->Reset();
    config->audioService = this;
    engine::SceneObject& holder = engine::SceneObject::Create("AudioServiceUpdater");
    updateRunner = &holder.AddComponent<UpdateRunner>();
    engine::SceneObject::DontDestroyOnLoad(holder);

    // Every group the settings name takes its place now, also one that a sound made earlier.
    for (const MixerGroupSettings& group : config->OutputMixer) config->OutputGroup(group.name);
    engine::audio::MixerGroup* music = config->OutputGroup("Music");
    engine::audio::MixerGroup* sfx = config->OutputGroup("SFX");
    masterGroup = config->OutputGroup("Master");
    sfxPlayer = std::make_unique<SfxPlayer>(*config, sfx);
    musicPlayer = std::make_unique<MusicPlayer>(*config, music, *updateRunner);

    // The players must exist by now: SetSfxVolume and SetMusicVolume do nothing without them.
    SetVolume(engine::Preferences::GetFloat("MASTER_VOLUME", 1));
    SetSfxVolume(engine::Preferences::GetFloat("SFX_VOLUME", 1));
    SetMusicVolume(engine::Preferences::GetFloat("MUSIC_VOLUME", 1));
    config->InitializedSettings();
    co_return services::ServiceInitializationResponse::Success();
}

void AudioService::ResetService() {
    // Cleared first, so that volume calls on the settings no longer reach this service while it is
    // taken apart.
    if (config) config->audioService = nullptr;
    if (sfxPlayer) sfxPlayer->Dispose();
    if (musicPlayer) musicPlayer->Dispose();
    sfxPlayer.reset();
    musicPlayer.reset();
    if (UpdateRunner* runner = updateRunner.Get())
        engine::Object::Destroy(&runner->GetSceneObject());
    updateRunner.Reset();
}

void AudioService::SetVolume(float value) {
    // The floor keeps the decibels finite: a value of 0 becomes 0.001, as the logarithm of 0 has
    // no finite value.
    volume = std::clamp(value, 0.001f, 1.0f);
    if (config) config->SetMixerParameter("masterVolume", VolumeToDecibels(volume));
    engine::Preferences::SetFloat("MASTER_VOLUME", volume);
    if (engine::DataFolder::IsOpen()) engine::Preferences::SaveSoon();
}

void AudioService::SetMusicVolume(float value) {
    if (musicPlayer) musicPlayer->SetVolume(value);
}

void AudioService::SetSfxVolume(float value) {
    if (sfxPlayer) sfxPlayer->SetVolume(value);
}

REGISTER_TYPE(AudioService, services::Service) { type.FullName("Pellwick.Audio.AudioService"); }

}  // namespace pellwick::audio
