/*
 * Builds the mission center from the current layouts and decides which sequence plays on it.
 * OnOpen stops what still runs, rebuilds the daily and season sections and starts OpeningRoutine,
 * which picks the first thing due: the end of a claim, a new claim, gauge rewards, a finished
 * season, the pass offer or new missions. Each section has its own initializer, which is fed the
 * layouts, then makes or refills the rows, then sets their states. Sequences are kept in one list,
 * so that closing the page, a click on the blocker or the page's destruction stops them together.
 */
#include "missions_screens/mission_center_page.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/animation/tween.h"
#include "engine/async/scheduler.h"
#include "engine/base/stable_sort.h"
#include "engine/time/random.h"
#include "engine/ui/layout.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/scroll_view.h"
#include "missions/mission.h"
#include "missions/mission_context.h"
#include "missions/mission_layout.h"
#include "missions/mission_manager.h"
#include "missions/mission_screens.h"
#include "missions/season_manager.h"
#include "missions_screens/claim_containers.h"
#include "missions_screens/mission_gauge.h"
#include "missions_screens/mission_row.h"
#include "missions_screens/vault_widgets.h"
#include "missions/ui/timer_text.h"
#include "missions/data/missions_data.h"
#include "missions/vip/vip_pass_manager.h"
#include "services/logging/zem_log.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/flow/themes/graphic_ui_theme_manager.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/widgets/scroll_view_helpers.h"
#include "ui/widgets/small_components.h"

