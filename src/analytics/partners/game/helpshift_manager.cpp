/*
 * Hands the support desk a picture of the player and opens its pages. Starting installs the desk,
 * attaches a listener, logs in under an id and sets the language; each opening then builds a fresh
 * configuration, so the agent sees the values of that moment. The data comes from managers and
 * services looked up at the time of use, and a missing one leads to a default value instead of a
 * failure. Openings run as background tasks, so their callers don't learn the result. Desk events
 * travel on to the live events.
 */
#include "analytics/partners/game/helpshift_manager.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "analytics/tracking/session_tracker_service.h"
#include "backend/login/zem_login.h"
#include "collection/player_name_manager.h"
#include "core/analytics/custom_analytics_manager.h"
#include "core/data/game_services.h"
#include "core/events/event_bus_scriptable.h"
#include "core/liveevents/live_event_calls.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "data/cloud/data_cache.h"
#include "data/date/date_service.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "extensions/tasks/tasks_extensions.h"
#include "inventory/currencies/currency.h"
#include "platform/localization.h"
#include "platform/support_desk.h"
#include "progression/training/training_manager.h"
#include "progression/trophyroad/league.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "services/app_id/application_id.h"
#include "services/core/services_manager.h"
#include "shop/iap/iap_service.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"

namespace {

using OrderedJson = nlohmann::ordered_json;

template <class T>
T* Service() {
    return pellwick::services::ServicesManager::Instance().GetService<T>(true);
}

// Two pairs that each start with a string make the JSON library build an object, not an array:
// type "number" with value "42" becomes {"type":"number","value":"42"}. BuildConfig passes numbers
// as text and dates as integers.
OrderedJson Field(const char* type, OrderedJson value) {
    return OrderedJson{{"type", type}, {"value", std::move(value)}};
}

// The epoch gets the kind of the given time, so the subtraction is between two times of one kind.
// One day after the epoch gives 86400000; the cast cuts off a fraction of a millisecond.
int64_t MillisecondsSince1970(engine::DateTime time) {
    return int64_t(
        (time - engine::DateTime(1970, 1, 1, 0, 0, 0, 0, time.Kind())).TotalMilliseconds());
}

}  // namespace

// The first match wins, so the levels must run from the highest amount down, the order
// SortPayerLevels makes. With amounts 100, 20 and 0, a spending of 35.5 passes over 100 and
// returns 20; in ascending order 0 would match first. The result points into the given vector and
// is valid only while that stays unchanged.
const HelpshiftManager::PayerLevel* HelpshiftManager::GetPayerLevel(
    const std::vector<PayerLevel>& levels, double spent) {
    for (const PayerLevel& level : levels) {
        if (level.iapAmount <= spent) return &level;
    }
    // Spending below every amount lands on the last level: 5 against 100 and 20 gives 20. Only an
    // empty list gives null, which BuildConfig turns into an empty title.
    return levels.empty() ? nullptr : &levels.back();
}

void HelpshiftManager::SortPayerLevels() {
    // The comparison is turned round, which puts larger amounts first. Levels with equal amounts
    // keep their order, so GetPayerLevel goes on finding the earlier one.
    engine::StableSort(_payerLevels,
                       [](const PayerLevel& a, const PayerLevel& b) { return b < a; });
}

std::string HelpshiftManager::PlayerName() const {
    // The coach name of the public profile; only older saves hold the name under the old key.
    if (auto* names = game::RunningManager<game::characters::PlayerNameManager>()) {
        std::string name = names->PlayerName();
        // An empty name counts as none, so the old key is read then as well as when the manager is
        // missing.
        if (!name.empty()) return name;
    }
    return game::GameServices::DataCacheLocalMigration().GetString(PlayerNameKey);
}

std::string HelpshiftManager::TemporaryUserId() const {
    return game::GameServices::DataCacheLocalMigration().GetString(TemporaryHelpshiftUserIdKey);
}

