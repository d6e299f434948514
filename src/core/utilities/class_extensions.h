#pragma once

#include "engine/reflect/type_info.h"
#include "engine/reflect/type_registry.h"

namespace game::utils {

/// Whether a record carries anything at all.
class ClassExtensions {
public:
    /// True when one of the registered fields holds a value: a set optional or a bound
    /// reference. Numbers, flags, texts, lists and nested records always hold one.
    template <class T>
    static bool IsSet(const T& object) {
        return IsSet(engine::TypeOf<T>(), &object);
    }
    static bool IsSet(const engine::TypeInfo& type, const void* object);
};

}  // namespace game::utils