namespace game::missions {
namespace {

engine::Task<void> Wait(float seconds) {
    return engine::WaitSeconds(std::chrono::duration<double>(seconds));
}

// Earlier tweens of the group are killed first, or a fade out still running would pull against a
// new fade in. With no time given the alpha is set at once and no tween is made.
void Fade(engine::ui::CanvasGroup& group, float to, float seconds) {
    engine::animation::Sequence::KillAll(group);
    if (seconds <= 0) {
        group.SetAlpha(to);
        return;
    }
    engine::animation::Sequence::Create(group).Append(engine::animation::Tweens::Float(
        [&group] { return group.Alpha(); }, [&group](float alpha) { group.SetAlpha(alpha); }, to,
        seconds));
}

// Hands out a copy, so the text can keep counting after the caller's timer is gone; a section's
// timer lives in a builder that ends with BuildSections.
std::shared_ptr<const RollingCountdown> Countdown(const MissionTimer& timer) {
    return std::make_shared<MissionTimer>(timer);
}

constexpr const char* SEASON_ENDS_TERM = "MISSION_SEASON_ENDS_IN";

}  // namespace

// ---- MissionTimerUI ----

const std::string& MissionTimerUI::SeasonalText() {
    if (!_seasonalText) _seasonalText = uiflow::Localize::Translate(SEASONAL_TEXT_KEY);
    return *_seasonalText;
}

const std::string& MissionTimerUI::AddMissionText() {
    if (!_addMissionText) _addMissionText = uiflow::Localize::Translate(ADD_MISSION_TEXT_KEY);
    return *_addMissionText;
}

void MissionTimerUI::Init(const MissionTimer& timer) {
    if (timerText) timerText->SetTimer(Countdown(timer));
}

// The label is made of two translated strings joined by a space; the given text, such as "+3",
// fills the X place of the first.
void MissionTimerUI::InitSeasonal(const MissionTimer& timer, const std::string& text) {
    if (!timerText) return;
    timerText->SetTimer(Countdown(timer), uiflow::Localize::ReplaceSingleXParam(AddMissionText(), text) +
                                              " " + SeasonalText());
}

REGISTER_TYPE(MissionTimerUI, engine::Behaviour) {
    type.FullName("Game.Missions.MissionTimerUI");
    type.Field("timerText", &MissionTimerUI::timerText);
}

// ---- MissionSectionInitializer ----

MissionSectionInitializer::MissionSectionInitializer(
    std::vector<engine::Ref<MissionUI>>& missionUis, engine::ui::RectTransform* holder,
    engine::ui::RectTransform* missionScreen, TimerText* timerText,
    MissionLayoutUICategory layoutUICategory)
    : _missionUis(missionUis),
      _holder(holder),
      _missionScreen(missionScreen),
      _timerText(timerText),
      _layoutUICategory(layoutUICategory) {}

// A date without an entry counts as 0, so ProcessMissionLayout can add to it without a test.
int32_t MissionSectionInitializer::DeliveriesAt(int64_t endDate) const {
    const auto found = _endDateToDelivery.find(endDate);
    return found != _endDateToDelivery.end() ? found->second : 0;
}

// Adds one layout to the section's sums; BuildSections calls it for every layout of the category
// before InitSection uses the result. Missions are taken before the timer is tested, so a layout
// without a timer still gives rows but no deliveries.
void MissionSectionInitializer::ProcessMissionLayout(const MissionLayout& layout) {
    for (const auto& mission : layout.GetInProgressMissions()) _missions.push_back(mission);
    if (!layout.HasTimer()) return;
    const MissionTimer& timer = layout.LayoutTimer;
    const int32_t deliveries =
        layout.IsInitialized() ? layout.Row()->DeliveryAmount() : layout.Row()->InitialItems();
    // Layouts that end at the same moment share an entry: deliveries of 2 and 1 make 3, which the
    // season section's timer row shows as +3.
    _endDateToDelivery.insert_or_assign(timer.EndDate(), DeliveriesAt(timer.EndDate()) + deliveries);
    // Keeps the finite timer that ends first. An infinite one is never kept, so a section with
    // only infinite timers has no countdown.
    if (!timer.IsInfinite() && (!_timer || timer.EndDate() < _timer->EndDate())) _timer = timer;
    _sectionDeliveryAmount += layout.Row()->DeliveryAmount();
    if (!emptyMissionTimer) emptyMissionTimer = timer;
}

// Fills the holder in three steps: part the present children into rows to refill and objects to
// destroy, give each mission a row, then add a timer row if one is due. The missions are sorted
// before the rows are given out, as a row's place follows from its turn in the loop.
void MissionSectionInitializer::InitSection(const MissionUI& rowTemplate,
                                            const MissionTimerUI& timerTemplate,
                                            MissionCenterPage& page) {
    _missionUis.clear();
    if (!_holder) return;
    // The rows of the last build that still hold their animated part are filled again with this
    // build's missions, in place, rather than destroyed and made again: a page of forty rows then
    // opens without cloning and laying out forty rows anew. A claimed row whose animated part a
    // claim has taken away is not shown again: it goes, as do the timer rows.
    std::vector<MissionUI*> reusable;
    for (engine::Transform* child : _holder->Children()) {
        if (!child) continue;
        auto* row = child->GetSceneObject().GetComponent<MissionUI>();
        auto* animator = row ? row->MissionUIAnimator() : nullptr;
        // A row is whole while its animated part is still its direct child; a claim that took the
        // part over gave it another parent.
        const bool whole = animator && animator->RectTransform() &&
                           animator->RectTransform()->Parent() == child;
        if (whole && !page.Animations().Holds(*row)) {
            reusable.push_back(row);
        } else {
            engine::Object::Destroy(&child->GetSceneObject());
        }
    }
    // A stable sort, so that missions that compare equal keep the order in which the layouts gave
    // them.
    engine::StableSort(_missions, [](const std::shared_ptr<AMission>& a,
                                     const std::shared_ptr<AMission>& b) { return a->CompareTo(*b) < 0; });
    size_t reused = 0;
    for (const auto& mission : _missions) {
        MissionUI* row = nullptr;
        if (reused < reusable.size()) {
            row = reusable[reused++];
            // Moving a row lays its section out again: only a row out of its place moves.
            engine::Transform& transform = row->GetSceneObject().GetTransform();
            const int place = static_cast<int>(_missionUis.size());
            if (transform.SiblingIndex() != place) transform.SetSiblingIndex(place);
            row->GetSceneObject().SetName(mission->GenerateMissionId());
        } else {
            auto& made = engine::SceneObject::Instantiate(rowTemplate.GetSceneObject(), &_holder->GetTransform());
            made.SetName(mission->GenerateMissionId());
            made.SetActive(true);
            row = made.GetComponent<MissionUI>();
        }
        if (!row) continue;
        row->Init(mission, _missionScreen.Get(), &page);
        if (mission->IsNew()) _newMissions.emplace_back(row);
        _missionUis.emplace_back(row);
    }
    // Rows left over when there are fewer missions than before: of five reusable rows and three
    // missions, the last two go.
    for (size_t i = reused; i < reusable.size(); ++i) engine::Object::Destroy(&reusable[i]->GetSceneObject());
    SeasonManager* seasons = MissionContext::Seasons();
    const auto& season = seasons ? seasons->SeasonTimer() : std::nullopt;
    // False without a season, so no timer row appears then. A delivery due exactly at the season's
    // end does not count either, as it must come strictly before.
    const auto beforeSeasonEnd = [&season](const MissionTimer& timer) {
        return season && timer.EndDate() < season->EndDate();
    };
    const auto addTimerRow = [&]() -> MissionTimerUI* {
        auto& made = engine::SceneObject::Instantiate(timerTemplate.GetSceneObject(), &_holder->GetTransform());
        made.SetName("NextMissions");
        made.SetActive(true);
        return made.GetComponent<MissionTimerUI>();
    };
    // The season section announces its next delivery whether or not missions are still open, with
    // the number due at that same date.
    if (_layoutUICategory == MissionLayoutUICategory::season && _timer && beforeSeasonEnd(*_timer)) {
        if (MissionTimerUI* row = addTimerRow())
            row->InitSeasonal(*_timer, "+" + std::to_string(DeliveriesAt(_timer->EndDate())));
    }
    // The daily section shows its timer row only when it is short of missions: with a delivery
    // amount of 3 it can appear at two missions but not at three. The timer is that of the first
    // layout that had one, not the earliest, and it must still have time left.
    if (_layoutUICategory == MissionLayoutUICategory::daily &&
        int32_t(_missions.size()) < _sectionDeliveryAmount && emptyMissionTimer &&
        emptyMissionTimer->GetRemainingSeconds() > 0 && beforeSeasonEnd(*emptyMissionTimer)) {
        if (MissionTimerUI* row = addTimerRow()) row->Init(*emptyMissionTimer);
    }
    // Null for the season section, whose countdown BuildSections sets itself. A section with no
    // finite timer hides the text instead of showing an old time.
    if (_timerText) {
        if (_timer) _timerText->SetTimer(Countdown(*_timer));
        _timerText->GetSceneObject().SetActive(_timer.has_value());
    }
}

void MissionSectionInitializer::InitMissionStates() {
    for (const auto& row : _missionUis)
        if (row) row->InitMissionState();
}

// ---- NewSeasonAnimation ----

void NewSeasonAnimation::LaunchAnimation() { _play = Play(); }

// Each fade takes 0.8 of its half. With a duration of 2 seconds the curtain is closed after 0.8,
// the season changes behind it at 1.0, the curtain is open again at 1.8 and stops blocking clicks
// at 2.0. The waits also hold without a curtain.
engine::Routine NewSeasonAnimation::Play() {
    const float half = duration / 2;
    if (curtain) {
        curtain->SetBlocksRaycasts(true);
        Fade(*curtain, 1, half * 0.8f);
    }
    co_await Wait(half);
    CreateNewSeasonEvent();
    if (curtain) Fade(*curtain, 0, half * 0.8f);
    co_await Wait(half);
    if (curtain) curtain->SetBlocksRaycasts(false);
}

void NewSeasonAnimation::CreateNewSeasonEvent() {
    if (missionCenterPage) missionCenterPage->CreateNewSeason();
}

REGISTER_TYPE(NewSeasonAnimation, engine::Behaviour) {
    type.FullName("Game.Missions.NewSeasonAnimation");
    type.Field("missionCenterPage", &NewSeasonAnimation::missionCenterPage);
    type.Field("curtain", &NewSeasonAnimation::curtain);
    type.Field("duration", &NewSeasonAnimation::duration, engine::Optional);
}

// ---- MissionCenterPage ----

void MissionCenterPage::Awake() {
    AUIFlowBehaviour::Awake();
    _missionCenterAnimations = std::make_unique<MissionCenterAnimations>(*this);
    if (scrollRect) {
        scrollRect->onValueChanged.Add(this, &MissionCenterPage::OnScroll);
        scrollRect->onBeginDrag.Add(this, &MissionCenterPage::OnStartDragging);
        scrollRect->onEndDrag.Add(this, &MissionCenterPage::OnEndDragging);
    }
    if (inputBlocker)
        inputBlocker->onBlockerClicked = engine::Callback<void()>(this, &MissionCenterPage::OnBlockerClicked);
    if (VipPassManager* vip = MissionContext::Vip()) vip->onVipUpdate.Add(this, &MissionCenterPage::OnVipUpdate);
}

void MissionCenterPage::OnDestroy() {
    // Unsubscribed first, so that a change of the pass cannot rebuild a page that is being taken
    // down.
    if (VipPassManager* vip = MissionContext::Vip()) vip->onVipUpdate.RemoveAllOf(this);
    StopSequences();
    AUIFlowBehaviour::OnDestroy();
}

void MissionCenterPage::OnOpen(const uiflow::Payload& payload) {
    const auto* params = payload.TryAs<MissionCenterOpenParams>();
    const bool displayOpenAnim = params ? params->displayOpenAnim : true;
    // Stopped before the rebuild, since running sequences work on rows that BuildSections may
    // destroy or refill.
    StopSequences();
    // Until the player drags again, OnScroll ignores moves of the list, such as the reset made
    // after the build.
    _startedDragging = false;
    AllowInputs(true);
    SetFadingBackground(false, false);
    BuildSections();
    ApplyBackgroundTheme();
    RefreshVip();
    // The big vault has a player of its own, so that the page's opening clip does not cut it.
    if (bigVaultUI && bigVaultUI->animation && !bigVaultResetClip.empty())
        bigVaultUI->animation->Play(bigVaultResetClip);
    StartSequence(OpeningRoutine(displayOpenAnim));
}

void MissionCenterPage::OnClose(const uiflow::Payload&) {
    StopSequences();
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::MainPage);
}

