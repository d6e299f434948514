#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/analytics_parameters.h"
#include "core/managers/manager.h"
#include "engine/reflect/reflect.h"

namespace game {

/// The game's analytics catalogue for its menus: page and popup navigation, the settings
/// switches, language changes, characters no font holds and the loading popup's support
/// buttons. Each call sends at once through the analytics hub, or nothing while the hub is
/// missing. A manager held as a data asset. Main thread only.
class CustomAnalyticsManager : public AScriptableManager {
public:
    /// The popup type a config's analytics type stands for: 0 "action", 1 "information",
    /// 2 "redirection".
    static std::string PopupType(int analyticsType);

    /// "close menu" for the page opened before, if any (with the play time spent on it), then
    /// "open menu" for this one with the parameters.
    void OpenPageAnalytics(const std::string& pageName,
                           std::optional<pellwick::analytics::AnalyticsParameters> params = {});
    /// "show_popup"; the additional parameters never overwrite the popup's own keys.
    void OpenPopUpAnalytics(const std::string& popupName, const std::string& viewName,
                            int analyticsType,
                            const pellwick::analytics::AnalyticsParameters* additional = nullptr);
    void ClosePopupAnalytics(const std::string& popupName, const std::string& viewName,
                             int analyticsType);
    /// "button_click" of the settings switches.
    void SetMusicAnalytics(bool enabled);
    void SetSFXAnalytics(bool enabled);
    void ChangeLanguageAnalytics(const std::string& previousLanguage,
                                 const std::string& newLanguage);
    /// `character` is one UTF-16 unit, written also as lower-case hexadecimal.
    void MissingCharacterAnalytics(char16_t character);
    void OnSupportOpen();
    void OnSupportOpenFromLoading();
    void OnMailSupportOpenFromLoading();
    void ButtonClickEvent(const std::string& buttonType, const std::string& location,
                          const std::string& locationType,
                          pellwick::analytics::AnalyticsParameters extra = {});
    /// "tutorial_step_completed", at most once per step id in a run of the application.
    void TutorialStepComplete(const std::string& sectionId, const std::string& stepId,
                              int32_t globalIndex, const std::string& description,
                              const std::string& legacyStepName, int32_t legacyStepIndex);
    /// "ftue_step_complete", at most once per step name in a run of the application; the names
    /// share one record with the tutorial's step ids.
    void FtueStepComplete(const std::string& type, int32_t stepId, const std::string& stepName);
    /// "impression_rewarded": a rewarded-video button was shown at `location`.
    void OnRewardedVideoImpression(const std::string& funnelId, const std::string& source,
                                   const std::string& location);
    /// "clicked_rewarded": the player asked for a rewarded video; the funnel id is that of the
    /// impression at the location, when there was one.
    void OnRewardedVideoClicked(const std::optional<std::string>& funnelId,
                                const std::string& source, const std::string& location,
                                bool isRewardedReady, bool isInterstitialReady);
    /// "url_open": a link the player opened, with the addresses it led through.
    void OpenUrlEvent(const std::string& url, const std::string& host,
                      const std::optional<std::string>& location);

    /// "queue_training": a bag was queued behind the one in training; a count above 1 is a
    /// replacement of the bag queued before.
    void OnTrainingBagQueued(const std::string& queuedPackId, const std::string& mainPackId,
                             const std::string& mainTimeLeft, const std::string& mainTotalTime,
                             int32_t queueingCount);
    /// "start_training" and "end_training" of a bag; an end with time left is a speed-up, and
    /// an end whose bag never started sends its start first.
    void StartTrainingAnalytics(const std::string& packId, const std::string& rarity,
                                int32_t durationSeconds);
    void EndTrainingAnalytics(const std::string& packId, const std::string& rarity,
                              int32_t durationSeconds, bool speedUp, bool neverStarted);
    /// The trophy road's reports, with the parameters their callers gather: "theme_change" when
    /// a new week's theme and races are generated, "cycle_started" and "island_started" when the
    /// endless cycle moves on.
    void SendGeneratedWeekAnalytics(const pellwick::analytics::AnalyticsParameters& params) {
        Send("theme_change", params);
    }
    void SendStartCycleEventAnalytics(const pellwick::analytics::AnalyticsParameters& params) {
        Send("cycle_started", params);
    }
    void SendStartIslandEventAnalytics(const pellwick::analytics::AnalyticsParameters& params) {
        Send("island_started", params);
    }

    /// The store purchase reports: a purchase asked for with no record, the second to fourth
    /// purchase of the player, a welcome kit, and the spending thresholds a purchase reaches.
    void LogNullIAPPurchaseData();
    void SendNthIAPPurchasedConversionEvent(int32_t count);
    void SendPackPurchased(const std::string& purchaseSource);
    void SendIAPValueConversionEvent(float amountInUsd);
    /// "redirection_clicked": a tap on a place of the redirection popup or on its item panel's
    /// button. The extra parameters (the popup's item) never overwrite the three of the tap.
    void OnRedirectionClick(bool available, bool inHallOfFame, const std::string& redirectionType,
                            const pellwick::analytics::AnalyticsParameters* extra = nullptr);

    const std::string& LastOpenedMenu() const { return _lastMenu; }

protected:
    void OnStart() override { SetIsStarted(true); }

private:
    REFLECT(CustomAnalyticsManager);

    void Send(std::string_view eventName, const pellwick::analytics::AnalyticsParameters& params);

    /// Whether the hub is there to send to.
    static bool HasHub();
    /// Records `stepName` as reported; false when it was already.
    static bool TakeFirstReport(const std::string& stepName);

    std::string _lastMenu;
    double _lastMenuOpenedAt = 0;
    /// The amounts in US dollars that a purchase is reported against.
    std::vector<int32_t> _iapValueThresholds = {5, 10, 20, 50, 100};
};

}  // namespace game
