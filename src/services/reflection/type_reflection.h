#pragma once

#include <string>
#include <vector>

#include "engine/reflect/type_registry.h"

namespace pellwick::reflection {

/// Searches over the program's registered classes: concrete classes that implement an
/// interface or derive from a generic class, one instance or data asset of each, and short
/// readable names. Every call walks the registry again; for start-up and tools, not frames.
/// The program is one module, named "Quorvane".
class TypeReflection {
public:
    using Type = const engine::TypeInfo*;

    static constexpr const char* ModuleName = "Quorvane";

    static std::vector<Type> GetAllTypes();
    /// The classes that are, derive from or implement `type`, and can be made.
    static std::vector<Type> GetTypesThatImplementsInterface(const engine::TypeInfo& type);
    template <class T>
    static std::vector<Type> GetTypesThatImplementsInterface() {
        return GetTypesThatImplementsInterface(engine::TypeOf<T>());
    }
    template <class T>
    static std::vector<Type> GetTypesThatInheritFrom() {
        return GetTypesThatImplementsInterface<T>();
    }
    /// The classes whose direct base instantiates the generic definition of that full name.
    static std::vector<Type> GetTypesThatImplementsGenericClass(
        const std::string& genericDefinition);
    /// A class once for each of its interfaces that lets it pass: its direct base or that
    /// interface instantiates `openGenericType`.
    static std::vector<Type> GetAllTypesImplementingOpenGenericInterface(
        const std::string& openGenericType);

    /// One new instance of each concrete class that is a `T`; engine objects are owned by the
    /// engine, other values by the caller.
    template <class T>
    static std::vector<T*> GetClassesThatImplementsInterface() {
        return Make<T>(GetTypesThatImplementsInterface<T>(), false);
    }
    template <class T>
    static std::vector<T*> GetClassesThatInheritFrom() {
        return GetClassesThatImplementsInterface<T>();
    }
    template <class T>
    static std::vector<T*> GetClassesThatImplementsGenericClass(
        const std::string& genericDefinition) {
        return Make<T>(GetTypesThatImplementsGenericClass(genericDefinition), false);
    }
    /// One new instance of each concrete `T` of the modules whose name starts with the prefix
    /// (all when it is empty); a class that fails to be made is logged and passed over.
    template <class T>
    static std::vector<T*> GetInstances(const std::string& assemblyNamePrefix = {}) {
        std::vector<T*> instances;
        instances.reserve(16);
        if (std::string_view(ModuleName).starts_with(assemblyNamePrefix))
            GetInstancesFromAssembly<T>(instances);
        return instances;
    }
    template <class T>
    static void GetInstancesFromAssembly(std::vector<T*>& instances) {
        for (T* made : Make<T>(GetTypesThatImplementsInterface<T>(), true))
            instances.push_back(made);
    }
    /// One data asset per concrete class derived from `T` (not `T` itself): a loaded one when
    /// there is one, a new one otherwise; classes already found are passed over.
    template <class T>
    static std::vector<T*> GetScriptableInstances(
        const std::vector<engine::Object*>& alreadyFoundClasses = {},
        const std::string& assemblyNamePrefix = {});

    /// The class name without namespace; a list gives "List<Element>".
    static std::string GetSimpleName(const engine::TypeInfo& type);
    /// `toCheck` or one of its bases instantiates the generic definition of that full name.
    static bool IsSubclassOfRawGeneric(const engine::TypeInfo& toCheck,
                                       const std::string& genericDefinition);

private:
    static void* CreateGuarded(const engine::TypeInfo& type, bool guarded);
    static engine::Object* FirstLoadedOfExactly(const engine::TypeInfo& type);

    template <class T>
    static std::vector<T*> Make(const std::vector<Type>& types, bool guarded) {
        std::vector<T*> made;
        for (Type type : types) {
            void* value = CreateGuarded(*type, guarded);
            if (!value) continue;
            if constexpr (std::is_base_of_v<engine::Object, T>) {
                made.push_back(dynamic_cast<T*>(static_cast<engine::Object*>(value)));
            } else {
                made.push_back(static_cast<T*>(value));
            }
        }
        return made;
    }
};

template <class T>
std::vector<T*> TypeReflection::GetScriptableInstances(
    const std::vector<engine::Object*>& alreadyFoundClasses,
    const std::string& assemblyNamePrefix) {
    std::vector<T*> result;
    if (!std::string_view(ModuleName).starts_with(assemblyNamePrefix)) return result;
    const engine::TypeInfo& base = engine::TypeOf<T>();
    for (Type type : GetTypesThatImplementsInterface<T>()) {
        if (type == &base) continue;
        bool found = false;
        for (engine::Object* object : alreadyFoundClasses) {
            found = found || (object && engine::ObjectTable::IsAlive(object->Handle()) &&
                              &object->GetType() == type);
        }
        if (found) continue;
        engine::Object* asset = FirstLoadedOfExactly(*type);
        if (!asset) asset = static_cast<engine::Object*>(type->Create());
        if (T* typed = dynamic_cast<T*>(asset)) result.push_back(typed);
    }
    return result;
}

}  // namespace pellwick::reflection