void MissionCenterPage::StartSequence(engine::Routine routine) {
    // Finished routines are dropped here, which keeps the list short. A routine that calls this
    // while running stays in it, so one sequence can start the next.
    std::erase_if(_routines, [](const engine::Routine& running) { return !running.IsRunning(); });
    _routines.push_back(std::move(routine));
}

void MissionCenterPage::StopSequences() {
    // A stopped routine may start another as it unwinds: stop until none is left.
    while (!_routines.empty()) {
        // The list is moved out first: a routine added to it during the loop could otherwise
        // invalidate the iterators in use.
        auto routines = std::move(_routines);
        _routines.clear();
        for (engine::Routine& routine : routines) routine.Stop();
    }
}

// Not counted: the last call wins, so a sequence that locks the page must see to it that it is
// unlocked again, at its end or by the next OnOpen.
void MissionCenterPage::AllowInputs(bool value) {
    if (inputBlocker) inputBlocker->SetActive(!value);
    if (scrollRect) scrollRect->SetEnabled(value);
}

void MissionCenterPage::SetFadingBackground(bool value, bool tween) {
    if (!fadeBackground) return;
    Fade(*fadeBackground, value ? 1.f : 0.f, tween ? 0.1f : 0.f);
}

// Also called while the page is open; visit is false when only the pass changed, and the season
// manager's after-init step is then left out.
void MissionCenterPage::BuildSections(bool visit) {
    MissionManager* missions = MissionContext::Missions();
    // Daily first, then season, as the page shows them.
    std::vector<std::pair<MissionLayoutUICategory, MissionSectionInitializer>> builders;
    // The builders live for this call only, so their sums and timers start from nothing at each
    // build, while the rows go into the page's own vectors.
    builders.emplace_back(MissionLayoutUICategory::daily,
                          MissionSectionInitializer(_dailySectionMissions, dailySectionLayout.Get(),
                                                    bottom.Get(), dailyTimerText.Get(),
                                                    MissionLayoutUICategory::daily));
    builders.emplace_back(MissionLayoutUICategory::season,
                          MissionSectionInitializer(_seasonSectionMissions, seasonSectionLayout.Get(),
                                                    bottom.Get(), nullptr,
                                                    MissionLayoutUICategory::season));
    if (missions) {
        for (const auto& layout : missions->CurrentLayout) {
            // A layout of another category has no section of the page.
            for (auto& [category, builder] : builders)
                if (category == layout->UiCategory()) builder.ProcessMissionLayout(*layout);
        }
    }
    _newMissions.clear();
    for (auto& [category, builder] : builders) {
        if (missionUiTemplate && missionTimerUiTemplate)
            builder.InitSection(*missionUiTemplate, *missionTimerUiTemplate, *this);
        for (const auto& row : builder.NewMissions()) _newMissions.push_back(row);
    }
    for (auto& [category, builder] : builders) builder.InitMissionStates();
    SeasonManager* seasons = MissionContext::Seasons();
    if (seasonTimerText) {
        // Without a season the countdown has nothing to count: it stays hidden.
        const bool hasSeason = seasons && seasons->SeasonTimer();
        seasonTimerText->GetSceneObject().SetActive(hasSeason);
        if (hasSeason)
            seasonTimerText->SetTimer(Countdown(*seasons->SeasonTimer()),
                                      uiflow::Localize::Translate(SEASON_ENDS_TERM));
    }
    // Kept apart from the list of sequences, so that StopSequences, and with it a click on the
    // blocker, leaves the reset alone. An older reset is stopped so that two do not run.
    _scrollReset.Stop();
    _scrollReset = ScrollResetRoutine();
    if (seasons && visit) seasons->AfterMissionCenterPageInit();
}

