#include "engine/scene/bound_event.h"

#include <optional>

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace engine {

void CallMethodBinding(Component& from, const std::string& binding, std::string_view what) {
    const auto fail = [&](std::string_view why) {
        Log::Error(fmt::format("{} {}: binding \"{}\": {}", what, from.GetSceneObject().Path(),
                               binding, why),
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
    for (Transform* t = &from.GetTransform(); t && !target; t = t->Parent()) {
        SceneObject& at = t->GetSceneObject();
        target = path == "." ? &from.GetSceneObject() : at.Name() == path ? &at : at.Find(path);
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
        Log::CurrentException(fmt::format("{} binding {}", what, binding));
    }
}

void BoundEvent::Invoke(Component& owner) {
    _listeners.Invoke();
    // A copy: a bound method may change the list.
    const Ref<Component> alive(&owner);
    for (const std::string& binding : std::vector<std::string>(bindings)) {
        if (!alive) return;
        CallMethodBinding(owner, binding, "event");
    }
}

namespace {

std::string ReadBindings(void* value, const JsonValue& json) {
    auto& event = *static_cast<BoundEvent*>(value);
    event.bindings.clear();
    if (json.IsNull()) return "";
    if (!json.IsArray()) return "expected a list of \"path:Type.Method\" bindings";
    for (const JsonValue& item : json.Items()) {
        if (!item.IsString()) return "expected a binding as text";
        event.bindings.push_back(item.Text());
    }
    return "";
}

void WriteBindings(const void* value, JsonValue& json) {
    json = JsonValue::MakeArray();
    for (const std::string& binding : static_cast<const BoundEvent*>(value)->bindings)
        json.Push(JsonValue(binding));
}

const bool registered = [] {
    static TypeInfo info;
    info._kind = TypeKind::Custom;
    info._name = "BoundEvent";
    info._fullName = "BoundEvent";
    info._ops.size = sizeof(BoundEvent);
    info._ops.create = [] { return static_cast<void*>(new BoundEvent()); };
    info._ops.destroy = [](void* value) { delete static_cast<BoundEvent*>(value); };
    // A copy carries the bound methods, never the code callbacks.
    info._ops.copy = [](void* to, const void* from) {
        static_cast<BoundEvent*>(to)->bindings = static_cast<const BoundEvent*>(from)->bindings;
    };
    info._custom.read = ReadBindings;
    info._custom.write = WriteBindings;
    TypeRegistry::Add(typeid(BoundEvent), &info);
    return true;
}();

}  // namespace
}  // namespace engine
