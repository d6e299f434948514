// The decimal number as a registered value type, "System.Decimal": read from a JSON number or
// a text of digits, written as a JSON number with its scale ("1.50").
#include "engine/base/decimal.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"

namespace engine {
namespace {

const bool registered = [] {
    static TypeInfo info;
    info._kind = TypeKind::Custom;
    info._name = "Decimal";
    info._fullName = "System.Decimal";
    info._ops = detail::OpsOf<Decimal>();
    info._custom.read = [](void* value, const JsonValue& json) -> std::string {
        if (!json.IsNumber() && !json.IsString()) return "expected a decimal number";
        const Parsed<Decimal> parsed = Decimal::Parse(json.Text(), Groups::Refused);
        if (parsed.status == ParseStatus::Overflow) return "a decimal number out of range";
        if (!parsed) return "expected a decimal number";
        *static_cast<Decimal*>(value) = parsed.value;
        return "";
    };
    info._custom.write = [](const void* value, JsonValue& json) {
        json = JsonValue::NumberFromText(static_cast<const Decimal*>(value)->ToText());
    };
    TypeRegistry::Add(typeid(Decimal), &info);
    return true;
}();

}  // namespace
}  // namespace engine
