#pragma once

#include <string>
#include <vector>

#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "services/audio/audio_settings.h"

namespace game::rewards {

/// The sounds of the reward page's cards.
enum class RewardPageSoundCue {
    ChestArrive,
    ChestOpen,
    CardReveal,
    NewCardReveal,
    CurrencyReveal,
    InstantTrainingReveal,
    SkinReveal,
    StartGaugeFill,
    StopGaugeFill,
};

/// Plays the reward page's sounds: a chest's arrival and opening by its theme, a card's reveal
/// by its rarity, and the looping gauge fill with its dots.
class RewardPageSound : public engine::Behaviour {
public:
    /// One theme's chest sounds.
    struct ChestThemeSounds {
        std::string theme;
        pellwick::audio::ClipId arrive;
        pellwick::audio::ClipId open;
    };

    void PlayChestArriveSound();
    void PlayChestOpenSound();
    void PlayCardRevealSound();
    void PlayNewCardRevealSound();
    void PlayCurrencyCardRevealSound();
    void PlayInstantTrainingRevealSound();
    void PlaySkinRevealSound();
    void PlayContinueGaugeFill();
    void StopContinueGaugeFill();
    void PlaySimpleGaugeFillDot();
    void Play(RewardPageSoundCue cue);

    std::string currentChestTheme;
    int currentEquipmentRarity = 0;
    std::vector<ChestThemeSounds> chestSounds;
    /// Reveals by rarity, common first.
    std::vector<pellwick::audio::ClipId> revealByRarity;
    std::vector<pellwick::audio::ClipId> newRevealByRarity;
    pellwick::audio::ClipId gaugeFill;
    pellwick::audio::ClipId gaugeDot;

private:
    REFLECT(RewardPageSound);
    void PlayClip(const pellwick::audio::ClipId& clip);
    const ChestThemeSounds* CurrentChest() const;
    static const pellwick::audio::ClipId& ByRarity(
        const std::vector<pellwick::audio::ClipId>& clips, int rarity);

    int32_t _gaugeHandle = -1;
    double _lastDot = -1;
};

}  // namespace game::rewards
