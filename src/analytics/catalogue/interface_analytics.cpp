// The catalogue's reports of the interface: taps, pages and popups, settings, tutorial steps,
// links, filters, redirections, missing glyphs, loading problems and the social actions.
#include <fmt/format.h>

#include "analytics/catalogue/catalogue_names.h"
#include "analytics/catalogue/catalogue_reach.h"
#include "analytics/navigation/navigation_events_service.h"
#include "core/analytics/custom_analytics_manager.h"
#include "engine/text/utf.h"
#include "events/core/game_event.h"
#include "platform/localization.h"
#include "race/runtime/race.h"
#include "race/runtime/race_manager.h"
#include "social/game/quorvane_social_service.h"
#include "social/sync/friend_referral_manager.h"
#include "ui/flow/localization/language_settings_manager.h"

namespace game {

using namespace analytics_catalogue;
using pellwick::analytics::ParamValue;

namespace {

// Adds the extra parameters without replacing any that are there, since try_emplace leaves an
// existing key alone. If set has menu "shop" and extra has menu "home" and slot 1, the result
// keeps "shop" and gains the slot. Callers therefore fill in their own keys before calling this. A
// null extra is allowed and adds nothing.
void MergeAbsentKeys(CustomAnalyticsManager::Params& set,
                     const CustomAnalyticsManager::Params* extra) {
    if (!extra) return;
    for (const auto& [key, value] : *extra) set.try_emplace(key, value);
}

// Empty text stands for an unknown user: the social service is not started, it has no profile, or
// the profile has no user id yet. Callers get no other sign of failure.
std::string OwnUserId() {
    auto* social = StartedService<social::QuorvaneSocialService>();
    const auto profile = social ? social->SocialProfile() : nullptr;
    return profile && profile->userId ? *profile->userId : std::string();
}

}  // namespace

// Maps the number given by a popup to the word in the report. Only 0 and 2 have a word of their
// own; 1, negative numbers and any other value count as "information".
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

// Common end of the tap reports in both catalogues. The parameters are taken by value, so adding
// the three keys does not alter the caller's set. These keys are assigned last and replace entries
// of the same name in extra, so a caller cannot override them that way.
void CustomAnalyticsManager::ButtonClickEvent(const std::string& buttonType,
                                              const std::string& location,
                                              const std::string& locationType, Params extra) {
    extra["button_type"] = buttonType;
    extra["location"] = location;
    extra["location_type"] = locationType;
    CustomEventAnalyticsWrapper("button_click", &extra);
}

void CustomAnalyticsManager::SetMusicAnalytics(bool enabled) {
    ButtonClickEvent("action", "settings", enabled ? "enable_music" : "disable_music");
}

void CustomAnalyticsManager::SetSFXAnalytics(bool enabled) {
    ButtonClickEvent("action", "settings", enabled ? "enable_sfx" : "disable_sfx");
}

void CustomAnalyticsManager::RatePopupButtonClickEvent(bool likesTheApp) {
    ButtonClickEvent("action", "popup_rating", likesTheApp ? "user_like_app" : "user_dislike_app");
}

void CustomAnalyticsManager::OnWidgetClickEvent(const std::string& widgetType,
                                                const std::string& elementId) {
    // The widget's type is reported as the location and the element's id as the location type, so
    // the widget reports fit the same three keys as other taps.
    ButtonClickEvent("action", widgetType, elementId);
}

void CustomAnalyticsManager::OnSupportOpen() {
    ButtonClickEvent("action", "settings", "helpshift_support");
}

void CustomAnalyticsManager::OnSupportOpenFromLoading() {
    // The support taps share one event. The location tells the loading popup from the settings
    // page, and the location type tells helpshift from mail.
    ButtonClickEvent("action", "loading_issue_popup", "helpshift_support");
}

void CustomAnalyticsManager::OnMailSupportOpenFromLoading() {
    ButtonClickEvent("action", "loading_issue_popup", "mail_support");
}

// Reports a tap on a race button that is disabled. It differs from the report for a race not yet
// downloaded only in the location type. The stage is the event's level index at the moment of the
// tap.
void CustomAnalyticsManager::TapDisableRaceButton(const events::AGameEvent& gameEvent) {
    Params extra;
    extra["game_event_id"] = gameEvent.ID();
    extra["stage_id"] = gameEvent.CurrentLevelIndex();
    ButtonClickEvent("action", "lobby", "disabled_race", std::move(extra));
}

void CustomAnalyticsManager::TapPlayRaceNotDownloadedButton(const events::AGameEvent& gameEvent) {
    Params extra;
    extra["game_event_id"] = gameEvent.ID();
    extra["stage_id"] = gameEvent.CurrentLevelIndex();
    ButtonClickEvent("action", "lobby", "not_downloaded_race", std::move(extra));
}

void CustomAnalyticsManager::ChangeLanguageAnalytics(const std::string& previousLanguage,
                                                     const std::string& newLanguage) {
    Params set;
    set["previous_language"] = previousLanguage;
    set["new_language"] = newLanguage;
    CustomEventAnalyticsWrapper("change_language", &set);
}

void CustomAnalyticsManager::ChangeNameAnalytics(const std::string& newName) {
    if (!HasHub()) return;
    Params set;
    set["new_name"] = newName;
    CustomEventAnalyticsWrapper("change_name", &set);
}

void CustomAnalyticsManager::FtueStepComplete(const std::string& type, int32_t stepId,
                                              const std::string& stepName) {
    // The order of the two tests matters. Without a hub the condition ends before TakeFirstReport
    // is called, so a step that could not be reported does not use up its first report. A repeated
    // step stops here and sends nothing.
    if (!HasHub() || !TakeFirstReport(stepName)) return;
    Params set;
    set["ftue_type"] = type;
    set["ftue_step_id"] = stepId;
    set["ftue_step_name"] = stepName;
    CustomEventAnalyticsWrapper("ftue_step_complete", &set);
}

void CustomAnalyticsManager::TutorialStepComplete(const std::string& sectionId,
                                                  const std::string& stepId, int32_t globalIndex,
                                                  const std::string& description,
                                                  const std::string& legacyStepName,
                                                  int32_t legacyStepIndex) {
    // The first-report check uses stepId alone, without the section, and shares its function with
    // FtueStepComplete, which passes the step name. Step ids should therefore be distinct across
    // sections and from those names, or the later step would be taken for a repeat.
    if (!HasHub() || !TakeFirstReport(stepId)) return;
    Params set;
    set["tutorial_id"] = sectionId;
    set["step_name"] = stepId;
    set["step_id"] = globalIndex;
    set["step_desc"] = description;
    // The key is always sent with empty text, so a completed step has the same set of keys each
    // time.
    set["step_error"] = std::string();
    set["legacy_step_name"] = legacyStepName;
    set["legacy_step_id"] = legacyStepIndex;
    CustomEventAnalyticsWrapper("tutorial_step_completed", &set);
}

void CustomAnalyticsManager::OpenUrlEvent(const std::string& url, const std::string& host,
                                          const std::optional<std::string>& location,
                                          Params* extra) {
    Params created;
    // When the caller passes a set, it is filled in place: the caller finds url, host and location
    // in it afterwards, with earlier values under those names replaced. The local set is used only
    // when extra is null.
    Params& set = extra ? *extra : created;
    set["url"] = url;
    set["host"] = host;
    // A missing location is sent as an empty value and not left out, which also clears any
    // location the caller's set already had.
    set["location"] = location ? ParamValue(*location) : ParamValue(std::monostate{});
    CustomEventAnalyticsWrapper("url_open", &set);
}

void CustomAnalyticsManager::OpenPageAnalytics(const std::string& pageName,
                                               std::optional<Params> params) {
    // The optional is a by-value parameter, so its content can be moved out instead of copied. A
    // page opened without parameters starts from an empty set.
    Params set = params ? std::move(*params) : Params{};
    // This comes before OpenMenu so that the navigation service receives the set after
    // PushEventAnalytics has worked on it. It also runs when the navigation service is not
    // started, in which case no menu is opened.
    PushEventAnalytics(set);
    if (auto* navigation = StartedService<pellwick::analytics::NavigationEventsService>())
        navigation->OpenMenu(pageName, &set);
}

// Shared by the opening and closing reports, which differ in the event name and in that only the
// opening one can carry additional parameters.
void CustomAnalyticsManager::PopupAnalytics(std::string_view eventName,
                                            const std::string& popupName,
                                            const std::string& viewName, int analyticsType,
                                            const Params* additional) {
    if (!HasHub()) return;
    PooledParams pooled;
    // The reference points into the pooled object, so it is valid only while pooled lives and must
    // not be kept after the method returns.
    Params& set = *pooled;
    pellwick::analytics::TextParameter(set, "popup_name").assign(popupName);
    pellwick::analytics::TextParameter(set, "menu").assign(viewName);
    set["popup_type"] = PopupType(analyticsType);
    AddHofParameters(set);
    // Merging comes last so that the popup's name, menu and type, and whatever AddHofParameters
    // wrote, win over additional parameters of the same name.
    MergeAbsentKeys(set, additional);
    CustomEventAnalyticsWrapper(eventName, &set);
}

void CustomAnalyticsManager::OpenPopUpAnalytics(const std::string& popupName,
                                                const std::string& viewName, int analyticsType,
                                                const Params* additional) {
    PopupAnalytics(analytics_catalogue::SHOW_POPUP_EVENT, popupName, viewName, analyticsType,
                   additional);
}

void CustomAnalyticsManager::ClosePopupAnalytics(const std::string& popupName,
                                                 const std::string& viewName, int analyticsType) {
    PopupAnalytics(analytics_catalogue::CLOSE_POPUP_EVENT, popupName, viewName, analyticsType,
                   nullptr);
}

// Adds the surrounding state to the filter's own parameters. The set is the method's own copy, so
// these additions do not reach the caller.
void CustomAnalyticsManager::SendFilterAnalytics(Params filterParameters) {
    Params& set = filterParameters;
    const auto* languages = RunningManager<uiflow::LanguageSettingsManager>();
    const std::optional<std::string> language =
        languages ? languages->Language() : std::optional<std::string>();
    // The language key is always written. It holds an empty value when the settings manager is not
    // running or has no language, and it replaces any language the caller supplied.
    set[LANGUAGE] = language ? ParamValue(*language) : ParamValue(std::monostate{});
    if (RaceManager* races = Started<RaceManager>()) {
        // The race parameters are added only while there is a current race. The shared pointer
        // keeps the race alive through the calls that read from it.
        if (const std::shared_ptr<ARace> race = races->GetCurrentRace()) {
            FillLevelAnalytics(*race, set);
            FillModifiers(*race, set);
            FillAiProfile(set);
        }
    }
    AddCollectionCountParameters(set);
    AddWeeklyThemeIfNotPresent(set);
    AddSocialParameters(set);
    Send("filter_applied", set);
}

void CustomAnalyticsManager::OnRedirectionClick(bool available, bool inHallOfFame,
                                                const std::string& redirectionType,
                                                const Params* extra) {
    if (!HasHub()) return;
    Params set;
    set["is_redirection_available"] = available;
    set["redirection_type"] = redirectionType;
    set[IS_IN_HOF] = inHallOfFame;
    // Extra parameters can add keys but cannot change the three set above, because the merge skips
    // names already present.
    MergeAbsentKeys(set, extra);
    CustomEventAnalyticsWrapper("redirection_clicked", &set);
}

void CustomAnalyticsManager::MissingCharacterAnalytics(char16_t character) {
    Params set;
    // The constructor's count comes first: this is a string of one UTF-16 unit, which is then
    // converted to UTF-8 for the report.
    set["missing_character"] = engine::ToUtf8(std::u16string(1, character));
    // Despite the key's name, this is the character's code in hexadecimal without leading zeros:
    // "é" gives "e9".
    set["missing_character_ascii"] = fmt::format("{:x}", static_cast<unsigned>(character));
    set[LANGUAGE] = platform::Localization::CurrentLanguage();
    Send("missing_character_in_fonts", set);
}

void CustomAnalyticsManager::SendLoadingIssuePopupDisplay(int32_t retryCount, int32_t percentage,
                                                          const std::string& error) {
    Params set;
    set["loading_retry_count"] = retryCount;
    set["loading_percentage"] = percentage;
    set["loading_error"] = error;
    Send("display_loading_issue_popup", set);
}

void CustomAnalyticsManager::SendDeleteLocalDataPatchExecuted(int32_t percentage,
                                                              const std::string& error) {
    Params set;
    set["loading_percentage"] = percentage;
    set["loading_error"] = error;
    Send("delete_local_data_loading_patcher", set);
}

void CustomAnalyticsManager::OnClickShareInvitation(const std::string& source) {
    Params set;
    // An unknown source is left out of the event instead of being sent as empty text.
    if (!source.empty()) set["source"] = source;
    SocialEventsWrapper(CLICK_SHARE_INVITATION_KEY, &set);
    // Sharing is recorded twice: as a social event with its source and as a conversion, which is
    // given only its name.
    TriggerConversion(GENERATE_INVITE_KEY);
}

// Reports a new friend from the point of view of this player, who may be either side of the
// invitation. The two ids are first sorted into invitee and inviter, and the rest of the report
// uses those roles.
void CustomAnalyticsManager::OnFriendAdded(const std::string& friendUserId, bool isInvitee,
                                           const std::string& invitationType, bool early,
                                           const std::string& invitationPage) {
    const std::string ownId = OwnUserId();
    // Both references bind to strings that outlive them, the named local ownId and the parameter,
    // so nothing is copied. If player A was invited by B, A's game has isInvitee true and gets
    // invitee A, inviter B. B's game has it false and gets the same pair, so both build
    // "invitation_A_B" and their reports can be matched.
    const std::string& inviteeId = isInvitee ? ownId : friendUserId;
    const std::string& inviterId = isInvitee ? friendUserId : ownId;
    Params set;
    set[INVITATION_ID_PARAM] = GenerateInvitationId(inviteeId, inviterId);
    set[FRIEND_ID_PARAM] = friendUserId;
    set[INVITATION_PAGE_PARAM] = invitationPage;
    set[INVITATION_TYPE_PARAM] = invitationType;
    set[INVITING_USER_ID_PARAM] = inviterId;
    set[IS_INVITER_PARAM] = !isInvitee;
    const auto* referrals = analytics_catalogue::Started<social::FriendReferralManager>();
    // The question is asked about the invitee, whichever side this player is on. Without a running
    // referral manager the answer is false.
    set[IS_REFERRAL_PARAM] = referrals && referrals->IsReferredFriend(inviteeId);
    SocialEventsWrapper(early ? ADDED_EARLY_FRIEND_KEY : ADDED_FRIEND_KEY, &set);
    // Only the inviter's side triggers a conversion, so an invitation reported by both players
    // does not count twice. An early friend counts as a download and any other as a validated
    // invitation.
    if (!isInvitee) TriggerConversion(early ? INVITE_DOWNLOADED_KEY : INVITE_VALIDATE_KEY);
}

void CustomAnalyticsManager::OnDeleteFriend(const std::string& friendId) {
    Params set;
    set[FRIEND_ID_PARAM] = friendId;
    SocialEventsWrapper(REMOVED_FRIEND_KEY, &set);
}

void CustomAnalyticsManager::OnFacebookConnect(bool connected) {
    // Connecting and disconnecting are separate events without parameters of their own; the flag
    // only picks the name.
    SocialEventsWrapper(connected ? CONNECT_FACEBOOK_KEY : DISCONNECT_FACEBOOK_KEY);
}

void CustomAnalyticsManager::OnUpdateProfileElement(const std::string& itemType,
                                                    const std::string& previousItemId,
                                                    const std::string& newItemId) {
    Params set;
    set[PREVIOUS_ITEM_ID_PARAM] = previousItemId;
    set[NEW_ITEM_ID_PARAM] = newItemId;
    set[ITEM_TYPE_PARAM] = itemType;
    SocialEventsWrapper(UPDATE_PROFILE_ELEMENT_KEY, &set);
}

std::string CustomAnalyticsManager::GenerateInvitationId(const std::string& inviteeId,
                                                         const std::string& inviterId) {
    // The invitee always comes first. Both players' reports rely on this order, and swapping the
    // arguments would give a different id for the same invitation.
    return "invitation_" + inviteeId + "_" + inviterId;
}

}  // namespace game
