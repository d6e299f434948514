#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/completion_source.h"
#include "services/core/service.h"

namespace pellwick::analytics {
class AnalyticsService;
}

namespace pellwick::analytics::tracking {

/// What the platform's app set identifier call hands back: one `onFinished` with the
/// identifier, "NATIVE_ERROR" or an empty text, on any thread.
class AppSetIdCallback {
public:
    explicit AppSetIdCallback(engine::CompletionSource<std::string> source)
        : _source(std::move(source)) {}
    /// Thread-safe: the text is handed to the game's thread, which completes the wait.
    void onFinished(std::string appSetId) const;

private:
    engine::CompletionSource<std::string> _source;
};

/// Reads the platform's app set identifier and reports it to analytics.
class AndroidAppSetID {
public:
    static constexpr std::string_view BRIDGE_CLASS_NAME = "com.pellwick.appset.AppSetGetter";
    static constexpr std::string_view PACKAGE_NAME = "com.pellwick.appset";
    static constexpr std::string_view APP_SET_ID_KEY = "ggl_app_set_id";
    static constexpr std::string_view NATIVE_ERROR = "NATIVE_ERROR";
    static constexpr std::string_view ENGINE_ERROR = "ENGINE_ERROR";
    static constexpr std::string_view EMPTY_ID_ERROR = "EMPTY_ID_ERROR";

    /// Asks the platform for the identifier; the getter throws when the call itself fails.
    using NativeGetter = std::function<void(AppSetIdCallback callback)>;
    /// The platform's getter; none on a platform without app set identifiers, which is taken
    /// as a failed call. Main thread.
    static void SetNativeGetter(NativeGetter getter);

    /// Fetches the identifier, then sends "ggl_app_set_id" and, on success, sets it as a user
    /// property.
    static engine::Task<void> SetUserPropertyAsync(AnalyticsService* analytics);
    /// The identifier, or one of the error texts.
    static engine::Task<std::string> GetAppSetIdAsync();
};

/// Knows the device identifier, puts it on every event and on the user's properties, and
/// reports the app set identifier once per start. A service of the process. Main thread.
class DeviceIdService : public services::Service, public services::IServiceWithDependencies {
public:
    /// Null after a reset, until the next start.
    const std::optional<std::string>& DeviceIdentifier() const { return _deviceIdentifier; }
    /// The shared data store is never consulted for the identifier on this platform.
    static bool CanUseSharedData() { return false; }

    std::vector<services::ServiceClass> GetDependencyClasses() override;
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override { _deviceIdentifier.reset(); }

private:
    std::optional<std::string> _deviceIdentifier;
    std::string _systemDeviceId;  // the platform's, read once per start
};

}  // namespace pellwick::analytics::tracking
