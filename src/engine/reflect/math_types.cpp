// Vectors and rotations as registered value types: read from a list of numbers ([x, y, z]) or an
// object ({x:, y:, z:}), written as a list. A rotation may be given as Euler degrees (three
// numbers) or as a quaternion (four: x, y, z, w).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/reflect/json.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {

std::optional<float> NumberAt(const JsonValue& json) {
    JsonValue parsed;
    const JsonValue* number = &json;
    // Quoted numbers are accepted here as well, so ["1", "2"] reads like [1, 2]. The parsed value
    // is declared outside this block because number points at it until the conversion below.
    if (json.IsString()) {
        try {
            parsed = JsonValue::Parse(json.Text());
        } catch (const JsonError&) {
            return std::nullopt;
        }
        number = &parsed;
    }
    const auto value = number->AsDouble();
    if (!value) return std::nullopt;
    return float(*value);
}

// Answers an error text, empty on success. The count must not exceed 4, the number of member
// names. Values go to out one by one, so an error midway leaves the earlier ones written.
std::string ReadFloats(const JsonValue& json, float* out, int count, std::string_view what) {
    static const char* names[] = {"x", "y", "z", "w"};
    if (json.IsArray()) {
        // A list must have the exact length, as its positions are all that tells the numbers
        // apart.
        if (int(json.Size()) != count)
            return "expected " + std::to_string(count) + " numbers for a " + std::string(what);
        for (int i = 0; i < count; ++i) {
            const auto value = NumberAt(json[size_t(i)]);
            if (!value) return "expected numbers for a " + std::string(what);
            out[i] = *value;
        }
        return "";
    }
    if (json.IsObject()) {
        for (int i = 0; i < count; ++i) {
            // An object may leave members out, and those keep what out already held: {y: 2} read
            // over (1, 5, 3) gives (1, 2, 3).
            if (const JsonValue* member = json.Find(names[i])) {
                const auto value = NumberAt(*member);
                if (!value) return "expected numbers for a " + std::string(what);
                out[i] = *value;
            }
        }
        return "";
    }
    return "expected a list of numbers for a " + std::string(what);
}

JsonValue WriteFloats(const float* values, int count) {
    JsonValue array = JsonValue::MakeArray();
    for (int i = 0; i < count; ++i)
        array.Push(JsonValue::NumberFromText(fmt::format("{}", values[i])));
    return array;
}

template <class V, int N>
void RegisterVector(const char* name) {
    // Each pair of V and N has its own static info, which outlives the call, as the registry is
    // given its address.
    static TypeInfo info;
    info._kind = TypeKind::Custom;
    info._name = name;
    info._fullName = name;
    info._ops = detail::OpsOf<V>();
    info._custom.read = [](void* value, const JsonValue& json) {
        // The components of a glm vector lie next to each other, so the address of the first
        // serves as an array of N floats.
        return ReadFloats(json, &(*static_cast<V*>(value))[0], N, "vector");
    };
    info._custom.write = [](const void* value, JsonValue& json) {
        json = WriteFloats(&(*static_cast<const V*>(value))[0], N);
    };
    TypeRegistry::Add(typeid(V), &info);
}

void RegisterQuaternion() {
    static TypeInfo info;
    info._kind = TypeKind::Custom;
    info._name = "Quaternion";
    info._fullName = "Quaternion";
    info._ops = detail::OpsOf<glm::quat>();
    info._custom.read = [](void* value, const JsonValue& json) -> std::string {
        // Reading into a local array leaves the rotation unchanged on an error, and members
        // missing from an object count as 0 degrees.
        float numbers[4] = {0, 0, 0, 1};
        // Only a list of exactly four is taken as a quaternion. A list of two or five gets the
        // count 3 and fails with "expected 3 numbers for a rotation".
        const int count = json.IsArray() && json.Size() == 4 ? 4 : 3;
        const std::string error = ReadFloats(json, numbers, count, "rotation");
        if (!error.empty()) return error;
        auto& rotation = *static_cast<glm::quat*>(value);
        // The glm constructor takes w first, while the data has it last, hence numbers[3] in
        // front.
        rotation = count == 4 ? glm::quat(numbers[3], numbers[0], numbers[1], numbers[2])
                              : Transform::FromEuler({numbers[0], numbers[1], numbers[2]});
        return "";
    };
    info._custom.write = [](const void* value, JsonValue& json) {
        const auto& q = *static_cast<const glm::quat*>(value);
        // Written as x, y, z, w, the order the reader expects, so the identity becomes [0, 0, 0,
        // 1] and no Euler conversion is involved.
        const float numbers[4] = {q.x, q.y, q.z, q.w};
        json = WriteFloats(numbers, 4);
    };
    TypeRegistry::Add(typeid(glm::quat), &info);
}

// Registration happens as a side effect of initializing this constant. The order against
// initializers in other source files is not fixed, so they cannot count on these types being
// registered yet.
const bool registered = [] {
    RegisterVector<glm::vec2, 2>("Vector2");
    RegisterVector<glm::vec3, 3>("Vector3");
    RegisterVector<glm::vec4, 4>("Vector4");
    RegisterQuaternion();
    return true;
}();

}  // namespace
}  // namespace engine
