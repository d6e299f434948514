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

std::shared_ptr<AnimationClip> ReadClip(const JsonValue& document, std::string_view name) {
    if (!document.IsObject())
        throw AnimationError(fmt::format("clip {}: expected keys length, curves, events", name));
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    if (const JsonValue* length = document.Find("length"))
        clip->length = Number(*length, name, "length");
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
            AnimationEvent event{Number(*time, name, "an event's time"), function->Text(), {}, {}};
            if (const JsonValue* text = entry.Find("text")) event.text = text->Text();
            if (const JsonValue* number = entry.Find("number"))
                event.number = Number(*number, name, "an event's number");
            clip->events.push_back(std::move(event));
        }
    }
    return clip;
}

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

int AxisOf(std::string_view property) {
    if (property.ends_with(".x") || property.ends_with(".r")) return 0;
    if (property.ends_with(".y") || property.ends_with(".g")) return 1;
    if (property.ends_with(".z") || property.ends_with(".b")) return 2;
    if (property.ends_with(".a") || property.ends_with(".w")) return 3;
    return -1;
}

std::string_view Base(std::string_view property) {
    const size_t dot = property.rfind('.');
    return dot == std::string_view::npos ? property : property.substr(0, dot);
}

}  // namespace

PropertyBinding PropertyBinding::Resolve(SceneObject& root, const PropertyPath& property) {
    PropertyBinding binding;
    SceneObject* object = property.path.empty() ? &root : root.Find(property.path);
    if (!object) return binding;
    Ref<Transform> transform(&object->GetTransform());
    const std::string_view name = property.property;
    const int axis = AxisOf(name);
    const std::string_view base = Base(name);
    using Vec3Get = glm::vec3 (Transform::*)() const;
    using Vec3Set = void (Transform::*)(glm::vec3);
    const auto vector3 = [&](Vec3Get get, Vec3Set set) {
        if (axis < 0 || axis > 2) return;
        binding._get = [transform, get, axis] {
            return transform ? (transform.Get()->*get)()[axis] : 0.0f;
        };
        binding._set = [transform, get, set, axis](float v) {
            if (Transform* t = transform.Get()) {
                glm::vec3 value = (t->*get)();
                value[axis] = v;
                (t->*set)(value);
            }
        };
    };
    if (base == "localPosition") {
        vector3(&Transform::LocalPosition, &Transform::SetLocalPosition);
    } else if (base == "localScale") {
        vector3(&Transform::LocalScale, &Transform::SetLocalScale);
    } else if (base == "localEulerAngles") {
        if (axis < 0 || axis > 2) return binding;
        binding._get = [transform, axis] {
            return transform ? transform.Get()->LocalEulerAngles()[axis] : 0.0f;
        };
        binding._set = [transform, axis](float v) {
            Transform* t = transform.Get();
            if (!t) return;
            glm::vec3 angles = t->LocalEulerAngles();
            // The angles are read back from the rotation, a few bits off what was written: one
            // that already stands where the curve wants it is left alone, or writing it again
            // with the other two would move a held pose a little every frame.
            if (std::abs(std::remainder(angles[axis] - v, 360.0f)) < kSameAngle) return;
            angles[axis] = v;
            t->SetLocalEulerAngles(angles);
        };
    } else if (base == "anchoredPosition" || base == "sizeDelta") {
        Ref<ui::RectTransform> rect(dynamic_cast<ui::RectTransform*>(&object->GetTransform()));
        if (!rect || axis < 0 || axis > 1) return binding;
        const bool position = base == "anchoredPosition";
        binding._get = [rect, position, axis] {
            if (!rect) return 0.0f;
            return (position ? rect->AnchoredPosition() : rect->SizeDelta())[axis];
        };
        binding._set = [rect, position, axis](float v) {
            ui::RectTransform* r = rect.Get();
            if (!r) return;
            glm::vec2 value = position ? r->AnchoredPosition() : r->SizeDelta();
            value[axis] = v;
            position ? r->SetAnchoredPosition(value) : r->SetSizeDelta(value);
        };
    } else if (base == "color") {
        Ref<ui::Graphic> graphic(object->GetComponent<ui::Graphic>());
        if (!graphic || axis < 0) return binding;
        binding._get = [graphic, axis] {
            if (!graphic) return 0.0f;
            const render::Color color = graphic->GetColor();
            return (&color.r)[axis];
        };
        binding._set = [graphic, axis](float v) {
            if (!graphic) return;
            render::Color color = graphic->GetColor();
            (&color.r)[axis] = v;
            graphic->SetColor(color);
        };
    } else if (name == "alpha") {
        Ref<ui::CanvasGroup> group(object->GetComponent<ui::CanvasGroup>());
        if (!group) return binding;
        binding._get = [group] { return group ? group->Alpha() : 0.0f; };
        binding._set = [group](float v) {
            if (group) group->SetAlpha(v);
        };
    } else if (name == "active") {
        Ref<SceneObject> target(object);
        binding._get = [target] { return target && target->ActiveSelf() ? 1.0f : 0.0f; };
        binding._set = [target](float v) {
            if (target) target->SetActive(v > 0.5f);
        };
    } else if (const size_t dot = name.find('.'); dot != std::string_view::npos) {
        // "<Component>.<field>": a float field of a registered component.
        const TypeInfo* type = TypeRegistry::Find(name.substr(0, dot));
        if (!type) return binding;
        Component* component = object->GetComponent(*type);
        const FieldInfo* field = type->FindField(name.substr(dot + 1));
        if (!component || !field || field->Type().Kind() != TypeKind::Float ||
            field->Type().Size() != sizeof(float)) {
            return binding;
        }
        Ref<Component> holder(component);
        binding._get = [holder, field] {
            return holder ? *static_cast<float*>(field->In(holder.Get())) : 0.0f;
        };
        binding._set = [holder, field](float v) {
            Component* target = holder.Get();
            if (!target) return;
            float& value = *static_cast<float*>(field->In(target));
            if (value == v) return;
            value = v;
            // A write through the registry tells the component, as a load does.
            target->NotifyFieldsLoaded();
        };
    }
    return binding;
}

void DispatchEvent(SceneObject& object, const AnimationEvent& event) {
    for (Component* component : object.Components()) {
        const MethodInfo* method = component->GetType().FindMethod(event.function);
        if (!method) continue;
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
                const int number = static_cast<int>(event.number.value_or(0.0f));
                method->invoke(component, &number);
            }
        } catch (...) {
            Log::CurrentException("animation event " + event.function);
        }
    }
}

}  // namespace engine::animation
