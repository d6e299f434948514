/*
 * Plays the game's music and effects through the audio service, and adds what the game needs on
 * top: mute switches kept in the data cache, volumes by tag, random voice pools, cooldowns and the
 * loading of clips by category. OnStart connects the service, reads the switches, builds the
 * tables and starts the preload, which marks the manager as started when it is done. Tunes go
 * through PlayMusic and effects through PlaySfx, where the mute flags are tested. The toggles
 * change the flag first, then the volume and the loaded clips.
 */
#include "ui/flow/sound/sound_manager.h"

#include <fmt/format.h>

#include <iterator>
#include <random>
#include <stdexcept>

#include "core/analytics/custom_analytics_manager.h"
#include "core/data/game_services.h"
#include "core/gameevents/current_game_event.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "data/cloud/data_cache.h"
#include "engine/async/scheduler.h"
#include "engine/audio/sound_library.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/clock.h"
#include "engine/time/random.h"
#include "services/audio/audio_service.h"
#include "services/core/services_manager.h"
#include "ui/flow/content/addressable_requirement.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::uiflow {
namespace {

constexpr const char* LOG_EMITTER = "SoundManager";

// Where a tune starts is not part of the game: it draws from its own generator, so that the
// draws of a seeded game (opponents, chests) stay the same with the music on or off.
bool MusicCoinFlip() {
    // Seeded once, at the first flip, and then kept for the life of the process.
    static std::minstd_rand generator{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, 1)(generator) == 1;
}

// Where the trophy race tune starts when the coin flip picks its second half.
constexpr float kTrophyRaceSecondHalf = 38.5f;
// The length ConsecutiveMusicRoutine assumes for a first track that is unknown or did not load.
constexpr float kNoClipLength = 3.0f;
// FadeMusicVolumeRoutine uses the elapsed time itself as the fraction done, which fits because
// this is 1. Another duration would also need a division there.
constexpr float kFadeDuration = 1.0f;
// The champs' steps, heard at home as in races: loaded with the menu effects, and kept while a
// race lets those go, so that no step of a race waits for its clip.
constexpr const char* kStepsCategory = "Steps";

// Falls back to the number for a value that has no registered name, so that the error text still
// identifies the tag.
std::string TagName(SfxTag tag) {
    const std::string_view name = engine::TypeOf<SfxTag>().EnumNameOf(static_cast<int64_t>(tag));
    return name.empty() ? std::to_string(static_cast<int32_t>(tag)) : std::string(name);
}

CustomAnalyticsManager* Analytics() { return RunningManager<CustomAnalyticsManager>(); }

}  // namespace

// Starts from an empty table, so a rebuild drops tags that are no longer listed. When a tag is
// listed twice, the later volume wins.
void SoundSfxMixer::BuildTable() {
    _volumes.emplace();
    for (const SfxVolume& entry : sfxVolumes) (*_volumes)[entry.tag] = entry.volume;
}

// A tag missing from the table is an error and throws, whereas a tag listed with volume 0 is valid
// and simply silent.
float SoundSfxMixer::VolumeOf(SfxTag tag) {
    // Covers a mixer whose table was not built by the AfterRead hook.
    if (!_volumes) BuildTable();
    const auto found = _volumes->find(tag);
    if (found == _volumes->end()) {
        throw std::invalid_argument(
            fmt::format("No tag was found with value {} in sound sfx dictionary", TagName(tag)));
    }
    return found->second;
}

// ---- start ------------------------------------------------------------------------------

