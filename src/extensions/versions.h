#pragma once

#include <string_view>

namespace pellwick {

// The version texts of the extension library's packages; nothing reads them at run time.

namespace extensions {
struct ExtensionsVersion {
    static constexpr std::string_view Version = "4.3.0-preview-july-toolbelt.2";
};
struct ExportModuleVersion {
    static constexpr std::string_view Version = "2.0.5";
};
}  // namespace extensions

namespace coretoolbelt {
struct ToolbeltCoreVersion {
    static constexpr std::string_view Version = "2025.2.0";
};
}  // namespace coretoolbelt

namespace tools::extensions {
struct Animation_extensionsVersion {
    static constexpr std::string_view Version = "1.1.0";
};
}  // namespace tools::extensions

}  // namespace pellwick
