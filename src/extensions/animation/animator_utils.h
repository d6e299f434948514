#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/animation/override_controller.h"
#include "engine/async/routine.h"

namespace pellwick::extensions {

/// Playing a state and waiting for its end.
class AnimatorUtils {
public:
    /// Plays the state from its start, waits a frame, then waits until the layer has left the
    /// state or the state has reached its end. A frame routine of the animator.
    static engine::Routine PlayAndWaitAnimationEnd(engine::animation::Animator* animator,
                                                   std::string stateName, int layerIndex = 0);
};

/// The clip a layer plays now.
struct AnimatorClipInfo {
    std::shared_ptr<const engine::animation::AnimationClip> clip;
    float weight = 1;
};

/// (base clip, override clip) pairs with a look-up by the base clip's name.
class AnimationClipOverrides : public std::vector<std::pair<std::string, std::string>> {
public:
    explicit AnimationClipOverrides(int capacity) {
        reserve(static_cast<size_t>(std::max(capacity, 0)));
    }

    /// The override of the first pair whose base clip has exactly this name, or "" for none.
    std::string operator[](std::string_view name) const;
    /// Replaces the override of the first such pair; a name no pair has changes nothing.
    void Set(std::string_view name, std::string clip);
};

/// Actions run when clips end, and clip overrides by name.
class AnimatorControllerExtensions {
public:
    /// Calls the action when the layer's current clip reaches its end, counted in real time; a
    /// layer without a clip never calls it.
    static void OnClipFinished(engine::animation::Animator& anim, int layer,
                               std::function<void()> a);
    /// Calls the action when the clip that follows the current one has run to its end.
    /// Watched from the main-thread executor, whatever object asked.
    static void OnNextClipFinished(engine::animation::Animator& anim, int layer,
                                   std::function<void()> a);
    static engine::Routine SubOnNextClipFinished(engine::animation::Animator* anim, int layer,
                                                 std::function<void()> a);
    static std::optional<AnimatorClipInfo> GetCurrentClipInfo(
        const engine::animation::Animator& anim, int layer = 0);

    static engine::animation::AnimatorOverrideController GetOverrideController(
        std::shared_ptr<engine::animation::AnimatorController> controller);
    /// Replaces the clip of the first base state clip so named.
    static void ReplaceAnimationBy(engine::animation::AnimatorOverrideController& controller,
                                   std::string_view name, const std::string& clip);
    /// Overrides every base clip by one clip.
    static void ReplaceAllAnimationsBy(engine::animation::AnimatorOverrideController& controller,
                                       const std::string& clip);
    /// Replaces, for each named base clip in turn, the clip the controller plays.
    static void ReplaceAllAnimationsBy(
        engine::animation::AnimatorOverrideController& controller,
        const std::vector<std::pair<std::string, std::string>>& clips);
};

}  // namespace pellwick::extensions
