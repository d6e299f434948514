#include "analytics/partners/attribution/conversion_events_service.h"

#include <fmt/format.h>

#include "analytics/analytics_service.h"
#include "analytics/tracking/session_tracker_service.h"
#include "data/data_cache_local.h"
#include "engine/async/frame.h"
#include "engine/async/scheduler.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "extensions/tasks/tasks_extensions.h"
#include "services/core/config_getter.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"
#include "shop/ads/service/ads_service.h"

namespace pellwick::analytics::conversion_events {

namespace {

data::DataCacheLocal* Store() {
    return services::ServicesManager::Instance().GetService<data::DataCacheLocal>(true);
}

AnalyticsService* Hub() {
    return services::ServicesManager::Instance().GetService<AnalyticsService>(true);
}

void Send(const std::string& token, const std::string& name) {
    AnalyticsService* hub = Hub();
    if (!hub) return;
    auto parameters = AnalyticsService::ParamDictPool().GetOne();
    (*parameters)["event_name"] = name;
    (*parameters)["adjust_event_token"] = token;
    hub->SendConversionEvent(token, name, parameters.get());
    AnalyticsService::ParamDictPool().ReturnOne(std::move(parameters));
}

}  // namespace

ConversionEventsConfig* ConversionEventsConfig::Instance() {
    return services::ConfigGetter::Kept<ConversionEventsConfig>("PellwickServices/Analytics",
                                                                "ConversionEvents");
}

const std::map<std::string, CustomThresholdConversionEvents>&
ConversionEventsConfig::CustomThresholdEventsMap() {
    if (!_customThresholdEventsMap) {
        _customThresholdEventsMap.emplace();
        for (const auto& group : CustomThresholdEvents) (*_customThresholdEventsMap)[group._context] = group;
    }
    return *_customThresholdEventsMap;
}

ConversionEventsService::ConversionEventsService() = default;
ConversionEventsService::~ConversionEventsService() { Unsubscribe(); }

std::vector<services::ServiceClass> ConversionEventsService::GetDependencyClasses() {
    return {&engine::TypeOf<ads::AdsService>(), &engine::TypeOf<AnalyticsService>(),
            &engine::TypeOf<data::DataCacheLocal>(),
            &engine::TypeOf<tracking::SessionTrackerService>()};
}

engine::Task<services::ServiceInitializationResponse> ConversionEventsService::AsyncInit() {
    _config = ConversionEventsConfig::Instance();
    _cancellationMinutesTokenSrc = std::make_unique<engine::CancellationSource>();
    auto* sessions =
        services::ServicesManager::Instance().GetService<tracking::SessionTrackerService>(true);
    if (_config && sessions) {
        ApplyThreshold(sessions->GetDaysSinceInstall(), DAY_REACHED_KEY, _config->DaysReached,
                       "Days retention");
    }
    if (_config && !_config->MinutesReached.empty()) {
        _minutesLoop = MinutesLoopTask(_cancellationMinutesTokenSrc->Token());
        extensions::TasksExtensions::HandleBackgroundException(*_minutesLoop);
    }
    if (!_subscribed) {
        ads::AdsService::OnRewardedClosed().Add(this, &ConversionEventsService::OnRewardedClosed);
        ads::AdsService::OnInterstitialClosed().Add(this,
                                                    &ConversionEventsService::OnInterstitialClosed);
        _subscribed = true;
    }
    co_return services::ServiceInitializationResponse::Success();
}

void ConversionEventsService::Unsubscribe() {
    if (!_subscribed) return;
    ads::AdsService::OnRewardedClosed().Remove(this, &ConversionEventsService::OnRewardedClosed);
    ads::AdsService::OnInterstitialClosed().Remove(this,
                                                   &ConversionEventsService::OnInterstitialClosed);
    _subscribed = false;
}

void ConversionEventsService::ResetService() {
    Unsubscribe();
    if (_cancellationMinutesTokenSrc) {
        _cancellationMinutesTokenSrc->Cancel();
        _cancellationMinutesTokenSrc.reset();
    }
}

template <class Event>
void ConversionEventsService::ApplyThreshold(int32_t value, const std::string& key,
                                             const std::vector<Event>& events,
                                             const std::string& context) {
    data::DataCacheLocal* store = Store();
    if (!store) return;
    const int32_t old = store->GetInt(key, 0);
    if (old >= value) return;
    // Passed for good, even with nothing to fire: a later start does not count them again.
    store->SetInt(key, value);
    if (events.empty()) return;
    // Each threshold passed now, in ascending order, fires the first entry that names it. The
    // entries are walked rather than the values, so a large jump costs no more than a small one.
    std::vector<const Event*> passed;
    for (const Event& event : events) {
        if (event.Threshold <= old || event.Threshold > value) continue;
        const bool seen = std::any_of(passed.begin(), passed.end(), [&](const Event* kept) {
            return kept->Threshold == event.Threshold;
        });
        if (!seen) passed.push_back(&event);
    }
    engine::StableSort(passed, [](const Event* a, const Event* b) { return a->Threshold < b->Threshold; });
    for (const Event* event : passed) Fire(*event, context);
}

void ConversionEventsService::Fire(const ThresholdConversionEvent& event, const std::string& context) {
    if (event.GetKey().empty()) return;
    const std::string name =
        event.EventName.empty() ? fmt::format("{}_{}", context, event.Threshold) : event.EventName;
    Send(event.GetKey(), name);
}

void ConversionEventsService::TriggerCustomByName(const std::string& eventName) {
    if (eventName.empty() || !_config) return;
    for (const CustomConversionEvent& event : _config->CustomEvents) {
        if (event.Name != eventName) continue;
        if (!event.GetKey().empty()) Send(event.GetKey(), event.Name);
        return;
    }
}

void ConversionEventsService::TriggerLevelReached(int32_t level) {
    if (_config) ApplyThreshold(level, LEVEL_REACHED_KEY, _config->LevelsReached, "level reached");
}

void ConversionEventsService::TriggerCustomThresholdEvent(const std::string& context, int32_t value) {
    if (!_config) return;
    const auto& groups = _config->CustomThresholdEventsMap();
    const auto found = groups.find(context);
    if (found == groups.end()) {
        logging::ZemLog::Error("Tried to trigger a custom threshold event with context " + context +
                               " but it was not found in the config");
        return;
    }
    ApplyThreshold(value, CUSTOM_THRESHOLD_KEY_PREFIX + context, found->second.Events(), context);
}

void ConversionEventsService::OnRewardedClosed(const std::string&, const ads::AdResponse& response) {
    data::DataCacheLocal* store = Store();
    if (!store || !_config || response.status != ads::AD_STATUS::SUCCESS_REWARD) return;
    ApplyThreshold(1 + store->GetInt(REWARDED_SEEN_KEY, 0), REWARDED_SEEN_KEY,
                   _config->RewardedVideosSeen, "RV seen");
}

void ConversionEventsService::OnInterstitialClosed(const std::string&,
                                                   const ads::AdResponse& response) {
    data::DataCacheLocal* store = Store();
    // SUCCESS and SUCCESS_REWARD share the success bit.
    const bool success = (int32_t(response.status) & int32_t(ads::AD_STATUS::SUCCESS)) != 0;
    if (!store || !_config || !success) return;
    ApplyThreshold(1 + store->GetInt(INTERSTITIAL_SEEN_KEY, 0), INTERSTITIAL_SEEN_KEY,
                   _config->InterstitialsSeen, "FS seen");
}

engine::Task<void> ConversionEventsService::MinutesLoopTask(engine::CancellationToken token) {
    auto* sessions =
        services::ServicesManager::Instance().GetService<tracking::SessionTrackerService>(true);
    if (!sessions || !_config) co_return;
    const std::vector<MinutePlayedConversionEvent> minutes = _config->MinutesReached;
    for (const MinutePlayedConversionEvent& event : minutes) {
        const int64_t remaining = event.GetThresholdInSeconds() - sessions->GetTotalPlayTime();
        if (remaining >= 1) {
            try {
                co_await engine::DelayRealtime(std::chrono::seconds(remaining), token);
            } catch (const engine::OperationCanceled&) {
                co_return;
            }
        }
        if (token.IsCancellationRequested()) co_return;
        ApplyThreshold(event.Threshold, MINUTE_PLAYED_KEY, minutes, "Minutes played");
    }
}

REGISTER_TYPE(ThresholdConversionEvent) {
    type.FullName("Pellwick.ConversionEvents.ThresholdConversionEvent")
        .Field("EventName", &ThresholdConversionEvent::EventName, engine::Optional)
        .Field("Threshold", &ThresholdConversionEvent::Threshold)
        .Field("iOSKey", &ThresholdConversionEvent::iOSKey, engine::Optional)
        .Field("AndroidKey", &ThresholdConversionEvent::AndroidKey, engine::Optional)
        .Field("ChinaKey", &ThresholdConversionEvent::ChinaKey, engine::Optional);
}

REGISTER_TYPE(MinutePlayedConversionEvent, ThresholdConversionEvent) {
    type.FullName("Pellwick.ConversionEvents.MinutePlayedConversionEvent");
}

REGISTER_TYPE(CustomConversionEvent) {
    type.FullName("Pellwick.ConversionEvents.CustomConversionEvent")
        .Field("Name", &CustomConversionEvent::Name)
        .Field("iOSKey", &CustomConversionEvent::iOSKey, engine::Optional)
        .Field("AndroidKey", &CustomConversionEvent::AndroidKey, engine::Optional)
        .Field("ChinaKey", &CustomConversionEvent::ChinaKey, engine::Optional);
}

REGISTER_TYPE(CustomThresholdConversionEvents) {
    type.FullName("Pellwick.ConversionEvents.CustomThresholdConversionEvents")
        .Field("_context", &CustomThresholdConversionEvents::_context)
        .Field("_events", &CustomThresholdConversionEvents::_events);
}

REGISTER_TYPE(ConversionEventsConfig, engine::Object) {
    type.FullName("Pellwick.ConversionEvents.ConversionEventsConfig")
        .Field("LevelsReached", &ConversionEventsConfig::LevelsReached, engine::Optional)
        .Field("DaysReached", &ConversionEventsConfig::DaysReached, engine::Optional)
        .Field("MinutesReached", &ConversionEventsConfig::MinutesReached, engine::Optional)
        .Field("RewardedVideosSeen", &ConversionEventsConfig::RewardedVideosSeen, engine::Optional)
        .Field("InterstitialsSeen", &ConversionEventsConfig::InterstitialsSeen, engine::Optional)
        .Field("CustomEvents", &ConversionEventsConfig::CustomEvents, engine::Optional)
        .Field("CustomThresholdEvents", &ConversionEventsConfig::CustomThresholdEvents,
               engine::Optional);
}

REGISTER_TYPE(ConversionEventsService, services::Service) {
    type.FullName("Pellwick.ConversionEvents.ConversionEventsService")
        .Interface<services::IServiceWithDependencies>();
}

}  // namespace pellwick::analytics::conversion_events
