#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "engine/async/routine.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "services/audio/audio_settings.h"
#include "ui/flow/payload.h"

namespace pellwick::audio {
class AudioService;
}
namespace game::addressables_cdn {
class AddressableRequirement;
}

namespace game::uiflow {

using pellwick::audio::ClipId;

/// The kind of a sound effect; each has its volume factor in the mixer.
enum class SfxTag : int32_t {
    PlayerSound = 0,
    PlayerGadget = 1,
    OtherSound = 2,
    OtherGadget = 3,
    Reward = 4,
    UI = 5,
};

/// A pool of alternative clips, one picked at random.
enum class PoolId : int32_t {
    None = 0,
    Run = 1,
    Climb = 2,
    Swim = 3,
    ChampWin = 4,
    ChampLose = 5,
    ChampHappy = 6,
    ChampDisagree = 7,
    ChampExciting = 8,
    ChampHello = 9,
    ChampQuestioning = 10,
    ChampTeaching = 11,
    ChampWonder = 12,
};

struct SoundPool {
    PoolId poolId = PoolId::None;
    std::vector<ClipId> clips;
};

/// The volume factor of one kind of effect; 0 silences it.
struct SfxVolume {
    SfxTag tag = SfxTag::UI;
    float volume = 1;
};

/// The volume factors of the effect kinds (a data asset).
class SoundSfxMixer : public engine::Object {
public:
    /// The factor of `tag`; throws std::invalid_argument "No tag was found with value <tag> in
    /// sound sfx dictionary" for a tag the mixer does not list.
    float VolumeOf(SfxTag tag);

    std::vector<SfxVolume> sfxVolumes;

private:
    REFLECT(SoundSfxMixer);
    // The table is built once the mixer is read, so that the first effect of a race builds nothing.
    void BuildTable();

    std::optional<std::map<SfxTag, float>> _volumes;
};

/// The game's music and sound effects over the audio service: the two mute switches and their
/// storage, one music track per context with cross-fades and chained tracks, volume factors per
/// kind of effect, pools of alternative clips, per-clip cooldowns, loading clip categories as
/// the game moves between menus and races, and the named sounds that screens ask for.
/// A manager of "Main"; screens reach it through the game manager. Main thread only.
class SoundManager : public AMonoManager {
public:
    static constexpr float MusicVolume = 0.8f;
    static constexpr float SfxVolume = 1.0f;
    static constexpr float FRAME_PUT_BACK_DELAY = 0.2f;
    static constexpr const char* CHRISTMAS_KEY = "christmas";
    static constexpr const char* MusicMuteKey = "MusicMuteKey";
    static constexpr const char* SfxMuteKey = "SfxMuteKey";

    // Music. A fade of -1 is no fade.
    void PlayMusic(const ClipId& musicClipId, float fade = -1);
    /// Plays the first clip now and the second as the first ends, cross-fading over `fade`.
    void PlayConsecutiveMusic(const ClipId& musicClipId, const ClipId& nextMusicClipId, float fade);
    /// The payload is ignored: this is also the main page's open listener.
    void PlayMainMenuMusic(const Payload& payload = {});
    void PlayTrophyRaceMusic(bool randomlyPickTime);
    void PlayEventRaceMusic();
    void PlayRaceMusic(bool randomlyPickTime);
    void PlayHallOfFameMusic(bool randomlyPickTime);
    void PlayWinMusic();
    void PlayLoseMusic();
    void PlayMiniTrailerMusic();
    void PlayMiniTrailerLoopMusic();
    void StopMusic(float fade);
    /// Moves the music volume to `volumeTarget` over one second.
    void FadeMusicVolume(float volumeTarget);
    void SetMusicVolume(float volume);

    // Effects: each answers the handler id of the playing effect, or -1 when nothing plays.
    int32_t PlaySfx(const ClipId& sfxClipId, SfxTag sfxTag);
    /// Plays nothing while the clip's last accepted play is at most `cooldown` seconds of real
    /// time ago; the cooldown is per clip, shared by every caller.
    int32_t PlaySfx(const ClipId& sfxClipId, SfxTag sfxTag, float cooldown);
    /// A clip of the pool: at random for a negative index.
    int32_t PlaySfxInSoundPool(PoolId soundPoolId, SfxTag sfxTag, int32_t forcedIndex = -1);
    /// How many clips the pool holds; 0 for a pool that is not there.
    int32_t SoundPoolSize(PoolId soundPoolId) const;
    void StopSfx(int32_t handlerId);
    void FlushHandlers();

    // Named sounds of the menus.
    void PlayUIValidSound();
    void PlayUIFailSound();
    void PlayUISelectSound();
    void PlayUIAppearSound();
    void PlayUIActionSound();
    void PlayUIBackSound();
    int32_t PlayGaugeUpSound();
    int32_t PlayGaugeDownSound();
    int32_t PlayGaugeUpSimpleSound();
    int32_t PlayGaugeUpSimpleSound(float cooldown);
    int32_t PlayPadlockBreakSound();
    int32_t PlayIconSnapLightSound();
    int32_t PlayIconSnapSound();
    int32_t PlayIconSpawnSound();
    int32_t PlayIconSpawnSound(float cooldown);
    int32_t PlayIconSpawn2Sound();
    int32_t PlayUnlockVIPPassSound();

    // Hall of fame.
    void PlayFrameDiscover();
    void PlayHofSoundFrameDiscover2();
    void PlayFrameObservationOn();
    void PlayFrameObservationOff();
    void PlayNewAbilityTokenMovement();
    int32_t PlayNewAbilityValidSound();
    int32_t PlaySilhouetteReveal();
    int32_t PlayNewAbilityVuipFx();
    int32_t PlayNewAbilityJingle();

