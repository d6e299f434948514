// The mission center's sequences: the claim of completed missions before and after the reward
// page, the gauge fill that follows, and the introduction of new missions.
#include "engine/async/scheduler.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "missions/mission.h"
#include "missions/mission_context.h"
#include "missions/mission_manager.h"
#include "missions_screens/mission_center_page.h"
#include "missions_screens/mission_gauge.h"
#include "missions_screens/mission_row.h"
#include "missions/vip/vip_pass_manager.h"
#include "ui/widgets/small_components.h"

namespace game::missions {
namespace {

engine::Task<void> Wait(float seconds) {
    return engine::WaitSeconds(std::chrono::duration<double>(seconds));
}

}  // namespace

bool MissionCenterAnimations::HandleCompletedMissions(std::vector<engine::Ref<MissionUI>> rows) {
    if (rows.empty()) return false;
    _page->StartSequence(ClaimMissions(_page, std::move(rows)));
    return true;
}

bool MissionCenterAnimations::HandleEndOfMissionsCompletion() {
    if (_pendingClaimedMissions.empty()) return false;
    _page->StartSequence(EndOfMissionsCompletion(_page));
    return true;
}

bool MissionCenterAnimations::HandleNewMissions() {
    if (_page->NewMissions().empty()) return false;
    _page->StartSequence(NewMissions(_page));
    return true;
}

engine::Routine MissionCenterAnimations::ClaimMissions(MissionCenterPage* page,
                                                       std::vector<engine::Ref<MissionUI>> rows) {
    MissionCenterAnimations& self = page->Animations();
    self._claimPaid = false;
    page->AllowInputs(false);
    if (auto* blocker = page->InputBlocker())
        blocker->SetSkippable(engine::Callback<void()>(page, engine::CallbackKey("claim skip"), [page] {
            page->Animations().SkipClaim();
        }));
    page->SetFadingBackground(true, true);
    // The claimed rows leave their sections and line up over the dark background, so that the
    // next build of the sections keeps them.
    for (const auto& row : rows) {
        if (!row) continue;
        self._pendingClaimedMissions.push_back(row);
        if (page->completedMissionsHolder)
            row->GetSceneObject().GetTransform().SetParent(&page->completedMissionsHolder->GetTransform(), false);
    }
    co_await Wait(0.1f);
    const bool isVip = MissionContext::IsVip();
    for (const auto& row : rows) {
        if (!row) continue;
        row->CollectFreeReward();
        if (isVip) {
            co_await Wait(0.05f);
            row->CollectPremiumReward();
        }
        co_await Wait(0.1f);
    }
    co_await Wait(0.5f);
    self.ReceiveRewards();
}

void MissionCenterAnimations::SkipClaim() { ReceiveRewards(); }

void MissionCenterAnimations::ReceiveRewards() {
    // Once per claim: paying again would save the new count as the gauge's start, and the fill
    // would then pass no step.
    if (_claimPaid) return;
    _claimPaid = true;
    if (MissionGaugeUI* gauge = _page->GaugeUI()) gauge->SaveMissionCount();
    // Pays the claimed missions, opens the reward page and has this page reopened after it; the
    // page stays locked until then.
    if (MissionManager* missions = MissionContext::Missions()) missions->ReceiveMissionRewards();
}

engine::Routine MissionCenterAnimations::EndOfMissionsCompletion(MissionCenterPage* page) {
    MissionCenterAnimations& self = page->Animations();
    page->AllowInputs(false);
    if (auto* blocker = page->InputBlocker())
        blocker->SetSkippable(engine::Callback<void()>(page, engine::CallbackKey("completion skip"), [page] {
            page->Animations().SkipMissionCompletion();
        }));
    page->SetFadingBackground(true, true);
    co_await Wait(0.5f);
    for (const auto& row : self._pendingClaimedMissions) {
        if (!row || !row->Animator()) continue;
        // A player who is not VIP sees the premium reward go to the vault as the row leaves.
        if (!MissionContext::IsVip() && row->PremiumReward()) row->PremiumReward()->Collect();
        row->Animator()->StartHideMission();
        co_await Wait(0.1f);
    }
    co_await Wait(MissionUIAnimator::CLIP_SECONDS);
    self.FinishEndPhase();
}

void MissionCenterAnimations::SkipMissionCompletion() {
    for (const auto& row : _pendingClaimedMissions)
        if (row && row->Animator()) row->Animator()->StartHideMission();
    FinishEndPhase();
}

void MissionCenterAnimations::FinishEndPhase() {
    _pendingClaimedMissions.clear();
    _page->SetFadingBackground(false, true);
    _page->AllowInputs(true);
    if (auto* blocker = _page->InputBlocker()) blocker->ClearSkippable();
    _page->StartSequence(UpdateGaugeRewardsRoutine(_page));
}

engine::Routine MissionCenterAnimations::UpdateGaugeRewardsRoutine(MissionCenterPage* page) {
    if (MissionGaugeUI* gauge = page->GaugeUI(); gauge && gauge->HasPendingAnimation()) {
        co_await gauge->UpdateGaugeRewardsAnim([page] { return page->HandleGaugeRewards(); },
                                               [page] { return page->HandleVipOfferPopup(); });
    } else {
        page->HandleVipOfferPopup();
    }
    if (page->completedMissionsHolder) {
        for (engine::Transform* child : page->completedMissionsHolder->Children())
            if (child) engine::Object::Destroy(&child->GetSceneObject());
    }
    page->HandleNewSeason();
}

engine::Routine MissionCenterAnimations::NewMissions(MissionCenterPage* page) {
    page->AllowInputs(false);
    if (page->AllMissionsAreNew()) {
        page->AllowInputs(true);
        co_return;
    }
    co_await Wait(0.2f);
    for (const auto& row : page->NewMissions()) {
        if (!row || !row->Animator()) continue;
        row->Animator()->IsNew();
        co_await Wait(0.1f);
    }
    page->AllowInputs(true);
}

}  // namespace game::missions
