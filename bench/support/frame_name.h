#pragma once

// Names the function at a return address of a kept call stack, for the benches that print where
// their allocations or kept heap blocks come from.

#include <cxxabi.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace benchsupport {

/// The function at a return address, demangled when the program exports it, else the file and
/// the offset in it, as llvm-symbolizer takes them (a release program keeps no symbol table).
inline std::string FrameName(void* pc) {
    // A return address points after its call: one byte back lies in the calling line.
    void* const call = static_cast<char*>(pc) - 1;
    Dl_info info{};
    if (::dladdr(call, &info) && info.dli_sname) {
        int status = 0;
        char* plain = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
        std::string name = status == 0 && plain ? plain : info.dli_sname;
        std::free(plain);
        return name;
    }
    char text[512];
    if (info.dli_fname && info.dli_fbase) {
        std::snprintf(
            text, sizeof text, "%s+0x%zx", info.dli_fname,
            static_cast<size_t>(static_cast<char*>(call) - static_cast<char*>(info.dli_fbase)));
        return text;
    }
    std::snprintf(text, sizeof text, "%p", pc);
    return text;
}

}  // namespace benchsupport