void SoundManager::OnStart() {
    _audioService =
        pellwick::services::ServicesManager::Instance().GetService<pellwick::audio::AudioService>(
            true);
    // Stops the start here, before the lines below use the service.
    if (!_audioService) throw std::runtime_error("[SoundManager] the audio service is missing");
    if (!audioServiceSO) audioServiceSO = pellwick::audio::AudioServiceSettings::Instance();
    // Hands the same service to the settings asset.
    if (audioServiceSO) audioServiceSO->audioService = _audioService;

    _audioService->SetMusicVolume(MusicVolume);
    _audioService->SetSfxVolume(SfxVolume);
    // Read back before the mute flags are applied. If the volumes were saved after the lines that
    // may set 0, switching the sound on again would restore silence.
    _savedMusicVolume = _audioService->MusicVolume();
    _savedSfxVolume = _audioService->SfxVolume();

    // Without a cache the flags keep the values they already have.
    if (pellwick::data::DataCache* cache = GameServices::DataCache()) {
        _isMusicMute = cache->GetBool(MusicMuteKey, false);
        _isSfxMute = cache->GetBool(SfxMuteKey, false);
    }
    // Mute is expressed as volume 0, with the real volume kept aside for the toggles.
    _audioService->SetMusicVolume(_isMusicMute ? 0 : _savedMusicVolume);
    _audioService->SetSfxVolume(_isSfxMute ? 0 : _savedSfxVolume);

    _pools.emplace();
    for (const SoundPool& pool : soundPools) {
        // Each pool is copied into the table under its id. A second pool with the same id throws
        // rather than silently losing its clips.
        if (!_pools->emplace(pool.poolId, pool).second) {
            throw std::invalid_argument(fmt::format(
                "[SoundManager] the sound pool {} is listed twice", static_cast<int>(pool.poolId)));
        }
    }
    _loadedCategories.clear();
    // Every known category gets an entry, even though nothing is loaded yet.
    // UnloadClipsForCategory ignores ids without an entry, so this is also what lets it cancel a
    // load that is still on its way.
    if (audioServiceSO) {
        for (const auto& category : audioServiceSO->Categories())
            _loadedCategories[category.Id] = false;
    }
    // Not awaited: OnStart returns while the clips are still loading.
    PreloadRoutine();
    UIFlowManager::AddListener(UIFlowManager::State::Open, UIIds::MainPage,
                               CallbackDelegate(this, &SoundManager::PlayMainMenuMusic));
}

// Builds the same delegate as OnStart to find the listener again. The UI flow would otherwise go
// on calling a destroyed manager when the main page opens.
void SoundManager::OnDestroy() {
    UIFlowManager::RemoveListener(UIFlowManager::State::Open, UIIds::MainPage,
                                  CallbackDelegate(this, &SoundManager::PlayMainMenuMusic));
}

// Loads the categories one after the other and skips what is muted; ToggleMusic and ToggleSound
// load those when they are switched on. The started mark comes last, so whoever waits for it finds
// these clips loaded.
engine::Routine SoundManager::PreloadRoutine() {
    if (!_isMusicMute) co_await LoadClipsForCategoryAsync("Main");
    if (!_isSfxMute) {
        co_await LoadClipsForCategoryAsync("UI");
        co_await LoadClipsForCategoryAsync(kStepsCategory);
    }
    if (IsMiniTrailerEligible()) co_await LoadClipsForCategoryAsync("MiniTrailer");
    SetIsStarted(true);
}

// No requirement set means not eligible, and the trailer's clips are then not preloaded.
bool SoundManager::IsMiniTrailerEligible() const {
    return miniTrailerRequirement && miniTrailerRequirement->FitRequirement();
}

// ---- music ------------------------------------------------------------------------------

void SoundManager::PlayMusic(const ClipId& musicClipId, float fade) {
    // A request made while muted is dropped, not remembered.
    if (_isMusicMute || !_audioService || !_audioService->Music()) return;
    // A new request cancels the follow-up queued by PlayConsecutiveMusic, which would otherwise
    // replace this tune later.
    _consecutiveRoutine.Stop();
    // Callers pass -1 for no fade.
    if (fade == -1) fade = 0;
    pellwick::audio::MusicPlayer& music = *_audioService->Music();
    // Three cases: with nothing playing the tune starts, over another tune it cross-fades, and if
    // it is already the current one it plays on untouched and nothing is logged.
    if (!music.IsPlaying()) {
        _audioService->PlayMusic(musicClipId, fade);
    } else if (music.PlayingClipId() != musicClipId.Id) {
        _audioService->CrossFadeMusic(musicClipId, fade);
    } else {
        return;
    }
    // Written in the stack's room: the finish of a race changes the music mid-race.
    fmt::memory_buffer line;
    fmt::format_to(std::back_inserter(line), "music {}", musicClipId.Id);
    engine::Log::Info(std::string_view(line.data(), line.size()), LOG_EMITTER);
}

void SoundManager::PlayConsecutiveMusic(const ClipId& musicClipId, const ClipId& nextMusicClipId,
                                        float fade) {
    // Has to come before the assignment below: PlayMusic stops the routine held in that member and
    // would cancel the new follow-up.
    PlayMusic(musicClipId, -1);
    _consecutiveRoutine = ConsecutiveMusicRoutine(musicClipId, nextMusicClipId, fade);
}

