#pragma once

#include <cstdint>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/flow/sound/sound_manager.h"

namespace engine::ui {
class Button;
}

namespace game::uiflow {

/// The moods of a champ's voice.
enum class ChampEmotionTag : int32_t {
    Happy = 0,
    Win = 1,
    Lose = 2,
    Excitement = 3,
    Wonder = 4,
    Teaching = 5,
    Hello = 6,
    Disagreement = 7,
    Questioning = 8,
};

/// Plays its sound on every click of its button, while enabled.
class SimpleClickSound : public engine::Behaviour {
protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(SimpleClickSound);

    void OnClick();

    ClipId clickSound;
    engine::Ref<engine::ui::Button> button;
};

/// A clip and the kind of effect it plays as.
struct ClipIdSfxTag {
    ClipId clipId;
    SfxTag sfxTag = SfxTag::UI;
};

/// Sounds that animation events play by their index.
class InGameAnimationSound : public engine::Behaviour {
public:
    /// Nothing for an index outside the list.
    void Play(int32_t index);

private:
    REFLECT(InGameAnimationSound);

    std::vector<ClipIdSfxTag> clipIdSfxTags;
};

/// Music cues of animations and timelines.
class CustomMusicPlayer : public engine::Behaviour {
public:
    void PlayRaceMusic();
    void StopMainMenuMusic();

private:
    REFLECT(CustomMusicPlayer);
};

/// The mini trailer's sound cues, called by its timeline's events; each forwards to the sound
/// manager's cue of the same name (the wonder voice as the player's sound).
class MiniTrailerSound : public engine::Behaviour {
public:
    void PlayTrailerTvSfx();
    void PlayWonderVoice(int32_t forcedIndex);
    void PlayChampThinkingVoice();
    void PlayDreamingSfx();
    void PlayChampPhysicalEffort1();
    void PlayChampPhysicalEffort2();
    void PlayChampPhysicalEffort3();
    void PlaySweatingSfx();
    void PlayTreadmillSfx();
    void PlayCrowdSfx();
    void PlayMiniTrailerVoice1();
    void PlayMiniTrailerVoice2();
    void PlayMiniTrailerVoice3();

private:
    REFLECT(MiniTrailerSound);
};

/// The hall of fame's clip ids, kept as a data asset. The hall of fame plays its sounds through
/// the sound manager's own ids, so nothing reads these yet.
class HallOfFameSounds : public engine::Object {
public:
    ClipId hofFrameDiscover;
    ClipId hofFrameObservationOn;
    ClipId hofFrameObservationOff;
    ClipId hofNewCapacityJingle;
    ClipId hofNewCapacityTokenMovement;
    ClipId hofNewCapacityVuipFx;
    ClipId hofSilhouetteReveal;

private:
    REFLECT(HallOfFameSounds);
};

}  // namespace game::uiflow
