/*
 * Publishes the device's identifiers as user properties and on event records, and reports whether
 * an app set identifier could be had. A native getter answers through a callback, which is turned
 * into a task that AsyncInit awaits before it registers its context setter. Failures of the getter
 * travel as fixed error strings in place of the identifier, so the caller compares against them.
 */
#include "analytics/tracking/device_id_service.h"

#include "analytics/analytics_service.h"
#include "analytics/shared_data/shared_data_service.h"
#include "engine/async/main_thread.h"
#include "engine/base/log.h"
#include "engine/reflect/reflect.h"
#include "platform/device_identity.h"
#include "services/core/services_manager.h"

namespace pellwick::analytics::tracking {

namespace {

constexpr const char* kEmitter = "DeviceIdService";

// One getter for the whole process, built on first use; while it is empty, the platform counts as
// having no identifier.
AndroidAppSetID::NativeGetter& Getter() {
    static AndroidAppSetID::NativeGetter getter;
    return getter;
}

}  // namespace

// The result is set from the main thread, whichever thread the getter answers on. The closure
// holds its own copy of the source, so the callback object may be gone by then.
void AppSetIdCallback::onFinished(std::string appSetId) const {
    engine::MainThread::Post([source = _source, appSetId = std::move(appSetId)]() mutable {
        source.TrySetResult(appSetId);
    });
}

void AndroidAppSetID::SetNativeGetter(NativeGetter getter) { Getter() = std::move(getter); }

engine::Task<std::string> AndroidAppSetID::GetAppSetIdAsync() {
    engine::CompletionSource<std::string> source;
    if (!Getter()) {
        // Expected on a platform without the identifier: no error, only the answer.
        engine::Log::Info("This platform has no app set identifier", kEmitter);
        return engine::Task<std::string>::FromResult(std::string(ENGINE_ERROR));
    }
    try {
        // The getter has to call onFinished at some point: the returned task completes only
        // through it, and the service's start waits on that task. An exception thrown during the
        // call itself is answered with ENGINE_ERROR instead.
        Getter()(AppSetIdCallback(source));
    } catch (const std::exception& error) {
        engine::Log::Error(error.what(), kEmitter);
        return engine::Task<std::string>::FromResult(std::string(ENGINE_ERROR));
    }
    return source.Task();
}

engine::Task<void> AndroidAppSetID::SetUserPropertyAsync(AnalyticsService* analytics) {
    std::string appSetId = co_await GetAppSetIdAsync();
    engine::Log::Info("AppSetId: " + appSetId, kEmitter);
    // An empty answer gets its own error string, so the event below carries a reason.
    if (appSetId.empty()) appSetId = std::string(EMPTY_ID_ERROR);
    const bool success =
        appSetId != EMPTY_ID_ERROR && appSetId != NATIVE_ERROR && appSetId != ENGINE_ERROR;
    auto parameters = AnalyticsService::ParamDictPool().GetOne();
    (*parameters)["success"] = success;
    // On success the identifier goes to the user property and the event says only that it worked;
    // on failure the property is left alone and the event carries the error string.
    if (success) {
        analytics->SetUserProperty(APP_SET_ID_KEY, appSetId);
    } else {
        (*parameters)["error"] = appSetId;
    }
    analytics->SendEvent(APP_SET_ID_KEY, 1, parameters.get());
    // Goes back to the pool only after SendEvent, which is given a plain pointer to it.
    AnalyticsService::ParamDictPool().ReturnOne(std::move(parameters));
}

std::vector<services::ServiceClass> DeviceIdService::GetDependencyClasses() {
    return {&engine::TypeOf<AnalyticsService>(), &engine::TypeOf<shared_data::SharedDataService>()};
}

engine::Task<services::ServiceInitializationResponse> DeviceIdService::AsyncInit() {
    auto* analytics = services::ServicesManager::Instance().GetService<AnalyticsService>();
    if (!analytics) {
        co_return services::ServiceInitializationResponse(services::ServiceStatus::FAILURE,
                                                          "the analytics hub has not started");
    }
    _systemDeviceId = platform::DeviceIdentity::DeviceId();
    // An identifier already held is kept; a missing or empty one takes the system's, and both
    // properties are then equal. From here on it has a value, which the dereference below relies
    // on.
    if (!_deviceIdentifier || _deviceIdentifier->empty()) _deviceIdentifier = _systemDeviceId;
    analytics->SetUserProperty("system_device_id", _systemDeviceId);
    analytics->SetUserProperty("pellwick_device_id", *_deviceIdentifier);
    co_await AndroidAppSetID::SetUserPropertyAsync(analytics);
    // Registered after the wait, so the app set event sent during this start goes out before this
    // setter is added. The setter reads the members when a record arrives, hence its own check for
    // a missing identifier.
    analytics->AddEventContextSetter("DeviceIdentifier", [this](AnalyticsObject& record) {
        if (!_deviceIdentifier) return;
        ParametersListExtensions::AddParameter(record.Parameters, "pellwick_device_id",
                                               *_deviceIdentifier, MODE::KEEP_NEW);
        ParametersListExtensions::AddParameter(record.Parameters, "system_device_id",
                                               _systemDeviceId, MODE::KEEP_NEW);
    });
    co_return services::ServiceInitializationResponse::Success();
}

REGISTER_TYPE(DeviceIdService, services::Service) {
    type.FullName("Pellwick.DeviceId.DeviceIdService")
        .Interface<services::IServiceWithDependencies>();
}

}  // namespace pellwick::analytics::tracking
