/*
 * Turns binding text into a method call on a component, and makes lists of such bindings a
 * reflected type. Resolve does the parsing and lookup for both CheckMethodBinding and
 * CallMethodBinding, so a check gives the same reason that a call would log. Nothing is cached:
 * each call resolves its text again, so it follows objects that were renamed or moved in between.
 */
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

namespace {

/// What a binding names, found from `from`; `error` says why it found nothing.
struct ResolvedBinding {
    // Meant for use only while `error` is empty: a failed method lookup still leaves `component`
    // set.
    Component* component = nullptr;
    const MethodInfo* method = nullptr;
    // Empty parentheses give an empty text, which counts as an argument; no parentheses give none.
    std::optional<std::string> argument;
    std::string error;
};

ResolvedBinding Resolve(Component& from, const std::string& binding) {
    ResolvedBinding resolved;
    const size_t colon = binding.find(':');
    // Searched for after the colon, so a dot in the path does not pass for the one before the
    // method.
    const size_t dot = binding.find('.', colon == std::string::npos ? 0 : colon + 1);
    if (colon == std::string::npos || dot == std::string::npos) {
        resolved.error = "expected path:Type.Method";
        return resolved;
    }
    const std::string path = binding.substr(0, colon);
    // The type may be a full dotted name: the method is what follows its last dot.
    const size_t open = binding.find('(', colon);
    // Searching back from the parenthesis skips dots in the argument: "Panel:game.Shop.Open(a.b)"
    // splits into type "game.Shop" and method "Open(a.b)", and below into "Open" and "a.b".
    const size_t last = binding.rfind('.', open == std::string::npos ? std::string::npos : open);
    const std::string typeName = binding.substr(colon + 1, last - colon - 1);
    std::string method = binding.substr(last + 1);
    if (const size_t paren = method.find('('); paren != std::string::npos && method.back() == ')') {
        resolved.argument = method.substr(paren + 1, method.size() - paren - 2);
        method.resize(paren);
    }
    SceneObject* target = nullptr;
    // Climbs from the component's own object to the root and stops at the first match. At each
    // level the object's own name is tried before the path below it, so a near match hides one
    // higher up.
    for (Transform* t = &from.GetTransform(); t && !target; t = t->Parent()) {
        SceneObject& at = t->GetSceneObject();
        target = path == "." ? &from.GetSceneObject() : at.Name() == path ? &at : at.Find(path);
    }
    if (!target) {
        resolved.error = "no object at that path";
        return resolved;
    }
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) {
        resolved.error = TypeRegistry::WhyNotFound(typeName);
        return resolved;
    }
    resolved.component = target->GetComponent(*type);
    if (!resolved.component) {
        resolved.error = "no such component there";
        return resolved;
    }
    // Looked up on the type of the component found, which may differ from the type named.
    resolved.method = resolved.component->GetType().FindMethod(method);
    if (!resolved.method) {
        resolved.error = "no such method";
    } else if (resolved.method->argument &&
               (resolved.method->argument != &TypeOf<std::string> || !resolved.argument)) {
        resolved.error = "the method takes an argument the binding does not give";
    }
    return resolved;
}

}  // namespace

std::string CheckMethodBinding(Component& from, const std::string& binding) {
    return Resolve(from, binding).error;
}

void CallMethodBinding(Component& from, const std::string& binding, std::string_view what) {
    const ResolvedBinding resolved = Resolve(from, binding);
    if (!resolved.error.empty()) {
        Log::Error(fmt::format("{} {}: binding \"{}\": {}", what, from.GetSceneObject().Path(),
                               binding, resolved.error),
                   "UI");
        return;
    }
    try {
        // Resolve has made sure that a method with an argument takes a string and that the text is
        // there. Text given to a method without an argument is ignored.
        resolved.method->invoke(resolved.component,
                                resolved.method->argument ? &*resolved.argument : nullptr);
    } catch (...) {
        Log::CurrentException(fmt::format("{} binding {}", what, binding));
    }
}

void BoundEvent::Invoke(Component& owner, std::string_view what) {
    _listeners.Invoke();
    // A copy: a bound method may change the list.
    const Ref<Component> alive(&owner);
    for (const std::string& binding : std::vector<std::string>(bindings)) {
        // An earlier binding may have destroyed the owner, from which the remaining paths would be
        // resolved.
        if (!alive) return;
        CallMethodBinding(owner, binding, what);
    }
}

namespace {

// Returns "" on success, else the reason. The old list goes first, so null means no bindings, and
// a bad item leaves those read before it in place.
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
    // Static, so the address given to the registry outlives this initialiser.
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
