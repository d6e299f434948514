#include "ui/flow/sound/sound_components.h"

#include "core/managers/game_manager.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/widgets/button.h"

namespace game::uiflow {
namespace {

SoundManager* Sound() {
    GameManager* gameManager = GameManager::Instance();
    return gameManager ? gameManager->GetManager<SoundManager>() : nullptr;
}

}  // namespace

void SimpleClickSound::OnEnable() {
    if (!button) button = GetComponent<engine::ui::Button>();
    if (button) button->onClick.Add(this, &SimpleClickSound::OnClick);
}

void SimpleClickSound::OnDisable() {
    if (button) button->onClick.Remove(this, &SimpleClickSound::OnClick);
}

void SimpleClickSound::OnClick() {
    if (SoundManager* sound = Sound()) sound->PlaySfx(clickSound, SfxTag::UI);
}

void InGameAnimationSound::Play(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(clipIdSfxTags.size())) return;
    const ClipIdSfxTag& entry = clipIdSfxTags[static_cast<size_t>(index)];
    if (SoundManager* sound = Sound()) sound->PlaySfx(entry.clipId, entry.sfxTag);
}

void CustomMusicPlayer::PlayRaceMusic() {
    if (SoundManager* sound = Sound()) sound->PlayRaceMusic(false);
}

void CustomMusicPlayer::StopMainMenuMusic() {
    if (SoundManager* sound = Sound()) sound->StopMusic(0.2f);
}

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
    type.Field("clipIdSfxTags", &InGameAnimationSound::clipIdSfxTags);
    type.Method("Play", &InGameAnimationSound::Play);
}

REGISTER_TYPE(CustomMusicPlayer, engine::Behaviour) {
    type.Method("PlayRaceMusic", &CustomMusicPlayer::PlayRaceMusic);
    type.Method("StopMainMenuMusic", &CustomMusicPlayer::StopMainMenuMusic);
}

}  // namespace game::uiflow
