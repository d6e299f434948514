#include "rewards/page/reward_page_sound.h"

#include "core/managers/game_manager.h"
#include "engine/time/clock.h"
#include "ui/flow/sound/sound_manager.h"

namespace game::rewards {
namespace {

using pellwick::audio::ClipId;

uiflow::SoundManager* Sound() {
    GameManager* game = GameManager::Instance();
    return game ? game->GetManager<uiflow::SoundManager>() : nullptr;
}

/// Two gauge dots closer than this make one.
constexpr double DOT_SPACING_SECONDS = 0.05;

}  // namespace

void RewardPageSound::PlayClip(const ClipId& clip) {
    if (!clip.IsValid()) return;
    if (uiflow::SoundManager* sound = Sound()) sound->PlaySfx(clip, uiflow::SfxTag::Reward);
}

const RewardPageSound::ChestThemeSounds* RewardPageSound::CurrentChest() const {
    for (const ChestThemeSounds& sounds : chestSounds)
        if (sounds.theme == currentChestTheme) return &sounds;
    return chestSounds.empty() ? nullptr : &chestSounds.front();
}

const ClipId& RewardPageSound::ByRarity(const std::vector<ClipId>& clips, int rarity) {
    static const ClipId none;
    if (clips.empty()) return none;
    if (rarity < 0 || size_t(rarity) >= clips.size()) return clips.front();
    return clips[size_t(rarity)];
}

void RewardPageSound::PlayChestArriveSound() {
    if (const ChestThemeSounds* chest = CurrentChest()) PlayClip(chest->arrive);
}

void RewardPageSound::PlayChestOpenSound() {
    if (const ChestThemeSounds* chest = CurrentChest()) PlayClip(chest->open);
}

void RewardPageSound::PlayCardRevealSound() {
    PlayClip(ByRarity(revealByRarity, currentEquipmentRarity));
}

void RewardPageSound::PlayNewCardRevealSound() {
    PlayClip(ByRarity(newRevealByRarity, currentEquipmentRarity));
}

void RewardPageSound::PlayCurrencyCardRevealSound() { PlayClip(ByRarity(revealByRarity, 0)); }

void RewardPageSound::PlayInstantTrainingRevealSound() { PlayClip(ByRarity(revealByRarity, 0)); }

void RewardPageSound::PlaySkinRevealSound() {
    PlayClip(ByRarity(newRevealByRarity, currentEquipmentRarity));
}

void RewardPageSound::PlayContinueGaugeFill() {
    if (_gaugeHandle >= 0 || !gaugeFill.IsValid()) return;
    if (uiflow::SoundManager* sound = Sound())
        _gaugeHandle = sound->PlaySfx(gaugeFill, uiflow::SfxTag::Reward);
}

void RewardPageSound::StopContinueGaugeFill() {
    if (_gaugeHandle >= 0) {
        if (uiflow::SoundManager* sound = Sound()) sound->StopSfx(_gaugeHandle);
    }
    _gaugeHandle = -1;
    _lastDot = engine::Clock::Time();
}

void RewardPageSound::PlaySimpleGaugeFillDot() {
    const double now = engine::Clock::Time();
    if (_lastDot >= 0 && now - _lastDot < DOT_SPACING_SECONDS) return;
    _lastDot = now;
    PlayClip(gaugeDot);
}

void RewardPageSound::Play(RewardPageSoundCue cue) {
    switch (cue) {
        case RewardPageSoundCue::ChestArrive:
            PlayChestArriveSound();
            break;
        case RewardPageSoundCue::ChestOpen:
            PlayChestOpenSound();
            break;
        case RewardPageSoundCue::CardReveal:
            PlayCardRevealSound();
            break;
        case RewardPageSoundCue::NewCardReveal:
            PlayNewCardRevealSound();
            break;
        case RewardPageSoundCue::CurrencyReveal:
            PlayCurrencyCardRevealSound();
            break;
        case RewardPageSoundCue::InstantTrainingReveal:
            PlayInstantTrainingRevealSound();
            break;
        case RewardPageSoundCue::SkinReveal:
            PlaySkinRevealSound();
            break;
        case RewardPageSoundCue::StartGaugeFill:
            PlayContinueGaugeFill();
            break;
        case RewardPageSoundCue::StopGaugeFill:
            StopContinueGaugeFill();
            break;
    }
}

REGISTER_TYPE(RewardPageSound, engine::Behaviour) {
    type.FullName("Game.Rewards.RewardPageSound");
    type.Field("chestSounds", &RewardPageSound::chestSounds, engine::Optional);
    type.Field("revealByRarity", &RewardPageSound::revealByRarity, engine::Optional);
    type.Field("newRevealByRarity", &RewardPageSound::newRevealByRarity, engine::Optional);
    type.Field("gaugeFill", &RewardPageSound::gaugeFill, engine::Optional);
    type.Field("gaugeDot", &RewardPageSound::gaugeDot, engine::Optional);
}

REGISTER_TYPE(RewardPageSound::ChestThemeSounds) {
    type.Field("theme", &RewardPageSound::ChestThemeSounds::theme);
    type.Field("arrive", &RewardPageSound::ChestThemeSounds::arrive, engine::Optional);
    type.Field("open", &RewardPageSound::ChestThemeSounds::open, engine::Optional);
}

}  // namespace game::rewards