// The clip ids are taken by value because the routine outlives the call that started it, and
// references could dangle across the waits.
engine::Routine SoundManager::ConsecutiveMusicRoutine(ClipId first, ClipId next, float fade) {
    co_await engine::NextFrame{};
    float length = kNoClipLength;
    // Without settings, or for an id they do not know, the length stays at 3 seconds.
    if (auto* data = audioServiceSO ? audioServiceSO->GetClipById(first) : nullptr) {
        // The first track may still be on a worker; its length is known once it lands.
        co_await engine::WaitUntil{[data] {
            // Also ends when no load is in progress, so a clip that failed does not hold the
            // routine forever; the length then stays at 3 seconds.
            return data->ReferencedClip.IsLoaded() ||
                   !engine::audio::SoundLibrary::Shared().IsLoading(data->ReferencedClip.sound);
        }};
        if (data->ReferencedClip.IsLoaded())
            length = static_cast<float>(data->ReferencedClip.Asset()->Length());
    }
    // A fade cannot last longer than the track: a 1-second clip with a fade of 2 gets a fade of 1
    // and no wait.
    if (length < fade) fade = length;
    // Starts the next tune early enough to overlap: 10 seconds with a fade of 2 waits 8. A fade of
    // -1 waits the full 10.
    co_await engine::WaitSeconds(std::chrono::duration<double>(fade > 0 ? length - fade : length));
    PlayMusic(next, fade);
}

void SoundManager::PlayMainMenuMusic(const Payload&) { PlayMusic(mainMenuClipId, -1); }

void SoundManager::PlayTrophyRaceMusic(bool randomlyPickTime) {
    PlayMusic(trophyRaceClipId, -1);
    // The jump below acts on the player's current tune, also when PlayMusic found the tune already
    // running.
    if (!randomlyPickTime || !_audioService || !_audioService->Music()) return;
    const bool secondHalf = MusicCoinFlip();
    _audioService->Music()->UpdateSourceTimer(secondHalf ? kTrophyRaceSecondHalf : 0);
}

void SoundManager::PlayEventRaceMusic() {
    // A winter event (an id holding CHRISTMAS_KEY) has its own music.
    const auto current = events::CurrentGameEvent::Get();
    const std::string currentEventId = current ? current->Id() : std::string();
    const bool winter = currentEventId.find(CHRISTMAS_KEY) != std::string::npos;
    PlayMusic(winter ? winterClipId : eventRaceClipId, -1);
}

// The flag matters for the trophy tune alone. Without a game manager the trophy tune is chosen.
void SoundManager::PlayRaceMusic(bool randomlyPickTime) {
    GameManager* gameManager = GameManager::Instance();
    if (gameManager && gameManager->CurrentLobbyType() == LobbyType::Event) {
        PlayEventRaceMusic();
    } else {
        PlayTrophyRaceMusic(randomlyPickTime);
    }
}

void SoundManager::PlayHallOfFameMusic(bool randomlyPickTime) {
    // Lets a tune that is already on continue. Without this return, a second call with the flag
    // set would take it back to 0.
    if (_audioService && _audioService->Music() &&
        _audioService->Music()->PlayingClipId() == hallOfFameClipId.Id)
        return;
    PlayMusic(hallOfFameClipId, -1);
    if (randomlyPickTime && _audioService && _audioService->Music())
        _audioService->Music()->UpdateSourceTimer(0);
}

void SoundManager::PlayWinMusic() { PlayMusic(winClipId, -1); }
void SoundManager::PlayLoseMusic() { PlayMusic(loseClipId, -1); }
void SoundManager::PlayMiniTrailerLoopMusic() { PlayMusic(miniTrailerLoopClipId, -1); }
// Plays the opening once to its full length, then the loop, without a fade between them.
void SoundManager::PlayMiniTrailerMusic() {
    PlayConsecutiveMusic(miniTrailerStartClipId, miniTrailerLoopClipId, -1);
}

void SoundManager::StopMusic(float fade) {
    if (!_audioService || !_audioService->Music()) return;
    if (_audioService->Music()->IsPlaying()) _audioService->StopMusic(fade);
}

void SoundManager::FadeMusicVolume(float volumeTarget) {
    // Two fades at once would both write the volume in every frame, so the old one ends first. The
    // new one starts from the volume reached, without a jump.
    _fadeRoutine.Stop();
    _fadeRoutine = FadeMusicVolumeRoutine(volumeTarget);
}