// Waits a frame, so that the list can take in the new rows before its position is set.
engine::Routine MissionCenterPage::ScrollResetRoutine() {
    co_await engine::NextFrame{};
    if (scrollRect) scrollRect->SetVerticalNormalizedPosition(1);
}

void MissionCenterPage::RefreshVip() {
    const bool isVip = MissionContext::IsVip();
    if (vipBadge) vipBadge->SetAlpha(isVip ? 1.f : 0.f);
    if (vipButton) vipButton->SetAlpha(isVip ? 0.f : 1.f);
    // An alpha of 0 only makes the button invisible; without these two settings it could still
    // take clicks and cover what lies under it.
    if (vipButton) vipButton->SetInteractable(!isVip);
    if (vipButton) vipButton->SetBlocksRaycasts(!isVip);
    VaultManager* vault = MissionContext::Vault();
    if (vaultCount) vaultCount->SetText(std::to_string(vault ? vault->Rewards.size() : 0));
}

// Goes through the possible sequences in order of rank and returns at the first that starts. The
// exception is a pending gauge fill, which runs beside whatever follows.
engine::Routine MissionCenterPage::OpeningRoutine(bool displayOpenAnim) {
    // Taken once, so that the rows shown as completed before the opening clip are the same ones
    // that are claimed after it.
    const auto allCompletedMissions = GetAllCompleteMissions();
    InstantDisplayCompletedMissions(allCompletedMissions);
    if (displayOpenAnim && animation && !openingClip.empty()) {
        animation->Play(openingClip);
        co_await Wait(engine::animation::ClipPlayer::ClipLength(openingClip));
    }
    // Comes first, as the rows of the last claim are still held; its own follow-up looks after the
    // gauge, the offer and the season's end.
    if (_missionCenterAnimations->HandleEndOfMissionsCompletion()) co_return;
    if (gaugeUI && gaugeUI->HasPendingAnimation()) {
        StartSequence(gaugeUI->UpdateGaugeRewardsAnim([this] { return HandleGaugeRewards(); }, {}));
    }
    RefreshVip();
    if (vaultUI) vaultUI->Load();
    if (_missionCenterAnimations->HandleCompletedMissions(allCompletedMissions)) {
        if (MissionManager* missions = MissionContext::Missions()) missions->ClearSessionRewardModels();
        co_return;
    }
    // The order matters: the test stops at the first that answers true, so a finished season waits
    // while gauge rewards are due, and the offer waits for both.
    if (HandleGaugeRewards() || HandleNewSeason() || HandleVipOfferPopup()) co_return;
    _missionCenterAnimations->HandleNewMissions();
}

