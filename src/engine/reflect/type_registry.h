/*
 * Describes C++ types at run time, so that code holding only a void pointer can read, write,
 * create and call into values. REGISTER_TYPE creates a static AutoRegister, which derives names
 * and value operations, lets the macro's body add members through a TypeBuilder, and then hands
 * the finished TypeInfo to the registry. TypeOf<T>() is the way back from a C++ type: scalars and
 * containers build their description on first use, other types are looked up. Links between types
 * are stored as TypeOf getters rather than results, so registrations may run in any order.
 */
#pragma once

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <tsl/ordered_map.h>
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/reflect/type_info.h"

namespace engine {

// Declared ahead of its definition because the builders and container descriptions below take its
// address.
template <class T>
const TypeInfo& TypeOf();

/// Fills in the registration of one class or enumeration; see REGISTER_TYPE.
template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}

    /// The dotted name the game's data uses, when it differs from the one derived from the
    /// C++ namespace (each part capitalised: pellwick::services::X gives "Pellwick.Services.X").
    TypeBuilder& FullName(std::string name) {
        // Takes effect in lookups because the registration body runs before the type is added to
        // the registry.
        _info._fullName = std::move(name);
        return *this;
    }

    template <class M>
    TypeBuilder& Field(std::string name, M C::* member, FieldFlags flags = FieldFlags::None,
                       std::vector<std::string> formerNames = {}) {
        // The member pointer is stored as raw bytes inside FieldInfo, so it has to fit there.
        static_assert(sizeof(member) <= sizeof(FieldInfo::member));
        FieldInfo field;
        field.name = std::move(name);
        field.formerNames = std::move(formerNames);
        // Stores the getter, not its result: the field's class may not have registered yet.
        field.type = &TypeOf<M>;
        field.flags = flags;
        std::memcpy(field.member, &member, sizeof(member));
        // The lambda captures nothing; it rebuilds the member pointer from the bytes in the
        // FieldInfo it is given. C and M are the types the bytes were written with, so the copy
        // restores the same pointer. The object must be passed as the address of a C.
        field.access = [](void* object, const FieldInfo& info) -> void* {
            M C::* pointer;
            std::memcpy(&pointer, info.member, sizeof(pointer));
            return &(static_cast<C*>(object)->*pointer);
        };
        _info._fields.push_back(std::move(field));
        return *this;
    }

    template <class R>
    TypeBuilder& Method(std::string name, R (C::*method)()) {
        // A null argument type marks a method that takes no argument. Whatever the method returns
        // is discarded.
        _info._methods.push_back(
            MethodInfo{std::move(name), nullptr,
                       [method](void* self, const void*) { (static_cast<C*>(self)->*method)(); }});
        return *this;
    }

    template <class R, class A>
    TypeBuilder& Method(std::string name, R (C::*method)(A)) {
        using Arg = std::remove_cvref_t<A>;
        // The argument pointer must lead to a value of the bare type: for a parameter of const
        // std::string& that is a std::string. It is passed on as const, so methods taking a
        // non-const reference do not fit.
        _info._methods.push_back(
            MethodInfo{std::move(name), &TypeOf<Arg>, [method](void* self, const void* argument) {
                           (static_cast<C*>(self)->*method)(*static_cast<const Arg*>(argument));
                       }});
        return *this;
    }

    /// A property read through `getter` and, when one is given, written through `setter`.
    template <class R, class V = const std::remove_cvref_t<R>&>
    TypeBuilder& Property(std::string name, R (C::*getter)() const,
                          void (C::*setter)(V) = nullptr) {
        using T = std::remove_cvref_t<R>;
        // The value type is the getter's result without const or reference. V has a default
        // because it cannot be deduced when no setter is given.
        PropertyInfo property;
        property.name = std::move(name);
        property.type = &TypeOf<T>;
        // Assigns to the output instead of constructing it, so the caller must supply an already
        // constructed T.
        property.get = [getter](const void* self, void* out) {
            *static_cast<T*>(out) = (static_cast<const C*>(self)->*getter)();
        };
        // Without a setter the set function stays unassigned, which leaves the property read-only.
        if (setter) {
            property.set = [setter](void* self, const void* value) {
                (static_cast<C*>(self)->*setter)(*static_cast<const T*>(value));
            };
        }
        _info._properties.push_back(std::move(property));
        return *this;
    }

    template <class I>
    TypeBuilder& Interface() {
        _info._interfaces.push_back(&TypeOf<I>);
        return *this;
    }

    /// Names the generic definition this class instantiates, with its arguments.
    template <class... Arguments>
    TypeBuilder& Generic(std::string definition) {
        // The getters are appended in the order the arguments are written.
        _info._genericDefinition = std::move(definition);
        (_info._genericArguments.push_back(&TypeOf<Arguments>), ...);
        return *this;
    }

    TypeBuilder& ExecutionOrder(int order) {
        _info._executionOrder = order;
        return *this;
    }

    /// Called after the flat JSON reader or an asset load has filled an object.
    TypeBuilder& AfterRead(void (C::*hook)()) {
        // One hook is kept per class, so a second call replaces the first; hooks of base classes
        // are run by TypeInfo::AfterRead.
        _info._afterRead = [hook](void* value) { (static_cast<C*>(value)->*hook)(); };
        return *this;
    }

