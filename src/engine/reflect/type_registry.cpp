/*
 * Keeps one process-wide table of types and answers lookups by C++ type, full name or short name.
 * Registrations made during static initialisation fill it through Add, which stores pointers
 * without owning them. Types asked for without a registration get a field-less record in a
 * separate map, so name lookups and listings do not see them. The TypeInfo queries walk from a
 * class to its bases, reaching other types through getters that are resolved when called.
 */
#include "engine/reflect/type_registry.h"

#include <cctype>
#include <map>
#include <mutex>
#include <unordered_map>

#include "engine/object/object.h"

namespace engine {
namespace {

struct Registry {
    std::unordered_map<std::type_index, TypeInfo*> byCppType;
    std::map<std::string, TypeInfo*, std::less<>> byFullName;
    std::map<std::string, std::vector<TypeInfo*>, std::less<>> byShortName;
    std::vector<TypeInfo*> all;
    // Owns its records through pointers, so references handed out stay valid when the map
    // rehashes.
    std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> unregistered;
};

// Built on first use, so static initialisers in other source files can register in whatever order
// they run. It is not destroyed at exit, which keeps it usable from static destructors.
Registry& TheRegistry() {
    static Registry* registry = new Registry();
    return *registry;
}

}  // namespace

// Turns "::" into "." and capitalises the first letter of each part: "engine::Object" gives
// "Engine.Object". Anonymous namespaces are dropped from the result.
std::string detail::DottedName(std::string_view cppName) {
    std::string out;
    bool startOfPart = true;
    for (size_t i = 0; i < cppName.size(); ++i) {
        if (cppName.substr(i, 2) == "::") {
            out += '.';
            ++i;
            startOfPart = true;
            continue;
        }
        const char c = cppName[i];
        out += startOfPart ? char(std::toupper(static_cast<unsigned char>(c))) : c;
        startOfPart = false;
    }
    const std::string anonymous = "(anonymous namespace).";
    for (size_t at; (at = out.find(anonymous)) != std::string::npos;)
        out.erase(at, anonymous.size());
    const std::string anonymousCapital = "(Anonymous namespace).";
    for (size_t at; (at = out.find(anonymousCapital)) != std::string::npos;) {
        out.erase(at, anonymousCapital.size());
    }
    return out;
}

// The search for the last "::" stops at the first '<', so qualifiers inside template arguments do
// not count: "a::B<c::D>" gives "B<c::D>", not "D>".
std::string detail::ShortName(std::string_view cppName) {
    const size_t template_start = cppName.find('<');
    const std::string_view head = cppName.substr(0, template_start);
    const size_t colon = head.rfind("::");
    return std::string(colon == std::string_view::npos ? cppName : cppName.substr(colon + 2));
}

const TypeInfo& detail::UnregisteredType(std::type_index type, std::string_view name) {
    Registry& registry = TheRegistry();
    auto& slot = registry.unregistered[type];
    if (!slot) {
        slot = std::make_unique<TypeInfo>();
        slot->_name = ShortName(name);
        slot->_fullName = DottedName(name);
    }
    return *slot;
}

// The names are used as keys here, so they must be final before the call. A second type with the
// same full name replaces the first in that map, while short names collect every type added.
void TypeRegistry::Add(std::type_index cppType, TypeInfo* type) {
    Registry& registry = TheRegistry();
    registry.byCppType[cppType] = type;
    registry.byFullName[type->_fullName] = type;
    registry.byShortName[type->_name].push_back(type);
    registry.all.push_back(type);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    if (const TypeInfo* full = FindByFullName(name)) return full;
    const Registry& registry = TheRegistry();
    const auto found = registry.byShortName.find(name);
    // A short name shared by several types is refused rather than settled by registration order;
    // WhyNotFound then lists the candidates.
    if (found == registry.byShortName.end() || found->second.size() != 1) return nullptr;
    return found->second.front();
}

// Meant for a name that Find has just failed on: a short name with a single match is also reported
// as unknown here.
std::string TypeRegistry::WhyNotFound(std::string_view name) {
    const Registry& registry = TheRegistry();
    const auto found = registry.byShortName.find(name);
    if (found == registry.byShortName.end() || found->second.size() < 2)
        return "unknown type '" + std::string(name) + "'";
    std::string candidates;
    for (const TypeInfo* type : found->second) {
        if (!candidates.empty()) candidates += " or ";
        candidates += type->FullName();
    }
    return "ambiguous type name '" + std::string(name) + "' (" + candidates + ")";
}

const TypeInfo* TypeRegistry::FindByFullName(std::string_view fullName) {
    const Registry& registry = TheRegistry();
    const auto found = registry.byFullName.find(fullName);
    return found == registry.byFullName.end() ? nullptr : found->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    const Registry& registry = TheRegistry();
    const auto found = registry.byCppType.find(type);
    return found == registry.byCppType.end() ? nullptr : found->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    return {TheRegistry().all.begin(), TheRegistry().all.end()};
}

// The result includes the base itself when it is registered, since IsA holds for the type itself.
std::vector<const TypeInfo*> TypeRegistry::DerivedFrom(const TypeInfo& base) {
    std::vector<const TypeInfo*> found;
    for (const TypeInfo* type : TheRegistry().all) {
        if (type->IsA(base)) found.push_back(type);
    }
    return found;
}

std::vector<const TypeInfo*> TypeInfo::Interfaces() const {
    std::vector<const TypeInfo*> interfaces;
    for (TypeGetter getter : _interfaces) interfaces.push_back(&getter());
    return interfaces;
}

std::vector<const TypeInfo*> TypeInfo::GenericArguments() const {
    std::vector<const TypeInfo*> arguments;
    for (TypeGetter getter : _genericArguments) arguments.push_back(&getter());
    return arguments;
}

// Types are compared by address, so this relies on one TypeInfo per class. Interfaces are searched
// at each level of the base chain, along with their own bases.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* type = this; type; type = type->Base()) {
        if (type == &other) return true;
        for (TypeGetter getter : type->_interfaces) {
            if (getter().IsA(other)) return true;
        }
    }
    return false;
}

