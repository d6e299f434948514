// The mission center's sequences: the claim of completed missions before and after the reward
// page, the gauge fill that follows, and the introduction of new missions.
#include "engine/async/scheduler.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "missions/mission.h"
#include "missions/mission_context.h"
#include "missions/mission_manager.h"
#include <algorithm>

#include "missions_screens/claim_containers.h"
#include "missions_screens/mission_center_page.h"
#include "missions_screens/mission_gauge.h"
#include "missions_screens/mission_row.h"
#include "missions_screens/vault_widgets.h"
#include "missions/vip/vip_pass_manager.h"
#include "missions/data/missions_data.h"
#include "ui/widgets/scroll_view_helpers.h"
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

// The pending list is filled by CompleteMissions and emptied when the end phase finishes or is
// skipped, so a filled list on opening means that a claim still has its end phase to play.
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

// Compared by address. InitSection asks this before it refills a row, as a row still pending for
// the end phase must not be given another mission.
bool MissionCenterAnimations::Holds(const MissionUI& row) const {
    return std::any_of(_pendingClaimedMissions.begin(), _pendingClaimedMissions.end(),
                       [&row](const engine::Ref<MissionUI>& held) { return held.Get() == &row; });
}

// CompleteMissions calls this after the claimed rows were handed over, so the column starts at the
// first child the daily section then has. A section with no such child answers itself; null comes
// back only without a daily layout.
engine::ui::RectTransform* MissionCenterAnimations::RetrieveFirstChild() const {
    engine::ui::RectTransform* layout = _page->DailyLayout();
    if (!layout) return nullptr;
    for (engine::Transform* child : layout->Children())
        if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(child)) return rect;
    return layout;
}

// Both ways out of a claim meet in ReceiveRewards: the normal end, after a last half second, and
// the skip callback.
engine::Routine MissionCenterAnimations::ClaimMissions(MissionCenterPage* page,
                                                       std::vector<engine::Ref<MissionUI>> rows) {
    MissionCenterAnimations& self = page->Animations();
    // Reset before the skip is offered: the flag is still true from the last claim, and
    // ReceiveRewards would then return without paying.
    self._claimPaid = false;
    page->AllowInputs(false);
    if (auto* blocker = page->InputBlocker())
        blocker->SetSkippable(engine::Callback<void()>(page, engine::CallbackKey("claim skip"), [page] {
            page->Animations().SkipClaim();
        }));
    page->SetFadingBackground(true, true);
    co_await CompleteMissions(page, std::move(rows));
    co_await Wait(0.5f);
    self.ReceiveRewards();
}

engine::Routine MissionCenterAnimations::CompleteMissions(MissionCenterPage* page,
                                                          std::vector<engine::Ref<MissionUI>> rows) {
    MissionCenterAnimations& self = page->Animations();
    MissionsCompletedUIContainer* container = page->CompletedMissionsContainer();
    // The rows leave their sections whole, so that the next build of the sections, which the
    // reward page's return makes, keeps them for the end of the claim.
    for (const auto& row : rows) {
        // This loop has no wait in it, so a skip at any later point finds the full list, and the
        // end phase then covers every claimed row.
        if (!row) continue;
        self._pendingClaimedMissions.push_back(row);
        if (container) container->AddMission(*row);
    }
    const bool isVip = MissionContext::IsVip();
    if (isVip && page->GetVaultUI()) page->GetVaultUI()->PutOverFadeBackground();
    co_await Wait(0.1f);
    if (container) {
        engine::ui::RectTransform* start = self.RetrieveFirstChild();
        co_await container->CompleteMissionsAnimation(engine::Ref<engine::ui::RectTransform>(start));
    }
    for (const auto& row : rows) {
        if (!row) continue;
        // The column moves up whenever the next row to collect would be cut by the screen.
        if (container && !page->IsFullyVisible(row->ownRectTransform.Get()))
            co_await container->ShiftMissionsUp();
        // The collections are started, not awaited, so the rows can overlap: a row holds the loop
        // for about 0.1 seconds, or 0.15 with the pass, where the premium reward follows the free
        // one by 0.05.
        row->CollectFreeReward();
        if (isVip) {
            co_await Wait(0.05f);
            row->CollectPremiumReward();
        }
        co_await Wait(0.1f);
    }
}

