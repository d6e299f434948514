#pragma once

#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
namespace animation {
class ClipPlayer;
}  // namespace animation
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

/// What a modifier card shows: a title or a description beside a picture.
struct ModifierUIData {
    std::string titleText;
    std::string descriptionText;
    std::string modifierSprite;
    bool useDescription = false;
};

/// Shows a single modifier, or the restrictions, as a row or a card: an icon, a text and five named
/// animations, for the race intro, the event screens and the perk cards.
class ModifierDisplayer : public engine::Behaviour {
public:
    /// The data's sprite, and its description when it asks for one, else its title.
    void SetData(const ModifierUIData& data);
    void SetSprite(const std::string& sprite);
    void SetDescription(const std::string& text);
    void Hide() { Play(hiddenAnimationClip); }
    void SpawnAnim() { Play(spawnAnimationClip); }
    void EligibleAnim() { Play(eligibleAnimationClip); }
    void NotEligibleAnim() { Play(notEligibleAnimationClip); }
    void DisappearAnim() { Play(disappearAnimationClip); }

    engine::Ref<engine::ui::Image> icon;
    engine::Ref<engine::ui::Text> descriptionText;
    /// Filled from the same object when the scene leaves it unset.
    engine::Ref<engine::animation::ClipPlayer> selfAnimation;
    std::string hiddenAnimationClip;
    std::string spawnAnimationClip;
    std::string eligibleAnimationClip;
    std::string notEligibleAnimationClip;
    std::string disappearAnimationClip;

protected:
    void Awake() override;

private:
    REFLECT(ModifierDisplayer);
    void Play(const std::string& clip);
};

}  // namespace game
