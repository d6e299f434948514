#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/object/callback.h"
#include "engine/object/ref.h"
#include "services/core/service.h"

namespace platform {
struct PushMessage;
}
namespace pellwick {
class MainThreadExecutor;
}
namespace pellwick::analytics {
class AnalyticsService;
}
namespace pellwick::data {
class DataCacheLocal;
}

namespace pellwick::push {

/// One received push message.
class PushNotification {
public:
    static constexpr const char* NOTIFICATION_CODE_KEY = "notificationType";

    /// The data are copied in their order, a repeated key kept once; "notificationType" gives
    /// the code, 0 when it is not a 32-bit number.
    PushNotification(std::string title, std::string body, std::string from,
                     std::optional<std::string> link,
                     const std::vector<std::pair<std::string, std::string>>& data);

    int32_t Code() const { return code; }
    const std::string& Title() const { return _title; }
    const std::string& Body() const { return _body; }
    const std::string& From() const { return _from; }
    const std::optional<std::string>& Link() const { return _link; }
    const std::vector<std::pair<std::string, std::string>>& Data() const { return _data; }
    std::string ToString() const;

private:
    int32_t code = 100;
    std::string _title;
    std::string _body;
    std::string _from;
    std::optional<std::string> _link;
    std::vector<std::pair<std::string, std::string>> _data;
};

/// Registers the device with the push partner: it obtains and keeps the registration token,
/// reports whether the device can receive pushes, hands every received message to its
/// listeners and subscribes topics. Registering the token with the game server is the game's
/// (its push manager reads `Token`). A service of the process; main thread.
class PushNotificationsService : public services::Service,
                                 public services::IServiceWithDependencies {
public:
    using Listener = engine::Callback<void(const PushNotification&)>;
    static constexpr const char* LOG_EMITTER = "PushNotificationsService";
    static constexpr const char* PUSH_TOKEN_CACHE_KEY = "PushNotification.FirebaseToken";

    ~PushNotificationsService() override;

    std::vector<services::ServiceClass> GetDependencyClasses() override;
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override;

    /// The stored token; nothing while none was obtained.
    std::optional<std::string> Token() const;
    void SetToken(const std::string& token);

    /// A new listener first gets every message received so far, oldest first.
    void AddOnNotificationReceived(Listener listener);
    void RemoveOnNotificationReceived(const Listener& listener);
    engine::Task<void> SubscribeToTopic(std::string topic);
    void UnsubscribeFromTopic(std::string topic);

    const std::vector<PushNotification>& Received() const { return _pushNotificationsReceived; }

private:
    engine::Task<void> InitializeFirebase();
    engine::Task<bool> WaitToBeReady();
    engine::Task<void> TryFetchToken();
    void OnTokenReceived(const std::string& token);
    void OnTokenReceivedMainThread(const std::string& token);
    void OnMessageReceived(const platform::PushMessage& message);
    void Unsubscribe();

    engine::Ref<analytics::AnalyticsService> _analytics;
    engine::Ref<MainThreadExecutor> _mainThreadExecutor;
    engine::Ref<data::DataCacheLocal> _dataCacheLocal;
    std::vector<PushNotification> _pushNotificationsReceived;
    std::vector<Listener> _onNotificationReceived;
};

/// The package version; nothing reads it.
struct Push_notificationsVersion {
    static constexpr std::string_view Version = "2.1.6-preview-silence-fetch-token.5";
};

}  // namespace pellwick::push
