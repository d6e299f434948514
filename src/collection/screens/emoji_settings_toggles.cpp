/*
 * Keeps two settings controls for opponents' emojis in step with EmojiAIManager, which holds the
 * setting itself. EmojiToggle listens to a toggle and passes each change on, while EmojiAIDisabler
 * flips the setting when ToggleCheckmark is called and shows or hides a mark. Both read the
 * setting again when enabled, and both show emojis as on when there is no manager.
 */
#include "collection/screens/emoji_settings_toggles.h"

#include "collection/emoji/emoji_ai_manager.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets/button.h"
#include "ui/flow/widgets/sliding_toggle.h"

namespace game::emoji {

REGISTER_TYPE(EmojiToggle, engine::Behaviour) {
    type.FullName("Emoji.EmojiAI.EmojiToggle");
    type.Field("slidingToggle", &EmojiToggle::slidingToggle, engine::Optional);
    type.Field("toggle", &EmojiToggle::toggle);
    type.Method("SetEmoji", &EmojiToggle::SetEmoji);
}

REGISTER_TYPE(EmojiAIDisabler, engine::Behaviour) {
    type.FullName("Emoji.EmojiAI.EmojiAIDisabler");
    type.Field("checkMark", &EmojiAIDisabler::checkMark);
    type.Method("ToggleCheckmark", &EmojiAIDisabler::ToggleCheckmark);
}

void EmojiToggle::Start() {
    if (toggle) {
        // Removing before adding keeps a single registration, so one change saves the setting
        // once.
        toggle->onValueChanged.Remove(this, &EmojiToggle::SetEmoji);
        toggle->onValueChanged.Add(this, &EmojiToggle::SetEmoji);
    }
    ShowSetting();
}

// The popup is kept between openings, and the race's mute switch may have changed the setting
// meanwhile: each showing reads it again.
void EmojiToggle::OnEnable() { ShowSetting(); }

void EmojiToggle::ShowSetting() {
    const EmojiAIManager* ai = EmojiAIManager::Instance();
    const bool shown = ai ? ai->AreEmojisShown() : true;
    // Set without notifying, because a raised change would run SetEmoji and write back the value
    // just read. The sliding toggle is therefore set separately.
    if (toggle) toggle->SetIsOnWithoutNotify(shown);
    if (slidingToggle) slidingToggle->Toggle(shown);
}

void EmojiToggle::OnDestroy() {
    if (toggle) toggle->onValueChanged.Remove(this, &EmojiToggle::SetEmoji);
}

void EmojiToggle::SetEmoji(bool isOn) {
    if (EmojiAIManager* ai = EmojiAIManager::Instance()) ai->SetEmojiAI(isOn);
}

void EmojiAIDisabler::OnEnable() {
    const EmojiAIManager* ai = EmojiAIManager::Instance();
    SetCheckMark(ai ? ai->AreEmojisShown() : true);
}

void EmojiAIDisabler::SetCheckMark(bool shown) {
    if (engine::SceneObject* mark = checkMark.Get()) mark->SetActive(shown);
}

void EmojiAIDisabler::ToggleCheckmark() {
    EmojiAIManager* ai = EmojiAIManager::Instance();
    if (!ai) return;
    ai->ToggleEmojiAI();
    // The mark follows the setting read back from the manager, not its own last state, so the two
    // cannot drift apart.
    SetCheckMark(ai->AreEmojisShown());
}

}  // namespace game::emoji
