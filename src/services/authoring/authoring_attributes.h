#pragma once

#include <string>
#include <vector>

// Markers read by the authoring tools: single-instance data assets and their folders, fields
// that take such assets, and fields to show read-only or to require.
// They change nothing while the game runs; a class or field carries one as a static member.

namespace pellwick::dependency_injection {

/// Placed on a data-asset class: it has one asset, made by the tools when asked, in a folder.
struct Dependency {
    bool autoCreateScriptable = false;
    std::string dataFolder;

    bool AutoCreateScriptable() const { return autoCreateScriptable; }
    const std::string& DataFolder() const { return dataFolder; }
};

/// Placed on a field that the tools fill with the one asset of its class.
struct InjectAttribute {
    std::string dependencyName;
    std::vector<std::string> otherFieldsToFill;

    const std::string& DependencyName() const { return dependencyName; }
    const std::vector<std::string>& OtherFieldsToFill() const { return otherFieldsToFill; }
};

/// A field shown but not edited in the tools.
struct ReadOnlyAttribute {};

/// A field that the authoring data must set.
struct MandatoryAttribute {};

}  // namespace pellwick::dependency_injection