// Leaves the pending list as it is, so that the reopened page still plays the end phase for the
// claimed rows.
void MissionCenterAnimations::SkipClaim() { ReceiveRewards(); }

void MissionCenterAnimations::ReceiveRewards() {
    // Once per claim: paying again would save the new count as the gauge's start, and the fill
    // would then pass no step.
    if (_claimPaid) return;
    _claimPaid = true;
    // The count must be saved before the payment below, as the later fill starts from it.
    if (MissionGaugeUI* gauge = _page->GaugeUI()) gauge->SaveMissionCount();
    // Pays the claimed missions, opens the reward page and has this page reopened after it; the
    // page stays locked until then.
    if (MissionManager* missions = MissionContext::Missions()) missions->ReceiveMissionRewards();
}

// Runs when the page opens again after the reward page. With the pass the rows just hide; without
// it their premium rewards go into the vault. Both branches end in FinishEndPhase, while a skip
// does the closing work in SkipMissionCompletion.
engine::Routine MissionCenterAnimations::EndOfMissionsCompletion(MissionCenterPage* page) {
    MissionCenterAnimations& self = page->Animations();
    MissionsCompletedUIContainer* container = page->CompletedMissionsContainer();
    VaultUI* vault = page->GetVaultUI();
    const bool isVip = MissionContext::IsVip();
    page->AllowInputs(false);
    if (auto* blocker = page->InputBlocker())
        blocker->SetSkippable(engine::Callback<void()>(page, engine::CallbackKey("completion skip"), [page] {
            page->Animations().SkipMissionCompletion();
        }));
    page->SetFadingBackground(true, true);
    if (container) container->ResetMissionsPositions();
    if (!isVip && vault) vault->PutOverFadeBackground();
    co_await Wait(0.5f);
    // Started again by UpdateGaugeRewardsRoutine, which both the normal end and the skip start.
    if (vault) vault->StopAutoScroll();
    if (isVip) {
        for (const auto& row : self._pendingClaimedMissions) {
            if (!row || !row->MissionUIAnimator()) continue;
            // Not awaited: each hide starts 0.1 seconds after the one before, so three rows begin
            // at about 0, 0.1 and 0.2 seconds and overlap if a hide takes longer.
            row->MissionUIAnimator()->StartHideMission();
            co_await Wait(0.1f);
        }
    } else {
        // The premium rewards of the claim go into the vault, one after another.
        BigVaultUI* bigVault = page->GetBigVaultUI();
        PremiumRewardsUIContainer* premium = page->PremiumRewardsContainer();
        if (bigVault) co_await bigVault->IntroAnimation();
        if (premium) {
            for (const auto& row : self._pendingClaimedMissions)
                if (row) premium->AddMission(*row);
            co_await premium->HighlightRewardsAnimation();
        } else {
            for (const auto& row : self._pendingClaimedMissions)
                if (row && row->MissionUIAnimator()) row->MissionUIAnimator()->StartHideMission();
        }
        if (bigVault) co_await bigVault->OutroAnimation();
        if (premium) premium->ClearRewards();
    }
    self.FinishEndPhase();
}