private:
    TypeInfo& _info;
};

/// Fills in the registration of an enumeration: its named values.
template <class C>
    requires std::is_enum_v<C>
class TypeBuilder<C> {
public:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}

    TypeBuilder& FullName(std::string name) {
        _info._fullName = std::move(name);
        return *this;
    }
    TypeBuilder& Value(std::string name, C value) {
        // Values are held as signed 64-bit whatever the underlying type; _isSigned on the TypeInfo
        // tells how to interpret them.
        _info._enumValues.push_back(EnumValue{std::move(name), int64_t(value)});
        return *this;
    }

private:
    TypeInfo& _info;
};

namespace detail {

std::string DottedName(std::string_view cppName);
std::string ShortName(std::string_view cppName);

// Cuts the type's name out of the text the compiler gives for this function: from "[T =
// engine::Object]" it takes "engine::Object". The end is either ']' or the ';' that GCC writes
// before further substitutions. The view refers to static text, so it stays valid.
template <class T>
std::string_view CppName() {
    std::string_view name = __PRETTY_FUNCTION__;
    const size_t start = name.find("T = ") + 4;
    const size_t end = name.find_first_of(";]", start);
    return name.substr(start, end - start);
}

// Collects the type-erased operations of T. An operation that T cannot support is not assigned, so
// callers need to test for it before use.
template <class T>
ValueOps OpsOf() {
    ValueOps ops;
    ops.size = sizeof(T);
    // Engine objects go through New and DestroyImmediate instead of plain new and delete, so
    // create and destroy must be used as a pair.
    if constexpr (std::is_base_of_v<Object, T>) {
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            ops.create = []() -> void* { return &New<T>(); };
        }
        ops.destroy = [](void* value) { Object::DestroyImmediate(static_cast<T*>(value)); };
    } else {
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            ops.create = []() -> void* { return new T(); };
        }
        ops.destroy = [](void* value) { delete static_cast<T*>(value); };
    }
    // Objects get no copy operation even when their class is assignable.
    if constexpr (std::is_copy_assignable_v<T> && !std::is_base_of_v<Object, T>) {
        ops.copy = [](void* to, const void* from) {
            *static_cast<T*>(to) = *static_cast<const T*>(from);
        };
    }
    return ops;
}

/// Registers a class at start-up; made by REGISTER_TYPE.
template <class C, class... Bases>
struct AutoRegister {
    static_assert(sizeof...(Bases) <= 1, "name one base class; interfaces go in Interface<I>()");

