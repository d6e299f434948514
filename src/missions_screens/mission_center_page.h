#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/base/ordered_map.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "missions/data/missions_data.h"
#include "missions/mission_timer.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine::ui {
class CanvasGroup;
class CanvasScaler;
class VerticalLayoutGroup;
class RectTransform;
class ScrollView;
class Text;
}  // namespace engine::ui

namespace engine::animation {
class ClipPlayer;
}

namespace game::uiflow {
class GraphicUIThemeApplier;
}

namespace game::ui {
class InputBlocker;
class ResetScrollRect;
}

namespace game::missions {

class AMission;
class BigVaultUI;
class MissionCenterPage;
class MissionsCompletedUIContainer;
class PremiumRewardsUIContainer;
class VaultUI;
class MissionGaugeUI;
class MissionLayout;
class MissionUI;
class TimerText;

/// A row under a section that tells when further missions arrive.
class MissionTimerUI : public engine::Behaviour {
public:
    static constexpr const char* PATTERN = ":x:";
    static constexpr const char* SEASONAL_TEXT_KEY = "MISSION_IN";
    static constexpr const char* ADD_MISSION_TEXT_KEY = "MISSION_ADDED";

    void Init(const MissionTimer& timer);
    /// "+N missions in :x:", the count given as `text`.
    void InitSeasonal(const MissionTimer& timer, const std::string& text);
    const std::string& SeasonalText();
    const std::string& AddMissionText();

    engine::Ref<TimerText> timerText;

private:
    REFLECT(MissionTimerUI);
    std::optional<std::string> _seasonalText;
    std::optional<std::string> _addMissionText;
};

/// Fills one section of the mission center for one build of the page: the missions of the
/// section's layouts in their list order, and the timer row of the next deliveries.
class MissionSectionInitializer {
public:
    MissionSectionInitializer(std::vector<engine::Ref<MissionUI>>& missionUis,
                              engine::ui::RectTransform* holder,
                              engine::ui::RectTransform* missionScreen, TimerText* timerText,
                              MissionLayoutUICategory layoutUICategory);

    void ProcessMissionLayout(const MissionLayout& layout);
    void InitSection(const MissionUI& rowTemplate, const MissionTimerUI& timerTemplate,
                     MissionCenterPage& page);
    void InitMissionStates();
    const std::vector<engine::Ref<MissionUI>>& NewMissions() const { return _newMissions; }
    /// The earliest finite delivery timer of the section's layouts.
    const std::optional<MissionTimer>& Timer() const { return _timer; }
    int32_t DeliveriesAt(int64_t endDate) const;

private:
    std::optional<MissionTimer> _timer;
    std::vector<std::shared_ptr<AMission>> _missions;
    std::vector<engine::Ref<MissionUI>> _newMissions;
    std::vector<engine::Ref<MissionUI>>& _missionUis;
    engine::Ref<engine::ui::RectTransform> _holder;
    engine::Ref<engine::ui::RectTransform> _missionScreen;
    engine::Ref<TimerText> _timerText;
    MissionLayoutUICategory _layoutUICategory;
    std::optional<MissionTimer> emptyMissionTimer;
    int32_t _sectionDeliveryAmount = 0;
    engine::OrderedMap<int64_t, int32_t> _endDateToDelivery;
};

/// The switch to a new season: the page's curtain closes, the season is replaced behind it, and
/// it opens on the new missions.
class NewSeasonAnimation : public engine::Behaviour {
public:
    static constexpr const char* NEW_SEASON_OPEN_CLOSE = "OpenClose";

    void LaunchAnimation();
    /// Halfway through the switch, behind the closed curtain.
    void CreateNewSeasonEvent();
    float AnimationOpenCloseDuration() const { return duration; }

    engine::Ref<MissionCenterPage> missionCenterPage;
    engine::Ref<engine::ui::CanvasGroup> curtain;
    float duration = 1.2f;

private:
    REFLECT(NewSeasonAnimation);
    engine::Routine Play();
    engine::Routine _play;
};

/// The page's timed sequences: the claim of completed missions in two phases around the reward
/// page, the gauge fill after it, and the introduction of new missions.
class MissionCenterAnimations {
public:
    explicit MissionCenterAnimations(MissionCenterPage& page) : _page(&page) {}

