/*
 * Scene components that drive the audio service from their object's life: enabling can play or
 * load, disabling can stop or unload. The players look up the service once in Awake, check their
 * clip or group in Play, and leave the actual start to DoPlay. Effects remember the id the service
 * returned, with -1 for no sound, while music is recognised by its clip id. The category loader
 * works on the audio settings instead and remembers whether it has loaded.
 */
#include "services/audio/audio_components.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "services/audio/audio_service.h"
#include "services/core/services_manager.h"

namespace pellwick::audio {

namespace {
AudioService* FindService() {
    return services::ServicesManager::Instance().GetService<AudioService>();
}
}  // namespace

// Looked up just this once: a component that wakes before the service exists stays silent.
void AAudioPlayerBehaviour::Awake() { audioService = FindService(); }

void AAudioPlayerBehaviour::OnEnable() {
    if (playOnEnable) Play();
}

void AAudioPlayerBehaviour::OnDisable() {
    if (stopOnDisable) Stop();
}

// Derived classes start their sound in DoPlay and rely on the checks made here, which is why the
// effect version uses audioService without testing it.
void AAudioPlayerBehaviour::Play() {
    if (!audioService) return;
    if (!clipId.IsValid()) {
        engine::Log::Warning("Tried to play a sound clip not set");
        return;
    }
    DoPlay();
}

void AudioSfxPlayerBehaviour::DoPlay() {
    SfxPlayer* sfx = audioService->Sfx();
    if (!sfx) return;
    // Following wins when both flags are set.
    if (PlayFollowingThis) {
        playingClip = sfx->Play(clipId, GetTransform());
    } else if (PlayAtThisPosition) {
        playingClip = sfx->Play(clipId, GetTransform().Position());
    } else {
        playingClip = sfx->Play(clipId);
    }
}

// The id is forgotten after the stop, so that a second call cannot stop a sound that has since
// been given the same id.
void AudioSfxPlayerBehaviour::Stop() {
    if (playingClip < 0 || !audioService) return;
    audioService->StopPlayingSfx(playingClip);
    playingClip = -1;
}

void AudioSfxPlayerBehaviour::UpdatePlayingClipVolume(float volume) {
    localVolume = std::clamp(volume, 0.0f, 1.0f);
    if (playingClip >= 0 && audioService)
        audioService->UpdatePlayingClipVolume(playingClip, volume);
}

// Fades in from silence, or crossfades when some music is current, even if that is this very clip.
// _delay holds off the check in Update for the length of the fade.
void AudioMusicPlayerBehaviour::DoPlay() {
    _playing = true;
    MusicPlayer* music = audioService ? audioService->Music() : nullptr;
    if (!music || music->PlayingClipId().empty()) {
        _delay = fadeInSeconds;
        if (music) music->Play(clipId, fadeInSeconds);
        return;
    }
    // In a crossfade the old clip stays current for the first half: with 1 second the change comes
    // after about 0.5. Checking earlier would take the old clip for a rival and switch this object
    // off.
    _delay = changeMusicCrossfadeSeconds;
    music->CrossFade(clipId, changeMusicCrossfadeSeconds);
}

void AudioMusicPlayerBehaviour::Update() {
    _delay -= float(engine::Clock::DeltaTime());
    if (_delay > 0 || !_playing) return;
    MusicPlayer* music = audioService ? audioService->Music() : nullptr;
    // An empty id counts as a change too, so the object is also switched off when the music was
    // stopped or its clip was not found.
    if (!music || music->PlayingClipId() != clipId.Id) {
        // Cleared before the object goes inactive, because that can lead through OnDisable to
        // Stop.
        _playing = false;
        GetSceneObject().SetActive(false);
    }
}

void AudioMusicPlayerBehaviour::Stop() {
    MusicPlayer* music = audioService ? audioService->Music() : nullptr;
    // Stops the music only while it is still this component's clip; music that has taken over
    // plays on.
    if (music && music->PlayingClipId() == clipId.Id) music->Stop(fadeOutSeconds);
    _playing = false;
}

void AudioGroupSfxPlayerBehaviour::Awake() { audioService = FindService(); }

void AudioGroupSfxPlayerBehaviour::OnEnable() {
    if (playOnEnable) Play();
}

void AudioGroupSfxPlayerBehaviour::OnDisable() {
    if (stopOnDisable) Stop();
}

// The same steps as AAudioPlayerBehaviour::Play, with a group id in place of a clip; this class
// does not derive from it.
void AudioGroupSfxPlayerBehaviour::Play() {
    if (!audioService) return;
    if (groupId.empty()) {
        engine::Log::Warning("Tried to play a sound clip not set");
        return;
    }
    DoPlay();
}

void AudioGroupSfxPlayerBehaviour::DoPlay() {
    if (PlayFollowingThis) {
        playingClip = audioService->PlayGroupSfx(groupId, GetTransform());
    } else if (PlayAtThisPosition) {
        playingClip = audioService->PlayGroupSfx(groupId, GetTransform().Position());
    } else {
        playingClip = audioService->PlayGroupSfx(groupId);
    }
}

void AudioGroupSfxPlayerBehaviour::Stop() {
    // A failed start leaves -1 here, so there is nothing to stop.
    if (playingClip < 0 || !audioService) return;
    audioService->StopPlayingSfx(playingClip);
    playingClip = -1;
}

void AudioGroupSfxPlayerBehaviour::UpdatePlayingClipVolume(float volume) {
    localVolume = std::clamp(volume, 0.0f, 1.0f);
    if (playingClip >= 0 && audioService)
        audioService->UpdatePlayingClipVolume(playingClip, volume);
}

void AudioClipsCategoryLoader::Awake() { serviceSettings = AudioServiceSettings::Instance(); }

void AudioClipsCategoryLoader::OnEnable() {
    if (loadOnEnable) Load();
}

void AudioClipsCategoryLoader::OnDisable() {
    if (unloadOnDisable) Unload();
}

// The flag pairs each load with one unload, however often either is called. Unload walks the list
// as it is then, so categoriesToLoad should not change in between.
void AudioClipsCategoryLoader::Load() {
    if (_loaded || !serviceSettings) return;
    for (const std::string& id : categoriesToLoad) serviceSettings->LoadClipsForCategory(id);
    _loaded = true;
}

void AudioClipsCategoryLoader::Unload() {
    if (!_loaded || !serviceSettings) return;
    for (const std::string& id : categoriesToLoad) serviceSettings->UnloadClipsForCategory(id);
    _loaded = false;
}

REGISTER_TYPE(ClipId) { type.FullName("Pellwick.Audio.ClipId").Field("Id", &ClipId::Id); }

REGISTER_TYPE(AAudioPlayerBehaviour, engine::Behaviour) {
    type.FullName("Pellwick.Audio.AAudioPlayerBehaviour")
        .Field("clipId", &AAudioPlayerBehaviour::clipId)
        .Field("playOnEnable", &AAudioPlayerBehaviour::playOnEnable)
        .Field("stopOnDisable", &AAudioPlayerBehaviour::stopOnDisable);
}

REGISTER_TYPE(AudioSfxPlayerBehaviour, AAudioPlayerBehaviour) {
    type.FullName("Pellwick.Audio.AudioSfxPlayerBehaviour")
        .Field("PlayAtThisPosition", &AudioSfxPlayerBehaviour::PlayAtThisPosition)
        .Field("PlayFollowingThis", &AudioSfxPlayerBehaviour::PlayFollowingThis)
        .Field("localVolume", &AudioSfxPlayerBehaviour::localVolume);
}

REGISTER_TYPE(AudioMusicPlayerBehaviour, AAudioPlayerBehaviour) {
    type.FullName("Pellwick.Audio.AudioMusicPlayerBehaviour")
        .Field("changeMusicCrossfadeSeconds",
               &AudioMusicPlayerBehaviour::changeMusicCrossfadeSeconds)
        .Field("fadeOutSeconds", &AudioMusicPlayerBehaviour::fadeOutSeconds)
        .Field("fadeInSeconds", &AudioMusicPlayerBehaviour::fadeInSeconds);
}

// playingClip is left out of the fields, as it has meaning only while the game runs.
REGISTER_TYPE(AudioGroupSfxPlayerBehaviour, engine::Behaviour) {
    type.FullName("Pellwick.Audio.AudioGroupSfxPlayerBehaviour")
        .Field("groupId", &AudioGroupSfxPlayerBehaviour::groupId)
        .Field("playOnEnable", &AudioGroupSfxPlayerBehaviour::playOnEnable)
        .Field("stopOnDisable", &AudioGroupSfxPlayerBehaviour::stopOnDisable)
        .Field("PlayAtThisPosition", &AudioGroupSfxPlayerBehaviour::PlayAtThisPosition)
        .Field("PlayFollowingThis", &AudioGroupSfxPlayerBehaviour::PlayFollowingThis)
        .Field("localVolume", &AudioGroupSfxPlayerBehaviour::localVolume);
}

REGISTER_TYPE(AudioClipsCategoryLoader, engine::Behaviour) {
    type.FullName("Pellwick.Audio.AudioClipsCategoryLoader")
        .Field("categoriesToLoad", &AudioClipsCategoryLoader::categoriesToLoad)
        .Field("loadOnEnable", &AudioClipsCategoryLoader::loadOnEnable)
        .Field("unloadOnDisable", &AudioClipsCategoryLoader::unloadOnDisable);
}

}  // namespace pellwick::audio
