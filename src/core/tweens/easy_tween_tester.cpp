/*
 * Plays a move, a scale and a fade side by side, each shaped by its own inline profile, so that
 * their combined look can be judged.
 */
#include "core/tweens/easy_tween_tester.h"

#include "core/tweens/easy_tween_manager.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"

namespace game {

void EasyTweenTester::Awake() {
    if (from) _initialPos = from->Position();
}

// Does nothing unless all three references are bound.
void EasyTweenTester::LaunchTween() {
    if (!from || !target || !fromCanvasGroup) return;
    // The move reads its start at the manager's next step, so it sets off from this restored
    // position.
    from->SetPosition(_initialPos);
    // SetProfile answers the base tween by reference, which is why the next call uses a dot.
    EasyTweenExtensions::EasyMove(*from, target->Position(), duration)
        ->SetProfile(moveProfilePoco)
        .SetDebugDisplay(true);
    EasyTweenExtensions::EasyScale(*from, glm::vec3(1), duration)->SetProfile(scaleProfilePoco);
    EasyTweenExtensions::EasyAlpha(*fromCanvasGroup, 0, duration)->SetProfile(alphaProfilePoco);
}

REGISTER_TYPE(EasyTweenTester, engine::Behaviour) {
    type.Field("from", &EasyTweenTester::from);
    type.Field("fromCanvasGroup", &EasyTweenTester::fromCanvasGroup);
    type.Field("target", &EasyTweenTester::target);
    type.Field("moveProfilePoco", &EasyTweenTester::moveProfilePoco);
    type.Field("scaleProfilePoco", &EasyTweenTester::scaleProfilePoco);
    type.Field("alphaProfilePoco", &EasyTweenTester::alphaProfilePoco);
    type.Field("duration", &EasyTweenTester::duration);
    type.Method("LaunchTween", &EasyTweenTester::LaunchTween);
}

}  // namespace game
