/*
 * Keeps a list of the distinct clips a controller names, each with an optional replacement, and
 * hands the filled-in pairs to an animator. The constructor fixes which clips are listed;
 * ApplyOverrides changes only their replacements, and nothing reaches an animator until ApplyTo is
 * called.
 */
#include "engine/animation/override_controller.h"

#include <map>

namespace engine::animation {

AnimatorOverrideController::AnimatorOverrideController(
    std::shared_ptr<AnimatorController> controller)
    : _controller(std::move(controller)) {
    if (!_controller) return;
    for (const Layer& layer : _controller->layers) {
        for (const State& state : layer.states) {
            if (state.clip.empty()) continue;
            bool known = false;
            for (const Override& entry : _overrides) known = known || entry.first == state.clip;
            if (!known) _overrides.emplace_back(state.clip, std::string());
        }
    }
}

std::vector<AnimatorOverrideController::Override> AnimatorOverrideController::GetOverrides() const {
    return _overrides;
}

void AnimatorOverrideController::ApplyOverrides(const std::vector<Override>& overrides) {
    for (const Override& change : overrides) {
        for (Override& entry : _overrides) {
            if (entry.first == change.first) entry.second = change.second;
        }
    }
}

void AnimatorOverrideController::ApplyTo(Animator& animator) const {
    std::map<std::string, std::string> clipByName;
    for (const auto& [base, replacement] : _overrides) {
        // An empty replacement stays out of the map, so the base clip plays.
        if (!replacement.empty()) clipByName[base] = replacement;
    }
    // Compared by address, so an animator already on this controller is not given it again.
    if (animator.Controller() != _controller.get()) animator.SetController(_controller);
    animator.SetOverrides(std::move(clipByName));
}

}  // namespace engine::animation
