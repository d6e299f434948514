// A JSON tree as a registered value type, for fields that hold any JSON value (a filter of mixed
// values, an untyped payload): read and written as it stands, null included.
#include "engine/reflect/json.h"

namespace engine {
namespace {

std::string ReadTree(void* value, const JsonValue& json) {
    *static_cast<JsonValue*>(value) = json;
    return "";
}

void WriteTree(const void* value, JsonValue& json) { json = *static_cast<const JsonValue*>(value); }

const bool registered = [] {
    static TypeInfo info;
    info._kind = TypeKind::Custom;
    info._name = "JsonValue";
    info._fullName = "JsonValue";
    info._ops = detail::OpsOf<JsonValue>();
    info._custom.read = ReadTree;
    info._custom.write = WriteTree;
    TypeRegistry::Add(typeid(JsonValue), &info);
    return true;
}();

}  // namespace
}  // namespace engine