engine::Routine SoundManager::FadeMusicVolumeRoutine(float volumeTarget) {
    if (!_audioService) co_return;
    const float start = _audioService->MusicVolume();
    double elapsed = 0;
    while (elapsed <= kFadeDuration) {
        // From 1.0 to 0.4, half a second in gives 1.0 + (0.4 - 1.0) * 0.5 = 0.7.
        const float t = static_cast<float>(std::clamp(elapsed, 0.0, 1.0));
        _audioService->SetMusicVolume(start + (volumeTarget - start) * t);
        co_await engine::NextFrame{};
        elapsed += engine::Clock::DeltaTime();
    }
    // The last step in the loop usually falls short of the end: after 0.99 the next frame may be
    // at 1.01 and leave the loop. This sets the exact target.
    _audioService->SetMusicVolume(volumeTarget);
}

// Leaves _savedMusicVolume alone, so the volume that ToggleMusic restores does not change.
void SoundManager::SetMusicVolume(float volume) {
    if (_audioService) _audioService->SetMusicVolume(volume);
}

// ---- effects ----------------------------------------------------------------------------

int32_t SoundManager::PlaySfx(const ClipId& sfxClipId, SfxTag sfxTag) {
    // The result -1 means that nothing was played, and StopSfx accepts it. The mute test comes
    // before the mixer test, so a muted game does not throw for a missing mixer.
    if (!sfxClipId.IsValid() || _isSfxMute || !_audioService) return -1;
    if (!soundSfxMixer) throw std::runtime_error("[SoundManager] no sound mixer is set");
    const float factor = soundSfxMixer->VolumeOf(sfxTag);
    // A tag silenced in the mixer does not reach the audio service at all.
    if (factor == 0) return -1;
    return _audioService->PlaySfx(sfxClipId, factor);
}

// The cooldown is counted per clip id, whatever the tag. With 0.5 and a last play at 10.0, calls
// up to and including 10.5 return -1 and a call at 10.6 plays. Refused calls do not extend the
// wait.
int32_t SoundManager::PlaySfx(const ClipId& sfxClipId, SfxTag sfxTag, float cooldown) {
    const double now = engine::Clock::UnscaledTime();
    if (const auto last = _cooldowns.find(sfxClipId.Id);
        last != _cooldowns.end() && now <= last->second + cooldown)
        return -1;
    // Noted before the effect is played, so a call that ends up muted starts the cooldown too. The
    // overload without a cooldown leaves no mark here.
    _cooldowns[sfxClipId.Id] = now;
    return PlaySfx(sfxClipId, sfxTag);
}

int32_t SoundManager::PlaySfxInSoundPool(PoolId soundPoolId, SfxTag sfxTag, int32_t forcedIndex) {
    // The table does not exist until OnStart has built it.
    if (!_pools) return -1;
    const auto found = _pools->find(soundPoolId);
    if (found == _pools->end() || found->second.clips.empty()) return -1;
    const std::vector<ClipId>& clips = found->second.clips;
    const int count = static_cast<int>(clips.size());
    int index = 0;
    // A negative index asks for a random clip.
    if (forcedIndex < 0) {
        index = engine::Random::Range(0, count);
    } else if (forcedIndex < count) {
        index = forcedIndex;
    } else {
        // With three clips, a forced index of 3 or more is logged and a random clip plays instead,
        // so a wrong index is still heard.
        engine::Log::Warning(
            fmt::format("The audioClip you are trying to find in sound pool doesnt exist. You are "
                        "trying to get the index {0}, but the pool is containing {1} clipIds",
                        forcedIndex, count),
            LOG_EMITTER);
        index = engine::Random::Range(0, count);
    }
    return PlaySfx(clips[static_cast<size_t>(index)], sfxTag);
}

// Gives 0 alike for an unknown pool, an empty one and a table not built yet.
int32_t SoundManager::SoundPoolSize(PoolId soundPoolId) const {
    if (!_pools) return 0;
    const auto found = _pools->find(soundPoolId);
    return found == _pools->end() ? 0 : static_cast<int32_t>(found->second.clips.size());
}

void SoundManager::StopSfx(int32_t handlerId) {
    // Callers can hand back whatever a play call returned without testing it for -1.
    if (handlerId == -1 || !_audioService) return;
    _audioService->StopPlayingSfx(handlerId);
}

void SoundManager::FlushHandlers() {
    if (_audioService) _audioService->StopPlayingAllSfx();
}