void MissionCenterAnimations::SkipMissionCompletion() {
    PremiumRewardsUIContainer* premium = _page->PremiumRewardsContainer();
    VaultUI* vault = _page->GetVaultUI();
    if (premium) premium->DoSkip();
    for (const auto& row : _pendingClaimedMissions) {
        if (!row) continue;
        if (row->MissionUIAnimator()) row->MissionUIAnimator()->StartHideMission();
        if (vault && row->PremiumReward()) vault->AddReward(row->PremiumReward()->Resource());
    }
    // Emptied so that the next opening does not play the end phase again, and only after the loop
    // above has used it.
    _pendingClaimedMissions.clear();
    _page->SetFadingBackground(false, true);
    _page->AllowInputs(true);
    if (auto* blocker = _page->InputBlocker()) blocker->ClearSkippable();
    if (premium) premium->ClearRewards();
    if (!MissionContext::IsVip()) {
        // Run on the big vault itself: the page's stop, which the skip made, does not reach it.
        if (BigVaultUI* bigVault = _page->GetBigVaultUI()) bigVault->StartOutroAnimation();
        if (vault) vault->PutBehindFadeBackground();
    }
    _page->StartSequence(UpdateGaugeRewardsRoutine(_page));
}

// Called from within EndOfMissionsCompletion, while that routine is still running. The gauge
// sequence can be started here because StartSequence drops finished routines only.
void MissionCenterAnimations::FinishEndPhase() {
    _pendingClaimedMissions.clear();
    _page->SetFadingBackground(false, true);
    _page->AllowInputs(true);
    if (auto* blocker = _page->InputBlocker()) blocker->ClearSkippable();
    if (!MissionContext::IsVip())
        if (VaultUI* vault = _page->GetVaultUI()) vault->PutBehindFadeBackground();
    _page->StartSequence(UpdateGaugeRewardsRoutine(_page));
}

// With a fill pending, the gauge gets the two follow-ups as callbacks; otherwise only the offer is
// tested. The held rows are destroyed after that, and the season's end is looked at last, since it
// rebuilds the page.
engine::Routine MissionCenterAnimations::UpdateGaugeRewardsRoutine(MissionCenterPage* page) {
    if (MissionGaugeUI* gauge = page->GaugeUI(); gauge && gauge->HasPendingAnimation()) {
        co_await gauge->UpdateGaugeRewardsAnim([page] { return page->HandleGaugeRewards(); },
                                               [page] { return page->HandleVipOfferPopup(); });
    } else {
        page->HandleVipOfferPopup();
    }
    if (VaultUI* vault = page->GetVaultUI()) vault->StartAutoScroll();
    if (MissionsCompletedUIContainer* container = page->CompletedMissionsContainer())
        container->ClearMissions();
    page->HandleNewSeason();
}

engine::Routine MissionCenterAnimations::NewMissions(MissionCenterPage* page) {
    page->AllowInputs(false);
    // When every row is new, marking them would set none apart, so the sequence ends at once and
    // gives the input back.
    if (page->AllMissionsAreNew()) {
        page->AllowInputs(true);
        co_return;
    }
    ui::ResetScrollRect* scroll = page->ScrollRect();
    // Back to the top first, since the daily rows come first and the glide to the season rows
    // starts from there.
    if (scroll) scroll->ResetVertical();
    co_await Wait(0.2f);
    bool seasonReached = false;
    for (const auto& row : page->NewMissions()) {
        if (!row || !row->MissionUIAnimator()) continue;
        const auto& mission = row->Mission();
        const bool season = mission && mission->MissionLayoutItemData() &&
                            mission->MissionLayoutItemData()->UICategory == MissionLayoutUICategory::season;
        if (season && !seasonReached) {
            // The first new mission of the season lies further down: the list glides to it.
            seasonReached = true;
            co_await Wait(0.2f);
            // The callback writes the snap's duration into this local. It stays 0 when there is no
            // scroll view or no rectangle, and the wait below then adds no delay.
            float duration = 0;
            if (scroll && row->ownRectTransform)
                scroll->SnapToYTimed(*row->ownRectTransform, 0.2f, [&duration](float seconds) { duration = seconds; });
            co_await Wait(duration);
        }
        row->MissionUIAnimator()->IsNew();
        co_await Wait(0.1f);
    }
    page->AllowInputs(true);
}

}  // namespace game::missions
