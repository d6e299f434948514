#include "engine/ui/widgets/button.h"

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

REGISTER_TYPE(Button, Selectable) {
    type.FullName("Button");
    type.Field("onClick", &Button::bindings);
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
    onClick.Invoke();
    for (const std::string& binding : std::vector<std::string>(bindings)) CallBinding(binding);
}

void Button::CallBinding(const std::string& binding) {
    const auto fail = [&](std::string_view why) {
        Log::Error(
            fmt::format("button {}: binding \"{}\": {}", GetSceneObject().Path(), binding, why),
            "UI");
    };
    const size_t colon = binding.find(':');
    const size_t dot = binding.find('.', colon == std::string::npos ? 0 : colon + 1);
    if (colon == std::string::npos || dot == std::string::npos)
        return fail("expected path:Type.Method");
    const std::string path = binding.substr(0, colon);
    const std::string typeName = binding.substr(colon + 1, dot - colon - 1);
    std::string method = binding.substr(dot + 1);
    std::optional<std::string> argument;
    if (const size_t open = method.find('('); open != std::string::npos && method.back() == ')') {
        argument = method.substr(open + 1, method.size() - open - 2);
        method.resize(open);
    }
    SceneObject* target = nullptr;
    for (Transform* t = &GetTransform(); t && !target; t = t->Parent()) {
        SceneObject& at = t->GetSceneObject();
        target = path == "." ? &GetSceneObject() : at.Name() == path ? &at : at.Find(path);
    }
    if (!target) return fail("no object at that path");
    const TypeInfo* type = TypeRegistry::Find(typeName);
    Component* component = type ? target->GetComponent(*type) : nullptr;
    if (!component) return fail("no such component there");
    const MethodInfo* info = component->GetType().FindMethod(method);
    if (!info) return fail("no such method");
    try {
        if (!info->argument) {
            info->invoke(component, nullptr);
        } else if (info->argument == &TypeOf<std::string> && argument) {
            info->invoke(component, &*argument);
        } else {
            fail("the method takes an argument the binding does not give");
        }
    } catch (...) {
        Log::CurrentException("button binding " + binding);
    }
}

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
            if (other != this && other->Group() == mine && other->isOn) other->Apply(false, notify);
        }
    }
    if (changed && notify) onValueChanged.Invoke(on);
}

}  // namespace engine::ui