const std::vector<const FieldInfo*>& TypeInfo::Fields() const {
    // Records may be read on worker threads; the list is made once, under a lock.
    static std::recursive_mutex mutex;  // the list of a base is made under the same lock
    std::lock_guard lock(mutex);
    if (!_allFieldsKnown) {
        _allFields.clear();
        // Base fields come first. The recursive call takes the same mutex again on this thread,
        // which is why it is recursive.
        if (const TypeInfo* base = Base()) _allFields = base->Fields();
        // These pointers lead into _fields, so no field may be added once the list has been made.
        for (const FieldInfo& field : _fields) _allFields.push_back(&field);
        _allFieldsKnown = true;
    }
    return _allFields;
}

// The nearest class wins, so a derived field hides a base field of the same name, although
// Fields() lists both.
const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    for (const TypeInfo* type = this; type; type = type->Base()) {
        for (const FieldInfo& field : type->_fields) {
            if (field.name == name) return &field;
        }
    }
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
    for (const TypeInfo* type = this; type; type = type->Base()) {
        for (const MethodInfo& method : type->_methods) {
            if (method.name == name) return &method;
        }
    }
    return nullptr;
}

std::optional<int64_t> TypeInfo::EnumValueOf(std::string_view name) const {
    for (const EnumValue& value : _enumValues) {
        if (value.name == name) return value.value;
    }
    return std::nullopt;
}

// When several names share a value, the first registered one is returned; an unknown value gives
// an empty view.
std::string_view TypeInfo::EnumNameOf(int64_t value) const {
    for (const EnumValue& entry : _enumValues) {
        if (entry.value == value) return entry.name;
    }
    return {};
}

int TypeInfo::ExecutionOrder() const {
    for (const TypeInfo* type = this; type; type = type->Base()) {
        // An order explicitly set to 0 still counts as set and overrides the one from a base.
        if (type->_executionOrder) return *type->_executionOrder;
    }
    return 0;
}

void TypeInfo::AfterRead(void* value) const {
    // Base hooks run first, so a derived hook can rely on the inherited part being finished.
    if (const TypeInfo* base = Base()) base->AfterRead(value);
    if (_afterRead) _afterRead(value);
}

// The explicit name replaces the derived "Engine.Object" before the type is indexed.
REGISTER_TYPE(Object) { type.FullName("Object").Field("name", &Object::_name, FieldFlags::Hidden); }

}  // namespace engine
