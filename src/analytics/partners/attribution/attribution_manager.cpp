/*
 * Turns ad and purchase revenue into a conversion value from 1 to 63 with a coarse grade, and
 * hands it to the native attribution side. AttributionManager loads the bins and the last accepted
 * value and, within a day of the install, builds a controller. The controller listens to revenue
 * events, keeps an ad and a purchase total in the local store and works out a value from them by
 * one of two methods. The manager lets only rising values through, waits for the native answer,
 * then stores it and reports it to analytics.
 */
#include "analytics/partners/attribution/attribution_manager.h"

#include <fmt/format.h>

#include <stdexcept>

#include "analytics/analytics_records.h"
#include "analytics/analytics_service.h"
#include "analytics/tracking/session_tracker_service.h"
#include "backend/remote_settings/remote_settings_service.h"
#include "data/data_cache_local.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/number_format.h"
#include "engine/text/unicode.h"
#include "extensions/tasks/tasks_extensions.h"
#include "services/core/services_manager.h"

namespace pellwick::attribution {

namespace {

constexpr const char* kEmitter = "AttributionManager";
// 24 * 60 * 60 * 1000; an install exactly this old still counts as being in its first day.
constexpr int64_t kFirstDayMilliseconds = 86'400'000;

/// The remote settings document, of which only the conversion value's section is read.
struct RemoteSettingsData {
    // Stays empty when the document has no such section; GetConfig then returns the default bins.
    std::optional<ConversionValueConfig> conversion_value;
};

// Empty until UseNativeAttribution fills it, and AsyncInit then takes DisabledAttribution. As a
// function-local static it is built on first use, whatever the order of other static objects.
std::function<std::unique_ptr<INativeAttribution>()>& NativeMaker() {
    static std::function<std::unique_ptr<INativeAttribution>()> make;
    return make;
}

// Callers test the result for null and then go on without stored values.
data::DataCacheLocal* Store() {
    return services::ServicesManager::Instance().GetService<data::DataCacheLocal>(true);
}

std::string JoinBins(const std::vector<double>& bins) {
    std::string joined;
    for (double bound : bins) {
        if (!joined.empty()) joined += " - ";
        joined += engine::FormatDouble(bound);
    }
    return joined;
}

// How many leading bounds are not above the amount.
int32_t IndexOver(const std::vector<double>& bins, double amount) {
    int32_t index = 0;
    for (double bound : bins) {
        if (bound > amount) break;
        ++index;
    }
    return index;
}

std::string_view CoarseName(CoarseConversionValue coarse) {
    switch (coarse) {
        case CoarseConversionValue::Low: return "Low";
        case CoarseConversionValue::Medium: return "Medium";
        case CoarseConversionValue::High: return "High";
    }
    // Reached only by a number outside the enum, which a cast can produce.
    return "Low";
}

}  // namespace

std::string AdIapBinsConfig::ToString() const {
    return fmt::format("Version: {}\n ad_bins: {}\n iap_bins: {}", version, JoinBins(ad_bins),
                       JoinBins(iap_bins));
}

std::string LtvBinsConfig::ToString() const {
    return fmt::format("Version: {}\n bins: {}", version, JoinBins(bins));
}

std::string ConversionValueConfig::ToString() const {
    return fmt::format("Type: {}\n ad_iap_bins_parameters: {}\n ltv_bins_parameters: {}",
                       method_chosen,
                       ad_iap_bins_parameters ? ad_iap_bins_parameters->ToString() : "",
                       ltv_bins_parameters ? ltv_bins_parameters->ToString() : "");
}

// The native entry points of the other platform; this build has no such side.
void Attribution_registerAttribution() {}
// The body is empty, so a pending request ends only when SetConversionValue_Callback is called.
void Attribution_setConversionValue(int32_t, int32_t, bool) {}

void iOSAttribution::Init(analytics::AnalyticsService* analytics) {
    _analytics = analytics;
    Attribution_registerAttribution();
}

// One request runs at a time: a call made while one is pending gets that request's task, and its
// own value is not sent. The task gives the accepted value, or -1 for a refusal or failure.
engine::Task<int32_t> iOSAttribution::SetConversionValue(int32_t value, CoarseConversionValue coarse) {
    if (_pending) return _pending->Task();
    try {
        _pending.emplace();
        _value = std::clamp(value, 0, 63);
        _coarse = coarse;
        // Taken before the native call: a callback that arrives during that call clears _pending,
        // and no task would be left to return.
        const auto answer = _pending->Task();
        if (_analytics) {
            auto parameters = analytics::AnalyticsService::ParamDictPool().GetOne();
            (*parameters)["conversion value"] = _value;
            (*parameters)["coarse conversion value"] = int32_t(_coarse);
            _analytics->SendEvent("conversion value try update", 1, parameters.get());
            analytics::AnalyticsService::ParamDictPool().ReturnOne(std::move(parameters));
        }
        Attribution_setConversionValue(_value, int32_t(_coarse), false);
        return answer;
    } catch (const std::exception& error) {
        engine::Log::Error(error.what(), kEmitter);
        // Lets the next call make a new request instead of joining the failed one.
        _pending.reset();
        return engine::Task<int32_t>::FromResult(-1);
    }
}

// The message is a flag, a bar and an error text. "True|" accepts the value; "false|text" refuses
// it and logs the text. Without a bar the whole message is the flag. Case and outer spaces of the
// flag do not matter.
void iOSAttribution::SetConversionValue_Callback(const std::string& message) {
    const size_t bar = message.find('|');
    const std::string flag = message.substr(0, bar);
    const std::string error = bar == std::string::npos ? std::string() : message.substr(bar + 1);
    std::string word = engine::ToLower(flag);
    while (!word.empty() && word.back() == ' ') word.pop_back();
    while (!word.empty() && word.front() == ' ') word.erase(word.begin());
    const bool accepted = word == "true";
    if (!error.empty()) {
        engine::Log::Error("Conversion value error: " + error, kEmitter);
        if (_analytics) {
            auto parameters = analytics::AnalyticsService::ParamDictPool().GetOne();
            (*parameters)["error"] = error;
            (*parameters)["conversion value"] = _value;
            (*parameters)["coarse conversion value"] = int32_t(_coarse);
            _analytics->SendEvent("conversion value update failed", 1, parameters.get());
            analytics::AnalyticsService::ParamDictPool().ReturnOne(std::move(parameters));
        }
    }
    // Cleared before the result is set, because code waiting on the task may ask for another value
    // at once and must find nothing pending. The move alone does not empty the member, hence the
    // reset. With nothing pending, no result is set.
    auto pending = std::move(_pending);
    _pending.reset();
    if (pending) pending->TrySetResult(accepted ? _value : -1);
}

// Not awaited, so a revenue handler returns without the native answer; a failure goes to
// HandleBackgroundException.
void AbstractConversionValueController::SetNewConversionValue(int32_t value,
                                                              CoarseConversionValue coarse) {
    if (_manager)
        extensions::TasksExtensions::HandleBackgroundException(_manager->SetConversionValue(value, coarse));
}

// The totals begin at the stored ones, so counting carries on after a restart. The subscriptions
// are made here, before a derived constructor has checked its bins.
RevenueBinsController::RevenueBinsController(AttributionManager* manager,
                                             analytics::AnalyticsService* analytics)
    : AbstractConversionValueController(manager), _analytics(analytics) {
    if (data::DataCacheLocal* store = Store()) {
        _adLtv = store->GetFloat(AttributionManager::AD_LTV_KEY, 0);
        _iapLtv = store->GetFloat(AttributionManager::IAP_LTV_KEY, 0);
    }
    if (_analytics && _manager) {
        // Keyed by the controller, owned by the manager: a controller dies before its manager.
        _analytics->OnAdRevenue.Add({_manager, engine::CallbackKey(this),
                                     [this](analytics::AdRevenueEvent& record) { OnAdRevenue(record); }});
        _analytics->OnIapRevenue.Add({_manager, engine::CallbackKey(this),
                                      [this](analytics::IapRevenueEvent& record) { OnIapRevenue(record); }});
        _subscribed = true;
    }
}

RevenueBinsController::~RevenueBinsController() { Dispose(); }

// The entries are matched by owner and key; the empty lambdas only fill the third place. The
// manager's ResetService calls this and the destructor calls it again, which ends at the flag.
void RevenueBinsController::Dispose() {
    if (!_subscribed || !_analytics) return;
    _analytics->OnAdRevenue.Remove(
        {_manager, engine::CallbackKey(this), [](analytics::AdRevenueEvent&) {}});
    _analytics->OnIapRevenue.Remove(
        {_manager, engine::CallbackKey(this), [](analytics::IapRevenueEvent&) {}});
    _subscribed = false;
}

void RevenueBinsController::OnAdRevenue(analytics::AdRevenueEvent& record) {
    _adLtv += float(record.Revenue);
    if (data::DataCacheLocal* store = Store()) store->SetFloat(AttributionManager::AD_LTV_KEY, _adLtv);
    ProcessConversionValue();
}

void RevenueBinsController::OnIapRevenue(analytics::IapRevenueEvent& record) {
    // Replaced, not added up like the ad total, and only 70% of the record's figure counts: 10
    // becomes 7.
    _iapLtv = 0.7f * record.IapLtv;
    if (data::DataCacheLocal* store = Store()) store->SetFloat(AttributionManager::IAP_LTV_KEY, _iapLtv);
    ProcessConversionValue();
}

// Does not write the store, but the next ad event adds to the total set here and saves the sum.
void RevenueBinsController::SetRevenue(float adLtv, float iapLtv) {
    _adLtv = adLtv;
    _iapLtv = iapLtv;
    ProcessConversionValue();
}

AdIapBinsController::AdIapBinsController(AttributionManager* manager,
                                         analytics::AnalyticsService* analytics,
                                         AdIapBinsConfig config)
    : RevenueBinsController(manager, analytics), _config(std::move(config)) {
    // The text speaks of 15 bounds; 14 is what the value's four low bits leave room for.
    if (_config.iap_bins.size() != 3 || _config.ad_bins.size() != 14) {
        // The base constructor has already subscribed, so that is undone before the throw, which
        // GetController catches.
        Dispose();
        throw std::invalid_argument("iap_bins' length should be 3 and ad_bins' length should be 15");
    }
}

// The purchase part counts in steps of 16 and the ad part fills the four bits below. With the
// default bins, _iapLtv 5 passes 0 and 3 and gives 32; _adLtv 0.025 passes three bounds and gives
// 3 + 1 = 4; together 36. The highest parts, 48 and 15, make 63.
void AdIapBinsController::ProcessConversionValue() {
    int32_t value = 0;
    CoarseConversionValue coarse = CoarseConversionValue::Low;
    const bool purchased = _iapLtv > 0;
    if (purchased) {
        value = 16 * IndexOver(_config.iap_bins, double(_iapLtv));
        coarse = CoarseConversionValue::High;
    }
    if (_adLtv > 0) {
        // The + 1 keeps 0 for no ad revenue. 14 bounds then give 1 to 15, which cannot touch the
        // purchase bits.
        value |= IndexOver(_config.ad_bins, double(_adLtv)) + 1;
        coarse = purchased ? CoarseConversionValue::High : CoarseConversionValue::Medium;
    }
    SetNewConversionValue(value, coarse);
}

LtvBinsController::LtvBinsController(AttributionManager* manager,
                                     analytics::AnalyticsService* analytics, LtvBinsConfig config)
    : RevenueBinsController(manager, analytics), _config(std::move(config)) {
    // 61 bounds allow the places 0 to 61, which after the + 2 below fill the values 2 to 63
    // exactly.
    if (_config.bins.size() != 61) {
        Dispose();
        throw std::invalid_argument("bins' length should be 61");
    }
}

void LtvBinsController::ProcessConversionValue() {
    const float total = _adLtv + _iapLtv;
    // Written as a negation so that a NaN total also ends here.
    if (!(total > 0)) return SetNewConversionValue(2, CoarseConversionValue::Low);
    // Stays at 61 when no bound is above the total, which gives the top value 63.
    int32_t index = 61;
    for (size_t i = 0; i < _config.bins.size(); ++i) {
        // The first bound above the total decides, so the bounds must ascend. With bins that begin
        // 0.5, 1, 2, a total of 1.5 stops at place 2 and gives value 4, graded High because it is
        // over 1.1.
        if (_config.bins[i] > double(total)) {
            index = int32_t(i);
            break;
        }
    }
    SetNewConversionValue(std::max(index + 2, 2),
                          total > 1.1f ? CoarseConversionValue::High : CoarseConversionValue::Medium);
}

// The counts are the 3 and 14 that AdIapBinsController demands. Any amount above zero passes the
// first bound of 0, so a purchase gives at least 16 and ad revenue alone at least 2.
ConversionValueConfig ConversionValueControllerRouter::GetDefaultConfig() {
    ConversionValueConfig config;
    AdIapBinsConfig bins;
    bins.version = -1;
    bins.iap_bins = {0, 3, 20};
    bins.ad_bins = {0, 0.015, 0.02, 0.03, 0.05, 0.08, 0.11, 0.17, 0.22, 0.29, 0.38, 0.49, 0.63, 0.82};
    config.ad_iap_bins_parameters = bins;
    return config;
}

// Only a section read from the remote settings is kept, and then for the rest of the process. The
// default is not kept, so a later call asks again.
ConversionValueConfig ConversionValueControllerRouter::GetConfig() {
    static std::optional<ConversionValueConfig> kept;
    if (kept) return *kept;
    auto* remote = services::ServicesManager::Instance()
                       .GetService<backend::remote_settings::RemoteSettingsService>(true);
    if (remote) {
        try {
            RemoteSettingsData data;
            remote->GetConfigOverwrite(data);
            if (data.conversion_value) kept = data.conversion_value;
        } catch (const std::exception& error) {
            engine::Log::Error(std::string("The remote section conversion_value cannot be read: ") +
                                   error.what(),
                               kEmitter);
        }
    }
    return kept ? *kept : GetDefaultConfig();
}

std::unique_ptr<AbstractConversionValueController> ConversionValueControllerRouter::GetController(
    AttributionManager* manager, analytics::AnalyticsService* analytics,
    const std::optional<ConversionValueConfig>& config) {
    const ConversionValueConfig defaults = GetDefaultConfig();
    // A config with no method and no bins counts as no config and gets the default bins.
    if (!config || (config->method_chosen.empty() && !config->ad_iap_bins_parameters &&
                    !config->ltv_bins_parameters)) {
        return std::make_unique<AdIapBinsController>(manager, analytics,
                                                     *defaults.ad_iap_bins_parameters);
    }
    try {
        // Missing bins become an empty config, which the constructor refuses by its count, so they
        // end in the catch below just like wrong ones.
        if (config->method_chosen == "ad_iap_bins")
            return std::make_unique<AdIapBinsController>(
                manager, analytics, config->ad_iap_bins_parameters.value_or(AdIapBinsConfig()));
        if (config->method_chosen == "ltv_bins")
            return std::make_unique<LtvBinsController>(
                manager, analytics, config->ltv_bins_parameters.value_or(LtvBinsConfig()));
        // A method name that is neither of the two gives no controller, and revenue then sets no
        // value.
        return nullptr;
    } catch (const std::exception& error) {
        engine::Log::Error(error.what(), kEmitter);
    }
    try {
        // Reached when the chosen bins were refused. A bad ltv_bins set can still fall back on the
        // ad bins of the same config; if those are refused too, there is no controller.
        return std::make_unique<AdIapBinsController>(
            manager, analytics, config->ad_iap_bins_parameters.value_or(AdIapBinsConfig()));
    } catch (const std::exception&) {
        return nullptr;
    }
}

AttributionManager::AttributionManager() = default;
AttributionManager::~AttributionManager() = default;

// Has to be called before AsyncInit, which asks the maker while it runs; a later change waits for
// the next AsyncInit.
void AttributionManager::UseNativeAttribution(
    std::function<std::unique_ptr<INativeAttribution>()> make) {
    NativeMaker() = std::move(make);
}

std::vector<services::ServiceClass> AttributionManager::GetDependencyClasses() {
    return {&engine::TypeOf<analytics::AnalyticsService>(), &engine::TypeOf<data::DataCacheLocal>(),
            &engine::TypeOf<backend::remote_settings::RemoteSettingsService>(),
            &engine::TypeOf<analytics::tracking::SessionTrackerService>()};
}

engine::Task<services::ServiceInitializationResponse> AttributionManager::AsyncInit() {
    auto& locator = services::ServicesManager::Instance();
    _analytics = locator.GetService<analytics::AnalyticsService>(true);
    auto* sessions = locator.GetService<analytics::tracking::SessionTrackerService>(true);
    _config = ConversionValueControllerRouter::GetConfig();
    if (data::DataCacheLocal* store = Store())
        _conversionValue = store->GetInt(CONVERSION_VALUE_CACHE_KEY, -1);
    if (_analytics) {
        // Reads the member each time it runs, so events carry the newest accepted value, or -1
        // before the first.
        _analytics->AddEventContextSetter("AttributionManager", [this](analytics::AnalyticsObject& record) {
            analytics::ParametersListExtensions::AddParameter(record.Parameters, "conversion_value",
                                                              _conversionValue,
                                                              analytics::MODE::KEEP_NEW);
        });
    }
    _nativeAttribution = NativeMaker() ? NativeMaker()() : std::make_unique<DisabledAttribution>();
    // The age is tested only here, so a controller built in the 23rd hour goes on working while
    // the process runs. Without the session service the first day counts as over.
    const bool firstDay =
        sessions && int64_t(sessions->GetMillisecondsTimeSinceInstall()) <= kFirstDayMilliseconds;
    if (_nativeAttribution->IsAffected() && firstDay) {
        // Comes before the controller is built, because the controller's values go out through
        // _nativeAttribution.
        _nativeAttribution->Init(_analytics.Get());
        _conversionValueController =
            ConversionValueControllerRouter::GetController(this, _analytics.Get(), _config);
        if (_conversionValueController) _conversionValueController->InitConversionValue();
    }
    co_return services::ServiceInitializationResponse::Success();
}

void AttributionManager::ResetService() {
    // The controller has an _analytics of its own, so Dispose can still remove its handlers after
    // this.
    _analytics = {};
    if (_conversionValueController) _conversionValueController->Dispose();
    _conversionValueController.reset();
}

void AttributionManager::TriggerConversionValue(float adValue, float iapValue) {
    // The cast gives null both when there is no controller and when it does not work from revenue;
    // the call then does nothing.
    if (auto* controller = dynamic_cast<RevenueBinsController*>(_conversionValueController.get()))
        controller->SetRevenue(adValue, iapValue);
}

engine::Task<void> AttributionManager::SetConversionValue(int32_t value,
                                                          CoarseConversionValue coarse) {
    // Only a higher value goes on: with 36 accepted, 33 is dropped. The test comes before the
    // clamp, so 0 passes while nothing is accepted yet (-1) and goes out as 1.
    if (!_nativeAttribution || !_nativeAttribution->IsAffected() || value <= _conversionValue)
        co_return;
    value = std::clamp(value, 1, 63);
    const int32_t accepted = co_await _nativeAttribution->SetConversionValue(value, coarse);
    // Two calls can share one pending request: the first records the answer and the second stops
    // here, so the update is reported once. A value over 63, clamped back to an accepted 63, ends
    // here too.
    if (accepted == -1 || accepted == _conversionValue) co_return;
    _conversionValue = accepted;
    if (data::DataCacheLocal* store = Store()) store->SetInt(CONVERSION_VALUE_CACHE_KEY, accepted);
    const std::string version = _conversionValueController ? _conversionValueController->Version() : "N/D";
    const std::string formula = _conversionValueController ? _conversionValueController->Formula() : "N/D";
    // Tested after the wait, as ResetService may have cleared it meanwhile; the accepted value is
    // stored by then in either case.
    if (!_analytics) co_return;
    _analytics->SetUserProperty("conversion value", std::to_string(accepted));
    _analytics->SetUserProperty("coarse conversion value", std::string(CoarseName(coarse)));
    _analytics->SetUserProperty("conv value version", version);
    _analytics->SetUserProperty("conv value formula", formula);
    auto parameters = analytics::AnalyticsService::ParamDictPool().GetOne();
    (*parameters)["conversion_value"] = accepted;
    (*parameters)["formula"] = formula;
    (*parameters)["version"] = version;
    (*parameters)["coarse"] = analytics::EnumName{std::string(CoarseName(coarse))};
    _analytics->SendEvent("conversion value update", 1, parameters.get());
    analytics::AnalyticsService::ParamDictPool().ReturnOne(std::move(parameters));
}

REGISTER_TYPE(AbstractConfig) {
    type.FullName("Pellwick.Attribution.AbstractConfig").Field("version", &AbstractConfig::version);
}

// The version field is registered with AbstractConfig, so only the bins are listed here.
REGISTER_TYPE(AdIapBinsConfig, AbstractConfig) {
    type.FullName("Pellwick.Attribution.AdIapBinsConfig")
        .Field("ad_bins", &AdIapBinsConfig::ad_bins)
        .Field("iap_bins", &AdIapBinsConfig::iap_bins);
}

REGISTER_TYPE(LtvBinsConfig, AbstractConfig) {
    type.FullName("Pellwick.Attribution.LtvBinsConfig")
        .Field("bins", &LtvBinsConfig::bins);
}

// GetController compares method_chosen letter for letter with "ad_iap_bins" and "ltv_bins".
REGISTER_TYPE(ConversionValueConfig) {
    type.FullName("Pellwick.Attribution.ConversionValueConfig")
        .Field("method_chosen", &ConversionValueConfig::method_chosen)
        .Field("ad_iap_bins_parameters", &ConversionValueConfig::ad_iap_bins_parameters)
        .Field("ltv_bins_parameters", &ConversionValueConfig::ltv_bins_parameters);
}

REGISTER_TYPE(RemoteSettingsData) {
    type.FullName("Pellwick.Attribution.RemoteSettingsData")
        .Field("conversion_value", &RemoteSettingsData::conversion_value);
}

REGISTER_TYPE(iOSAttribution, engine::Behaviour) {
    type.FullName("Pellwick.Attribution.iOSAttribution");
}

REGISTER_TYPE(AttributionManager, services::Service) {
    type.FullName("Pellwick.Attribution.AttributionManager")
        .Interface<services::IServiceWithDependencies>()
        .Interface<services::IInitSensitiveService>();
}

}  // namespace pellwick::attribution
