#pragma once

#include <string>
#include <typeindex>
#include <typeinfo>

namespace engine {

/// The readable name of a C++ type, namespaces included ("game::Foo"); the compiler's own
/// name when it cannot be demangled.
std::string DemangledName(const std::type_info& type);
std::string DemangledName(std::type_index type);

}  // namespace engine
