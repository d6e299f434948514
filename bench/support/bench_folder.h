#pragma once

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace benchsupport {

/// A new empty folder of the bench's own under the system's temporary folder, named after
/// `name`; the caller removes it. Throws when none can be made.
inline std::filesystem::path FreshBenchFolder(std::string_view name = "bench") {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("quorvane-" + std::string(name) + "-XXXXXX"))
            .string();
    if (!::mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "cannot make " + pattern);
    return pattern;
}

}  // namespace benchsupport
