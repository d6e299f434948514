#pragma once

#include <string>

#include "engine/reflect/type_registry.h"

namespace engine {

/// A class named in data: the registered name as text, resolved to the class when used. Data
/// holds it as the bare name ("Game.LevelManager"); a name that no class has resolves to null.
struct TypeReference {
    std::string typeName;

    template <class T>
    static TypeReference Of() {
        return TypeReference{TypeOf<T>().FullName()};
    }

    /// The registered class, or null when none has the name.
    const TypeInfo* Type() const;

    bool operator==(const TypeReference&) const = default;
};

}  // namespace engine
