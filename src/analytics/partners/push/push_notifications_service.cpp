/*
 * Connects the platform's push messaging to the game: it obtains and stores the device token, and
 * passes incoming messages to listeners. AsyncInit fetches its services and starts
 * InitializeFirebase in the background, which waits for Firebase, begins the token fetch and
 * subscribes to the partner's signals. Tokens from the store, a request or the partner all meet in
 * OnTokenReceived, which moves the work to the main thread. Received messages are kept, so a
 * listener added late still gets the earlier ones.
 */
#include "analytics/partners/push/push_notifications_service.h"

#include <fmt/format.h>

#include <charconv>

#include "analytics/analytics_service.h"
#include "analytics/partners/bridges/firebase_provider.h"
#include "analytics/partners/firebase_readiness.h"
#include "analytics/partners/notifications/local_notifications_service.h"
#include "data/data_cache_local.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "extensions/tasks/tasks_extensions.h"
#include "platform/push_messaging.h"
#include "services/core/services_manager.h"
#include "services/threading/main_thread_executor.h"

namespace pellwick::push {

PushNotification::PushNotification(std::string title, std::string body, std::string from,
                                   std::optional<std::string> link,
                                   const std::vector<std::pair<std::string, std::string>>& data)
    : _title(std::move(title)),
      _body(std::move(body)),
      _from(std::move(from)),
      _link(std::move(link)) {
    for (const auto& [key, value] : data) {
        // The first entry with a given key wins; later duplicates are dropped, and a repeated code
        // key can't change `code`.
        const bool known = std::any_of(_data.begin(), _data.end(),
                                       [&](const auto& entry) { return entry.first == key; });
        if (known) continue;
        _data.emplace_back(key, value);
        if (key != NOTIFICATION_CODE_KEY) continue;
        int32_t parsed = 0;
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), parsed);
        // The whole value must be a number that fits 32 bits. "12" gives 12, while "12a" stops
        // before its end, and "", " 12" and "99999999999" fail to parse; all of those give 0.
        code = (error == std::errc() && end == value.data() + value.size()) ? parsed : 0;
    }
}

// A missing link prints as empty text, and the data section is left out when there are no entries.
std::string PushNotification::ToString() const {
    std::string text = "Push Notification:\n";
    text += "Title: " + _title + "\n";
    text += fmt::format("Code: {0}\n", code);
    text += "Body: " + _body + "\n";
    text += "From: " + _from + "\n";
    text += fmt::format("Link: {0}\n", _link.value_or(""));
    if (!_data.empty()) {
        text += "Data:\n";
        for (const auto& [key, value] : _data) text += " - " + key + ": " + value + "\n";
    }
    return text;
}

// The partner is a process-wide instance that outlives this service, so its signals must not keep
// callbacks bound to a destroyed object.
PushNotificationsService::~PushNotificationsService() { Unsubscribe(); }

// AsyncInit looks up three of these itself. The local notifications and Firebase services are
// listed so that they start earlier.
std::vector<services::ServiceClass> PushNotificationsService::GetDependencyClasses() {
    return {&engine::TypeOf<analytics::AnalyticsService>(), &engine::TypeOf<MainThreadExecutor>(),
            &engine::TypeOf<notifications::LocalNotificationsService>(),
            &engine::TypeOf<data::DataCacheLocal>(),
            &engine::TypeOf<pellwick::firebase::FirebaseInitializerService>()};
}

engine::Task<services::ServiceInitializationResponse> PushNotificationsService::AsyncInit() {
    auto& locator = services::ServicesManager::Instance();
    _dataCacheLocal = locator.GetService<data::DataCacheLocal>();
    _analytics = locator.GetService<analytics::AnalyticsService>();
    _mainThreadExecutor = locator.GetService<MainThreadExecutor>();
    // Not awaited: the service reports success without waiting for Firebase or a token, so callers
    // can't take either as ready after the start.
    extensions::TasksExtensions::HandleBackgroundException(InitializeFirebase());
    co_return services::ServiceInitializationResponse::Success();
}

// When Firebase doesn't become ready, false ends the set-up: no token is fetched and no signal is
// subscribed. The token fetch isn't awaited, so a slow request doesn't hold up the subscription.
engine::Task<bool> PushNotificationsService::WaitToBeReady() {
    if (!co_await analytics::AwaitFirebase(LOG_EMITTER)) co_return false;
    extensions::TasksExtensions::HandleBackgroundException(TryFetchToken());
    co_return true;
}

engine::Task<void> PushNotificationsService::InitializeFirebase() {
    if (!co_await WaitToBeReady()) co_return;
    // Clears callbacks left by an earlier start, so a second initialisation doesn't deliver each
    // message twice.
    Unsubscribe();
    platform::PushMessaging& partner = platform::PushMessaging::Instance();
    partner.OnMessageReceived().Add(this, &PushNotificationsService::OnMessageReceived);
    partner.OnTokenReceived().Add(this, &PushNotificationsService::OnTokenReceived);
}

