#pragma once

#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/service/effects/effect.h"

namespace engine::animation {
class ClipPlayer;
}

namespace game::uiflow {

/// A feedback effect that plays one clip on a clip player; its run lasts as long as the clip,
/// in game time.
class AnimationEffect : public pellwick::zeruvud::effects::AEffect {
public:
    void PlayAnim();

    std::string _animationClip;  // the clip's address
    engine::Ref<engine::animation::ClipPlayer> _animation;

protected:
    /// A missing clip player is an authoring fault, found when the effect wakes.
    void Awake() override;
    engine::Routine DoTriggerRoutine() override;
    engine::Routine DoEditorUpdateRoutine() override;

private:
    REFLECT(AnimationEffect);
};

}  // namespace game::uiflow