// The named cues from here on fix the clip and often the tag. Those that return a number pass on
// the handle from PlaySfx, or -1.
void SoundManager::PlayUIValidSound() { PlaySfx(uiValid, SfxTag::UI); }
void SoundManager::PlayUIFailSound() { PlaySfx(uiFail, SfxTag::UI); }
void SoundManager::PlayUISelectSound() { PlaySfx(uiSelect, SfxTag::UI); }
void SoundManager::PlayUIAppearSound() { PlaySfx(uiAppear, SfxTag::UI); }
void SoundManager::PlayUIActionSound() { PlaySfx(uiAction, SfxTag::UI); }
void SoundManager::PlayUIBackSound() { PlaySfx(uiBack, SfxTag::UI); }
int32_t SoundManager::PlayGaugeUpSound() { return PlaySfx(gaugeUp, SfxTag::UI); }
int32_t SoundManager::PlayGaugeDownSound() { return PlaySfx(gaugeDown, SfxTag::UI); }
int32_t SoundManager::PlayGaugeUpSimpleSound() { return PlaySfx(gaugeUpSimple, SfxTag::UI); }
// Shares its cooldown with other timed plays of the same clip; the version without an argument
// neither tests nor starts it.
int32_t SoundManager::PlayGaugeUpSimpleSound(float cooldown) {
    return PlaySfx(gaugeUpSimple, SfxTag::UI, cooldown);
}
int32_t SoundManager::PlayPadlockBreakSound() { return PlaySfx(padlockBreak, SfxTag::UI); }
int32_t SoundManager::PlayIconSnapLightSound() { return PlaySfx(iconSnapLight, SfxTag::UI); }
int32_t SoundManager::PlayIconSnapSound() { return PlaySfx(iconSnap, SfxTag::UI); }
int32_t SoundManager::PlayIconSpawnSound() { return PlaySfx(iconSpawn, SfxTag::UI); }
int32_t SoundManager::PlayIconSpawnSound(float cooldown) {
    return PlaySfx(iconSpawn, SfxTag::UI, cooldown);
}
int32_t SoundManager::PlayIconSpawn2Sound() { return PlaySfx(iconSpawn2, SfxTag::UI); }
int32_t SoundManager::PlayUnlockVIPPassSound() { return PlaySfx(unlockVIPPass, SfxTag::UI); }

// Two clips played together make this cue; PlayHofSoundFrameDiscover2 plays the second alone.
void SoundManager::PlayFrameDiscover() {
    PlaySfx(hofFrameDiscover1, SfxTag::UI);
    PlaySfx(hofFrameDiscover2, SfxTag::UI);
}
void SoundManager::PlayHofSoundFrameDiscover2() { PlaySfx(hofFrameDiscover2, SfxTag::UI); }
void SoundManager::PlayFrameObservationOn() {
    PlaySfx(hofFrameObservationOnTake, SfxTag::UI);
    PlaySfx(hofFrameObservationOnMovement, SfxTag::UI);
}
void SoundManager::PlayFrameObservationOff() {
    PlaySfx(hofFrameObservationOffMovement, SfxTag::UI);
    // The handle is not kept, so the delayed second sound cannot be cancelled from here.
    FramePutBackRoutine();
}
engine::Routine SoundManager::FramePutBackRoutine() {
    co_await engine::WaitSeconds(std::chrono::duration<double>(FRAME_PUT_BACK_DELAY));
    // The mute flag is tested again at this moment, so effects switched off during the delay
    // silence this part.
    PlaySfx(hofFrameObservationOffPut, SfxTag::UI);
}
void SoundManager::PlayNewAbilityTokenMovement() {
    PlaySfx(hofNewAbilityTokenMovement, SfxTag::UI);
}
int32_t SoundManager::PlayNewAbilityValidSound() {
    return PlaySfx(hofNewAbilityValidSound, SfxTag::UI);
}
int32_t SoundManager::PlaySilhouetteReveal() { return PlaySfx(hofSilhouetteReveal, SfxTag::UI); }
int32_t SoundManager::PlayNewAbilityVuipFx() {
    return PlaySfx(hofNewAbilityUnshrinkDescription, SfxTag::UI);
}
int32_t SoundManager::PlayNewAbilityJingle() { return PlaySfx(hofNewAbilityJingle, SfxTag::UI); }