    explicit AutoRegister(void (*fill)(TypeBuilder<C>&)) {
        // One per class and alive for the whole program, as the registry and the getters refer to
        // it by address.
        static TypeInfo info;
        info._name = ShortName(CppName<C>());
        info._fullName = DottedName(CppName<C>());
        info._ops = OpsOf<C>();
        info._isObject = std::is_base_of_v<Object, C>;
        if constexpr (std::is_enum_v<C>) {
            info._kind = TypeKind::Enum;
            info._isSigned = std::is_signed_v<std::underlying_type_t<C>>;
        }
        // The pack holds exactly one type here, so the fold yields that base's getter. It is not
        // called yet, since the base may register later.
        if constexpr (sizeof...(Bases) == 1) info._base = (&TypeOf<Bases>, ...);
        // Detected by the presence of the template, so classes without it need no change. C is
        // passed explicitly because the template may be inherited, and a base would not know the
        // derived class.
        if constexpr (requires { C::template CallsOf<C>(); }) {
            info._behaviourCalls = C::template CallsOf<C>();
        }
        TypeBuilder<C> builder(info);
        // Must come before Add, which indexes the type by the names the body may still change.
        fill(builder);
        TypeRegistry::Add(typeid(C), &info);
    }
};

const TypeInfo& UnregisteredType(std::type_index type, std::string_view name);

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

// Each T has its own static description, so the kind and name count only on the first call for
// that T. Integers of different widths share the name "Int" or "UInt" and differ in their
// operations, such as the size.
template <class T>
const TypeInfo& ScalarType(TypeKind kind, const char* name) {
    static const TypeInfo info = [&] {
        TypeInfo made;
        made._kind = kind;
        made._name = name;
        made._fullName = name;
        made._ops = OpsOf<T>();
        made._isSigned = std::is_signed_v<T>;
        return made;
    }();
    return info;
}

/// The parts every container type shares: its kind, its name, its value operations and its
/// element type.
template <class Container, class Element>
TypeInfo ContainerType(TypeKind kind, const char* name) {
    TypeInfo made;
    made._kind = kind;
    made._name = name;
    made._fullName = name;
    made._ops = OpsOf<Container>();
    // The element type is resolved on demand, so a class can contain a list of itself without
    // endless recursion.
    made._element = &TypeOf<Element>;
    return made;
}

template <class V>
const TypeInfo& ListType() {
    using E = typename V::value_type;
    static const TypeInfo info = [] {
        TypeInfo made = ContainerType<V, E>(TypeKind::List, "List");
        made._list.size = [](const void* list) { return static_cast<const V*>(list)->size(); };
        made._list.resize = [](void* list, size_t size) { static_cast<V*>(list)->resize(size); };
        // The index is not checked and must be below size(). The pointer lasts until a resize
        // moves the elements.
        made._list.at = [](void* list, size_t i) -> void* { return &(*static_cast<V*>(list))[i]; };
        return made;
    }();
    return info;
}

template <class O>
const TypeInfo& OptionalType() {
    using E = typename O::value_type;
    static const TypeInfo info = [] {
        TypeInfo made = ContainerType<O, E>(TypeKind::Optional, "Optional");
        made._optional.has = [](const void* value) {
            return static_cast<const O*>(value)->has_value();
        };
        // Replaces a value already present with a default-constructed one and returns its address
        // for filling in.
        made._optional.emplace = [](void* value) -> void* {
            return &static_cast<O*>(value)->emplace();
        };
        made._optional.reset = [](void* value) { static_cast<O*>(value)->reset(); };
        // Valid only while has() is true: the first star reaches the optional, the second the
        // value it holds.
        made._optional.get = [](const void* value) -> const void* {
            return &**static_cast<const O*>(value);
        };
        return made;
    }();
    return info;
}

template <class R>
const TypeInfo& RefType() {
    using E = std::remove_cvref_t<decltype(*std::declval<R>().Raw())>;
    static const TypeInfo info = [] {
        TypeInfo made = ContainerType<R, E>(TypeKind::Ref, "Ref");
        made._ref.get = [](const void* value) -> Object* {
            return static_cast<const R*>(value)->Get();
        };
        // The cast is checked at run time, so an object of another class stores a null reference
        // instead of a mistyped one.
        made._ref.set = [](void* value, Object* object) {
            *static_cast<R*>(value) = R(dynamic_cast<E*>(object));
        };
        return made;
    }();
    return info;
}

