#pragma once

#include <string>
#include <vector>

#include "engine/reflect/reflect.h"
#include "engine/text/version.h"
#include "services/core/service.h"

namespace pellwick::app_id {

/// Who the application is, as authored ("PellwickServices/Core/ApplicationId"): organisation
/// and application slugs, the version shown and sent, and the build and store version numbers.
class ApplicationIdSettings : public engine::Object {
public:
    /// The asset, loaded on first use and kept; null (logged) while it is missing.
    static ApplicationIdSettings* Instance();

    const std::string& OrgSlug() const { return orgSlug; }
    const std::string& AppSlug() const { return appSlug; }
    /// orgSlug "." appSlug.
    const std::string& EntityId() const { return _entityId; }
    const std::string& Version() const { return version; }
    /// The version text parsed; 0.0 when it is not a dotted version.
    const engine::Version& VersionAsObject() const { return _versionAsObject; }
    int32_t BuildNumber() const { return buildNumber; }
    int32_t VersionCode() const { return versionCode; }

    std::string orgSlug = "pellwick";
    std::string appSlug;
    std::string version = "0.0.1";
    int32_t buildNumber = 0;
    int32_t versionCode = 0;

    /// Derives the entity id and the version value from the fields.
    void OnAfterDeserialize();

private:
    REFLECT(ApplicationIdSettings);
    std::string _entityId = "pellwick.";
    engine::Version _versionAsObject;
};

/// The identity fixed when the game is built.
class ApplicationIdStatic {
public:
    static std::string AppSlug() { return "quorvane"; }
    static std::string EntityId() { return "pellwick.quorvane"; }
    static std::string Version() { return "7.2.10"; }
    static int32_t BuildNumber() { return 26; }
};

/// Serves the identity and stamps every analytics event and the analytics user with it.
class ApplicationIdService : public services::Service, public services::IServiceWithDependencies {
public:
    static constexpr const char* ANALYTICS_ATTRIBUTE_APP_SLUG = "app_slug";
    static constexpr const char* ANALYTICS_ATTRIBUTE_ENTITY_ID = "entity_id";
    static constexpr const char* ANALYTICS_ATTRIBUTE_APP_VERSION = "app_version";
    static constexpr const char* ANALYTICS_ATTRIBUTE_APP_BUILD = "app_build";

    std::vector<services::ServiceClass> GetDependencyClasses() override;
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override {}

    /// The parameters every analytics event carries, in order, as texts.
    static std::vector<std::pair<std::string, std::string>> EventParameters();

    std::string OrgSlug() const;
    std::string AppSlug() const;
    std::string EntityId() const;
    std::string Version() const;
    engine::Version VersionAsObject() const;
    int32_t BuildNumber() const;
    int32_t VersionCode() const;

private:
    REFLECT(ApplicationIdService);
};

}  // namespace pellwick::app_id