// The trailer's cues carry the UI tag, voices included, and so share the volume of the interface
// sounds.
void SoundManager::PlayTrailerTvSfx() { PlaySfx(trailerTvSfx, SfxTag::UI); }
void SoundManager::PlayChampThinkingVoice() { PlaySfx(champThinkingVoice, SfxTag::UI); }
void SoundManager::PlayDreamingSfx() { PlaySfx(dreamingSfx, SfxTag::UI); }
void SoundManager::PlaySweatingSfx() { PlaySfx(sweatingSfx, SfxTag::UI); }
void SoundManager::PlayTreadmillSfx() { PlaySfx(treadmillSfx, SfxTag::UI); }
void SoundManager::PlayCrowdSfx() { PlaySfx(crowdSfx, SfxTag::UI); }
void SoundManager::PlayChampPhysicalEffort1() { PlaySfx(champPhysicalEffort1, SfxTag::UI); }
void SoundManager::PlayChampPhysicalEffort2() { PlaySfx(champPhysicalEffort2, SfxTag::UI); }
void SoundManager::PlayChampPhysicalEffort3() { PlaySfx(champPhysicalEffort3, SfxTag::UI); }
void SoundManager::PlayMiniTrailerVoice1() { PlaySfx(miniTrailerVoice1, SfxTag::UI); }
void SoundManager::PlayMiniTrailerVoice2() { PlaySfx(miniTrailerVoice2, SfxTag::UI); }
void SoundManager::PlayMiniTrailerVoice3() { PlaySfx(miniTrailerVoice3, SfxTag::UI); }

// The caller's tag sets the volume, so one clip can sound different for the player and for others.
int32_t SoundManager::PlayEquipmentStart(SfxTag tag) { return PlaySfx(equipmentStart, tag); }
int32_t SoundManager::PlayEquipmentLoop(SfxTag tag) { return PlaySfx(equipmentLoop, tag); }
int32_t SoundManager::PlayEquipmentStop(SfxTag tag) { return PlaySfx(equipmentStop, tag); }
int32_t SoundManager::PlayEquipmentLevelUp(SfxTag tag) { return PlaySfx(equipmentLevelUp, tag); }
int32_t SoundManager::PlayFlySound(SfxTag tag) { return PlaySfx(flySound, tag); }
int32_t SoundManager::PlayLeagueLevelUpSound(SfxTag tag) { return PlaySfx(leagueLevelUp, tag); }
int32_t SoundManager::PlayChampLevelUpSound(SfxTag tag) { return PlaySfx(champLevelUp, tag); }
// The voices map a mood to its pool and pass the index on: negative draws at random, otherwise it
// names a clip.
int32_t SoundManager::PlayHappyVoice(SfxTag tag, int32_t index) {
    return PlaySfxInSoundPool(PoolId::ChampHappy, tag, index);
}
int32_t SoundManager::PlayWinVoice(SfxTag tag, int32_t index) {
    return PlaySfxInSoundPool(PoolId::ChampWin, tag, index);
}
int32_t SoundManager::PlayLoseVoice(SfxTag tag, int32_t index) {
    return PlaySfxInSoundPool(PoolId::ChampLose, tag, index);
}
int32_t SoundManager::PlayExcitementVoice(SfxTag tag, int32_t index) {
    return PlaySfxInSoundPool(PoolId::ChampExciting, tag, index);
}
int32_t SoundManager::PlayWonderVoice(SfxTag tag, int32_t index) {
    return PlaySfxInSoundPool(PoolId::ChampWonder, tag, index);
}
int32_t SoundManager::PlayTeachingVoice(SfxTag tag, int32_t index) {
    return PlaySfxInSoundPool(PoolId::ChampTeaching, tag, index);
}
int32_t SoundManager::PlayHelloVoice(SfxTag tag, int32_t index) {
    return PlaySfxInSoundPool(PoolId::ChampHello, tag, index);
}
int32_t SoundManager::PlayClimbSound(SfxTag tag) { return PlaySfxInSoundPool(PoolId::Climb, tag); }
int32_t SoundManager::PlayRunSound(SfxTag tag) { return PlaySfxInSoundPool(PoolId::Run, tag); }
int32_t SoundManager::PlaySwimSound(SfxTag tag) { return PlaySfxInSoundPool(PoolId::Swim, tag); }

// ---- mute switches ----------------------------------------------------------------------

void SoundManager::ToggleMusic() {
    // Flipped before anything else, because PlayMusic reads the flag: the menu tune started below
    // would be dropped if the flag still said muted.
    _isMusicMute = !_isMusicMute;
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->SetBool(MusicMuteKey, _isMusicMute, true);
    if (_isMusicMute) {
        StopMusic(0.5f);
        SetMusicVolume(0);
        if (auto* analytics = Analytics()) analytics->SetMusicAnalytics(false);
    } else {
        SetMusicVolume(_savedMusicVolume);
        // Needed when the game started muted, since the preload then skipped this category; it
        // does nothing when the category is loaded. It comes before the tune that uses the clips.
        LoadClipsForCategory("Main");
        PlayMainMenuMusic();
        if (auto* analytics = Analytics()) analytics->SetMusicAnalytics(true);
    }
}

