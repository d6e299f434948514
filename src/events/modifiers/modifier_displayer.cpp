/*
 * Puts a modifier's picture and text on a card and plays its named animation clips, with each
 * widget optional so that one component serves layouts that lack some of them.
 */
#include "events/modifiers/modifier_displayer.h"

#include "engine/animation/animator.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace game {

// A player assigned in the scene is kept; the lookup only fills a gap.
void ModifierDisplayer::Awake() {
    if (!selfAnimation) selfAnimation = GetComponent<engine::animation::ClipPlayer>();
}

void ModifierDisplayer::SetData(const ModifierUIData& data) {
    SetSprite(data.modifierSprite);
    // There is a single text widget, so the title and the description replace each other.
    SetDescription(data.useDescription ? data.descriptionText : data.titleText);
}

void ModifierDisplayer::SetSprite(const std::string& sprite) {
    if (icon) icon->SetSprite(sprite);
}

void ModifierDisplayer::SetDescription(const std::string& text) {
    if (descriptionText) descriptionText->SetText(text);
}

void ModifierDisplayer::Play(const std::string& clip) {
    // A clip name left empty turns that animation off for the card.
    if (selfAnimation && !clip.empty()) selfAnimation->Play(clip);
}

// Optional fields match the null and empty checks in the setters and in `Play`.
REGISTER_TYPE(ModifierDisplayer, engine::Behaviour) {
    type.FullName("Game.ModifierDisplayer");
    type.Field("icon", &ModifierDisplayer::icon, engine::Optional);
    type.Field("descriptionText", &ModifierDisplayer::descriptionText, engine::Optional);
    type.Field("selfAnimation", &ModifierDisplayer::selfAnimation, engine::Optional);
    type.Field("hiddenAnimationClip", &ModifierDisplayer::hiddenAnimationClip, engine::Optional);
    type.Field("spawnAnimationClip", &ModifierDisplayer::spawnAnimationClip, engine::Optional);
    type.Field("eligibleAnimationClip", &ModifierDisplayer::eligibleAnimationClip,
               engine::Optional);
    type.Field("notEligibleAnimationClip", &ModifierDisplayer::notEligibleAnimationClip,
               engine::Optional);
    type.Field("disappearAnimationClip", &ModifierDisplayer::disappearAnimationClip,
               engine::Optional);
}

}  // namespace game