std::string HelpshiftManager::BuildConfig() {
    // One reading of the trophies serves the count, the league index and the league name, so the
    // three agree.
    const int32_t trophies = _trophiesCurrency ? _trophiesCurrency->CurrentValue() : 0;
    auto* road = game::RunningManager<game::TrophyRoadManager>();
    auto* trainings = game::RunningManager<game::training::TrainingManager>();
    auto* purchases = Service<pellwick::iap::IAPService>();
    auto* login = Service<pellwick::backend::login::ZemLogin>();
    auto* tracker = Service<pellwick::analytics::tracking::SessionTrackerService>();
    auto* localDate = Service<pellwick::data::date::LocalDateService>();
    const double spent = purchases ? purchases->GetIapLtv() : 0;
    const game::LeaguePtr league = road ? road->GetLeagueFromTrophies(trophies) : nullptr;
    const PayerLevel* payer = GetPayerLevel(_payerLevels, spent);

    OrderedJson fields = OrderedJson::object();
    fields["current_trophy_count"] = Field("number", std::to_string(trophies));
    fields["current_gems_count"] =
        Field("number", std::to_string(gemsCurrency ? gemsCurrency->CurrentValue() : 0));
    fields["current_league_id"] =
        Field("number", std::to_string(road ? road->GetLeagueIndexFromTrophies(trophies) : 0));
    fields["current_league_name"] = Field("singleline", league ? league->LeagueId() : "");
    fields["total_power_level"] =
        Field("number", std::to_string(trainings ? trainings->GetTotalPower() : 0));
    // The cast drops the fraction, so 12.99 is shown as 12, while the payer level was chosen with
    // the full amount.
    fields["total_spend"] = Field("number", std::to_string(int64_t(spent)));
    fields["payer_level"] = Field("singleline", payer ? payer->payerTitle : "");
    fields["player_id"] = Field("singleline", login ? login->GetAuthID() : "AuthIdNotProvided");
    fields["player_name"] = Field("singleline", PlayerName());
    fields["install_date"] =
        Field("date", tracker ? MillisecondsSince1970(tracker->GetInstallDateUtc()) : 0);
    fields["latest_saved_date"] =
        Field("date", localDate ? MillisecondsSince1970(localDate->Now()) : 0);
    fields["app_version"] = Field("singleline", pellwick::app_id::ApplicationIdStatic::Version());
    // These two fields exist only while a loading issue is set; a percentage of 42.5 becomes the
    // text 42.5%.
    if (const auto& loading = loadingIssueInfos) {
        fields["loading_percentage"] = Field("singleline", fmt::format("{}%", loading->first));
        fields["loading_error"] = Field("multiline", loading->second);
    }
    const OrderedJson config = {
        {"customIssueFields", fields}, {"enableLogging", false}, {"enableInAppNotification", true}};
    // An indent of -1 gives compact text. The replace handler puts the Unicode replacement
    // character where text is not valid UTF-8; the default handler would throw, and one bad byte
    // in a name would stop the opening.
    return config.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

// Chooses the id in three steps: the login's, else the temporary one stored before, else a new
// one. The stored id comes before making a new one so that a player without a login keeps one
// identity at the desk.
std::string HelpshiftManager::GetUserDetails() {
    std::string userId;
    if (auto* login = Service<pellwick::backend::login::ZemLogin>()) {
        userId = login->GetAuthID();
    } else if (const std::string stored = TemporaryUserId(); !stored.empty()) {
        userId = stored;
    } else {
        auto* localDate = Service<pellwick::data::date::LocalDateService>();
        const engine::DateTime now = localDate ? localDate->Now() : engine::DateTime();
        // The name and the clock down to the millisecond keep apart ids made by different players
        // or at different moments.
        userId = fmt::format("AuthIdNotProvided_{}_{}:{}:{}:{}:{}:{}:{}", PlayerName(), now.Year(),
                             now.Month(), now.Day(), now.Hour(), now.Minute(), now.Second(),
                             now.Millisecond());
        // It follows the player's cloud data, so another device of theirs reuses it.
        if (auto* cloud = Service<pellwick::data::DataCache>())
            cloud->SetStringInFile(TemporaryHelpshiftUserIdKey, userId, true);
    }
    userDetails =
        OrderedJson{{"userId", userId}, {"userEmail", ""}, {"userName", PlayerName()}}.dump();
    return userDetails;
}

namespace {

/// Hands the support partner's events to the live events, whose compensation refresher reads
/// the player's gifts again once a session has ended; sign-in failures change nothing.
class SupportEventsToLiveEvents : public platform::SupportDeskListener {
public:
    void OnEventOccurred(const std::string& name,
                         const std::map<std::string, std::string>&) override {
        game::LiveEventCalls::SupportDeskEvent(name);
    }
    void OnAuthenticationFailed(int) override {}
};

/// One for the process, as the partner is.
SupportEventsToLiveEvents& SupportEventsListener() {
    // Built at the first call and kept until the process ends, so the pointer the desk gets
    // doesn't depend on the life of a manager.
    static SupportEventsToLiveEvents listener;
    return listener;
}

}  // namespace

// Keeps the pointer without owning the desk. It neither installs nor logs in; that is left to
// OnStart.
platform::SupportDesk& HelpshiftManager::Sdk() {
    if (!_helpshiftSdk) _helpshiftSdk = &platform::SupportDesk::Instance();
    return *_helpshiftSdk;
}

void HelpshiftManager::OnStart() {
    _helpshiftSdk = &platform::SupportDesk::Instance();
    platform::SupportDesk& desk = *_helpshiftSdk;
    desk.Install(androidAppId, domainName, BuildConfig());
    // Attached before the login, so events the login raises already have a receiver.
    desk.SetEventsListener(&SupportEventsListener());
    desk.Login(GetUserDetails());
    desk.SetLanguage(platform::Localization::CurrentLanguageCode());
    SetIsStarted(true);
}

void HelpshiftManager::ShowHelpshiftFAQ() {
    // The task is not awaited: the analytics call below counts the request for support, whether or
    // not the page then opens.
    pellwick::extensions::TasksExtensions::HandleBackgroundException(ShowFAQAndTell(BuildConfig()));
    if (auto* catalogue = game::RunningManager<game::CustomAnalyticsManager>())
        catalogue->OnSupportOpen();
}

engine::Task<void> HelpshiftManager::ShowFAQAndTell(std::string configuration) {
    const bool opened = co_await Sdk().ShowFAQ(std::move(configuration));
    // Looked up after the wait, so no manager pointer is held across it. From here on no member is
    // used, and without an event bus the player gets no message.
    auto* bus = game::RunningManager<game::events::EventBusScriptable>();
    if (!bus) co_return;
    const std::string message =
        game::uiflow::Localize::Translate(opened ? "SUPPORT_OPENED" : "SUPPORT_UNREACHABLE");
    bus->GetEventBus().DispatchEvent(game::FlyingTextEvent{message, ""});
}

// Unlike the FAQ, this neither counts the opening nor shows a message about its result.
void HelpshiftManager::ShowHelpshiftConversation() {
    pellwick::extensions::TasksExtensions::HandleBackgroundException(
        Sdk().ShowConversation(BuildConfig()));
}

void HelpshiftManager::SetLanguage(const std::string& languageCode) {
    Sdk().SetLanguage(languageCode);
}

REGISTER_TYPE(HelpshiftManager::PayerLevel) {
    type.FullName("HelpshiftManager.PayerLevel")
        .Field("iapAmount", &HelpshiftManager::PayerLevel::iapAmount)
        .Field("payerTitle", &HelpshiftManager::PayerLevel::payerTitle);
}

// The strings are the names reflection knows the fields by, apart from the C++ names. userDetails
// and the desk pointer are not registered, as they are filled while running.
REGISTER_TYPE(HelpshiftManager, game::AMonoManager) {
    type.FullName("HelpshiftManager")
        .Field("_trophiesCurrency", &HelpshiftManager::_trophiesCurrency)
        .Field("gemsCurrency", &HelpshiftManager::gemsCurrency)
        .Field("_payerLevels", &HelpshiftManager::_payerLevels)
        .Field("apiKey", &HelpshiftManager::apiKey, engine::Optional)
        .Field("domainName", &HelpshiftManager::domainName, engine::Optional)
        .Field("iosAppId", &HelpshiftManager::iosAppId, engine::Optional)
        .Field("androidAppId", &HelpshiftManager::androidAppId, engine::Optional);
}
