/*
 * Keeps the button's canvas group in step with the unlock state and sends a click either to the
 * gallery page or to a flying text. Awake hides the button at once, and Init then reads the unlock
 * state again through UpdateLockState. The first refresh that finds the feature unlocked also
 * attaches the click listener, which stays until OnDestroy.
 */
#include "collection/screens/hof_button.h"

#include "backend/connectivity/online_checker_service.h"
#include "collection/halloffame/hof_manager.h"
#include "core/events/event_bus_scriptable.h"
#include "core/events/game_bus.h"
#include "core/managers/game_manager.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets/button.h"
#include "services/core/services_manager.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {
namespace {

using uiflow::UIFlowManager;
using uiflow::UIIds;

}  // namespace

void HofButton::Awake() { SetDefaultState(); }

void HofButton::OnDestroy() {
    // The listener is bound to this object, so it has to go before the object does; a button that
    // was never unlocked has none to remove.
    if (_listening) {
        if (engine::ui::Button* target = button.Get()) target->onClick.Remove(this, &HofButton::OnClick);
        _listening = false;
    }
    engine::Behaviour::OnDestroy();
}

void HofButton::SetDefaultState() {
    if (engine::ui::CanvasGroup* group = canvasGroup.Get()) {
        group->SetAlpha(0);
        group->SetInteractable(false);
        group->SetBlocksRaycasts(false);
    }
}

void HofButton::Init() { UpdateLockState(); }

void HofButton::UpdateLockState() {
    const HofManager* hof = HofManager::Instance();
    // With no manager the feature counts as locked, so the button stays hidden.
    _unlocked = hof && hof->IsFeatureUnlocked();
    if (engine::ui::CanvasGroup* group = canvasGroup.Get()) {
        group->SetAlpha(_unlocked ? 1.0f : 0.0f);
        group->SetInteractable(_unlocked);
        group->SetBlocksRaycasts(_unlocked);
    }
    // Init may run many times, and `_listening` holds that to a single Add. Without a button the
    // flag stays false, so a later refresh tries again.
    if (_unlocked && !_listening) {
        if (engine::ui::Button* target = button.Get()) {
            target->onClick.Add(this, &HofButton::OnClick);
            _listening = true;
        }
    }
}

void HofButton::OnClick() {
    // The listener is kept even if a later refresh finds the feature locked, so the click checks
    // the state itself.
    if (!_unlocked) return;
    auto* online = pellwick::services::ServicesManager::Instance()
                       .GetService<pellwick::backend::connectivity::OnlineCheckerService>(true);
    if (online && online->TryIsOnline()) {
        UIFlowManager::OpenElement(UIIds::GalleryPage);
        return;
    }
    if (events::EventBus* bus = events::GameBus())
        bus->DispatchEvent(FlyingTextEvent(
            uiflow::Localize::Translate(HofManager::CHECK_CONNECTION_LOCA_KEY), ""));
}

REGISTER_TYPE(HofButton, engine::Behaviour) {
    type.FullName("Game.HallOfFame.HofButton");
    type.Field("button", &HofButton::button);
    type.Field("canvasGroup", &HofButton::canvasGroup);
}

}  // namespace game
