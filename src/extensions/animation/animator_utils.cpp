/*
 * Waits for states or clips of an animator's layer to end, and swaps the clips of override
 * controllers by name. A clip's end is timed, not observed: its length is read once and waited out
 * in real time. The waits for a next clip remember the one playing, look each frame for a
 * different one, and then start that same timed wait. Changes to overrides are made on a copy of
 * the controller's pairs, which is then applied as a whole.
 */
#include "extensions/animation/animator_utils.h"

#include <chrono>

#include "engine/async/scheduler.h"
#include "engine/base/numeric.h"
#include "extensions/tasks/tasks_extensions.h"
#include "services/core/services_manager.h"
#include "services/threading/main_thread_executor.h"

namespace pellwick::extensions {
namespace {

using engine::animation::Animator;

// The animator is the first argument: the wait ends with it.
engine::Task<void> WaitClipThenCall(Animator* anim, double milliseconds,
                                    std::function<void()> action) {
    co_await engine::DelayRealtime(std::chrono::duration<double, std::milli>(milliseconds));
    // An empty action is allowed; the wait then ends without a call.
    if (action) action();
}

}  // namespace

engine::Routine AnimatorUtils::PlayAndWaitAnimationEnd(Animator* animator, std::string stateName,
                                                       int layerIndex) {
    Animator* anim = animator;
    anim->Play(stateName, layerIndex, 0);
    // Gives the layer a frame to enter the state. If the previous state's name were still read
    // below, the loop would end before this one had played.
    co_await engine::NextFrame();
    // Either test ends the wait, so a state cut short by another does not hold the caller. At a
    // normalized time of 0.95 it waits another frame; at 1 it ends.
    while (anim->CurrentStateName(layerIndex) == stateName &&
           anim->NormalizedTime(layerIndex) < 1) {
        co_await engine::NextFrame();
    }
}

std::string AnimationClipOverrides::operator[](std::string_view name) const {
    for (const auto& [base, clip] : *this) {
        if (base == name) return clip;
    }
    return {};
}

// Changes a pair in place and never adds one, so the list keeps the controller's base clips and
// their order whatever name is passed.
void AnimationClipOverrides::Set(std::string_view name, std::string clip) {
    for (auto& [base, current] : *this) {
        if (base == name) {
            current = std::move(clip);
            return;
        }
    }
}

std::optional<AnimatorClipInfo> AnimatorControllerExtensions::GetCurrentClipInfo(
    const Animator& anim, int layer) {
    const engine::animation::AnimationClip* clip = anim.CurrentClip(layer);
    if (!clip) return std::nullopt;
    // The animator keeps its clips for as long as it plays them; the info only looks.
    return AnimatorClipInfo{
        std::shared_ptr<const engine::animation::AnimationClip>(clip, [](auto*) {}),
        anim.LayerWeight(layer)};
}

void AnimatorControllerExtensions::OnClipFinished(Animator& anim, int layer,
                                                  std::function<void()> a) {
    const auto info = GetCurrentClipInfo(anim, layer);
    if (!info) return;
    const float milliseconds = info->clip->Length() * 1000.0f;
    // Whole milliseconds, with halves going to the even neighbour: a clip of 1.0625 s gives 1062.5
    // and waits 1062 ms.
    const double wait = engine::RoundHalfToEven(static_cast<double>(milliseconds));
    TasksExtensions::HandleBackgroundException(WaitClipThenCall(&anim, wait, std::move(a)));
}

namespace {

/// Waits, a frame at a time, for the layer to play another clip than `first`, then calls the
/// action when that clip ends.
engine::Routine WaitForClipAfter(engine::Ref<Animator> animator, int layer,
                                 const engine::animation::AnimationClip* first,
                                 std::function<void()> a) {
    for (;;) {
        co_await engine::NextFrame();
        // The animator may have gone during the frame; the action is then dropped without a call.
        if (!animator) co_return;
        const auto now = AnimatorControllerExtensions::GetCurrentClipInfo(*animator, layer);
        // Clips are compared by address, so the same clip starting again does not count as the
        // next one, and a moment without a clip is waited through. `first` is never dereferenced.
        if (now && now->clip.get() != first) {
            AnimatorControllerExtensions::OnClipFinished(*animator, layer, std::move(a));
            co_return;
        }
    }
}

}  // namespace

engine::Routine AnimatorControllerExtensions::SubOnNextClipFinished(Animator* anim, int layer,
                                                                    std::function<void()> a) {
    const auto first = GetCurrentClipInfo(*anim, layer);
    if (!first) return {};
    // This function is not a coroutine itself, so the current clip is read at the call and not
    // when the routine first runs.
    return WaitForClipAfter(engine::Ref<Animator>(anim), layer, first->clip.get(), std::move(a));
}

void AnimatorControllerExtensions::OnNextClipFinished(Animator& anim, int layer,
                                                      std::function<void()> a) {
    auto* executor =
        services::ServicesManager::Instance().GetService<pellwick::MainThreadExecutor>();
    if (!executor) return;
    // The clip playing now is taken inside the call, so that a change made later in this
    // frame, before the executor's routine runs, counts as the next clip.
    const auto first = GetCurrentClipInfo(anim, layer);
    if (!first) return;
    const engine::Ref<Animator> animator(anim);
    const engine::animation::AnimationClip* clip = first->clip.get();
    // The executor runs this later, so it holds a Ref it can test instead of the caller's
    // reference. The captures are const here, which is why the action is copied into the routine.
    executor->ExecuteFrameRoutine([animator, layer, clip, a = std::move(a)]() -> engine::Routine {
        if (!animator) return {};
        return WaitForClipAfter(animator, layer, clip, a);
    });
}

engine::animation::AnimatorOverrideController AnimatorControllerExtensions::GetOverrideController(
    std::shared_ptr<engine::animation::AnimatorController> controller) {
    return engine::animation::AnimatorOverrideController(std::move(controller));
}

namespace {
AnimationClipOverrides ReadOverrides(
    const engine::animation::AnimatorOverrideController& controller) {
    AnimationClipOverrides overrides(controller.OverridesCount());
    for (const auto& entry : controller.GetOverrides()) overrides.push_back(entry);
    return overrides;
}
}  // namespace

void AnimatorControllerExtensions::ReplaceAnimationBy(
    engine::animation::AnimatorOverrideController& controller, std::string_view name,
    const std::string& clip) {
    AnimationClipOverrides overrides = ReadOverrides(controller);
    // When no base clip matches, the pairs are applied again unchanged.
    for (const auto& [base, current] : controller.GetOverrides()) {
        if (base == name) {
            overrides.Set(name, clip);
            break;
        }
    }
    controller.ApplyOverrides(overrides);
}

void AnimatorControllerExtensions::ReplaceAllAnimationsBy(
    engine::animation::AnimatorOverrideController& controller, const std::string& clip) {
    AnimationClipOverrides overrides = ReadOverrides(controller);
    // Walks the controller's pairs while writing to the copy, so the loop does not alter what it
    // reads.
    for (const auto& [base, current] : controller.GetOverrides()) overrides.Set(base, clip);
    controller.ApplyOverrides(overrides);
}

void AnimatorControllerExtensions::ReplaceAllAnimationsBy(
    engine::animation::AnimatorOverrideController& controller,
    const std::vector<std::pair<std::string, std::string>>& clips) {
    AnimationClipOverrides overrides = ReadOverrides(controller);
    // Names are matched against base clips, not against overrides set earlier in the loop: with
    // (walk, run) then (run, jump), walk plays run and not jump. For a name given twice the later
    // clip wins.
    for (const auto& [name, clip] : clips) overrides.Set(name, clip);
    controller.ApplyOverrides(overrides);
}

}  // namespace pellwick::extensions
