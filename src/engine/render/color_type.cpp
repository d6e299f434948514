// Colours as a registered value type, for prefabs and data: "#RRGGBB" or "#RRGGBBAA" text, or a
// list of three or four numbers in [0, 1]. Written as text.
#include <fmt/format.h>

#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/color.h"

namespace engine::render {
namespace {

// The target is assigned only once the whole input has been accepted, so a failed read leaves the
// caller's colour as it was.
std::string ReadColor(void* value, const JsonValue& json) {
    auto& color = *static_cast<Color*>(value);
    if (json.IsString()) {
        const auto parsed = Color::FromHex(json.Text());
        if (!parsed)
            return fmt::format("expected a colour like \"#1E2A5A\", not \"{}\"", json.Text());
        color = *parsed;
        return "";
    }
    if (json.IsArray() && (json.Size() == 3 || json.Size() == 4)) {
        // Alpha starts at 1, so a list of three numbers gives an opaque colour: [1, 0.5, 0]
        // becomes (1, 0.5, 0, 1).
        float channels[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < json.Size(); ++i) {
            const auto number = json[i].AsDouble();
            if (!number || *number < 0 || *number > 1)
                return "expected colour channels between 0 and 1";
            channels[i] = static_cast<float>(*number);
        }
        color = {channels[0], channels[1], channels[2], channels[3]};
        return "";
    }
    return "expected a colour: \"#RRGGBB\" or a list of channels";
}

void WriteColor(const void* value, JsonValue& json) {
    // Red sits in the lowest byte of the packed value, so 0xFF5E4DFF is written as "#FF4D5EFF".
    // Alpha is written even when opaque, and each channel keeps only 8 bits.
    const uint32_t packed = static_cast<const Color*>(value)->ToRgba8();
    json = JsonValue(fmt::format("#{:02X}{:02X}{:02X}{:02X}", packed & 255, (packed >> 8) & 255,
                                 (packed >> 16) & 255, packed >> 24));
}

// Color has its own text form, so its TypeInfo is filled by hand and not field by field as
// Color32's is. The lambda runs for its side effect during static initialisation, and `info` is
// static because the registry is handed its address.
const bool registered = [] {
    static TypeInfo info;
    info._kind = TypeKind::Custom;
    info._name = "Color";
    info._fullName = "Color";
    info._ops = detail::OpsOf<Color>();
    info._custom.read = ReadColor;
    info._custom.write = WriteColor;
    TypeRegistry::Add(typeid(Color), &info);
    return true;
}();

}  // namespace

REGISTER_TYPE(Color32) {
    type.FullName("Color32");
    type.Field("r", &Color32::r);
    type.Field("g", &Color32::g);
    type.Field("b", &Color32::b);
    type.Field("a", &Color32::a);
}

}  // namespace engine::render
