/*
 * Feeds the hub's analytics records to the product-analytics SDK, after a dependency check whose
 * one answer each send awaits. The hub's callbacks put records on a waiting list; a single loop
 * swaps that list into the running one, has a worker turn it into names and parameters, and then
 * sends the result. `_running` holds older records than `_waiting`, so a path that logs early must
 * empty them in that order. An emptied `_running` also tells the loop that the worker's result is
 * no longer wanted.
 */
#include "analytics/partners/bridges/firebase_provider.h"

#include <fmt/format.h>

#include <algorithm>

#include "analytics/analytics_records.h"
#include "analytics/analytics_service.h"
#include "engine/app/loop.h"
#include "engine/async/scheduler.h"
#include "engine/async/task_end.h"
#include "engine/async/when.h"
#include "engine/reflect/type_registry.h"
#include "extensions/tasks/tasks_extensions.h"
#include "services/core/services_initializer.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"

namespace pellwick::firebase {

using services::ServiceInitializationResponse;

std::optional<engine::Task<ServiceInitializationResponse>> FirebaseInitializerService::StatusTask()
    const {
    if (!_tcs) return std::nullopt;
    return _tcs->Task();
}

void FirebaseInitializerService::InitializeFirebase() {
    // The source is made once and kept, so later starts share the first check and its answer.
    if (_tcs) return;
    _tcs = std::make_shared<engine::CompletionSource<ServiceInitializationResponse>>();
    // The callback holds its own share of the source and not `this`, so a late answer still has a
    // place to go if the service is gone.
    const auto status = _tcs;
    analytics::partner_sdks::ProductAnalyticsSdk::Instance().CheckDependencies(
        [status](analytics::partner_sdks::DependencyStatus answer) {
            if (answer == analytics::partner_sdks::DependencyStatus::Available) {
                status->TrySetResult(ServiceInitializationResponse::Success());
                return;
            }
            status->TrySetResult(ServiceInitializationResponse::Failure());
            logging::ZemLog::Error(
                fmt::format("Could not resolve all Firebase dependencies: {}",
                            analytics::partner_sdks::DependencyStatusName(answer)));
        });
}

engine::Task<ServiceInitializationResponse> FirebaseInitializerService::AsyncInit() {
    // A start after the answer has come returns that answer at once, without a timer.
    if (_tcs && _tcs->IsDone()) co_return _tcs->Task().Result();
    InitializeFirebase();
    const auto status = _tcs->Task();
    // Whichever ends first releases the start: the SDK's answer or the one-second delay.
    co_await engine::WhenAny(
        {status, engine::DelayRealtime(std::chrono::seconds(WarningTimeoutSeconds))});
    if (status.IsCompleted()) co_return status.Result();
    // The start counts as a success although the check is still open. `_tcs` stays pending, so
    // code that needs the real answer must await `StatusTask`.
    co_return ServiceInitializationResponse(
        services::ServiceStatus::SUCCESS,
        fmt::format("Release from init after {}s", WarningTimeoutSeconds));
}

REGISTER_TYPE(FirebaseInitializerService, services::Service) {
    type.FullName("Pellwick.Firebase.FirebaseInitializerService");
}

}  // namespace pellwick::firebase

