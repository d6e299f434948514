#pragma once

#include <string>

namespace engine {

/// The calling thread's stack, innermost first, one frame a line ending in "\n": the function
/// name when the binary carries it (demangled), else the module and offset. `skip` leaves out
/// that many frames above the caller. At most 48 frames. Costs tens of microseconds.
std::string CurrentStackTrace(int skip = 0);

}  // namespace engine
