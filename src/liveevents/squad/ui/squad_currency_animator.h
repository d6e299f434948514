#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/async/task.h"
#include "engine/base/ordered_map.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "liveevents/squad/ui/squad_champ_ui.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine::animation {
class ClipPlayer;
}
namespace engine::ui {
class Text;
}  // namespace engine::ui

namespace game {
class RedDotUI;
}
namespace game::rewards {
class MagnetIconAnimator;
}
namespace game::tournaments {
class TournamentChampView;
}

namespace game::liveevents {

class ASquadGauge;
class SquadNetworkHandler;
class SquadStatus;
class SquadTrainingEvent;

/// One member's flames of a gauge update: the squad power gained since the last status.
struct CurrencyLaunchParam {
    std::string userId;
    int32_t currencyToLaunch = 0;
};

/// Seats the squad's members on the camp scene and drives its gauge. A member's seat does not
/// move between visits: the seating order is saved on the device as "squad_scene_users" and
/// dropped when the squad is reset. For each member whose power rose, a flame travels from their
/// seat to the gauge, and the gauge fills after it, its milestones won as it passes them. Use it from the main thread; flames play one
/// after another, and each raises `onAnimationFinished` when it lands.
class SquadCurrencyAnimator : public engine::Behaviour {
public:
    static constexpr const char* FLAMES_UP_TRIGGER = "FlamesUp";
    static constexpr const char* SQUAD_SCENE_USERS_KEY = "squad_scene_users";
    static constexpr const char* SQUAD_POWER_CURRENCY_ID = "currency_squadpower";
    static constexpr int32_t MAX_ICONS_PER_LAUNCH = 50;
    static constexpr float GAUGE_FILL_SECONDS = 0.5f;
    static constexpr float SECONDS_BEFORE_FLIGHT = 1;

    /// Loads the places' order, readies the gauge once and shows `lastStatus` in the places.
    void Initialize(const SquadStatus& lastStatus, std::shared_ptr<SquadTrainingEvent> event);
    /// Refills the places of the status's members, leaving the others as they are.
    void UpdateSceneProfile(const SquadStatus& status, std::shared_ptr<SquadTrainingEvent> event);
    /// The gauge at that squad total, at once.
    void UpdateInstant(int32_t contribution);
    /// Flies each member's gain from `lastStatus` to `currentStatus`, then fills the gauge from
    /// `lastSeenTotal` to `newTotal`; raises `onAnimationFinished` at the end.
    void LaunchCurrencyAnimation(SquadStatus lastStatus, SquadStatus currentStatus,
                                 int32_t lastSeenTotal, int32_t newTotal);
    /// Gives a newly joined member the first empty place; none when every place is taken.
    SquadChampDisplayer* SetNewMember(const QuorvaneSocialProfile& profile);
    SquadChampDisplayer* GetOwnDisplayer();
    SquadChampDisplayer* TryGetSquadChampDisplayer(const std::string& userId);
    void HideAll();
    void ResetChampsPosRot();
    void EnableAllChampsAnimators(bool enable);
    /// Forgets the squad: places empty, order deleted, gauge readied again at the next start.
    void ResetEvent();

    /// The launches of a gauge update, in the order of the current status's members.
    static std::vector<CurrencyLaunchParam> LaunchList(const SquadStatus& lastStatus,
                                                       const SquadStatus& currentStatus);
    /// `saved` without the ids of no member and without the earlier copy of a repeated id.
    static std::vector<std::string> CleanSavedOrder(std::vector<std::string> saved,
                                                    const SquadStatus& status);

    const engine::OrderedMap<std::string, SquadChampDisplayer*>& SquadChampDisplayers() const {
        return _squadChampDictionary;
    }
    const std::vector<SquadChampDisplayer>& SquadChampDisplayersList() const {
        return squadChampDisplayers;
    }
    std::vector<SquadChampDisplayer>& SquadChampDisplayersList() { return squadChampDisplayers; }
    const std::vector<std::string>& SavedUserIds() const { return _savedUserIds; }
    bool IsAnimating() const { return _isAnimating; }
    /// The value the gauge shows.
    int32_t GaugeValue() const { return _gaugeValue; }

    std::vector<SquadChampDisplayer> squadChampDisplayers;
    /// The squad's road of milestone rewards.
    engine::Ref<ASquadGauge> squadGauge;
    /// The squad's flames and the road's end, as "60 / 500".
    engine::Ref<engine::ui::Text> gaugeText;
    /// The stage of the champs, drawn into the page; its places are bound at the first start.
    engine::Ref<tournaments::TournamentChampView> stageView;
    engine::Signal<> onAnimationFinished;

protected:
    void OnDestroy() override;

private:
    REFLECT(SquadCurrencyAnimator);

    static engine::Routine Launch(SquadCurrencyAnimator* host,
                                  std::vector<CurrencyLaunchParam> launches);
    void BindStage();
    SquadChampDisplayer* MemberDisplayer(const std::string& userId);
    void SaveOrder();
    void OnLaunchEnded(int32_t);
    void FillGauge();
    void ShowValue(int32_t contribution);
    void OnGaugeFilled();
    void Finish();
    int64_t GaugeMax() const;
    std::string CurrencyIcon() const;

    engine::OrderedMap<std::string, SquadChampDisplayer*> _squadChampDictionary;
    std::vector<std::string> _savedUserIds;
    bool _orderLoaded = false;
    bool _stageBound = false;
    std::shared_ptr<SquadTrainingEvent> _squadEvent;
    bool _isGaugeInitialized = false;
    int32_t _lastSeenContribution = 0;
    int32_t _currentTotalContribution = 0;
    int32_t _numberOfLauncher = 0;
    int32_t _gaugeValue = 0;
    bool _isAnimating = false;
    bool _isLaunching = false;
    engine::Routine _launchRoutine;
    std::vector<std::shared_ptr<rewards::MagnetIconAnimator>> _flights;
};

/// The letter that brings new squad invitations to the squad event page, with their number,
/// and the invitations badge of the page's team button. Forced to its end when the page closes.
class ReceiveInvitationAnimator : public uiflow::AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return false; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::SquadEventPage; }
    void OnOpen(const uiflow::Payload&) override {}
    void OnClose(const uiflow::Payload& payload) override;

    /// Plays the letter (unless the squad leaderboard is open), then refreshes the badge with
    /// the handler's pending invitations and calls `onFinish`.
    void Init(std::shared_ptr<SquadNetworkHandler> handler, int32_t newInvitations,
              std::function<void()> onFinish, bool leaderboardOpen);
    bool IsPlaying() const { return _routine.IsRunning(); }

    engine::Ref<engine::animation::ClipPlayer> invitationAnimation;
    engine::Ref<engine::ui::Text> invitationDeltaText;
    engine::Ref<RedDotUI> redDot;
    engine::Ref<engine::animation::ClipPlayer> deltaAnimation;

private:
    REFLECT(ReceiveInvitationAnimator);

    static engine::Routine Play(ReceiveInvitationAnimator* host,
                                std::shared_ptr<SquadNetworkHandler> handler,
                                int32_t newInvitations, std::function<void()> onFinish,
                                bool leaderboardOpen);
    void RefreshBadge(const SquadNetworkHandler* handler);

    engine::Routine _routine;
};

}  // namespace game::liveevents
