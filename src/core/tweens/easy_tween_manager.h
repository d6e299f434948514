#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "core/tweens/easy_tween.h"
#include "engine/reflect/reflect.h"
#include "ui/service/effects/scene_singleton.h"

namespace game {

/// Advances every easy tween once a frame by the game time of the tween clock, in the same step
/// as every other tween of the game. There is one, found in the open scenes or made on first use
/// and kept across scene loads (`Instance` answers null, with a warning, once the application
/// has begun quitting). Main thread only.
class EasyTweenManager : public pellwick::zeruvud::utils::SceneSingleton<EasyTweenManager> {
public:
    /// Plays `tween` from the next frame step; answers it for shaping.
    template <class T>
    std::shared_ptr<T> Add(std::shared_ptr<T> tween) {
        _tweens.push_back(tween);
        return tween;
    }
    /// Takes out every tween of `object` at the end of the next frame step.
    void Kill(const engine::Object* object);
    /// Tweens in the list, the completed ones of this step included.
    size_t Count() const { return _tweens.size(); }

    EasyTweenManager() {
        _tweens.reserve(50);
        _toRemoveReferences.reserve(50);
    }

    /// The frame step, by `deltaTime` seconds.
    void Step(float deltaTime);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(EasyTweenManager);

    void OnTweenStep(float scaledDelta, float unscaledDelta);

    std::vector<std::shared_ptr<AEasyTween>> _tweens;
    std::vector<AEasyTween*> _toRemoveReferences;
};

/// Starts tweens on interface elements: each is made without a profile and played from the next
/// frame step; shape it with its setters in the same frame. The answer shares the tween, so it
/// can still be read after the manager has let it go.
struct EasyTweenExtensions {
    static std::shared_ptr<game::EasyMove> EasyMove(engine::Transform& tr, glm::vec3 target,
                                                    float duration);
    static std::shared_ptr<game::EasyAnchorMove> EasyAnchorMove(engine::ui::RectTransform& tr,
                                                                glm::vec3 target, float duration);
    static std::shared_ptr<game::EasyScale> EasyScale(engine::Transform& tr, glm::vec3 targetScale,
                                                      float duration);
    static std::shared_ptr<game::EasyAlpha> EasyAlpha(engine::ui::CanvasGroup& canvasGroup,
                                                      float targetAlpha, float duration);
    static void EasyKill(engine::Transform& tr);
    static void EasyKill(engine::ui::CanvasGroup& canvasGroup);
};

}  // namespace game
