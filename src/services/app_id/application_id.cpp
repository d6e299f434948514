#include "services/app_id/application_id.h"

#include "engine/object/ref.h"
#include "engine/reflect/type_registry.h"
#include "services/core/config_getter.h"

namespace pellwick::app_id {

ApplicationIdSettings* ApplicationIdSettings::Instance() {
    static engine::Ref<ApplicationIdSettings> kept;
    if (!kept) {
        kept = services::ConfigGetter::GetConfigOrCreateInEditor<ApplicationIdSettings>(
            "PellwickServices/Core", "ApplicationId");
    }
    return kept.Get();
}

void ApplicationIdSettings::OnAfterDeserialize() {
    _entityId = orgSlug + "." + appSlug;
    _versionAsObject = engine::Version::Parse(version).value_or(engine::Version());
}

namespace {
const ApplicationIdSettings& Settings() {
    static const ApplicationIdSettings* const blank = [] {
        auto* made = new ApplicationIdSettings();
        made->OnAfterDeserialize();
        return made;
    }();
    // Without the asset (the getter has logged it) the identity is that of a new asset.
    const ApplicationIdSettings* settings = ApplicationIdSettings::Instance();
    return settings ? *settings : *blank;
}
}  // namespace

std::vector<services::ServiceClass> ApplicationIdService::GetDependencyClasses() {
    // TODO(analytics): depend on AnalyticsService, so that it starts first.
    return {};
}

engine::Task<services::ServiceInitializationResponse> ApplicationIdService::AsyncInit() {
    // TODO(analytics): keep AnalyticsService, set its user properties "app_slug", "entity_id" and
    // "app_version", and register an event-context setter "ApplicationIdService" that adds
    // EventParameters() to every event with MODE_KEEP_NEW.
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
