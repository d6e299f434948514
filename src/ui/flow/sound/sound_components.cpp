/*
 * Small behaviours that turn clicks, animation events and timeline events into calls on the
 * running sound manager. They keep no playback state: each cue looks the manager up at the moment
 * it fires and does nothing when there is none. Muting, volumes and clip choice are left to the
 * manager. The registrations at the end tie the fields and the event methods to the names used in
 * data.
 */
#include "ui/flow/sound/sound_components.h"

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/widgets/button.h"

namespace game::uiflow {
namespace {

// Looked up at each call and not kept, so no pointer is left over when the manager goes away.
SoundManager* Sound() { return RunningManager<SoundManager>(); }

}  // namespace

void SimpleClickSound::OnEnable() {
    // The button is optional in the data: without one, the Button found through GetComponent is
    // taken. It is then kept, so OnDisable removes the handler from the same button that got it.
    if (!button) button = GetComponent<engine::ui::Button>();
    if (button) button->onClick.Add(this, &SimpleClickSound::OnClick);
}

// Pairs with OnEnable. Without the removal, disabling and enabling again would leave two handlers
// and play the sound twice per click.
void SimpleClickSound::OnDisable() {
    if (button) button->onClick.Remove(this, &SimpleClickSound::OnClick);
}

void SimpleClickSound::OnClick() {
    // The UI tag gives the click the volume that the mixer sets for interface sounds.
    if (SoundManager* sound = Sound()) sound->PlaySfx(clickSound, SfxTag::UI);
}

void InGameAnimationSound::Play(int32_t index) {
    // The size is cast to a signed type so that the comparison stays signed. With three entries, 0
    // to 2 play while -1 and 3 return; an empty list refuses every index.
    if (index < 0 || index >= static_cast<int32_t>(clipIdSfxTags.size())) return;
    const ClipIdSfxTag& entry = clipIdSfxTags[static_cast<size_t>(index)];
    if (SoundManager* sound = Sound()) sound->PlaySfx(entry.clipId, entry.sfxTag);
}

void CustomMusicPlayer::PlayRaceMusic() {
    // Passing false leaves out the random starting point of the trophy race tune. The manager
    // still chooses between the event and the trophy music by the lobby type.
    if (SoundManager* sound = Sound()) sound->PlayRaceMusic(false);
}

void CustomMusicPlayer::StopMainMenuMusic() {
    // Stops whatever music is playing, with a fade of 0.2; the manager does not check that it is
    // the menu's tune.
    if (SoundManager* sound = Sound()) sound->StopMusic(0.2f);
}

// This cue and its neighbours take no argument, so that an event can call them by name alone. The
// manager picks the clip and the tag.
void MiniTrailerSound::PlayTrailerTvSfx() {
    if (SoundManager* sound = Sound()) sound->PlayTrailerTvSfx();
}

void MiniTrailerSound::PlayChampThinkingVoice() {
    if (SoundManager* sound = Sound()) sound->PlayChampThinkingVoice();
}

void MiniTrailerSound::PlayDreamingSfx() {
    if (SoundManager* sound = Sound()) sound->PlayDreamingSfx();
}

void MiniTrailerSound::PlayChampPhysicalEffort1() {
    if (SoundManager* sound = Sound()) sound->PlayChampPhysicalEffort1();
}

void MiniTrailerSound::PlayChampPhysicalEffort2() {
    if (SoundManager* sound = Sound()) sound->PlayChampPhysicalEffort2();
}

void MiniTrailerSound::PlayChampPhysicalEffort3() {
    if (SoundManager* sound = Sound()) sound->PlayChampPhysicalEffort3();
}

void MiniTrailerSound::PlaySweatingSfx() {
    if (SoundManager* sound = Sound()) sound->PlaySweatingSfx();
}

void MiniTrailerSound::PlayTreadmillSfx() {
    if (SoundManager* sound = Sound()) sound->PlayTreadmillSfx();
}

void MiniTrailerSound::PlayCrowdSfx() {
    if (SoundManager* sound = Sound()) sound->PlayCrowdSfx();
}

void MiniTrailerSound::PlayMiniTrailerVoice1() {
    if (SoundManager* sound = Sound()) sound->PlayMiniTrailerVoice1();
}

void MiniTrailerSound::PlayMiniTrailerVoice2() {
    if (SoundManager* sound = Sound()) sound->PlayMiniTrailerVoice2();
}

void MiniTrailerSound::PlayMiniTrailerVoice3() {
    if (SoundManager* sound = Sound()) sound->PlayMiniTrailerVoice3();
}
// A negative index lets the manager draw a random clip of the wonder pool. One past the end is
// logged there and also replaced by a random clip.
void MiniTrailerSound::PlayWonderVoice(int32_t forcedIndex) {
    if (SoundManager* sound = Sound()) sound->PlayWonderVoice(SfxTag::PlayerSound, forcedIndex);
}

// Ties each mood to a text name, so that data can hold the name instead of the number.
REGISTER_TYPE(ChampEmotionTag) {
    type.Value("Happy", ChampEmotionTag::Happy);
    type.Value("Win", ChampEmotionTag::Win);
    type.Value("Lose", ChampEmotionTag::Lose);
    type.Value("Excitement", ChampEmotionTag::Excitement);
    type.Value("Wonder", ChampEmotionTag::Wonder);
    type.Value("Teaching", ChampEmotionTag::Teaching);
    type.Value("Hello", ChampEmotionTag::Hello);
    type.Value("Disagreement", ChampEmotionTag::Disagreement);
    type.Value("Questioning", ChampEmotionTag::Questioning);
}

REGISTER_TYPE(SimpleClickSound, engine::Behaviour) {
    type.Field("clickSound", &SimpleClickSound::clickSound);
    type.Field("button", &SimpleClickSound::button, engine::Optional);
}

REGISTER_TYPE(ClipIdSfxTag) {
    type.Field("clipId", &ClipIdSfxTag::clipId);
    type.Field("sfxTag", &ClipIdSfxTag::sfxTag);
}

REGISTER_TYPE(InGameAnimationSound, engine::Behaviour) {
    // The position in this list is the index that events pass to Play, so reordering the entries
    // changes which sound an event plays.
    type.Field("clipIdSfxTags", &InGameAnimationSound::clipIdSfxTags);
    // Events find the method under this string; renaming it here alone would leave them without a
    // target.
    type.Method("Play", &InGameAnimationSound::Play);
}

REGISTER_TYPE(CustomMusicPlayer, engine::Behaviour) {
    type.Method("PlayRaceMusic", &CustomMusicPlayer::PlayRaceMusic);
    type.Method("StopMainMenuMusic", &CustomMusicPlayer::StopMainMenuMusic);
}

REGISTER_TYPE(MiniTrailerSound, engine::Behaviour) {
    using M = MiniTrailerSound;
    type.Method("PlayTrailerTvSfx", &M::PlayTrailerTvSfx);
    type.Method("PlayChampThinkingVoice", &M::PlayChampThinkingVoice);
    type.Method("PlayDreamingSfx", &M::PlayDreamingSfx);
    type.Method("PlayChampPhysicalEffort1", &M::PlayChampPhysicalEffort1);
    type.Method("PlayChampPhysicalEffort2", &M::PlayChampPhysicalEffort2);
    type.Method("PlayChampPhysicalEffort3", &M::PlayChampPhysicalEffort3);
    type.Method("PlaySweatingSfx", &M::PlaySweatingSfx);
    type.Method("PlayTreadmillSfx", &M::PlayTreadmillSfx);
    type.Method("PlayCrowdSfx", &M::PlayCrowdSfx);
    type.Method("PlayMiniTrailerVoice1", &M::PlayMiniTrailerVoice1);
    type.Method("PlayMiniTrailerVoice2", &M::PlayMiniTrailerVoice2);
    type.Method("PlayMiniTrailerVoice3", &M::PlayMiniTrailerVoice3);
    type.Method("PlayWonderVoice", &M::PlayWonderVoice);
}

// The field names are the keys of the data asset and have to match it.
REGISTER_TYPE(HallOfFameSounds) {
    using H = HallOfFameSounds;
    type.Field("hofFrameDiscover", &H::hofFrameDiscover);
    type.Field("hofFrameObservationOn", &H::hofFrameObservationOn);
    type.Field("hofFrameObservationOff", &H::hofFrameObservationOff);
    type.Field("hofNewCapacityJingle", &H::hofNewCapacityJingle);
    type.Field("hofNewCapacityTokenMovement", &H::hofNewCapacityTokenMovement);
    type.Field("hofNewCapacityVuipFx", &H::hofNewCapacityVuipFx);
    type.Field("hofSilhouetteReveal", &H::hofSilhouetteReveal);
}

}  // namespace game::uiflow
