#pragma once

#include <memory>
#include <string>

#include "engine/assets/addressables.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"
#include "ui/flow/ui_flow_addressable_loader.h"

namespace engine::ui {
class RectTransform;
class ScrollView;
class Text;
}  // namespace engine::ui

namespace game::events {
class LiveTimer;
}

namespace game::liveevents {

class SquadStatus;
class SquadTrainingEvent;

/// The squad event's rules: its name, the time left (or until the next run), and during a run
/// the gauge's rewards with those the squad reached ticked; between runs the squad of the last
/// season, ranked by what each gave.
class SquadInfosRulesPopup : public engine::Behaviour, public uiflow::IUIFlowAddressableInstance {
public:
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopUpSquadEventInfosRules; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;
    void InstantiateGaugeEventItems();
    void InstantiateRewardItem(const std::string& rewardId, int32_t quantity, bool reached);
    engine::Task<void> TryShowLastSeasonLeaderboard();
    void DisplayLastSeason(const SquadStatus& status);
    void HideLastSeasonLeaderboard();
    void UpdateTimeLeft(int64_t seconds);

    engine::AssetReference rewardInfoItemUIPrefab;
    /// A row of the last season's squad: "Rank", "Name" and "Power" texts.
    engine::AssetReference leaderboardRowPrefab;
    engine::render::Color firstItemColor;
    engine::render::Color secondItemColor;
    engine::Ref<engine::ui::Text> title;
    engine::Ref<engine::ui::Text> timeLeftLabel;
    engine::Ref<engine::SceneObject> leaderboardTitle;
    engine::Ref<engine::ui::RectTransform> leaderboardContainer;
    engine::Ref<engine::SceneObject> itemsTitle;
    engine::Ref<engine::ui::RectTransform> itemsContainer;
    engine::Ref<engine::ui::ScrollView> scrollRect;

private:
    REFLECT(SquadInfosRulesPopup);

    void StartUpdateTimeLeftRoutine();
    static engine::Routine UpdateTimeLeftRoutine(SquadInfosRulesPopup* popup);
    static engine::Routine ForceScrollOnTop(SquadInfosRulesPopup* popup);
    /// One frame after the opening, lays the popup out again with the lines it was filled with.
    static engine::Routine DelayForceRebuild(SquadInfosRulesPopup* popup);
    static void ClearChildren(engine::ui::RectTransform* container);

    std::shared_ptr<SquadTrainingEvent> _squadEvent;
    engine::Ref<events::LiveTimer> _timer;
    engine::Routine _updateTimeLeftRoutine;
    engine::Routine _scrollRoutine;
    engine::Routine _rebuildRoutine;
    int32_t _itemsCount = 0;
};

}  // namespace game::liveevents
