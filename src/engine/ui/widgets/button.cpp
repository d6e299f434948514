/*
 * Handles clicks on buttons and toggles and keeps the toggles of a group exclusive. Clicks on a
 * button end in Raise once the button is found interactable; every change of a toggle ends in
 * Apply, which stores the state, shows the checkmark, switches off the rest of the group and then
 * notifies.
 */
#include "engine/ui/widgets/button.h"

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/bound_event.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

REGISTER_TYPE(Button, Selectable) {
    type.FullName("Button");
    type.Field("onClick", &Button::onClick);
}
REGISTER_TYPE(ToggleGroup, Behaviour) {
    type.FullName("ToggleGroup");
    type.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
}
REGISTER_TYPE(Toggle, Selectable) {
    type.FullName("Toggle");
    type.Field("isOn", &Toggle::isOn);
    type.Field("group", &Toggle::group, Optional);
    type.Field("checkmark", &Toggle::checkmark, Optional);
}

void Button::OnPointerClick(const PointerEvent&) {
    if (IsInteractable()) Raise();
}

void Button::Click() {
    if (IsActiveAndEnabled() && IsInteractable()) Raise();
}

void Button::Raise() {
    onClick.Invoke(*this, "button");
}

// Brings the checkmark and the group in line with the loaded state, silently. If two toggles of a
// group load as on, the first to start switches the other off.
void Toggle::Start() { Apply(isOn, false); }

ToggleGroup* Toggle::Group() const {
    if (ToggleGroup* chosen = group.Get()) return chosen;
    Transform* parent = GetTransform().Parent();
    return parent ? parent->GetSceneObject().GetComponent<ToggleGroup>() : nullptr;
}

void Toggle::SetIsOn(bool on) { Apply(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Apply(on, false); }

void Toggle::OnPointerClick(const PointerEvent&) {
    if (!IsInteractable()) return;
    if (isOn && Group() && !Group()->allowSwitchOff) return;  // the group keeps one on
    SetIsOn(!isOn);
}

void Toggle::Apply(bool on, bool notify) {
    const bool changed = on != isOn;
    isOn = on;
    if (Graphic* mark = checkmark.Get()) mark->GetSceneObject().SetActive(on);
    if (ToggleGroup* mine = Group(); on && mine) {
        for (Toggle* other : mine->GetSceneObject().GetComponentsInChildren<Toggle>(true)) {
            // The nested call passes false and so skips this loop, which ends the recursion after
            // one level. The others report off before this toggle reports on.
            if (other != this && other->Group() == mine && other->isOn) other->Apply(false, notify);
        }
    }
    if (changed && notify) onValueChanged.Invoke(on);
}

}  // namespace engine::ui