template <class M>
const TypeInfo& MapType() {
    using E = typename M::mapped_type;
    static const TypeInfo info = [] {
        TypeInfo made = ContainerType<M, E>(TypeKind::Map, "Map");
        made._map.clear = [](void* map) { static_cast<M*>(map)->clear(); };
        // Returns the slot for the key. An existing key keeps its current value, so the caller
        // overwrites it rather than adding a duplicate.
        made._map.insert = [](void* map, std::string_view key) -> void* {
            return &(*static_cast<M*>(map))[std::string(key)];
        };
        made._map.forEach = [](const void* map,
                               const std::function<void(std::string_view, const void*)>& visit) {
            // An ordered_map iterates in insertion order, so entries are visited in the order they
            // were added, not sorted by key.
            for (const auto& [key, value] : *static_cast<const M*>(map)) visit(key, &value);
        };
        return made;
    }();
    return info;
}

template <class T>
struct IsStringMap : std::false_type {};
// Matches ordered maps with text keys alone; a map with another key type falls through to the
// registry lookup in TypeOf.
template <class V, class H, class E, class A, class C>
struct IsStringMap<tsl::ordered_map<std::string, V, H, E, A, C>> : std::true_type {};

}  // namespace detail

/// Answers the type of `T`: built in for scalars, text and containers, registered otherwise
/// (an unregistered class answers a record type without fields, named after the class).
template <class T>
const TypeInfo& TypeOf() {
    using detail::ScalarType;
    // Has to precede the integer branches, because bool is an integral type too and would be
    // described as UInt.
    if constexpr (std::is_same_v<T, bool>) {
        return ScalarType<T>(TypeKind::Bool, "Boolean");
    } else if constexpr (std::is_same_v<T, std::string>) {
        return ScalarType<T>(TypeKind::String, "String");
    } else if constexpr (std::is_floating_point_v<T>) {
        return ScalarType<T>(TypeKind::Float, sizeof(T) == 4 ? "Single" : "Double");
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        return ScalarType<T>(TypeKind::Int, "Int");
    } else if constexpr (std::is_integral_v<T>) {
        return ScalarType<T>(TypeKind::UInt, "UInt");
    } else if constexpr (detail::IsVector<T>::value) {
        return detail::ListType<T>();
    } else if constexpr (detail::IsOptional<T>::value) {
        return detail::OptionalType<T>();
    } else if constexpr (detail::IsRef<T>::value) {
        return detail::RefType<T>();
    } else if constexpr (detail::IsStringMap<T>::value) {
        return detail::MapType<T>();
    } else {
        static const TypeInfo* cached =
            nullptr;  // kept only once found: types register at start-up
        if (cached) return *cached;
        if (const TypeInfo* found = TypeRegistry::Find(std::type_index(typeid(T)))) {
            cached = found;
            return *found;
        }
        // Not cached, so a call made before T registers does not hide the later registration. The
        // record returned here has a different address from the registered one, which matters
        // wherever types are compared by pointer.
        return detail::UnregisteredType(typeid(T), detail::CppName<T>());
    }
}

// Two steps are needed so that __LINE__ is expanded before pasting; a single step would paste the
// word itself. The line number gives each registration in a source file its own variable name.
#define QV_CONCAT_INNER(a, b) a##b
#define QV_CONCAT(a, b) QV_CONCAT_INNER(a, b)

/// Registers a class (with at most one base class) or an enumeration, in the namespace of the
/// class, in its .cpp file; the body that follows fills in the registration:
///
///     REGISTER_TYPE(RulesPopup, AUIFlowBehaviour) {
///         type.Field("closeButton", &RulesPopup::closeButton);
///         type.Method("OnInfoClick", &RulesPopup::OnInfoClick);
///     }
#define REGISTER_TYPE(Class, ...)                                                            \
    void QvReflect(::engine::TypeBuilder<Class>& type);                                      \
    static const ::engine::detail::AutoRegister<Class __VA_OPT__(, ) __VA_ARGS__> QV_CONCAT( \
        qvRegistration_,                                                                     \
        __LINE__)(+[](::engine::TypeBuilder<Class>& builder) { QvReflect(builder); });       \
    void QvReflect([[maybe_unused]] ::engine::TypeBuilder<Class>& type)

}  // namespace engine
