#pragma once

#include <map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/animation/tween.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class RectTransform;
class VerticalLayoutGroup;
}  // namespace engine::ui

namespace game::missions {

class BigVaultUI;
class MissionUI;
class VaultUI;
namespace battlepass::ui {
class MissionReward;
}

/// Holds the claimed rows over the mission center's dark background, from the claim to the end
/// of the gauge's fill after the reward page: it takes each row's animated part over where it
/// stands on screen, lines the rows up in one column where the daily section starts (daily rows
/// first), moves the column up when the next row to collect would be off screen, puts the rows
/// back in their places when the page reopens, and destroys them at the end.
class MissionsCompletedUIContainer : public engine::Behaviour {
public:
    static constexpr float TWEEN_DURATION = 0.3f;

    void AddMission(MissionUI& row);
    engine::Routine CompleteMissionsAnimation(engine::Ref<engine::ui::RectTransform> start);
    void StartCompleteMissionsAnimation(engine::ui::RectTransform& start);
    /// Moves every held row but the excluded ones up by one place.
    engine::Routine ShiftMissionsUp(std::vector<engine::Ref<MissionUI>> excluded = {});
    void StartShiftMissionUp(std::vector<engine::Ref<MissionUI>> excluded = {});
    void ResetMissionsPositions();
    void ClearMissions();

    const std::vector<engine::Ref<MissionUI>>& AllMissionUIs() const { return _allMissionUis; }
    engine::animation::Ease MissionMoveProfile() const { return missionMoveProfile; }
    /// A held row's place in the column.
    glm::vec2 TargetOf(const MissionUI& row) const;

    engine::animation::Ease missionMoveProfile = engine::animation::Ease::OutCubic;
    engine::Ref<engine::ui::VerticalLayoutGroup> dailyLayoutGroup;

private:
    REFLECT(MissionsCompletedUIContainer);
    engine::Routine MoveMissions(std::vector<engine::Ref<MissionUI>> rows, bool reverse);
    /// The height of the first held row plus the spacing of the daily section.
    float PlaceHeight() const;
    float Spacing() const;

    std::vector<engine::Ref<MissionUI>> _dailyMissionUis;
    std::vector<engine::Ref<MissionUI>> _seasonMissionUis;
    std::vector<engine::Ref<MissionUI>> _allMissionUis;
    std::map<const MissionUI*, glm::vec2> _missionToTarget;
    glm::vec2 _missionsPosition{0, 0};
    glm::vec2 _initialMissionPosition{0, 0};
    engine::Routine _lineUp;
    engine::Routine _shift;
};

/// For a player without the pass, shows the premium rewards of the claimed rows going into the
/// vault as the page comes back from the reward page: a copy of each row's premium reward lies
/// over the row, then flies into the vault while its row hides and the column moves up.
class PremiumRewardsUIContainer : public engine::Behaviour {
public:
    void AddMission(MissionUI& row);
    engine::Routine HighlightRewardsAnimation();
    engine::Routine ShiftUpRewards(engine::Ref<battlepass::ui::MissionReward> inFlight);
    void StartShiftUpRewards(battlepass::ui::MissionReward& inFlight);
    void DoSkip();
    void ClearRewards();
    size_t CopyCount() const { return _missionRewards.size(); }

    engine::animation::Ease premiumRewardsProfile = engine::animation::Ease::InOutQuad;
    engine::animation::Ease premiumRewardScaleProfile = engine::animation::Ease::OutQuad;
    engine::animation::Ease premiumRewardAlphaCurveProfile = engine::animation::Ease::InQuad;
    float premiumRewardMoveTime = 0.6f;
    engine::Ref<battlepass::ui::MissionReward> missionRewardTemplate;
    engine::Ref<engine::ui::RectTransform> container;
    engine::Ref<engine::ui::RectTransform> rewardTarget;
    engine::Ref<BigVaultUI> bigVaultUI;
    engine::Ref<MissionsCompletedUIContainer> completedMissionsContainer;
    engine::Ref<VaultUI> vaultUI;
    engine::Ref<engine::ui::VerticalLayoutGroup> dailyLayoutGroup;

private:
    REFLECT(PremiumRewardsUIContainer);
    void StopRoutines();

    std::vector<engine::Ref<battlepass::ui::MissionReward>> _missionRewards;
    std::vector<engine::Ref<MissionUI>> _missionUis;
    engine::Routine _shift;
};

}  // namespace game::missions
