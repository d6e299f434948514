/*
 * Reads animation clips, ties animated properties to the scene objects they drive, and delivers a
 * clip's events to components. LoadClip finds the file for an address, ReadClip turns the parsed
 * document into curves and events, and the finished clip is kept for later loads.
 * PropertyBinding::Resolve looks a property up by name once, after which Get and Set reach it
 * through the stored kind and target. A malformed clip throws AnimationError, whereas a property
 * that cannot be resolved gives a binding that reads 0 and ignores writes.
 */
#include "engine/animation/animation_clip.h"

#include <fmt/format.h>

#include <cmath>
#include <unordered_map>

#include "engine/animation/yaml_number.h"
#include "engine/assets/asset_database.h"
#include "engine/base/log.h"
#include "engine/base/ordered_map.h"
#include "engine/object/ref.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine::animation {

// A length above zero wins, even when a curve runs longer. Otherwise the latest curve end or event
// decides: curves of 1.0 and 1.2 seconds with an event at 1.5 give 1.5. A clip with neither gives
// 0.
float AnimationClip::Length() const {
    if (length > 0) return length;
    float longest = 0;
    for (const auto& [path, curve] : curves) longest = std::max(longest, curve.Duration());
    for (const AnimationEvent& event : events) longest = std::max(longest, event.time);
    return longest;
}

namespace {

std::string Where(std::string_view name, const JsonValue& value) {
    return fmt::format("clip {}, line {}", name, value.Line());
}

float Number(const JsonValue& value, std::string_view name, std::string_view what) {
    const auto number = YamlNumber(value);
    if (!number)
        throw AnimationError(fmt::format("{}: {} must be a number", Where(name, value), what));
    return static_cast<float>(*number);
}

}  // namespace

// The top-level keys are all optional, so an empty object gives an empty clip. The first malformed
// entry throws and the half-built clip is dropped, so callers get a whole clip or none.
std::shared_ptr<AnimationClip> ReadClip(const JsonValue& document, std::string_view name) {
    if (!document.IsObject())
        throw AnimationError(fmt::format("clip {}: expected keys length, curves, events", name));
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    if (const JsonValue* length = document.Find("length"))
        clip->length = Number(*length, name, "length");
    // Takes the text "true" or a boolean true; anything else means no looping.
    if (const JsonValue* loop = document.Find("loop"))
        clip->loop = loop->Text() == "true" || (loop->IsBool() && loop->AsBool());
    if (const JsonValue* curves = document.Find("curves")) {
        if (!curves->IsArray())
            throw AnimationError(Where(name, *curves) + ": curves must be a list");
        for (const JsonValue& entry : curves->Items()) {
            const JsonValue* property = entry.Find("property");
            const JsonValue* keys = entry.Find("keys");
            if (!property || !keys || !keys->IsArray() || keys->Size() == 0) {
                throw AnimationError(Where(name, entry) + ": a curve needs a property and keys");
            }
            std::vector<Keyframe> frames;
            // One key with tangents turns smoothing off for the whole curve, so that written
            // tangents are left alone: [[0, 0], [1, 5, 0, 0]] stays as given, whereas [[0, 0], [1,
            // 5]] is smoothed by default.
            bool explicitTangents = false;
            for (const JsonValue& key : keys->Items()) {
                if (!key.IsArray() || (key.Size() != 2 && key.Size() != 4)) {
                    throw AnimationError(Where(name, key) +
                                         ": a key is [time, value] or [time, value, in, out]");
                }
                Keyframe frame{Number(key[0], name, "a key's time"),
                               Number(key[1], name, "a key's value")};
                if (key.Size() == 4) {
                    frame.inTangent = Number(key[2], name, "a tangent");
                    frame.outTangent = Number(key[3], name, "a tangent");
                    explicitTangents = true;
                }
                frames.push_back(frame);
            }
            AnimationCurve curve(std::move(frames));
            const JsonValue* smooth = entry.Find("smooth");
            if (!explicitTangents && !(smooth && smooth->Text() == "false")) curve.SmoothTangents();
            // A missing path becomes the empty one, which Resolve takes as the root itself.
            const JsonValue* path = entry.Find("path");
            clip->curves.emplace_back(PropertyPath{path ? path->Text() : "", property->Text()},
                                      std::move(curve));
        }
    }
    if (const JsonValue* events = document.Find("events")) {
        if (!events->IsArray())
            throw AnimationError(Where(name, *events) + ": events must be a list");
        for (const JsonValue& entry : events->Items()) {
            const JsonValue* time = entry.Find("time");
            const JsonValue* function = entry.Find("function");
            if (!time || !function)
                throw AnimationError(Where(name, entry) + ": an event needs a time and a function");
            // Text and number start unset, and DispatchEvent then passes "" or 0 to a method that
            // wants one. Events stay in document order and are not sorted by time.
            AnimationEvent event{Number(*time, name, "an event's time"), function->Text(), {}, {}};
            if (const JsonValue* text = entry.Find("text")) event.text = text->Text();
            if (const JsonValue* number = entry.Find("number"))
                event.number = Number(*number, name, "an event's number");
            clip->events.push_back(std::move(event));
        }
    }
    return clip;
}

