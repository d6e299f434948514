/*
 * Turns moments of the reward page into sound effects. Callers either name a cue for Play to
 * dispatch or call a method directly; the clip is then chosen from the configured lists and handed
 * to the sound manager. The chest theme and the gadget rarity are read at the moment of playing,
 * so they must be set first. The gauge keeps two pieces of state, the loop's handle and the dots'
 * time stamp, and stopping the loop writes both.
 */
#include "rewards/page/reward_page_sound.h"

#include <stdexcept>

#include <fmt/format.h>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/clock.h"
#include "inventory/rarity/rarity.h"
#include "ui/flow/sound/sound_manager.h"

namespace game::rewards {
namespace {

using pellwick::audio::ClipId;

uiflow::SoundManager* Sound() { return RunningManager<uiflow::SoundManager>(); }

}  // namespace

// Clip fields are optional in the registration below, so an unset one is skipped without a log.
// The handle that PlaySfx returns is dropped here, which is why PlayContinueGaugeFill calls
// PlaySfx itself.
void RewardPageSound::PlayClip(const ClipId& clip) {
    if (!clip.IsValid()) return;
    if (uiflow::SoundManager* sound = Sound()) sound->PlaySfx(clip, uiflow::SfxTag::Reward);
}

const ChestClipIds* RewardPageSound::CurrentChest() const {
    for (const ChestClipIds& clips : chestClips)
        if (clips.theme == currentChestTheme) return &clips;
    // The first set doubles as the default, so its place in the list matters: with sets for "a"
    // and "b" and a current theme "c", the sounds of "a" play.
    return chestClips.empty() ? nullptr : &chestClips.front();
}

// There are two kinds of miss. A rarity listed third while only two clip sets exist gives null,
// hence silence; a rarity that matches no entry throws.
const RewardClipIds* RewardPageSound::CurrentRaritySet() const {
    for (size_t i = 0; i < equipmentRarities.size(); ++i) {
        if (Rarity::Same(equipmentRarities[i].Get(), currentEquipmentRarity))
            return i < rewardClips.size() ? &rewardClips[i] : nullptr;
    }
    throw std::runtime_error(
        fmt::format("No rarity of type {0} found in RewardPageSound",
                    currentEquipmentRarity ? currentEquipmentRarity->RarityId() : "none"));
}

void RewardPageSound::PlayChestArriveSound() {
    if (const ChestClipIds* chest = CurrentChest()) PlayClip(chest->arrive);
}

void RewardPageSound::PlayChestOpenSound() {
    if (const ChestClipIds* chest = CurrentChest()) PlayClip(chest->open);
}

void RewardPageSound::PlayChestLoopSound() {
    if (const ChestClipIds* chest = CurrentChest()) PlayClip(chest->loop);
}

void RewardPageSound::PlayCardRevealSound() {
    if (const RewardClipIds* clips = CurrentRaritySet()) PlayClip(clips->reveal);
}

void RewardPageSound::PlayNewCardRevealSound() {
    if (const RewardClipIds* clips = CurrentRaritySet()) PlayClip(clips->newReveal);
}

// Goes past CurrentRaritySet on purpose of the list alone, so it neither needs
// currentEquipmentRarity nor throws over it.
void RewardPageSound::PlayCurrencyCardRevealSound() {
    if (!rewardClips.empty()) PlayClip(rewardClips.front().reveal);
}

void RewardPageSound::PlayInstantTrainingRevealSound() {
    if (!rewardClips.empty()) PlayClip(rewardClips.front().reveal);
}

void RewardPageSound::PlaySkinRevealSound(int raritySortOrder) {
    if (rewardClips.empty()) return;
    // A rarity that is unset or beyond the list (a skin table that names another) still sounds.
    const bool listed = raritySortOrder >= 0 && size_t(raritySortOrder) < rewardClips.size();
    // With four sets, sort order 2 plays the third set's clip, while -1 and 4 both play the first
    // set's.
    PlayClip(rewardClips[listed ? size_t(raritySortOrder) : 0].newReveal);
}

// Only one handle is kept, so each start needs its stop before the next start. -1 means there is
// nothing to stop.
void RewardPageSound::PlayContinueGaugeFill() {
    uiflow::SoundManager* sound = Sound();
    _gaugeHandlerId = sound && gaugeFillClipId.IsValid()
                          ? sound->PlaySfx(gaugeFillClipId, uiflow::SfxTag::Reward)
                          : -1;
}

void RewardPageSound::StopContinueGaugeFill() {
    if (_gaugeHandlerId < 0) return;
    if (uiflow::SoundManager* sound = Sound()) sound->StopSfx(_gaugeHandlerId);
    _gaugeHandlerId = -1;
    // The stamp is put one delay ahead: a loop stopped at 10.00 s stores 10.05, so the next dot
    // passes at 10.10 at the earliest.
    _lastSimpleGaugeDotTime = engine::Clock::Time() + MIN_SIMPLE_GAUGE_DOT_DELAY;
}

void RewardPageSound::PlaySimpleGaugeFillDot() {
    const double now = engine::Clock::Time();
    // The stamp starts at minus infinity, so the first dot passes at any clock time.
    if (now - _lastSimpleGaugeDotTime < MIN_SIMPLE_GAUGE_DOT_DELAY) return;
    PlayClip(gaugeFillSimpleClipId);
    _lastSimpleGaugeDotTime = now;
}

void RewardPageSound::PlayNewAbilityVuipFx() {
    if (uiflow::SoundManager* sound = Sound()) sound->PlayNewAbilityVuipFx();
}

void RewardPageSound::PlayNewAbilityJingleSound() {
    if (uiflow::SoundManager* sound = Sound()) sound->PlayNewAbilityJingle();
}

// Skin reveals, gauge dots and the new-ability sounds have no cue and are called directly.
void RewardPageSound::Play(RewardPageSoundCue cue) {
    switch (cue) {
        case RewardPageSoundCue::ChestArrive:
            return PlayChestArriveSound();
        case RewardPageSoundCue::ChestOpen:
            return PlayChestOpenSound();
        case RewardPageSoundCue::ChestLoop:
            return PlayChestLoopSound();
        case RewardPageSoundCue::CardReveal:
            return PlayCardRevealSound();
        case RewardPageSoundCue::NewCardReveal:
            return PlayNewCardRevealSound();
        case RewardPageSoundCue::CurrencyReveal:
            return PlayCurrencyCardRevealSound();
        case RewardPageSoundCue::InstantTrainingReveal:
            return PlayInstantTrainingRevealSound();
        case RewardPageSoundCue::StartGaugeFill:
            return PlayContinueGaugeFill();
        case RewardPageSoundCue::StopGaugeFill:
            return StopContinueGaugeFill();
    }
}

REGISTER_TYPE(ChestClipIds) {
    type.FullName("Game.Rewards.ChestClipIds");
    type.Field("theme", &ChestClipIds::theme);
    type.Field("arrive", &ChestClipIds::arrive, engine::Optional);
    type.Field("loop", &ChestClipIds::loop, engine::Optional);
    type.Field("open", &ChestClipIds::open, engine::Optional);
}

REGISTER_TYPE(RewardClipIds) {
    type.FullName("Game.Rewards.RewardClipIds");
    type.Field("reveal", &RewardClipIds::reveal, engine::Optional);
    type.Field("newReveal", &RewardClipIds::newReveal, engine::Optional);
}

REGISTER_TYPE(RewardPageSound, engine::Behaviour) {
    type.FullName("Game.Rewards.RewardPageSound");
    type.Field("chestClips", &RewardPageSound::chestClips, engine::Optional);
    type.Field("rewardClips", &RewardPageSound::rewardClips, engine::Optional);
    type.Field("gaugeFillClipId", &RewardPageSound::gaugeFillClipId, engine::Optional);
    type.Field("gaugeFillSimpleClipId", &RewardPageSound::gaugeFillSimpleClipId,
               engine::Optional);
    type.Field("equipmentRarities", &RewardPageSound::equipmentRarities, engine::Optional);
}

}  // namespace game::rewards