// Like the other Handle methods, answers true when it has started something, which tells the
// caller to start nothing more.
bool MissionCenterPage::HandleGaugeRewards() {
    MissionManager* missions = MissionContext::Missions();
    if (!missions || !missions->HasGaugeRewardsToReceive()) return false;
    StartSequence(GaugeRewardsRoutine());
    return true;
}

engine::Routine MissionCenterPage::GaugeRewardsRoutine() {
    AllowInputs(false);
    SetFadingBackground(true, true);
    co_await Wait(0.1f);
    if (MissionManager* missions = MissionContext::Missions()) {
        // The reward page that shows the steps' rewards comes back to this page.
        MissionScreens::ReopenAfterRewardPage(uiflow::Payload::Of(MissionCenterOpenParams{false}));
        // Comes after the reopening was asked for, so that the way back is already set when the
        // reward page opens.
        missions->ReceiveGaugeRewards();
    }
}

bool MissionCenterPage::HandleNewSeason() {
    SeasonManager* seasons = MissionContext::Seasons();
    // Without a season there is nothing to finish.
    if (!seasons || !seasons->SeasonTimer() || !seasons->SeasonTimer()->IsFinished()) return false;
    _scrollReset.Stop();
    _scrollReset = ScrollResetRoutine();
    StartSequence(NewSeasonRoutine());
    return true;
}

