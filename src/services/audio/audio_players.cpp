/*
 * Plays the game's music and sound effects on the engine's voices. MusicPlayer has one voice and
 * one current clip, and its fades are routines on an UpdateRunner that change the voice's volume
 * frame by frame. SfxPlayer keeps a growing pool of AudioClipHandler objects, each with its own
 * voice, and hands out a handler's id for later stops and volume changes. Clips may load late, so
 * both kinds number their loads and drop a result whose number is out of date. A new fade must
 * first stop the runner's routines, or two would write the same volume.
 */
#include "services/audio/audio_players.h"

#include <algorithm>
#include <cmath>

#include "engine/async/scheduler.h"
#include "engine/audio/sound_library.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/time/clock.h"
#include "engine/time/random.h"
#include "services/logging/zem_log.h"

namespace pellwick::audio {

namespace {

engine::audio::AudioSystem& System() { return engine::audio::SoundLibrary::Shared().System(); }

float FrameTime() { return float(engine::Clock::DeltaTime()); }

// The value is set in the preferences at once; only the write to storage waits, and it is skipped
// while no data folder is open.
void Keep(const char* key, float value) {
    engine::Preferences::SetFloat(key, value);
    // Written behind: a slider calls this at every step of a drag.
    if (engine::DataFolder::IsOpen()) engine::Preferences::SaveSoon();
}

// The object may already have been destroyed elsewhere, in which case only the reference is
// cleared.
void DestroyObject(engine::Ref<engine::SceneObject>& object) {
    if (engine::SceneObject* alive = object.Get()) engine::Object::Destroy(alive);
    object.Reset();
}

}  // namespace

// A volume of 1 gives 0 dB, 0.5 about -6 dB and 0.0001 gives -80 dB. Zero would give minus
// infinity, so the callers clamp to 0.0001 first.
float VolumeToDecibels(float volume) { return 20.0f * std::log10(volume); }

void UpdateRunner::Update() { OnUpdate(FrameTime()); }

// ---- Music -------------------------------------------------------------------------------

engine::Routine FadeIn(UpdateRunner* host, MusicPlayer* player, float duration) {
    if (!player->SourceExists()) co_return;
    // The clip may still be loading. Looked at once a frame, with nothing to hold the condition.
    const std::shared_ptr<bool> alive = player->_alive;
    while (!(*alive && player->IsPlaying())) co_await engine::NextFrame{};
    // The volume climbs in a straight line from 0: with a duration of 2 and 0.5 remaining it is 1
    // - 0.25 = 0.75 of the clip's own volume. A duration of 0 skips the loop, and with it the
    // division.
    float remaining = duration;
    while (remaining > 0) {
        player->source->Settings().volume = player->ClipVolume() * (1 - remaining / duration);
        co_await engine::NextFrame{};
        remaining -= FrameTime();
    }
    // The last pass of the loop still had some time remaining, so the exact volume is set here.
    if (player->source) player->source->Settings().volume = player->ClipVolume();
}

engine::Routine FadeOut(UpdateRunner* host, MusicPlayer* player, float duration) {
    if (!player->SourceExists()) co_return;
    // Music that has fallen silent (ended, or its load brought nothing) has nothing to fade.
    if (player->IsPlaying()) {
        float remaining = duration;
        while (remaining > 0) {
            // With a duration of 2, 0.5 remaining and a clip volume of 0.8, this gives 0.2.
            player->source->Settings().volume = remaining * player->ClipVolume() / duration;
            co_await engine::NextFrame{};
            remaining -= FrameTime();
        }
    }
    // Done even when nothing was audible, so that the clip's asset is released and PlayingClipId
    // becomes empty.
    player->StopAndRelease();
}

// The fade-out and the fade-in of Stop and Play, one after the other in this routine's own frame:
// the runner holds one routine at a time, so that a change of music adds nothing to its list.
engine::Routine CrossFadeTo(UpdateRunner* host, MusicPlayer* player, audio::ClipId fadeTo,
                            float duration) {
    if (!player->SourceExists()) co_return;
    // One voice cannot sound two clips at once, so the fades follow each other: a duration of 1 is
    // 0.5 out and 0.5 in.
    const float half = duration * 0.5f;
    if (player->IsPlaying()) {
        for (float remaining = half; remaining > 0; remaining -= FrameTime()) {
            player->source->Settings().volume = remaining * player->ClipVolume() / half;
            co_await engine::NextFrame{};
        }
    }
    // This clears playingClip before StartClip runs. Otherwise StartClip would release the old
    // clip a second time, or return early if the same clip was asked for and still playing.
    player->StopAndRelease();
    player->UpdateSourceTimer(0);
    player->StartClip(fadeTo);
    // The routine holds its own share of the flag, which therefore outlives the player. Once it is
    // false, the condition below stops before it touches the player pointer.
    const std::shared_ptr<bool> alive = player->_alive;
    while (!(*alive && player->IsPlaying())) co_await engine::NextFrame{};
    for (float remaining = half; remaining > 0; remaining -= FrameTime()) {
        player->source->Settings().volume = player->ClipVolume() * (1 - remaining / half);
        co_await engine::NextFrame{};
    }
    if (player->source) player->source->Settings().volume = player->ClipVolume();
}

// The holder object is kept across scene loads, so that the music's object does not go with a
// scene.
MusicPlayer::MusicPlayer(AudioServiceSettings& settingsAsset, engine::audio::MixerGroup* group,
                         UpdateRunner& runner)
    : settings(&settingsAsset), updateRunner(runner), outputMixerGroup(group) {
    engine::SceneObject& holder = engine::SceneObject::Create("MusicPlayer");
    engine::SceneObject::DontDestroyOnLoad(holder);
    _holder = holder;
}

// Pending load callbacks and waiting fades hold copies of this flag, and learn from it that the
// player is gone.
MusicPlayer::~MusicPlayer() { *_alive = false; }

void MusicPlayer::SetVolume(float value) {
    // The floor keeps the logarithm finite: a slider at 0 becomes -80 dB. The clamped linear
    // value, not the decibels, is what is stored.
    volume = std::clamp(value, 0.0001f, 1.0f);
    settings->SetMixerParameter("musicVolume", VolumeToDecibels(volume));
    Keep("MUSIC_VOLUME", volume);
}

bool MusicPlayer::IsPlaying() const { return SourceExists() && source && source->IsPlaying(); }

// Names the clip from the moment it is asked for, while it loads and during its fade-out. The
// shared empty string lets the method return a reference when there is none.
const std::string& MusicPlayer::PlayingClipId() const {
    static const std::string none;
    return playingClip ? playingClip->ClipId : none;
}

// Makes a clip current and plays it now or once loaded. The clip that is already sounding is left
// to run on; any other is stopped and released first, so an unknown id ends in silence with no
// current clip.
void MusicPlayer::StartClip(const audio::ClipId& clipId) {
    if (playingClip) {
        if (playingClip->ClipId == clipId.Id && IsPlaying()) return;
        if (source) source->Stop();
        _currentReferencedClip = &playingClip->ReferencedClip;
        _currentReferencedClip->ReleaseAsset();
        playingClip = nullptr;
    }
    AudioClipData* data = settings->GetClipById(clipId);
    if (!data) {
        logging::ZemLog::Error("Clip not found: " + clipId.Id);
        return;
    }
    playingClip = data;
    _currentReferencedClip = &data->ReferencedClip;
    // Counted before the loaded check, so that a clip starting at once also cancels an earlier
    // load. If one clip waits as load 1 and another is asked for as load 2, the first callback
    // finds 1 against 2 and does nothing.
    const uint32_t load = ++_loads;
    // A clip of a loaded category starts now.
    if (data->ReferencedClip.IsLoaded()) {
        OnClipLoaded(data->ReferencedClip.Asset());
        return;
    }
    // A load that lands once the player has gone, or after another clip was asked for (or the
    // player was disposed), starts nothing.
    data->ReferencedClip.LoadAsync(
        [this, alive = _alive, load](std::shared_ptr<engine::audio::SoundClip> clip) {
            if (*alive && load == _loads) OnClipLoaded(std::move(clip));
        });
}

void MusicPlayer::OnClipLoaded(std::shared_ptr<engine::audio::SoundClip> clip) {
    // StopAndRelease does not change the load number, so a load that lands after it passes the
    // callback's test and is turned away here, by the missing playingClip.
    if (!clip || !playingClip) return;
    if (source) source->Stop();
    engine::audio::VoiceSettings voice;
    voice.loop = playingClip->Loop;
    voice.pitch = playingClip->Pitch;
    voice.volume = playingClip->Volume;
    voice.group = outputMixerGroup;
    voice.spatial = false;
    // One voice plays every track, so that a change of music makes none.
    if (source) {
        source->Reset(std::move(clip), voice);
    } else {
        source = System().CreateVoice(std::move(clip), voice);
    }
    source->Play();
}

// The voice is kept for the next track; only the clip's asset is given up.
void MusicPlayer::StopAndRelease() {
    if (source) source->Stop();
    if (_currentReferencedClip) _currentReferencedClip->ReleaseAsset();
    playingClip = nullptr;
}

void MusicPlayer::Play(const audio::ClipId& clipId, float fadeInSeconds) {
    StartClip(clipId);
    if (UpdateRunner* runner = updateRunner.Get()) {
        // Ends a fade still under way, such as the fade-out of an earlier Stop, which would
        // otherwise go on to release the new clip. Without a runner the clip plays with no fade.
        runner->StopRoutines();
        FadeIn(runner, this, fadeInSeconds);
    }
}

// The clip stays current until the fade has run out, since FadeOut releases it at its end.
void MusicPlayer::Stop(float fadeOutTime) {
    UpdateRunner* runner = updateRunner.Get();
    if (!runner) return;
    runner->StopRoutines();
    FadeOut(runner, this, fadeOutTime);
}

void MusicPlayer::CrossFade(const audio::ClipId& clipId, float duration) {
    UpdateRunner* runner = updateRunner.Get();
    if (!runner) return;
    runner->StopRoutines();
    // With nothing to fade out, the new clip gets the whole duration for its fade-in, not half of
    // it.
    if (playingClip) {
        CrossFadeTo(runner, this, clipId, duration);
        return;
    }
    StartClip(clipId);
    FadeIn(runner, this, duration);
}

void MusicPlayer::UpdateSourceTimer(float time) {
    if (source) source->SetTime(time);
}

void MusicPlayer::Dispose() {
    if (playingClip && playingClip->ReferencedClip.IsLoaded())
        playingClip->ReferencedClip.ReleaseAsset();
    UpdateRunner* runner = updateRunner.Get();
    // Once the holder is gone the rest has been done, so a repeated call ends here.
    if (!runner || !_holder) return;
    if (source) source->Stop();
    source.reset();
    runner->StopRoutines();
    DestroyObject(_holder);
    // The alive flag stays true until the destructor, so it is this new number that makes a
    // pending load do nothing.
    ++_loads;
}

// ---- Effects -----------------------------------------------------------------------------

void AudioClipHandler::Awake() {
    audioTransform = &GetTransform();
    // The handler's one voice, made with the handler: no first play of a race makes it. It
    // stays silent until a clip lands.
    source = System().CreateVoice(nullptr);
}

// Copies the clip's authored values into the voice settings and starts it now or once loaded. With
// a chance of 30, a draw of 30 or less plays and 31 stays silent; a silent draw returns before the
// handler is marked alive.
void AudioClipHandler::Play(AudioClipData& data, float volumeModifier) {
    Data = &data;
    // A certain sound draws nothing: a draw here would move every later draw of the game's
    // shared source (chests, wheels) with each sound that happens to play.
    if (data.ChanceToTrigger < 100 && data.ChanceToTrigger < float(engine::Random::Range(0, 100)))
        return;
    duration = 9999;  // until the clip has loaded
    isAlive = true;
    delay = data.DelayToTrigger;
    if (GetSceneObject().Name() != data.ClipId) GetSceneObject().SetName(data.ClipId);
    _sourceSettings.loop = data.Loop;
    _sourceSettings.volume = data.Volume * volumeModifier;
    _sourceSettings.pitch = data.Pitch;
    // The blend acts as a switch here: 0.2 makes the voice as spatial as 1 does.
    _sourceSettings.spatial = data.SpatialBlend > 0;
    _sourceSettings.minDistance = data.MinDistance3D;
    _sourceSettings.maxDistance = data.MaxDistance3D;
    _sourceSettings.rolloff = engine::audio::Rolloff::Custom;
    _sourceSettings.rolloffCurve = data.RolloffCurve();
    _sourceSettings.group = _group;
    toFollow.Reset();
    looping = data.Loop;
    // Makes a load from an earlier use of this handler out of date, even when the new clip is
    // ready at once.
    const uint32_t load = ++_loads;
    if (data.ReferencedClip.IsLoaded()) {
        OnLoaded(data.ReferencedClip.Asset());
        return;
    }
    // A load that lands once the handler has gone, or after it was stopped or given another
    // clip, plays nothing.
    const engine::Ref<AudioClipHandler> self = this;
    data.ReferencedClip.LoadAsync([self, load](std::shared_ptr<engine::audio::SoundClip> clip) {
        if (self && load == self->_loads) self->OnLoaded(std::move(clip));
    });
}

// The position is set after the plain Play, which may already have started the voice at the old
// place, so the voice is corrected too. If the clip is still loading, OnLoaded reads the position
// from the transform later.
void AudioClipHandler::Play(AudioClipData& data, glm::vec3 position) {
    Play(data, 1.0f);
    GetTransform().SetPosition(position);
    if (source) source->Settings().position = position;
}

void AudioClipHandler::Play(AudioClipData& data, engine::Transform& parent) {
    Play(data, 1.0f);
    GetTransform().SetPosition(parent.Position());
    if (source) source->Settings().position = parent.Position();
    // Must come after Play, which clears the target.
    toFollow = &parent;
    isFollowingTarget = true;
}

void AudioClipHandler::OnLoaded(std::shared_ptr<engine::audio::SoundClip> clip) {
    if (!clip) {
        // Nothing will sound, so the handler stops counting as alive.
        isAlive = false;
        return;
    }
    // ResetHandler switched the object off, so a reused handler is switched on again here.
    GetSceneObject().SetActive(true);
    elapsed = 0;
    // The lifetime counts from now, so a delayed start is added to it.
    duration = float(clip->Length()) + 0.1f + std::max(0.0f, delay);
    _sourceSettings.position = GetTransform().Position();
    // One voice serves every sound of the handler, so that a footstep allocates nothing.
    if (source) {
        source->Reset(std::move(clip), _sourceSettings);
    } else {
        source = System().CreateVoice(std::move(clip), _sourceSettings);
    }
    source->Play(delay > 0 ? delay : 0);
}

void AudioClipHandler::Update() {
    if (!isAlive) return;
    elapsed += FrameTime();
    // A clip of 2 seconds with a delay of 0.5 has a duration of 2.6, after which the handler
    // returns to the pool. A looping sound is not ended by time; it plays until it is stopped.
    if (elapsed >= duration && !looping) {
        ResetHandler();
        return;
    }
    if (isFollowingTarget) {
        // If the target has been destroyed, the sound plays on at its last position.
        if (engine::Transform* target = toFollow.Get()) {
            GetTransform().SetPosition(target->Position());
            if (source) source->Settings().position = target->Position();
        }
    }
}

// Stops the sound and clears what the next use must not inherit. A handler that is not alive is
// left as it is, so stopping twice does no harm.
void AudioClipHandler::ResetHandler() {
    if (!isAlive || isDestroyed) return;
    // Cancels a load still under way, which would otherwise start the sound after it was stopped.
    ++_loads;
    Data = nullptr;
    elapsed = duration = delay = 0;
    if (source) source->Stop();
    toFollow.Reset();
    looping = false;
    isFollowingTarget = false;
    isAlive = false;
    GetSceneObject().SetActive(false);
    GetTransform().SetLocalPosition({0, 0, 0});
}

void AudioClipHandler::UpdateVolume(float value) {
    // The value scales the clip's authored volume: 0.5 on a clip of 0.8 gives 0.4.
    if (Data && source) source->Settings().volume = Data->Volume * value;
}

void AudioClipHandler::OnDestroy() {
    // Keeps a later ResetHandler from touching the scene object.
    isDestroyed = true;
    isAlive = false;
    if (source) source->Stop();
}

SfxPlayer::SfxPlayer(AudioServiceSettings& settingsAsset, engine::audio::MixerGroup* group)
    : settings(&settingsAsset), outputMixerGroup(group) {
    // Ten handlers are made ahead, so the pool grows only when more are busy at once.
    for (int i = 0; i < 10; ++i) CreateHandler();
}

SfxPlayer::~SfxPlayer() = default;

void SfxPlayer::SetVolume(float value) {
    volume = std::clamp(value, 0.0001f, 1.0f);
    settings->SetMixerParameter("sfxVolume", VolumeToDecibels(volume));
    Keep("SFX_VOLUME", volume);
}

AudioClipHandler& SfxPlayer::CreateHandler() {
    engine::SceneObject& holder = engine::SceneObject::Create("sfx_handler");
    AudioClipHandler& handler = holder.AddComponent<AudioClipHandler>();
    // GetAudioClipHandlerById uses the id as an index into handlers. The list is therefore only
    // appended to here; removing or reordering single entries would make ids point at the wrong
    // handler.
    handler.Id = idGenerator++;
    handler.SetOutput(outputMixerGroup);
    engine::SceneObject::DontDestroyOnLoad(holder);
    handlers.emplace_back(handler);
    return handler;
}

AudioClipHandler& SfxPlayer::GetFreeHandler() {
    for (const engine::Ref<AudioClipHandler>& handler : handlers) {
        // A reference whose object is gone is skipped but keeps its place, so that later ids still
        // fit.
        if (handler && !handler->IsBusy()) return *handler;
    }
    return CreateHandler();
}

// The common path of the Play overloads, which differ only in the call made on the handler. The id
// returned names the handler, not the sound, so it passes on to whatever that handler plays next.
// It is also returned when the clip's chance kept it silent; -1 means that the clip was not found.
template <class F>
int32_t SfxPlayer::Start(const audio::ClipId& clipId, F play) {
    AudioClipHandler& handler = GetFreeHandler();
    AudioClipData* data = GetClipToPlay(clipId);
    if (!data) {
        logging::ZemLog::Error("Clip not found : " + clipId.Id);
        return -1;
    }
    play(handler, *data);
    return handler.Id;
}

int32_t SfxPlayer::Play(const audio::ClipId& clipId) {
    return Start(clipId,
                 [](AudioClipHandler& handler, AudioClipData& data) { handler.Play(data, 1.0f); });
}
int32_t SfxPlayer::Play(const audio::ClipId& clipId, float clipVolume) {
    return Start(clipId, [clipVolume](AudioClipHandler& handler, AudioClipData& data) {
        handler.Play(data, clipVolume);
    });
}
int32_t SfxPlayer::Play(const audio::ClipId& clipId, engine::Transform& toFollow) {
    // Capturing the transform by reference is enough, because Start calls this before it returns.
    return Start(clipId, [&toFollow](AudioClipHandler& handler, AudioClipData& data) {
        handler.Play(data, toFollow);
    });
}
int32_t SfxPlayer::Play(const audio::ClipId& clipId, glm::vec3 at) {
    return Start(clipId,
                 [at](AudioClipHandler& handler, AudioClipData& data) { handler.Play(data, at); });
}
// The group only chooses a clip id; from there it goes the way of a single clip, and so do the
// overloads below.
int32_t SfxPlayer::PlayGroup(const std::string& groupId) {
    return Play(audio::ClipId(GetClipByGroupId(groupId)));
}
int32_t SfxPlayer::PlayGroup(const std::string& groupId, float clipVolume) {
    return Play(audio::ClipId(GetClipByGroupId(groupId)), clipVolume);
}
int32_t SfxPlayer::PlayGroup(const std::string& groupId, engine::Transform& toFollow) {
    return Play(audio::ClipId(GetClipByGroupId(groupId)), toFollow);
}
int32_t SfxPlayer::PlayGroup(const std::string& groupId, glm::vec3 at) {
    return Play(audio::ClipId(GetClipByGroupId(groupId)), at);
}

AudioClipHandler* SfxPlayer::GetAudioClipHandlerById(int32_t handlerId) const {
    // Takes in the -1 of a failed start, so callers may pass on any id they were given.
    if (handlerId < 0 || size_t(handlerId) >= handlers.size()) return nullptr;
    return handlers[size_t(handlerId)].Get();
}

void SfxPlayer::StopPlaying(int32_t id) {
    if (AudioClipHandler* handler = GetAudioClipHandlerById(id)) handler->ResetHandler();
}

void SfxPlayer::StopPlaying(AudioClipHandler& handler) { handler.ResetHandler(); }

void SfxPlayer::StopPlayingAll() {
    for (const engine::Ref<AudioClipHandler>& handler : handlers) {
        if (handler) handler->ResetHandler();
    }
}

void SfxPlayer::UpdatePlayingClipVolume(int32_t id, float newVolume) {
    if (AudioClipHandler* handler = GetAudioClipHandlerById(id))
        handler->UpdateVolume(std::clamp(newVolume, 0.0001f, 1.0f));
}

void SfxPlayer::Dispose() {
    for (const engine::Ref<AudioClipHandler>& handler : handlers) {
        // The whole scene object goes, not just the component; the handler's OnDestroy then
        // silences its voice.
        if (handler) engine::Object::Destroy(&handler->GetSceneObject());
    }
    handlers.clear();
}

REGISTER_TYPE(UpdateRunner, engine::Behaviour) {
    type.FullName("Pellwick.Audio.AudioService.UpdateRunner");
}
// Registered without fields: a handler's state comes from the clip it is given, not from authored
// data.
REGISTER_TYPE(AudioClipHandler, engine::Behaviour) {
    type.FullName("Pellwick.Audio.AudioClipHandler");
}

}  // namespace pellwick::audio