    bool HandleCompletedMissions(std::vector<engine::Ref<MissionUI>> rows);
    bool HandleEndOfMissionsCompletion();
    bool HandleNewMissions();
    void SkipClaim();
    void SkipMissionCompletion();
    bool HasPendingClaimedMissions() const { return !_pendingClaimedMissions.empty(); }
    /// Whether a claim still holds the row, to finish it at the page's next opening.
    bool Holds(const MissionUI& row) const;
    /// Where the claimed rows line up: the first row of the daily section, or the section itself.
    engine::ui::RectTransform* RetrieveFirstChild() const;

private:
    static engine::Routine ClaimMissions(MissionCenterPage* page,
                                         std::vector<engine::Ref<MissionUI>> rows);
    static engine::Routine CompleteMissions(MissionCenterPage* page,
                                            std::vector<engine::Ref<MissionUI>> rows);
    static engine::Routine EndOfMissionsCompletion(MissionCenterPage* page);
    static engine::Routine UpdateGaugeRewardsRoutine(MissionCenterPage* page);
    static engine::Routine NewMissions(MissionCenterPage* page);
    void ReceiveRewards();
    void FinishEndPhase();

    MissionCenterPage* _page;
    std::vector<engine::Ref<MissionUI>> _pendingClaimedMissions;
    /// The claim's payment is made; a later tap on the still-skippable blocker pays nothing.
    bool _claimPaid = false;
    friend class MissionCenterPage;
};

/// The screen of the season: the daily and season missions in two sections with their
/// countdowns, the gauge of claimed missions, the vault and the VIP button. Each opening builds
/// it again from the managers and starts at most one sequence, by precedence: the end of a claim
/// cut by the reward page, the claim of completed missions, the gauge's reached steps, the new
/// season, the VIP offer, the new missions.
class MissionCenterPage : public uiflow::AUIFlowBehaviour {
public:
    static constexpr int32_t OVER_FADE_BACKGROUND_SORT_ORDER = 4;
    static constexpr const char* DEFAULT_MISSION_CENTER_PAGE_THEME =
        "theme_mission_center_page_default";

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::MissionCenterPage; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    void AllowInputs(bool value);
    void SetFadingBackground(bool value, bool tween);
    bool HandleGaugeRewards();
    bool HandleNewSeason();
    bool HandleVipOfferPopup();
    bool IsFullyVisible(const engine::ui::RectTransform* rect) const;
    std::vector<engine::Ref<MissionUI>> GetAllCompleteMissions() const;
    void InstantDisplayCompletedMissions(const std::vector<engine::Ref<MissionUI>>& rows);
    bool AllMissionsAreNew() const;
    void ReloadPage();
    void CreateNewSeason();
    void OpenInfoPopup();
    void OpenVipOffer();
    /// Shows the season's premium rewards: those obtained, those to come and what the vault keeps.
    void OpenVipInfo();
    void ApplyBackgroundTheme();
    /// Stops every sequence running on the page.
    void StopSequences();
    /// Runs a sequence of the page, which a blocker tap or the next opening stops.
    void StartSequence(engine::Routine routine);

    ui::InputBlocker* InputBlocker() const { return inputBlocker.Get(); }
    ui::ResetScrollRect* ScrollRect() const { return resetScrollRect.Get(); }
    MissionGaugeUI* GaugeUI() const { return gaugeUI.Get(); }
    VaultUI* GetVaultUI() const { return vaultUI.Get(); }
    BigVaultUI* GetBigVaultUI() const { return bigVaultUI.Get(); }
    MissionsCompletedUIContainer* CompletedMissionsContainer() const {
        return completedMissionsContainer.Get();
    }
    PremiumRewardsUIContainer* PremiumRewardsContainer() const { return premiumRewardsUIContainer.Get(); }
    engine::ui::RectTransform* DailyLayout() const { return dailySectionLayout.Get(); }
    /// The daily section's layout group, whose spacing the claim's column keeps.
    engine::ui::VerticalLayoutGroup* DailyLayoutGroup() const;
    const std::vector<engine::Ref<MissionUI>>& NewMissions() const { return _newMissions; }
    const std::vector<engine::Ref<MissionUI>>& DailySectionMissions() const {
        return _dailySectionMissions;
    }
    const std::vector<engine::Ref<MissionUI>>& SeasonSectionMissions() const {
        return _seasonSectionMissions;
    }
    MissionCenterAnimations& Animations() { return *_missionCenterAnimations; }