// The cache lasts as long as the program and hands out the same clip for an address, so a change
// to a loaded clip is seen by everyone who holds it. Failures are not stored: the next call for
// that address tries again.
std::shared_ptr<AnimationClip> LoadClip(std::string_view address) {
    static std::unordered_map<std::string, std::shared_ptr<AnimationClip>, OrderedHash<std::string>,
                              std::equal_to<>>
        loaded;
    if (auto found = loaded.find(address); found != loaded.end()) return found->second;
    const std::string key(address);
    const auto file = AssetDatabase::FileOf(address);
    if (!file) throw AnimationError(fmt::format("clip {}: not found", address));
    try {
        auto clip = ReadClip(AssetDatabase::ReadYaml(*file), address);
        loaded.emplace(key, clip);
        return clip;
    } catch (const AssetError& error) {
        throw AnimationError(fmt::format("clip {}: {}", address, error.what()));
    }
}

namespace {

// Degrees below which two angles are one: far under a pixel at any size the game draws.
constexpr float kSameAngle = 1e-3f;

// Position and colour letters share the same numbers: "localPosition.y" and "color.g" both give 1.
// Without a known ending the result is -1, which `bind` in Resolve refuses.
int AxisOf(std::string_view property) {
    if (property.ends_with(".x") || property.ends_with(".r")) return 0;
    if (property.ends_with(".y") || property.ends_with(".g")) return 1;
    if (property.ends_with(".z") || property.ends_with(".b")) return 2;
    if (property.ends_with(".a") || property.ends_with(".w")) return 3;
    return -1;
}

// Cuts at the last dot, so "localPosition.x" gives "localPosition" and "alpha" stays whole.
std::string_view Base(std::string_view property) {
    const size_t dot = property.rfind('.');
    return dot == std::string_view::npos ? property : property.substr(0, dot);
}

}  // namespace

// Built-in properties are tried first, then a component's field. A name whose base is one of the
// built-in vectors or "color" never reaches the field branch, so "localPosition.q" ends unbound
// instead of being looked up as a type. A failure returns the binding without a target.
PropertyBinding PropertyBinding::Resolve(SceneObject& root, const PropertyPath& property) {
    PropertyBinding binding;
    SceneObject* object = property.path.empty() ? &root : root.Find(property.path);
    if (!object) return binding;
    const std::string_view name = property.property;
    const int axis = AxisOf(name);
    const std::string_view base = Base(name);
    // Kind, axis and target are set together or not at all, because Get and Set cast the target by
    // kind and index with the axis unchecked. `axes` is the number of components:
    // "anchoredPosition.z" has axis 2 where only 0 and 1 exist, and is refused.
    const auto bind = [&](Kind kind, Object* target, int axes) {
        if (!target || axis < 0 || axis >= axes) return;
        binding._kind = kind;
        binding._axis = axis;
        binding._target = target;
    };
    if (base == "localPosition") {
        bind(Kind::LocalPosition, &object->GetTransform(), 3);
    } else if (base == "localScale") {
        bind(Kind::LocalScale, &object->GetTransform(), 3);
    } else if (base == "localEulerAngles") {
        bind(Kind::LocalEulerAngles, &object->GetTransform(), 3);
    } else if (base == "anchoredPosition" || base == "sizeDelta") {
        bind(base == "anchoredPosition" ? Kind::AnchoredPosition : Kind::SizeDelta,
             dynamic_cast<ui::RectTransform*>(&object->GetTransform()), 2);
    } else if (base == "color") {
        bind(Kind::Color, object->GetComponent<ui::Graphic>(), 4);
    } else if (name == "alpha") {
        if (auto* group = object->GetComponent<ui::CanvasGroup>()) {
            binding._kind = Kind::Alpha;
            binding._target = group;
        }
    } else if (name == "active") {
        binding._kind = Kind::Active;
        binding._target = object;
    } else if (const size_t dot = name.find('.'); dot != std::string_view::npos) {
        // "<Component>.<field>": a float field of a registered component.
        const TypeInfo* type = TypeRegistry::Find(name.substr(0, dot));
        if (!type) return binding;
        Component* component = object->GetComponent(*type);
        // The split is at the first dot, unlike in Base, so the field's name may itself hold dots.
        // The size check keeps wider floats out, because Get and Set go through a float pointer.
        const FieldInfo* field = type->FindField(name.substr(dot + 1));
        if (!component || !field || field->Type().Kind() != TypeKind::Float ||
            field->Type().Size() != sizeof(float)) {
            return binding;
        }
        binding._kind = Kind::Field;
        binding._target = component;
        binding._field = field;
    }
    return binding;
}