engine::Routine MissionCenterPage::NewSeasonRoutine() {
    AllowInputs(false);
    // Without an animation the season is created at once and the wait is of no length. With one,
    // it is created behind the closed curtain, through CreateNewSeasonEvent.
    const float duration = newSeasonAnimation ? newSeasonAnimation->AnimationOpenCloseDuration() : 0;
    if (newSeasonAnimation) {
        newSeasonAnimation->LaunchAnimation();
    } else {
        CreateNewSeason();
    }
    co_await Wait(duration);
    AllowInputs(true);
}

void MissionCenterPage::CreateNewSeason() {
    // The next season must be made before the reload, which reads the season's timer and theme.
    if (SeasonManager* seasons = MissionContext::Seasons()) seasons->CreateNextSeason();
    ReloadPage();
    _missionCenterAnimations->HandleNewMissions();
    AllowInputs(false);
}

// Does the building part of OnOpen without stopping the sequences, since the season change that
// calls it is one of them.
void MissionCenterPage::ReloadPage() {
    AllowInputs(true);
    SetFadingBackground(false, false);
    BuildSections();
    ApplyBackgroundTheme();
    if (gaugeUI) gaugeUI->Load();
    RefreshVip();
    if (vaultUI) vaultUI->RefreshUI();
}

// No season, an empty theme id and an unknown theme all lead to the default theme. If that is
// missing too, the error is logged and the page keeps its look.
void MissionCenterPage::ApplyBackgroundTheme() {
    if (!graphicUIThemeApplier) return;
    uiflow::GraphicUITheme* theme = nullptr;
    SeasonManager* seasons = MissionContext::Seasons();
    const SeasonItemPtr season = seasons ? seasons->SeasonItemData() : nullptr;
    if (season && !season->ThemeId().empty() &&
        uiflow::GraphicUIThemeManager::TryGetThemeFromName(season->ThemeId(), theme) && theme) {
        graphicUIThemeApplier->ApplyTheme(theme);
        return;
    }
    if (!uiflow::GraphicUIThemeManager::TryGetThemeFromName(DEFAULT_MISSION_CENTER_PAGE_THEME, theme) ||
        !theme) {
        pellwick::logging::ZemLog::Error(
            "MissionCenterPage",
            "Could not find the default theme with name: theme_mission_center_page_default");
        return;
    }
    graphicUIThemeApplier->ApplyTheme(theme);
}

bool MissionCenterPage::HandleVipOfferPopup() {
    MissionManager* missions = MissionContext::Missions();
    if (MissionContext::IsVip() || !missions ||
        missions->VipOfferMissionCount < MissionManager::VIP_OFFER_MISSION_COUNT_TRIGGER)
        return false;
    missions->ResetVipOfferMissionCount();
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::VipPassOfferPopUp);
    return true;
}

