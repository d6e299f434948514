/*
 * Serves the application's identity from an authored asset and attaches it to analytics. Every
 * getter goes through Settings(), which falls back to a blank set of defaults while the asset is
 * missing. AsyncInit gives the analytics service the user properties once, and a callback that
 * adds the identity to each event as it is made. EventParameters and that callback share one
 * visitor, so their keys and order cannot drift apart.
 */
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

// The getters return these derived values as they stand, so this must run again after a change to
// a slug or the version text. The slugs "pellwick" and "quorvane" give the entity id
// "pellwick.quorvane"; a version text that does not parse gives a default Version.
void ApplicationIdSettings::OnAfterDeserialize() {
    _entityId = orgSlug + "." + appSlug;
    _versionAsObject = engine::Version::Parse(version).value_or(engine::Version());
}

namespace {
const ApplicationIdSettings& Settings() {
    // Made once and never freed, so the references handed out stay valid. No asset is read into
    // it, so the derived values are worked out by hand here.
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

// Hands `visit` each parameter every analytics event carries, in order, as key and text: the
// texts are the settings' own and the build number's short text, so that stamping an event
// copies nothing but into the event.
template <class Visit>
void VisitEventParameters(Visit&& visit) {
    using Service = ApplicationIdService;
    const ApplicationIdSettings& settings = Settings();
    visit(Service::ANALYTICS_ATTRIBUTE_APP_SLUG, settings.AppSlug());
    visit(Service::ANALYTICS_ATTRIBUTE_ENTITY_ID, settings.EntityId());
    visit(Service::ANALYTICS_ATTRIBUTE_APP_VERSION, settings.Version());
    // The number's text is a temporary that dies when visit returns, so a visitor must copy what
    // it wants to keep.
    visit(Service::ANALYTICS_ATTRIBUTE_APP_BUILD, std::to_string(settings.BuildNumber()));
}
}  // namespace

// Names the service that AsyncInit asks the manager for.
std::vector<services::ServiceClass> ApplicationIdService::GetDependencyClasses() {
    return {&engine::TypeOf<analytics::AnalyticsService>()};
}

engine::Task<services::ServiceInitializationResponse> ApplicationIdService::AsyncInit() {
    // Without an analytics service the stamping is left out, and initialization still reports
    // success.
    if (auto* hub =
            services::ServicesManager::Instance().GetService<analytics::AnalyticsService>()) {
        const ApplicationIdSettings& settings = Settings();
        hub->SetUserProperty(ANALYTICS_ATTRIBUTE_APP_SLUG, settings.AppSlug());
        hub->SetUserProperty(ANALYTICS_ATTRIBUTE_ENTITY_ID, settings.EntityId());
        hub->SetUserProperty(ANALYTICS_ATTRIBUTE_APP_VERSION, settings.Version());
        // The callback captures nothing and reads the settings anew for each event, so it does not
        // depend on this service's lifetime. The build number travels only this way, since it is
        // not among the user properties above.
        hub->AddEventContextSetter("ApplicationIdService", [](analytics::AnalyticsObject& record) {
            VisitEventParameters([&](std::string_view key, std::string_view text) {
                analytics::ParametersListExtensions::AddText(record.Parameters, key, text,
                                                             analytics::MODE::KEEP_NEW);
            });
        });
    }
    return engine::Task<services::ServiceInitializationResponse>::FromResult(
        services::ServiceInitializationResponse::Success());
}

std::vector<std::pair<std::string, std::string>> ApplicationIdService::EventParameters() {
    std::vector<std::pair<std::string, std::string>> parameters;
    VisitEventParameters(
        [&](std::string_view key, std::string_view text) { parameters.emplace_back(key, text); });
    return parameters;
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

// The entity id and parsed version are not registered as fields; the AfterRead hook rebuilds them
// from the ones that are.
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
