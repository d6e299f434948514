/*
 * Captures the calling thread's stack with glibc's backtrace calls and turns each symbol line into
 * readable text. CurrentStackTrace gathers the frames and passes each line to FrameText, which
 * demangles the function name.
 */
#include "engine/base/stack_trace.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <string_view>

namespace engine {
namespace {

/// "module(mangled+0x1f) [0x...]" as "demangled+0x1f (module)"; other lines as they are.
std::string FrameText(std::string_view symbol) {
    const size_t open = symbol.find('(');
    // A missing "(" makes `open` npos, and searching from npos finds nothing, so the later
    // searches need no check of their own.
    const size_t plus = symbol.find('+', open);
    const size_t close = symbol.find(')', open);
    // A frame without a name, "module(+0x1f)", has `plus == open + 1` and is returned whole, which
    // keeps its module and offset.
    if (open == std::string_view::npos || plus == std::string_view::npos ||
        close == std::string_view::npos || plus == open + 1 || plus > close) {
        return std::string(symbol);
    }
    const std::string mangled(symbol.substr(open + 1, plus - open - 1));
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
    // Names that are not mangled C++, such as "main", fail to demangle and are shown as they
    // stand.
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    return name + std::string(symbol.substr(plus, close - plus)) + " (" +
           std::string(symbol.substr(0, open)) + ")";
}

}  // namespace

std::string CurrentStackTrace(int skip) {
    void* frames[48];
    const int count = ::backtrace(frames, 48);
    char** symbols = ::backtrace_symbols(frames, count);
    std::string trace;
    // Frame 0 is this function itself, hence the 1; `skip` = 2 starts at frame 3. A null `symbols`
    // gives an empty trace.
    for (int i = 1 + skip; symbols && i < count; ++i) trace += FrameText(symbols[i]) + "\n";
    // backtrace_symbols returns one block that holds the strings too, so a single free releases
    // everything.
    std::free(symbols);
    return trace;
}

}  // namespace engine