    /// Developer aid: plays the claim's line-up with three rows drawn at random from both
    /// sections; it needs three rows at least.
    void DebugLaunchCompleteMissionsAnimation();
    /// Developer aid: logs for every row whether it is wholly on the screen.
    void DebugMissionsVisibility();

    engine::Ref<MissionUI> missionUiTemplate;
    engine::Ref<MissionTimerUI> missionTimerUiTemplate;
    engine::Ref<MissionGaugeUI> gaugeUI;
    engine::Ref<engine::ui::RectTransform> dailySectionLayout;
    engine::Ref<engine::ui::RectTransform> seasonSectionLayout;
    engine::Ref<engine::ui::ScrollView> scrollRect;
    /// Brings the list back to its top and glides it to a row.
    engine::Ref<ui::ResetScrollRect> resetScrollRect;
    engine::Ref<TimerText> seasonTimerText;
    engine::Ref<TimerText> dailyTimerText;
    engine::Ref<ui::InputBlocker> inputBlocker;
    engine::Ref<engine::ui::CanvasGroup> fadeBackground;
    engine::Ref<NewSeasonAnimation> newSeasonAnimation;
    engine::Ref<engine::ui::RectTransform> bottom;
    /// Holds the claimed rows over the fade background while their claim plays.
    engine::Ref<MissionsCompletedUIContainer> completedMissionsContainer;
    /// Flies the premium rewards of a claim into the vault for a player without the pass.
    engine::Ref<PremiumRewardsUIContainer> premiumRewardsUIContainer;
    engine::Ref<VaultUI> vaultUI;
    engine::Ref<BigVaultUI> bigVaultUI;
    /// Puts the big vault back at rest, hidden, at each opening.
    std::string bigVaultResetClip;
    /// The season's title, and the count of the vault's rewards on the VIP button.
    engine::Ref<engine::ui::Text> seasonTitle;
    engine::Ref<engine::ui::Text> vaultCount;
    engine::Ref<engine::ui::CanvasGroup> vipButton;
    engine::Ref<engine::ui::CanvasGroup> vipBadge;
    /// Takes the season's theme, or the default theme.
    engine::Ref<uiflow::GraphicUIThemeApplier> graphicUIThemeApplier;
    /// Plays the page's clips; the opening clip is played as the page opens with its animation.
    engine::Ref<engine::animation::ClipPlayer> animation;
    std::string openingClip;
    /// The page's own scaler, whose reference resolution bounds the screen of `IsFullyVisible`;
    /// found on the page when left empty.
    engine::Ref<engine::ui::CanvasScaler> canvasScaler;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(MissionCenterPage);
    /// `visit`: the build of an opening, which counts as a visit of the season's day.
    void BuildSections(bool visit = true);
    void RefreshVip();
    void OnBlockerClicked();
    /// A pass bought or taken away while the page is shown unlocks or locks its premium rewards.
    void OnVipUpdate(bool isVip);
    void OnScroll(glm::vec2);
    void OnStartDragging();
    void OnEndDragging();
    engine::Routine OpeningRoutine(bool displayOpenAnim);
    engine::Routine GaugeRewardsRoutine();
    engine::Routine NewSeasonRoutine();
    engine::Routine ScrollResetRoutine();

    std::vector<engine::Ref<MissionUI>> _dailySectionMissions;
    std::vector<engine::Ref<MissionUI>> _seasonSectionMissions;
    std::vector<engine::Ref<MissionUI>> _newMissions;
    bool _startedDragging = false;
    std::unique_ptr<MissionCenterAnimations> _missionCenterAnimations;
    std::vector<engine::Routine> _routines;
    engine::Routine _scrollReset;
};

}  // namespace game::missions