    // Mini trailer.
    void PlayTrailerTvSfx();
    void PlayChampThinkingVoice();
    void PlayDreamingSfx();
    void PlaySweatingSfx();
    void PlayTreadmillSfx();
    void PlayCrowdSfx();
    void PlayChampPhysicalEffort1();
    void PlayChampPhysicalEffort2();
    void PlayChampPhysicalEffort3();
    void PlayMiniTrailerVoice1();
    void PlayMiniTrailerVoice2();
    void PlayMiniTrailerVoice3();

    // Gadgets, progression and champs; the caller names the kind.
    int32_t PlayEquipmentStart(SfxTag tag);
    int32_t PlayEquipmentLoop(SfxTag tag);
    int32_t PlayEquipmentStop(SfxTag tag);
    int32_t PlayEquipmentLevelUp(SfxTag tag);
    int32_t PlayFlySound(SfxTag tag);
    int32_t PlayLeagueLevelUpSound(SfxTag tag);
    int32_t PlayChampLevelUpSound(SfxTag tag);
    int32_t PlayHappyVoice(SfxTag tag, int32_t forcedIndex = -1);
    int32_t PlayWinVoice(SfxTag tag, int32_t forcedIndex = -1);
    int32_t PlayLoseVoice(SfxTag tag, int32_t forcedIndex = -1);
    int32_t PlayExcitementVoice(SfxTag tag, int32_t forcedIndex = -1);
    int32_t PlayWonderVoice(SfxTag tag, int32_t forcedIndex = -1);
    int32_t PlayTeachingVoice(SfxTag tag, int32_t forcedIndex = -1);
    int32_t PlayHelloVoice(SfxTag tag, int32_t forcedIndex = -1);
    int32_t PlayClimbSound(SfxTag tag);
    int32_t PlayRunSound(SfxTag tag);
    int32_t PlaySwimSound(SfxTag tag);

    // Mute switches, stored in the player's data with upload.
    bool IsMusicMute() const { return _isMusicMute; }
    bool IsSfxMute() const { return _isSfxMute; }
    void ToggleMusic();
    void ToggleSound();

    // Clip categories ("Main", "UI", "MiniTrailer", "InRace").
    void LoadClipsForCategory(const std::string& categoryId);
    /// Ends once every clip of the category has loaded.
    engine::Routine LoadClipsForCategoryAsync(std::string categoryId);
    void UnloadClipsForCategory(const std::string& categoryId);
    engine::Routine LoadRaceSoundAssetsAsync();
    void UnloadRaceSoundAssets();
    bool IsCategoryLoaded(const std::string& categoryId) const;

    const ClipId& MainMenuClipId() const { return mainMenuClipId; }
    const ClipId& TrophyRaceClipId() const { return trophyRaceClipId; }
    const ClipId& EventRaceClipId() const { return eventRaceClipId; }
    const ClipId& WinClipId() const { return winClipId; }
    const ClipId& LoseClipId() const { return loseClipId; }
    const std::vector<SoundPool>& SoundPools() const { return soundPools; }
    pellwick::audio::AudioService* AudioService() const { return _audioService; }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    REFLECT(SoundManager);

    engine::Routine PreloadRoutine();
    engine::Routine ConsecutiveMusicRoutine(ClipId first, ClipId next, float fade);
    engine::Routine FadeMusicVolumeRoutine(float volumeTarget);
    engine::Routine FramePutBackRoutine();
    bool IsMiniTrailerEligible() const;

    pellwick::audio::AudioServiceSettings* audioServiceSO = nullptr;
    engine::Ref<SoundSfxMixer> soundSfxMixer;
    ClipId mainMenuClipId, trophyRaceClipId, eventRaceClipId, miniTrailerStartClipId,
        miniTrailerLoopClipId, winClipId, loseClipId, winterClipId;
    std::vector<SoundPool> soundPools;
    ClipId uiValid, uiFail, uiSelect, uiAppear, uiAction, uiBack, gaugeUp, gaugeDown, gaugeUpSimple,
        padlockBreak, iconSnapLight, iconSnap, iconSpawn, iconSpawn2;
    ClipId hallOfFameClipId, hofFrameDiscover1, hofFrameDiscover2, hofFrameObservationOnTake,
        hofFrameObservationOnMovement, hofFrameObservationOffPut, hofFrameObservationOffMovement,
        hofNewAbilityJingle, hofNewAbilityTokenMovement, hofNewAbilityValidSound,
        hofNewAbilityUnshrinkDescription, hofSilhouetteReveal;
    /// Whether the mini trailer's clips are preloaded; none: never.
    engine::Ref<addressables_cdn::AddressableRequirement> miniTrailerRequirement;
    ClipId trailerTvSfx, champThinkingVoice, dreamingSfx, champPhysicalEffort1,
        champPhysicalEffort2, champPhysicalEffort3, sweatingSfx, treadmillSfx, crowdSfx,
        miniTrailerVoice1, miniTrailerVoice2, miniTrailerVoice3;
    ClipId equipmentStart, equipmentLoop, equipmentStop, equipmentLevelUp, flySound, champLevelUp,
        leagueLevelUp, unlockVIPPass;

    pellwick::audio::AudioService* _audioService = nullptr;
    std::optional<std::map<PoolId, SoundPool>> _pools;
    std::map<std::string, double> _cooldowns;
    engine::Routine _fadeRoutine;
    engine::Routine _consecutiveRoutine;
    bool _isMusicMute = false;
    bool _isSfxMute = false;
    float _savedMusicVolume = MusicVolume;
    float _savedSfxVolume = SfxVolume;
    std::map<std::string, bool> _loadedCategories;
};

}  // namespace game::uiflow
