/*
 * Lists and finds the registered fields, properties and methods of a type, packs their values into
 * ClassFieldsData records, and writes properties with conversion between simple kinds. The listing
 * methods walk the type and its bases in two nested loops, filter by flags and ignored names, and
 * hand the address of each value to MemberData. WriteProperty goes through Convert, which uses a
 * double from AsNumber as the common middle form. The only state kept between calls is the name
 * cache in GetTypeFromString, guarded by a mutex.
 */
#include "extensions/introspection/introspection_extensions.h"

#include <algorithm>
#include <mutex>

#include "engine/base/ordered_map.h"
#include "engine/text/number_parse.h"
#include "extensions/collections/element_text.h"

namespace pellwick::extensions {
namespace {

bool Ignored(const IntrospectionExtensions::Names& ignore, std::string_view name) {
    return std::find(ignore.begin(), ignore.end(), name) != ignore.end();
}

/// Reads a number, boolean or text value as a double, for conversion.
std::optional<double> AsNumber(const engine::TypeInfo& type, const void* value) {
    using K = engine::TypeKind;
    // The kind and size pick the C++ type the pointer is read as, so value must point to a live
    // object of exactly that type. Enums, references, vectors and lists have no number and give
    // nullopt.
    switch (type.Kind()) {
        case K::Bool:
            return *static_cast<const bool*>(value) ? 1.0 : 0.0;
        case K::Int:
            switch (type.Size()) {
                case 1:
                    return *static_cast<const int8_t*>(value);
                case 2:
                    return *static_cast<const int16_t*>(value);
                case 4:
                    return *static_cast<const int32_t*>(value);
                default:
                    // A double holds whole numbers exactly up to 2^53, so 9007199254740993 comes
                    // out as 9007199254740992.
                    return static_cast<double>(*static_cast<const int64_t*>(value));
            }
        case K::UInt:
            switch (type.Size()) {
                case 1:
                    return *static_cast<const uint8_t*>(value);
                case 2:
                    return *static_cast<const uint16_t*>(value);
                case 4:
                    return *static_cast<const uint32_t*>(value);
                default:
                    return static_cast<double>(*static_cast<const uint64_t*>(value));
            }
        case K::Float:
            return type.Size() == 4 ? *static_cast<const float*>(value)
                                    : *static_cast<const double*>(value);
        case K::String:
            // Text that does not parse gives nullopt, which Convert reports as a failed
            // conversion.
            return engine::TryParseNumber<double>(*static_cast<const std::string*>(value));
        default:
            return std::nullopt;
    }
}

// The cast drops the fraction, so 3.9 is stored as 3 and -3.9 as -3 in an integer slot. The slot
// must already hold a T.
template <class T>
void Store(void* slot, double number) {
    *static_cast<T*>(slot) = static_cast<T>(number);
}

}  // namespace

ClassFieldsData IntrospectionExtensions::MemberData(const std::string& name,
                                                   const engine::TypeInfo& type, const void* value) {
    ClassFieldsData data;
    data.name = name;
    // Must come before the SetValue calls below, which choose their slot from this type.
    data.SetType(&type);
    // A kind that no branch below handles, such as a list, keeps this empty, so its record reads
    // back as an empty any and prints "null".
    data._otherTypes = std::any();
    const std::optional<double> number = AsNumber(type, value);
    using K = engine::TypeKind;
    // Text is tested by kind before any test of number, because "12" also parses as a number and
    // would otherwise be stored as one.
    if (type.Kind() == K::String) {
        data.SetValue(*static_cast<const std::string*>(value));
    } else if (type.Kind() == K::Bool) {
        data.SetValue(*static_cast<const bool*>(value));
    } else if (type.Kind() == K::Float && type.Size() == 4) {
        data.SetValue(*static_cast<const float*>(value));
    } else if (number && type.Kind() == K::Float) {
        data.SetValue(*number);
    } else if (number && type.Kind() == K::Int && type.Size() == 8) {
        // Read from the member itself rather than from number, which keeps all 64 bits.
        data.SetValue(*static_cast<const int64_t*>(value));
    } else if (number && type.Kind() == K::UInt && type.Size() == 4) {
        data.SetValue(*static_cast<const uint32_t*>(value));
    } else if (number) {
        // Integers of 1 or 2 bytes arrive here and are kept as int32_t in _otherTypes, while a
        // signed one of 4 bytes also fills _int.
        data.SetValue(static_cast<int32_t>(*number));
    } else if (type.FullName() == "Vector2") {
        data.SetValue(*static_cast<const glm::vec2*>(value));
    } else if (type.FullName() == "Vector3") {
        data.SetValue(*static_cast<const glm::vec3*>(value));
    } else if (type.Kind() == K::Enum) {
        // SetValue fills _enum just for C++ enum types, and here only the size is known, so the
        // slot is written directly. The signed reads extend the sign: a stored byte of 255 becomes
        // -1.
        switch (type.Size()) {
            case 1:
                data._enum = *static_cast<const int8_t*>(value);
                break;
            case 2:
                data._enum = *static_cast<const int16_t*>(value);
                break;
            case 4:
                data._enum = *static_cast<const int32_t*>(value);
                break;
            default:
                data._enum = *static_cast<const int64_t*>(value);
                break;
        }
        // SetValue was bypassed, so the copy it would have made in _otherTypes is made here.
        data._otherTypes = data._enum;
    } else if (type.Kind() == K::Ref) {
        data.SetValue(engine::Ref<engine::Object>(type.RefValue().get(value)));
    }
    return data;
}

bool IntrospectionExtensions::Reports(const engine::FieldInfo& field, const engine::TypeInfo& level,
                                      const engine::TypeInfo& declaring, BindingFlags flags) {
    if (!Has(flags, BindingFlags::Instance)) return false;
    // A public field passes at the level that declares it and at each level that inherits it, so
    // the callers' double walk meets it several times.
    const bool isPublic = !engine::HasFlag(field.flags, engine::FieldFlags::Hidden);
    if (isPublic) return Has(flags, BindingFlags::Public);
    // A non-public field shows only at the level that declares it.
    return Has(flags, BindingFlags::NonPublic) && &level == &declaring;
}

// Public fields repeat once per inheriting level. For C deriving from B deriving from A, with one
// public field each named c, b and a, the result is c, b, a, b, a, a; were b non-public and its
// flag set, it would appear once. The object must really be of the given type, since its members
// are read by address.
std::vector<ClassFieldsData> IntrospectionExtensions::GetAllFields(const void* obj,
                                                                   const engine::TypeInfo& type,
                                                                   BindingFlags flag,
                                                                   const Names& fieldsToIgnore) {
    std::vector<ClassFieldsData> result;
    if (!obj) return result;
    for (const engine::TypeInfo* level = &type; level; level = level->Base()) {
        // Each level reports its own fields after those it inherits, as the registry lists them.
        for (const engine::TypeInfo* declaring = level; declaring; declaring = declaring->Base()) {
            for (const engine::FieldInfo& field : declaring->_fields) {
                if (!Reports(field, *level, *declaring, flag) ||
                    Ignored(fieldsToIgnore, field.name))
                    continue;
                result.push_back(MemberData(field.name, field.Type(), field.In(obj)));
            }
        }
    }
    return result;
}

std::vector<ClassFieldsData> IntrospectionExtensions::GetPublicFields(const void* obj,
                                                                      const engine::TypeInfo& type,
                                                                      BindingFlags flag,
                                                                      const Names& fieldsToIgnore) {
    // The flags alone decide whether non-public fields come along.
    return GetAllFields(obj, type, flag, fieldsToIgnore);
}

std::vector<const engine::MethodInfo*> IntrospectionExtensions::GetAllMethods(
    const engine::TypeInfo& type, BindingFlags flag, const Names& methodsToIgnore) {
    std::vector<const engine::MethodInfo*> result;
    // Methods are listed for Instance together with Public; without either flag the result is
    // empty.
    if (!Has(flag, BindingFlags::Instance) || !Has(flag, BindingFlags::Public)) return result;
    for (const engine::TypeInfo* level = &type; level; level = level->Base()) {
        for (const engine::TypeInfo* declaring = level; declaring; declaring = declaring->Base()) {
            for (const engine::MethodInfo& method : declaring->_methods) {
                // The pointers refer to the type's own records, not copies. An inherited method
                // appears again for each further level, as public fields do.
                if (!Ignored(methodsToIgnore, method.name)) result.push_back(&method);
            }
        }
    }
    return result;
}

std::vector<const engine::MethodInfo*> IntrospectionExtensions::GetPublicMethods(
    const engine::TypeInfo& type, BindingFlags flag, const Names& methodsToIgnore) {
    return GetAllMethods(type, flag, methodsToIgnore);
}

const engine::FieldInfo* IntrospectionExtensions::GetSpecificField(const engine::TypeInfo& type,
                                                                   std::string_view name,
                                                                   BindingFlags bindingFlags) {
    for (const engine::TypeInfo* level = &type; level; level = level->Base()) {
        for (const engine::TypeInfo* declaring = level; declaring; declaring = declaring->Base()) {
            for (const engine::FieldInfo& field : declaring->_fields) {
                // The first reported match wins, which is not always the nearest one. With both
                // visibility flags, a hidden x in the middle class B and a public x in its base A,
                // a search from C finds A's x: at level C the hidden one is skipped, and the walk
                // reaches A before B becomes the level.
                if (field.name == name && Reports(field, *level, *declaring, bindingFlags))
                    return &field;
            }
        }
    }
    return nullptr;
}

std::vector<ClassFieldsData> IntrospectionExtensions::GetAllProperties(
    const void* obj, const engine::TypeInfo& type, BindingFlags flag, const Names& propertiesToIgnore) {
    std::vector<ClassFieldsData> result;
    if (!obj || !Has(flag, BindingFlags::Instance) || !Has(flag, BindingFlags::Public)) return result;
    for (const engine::TypeInfo* level = &type; level; level = level->Base()) {
        for (const engine::TypeInfo* declaring = level; declaring; declaring = declaring->Base()) {
            for (const engine::PropertyInfo& property : declaring->OwnProperties()) {
                if (Ignored(propertiesToIgnore, property.name)) continue;
                const engine::TypeInfo& propertyType = property.Type();
                // The getter writes into a temporary of the property's type; a type that cannot
                // create one is passed over without an entry.
                void* value = propertyType.Create();
                if (!value) continue;
                try {
                    // The getter of an inherited property runs once for each level that lists it,
                    // so its cost and side effects repeat.
                    property.get(obj, value);
                    result.push_back(MemberData(property.name, propertyType, value));
                } catch (...) {
                    // The temporary is owned here, so it is destroyed on this path too before the
                    // exception goes on.
                    propertyType.Destroy(value);
                    throw;
                }
                propertyType.Destroy(value);
            }
        }
    }
    return result;
}

std::vector<ClassFieldsData> IntrospectionExtensions::GetPublicProperties(
    const void* obj, const engine::TypeInfo& type, BindingFlags flag, const Names& propertiesToIgnore) {
    return GetAllProperties(obj, type, flag, propertiesToIgnore);
}

const engine::PropertyInfo* IntrospectionExtensions::GetSpecificProperty(const engine::TypeInfo& type,
                                                                         std::string_view name,
                                                                         BindingFlags bindingFlags) {
    if (!Has(bindingFlags, BindingFlags::Instance) || !Has(bindingFlags, BindingFlags::Public)) return nullptr;
    for (const engine::TypeInfo* level = &type; level; level = level->Base()) {
        for (const engine::PropertyInfo& property : level->OwnProperties()) {
            // One walk is enough for a single result, and the property nearest to the type hides
            // one of the same name in a base.
            if (property.name == name) return &property;
        }
    }
    return nullptr;
}

void IntrospectionExtensions::WriteProperty(const engine::PropertyInfo& property, void* obj,
                                            const engine::TypeInfo& source, const void* value) {
    if (!property.set) throw std::logic_error("the property '" + property.name + "' cannot be written");
    const engine::TypeInfo& target = property.Type();
    // Type records are compared by address, so the same type skips conversion and the value
    // reaches the setter unchanged.
    if (&target == &source) {
        property.set(obj, value);
        return;
    }
    void* converted = target.Create();
    if (!converted) throw std::bad_cast();
    try {
        // A failed conversion throws before the setter runs, so the object keeps its old value. An
        // exception from here or from the setter passes through the catch below, which frees the
        // temporary.
        if (!Convert(target, converted, source, value)) throw std::bad_cast();
        property.set(obj, converted);
    } catch (...) {
        target.Destroy(converted);
        throw;
    }
    target.Destroy(converted);
}

const engine::MethodInfo* IntrospectionExtensions::GetSpecificMethod(const engine::TypeInfo& type,
                                                                     std::string_view name,
                                                                     BindingFlags bindingFlags) {
    // The list begins with the type's own methods, so a redeclared method is found before the one
    // in a base, and of several overloads the first registered is returned.
    for (const engine::MethodInfo* method : GetAllMethods(type, bindingFlags)) {
        if (method->name == name) return method;
    }
    return nullptr;
}

bool IntrospectionExtensions::Convert(const engine::TypeInfo& target, void* slot,
                                      const engine::TypeInfo& source, const void* value) {
    using K = engine::TypeKind;
    if (target.Kind() == K::String) {
        const std::optional<double> number = AsNumber(source, value);
        // Text to text is refused here; WriteProperty handles equal types before it calls Convert.
        if (!number || source.Kind() == K::String) return false;
        *static_cast<std::string*>(slot) = source.Kind() == K::Bool
                                               ? std::string(*number != 0 ? "True" : "False")
                                               : ElementText(*number);
        return true;
    }
    // Text is parsed on the way, so "12.7" written to a 4-byte integer becomes 12.7 and then 12.
    // Text that is no number answers false and leaves the slot untouched.
    const std::optional<double> number = AsNumber(source, value);
    if (!number) return false;
    switch (target.Kind()) {
        // Any value other than zero counts as true, so 0.5 and the text "2" both give true.
        case K::Bool:
            *static_cast<bool*>(slot) = *number != 0;
            return true;
        case K::Int:
            switch (target.Size()) {
                case 1:
                    Store<int8_t>(slot, *number);
                    return true;
                case 2:
                    Store<int16_t>(slot, *number);
                    return true;
                case 4:
                    Store<int32_t>(slot, *number);
                    return true;
                default:
                    Store<int64_t>(slot, *number);
                    return true;
            }
        case K::UInt:
            switch (target.Size()) {
                case 1:
                    Store<uint8_t>(slot, *number);
                    return true;
                case 2:
                    Store<uint16_t>(slot, *number);
                    return true;
                case 4:
                    Store<uint32_t>(slot, *number);
                    return true;
                default:
                    Store<uint64_t>(slot, *number);
                    return true;
            }
        case K::Float:
            if (target.Size() == 4) {
                Store<float>(slot, *number);
            } else {
                Store<double>(slot, *number);
            }
            return true;
        // Enums, references, vectors and lists cannot be the target of a conversion.
        default:
            return false;
    }
}

const engine::TypeInfo* IntrospectionExtensions::GetTypeFromString(std::string_view typeName) {
    if (typeName.empty()) return nullptr;
    static std::mutex lock;
    static engine::OrderedMap<std::string, const engine::TypeInfo*> TYPES_CACHE;
    // Held through the registry search as well, so two threads cannot fill the cache at once. The
    // mutex is not recursive: nothing called below may come back into this method.
    const std::lock_guard guard(lock);
    if (const auto found = TYPES_CACHE.find(typeName); found != TYPES_CACHE.end())
        return found->second;
    const engine::TypeInfo* type = engine::TypeRegistry::FindByFullName(typeName);
    // The full name has priority; this second search runs when it finds nothing.
    if (!type) type = engine::TypeRegistry::Find(typeName);
    // A miss is cached as null too and is not searched again, so types must be registered before
    // their names are first asked for.
    TYPES_CACHE.insert({std::string(typeName), type});
    return type;
}

}  // namespace pellwick::extensions