// Every corner must lie on the screen, with the lower bounds included and the upper ones not: at a
// width of 1000, x = 0 passes and x = 1000 fails. Without a canvas scaler the size is 0 by 0 and
// no row counts as visible, so CompleteMissions moves the column up before each row.
bool MissionCenterPage::IsFullyVisible(const engine::ui::RectTransform* rect) const {
    if (!rect) return false;
    const engine::ui::CanvasScaler* scaler =
        canvasScaler ? canvasScaler.Get() : GetSceneObject().GetComponent<engine::ui::CanvasScaler>();
    // The canvas spans its reference resolution from the origin, in world units.
    const glm::vec2 size = scaler ? scaler->referenceResolution : glm::vec2(0, 0);
    for (const glm::vec3& corner : rect->WorldCorners())
        if (corner.x < 0 || corner.x >= size.x || corner.y < 0 || corner.y >= size.y) return false;
    return true;
}

engine::ui::VerticalLayoutGroup* MissionCenterPage::DailyLayoutGroup() const {
    return dailySectionLayout ? dailySectionLayout->GetSceneObject().GetComponent<engine::ui::VerticalLayoutGroup>()
                              : nullptr;
}

void MissionCenterPage::DebugLaunchCompleteMissionsAnimation() {
    std::vector<engine::Ref<MissionUI>> rows;
    for (const auto* section : {&_dailySectionMissions, &_seasonSectionMissions})
        for (const auto& row : *section)
            if (row) rows.push_back(row);
    if (rows.size() < 3 || !completedMissionsContainer) {
        pellwick::logging::ZemLog::Warning("MissionCenterPage",
                                           "[DebugLaunchCompleteMissionsAnimation] needs three rows");
        return;
    }
    AllowInputs(false);
    SetFadingBackground(true, true);
    if (scrollRect) scrollRect->SetEnabled(false);
    const engine::RandomStream draws(MissionClock::DRAWS_STREAM);
    for (int drawn = 0; drawn < 3; ++drawn) {
        const auto at = rows.begin() + engine::Random::Range(0, static_cast<int>(rows.size()));
        // Refers to the row itself, not to the list's entry, so it stays valid after the erase.
        // The erase keeps a row from being drawn twice, and the three rows asked for above make
        // sure that each draw finds one.
        MissionUI& row = **at;
        rows.erase(at);
        if (row.MissionUIAnimator()) row.MissionUIAnimator()->StartCompleteMission();
        completedMissionsContainer->AddMission(row);
    }
    if (engine::ui::RectTransform* start = _missionCenterAnimations->RetrieveFirstChild())
        completedMissionsContainer->StartCompleteMissionsAnimation(*start);
}

void MissionCenterPage::DebugMissionsVisibility() {
    for (const auto* section : {&_dailySectionMissions, &_seasonSectionMissions})
        for (const auto& row : *section) {
            if (!row || !row->Mission()) continue;
            const bool visible = IsFullyVisible(row->ownRectTransform.Get());
            pellwick::logging::ZemLog::Info(
                "MissionCenterPage", "mission " + row->Mission()->MissionDescription() +
                                         (visible ? " fully visible" : " not fully visible"));
        }
}

std::vector<engine::Ref<MissionUI>> MissionCenterPage::GetAllCompleteMissions() const {
    std::vector<engine::Ref<MissionUI>> rows;
    for (const auto* section : {&_dailySectionMissions, &_seasonSectionMissions})
        for (const auto& row : *section)
            if (row && row->Mission() && row->Mission()->IsClaimable()) rows.push_back(row);
    return rows;
}

void MissionCenterPage::InstantDisplayCompletedMissions(const std::vector<engine::Ref<MissionUI>>& rows) {
    for (const auto& row : rows)
        if (row && row->MissionUIAnimator()) row->MissionUIAnimator()->StartCompleteMission();
}

bool MissionCenterPage::AllMissionsAreNew() const {
    // New rows are among the rows counted here, so equal numbers mean that none is old. An empty
    // page answers true as well.
    return _dailySectionMissions.size() + _seasonSectionMissions.size() == _newMissions.size();
}

void MissionCenterPage::OpenInfoPopup() {
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::BattlePassInfoPopup,
                                       uiflow::Payload::Of(std::string("Info")));
}

void MissionCenterPage::OpenVipOffer() { uiflow::UIFlowManager::OpenElement(uiflow::UIIds::VipPassOfferPopUp); }

void MissionCenterPage::OpenVipInfo() { uiflow::UIFlowManager::OpenElement(uiflow::UIIds::VipPassInfoPopUp); }

