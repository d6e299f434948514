/*
 * Gives each package an empty struct with one constant text, so that a version is reached through
 * a type, as in `SequenceVersion::Version`, without making an object.
 */
#pragma once

// The version texts of the framework's packages. Nothing reads them while the game runs; they
// say which revision of each package the game was built with.

namespace pellwick {

// A static constexpr member is implicitly inline since C++17, so the header can be included in
// many files without a separate definition.
struct DataAssetSingletonVersion {
    static constexpr const char* Version = "1.0.1-preview-core-toolbelt-dependency.1";
};
struct Session_eventsVersion {
    static constexpr const char* Version = "1.0.0";
};
struct DependencyinjectionVersion {
    static constexpr const char* Version = "1.5.8";
};
struct MandatorycheckerVersion {
    static constexpr const char* Version = "0.0.7";
};
struct DeviceHardwareDetectorVersion {
    static constexpr const char* Version = "1.0.0-preview-utils-breakdown.1";
};
struct ZemloggerVersion {
    static constexpr const char* Version = "3.6.7-preview-develop.1";
};
struct Main_thread_executorVersion {
    static constexpr const char* Version = "3.1.1";
};
// Has the same text as `DeviceHardwareDetectorVersion`. Compare such texts by content, since `==`
// on two `const char*` compares addresses.
struct SequenceVersion {
    static constexpr const char* Version = "1.0.0-preview-utils-breakdown.1";
};
struct NodalstatemachineVersion {
    static constexpr const char* Version = "0.1.1-preview-state-machine-initializer.2";
};
struct ReflectionVersion {
    static constexpr const char* Version = "2.1.2";
};
struct ZemjsonVersion {
    static constexpr const char* Version = "1.2.0";
};
struct ScenesVersion {
    static constexpr const char* Version = "1.1.0-preview-restart-command.3";
};
struct Audio_serviceVersion {
    static constexpr const char* Version = "3.0.0-preview-namespace-update.1";
};
struct CameraserviceVersion {
    static constexpr const char* Version = "0.0.11-preview-develop.2";
};
struct Application_idVersion {
    static constexpr const char* Version = "2.5.0-preview-develop.2";
};
struct AppcheckerVersion {
    static constexpr const char* Version = "0.0.2-preview.1";
};
struct PoolingVersion {
    static constexpr const char* Version = "3.1.2";
};
// Sorting these as plain text gives a wrong order: "0.0.10" comes before "0.0.7", because '1' is
// less than '7'. Compare the numbers part by part.
struct RemoteruntimeinspectorVersion {
    static constexpr const char* Version = "0.0.10-preview-ios-crash.1";
};

}  // namespace pellwick
