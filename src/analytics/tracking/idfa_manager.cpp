/*
 * Supplies the advertising identifier to analytics together with the user's consent state. A
 * bridge yields the raw identifier, GetIdfa settles it against the copy in the local store, and
 * the consent comes from a privacy service that is looked up by its registered name, so this code
 * builds and runs without it. AsyncInit needs the analytics hub and the local store; it reports
 * both values as user properties and installs a setter that asks for the identifier again whenever
 * an event is given its context.
 */
#include "analytics/tracking/idfa_manager.h"

#include "analytics/analytics_service.h"
#include "data/data_cache_local.h"
#include "engine/reflect/reflect.h"
#include "engine/reflect/type_info.h"
#include "services/core/service_wrapper.h"
#include "services/core/services_manager.h"

namespace pellwick::analytics::tracking {

bool AbstractIdfaBridge::IsDefaultIdfa(std::string_view idfa) {
    return idfa.empty() || idfa == DEFAULT_IDFA;
}

// A desktop build has no advertising identifier of its own: the development bridge answers.
IdfaManager::IdfaManager() : _bridge(std::make_unique<IdfaEditorBridge>()) {}

IdfaManager::~IdfaManager() = default;

namespace {

// The privacy service's class, when the build has one and the process runs it.
services::ServiceClass PrivacyServiceClass() {
    const engine::TypeInfo* type =
        engine::TypeRegistry::FindByFullName(PrivacyConsentSource::SERVICE_NAME);
    // Two separate absences end in null: the type is not registered in this build, or it is
    // registered but the services manager holds no wrapper for it. Both callers treat null as "no
    // privacy service".
    if (!type || !services::ServicesManager::Instance().GetServiceWrapper(type)) return nullptr;
    return type;
}

}  // namespace

std::vector<services::ServiceClass> IdfaManager::GetDependencyClasses() {
    std::vector<services::ServiceClass> classes = {&engine::TypeOf<AnalyticsService>(),
                                                   &engine::TypeOf<data::DataCacheLocal>()};
    // Listed just when it exists, since AsyncInit reads the consent during the start; a null entry
    // must not get into the list.
    if (services::ServiceClass privacy = PrivacyServiceClass()) classes.push_back(privacy);
    return classes;
}

data::DataCacheLocal* IdfaManager::DataCache() {
    return services::ServicesManager::Instance().GetService<data::DataCacheLocal>(true);
}

std::string IdfaManager::GetIdfa() {
    const std::string idfa = _bridge->GetIdfa();
    data::DataCacheLocal* store = DataCache();
    // The bridge decides what counts as withheld, so a replaced bridge can change the rule. With
    // the all-zero text from the bridge and "abc" in the store the answer is "abc"; with nothing
    // stored, the zeros themselves are returned.
    if (_bridge->IsDefaultIdfa(idfa)) {
        if (!store) return idfa;
        const std::string stored = store->GetString(IDFA_VALUE_KEY);
        return stored.empty() ? idfa : stored;
    }
    const bool isError = idfa == AbstractIdfaBridge::ENGINE_ERROR_IDFA ||
                         idfa == AbstractIdfaBridge::NATIVE_ERROR_IDFA;
    // Error texts do not count as withheld, so they reach this point and are returned as they are.
    // Storing one would overwrite the identifier that the branch above falls back on.
    if (store && !isError) store->SetString(IDFA_VALUE_KEY, idfa);
    return idfa;
}

PrivacyUserConsent IdfaManager::GetUserConsent() {
    services::ServiceClass privacy = PrivacyServiceClass();
    services::ServiceWrapper* wrapper =
        privacy ? services::ServicesManager::Instance().GetServiceWrapper(privacy) : nullptr;
    // The cast gives null when the running service does not implement PrivacyConsentSource, which
    // is then answered like a service that is absent.
    auto* source = wrapper ? dynamic_cast<PrivacyConsentSource*>(wrapper->Instance()) : nullptr;
    return source ? source->GetUserConsent() : PrivacyUserConsent::NotDetermined;
}

bool IdfaManager::IsUserLat() {
    const PrivacyUserConsent consent = GetUserConsent();
    // The two error values and NotDetermined therefore count as limited too: without a privacy
    // service GetUserConsent gives NotDetermined and this returns true.
    return consent != PrivacyUserConsent::NotSubmitted && consent != PrivacyUserConsent::Authorized;
}

engine::Task<services::ServiceInitializationResponse> IdfaManager::AsyncInit() {
    auto* analytics = services::ServicesManager::Instance().GetService<AnalyticsService>();
    data::DataCacheLocal* store = DataCache();
    if (!analytics || !store) {
        co_return services::ServiceInitializationResponse(
            services::ServiceStatus::FAILURE,
            "the analytics hub or the local store has not started");
    }
    const bool answered = store->HasDataKey(IDFA_CONSENT_ANSWERED_KEY);
    if (!answered) analytics->SendEvent("idfa consent shown", 1);
    const PrivacyUserConsent consent = GetUserConsent();
    const std::string idfa = GetIdfa();
    if (!answered) {
        auto parameters = AnalyticsService::ParamDictPool().GetOne();
        (*parameters)["consent"] = EnumName{std::string(ToString(consent))};
        analytics->SendEvent("idfa consent response", 1, parameters.get());
        AnalyticsService::ParamDictPool().ReturnOne(std::move(parameters));
    }
    analytics->SetUserProperty("idfa consent", std::string(ToString(consent)));
    analytics->SetUserProperty("idfa", idfa);
    // Calls GetIdfa per event instead of capturing `idfa`, so a bridge swapped in later shows up
    // in later events, while the user property above keeps the value from the start.
    analytics->AddEventContextSetter("IdfaManager", [this](AnalyticsObject& record) {
        ParametersListExtensions::AddParameter(record.Parameters, "idfa", GetIdfa(),
                                               MODE::KEEP_NEW);
    });
    co_return services::ServiceInitializationResponse::Success();
}

std::string_view ToString(PrivacyUserConsent consent) {
    switch (consent) {
        case PrivacyUserConsent::NativeError:
            return "NativeError";
        case PrivacyUserConsent::EngineError:
            return "EngineError";
        case PrivacyUserConsent::NotSubmitted:
            return "NotSubmitted";
        case PrivacyUserConsent::NotDetermined:
            return "NotDetermined";
        case PrivacyUserConsent::Restricted:
            return "Restricted";
        case PrivacyUserConsent::Denied:
            return "Denied";
        case PrivacyUserConsent::Authorized:
            return "Authorized";
    }
    // Reached by a number cast to the enum that matches no member. Leaving `default` out of the
    // switch lets compilers warn when a new member is not handled.
    return "NotDetermined";
}

REGISTER_TYPE(IdfaManager, services::Service) {
    type.FullName("Pellwick.Idfa.IdfaManager")
        .Interface<services::IServiceWithDependencies>()
        .Interface<services::IServiceTimeoutOverride>();
}

}  // namespace pellwick::analytics::tracking
