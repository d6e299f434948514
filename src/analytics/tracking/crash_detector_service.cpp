#include "analytics/tracking/crash_detector_service.h"

#include "analytics/analytics_service.h"
#include "analytics/tracking/session_tracker_service.h"
#include "data/data_cache_local.h"
#include "engine/reflect/reflect.h"
#include "services/core/services_manager.h"
#include "services/core/session_events.h"

namespace pellwick::analytics::tracking {

CrashDetectorService::~CrashDetectorService() { Unsubscribe(); }

std::vector<services::ServiceClass> CrashDetectorService::GetDependencyClasses() {
    return {&engine::TypeOf<SessionTrackerService>(), &engine::TypeOf<AnalyticsService>(),
            &engine::TypeOf<data::DataCacheLocal>()};
}

engine::Task<services::ServiceInitializationResponse> CrashDetectorService::AsyncInit() {
    auto& locator = services::ServicesManager::Instance();
    _sessionTracker = locator.GetService<SessionTrackerService>();
    _dataCache = locator.GetService<data::DataCacheLocal>();
    auto* analytics = locator.GetService<AnalyticsService>();
    if (!_sessionTracker || !_dataCache || !analytics) {
        co_return services::ServiceInitializationResponse(
            services::ServiceStatus::FAILURE,
            "the session tracker, the hub or the store has not started");
    }
    Unsubscribe();
    _focusSubscription = services::SessionEvents::AddOnFocusChanged(
        [this](bool focused) { OnFocusChanged(focused); });
    const std::shared_ptr<SessionInfo> previous =
        _dataCache->GetObject<SessionInfo>(SESSION_INFO_KEY);
    if (previous && !previous->HadNaturalOutOfFocus()) {
        auto parameters = AnalyticsService::ParamDictPool().GetOne();
        (*parameters)["item_id"] = previous->SessionId();
        analytics->SendEvent("previous_session_crashed", 1, parameters.get());
        AnalyticsService::ParamDictPool().ReturnOne(std::move(parameters));
    }
    _sessionInfo = std::make_shared<SessionInfo>(SessionInfo{_sessionTracker->SessionId(), false});
    _dataCache->SetObject(SESSION_INFO_KEY, _sessionInfo);
    // Written at once on the disk worker. Nothing in the start reads it back, so the start does
    // not wait behind the other writes there: a kill before it lands reads, at the next start,
    // as the end of the run that wrote the record before.
    _dataCache->SaveSoon();
    co_return services::ServiceInitializationResponse::Success();
}

void CrashDetectorService::OnFocusChanged(bool focused) {
    if (!_sessionInfo) return;
    if (!focused) {
        _sessionInfo->SetHadNaturalOutOfFocus(true);
        Save();
        return;
    }
    _sessionInfo->ResetSession(_sessionTracker ? _sessionTracker->SessionId()
                                               : _sessionInfo->SessionId());
    if (!_dataCache) return;
    _dataCache->SetObject(SESSION_INFO_KEY, _sessionInfo);
    // A kill before this is written reads as the end of the earlier session: no harm in that.
    _dataCache->SaveSoon();
}

void CrashDetectorService::Save() {
    if (!_dataCache || !_sessionInfo) return;
    _dataCache->SetObject(SESSION_INFO_KEY, _sessionInfo);
    // On disk at once: a kill right after leaving focus must not read as a crash.
    _dataCache->Save();
}

void CrashDetectorService::Unsubscribe() {
    if (_focusSubscription) services::SessionEvents::RemoveOnFocusChanged(*_focusSubscription);
    _focusSubscription.reset();
}

void CrashDetectorService::ResetService() {
    Unsubscribe();
    if (_dataCache && _sessionInfo) {
        _sessionInfo->SetHadNaturalOutOfFocus(true);
        Save();
    }
}

REGISTER_TYPE(SessionInfo) {
    type.FullName("Pellwick.CrashDetector.SessionInfo")
        .Field("sessionId", &SessionInfo::sessionId)
        .Field("hadNaturalOutOfFocus", &SessionInfo::hadNaturalOutOfFocus);
}

REGISTER_TYPE(CrashDetectorService, services::Service) {
    type.FullName("Pellwick.CrashDetector.CrashDetectorService")
        .Interface<services::IServiceWithDependencies>();
}

}  // namespace pellwick::analytics::tracking
