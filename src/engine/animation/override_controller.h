#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/animator.h"

namespace engine::animation {

/// Clips played in place of the clips a controller names, kept apart from the controller so that
/// several animators can share the controller with different clips. Clips are named by their
/// asset address.
class AnimatorOverrideController {
public:
    using Override =
        std::pair<std::string, std::string>;  // base clip, clip played instead ("" none)

    explicit AnimatorOverrideController(std::shared_ptr<AnimatorController> controller);

    const std::shared_ptr<AnimatorController>& RuntimeController() const { return _controller; }
    /// Every clip the controller names, once, in layer and state order, with its override.
    std::vector<Override> GetOverrides() const;
    int OverridesCount() const { return static_cast<int>(_overrides.size()); }
    /// Sets the override of each base clip listed; clips the controller does not name are
    /// ignored.
    void ApplyOverrides(const std::vector<Override>& overrides);
    /// Makes the animator play the controller with these clips.
    void ApplyTo(Animator& animator) const;

private:
    std::shared_ptr<AnimatorController> _controller;
    std::vector<Override> _overrides;
};

}  // namespace engine::animation
