/*
 * Builds parameter sets for named analytics events and passes them to a service looked up at the
 * moment of sending. Ordinary events go through Send to the analytics hub, while purchase
 * milestones go through SendConversion to a separate conversion service; both drop the event
 * silently when their service is absent. Two pieces of state outlive a call: the process-wide set
 * of reported step names, shared by the tutorial and FTUE reports, and the last opened page with
 * its opening time, from which the next page opening makes a "close menu" event.
 */
#include "core/analytics/custom_analytics_manager.h"

#include <fmt/format.h>

#include <set>

#include "analytics/analytics_service.h"
#include "analytics/partners/attribution/conversion_events_service.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/utf.h"
#include "engine/time/clock.h"
#include "platform/localization.h"
#include "services/core/services_manager.h"

namespace game {

using pellwick::analytics::AnalyticsParameters;

// Code 1 has no case of its own and shares the default, so an unknown or negative code is also
// reported as "information" rather than rejected.
std::string CustomAnalyticsManager::PopupType(int analyticsType) {
    switch (analyticsType) {
        case 0:
            return "action";
        case 2:
            return "redirection";
        default:
            return "information";
    }
}

// Nothing is queued or retried here: an event sent while the hub is missing is lost. The hub
// receives a pointer to the caller's set, so the set has to stay alive for the call.
void CustomAnalyticsManager::Send(std::string_view eventName, const AnalyticsParameters& params) {
    auto* hub = pellwick::services::ServicesManager::Instance()
                    .GetService<pellwick::analytics::AnalyticsService>(true);
    if (hub) hub->SendEvent(eventName, 1, &params);
}

// Needed because Send gives no result. The once-only step reports ask this first, so that they
// don't mark a step as reported when it can't be sent.
bool CustomAnalyticsManager::HasHub() {
    return pellwick::services::ServicesManager::Instance()
               .GetService<pellwick::analytics::AnalyticsService>(true) != nullptr;
}

// Tests and marks in one move: the insert succeeds the first time a name is seen, and later calls
// with that name return false. Call it only when the report is about to go out, since nothing here
// removes a name again.
bool CustomAnalyticsManager::TakeFirstReport(const std::string& stepName) {
    // Kept for the whole process: a reload of the main scene makes a new manager, and the
    // steps it reported before must stay reported.
    static std::set<std::string> reported;
    return reported.insert(stepName).second;
}

void CustomAnalyticsManager::TutorialStepComplete(const std::string& sectionId,
                                                  const std::string& stepId, int32_t globalIndex,
                                                  const std::string& description,
                                                  const std::string& legacyStepName,
                                                  int32_t legacyStepIndex) {
    // The order matters: with no hub the short circuit skips TakeFirstReport, so the step stays
    // unmarked and a later call can still report it. Swapping the two would use up the step's one
    // report without sending it.
    if (!HasHub() || !TakeFirstReport(stepId)) return;
    AnalyticsParameters parameters;
    parameters["tutorial_id"] = sectionId;
    parameters["step_name"] = stepId;
    parameters["step_id"] = globalIndex;
    parameters["step_desc"] = description;
    parameters["step_error"] = std::string();
    parameters["legacy_step_name"] = legacyStepName;
    parameters["legacy_step_id"] = legacyStepIndex;
    Send("tutorial_step_completed", parameters);
}

void CustomAnalyticsManager::FtueStepComplete(const std::string& type, int32_t stepId,
                                              const std::string& stepName) {
    // Step names go into the same set as the tutorial's step ids. If a tutorial step "intro" was
    // already reported, an FTUE step named "intro" is dropped, so names must be distinct across
    // both.
    if (!HasHub() || !TakeFirstReport(stepName)) return;
    AnalyticsParameters parameters;
    parameters["ftue_type"] = type;
    parameters["ftue_step_id"] = stepId;
    parameters["ftue_step_name"] = stepName;
    Send("ftue_step_complete", parameters);
}

// The event's arrival is the whole message; Send still needs a set, so an empty one is passed.
void CustomAnalyticsManager::LogNullIAPPurchaseData() {
    Send("null_iap_purchase_data", AnalyticsParameters{});
}

namespace {
// The conversion events service sends a milestone only when its settings give it a token.
void SendConversion(const std::string& eventName) {
    auto* conversions =
        pellwick::services::ServicesManager::Instance()
            .GetService<pellwick::analytics::conversion_events::ConversionEventsService>(true);
    if (conversions) conversions->TriggerCustomByName(eventName);
}
}  // namespace

// Equality, not "at least": purchase 2, 3 or 4 sends its one milestone, and counts such as 1 or 5
// send nothing. No record is kept, so calling twice with the same count triggers the milestone
// twice.
void CustomAnalyticsManager::SendNthIAPPurchasedConversionEvent(int32_t count) {
    if (count == 2) SendConversion("2ndIAP");
    if (count == 3) SendConversion("3rdIAP");
    if (count == 4) SendConversion("4thIAP");
}

// The match is exact and case-sensitive; any other source sends nothing.
void CustomAnalyticsManager::SendPackPurchased(const std::string& purchaseSource) {
    if (purchaseSource == "welcome_kit") SendConversion("WelcomeKitPurchase");
}

void CustomAnalyticsManager::SendIAPValueConversionEvent(float amountInUsd) {
    // Each threshold gives exactly one conversion, above or under. With thresholds 2 and 5, an
    // amount of 3.0 sends "iap_2_or_more" and "iap_under_5"; an amount of exactly 5.0 counts as
    // "iap_5_or_more". An empty list sends nothing.
    for (const int32_t threshold : _iapValueThresholds) {
        SendConversion(amountInUsd >= float(threshold) ? fmt::format("iap_{}_or_more", threshold)
                                                       : fmt::format("iap_under_{}", threshold));
    }
}

void CustomAnalyticsManager::OpenPageAnalytics(const std::string& pageName,
                                               std::optional<AnalyticsParameters> params) {
    // The optional is the method's own copy, so its set can be moved out without touching the
    // caller's. Language and item_id are written afterwards and replace any values passed under
    // those keys.
    AnalyticsParameters parameters = params ? std::move(*params) : AnalyticsParameters{};
    parameters["language"] = platform::Localization::CurrentLanguage();
    // Read once, so the old page's closing and the new page's opening share one instant and no
    // time falls between them.
    const double now = engine::Clock::UnscaledTime();
    // Empty until a first page has been opened, so that opening has no page to close. Reopening
    // the same page still closes it and opens it again.
    if (!_lastMenu.empty()) {
        AnalyticsParameters closing;
        closing["item_id"] = _lastMenu;
        // Subtracted as doubles and narrowed afterwards, which keeps short stays precise even when
        // the clock is large. A page opened at 10.0 and followed by another at 14.5 reports 4.5.
        closing["time"] = static_cast<float>(now - _lastMenuOpenedAt);
        Send("close menu", closing);
    }
    // Must come after the closing event, which still needs the previous page's name and time.
    _lastMenu = pageName;
    _lastMenuOpenedAt = now;
    parameters["item_id"] = pageName;
    Send("open menu", parameters);
}

void CustomAnalyticsManager::OpenPopUpAnalytics(const std::string& popupName,
                                                const std::string& viewName, int analyticsType,
                                                const AnalyticsParameters* additional) {
    AnalyticsParameters parameters;
    parameters["popup_name"] = popupName;
    parameters["menu"] = viewName;
    parameters["popup_type"] = PopupType(analyticsType);
    if (additional) {
        for (const auto& [key, value] : *additional) {
            // The popup's own keys are already in place, so additional values only fill gaps: an
            // additional set with "menu" and "pack" contributes "pack" alone.
            if (parameters.find(key) == parameters.end()) parameters[key] = value;
        }
    }
    Send("show_popup", parameters);
}

void CustomAnalyticsManager::ClosePopupAnalytics(const std::string& popupName,
                                                 const std::string& viewName, int analyticsType) {
    AnalyticsParameters parameters;
    parameters["popup_name"] = popupName;
    parameters["menu"] = viewName;
    // Same mapping as on opening, so passing the same analytics type gives the show and close
    // events a matching popup_type.
    parameters["popup_type"] = PopupType(analyticsType);
    Send("close_popup", parameters);
}

void CustomAnalyticsManager::OpenUrlEvent(const std::string& url, const std::string& host,
                                          const std::optional<std::string>& location) {
    AnalyticsParameters parameters;
    parameters["url"] = url;
    parameters["host"] = host;
    // With no location the key is left out entirely, rather than sent with an empty value.
    if (location) parameters["location"] = *location;
    Send("url_open", parameters);
}

void CustomAnalyticsManager::ButtonClickEvent(const std::string& buttonType,
                                              const std::string& location,
                                              const std::string& locationType,
                                              AnalyticsParameters extra) {
    // Precedence is the reverse of the popup and redirection events: these three keys overwrite
    // same-named entries in extra. The set is taken by value, so the caller's copy is unchanged.
    extra["button_type"] = buttonType;
    extra["location"] = location;
    extra["location_type"] = locationType;
    Send("button_click", extra);
}

void CustomAnalyticsManager::OnRewardedVideoImpression(const std::string& funnelId,
                                                       const std::string& source,
                                                       const std::string& location) {
    AnalyticsParameters params;
    params["funnel_id"] = funnelId;
    params["source"] = source;
    params["location"] = location;
    Send("impression_rewarded", params);
}

void CustomAnalyticsManager::OnRewardedVideoClicked(const std::optional<std::string>& funnelId,
                                                    const std::string& source,
                                                    const std::string& location,
                                                    bool isRewardedReady,
                                                    bool isInterstitialReady) {
    AnalyticsParameters params;
    // A click without a known impression carries no funnel_id key at all.
    if (funnelId) params["funnel_id"] = *funnelId;
    params["source"] = source;
    params["location"] = location;
    params["is_rewarded_ready"] = isRewardedReady;
    params["is_interstitial_ready"] = isInterstitialReady;
    Send("clicked_rewarded", params);
}

void CustomAnalyticsManager::OnTrainingBagQueued(const std::string& queuedPackId,
                                                 const std::string& mainPackId,
                                                 const std::string& mainTimeLeft,
                                                 const std::string& mainTotalTime,
                                                 int32_t queueingCount) {
    AnalyticsParameters parameters;
    parameters["queued_training"] = queuedPackId;
    parameters["main_training_bag"] = mainPackId;
    parameters["main_training_time_left"] = mainTimeLeft;
    parameters["main_training_total_time"] = mainTotalTime;
    // Sent as the text "true" or "false", unlike the rewarded-video flags, which are sent as bool.
    parameters["is_replacement"] = std::string(queueingCount > 1 ? "true" : "false");
    // The count includes the bag being queued now, so it should start at 1: a count of 1 gives
    // "false" and 0 replacements, a count of 3 gives "true" and 2.
    parameters["replacement_count"] = queueingCount - 1;
    // TODO(missions): the season parameter.
    Send("queue_training", parameters);
}

void CustomAnalyticsManager::StartTrainingAnalytics(const std::string& packId,
                                                    const std::string& rarity,
                                                    int32_t durationSeconds) {
    AnalyticsParameters parameters;
    parameters["training_pack_id"] = packId;
    parameters["training_rarity"] = rarity;
    parameters["training_duration_sec"] = durationSeconds;
    Send("start_training", parameters);
}

void CustomAnalyticsManager::EndTrainingAnalytics(const std::string& packId,
                                                  const std::string& rarity,
                                                  int32_t durationSeconds, bool speedUp,
                                                  bool neverStarted) {
    // Sends the missing start first, with the same pack, rarity and duration, so the end event is
    // preceded by its start.
    if (neverStarted) StartTrainingAnalytics(packId, rarity, durationSeconds);
    AnalyticsParameters parameters;
    parameters["training_pack_id"] = packId;
    parameters["training_rarity"] = rarity;
    parameters["training_duration_sec"] = durationSeconds;
    parameters["training_completion"] = std::string(speedUp ? "speed_up" : "normal");
    Send("end_training", parameters);
}

void CustomAnalyticsManager::SetMusicAnalytics(bool enabled) {
    // The new state travels in location_type, as the name of the action taken.
    ButtonClickEvent("action", "settings", enabled ? "enable_music" : "disable_music");
}

void CustomAnalyticsManager::SetSFXAnalytics(bool enabled) {
    ButtonClickEvent("action", "settings", enabled ? "enable_sfx" : "disable_sfx");
}

void CustomAnalyticsManager::ChangeLanguageAnalytics(const std::string& previousLanguage,
                                                     const std::string& newLanguage) {
    AnalyticsParameters parameters;
    parameters["previous_language"] = previousLanguage;
    parameters["new_language"] = newLanguage;
    Send("change_language", parameters);
}

void CustomAnalyticsManager::MissingCharacterAnalytics(char16_t character) {
    AnalyticsParameters parameters;
    parameters["missing_character"] = engine::ToUtf8(std::u16string(1, character));
    // Despite the key's name, the value is the UTF-16 unit in hexadecimal without prefix or
    // padding: U+00E9 gives "e9". The cast makes fmt treat it as a number instead of a character.
    parameters["missing_character_ascii"] = fmt::format("{:x}", static_cast<unsigned>(character));
    parameters["language"] = platform::Localization::CurrentLanguage();
    Send("missing_character_in_fonts", parameters);
}

void CustomAnalyticsManager::OnRedirectionClick(bool available, bool inHallOfFame,
                                                const std::string& redirectionType,
                                                const AnalyticsParameters* extra) {
    AnalyticsParameters parameters;
    parameters["is_redirection_available"] = available;
    parameters["redirection_type"] = redirectionType;
    parameters["is_in_hof"] = inHallOfFame;
    // Runs after the tap's own three keys are set, so the absence check protects them; a null
    // extra simply adds nothing.
    if (extra) {
        for (const auto& [key, value] : *extra)
            if (parameters.count(key) == 0) parameters[key] = value;
    }
    Send("redirection_clicked", parameters);
}

void CustomAnalyticsManager::OnSupportOpen() {
    ButtonClickEvent("action", "settings", "helpshift_support");
}

void CustomAnalyticsManager::OnSupportOpenFromLoading() {
    ButtonClickEvent("action", "loading_issue_popup", "helpshift_support");
}

void CustomAnalyticsManager::OnMailSupportOpenFromLoading() {
    ButtonClickEvent("action", "loading_issue_popup", "mail_support");
}

REGISTER_TYPE(CustomAnalyticsManager, AScriptableManager) {
    // Exposes the threshold list to the reflection system as an optional field;
    // SendIAPValueConversionEvent takes its thresholds from this member, not from a constant.
    type.Field("_iapValueThresholds", &CustomAnalyticsManager::_iapValueThresholds,
               engine::Optional);
}

}  // namespace game