engine::Task<void> PushNotificationsService::TryFetchToken() {
    if (const auto stored = Token(); stored && !stored->empty()) {
        OnTokenReceived(*stored);
        // Needed here because OnTokenReceivedMainThread returns early for a token equal to the
        // stored one, and so wouldn't open the connection itself.
        platform::PushMessaging::Instance().Listen(*stored);
        co_return;
    }
    std::string token;
    try {
        token = co_await platform::PushMessaging::RequestTokenAsync();
    } catch (const std::exception& error) {
        // A failed request is logged and not repeated here; a token can still arrive through the
        // partner's signal.
        engine::Log::Error(std::string("Fetch of firebase messaging token failed: ") + error.what(),
                           LOG_EMITTER);
        co_return;
    }
    if (!token.empty()) OnTokenReceived(token);
}

// May be called off the main thread. With an executor the work runs in a later update, otherwise
// at once on the calling thread.
void PushNotificationsService::OnTokenReceived(const std::string& token) {
    if (!_mainThreadExecutor) return OnTokenReceivedMainThread(token);
    // The token is captured by copy because the reference may be gone by the time this runs. The
    // service may be gone as well, so the handle is checked before `this` is used.
    _mainThreadExecutor->ExecuteInUpdate([handle = Handle(), this, token] {
        if (engine::ObjectTable::IsAlive(handle)) OnTokenReceivedMainThread(token);
    });
}

void PushNotificationsService::OnTokenReceivedMainThread(const std::string& token) {
    // A missing token and an empty one compare equal, so an empty token with nothing stored does
    // nothing. If "abc" is stored and an empty token arrives, the store is overwritten, no
    // connection is opened and the player is reported as not eligible.
    if (Token().value_or("") == token) return;
    SetToken(token);
    // The desktop partner delivers through a connection that names the token.
    if (!token.empty()) platform::PushMessaging::Instance().Listen(token);
    if (_analytics) _analytics->SetUserProperty("push_notifications_eligible", !token.empty());
}

void PushNotificationsService::OnMessageReceived(const platform::PushMessage& message) {
    // The partner raises this at the start of a frame already, on the main thread.
    PushNotification notification(message.notification ? message.notification->title : "",
                                  message.notification ? message.notification->body : "",
                                  message.from, message.link, message.data);
    // A copy, so a listener may add or remove listeners while it runs without upsetting the loop.
    const std::vector<Listener> listeners = _onNotificationReceived;
    for (const Listener& listener : listeners) {
        if (listener.IsAlive()) listener(notification);
    }
    // Moved into the history last, because the listeners above still read it.
    _pushNotificationsReceived.push_back(std::move(notification));
}

// Read from the store on each call, so no copy in memory can fall out of step. Without a store
// there is no token, and every non-empty one that arrives counts as new.
std::optional<std::string> PushNotificationsService::Token() const {
    if (!_dataCacheLocal) return std::nullopt;
    return _dataCacheLocal->GetStringFromFile(PUSH_TOKEN_CACHE_KEY);
}

void PushNotificationsService::SetToken(const std::string& token) {
    if (_dataCacheLocal) _dataCacheLocal->SetStringInFile(PUSH_TOKEN_CACHE_KEY, token);
}

// Replays the earlier messages, oldest first, inside this call and before registering. The
// listener must therefore be ready to run when it is passed in.
void PushNotificationsService::AddOnNotificationReceived(Listener listener) {
    for (const PushNotification& received : _pushNotificationsReceived) listener(received);
    _onNotificationReceived.push_back(std::move(listener));
}

void PushNotificationsService::RemoveOnNotificationReceived(const Listener& listener) {
    std::erase(_onNotificationReceived, listener);
}

engine::Task<void> PushNotificationsService::SubscribeToTopic(std::string topic) {
    co_await platform::PushMessaging::SubscribeAsync(std::move(topic));
}

void PushNotificationsService::UnsubscribeFromTopic(std::string topic) {
    platform::PushMessaging::Instance().Unsubscribe(std::move(topic));
}

// Removal finds callbacks by equality, so these must name the same object and methods as the ones
// added in InitializeFirebase. It also runs before anything was added, on the first
// initialisation.
void PushNotificationsService::Unsubscribe() {
    platform::PushMessaging& partner = platform::PushMessaging::Instance();
    partner.OnMessageReceived().Remove(engine::Callback<void(const platform::PushMessage&)>(
        this, &PushNotificationsService::OnMessageReceived));
    partner.OnTokenReceived().Remove(engine::Callback<void(const std::string&)>(
        this, &PushNotificationsService::OnTokenReceived));
}

// Only detaches from the partner. The listeners, the received messages and the stored token
// remain.
void PushNotificationsService::ResetService() { Unsubscribe(); }

REGISTER_TYPE(PushNotificationsService, services::Service) {
    type.FullName("Pellwick.Services.PushNotificationsService")
        .Interface<services::IServiceWithDependencies>();
}

}  // namespace pellwick::push