void SoundManager::ToggleSound() {
    _isSfxMute = !_isSfxMute;
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->SetBool(SfxMuteKey, _isSfxMute, true);
    if (_isSfxMute) {
        // Effects release their menu and step clips while muted, unlike the music, whose category
        // stays loaded.
        UnloadClipsForCategory("UI");
        UnloadClipsForCategory(kStepsCategory);
        if (_audioService) _audioService->SetSfxVolume(0);
        if (auto* analytics = Analytics()) analytics->SetSFXAnalytics(false);
    } else {
        // Brings back what muting released, or what the preload skipped.
        LoadClipsForCategory("UI");
        LoadClipsForCategory(kStepsCategory);
        if (_audioService) _audioService->SetSfxVolume(_savedSfxVolume);
        if (auto* analytics = Analytics()) analytics->SetSFXAnalytics(true);
    }
}

// ---- categories -------------------------------------------------------------------------

void SoundManager::LoadClipsForCategory(const std::string& categoryId) {
    if (IsCategoryLoaded(categoryId) || !_audioService) return;
    _audioService->LoadClipsForCategory(categoryId);
    // Marked at once without waiting for a completion call, unlike in the asynchronous version.
    _loadedCategories[categoryId] = true;
}

engine::Routine SoundManager::LoadClipsForCategoryAsync(std::string categoryId) {
    if (IsCategoryLoaded(categoryId) || !_audioService) co_return;
    // Shared between the routine and the callback, so that the flag outlives whichever of them
    // ends first.
    auto loaded = std::make_shared<bool>(false);
    _audioService->LoadClipsForCategory(categoryId, [loaded] { *loaded = true; });
    // The callback may already have run inside the call above, and then there is nothing to wait
    // for.
    if (!*loaded) co_await engine::WaitUntil{[loaded] { return *loaded; }};
    // An unload while the clips were on their way has let them go: the category stays unloaded.
    if (_audioService->IsCategoryLoaded(categoryId)) _loadedCategories[categoryId] = true;
}

void SoundManager::UnloadClipsForCategory(const std::string& categoryId) {
    const auto found = _loadedCategories.find(categoryId);
    // An id that was never listed or loaded is ignored.
    if (found == _loadedCategories.end() || !_audioService) return;
    // A load still in progress is not marked as loaded yet, so it is asked for separately and let
    // go as well.
    if (found->second || _audioService->IsCategoryLoading(categoryId))
        _audioService->UnloadClipsForCategory(categoryId);
    found->second = false;
}

engine::Routine SoundManager::LoadRaceSoundAssetsAsync() {
    co_await LoadClipsForCategoryAsync("InRace");
}

void SoundManager::UnloadRaceSoundAssets() { UnloadClipsForCategory("InRace"); }

// An id without an entry counts as not loaded.
bool SoundManager::IsCategoryLoaded(const std::string& categoryId) const {
    const auto found = _loadedCategories.find(categoryId);
    return found != _loadedCategories.end() && found->second;
}

// ---- registration -----------------------------------------------------------------------

REGISTER_TYPE(SfxTag) {
    // TagName reads these names back for the mixer's error text.
    type.Value("PlayerSound", SfxTag::PlayerSound);
    type.Value("PlayerGadget", SfxTag::PlayerGadget);
    type.Value("OtherSound", SfxTag::OtherSound);
    type.Value("OtherGadget", SfxTag::OtherGadget);
    type.Value("Reward", SfxTag::Reward);
    type.Value("UI", SfxTag::UI);
}

REGISTER_TYPE(PoolId) {
    type.Value("None", PoolId::None);
    type.Value("Run", PoolId::Run);
    type.Value("Climb", PoolId::Climb);
    type.Value("Swim", PoolId::Swim);
    type.Value("ChampWin", PoolId::ChampWin);
    type.Value("ChampLose", PoolId::ChampLose);
    type.Value("ChampHappy", PoolId::ChampHappy);
    type.Value("ChampDisagree", PoolId::ChampDisagree);
    type.Value("ChampExciting", PoolId::ChampExciting);
    type.Value("ChampHello", PoolId::ChampHello);
    type.Value("ChampQuestioning", PoolId::ChampQuestioning);
    type.Value("ChampTeaching", PoolId::ChampTeaching);
    type.Value("ChampWonder", PoolId::ChampWonder);
}

REGISTER_TYPE(SoundPool) {
    // An id may appear in one pool of the manager's list; OnStart throws on a second.
    type.Field("poolId", &SoundPool::poolId);
    type.Field("clips", &SoundPool::clips);
}

