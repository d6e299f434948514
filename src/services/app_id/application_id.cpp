#include "services/app_id/application_id.h"

#include "analytics/analytics_service.h"
#include "services/core/services_manager.h"

#include "engine/object/ref.h"
#include "engine/reflect/type_registry.h"
#include "services/core/config_getter.h"

namespace pellwick::app_id {

ApplicationIdSettings* ApplicationIdSettings::Instance() {
    return services::ConfigGetter::Kept<ApplicationIdSettings>("PellwickServices/Core",
                                                               "ApplicationId");
}

void ApplicationIdSettings::OnAfterDeserialize() {
    _entityId = orgSlug + "." + appSlug;
    _versionAsObject = engine::Version::Parse(version).value_or(engine::Version());
}

namespace {
const ApplicationIdSettings& Settings() {
    static const ApplicationIdSettings* const blank = [] {
        auto* made = new ApplicationIdSettings();
        made->SetOutlivesScenes();
        made->OnAfterDeserialize();
        return made;
    }();
    // Without the asset (the getter has logged it) the identity is that of a new asset.
    const ApplicationIdSettings* settings = ApplicationIdSettings::Instance();
    return settings ? *settings : *blank;
}
}  // namespace

std::vector<services::ServiceClass> ApplicationIdService::GetDependencyClasses() {
    return {&engine::TypeOf<analytics::AnalyticsService>()};
}

engine::Task<services::ServiceInitializationResponse> ApplicationIdService::AsyncInit() {
    if (auto* hub =
            services::ServicesManager::Instance().GetService<analytics::AnalyticsService>()) {
        const ApplicationIdSettings& settings = Settings();
        hub->SetUserProperty(ANALYTICS_ATTRIBUTE_APP_SLUG, settings.AppSlug());
        hub->SetUserProperty(ANALYTICS_ATTRIBUTE_ENTITY_ID, settings.EntityId());
        hub->SetUserProperty(ANALYTICS_ATTRIBUTE_APP_VERSION, settings.Version());
        hub->AddEventContextSetter("ApplicationIdService", [](analytics::AnalyticsObject& record) {
            for (const auto& [key, value] : EventParameters()) {
                analytics::ParametersListExtensions::AddParameter(record.Parameters, key, value,
                                                                  analytics::MODE::KEEP_NEW);
            }
        });
    }
    return engine::Task<services::ServiceInitializationResponse>::FromResult(
        services::ServiceInitializationResponse::Success());
}

std::vector<std::pair<std::string, std::string>> ApplicationIdService::EventParameters() {
    const ApplicationIdSettings& settings = Settings();
    return {{ANALYTICS_ATTRIBUTE_APP_SLUG, settings.AppSlug()},
            {ANALYTICS_ATTRIBUTE_ENTITY_ID, settings.EntityId()},
            {ANALYTICS_ATTRIBUTE_APP_VERSION, settings.Version()},
            {ANALYTICS_ATTRIBUTE_APP_BUILD, std::to_string(settings.BuildNumber())}};
}

std::string ApplicationIdService::OrgSlug() const { return Settings().OrgSlug(); }
std::string ApplicationIdService::AppSlug() const { return Settings().AppSlug(); }
std::string ApplicationIdService::EntityId() const { return Settings().EntityId(); }
std::string ApplicationIdService::Version() const { return Settings().Version(); }
engine::Version ApplicationIdService::VersionAsObject() const {
    return Settings().VersionAsObject();
}
int32_t ApplicationIdService::BuildNumber() const { return Settings().BuildNumber(); }
int32_t ApplicationIdService::VersionCode() const { return Settings().VersionCode(); }

REGISTER_TYPE(ApplicationIdSettings, engine::Object) {
    type.FullName("Pellwick.AppId.ApplicationIdSettings")
        .Field("orgSlug", &ApplicationIdSettings::orgSlug)
        .Field("appSlug", &ApplicationIdSettings::appSlug)
        .Field("version", &ApplicationIdSettings::version)
        .Field("buildNumber", &ApplicationIdSettings::buildNumber)
        .Field("versionCode", &ApplicationIdSettings::versionCode)
        .AfterRead(&ApplicationIdSettings::OnAfterDeserialize);
}

REGISTER_TYPE(ApplicationIdService, services::Service) {
    type.FullName("Pellwick.AppId.ApplicationIdService")
        .Interface<services::IServiceWithDependencies>();
}

}  // namespace pellwick::app_id