float PropertyBinding::Get() const {
    Object* target = _target.Get();
    if (!target) return 0.0f;
    switch (_kind) {
        case Kind::None:
            return 0.0f;
        case Kind::LocalPosition:
            return static_cast<Transform*>(target)->LocalPosition()[_axis];
        case Kind::LocalScale:
            return static_cast<Transform*>(target)->LocalScale()[_axis];
        case Kind::LocalEulerAngles:
            return static_cast<Transform*>(target)->LocalEulerAngles()[_axis];
        case Kind::AnchoredPosition:
            return static_cast<ui::RectTransform*>(target)->AnchoredPosition()[_axis];
        case Kind::SizeDelta:
            return static_cast<ui::RectTransform*>(target)->SizeDelta()[_axis];
        case Kind::Color: {
            const render::Color color = static_cast<ui::Graphic*>(target)->GetColor();
            // Steps from r by the axis, which relies on r, g, b and a lying in that order as
            // consecutive floats.
            return (&color.r)[_axis];
        }
        case Kind::Alpha:
            return static_cast<ui::CanvasGroup*>(target)->Alpha();
        case Kind::Active:
            return static_cast<SceneObject*>(target)->ActiveSelf() ? 1.0f : 0.0f;
        case Kind::Field:
            return *static_cast<float*>(_field->In(target));
    }
    return 0.0f;
}

// A binding drives a single axis, so the vector and colour cases read the whole value, change one
// component and write it back. That way separate curves for x and y do not overwrite each other.
void PropertyBinding::Set(float value) const {
    Object* target = _target.Get();
    if (!target) return;
    switch (_kind) {
        case Kind::None:
            return;
        case Kind::LocalPosition: {
            auto* transform = static_cast<Transform*>(target);
            glm::vec3 position = transform->LocalPosition();
            position[_axis] = value;
            transform->SetLocalPosition(position);
            return;
        }
        case Kind::LocalScale: {
            auto* transform = static_cast<Transform*>(target);
            glm::vec3 scale = transform->LocalScale();
            scale[_axis] = value;
            transform->SetLocalScale(scale);
            return;
        }
        // The difference is wrapped to the nearest whole turn before it is compared: 359.9995
        // against 0 is about 0.0005 apart and is left alone, while 359.9 is 0.1 apart and is
        // written.
        case Kind::LocalEulerAngles: {
            auto* transform = static_cast<Transform*>(target);
            glm::vec3 angles = transform->LocalEulerAngles();
            // The angles are read back from the rotation, a few bits off what was written: one
            // that already stands where the curve wants it is left alone, or writing it again
            // with the other two would move a held pose a little every frame.
            if (std::abs(std::remainder(angles[_axis] - value, 360.0f)) < kSameAngle) return;
            angles[_axis] = value;
            transform->SetLocalEulerAngles(angles);
            return;
        }
        case Kind::AnchoredPosition:
        case Kind::SizeDelta: {
            auto* rect = static_cast<ui::RectTransform*>(target);
            const bool position = _kind == Kind::AnchoredPosition;
            glm::vec2 size = position ? rect->AnchoredPosition() : rect->SizeDelta();
            size[_axis] = value;
            position ? rect->SetAnchoredPosition(size) : rect->SetSizeDelta(size);
            return;
        }
        case Kind::Color: {
            auto* graphic = static_cast<ui::Graphic*>(target);
            render::Color color = graphic->GetColor();
            (&color.r)[_axis] = value;
            graphic->SetColor(color);
            return;
        }
        case Kind::Alpha:
            static_cast<ui::CanvasGroup*>(target)->SetAlpha(value);
            return;
        // Only values above 0.5 switch the object on, so a curve rising from 0 to 1 flips just
        // past its halfway value, and 0.5 itself is off.
        case Kind::Active:
            static_cast<SceneObject*>(target)->SetActive(value > 0.5f);
            return;
        case Kind::Field: {
            float& field = *static_cast<float*>(_field->In(target));
            if (field == value) return;
            field = value;
            // A write through the registry tells the component, as a load does.
            static_cast<Component*>(target)->NotifyFieldsLoaded();
            return;
        }
    }
}

// Calls the named method on every component that has it, not just the first. The parameter type
// picks which part of the event is passed: a method that takes nothing ignores text and number,
// and one whose parameter is not a string, float or int is not called.
void DispatchEvent(SceneObject& object, const AnimationEvent& event) {
    for (Component* component : object.Components()) {
        const MethodInfo* method = component->GetType().FindMethod(event.function);
        if (!method) continue;
        // Caught per component, so one that throws does not keep the event from the rest.
        try {
            if (!method->argument) {
                method->invoke(component, nullptr);
            } else if (method->argument == &TypeOf<std::string>) {
                const std::string text = event.text.value_or("");
                method->invoke(component, &text);
            } else if (method->argument == &TypeOf<float>) {
                const float number = event.number.value_or(0.0f);
                method->invoke(component, &number);
            } else if (method->argument == &TypeOf<int>) {
                // The fraction is cut off toward zero: 2.9 arrives as 2 and -2.9 as -2.
                const int number = static_cast<int>(event.number.value_or(0.0f));
                method->invoke(component, &number);
            }
        } catch (...) {
            Log::CurrentException("animation event " + event.function);
        }
    }
}

}  // namespace engine::animation
