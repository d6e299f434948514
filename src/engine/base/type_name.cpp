/*
 * Turns the mangled name held by a std::type_info or std::type_index into readable text; both
 * overloads go through one helper.
 */
#include "engine/base/type_name.h"

#include <cstdlib>

#include <cxxabi.h>

namespace engine {

namespace {

std::string Demangle(const char* mangled) {
    int status = 0;
    char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // The text is copied before the free, because __cxa_demangle hands over a malloc'd buffer that
    // the caller must release.
    std::string text = status == 0 && name ? name : mangled;
    std::free(name);
    return text;
}

}  // namespace

std::string DemangledName(const std::type_info& type) { return Demangle(type.name()); }
std::string DemangledName(std::type_index type) { return Demangle(type.name()); }

}  // namespace engine
