#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "services/audio/audio_settings.h"

namespace game {
class Rarity;
}

namespace game::rewards {

/// The sounds of the reward page's cards.
enum class RewardPageSoundCue {
    ChestArrive,
    ChestOpen,
    ChestLoop,
    CardReveal,
    NewCardReveal,
    CurrencyReveal,
    InstantTrainingReveal,
    StartGaugeFill,
    StopGaugeFill,
};

/// One chest look's sounds.
struct ChestClipIds {
    std::string theme;
    pellwick::audio::ClipId arrive;
    pellwick::audio::ClipId loop;
    pellwick::audio::ClipId open;
};

/// One rarity's card reveals.
struct RewardClipIds {
    pellwick::audio::ClipId reveal;
    pellwick::audio::ClipId newReveal;
};

/// The reward page's sound set: a chest's arrival, loop and opening by its look (the first set
/// for a look it does not list), a card's reveal by its gadget rarity (the first set also serves
/// currencies and instant training), a skin's by its rarity's sort order, and the gauge-fill loop
/// with its dots, at most one dot every 0.05 s and none for 0.1 s after the loop stops. Sounds go
/// through the game's sound manager, as rewards. Main thread only.
class RewardPageSound : public engine::Behaviour {
public:
    static constexpr double MIN_SIMPLE_GAUGE_DOT_DELAY = 0.05;

    void PlayChestArriveSound();
    void PlayChestOpenSound();
    void PlayChestLoopSound();
    /// Throw std::runtime_error "No rarity of type {0} found in RewardPageSound" when the
    /// current gadget rarity is not in `equipmentRarities` (a set-up error).
    void PlayCardRevealSound();
    void PlayNewCardRevealSound();
    void PlayCurrencyCardRevealSound();
    void PlayInstantTrainingRevealSound();
    /// The new reveal of the set at the skin rarity's sort order; the first set's for a sort
    /// order outside the list (an unset rarity is -1).
    void PlaySkinRevealSound(int raritySortOrder);
    void PlayContinueGaugeFill();
    void StopContinueGaugeFill();
    void PlaySimpleGaugeFillDot();
    void PlayNewAbilityVuipFx();
    void PlayNewAbilityJingleSound();
    void Play(RewardPageSoundCue cue);

    std::vector<ChestClipIds> chestClips;
    /// One set per entry of `equipmentRarities`, in the same order.
    std::vector<RewardClipIds> rewardClips;
    pellwick::audio::ClipId gaugeFillClipId;
    pellwick::audio::ClipId gaugeFillSimpleClipId;
    std::vector<engine::Ref<Rarity>> equipmentRarities;
    /// Set by the page before it plays chest sounds.
    std::string currentChestTheme;
    /// Set by the page before it plays a gadget card's sounds.
    const Rarity* currentEquipmentRarity = nullptr;

private:
    REFLECT(RewardPageSound);
    void PlayClip(const pellwick::audio::ClipId& clip);
    const ChestClipIds* CurrentChest() const;
    const RewardClipIds* CurrentRaritySet() const;

    int32_t _gaugeHandlerId = -1;
    double _lastSimpleGaugeDotTime = -std::numeric_limits<double>::infinity();
};

}  // namespace game::rewards
