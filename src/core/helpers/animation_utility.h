#pragma once

namespace engine {
class SceneObject;
namespace animation {
class Animator;
}
}  // namespace engine

namespace game {

/// Jumps animated objects to the end of what they play.
class AnimationUtility {
public:
    /// Sets every property the animator's current clip animates to its value at the clip's end,
    /// on `target`, or on the animator's own object when `target` is null or gone.
    static void ForceEnd(const engine::animation::Animator& animation, engine::SceneObject* target);
};

}  // namespace game
