/*
 * Answers each query with a fresh linear scan of the engine's type registry, so results keep the
 * registry's order, and makes or finds the instances that the header's templates hand out. Generic
 * types are matched by comparing definition names as strings. The two generic searches look no
 * further up than the direct base, while `IsSubclassOfRawGeneric` climbs the whole base chain.
 */
#include "services/reflection/type_reflection.h"

#include "engine/base/log.h"

namespace pellwick::reflection {

namespace {
// Gives the whole text when the separator is absent.
std::string LastPart(const std::string& text, char separator) {
    const size_t at = text.rfind(separator);
    return at == std::string::npos ? text : text.substr(at + 1);
}
}  // namespace

std::vector<TypeReflection::Type> TypeReflection::GetAllTypes() {
    return engine::TypeRegistry::All();
}

std::vector<TypeReflection::Type> TypeReflection::GetTypesThatImplementsInterface(
    const engine::TypeInfo& type) {
    std::vector<Type> result;
    for (Type candidate : GetAllTypes()) {
        if (candidate->IsA(type) && !candidate->IsAbstract()) result.push_back(candidate);
    }
    return result;
}

std::vector<TypeReflection::Type> TypeReflection::GetTypesThatImplementsGenericClass(
    const std::string& genericDefinition) {
    std::vector<Type> result;
    for (Type candidate : GetAllTypes()) {
        const engine::TypeInfo* base = candidate->Base();
        if (base && base->GenericDefinition() == genericDefinition) result.push_back(candidate);
    }
    return result;
}

std::vector<TypeReflection::Type> TypeReflection::GetAllTypesImplementingOpenGenericInterface(
    const std::string& openGenericType) {
    std::vector<Type> result;
    for (Type candidate : GetAllTypes()) {
        const engine::TypeInfo* base = candidate->Base();
        const bool baseMatches = base && base->GenericDefinition() == openGenericType;
        // With a matching base and two interfaces, the class is listed twice.
        for (const engine::TypeInfo* implemented : candidate->Interfaces()) {
            if (baseMatches || implemented->GenericDefinition() == openGenericType)
                result.push_back(candidate);
        }
    }
    return result;
}

std::string TypeReflection::GetSimpleName(const engine::TypeInfo& type) {
    // Recurses into the element, so nested lists come out as "List<List<Item>>".
    if (type.Kind() == engine::TypeKind::List) return "List<" + GetSimpleName(type.Element()) + ">";
    // "a.b.Outer+Inner" becomes "Outer+Inner", then "Inner".
    return LastPart(LastPart(type.FullName(), '.'), '+');
}

bool TypeReflection::IsSubclassOfRawGeneric(const engine::TypeInfo& toCheck,
                                            const std::string& genericDefinition) {
    for (const engine::TypeInfo* type = &toCheck; type; type = type->Base()) {
        // Types without a generic definition are skipped, so an empty `genericDefinition` matches
        // nothing.
        if (!type->GenericDefinition().empty() && type->GenericDefinition() == genericDefinition)
            return true;
    }
    return false;
}

// Unguarded, an exception reaches the caller; guarded, a `std::exception` is logged and becomes
// null, which `Make` skips.
void* TypeReflection::CreateGuarded(const engine::TypeInfo& type, bool guarded) {
    if (!guarded) return type.Create();
    try {
        return type.Create();
    } catch (const std::exception& error) {
        engine::Log::Exception(error, "TypeReflection");
        return nullptr;
    }
}

engine::Object* TypeReflection::FirstLoadedOfExactly(const engine::TypeInfo& type) {
    for (engine::Object* object : engine::ObjectTable::All()) {
        // Type addresses are compared, so an object of a derived class does not count.
        if (object->IsAlive() && &object->GetType() == &type) return object;
    }
    return nullptr;
}

}  // namespace pellwick::reflection
