// Class references as a registered value type: written as the class's full name.
#include "engine/reflect/type_reference.h"

#include "engine/reflect/json.h"

namespace engine {

// Looks the name up afresh on each call: the full name first, then a short name if exactly one
// class has it.
const TypeInfo* TypeReference::Type() const {
    if (typeName.empty()) return nullptr;
    return TypeRegistry::Find(typeName);
}

namespace {

// An empty result means success. The name is not checked here, so an unknown class reads without
// error and shows up later as a null Type().
std::string ReadReference(void* value, const JsonValue& json) {
    if (!json.IsString()) return "expected a class name as text";
    static_cast<TypeReference*>(value)->typeName = json.Text();
    return "";
}

void WriteReference(const void* value, JsonValue& json) {
    json = JsonValue(static_cast<const TypeReference*>(value)->typeName);
}

const bool registered = [] {
    // Static, because the registry keeps its address.
    static TypeInfo info;
    info._kind = TypeKind::Custom;
    info._name = "TypeReference";
    info._fullName = "TypeReference";
    info._ops = detail::OpsOf<TypeReference>();
    info._custom.read = ReadReference;
    info._custom.write = WriteReference;
    TypeRegistry::Add(typeid(TypeReference), &info);
    return true;
}();

}  // namespace
}  // namespace engine