REGISTER_TYPE(SfxVolume) {
    type.Field("tag", &SfxVolume::tag);
    type.Field("volume", &SfxVolume::volume);
}

REGISTER_TYPE(SoundSfxMixer, engine::Object) {
    type.Field("sfxVolumes", &SoundSfxMixer::sfxVolumes);
    // Builds the table as soon as the asset is read, so the first effect does not have to.
    type.AfterRead(&SoundSfxMixer::BuildTable);
}

REGISTER_TYPE(SoundManager, AMonoManager) {
    // May be missing from the data, as OnStart falls back to the shared settings instance. The
    // mixer below has no fallback, and PlaySfx throws without it.
    type.Field("audioServiceSO", &SoundManager::audioServiceSO, engine::Optional);
    type.Field("soundSfxMixer", &SoundManager::soundSfxMixer);
// The member's own name becomes its key in the data, so renaming a member also changes the key
// under which its value is looked up.
#define SOUND_FIELD(name) type.Field(#name, &SoundManager::name, engine::Optional)
    SOUND_FIELD(mainMenuClipId);
    SOUND_FIELD(trophyRaceClipId);
    SOUND_FIELD(eventRaceClipId);
    SOUND_FIELD(miniTrailerStartClipId);
    SOUND_FIELD(miniTrailerLoopClipId);
    SOUND_FIELD(winClipId);
    SOUND_FIELD(loseClipId);
    SOUND_FIELD(winterClipId);
    SOUND_FIELD(soundPools);
    SOUND_FIELD(uiValid);
    SOUND_FIELD(uiFail);
    SOUND_FIELD(uiSelect);
    SOUND_FIELD(uiAppear);
    SOUND_FIELD(uiAction);
    SOUND_FIELD(uiBack);
    SOUND_FIELD(gaugeUp);
    SOUND_FIELD(gaugeDown);
    SOUND_FIELD(gaugeUpSimple);
    SOUND_FIELD(padlockBreak);
    SOUND_FIELD(iconSnapLight);
    SOUND_FIELD(iconSnap);
    SOUND_FIELD(iconSpawn);
    SOUND_FIELD(iconSpawn2);
    SOUND_FIELD(hallOfFameClipId);
    SOUND_FIELD(hofFrameDiscover1);
    SOUND_FIELD(hofFrameDiscover2);
    SOUND_FIELD(hofFrameObservationOnTake);
    SOUND_FIELD(hofFrameObservationOnMovement);
    SOUND_FIELD(hofFrameObservationOffPut);
    SOUND_FIELD(hofFrameObservationOffMovement);
    SOUND_FIELD(hofNewAbilityJingle);
    SOUND_FIELD(hofNewAbilityTokenMovement);
    SOUND_FIELD(hofNewAbilityValidSound);
    SOUND_FIELD(hofNewAbilityUnshrinkDescription);
    SOUND_FIELD(hofSilhouetteReveal);
    SOUND_FIELD(miniTrailerRequirement);
    SOUND_FIELD(trailerTvSfx);
    SOUND_FIELD(champThinkingVoice);
    SOUND_FIELD(dreamingSfx);
    SOUND_FIELD(champPhysicalEffort1);
    SOUND_FIELD(champPhysicalEffort2);
    SOUND_FIELD(champPhysicalEffort3);
    SOUND_FIELD(sweatingSfx);
    SOUND_FIELD(treadmillSfx);
    SOUND_FIELD(crowdSfx);
    SOUND_FIELD(miniTrailerVoice1);
    SOUND_FIELD(miniTrailerVoice2);
    SOUND_FIELD(miniTrailerVoice3);
    SOUND_FIELD(equipmentStart);
    SOUND_FIELD(equipmentLoop);
    SOUND_FIELD(equipmentStop);
    SOUND_FIELD(equipmentLevelUp);
    SOUND_FIELD(flySound);
    SOUND_FIELD(champLevelUp);
    SOUND_FIELD(leagueLevelUp);
    SOUND_FIELD(unlockVIPPass);
#undef SOUND_FIELD
    // Makes these methods callable by name from data, for instance by a button.
    type.Method("PlayUIValidSound", &SoundManager::PlayUIValidSound);
    type.Method("PlayUIBackSound", &SoundManager::PlayUIBackSound);
    type.Method("PlayUISelectSound", &SoundManager::PlayUISelectSound);
    type.Method("ToggleMusic", &SoundManager::ToggleMusic);
    type.Method("ToggleSound", &SoundManager::ToggleSound);
}

}  // namespace game::uiflow