namespace pellwick::analytics::firebase {

namespace {

using partner_sdks::Parameter;
using services::ServiceInitializationResponse;

pellwick::firebase::FirebaseInitializerService* Initializer() {
    return services::ServicesManager::Instance()
        .GetService<pellwick::firebase::FirebaseInitializerService>(true);
}

bool IsWordCharacter(char c) {
    // Bytes from 0x80 up pass, which keeps multi-byte UTF-8 letters whole: "é" is 0xC3 0xA9 and
    // both bytes stay. The cast matters because a plain `char` may be signed, and such bytes would
    // then compare as negative.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           (static_cast<unsigned char>(c) >= 0x80);
}

std::string ResponseText(const ServiceInitializationResponse& response) {
    return fmt::format("{} ({})", services::ServiceStatusName(response.Status()),
                       response.GetLogFriendlyDetails());
}

}  // namespace

FirebaseProvider::~FirebaseProvider() { Unsubscribe(); }

std::vector<services::ServiceClass> FirebaseProvider::GetDependencyClasses() {
    return {&engine::TypeOf<AnalyticsService>(),
            &engine::TypeOf<pellwick::firebase::FirebaseInitializerService>()};
}

engine::Task<ServiceInitializationResponse> FirebaseProvider::AsyncInit() {
    // The start reports success without waiting for the SDK; the task is kept and its failure is
    // handled in the background.
    _initialization = InitializeFirebase();
    extensions::TasksExtensions::HandleBackgroundException(*_initialization);
    return engine::Task<ServiceInitializationResponse>::FromResult(
        ServiceInitializationResponse::Success());
}

engine::Task<void> FirebaseProvider::InitializeFirebase() {
    _analytics = services::ServicesManager::Instance().GetService<AnalyticsService>(true);
    auto* initializer = Initializer();
    // Subscribing comes before the wait below, so records delivered while the check is open are
    // taken too; their sends wait in `SendEvent`. The flag keeps a repeated start from adding the
    // handlers twice.
    if (_analytics && !_subscribed) {
        _analytics->OnEvent.Add({this, &FirebaseProvider::OnEvent});
        _analytics->OnIapRevenue.Add({this, &FirebaseProvider::OnIapRevenue});
        _analytics->OnAdRevenue.Add({this, &FirebaseProvider::OnAdRevenue});
        _analytics->OnConversionEvent.Add({this, &FirebaseProvider::OnConversionEvent});
        // What is on its way reaches the SDK before it sends its last list.
        engine::Loop::Quitting().Add(this, &FirebaseProvider::LogNow);
        _subscribed = true;
    }
    if (initializer) {
        // Without a status, when the initializer has not started, there is nothing to await and
        // the settings go out directly.
        if (auto status = initializer->StatusTask()) co_await *status;
    }
    auto& sdk = partner_sdks::ProductAnalyticsSdk::Instance();
    sdk.SetAnalyticsCollectionEnabled(true);
    sdk.SetConsent(
        {{partner_sdks::ConsentType::AdStorage, partner_sdks::ConsentStatus::Granted},
         {partner_sdks::ConsentType::AnalyticsStorage, partner_sdks::ConsentStatus::Granted}});
}

void FirebaseProvider::Unsubscribe() {
    // Both a reset and the destructor come here, so a second call must do nothing.
    if (!_subscribed || !_analytics) return;
    _analytics->OnEvent.Remove({this, &FirebaseProvider::OnEvent});
    _analytics->OnIapRevenue.Remove({this, &FirebaseProvider::OnIapRevenue});
    _analytics->OnAdRevenue.Remove({this, &FirebaseProvider::OnAdRevenue});
    _analytics->OnConversionEvent.Remove({this, &FirebaseProvider::OnConversionEvent});
    engine::Loop::Quitting().Remove(this, &FirebaseProvider::LogNow);
    _subscribed = false;
}

// Records already handed over stay in their lists, and a loop under way still logs them. A later
// start can subscribe again, as the flag is cleared.
void FirebaseProvider::ResetService() { Unsubscribe(); }

engine::Task<bool> FirebaseProvider::WaitToBeReady() {
    auto* initializer = Initializer();
    const auto status = initializer ? initializer->StatusTask() : std::nullopt;
    // A missing initializer and one that has not started both end here, with the same message.
    if (!status) {
        logging::ZemLog::Error("Failed to initialize Firebase because the status is 'NOT_STARTED'");
        co_return false;
    }
    // This wait has no time limit, unlike the initializer's own start, so a send can stay
    // suspended until the SDK answers.
    const ServiceInitializationResponse result = co_await *status;
    if (result == ServiceInitializationResponse::Success()) co_return true;
    logging::ZemLog::Error(fmt::format("Failed to initialize Firebase because the status is '{}'",
                                       ResponseText(result)));
    co_return false;
}

// Replaces each byte that is not a word character, then prefixes a leading digit: "level-up 3"
// becomes "level_up_3", and "3d mode" becomes "event_3d_mode". An empty name stays empty.
std::string FirebaseProvider::CleanEventName(std::string_view name) {
    std::string cleaned(name);
    for (char& c : cleaned) {
        if (!IsWordCharacter(c)) c = '_';
    }
    if (!cleaned.empty() && cleaned[0] >= '0' && cleaned[0] <= '9') cleaned = "event_" + cleaned;
    return cleaned;
}

std::vector<Parameter> FirebaseProvider::ConvertIntoFirebaseParameters(
    const AttributeList& parameters, float eventValue) {
    std::vector<Parameter> converted;
    converted.reserve(std::min(parameters.size() + 1, ParametersLimit));
    // The value goes first so that the limit can never cut it off. It takes one of the 25 places:
    // of 30 attributes, the first 24 are kept and the last 6 dropped.
    converted.push_back({"value", double(eventValue)});
    for (const AnalyticsAttribute& attribute : parameters) {
        if (converted.size() >= ParametersLimit) break;
        // An attribute without a value is still sent, with an empty text.
        converted.push_back({attribute.Key, attribute.Value.value_or(std::string())});
    }
    return converted;
}

// Takes its arguments by value because the coroutine may be suspended long after the caller's
// copies are gone. An event is dropped when the SDK turns out not to be ready.
engine::Task<void> FirebaseProvider::SendEvent(std::string name,
                                               std::vector<Parameter> parameters) {
    if (!co_await WaitToBeReady()) co_return;
    partner_sdks::ProductAnalyticsSdk::Instance().LogEvent(name, parameters);
}

void FirebaseProvider::OnEvent(UserEvent& record) { Hand(record, Kind::Event); }

void FirebaseProvider::OnConversionEvent(ConversionEvent& record) {
    Hand(record, Kind::Conversion);
}

void FirebaseProvider::OnIapRevenue(IapRevenueEvent& record) { Hand(record, Kind::Purchase); }

void FirebaseProvider::OnAdRevenue(AdRevenueEvent& record) { Hand(record, Kind::AdRevenue); }

void FirebaseProvider::Hand(AnalyticsObject& record, Kind kind) {
    std::shared_ptr<const AnalyticsObject> shared = record.weak_from_this().lock();
    if (!shared) {
        // A record that no one shares may be gone by the time a worker reads it: it is logged
        // now, after the records before it.
        LogHere(_running);
        LogHere(_waiting);
        Logged logged;
        MakeLogged(record, kind, logged);
        SendEvent(std::move(logged.name), std::move(logged.parameters));
        return;
    }
    if (_waiting.capacity() == 0) {
        // Room for the records of a busy frame, made with the first.
        constexpr size_t kFrameRecords = 64;
        _waiting.reserve(kFrameRecords);
        _running.reserve(kFrameRecords);
    }
    // The list's share keeps the record alive until it is logged.
    _waiting.push_back({std::move(shared), kind});
    // A loop under way picks the record up on its next turn; a second loop would fight over
    // `_running` and the one job room.
    if (_logging) return;
    _logging = true;
    // Not awaited: a failure is logged by the task itself, and a watch on it would cost a block.
    LogHanded();
}

engine::Task<void> FirebaseProvider::LogHanded() {
    while (!_waiting.empty()) {
        // `_running` is empty here, so the swap hands its storage to `_waiting` and deliveries
        // during the run need no new room.
        _running.swap(_waiting);
        LogRoom& room = _logJob.Room();
        // The records are copied, not moved: the worker reads the room's list while `_running`
        // stays with this side, which may have to log them itself.
        room.handed.assign(_running.begin(), _running.end());
        // Must be cleared before the job starts, or a `true` left from the last run would let a
        // half-written list be read.
        room.made.store(false, std::memory_order_relaxed);
        const engine::Task<void> made = _logJob.Run();
        // Made before the frame ends, as it usually is, the list reaches the SDK within the
        // frame of the deliveries; else at the start of a frame after.
        co_await engine::EndOfFrame{};
        if (room.made.load(std::memory_order_acquire)) LogMade(room);
        // Even when the list was already logged above, the job must have ended before its room is
        // changed or used again. This wait also returns when the job failed, which is why success
        // is tested below.
        co_await engine::Ended(made);
        room.handed.clear();
        // Records still in `_running` were not logged at the end of the frame, nor by `LogNow`
        // since.
        if (!_running.empty() && made.IsSucceeded()) LogMade(room);
        LogHere(_running);  // what the worker could not make
    }
    // No wait lies between finding `_waiting` empty and this line, so a record delivered
    // afterwards starts a new loop.
    _logging = false;
}

// Call only once the worker has finished the list, as this moves the texts out of the room.
void FirebaseProvider::LogMade(LogRoom& room) {
    // `OnDestroyed` may have logged them meanwhile.
    if (room.logged.size() == _running.size()) {
        for (Logged& logged : room.logged)
            SendEvent(std::move(logged.name), std::move(logged.parameters));
    }
    _running.clear();
}

void FirebaseProvider::LogHere(std::vector<Handed>& records) {
    for (const Handed& handed : records) {
        Logged logged;
        MakeLogged(*handed.record, handed.kind, logged);
        SendEvent(std::move(logged.name), std::move(logged.parameters));
    }
    records.clear();
}

void FirebaseProvider::LogNow() {
    // A worker may be reading the same records meanwhile; both sides only read them.
    LogHere(_running);
    LogHere(_waiting);
}

void FirebaseProvider::OnDestroyed() {
    // Runs before the base class's own teardown, while the lists are still intact.
    LogNow();
    services::Service::OnDestroyed();
}

void FirebaseProvider::WriteLogged(LogRoom& room) {
    // Elements from the last run are reused, so `MakeLogged` must set both the name and the
    // parameters for each kind.
    room.logged.resize(room.handed.size());
    for (size_t i = 0; i < room.handed.size(); ++i)
        MakeLogged(*room.handed[i].record, room.handed[i].kind, room.logged[i]);
    // The release pairs with the acquire in `LogHanded`: whoever sees `true` also sees the
    // finished list.
    room.made.store(true, std::memory_order_release);
}

// Runs on the worker or on the logging thread, so it touches nothing but its arguments. `kind`
// must match the record's real class, because the casts are unchecked; the `On...` handlers set
// the pair.
void FirebaseProvider::MakeLogged(const AnalyticsObject& record, Kind kind, Logged& logged) {
    switch (kind) {
        case Kind::Event: {
            const auto& event = static_cast<const UserEvent&>(record);
            logged.name = CleanEventName(event.Key);
            logged.parameters = ConvertIntoFirebaseParameters(event.Parameters, event.EventValue);
            return;
        }
        case Kind::Conversion: {
            const auto& conversion = static_cast<const ConversionEvent&>(record);
            logged.name = CleanEventName(conversion.EventName);
            logged.parameters =
                ConvertIntoFirebaseParameters(conversion.Parameters, conversion.EventValue);
            return;
        }
        case Kind::Purchase: {
            const auto& purchase = static_cast<const IapRevenueEvent&>(record);
            logged.name = "purchase";
            // The widening picks the integer form of a parameter, so the quantity is not sent as a
            // floating-point number.
            logged.parameters = {{"quantity", int64_t(purchase.Quantity)},
                                 {"price", purchase.UnitPrice},
                                 {"value", double(purchase.EventValue)},
                                 {"currency", purchase.Currency},
                                 {"item_id", purchase.ProductId}};
            // A purchase without a transaction id goes out with five parameters instead of six,
            // not with an empty id.
            if (!purchase.TransactionId.empty())
                logged.parameters.push_back({"transaction_id", purchase.TransactionId});
            return;
        }
        case Kind::AdRevenue: {
            const auto& ad = static_cast<const AdRevenueEvent&>(record);
            logged.name = "custom_ad_impression";
            logged.parameters = {{"ad_platform", ad.MediationName},
                                 {"ad_source", ad.NetworkName},
                                 {"ad_unit_name", ad.AdUnitIdentifier},
                                 {"ad_format", ad.Placement},
                                 {"currency", ad.Currency},
                                 {"value", ad.Revenue},
                                 {"value", double(ad.EventValue)}};
            return;
        }
    }
}

REGISTER_TYPE(FirebaseProvider, services::Service) {
    type.FullName("Pellwick.Analytics.Firebase.FirebaseProvider")
        .Interface<services::IServiceWithDependencies>();
}

}  // namespace pellwick::analytics::firebase