// Only stops the sequences. What they left undone is completed by the skip callbacks that the
// claim routines give to the blocker.
void MissionCenterPage::OnBlockerClicked() { StopSequences(); }

void MissionCenterPage::OnVipUpdate(bool) {
    // A hidden page needs nothing now, as OnOpen rebuilds it and reads the pass again.
    if (!GetSceneObject().ActiveInHierarchy()) return;
    BuildSections(false);
    RefreshVip();
    if (vaultUI) vaultUI->RefreshUI();
}

void MissionCenterPage::OnStartDragging() {
    // Not reset when the drag ends, so rows still get their bump if the list runs on after the
    // release.
    _startedDragging = true;
    for (const auto* section : {&_dailySectionMissions, &_seasonSectionMissions})
        for (const auto& row : *section)
            if (row) row->RefreshIsVisible();
}

void MissionCenterPage::OnEndDragging() {
    for (const auto* section : {&_dailySectionMissions, &_seasonSectionMissions})
        for (const auto& row : *section)
            if (row) row->RefreshIsVisible();
}

void MissionCenterPage::OnScroll(glm::vec2) {
    if (!_startedDragging) return;
    for (const auto* section : {&_dailySectionMissions, &_seasonSectionMissions})
        for (const auto& row : *section)
            if (row) row->SpawnBump();
}

REGISTER_TYPE(MissionCenterPage, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Missions.MissionCenterPage");
    type.Field("missionUiTemplate", &MissionCenterPage::missionUiTemplate);
    type.Field("missionTimerUiTemplate", &MissionCenterPage::missionTimerUiTemplate);
    type.Field("gaugeUI", &MissionCenterPage::gaugeUI);
    type.Field("dailySectionLayout", &MissionCenterPage::dailySectionLayout);
    type.Field("seasonSectionLayout", &MissionCenterPage::seasonSectionLayout);
    type.Field("scrollRect", &MissionCenterPage::scrollRect);
    type.Field("resetScrollRect", &MissionCenterPage::resetScrollRect, engine::Optional);
    type.Field("seasonTimerText", &MissionCenterPage::seasonTimerText);
    type.Field("dailyTimerText", &MissionCenterPage::dailyTimerText);
    type.Field("inputBlocker", &MissionCenterPage::inputBlocker);
    type.Field("fadeBackground", &MissionCenterPage::fadeBackground);
    type.Field("newSeasonAnimation", &MissionCenterPage::newSeasonAnimation);
    type.Field("bottom", &MissionCenterPage::bottom);
    type.Field("completedMissionsContainer", &MissionCenterPage::completedMissionsContainer);
    type.Field("premiumRewardsUIContainer", &MissionCenterPage::premiumRewardsUIContainer);
    type.Field("vaultUI", &MissionCenterPage::vaultUI);
    type.Field("bigVaultUI", &MissionCenterPage::bigVaultUI);
    type.Field("bigVaultResetClip", &MissionCenterPage::bigVaultResetClip, engine::Optional);
    type.Field("seasonTitle", &MissionCenterPage::seasonTitle, engine::Optional);
    type.Field("vaultCount", &MissionCenterPage::vaultCount, engine::Optional);
    type.Field("vipButton", &MissionCenterPage::vipButton, engine::Optional);
    type.Field("vipBadge", &MissionCenterPage::vipBadge, engine::Optional);
    type.Field("graphicUIThemeApplier", &MissionCenterPage::graphicUIThemeApplier, engine::Optional);
    type.Field("animation", &MissionCenterPage::animation, engine::Optional);
    type.Field("openingClip", &MissionCenterPage::openingClip, engine::Optional);
    type.Field("canvasScaler", &MissionCenterPage::canvasScaler, engine::Optional);
    type.Method("DebugLaunchCompleteMissionsAnimation", &MissionCenterPage::DebugLaunchCompleteMissionsAnimation);
    type.Method("DebugMissionsVisibility", &MissionCenterPage::DebugMissionsVisibility);
    type.Method("OpenInfoPopup", &MissionCenterPage::OpenInfoPopup);
    type.Method("OpenVipOffer", &MissionCenterPage::OpenVipOffer);
    type.Method("OpenVipInfo", &MissionCenterPage::OpenVipInfo);
}

}  // namespace game::missions
