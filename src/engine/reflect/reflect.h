#pragma once

namespace engine {
template <class C>
class TypeBuilder;
}

/// Grants the registration of a class (REGISTER_TYPE, in its .cpp) access to its private
/// fields and methods; put it in the class body.
#define REFLECT(Class) friend void QvReflect(::engine::TypeBuilder<Class>& type)
