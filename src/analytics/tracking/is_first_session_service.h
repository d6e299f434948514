#pragma once

#include <string>
#include <vector>

#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "services/core/service.h"

namespace pellwick::data {
class DataCacheLocal;
}

namespace pellwick::analytics::tracking {

/// How a first session is told, from "PellwickServices/Core/IsFirstSession".
class IsFirstSessionConfig : public engine::Object {
public:
    static const IsFirstSessionConfig& Instance();

    bool markFirstSessionPassAutomatically = true;
    /// When set, the first session is the one in which none of these device-local keys
    /// exists yet; the stored flag is then not consulted.
    std::vector<std::string> customDetectionKeys;
};

/// Answers whether the game runs for the first time on this device; once every service has
/// started, the first run is recorded as over. A service of the process; main thread.
class IsFirstSessionService : public services::Service, public services::IServiceWithDependencies {
public:
    static constexpr const char* FLAG_KEY = "IsFirstSession.Flag";

    ~IsFirstSessionService() override;

    bool Detected() const { return _detected; }
    void SetDetected(bool detected) { _detected = detected; }
    void MarkFirstSessionPass();

    std::vector<services::ServiceClass> GetDependencyClasses() override;
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override;

private:
    void OnServicesInitialized();

    bool _detected = false;
    engine::Ref<data::DataCacheLocal> _dataCache;
};

/// The package version; nothing reads it.
struct IsFirstSessionVersion {
    static constexpr std::string_view Version = "1.0.0-preview-first-implementation.2";
};

}  // namespace pellwick::analytics::tracking
