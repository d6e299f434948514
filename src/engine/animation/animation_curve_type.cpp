// Curves as a registered value type, for prefabs and data assets: a list of keys, each
// [time, value] (slopes smoothed through the neighbours) or [time, value, in, out]. Written with
// their slopes.
#include <fmt/format.h>

#include "engine/animation/animation_curve.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/number_parse.h"

namespace engine::animation {
namespace {

/// A number, or YAML's unquoted text of one.
std::optional<double> NumberIn(const JsonValue& value) {
    if (const auto number = value.AsDouble()) return number;
    // A quoted number is text and stays refused; only a plain scalar is parsed.
    if (!value.IsString() || !value.IsPlainScalar()) return std::nullopt;
    return TryParseNumber<double>(value.Text(), Groups::Refused);
}

// Parses into a list of its own and assigns the curve last, so an error part way leaves the old
// curve whole.
std::string ReadCurve(void* value, const JsonValue& json) {
    auto& curve = *static_cast<AnimationCurve*>(value);
    if (!json.IsArray()) return "expected a curve: a list of [time, value] keys";
    std::vector<Keyframe> keys;
    bool explicitTangents = false;
    for (const JsonValue& key : json.Items()) {
        if (!key.IsArray() || (key.Size() != 2 && key.Size() != 4))
            return "a curve key is [time, value] or [time, value, in, out]";
        float numbers[4] = {0, 0, 0, 0};
        for (size_t i = 0; i < key.Size(); ++i) {
            const auto number = NumberIn(key[i]);
            if (!number)
                return fmt::format("a curve key holds \"{}\", not a number", key[i].Text());
            numbers[i] = static_cast<float>(*number);
        }
        // One four-number key turns smoothing off for the whole list: in [[0, 0], [1, 2, 0, 0]]
        // the first key keeps slopes of 0.
        explicitTangents = explicitTangents || key.Size() == 4;
        keys.push_back({numbers[0], numbers[1], numbers[2], numbers[3]});
    }
    // The constructor sorts the keys, which must come before SmoothTangents, since that reads each
    // key's neighbours.
    curve = AnimationCurve(std::move(keys));
    if (!explicitTangents) curve.SmoothTangents();
    return "";
}

// Writes four numbers for each key, so that reading back takes the slopes as given and does not
// smooth them again.
void WriteCurve(const void* value, JsonValue& json) {
    json = JsonValue::MakeArray();
    for (const Keyframe& key : static_cast<const AnimationCurve*>(value)->Keys()) {
        JsonValue entry = JsonValue::MakeArray();
        for (const float number : {key.time, key.value, key.inTangent, key.outTangent})
            entry.Push(JsonValue(static_cast<double>(number)));
        json.Push(std::move(entry));
    }
}

// Runs during static initialisation; info is static so that the address handed to Add outlives
// this lambda.
const bool registered = [] {
    static TypeInfo info;
    info._kind = TypeKind::Custom;
    info._name = "AnimationCurve";
    info._fullName = "AnimationCurve";
    info._ops = detail::OpsOf<AnimationCurve>();
    info._custom.read = ReadCurve;
    info._custom.write = WriteCurve;
    TypeRegistry::Add(typeid(AnimationCurve), &info);
    return true;
}();

}  // namespace
}  // namespace engine::animation
