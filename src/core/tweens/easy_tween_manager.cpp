/*
 * Keeps the list of playing tweens and steps it from the tween clock while the manager is enabled.
 * The extension functions build a tween and add it to the list; each step starts new tweens,
 * advances the unfinished ones and notes the completed ones. Removal waits until the walk is over
 * and goes through one shared list, which Kill fills as well.
 */
#include "core/tweens/easy_tween_manager.h"

#include <algorithm>

#include "engine/animation/tween_clock.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "services/logging/zem_log.h"

namespace game {
namespace {

/// Plays the tween on the manager; once the application quits there is none, and the tween
/// never plays.
template <class T>
std::shared_ptr<T> Play(std::shared_ptr<T> tween) {
    if (EasyTweenManager* manager = EasyTweenManager::Instance()) manager->Add(tween);
    return tween;
}

}  // namespace

// Only notes the matches, so it may be called from a completion callback during a step. A noted
// tween still gets its step, and may complete in it, before it is taken out.
void EasyTweenManager::Kill(const engine::Object* object) {
    for (const auto& tween : _tweens) {
        if (tween->ToTween() == object) _toRemoveReferences.push_back(tween.get());
    }
}

void EasyTweenManager::Step(float deltaTime) {
    // By index: a completion callback may start tweens, which join this very step.
    for (size_t i = 0; i < _tweens.size(); ++i) {
        // A copy, not a reference: a callback that adds a tween can make the vector reallocate
        // while this one is still running.
        const std::shared_ptr<AEasyTween> tween = _tweens[i];
        if (!tween->IsInit()) tween->Init();
        if (!tween->IsCompleted()) tween->Advance(deltaTime);
        // Erasing here would shift the next tween into slot i, and ++i would skip it.
        if (tween->IsCompleted()) _toRemoveReferences.push_back(tween.get());
    }
    for (AEasyTween* done : _toRemoveReferences) {
        // A tween both killed and completed is noted twice; the second search finds nothing and is
        // skipped. The noted pointers are only compared, not followed.
        const auto found = std::ranges::find_if(
            _tweens, [done](const std::shared_ptr<AEasyTween>& t) { return t.get() == done; });
        if (found != _tweens.end()) _tweens.erase(found);
    }
    _toRemoveReferences.clear();
}

void EasyTweenManager::OnEnable() {
    engine::animation::TweenClock::AddStepper({this, &EasyTweenManager::OnTweenStep});
}

// While disabled the tweens stay in the list with their elapsed time standing still.
void EasyTweenManager::OnDisable() {
    engine::animation::TweenClock::RemoveStepper({this, &EasyTweenManager::OnTweenStep});
}

void EasyTweenManager::OnTweenStep(float scaledDelta, float) { Step(scaledDelta); }

REGISTER_TYPE(EasyTweenManager, engine::Behaviour) {}

std::shared_ptr<game::EasyMove> EasyTweenExtensions::EasyMove(engine::Transform& tr,
                                                              glm::vec3 target, float duration) {
    // The qualifier is needed: inside this struct the plain name means the function, not the
    // class.
    return Play(std::make_shared<game::EasyMove>(tr, target, duration));
}

std::shared_ptr<game::EasyAnchorMove> EasyTweenExtensions::EasyAnchorMove(
    engine::ui::RectTransform& tr, glm::vec3 target, float duration) {
    return Play(std::make_shared<game::EasyAnchorMove>(tr, target, duration));
}

std::shared_ptr<game::EasyScale> EasyTweenExtensions::EasyScale(engine::Transform& tr,
                                                                glm::vec3 targetScale,
                                                                float duration) {
    return Play(std::make_shared<game::EasyScale>(tr, targetScale, duration));
}

std::shared_ptr<game::EasyAlpha> EasyTweenExtensions::EasyAlpha(
    engine::ui::CanvasGroup& canvasGroup, float targetAlpha, float duration) {
    return Play(std::make_shared<game::EasyAlpha>(canvasGroup, targetAlpha, duration));
}

// Matches by the object a tween was made on, so this ends moves and scales but not a fade, which
// belongs to its canvas group.
void EasyTweenExtensions::EasyKill(engine::Transform& tr) {
    if (auto* manager = EasyTweenManager::Instance()) manager->Kill(&tr);
}

void EasyTweenExtensions::EasyKill(engine::ui::CanvasGroup& canvasGroup) {
    if (auto* manager = EasyTweenManager::Instance()) manager->Kill(&canvasGroup);
}

}  // namespace game
