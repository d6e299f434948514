/*
 * Runs the popup of a community event. Opening sets the event, on which the rest depends, then
 * fills the texts, the timer, the skins and the gauge. While online, OnUpdate spawns pooled
 * distance bubbles and moves the gauge from the last recorded progress to the present one,
 * granting the rewards passed. That fill is a chain, UpdateGauge to OnGaugeAnimationEnd to
 * OnWaitEnd, with _isUpdating keeping a second one from starting. When it has granted rewards, the
 * popup closes, is queued to reopen and gives way to the reward page.
 */
#include "events_screens/ui/community_event_popup.h"

#include <algorithm>
#include <chrono>

#include "backend/connectivity/online_checker_service.h"
#include "collection/coach_icons/coach_icon_inventory_manager.h"
#include "collection/skins/character_skin.h"
#include "collection/skins/skin_service.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/resources/resource_asset_center.h"
#include "core/time/time_manager.h"
#include "core/utilities/string_extensions.h"
#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/time/random.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "events_screens/ui/gauge_reward_container_ui.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/general_config.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "liveevents/core/live_event.h"
#include "liveevents/live_event_manager.h"
#include "race/runtime/characters/character_animator.h"
#include "race/runtime/race.h"
#include "race/runtime/race_manager.h"
#include "rewards/page/reward_cards.h"
#include "rewards/page/reward_manager.h"
#include "services/core/services_manager.h"
#include "social/game/quorvane_social_service.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/widgets/link_opener.h"

namespace game::events {

namespace {

// Seconds between the end of the fill and OnWaitEnd, which may close the popup.
constexpr float kPauseAfterFill = 1;

/// The picture of a resource: the asset centre's, else the one the reward cards show for it
/// (a coach icon without art of its own shows the coach icons' common picture).
std::string SpriteName(const std::string& resourceId) {
    auto* assets = RunningManager<ResourceAssetCenter>();
    const auto sprite = assets ? assets->GetSpriteByResourceId(resourceId) : nullptr;
    if (sprite) return sprite->name;
    // An empty id gives an empty name, which the callers take as a sign to leave the picture as it
    // is.
    return resourceId.empty() ? std::string() : rewards::RewardSpriteName(resourceId);
}

// A missing checker counts as offline, which stops both the bubbles and the gauge in OnUpdate.
bool IsOnline() {
    auto* checker = pellwick::services::ServicesManager::Instance()
                        .GetService<pellwick::backend::connectivity::OnlineCheckerService>();
    return checker && checker->TryIsOnline();
}

}  // namespace

// ---- Bubbles -----------------------------------------------------------------------------------

engine::ui::RectTransform* TravelDistanceBubble::Parent() {
    // Looked up once and kept. When the parent is not a rect transform the result stays null, and
    // SetDistance then leaves the bubble's position alone.
    if (!_parent)
        if (engine::Transform* parent = GetTransform().Parent())
            _parent = dynamic_cast<engine::ui::RectTransform*>(parent);
    return _parent.Get();
}

void TravelDistanceBubble::SetDistance(const std::string& coachIconSprite, int64_t distance,
                                       float delay,
                                       engine::Callback<void(TravelDistanceBubble&)> onEnd) {
    // Hidden until its delay has passed, so the new text, picture and position are not seen
    // changing on a reused bubble.
    GetSceneObject().SetActive(false);
    if (coachIconImage && !coachIconSprite.empty()) coachIconImage->SetSprite(coachIconSprite);
    if (distanceText) distanceText->SetText(std::to_string(distance));
    if (engine::ui::RectTransform* parent = Parent()) {
        const glm::vec2 size = parent->Size();
        // Anywhere within the parent's size around its origin: for a parent of 400 by 200, x runs
        // from -200 to 200 and y from -100 to 100.
        GetTransform().SetLocalPosition({engine::Random::Range(-size.x / 2, size.x / 2),
                                         engine::Random::Range(-size.y / 2, size.y / 2), 0});
    }
    const float length = engine::animation::ClipPlayer::ClipLength(bubbleAnimationClip);
    // Bubbles are reused, so an earlier sequence is ended first; left running, its end callback
    // could hand this bubble back while it is in use again.
    _sequence.Kill();
    _sequence = engine::animation::Sequence::Create(*this);
    // With a delay of 0.5 and a clip of 2 seconds, the bubble appears at 0.5 and reports its end
    // at 2.5.
    _sequence.AppendInterval(delay);
    _sequence.AppendCallback(engine::Callback<void()>(this, "show", [this] {
        GetSceneObject().SetActive(true);
        if (bubbleAnimation && !bubbleAnimationClip.empty())
            bubbleAnimation->Play(bubbleAnimationClip);
    }));
    _sequence.AppendInterval(length);
    // onEnd is captured by copy because the parameter is gone by the time the sequence gets here.
    // It comes last, since the popup's callback releases this bubble to the pool.
    _sequence.AppendCallback(engine::Callback<void()>(this, "end", [this, onEnd] {
        if (onEnd) onEnd(*this);
    }));
}

// ---- Opening and closing -----------------------------------------------------------------------

void CommunityEventPopUpDisplayer::OnOpen(const uiflow::Payload& payload) {
    // The event may have been shared either as a plain live event or as a community event, so both
    // types are tried. Without one, nothing below runs, the base OnOpen included.
    std::shared_ptr<liveevents::ACommunityEvent> event =
        std::dynamic_pointer_cast<liveevents::ACommunityEvent>(
            payload.TryShare<liveevents::ALiveEvent>());
    if (!event) event = payload.TryShare<liveevents::ACommunityEvent>();
    if (!event) return;

    // Created on the first opening that needs it and kept for later ones.
    if (!_travelBubblePool && travelDistanceBubblePrefab)
        _travelBubblePool = std::make_unique<pool::ComponentObjectPool<TravelDistanceBubble>>(
            travelDistanceBubblePrefab->GetSceneObject(), bubbleParent.Get());
    // Closing kills the sequences that lead to OnWaitEnd, where this flag is normally cleared.
    // Left set, it would keep OnUpdate from starting another fill after reopening.
    _isUpdating = false;
    _currentACommunityEvent = event;

    // Brings the claimed index in line with the recorded progress before SetupScene uses it to
    // tell whether the event is over. With milestones at 100, 200 and 300 and a recorded 250, the
    // index becomes 1.
    if (const auto road = event->GaugeRewardRoad()) {
        const auto reached = road->GetRewardElementsInRange(
            0, std::min(event->LastRecordedProgressionValue(), road->MaxValue()));
        if (!reached.empty()) {
            const auto& elements = road->RewardElements();
            const auto found = std::find(elements.begin(), elements.end(), reached.back());
            const int32_t index = found == elements.end() ? -1 : int32_t(found - elements.begin());
            // The max means this step can only raise the index: a stored 2 is not lowered to 1,
            // and an element not found, -1, changes nothing.
            event->SetLastClaimedRewardIndex(std::max(event->LastClaimedRewardIndex(), index));
        }
    }

    GetSceneObject().SetActive(true);
    if (eventDescriptionText && event->DisplayInfo)
        eventDescriptionText->SetText(event->DisplayInfo->LocalizedDescription());
    WriteTimeLeft();
    // A popup opened again must not keep two timer loops, so the former one is stopped first.
    _timerRoutine.Stop();
    _timerRoutine = TimerRoutine();
    SetupScene();
    SetupRandomSkins();

    if (verticalGaugeRewardUI) verticalGaugeRewardUI->Initialize(event);
    if (clockAnimation) clockAnimation->Play();
    // Paired with the Remove in OnClose; without that, each new opening would add one more
    // listener.
    if (infoButton) infoButton->onClick.Add(this, &CommunityEventPopUpDisplayer::OnClickInfoButton);
    if (endsInText) {
        std::string endsIn = uiflow::Localize::Translate(ENDS_IN);
        // The time has a text of its own, so its placeholder is cut from this label along with the
        // spaces left at the end: "Ends in {[ENDS_IN]}" becomes "Ends in". A translation without
        // the placeholder only loses trailing spaces.
        if (const size_t at = endsIn.find("{[ENDS_IN]}"); at != std::string::npos)
            endsIn.erase(at, std::string_view("{[ENDS_IN]}").size());
        while (!endsIn.empty() && endsIn.back() == ' ') endsIn.pop_back();
        endsInText->SetText(endsIn);
    }

    const auto data = gamedata::GameDataLoader::GetGameData();
    const std::string link = data ? data->GeneralConfig().LiveOpsTrailerLink() : std::string();
    // With no trailer to open, the button is hidden. With one, it is switched back on explicitly,
    // as an earlier opening may have hidden it.
    if (link.empty()) {
        if (trailerAnimation) trailerAnimation->Stop();
        if (trailerButton) trailerButton->GetSceneObject().SetActive(false);
    } else {
        if (trailerButton) {
            trailerButton->GetSceneObject().SetActive(true);
            trailerButton->onClick.Add(this, &CommunityEventPopUpDisplayer::OnClickTrailer);
        }
        if (trailerAnimation) trailerAnimation->Play();
    }
    UIFlowComponent::OnOpen(payload);
}

// Undoes what OnOpen started: listeners, animations, sequences and both routines. The sequences
// and routines use the current event and the popup's widgets, so they must not outlive the
// closing.
void CommunityEventPopUpDisplayer::OnClose(const uiflow::Payload& payload) {
    UIFlowComponent::OnClose(payload);
    if (clockAnimation) clockAnimation->Stop();
    if (infoButton)
        infoButton->onClick.Remove(this, &CommunityEventPopUpDisplayer::OnClickInfoButton);
    if (verticalGaugeRewardUI) verticalGaugeRewardUI->ResetRewards();
    _gaugeSequence.Kill();
    _waitSequence.Kill();
    _timerRoutine.Stop();
    _skinRoutine.Stop();
    // Clears each listener on the trailer button, including ones added elsewhere, unlike the info
    // button, which loses only this popup's.
    if (trailerButton) trailerButton->onClick.RemoveAll();
}

void CommunityEventPopUpDisplayer::OnClickInfoButton() {
    uiflow::UIConfig* config = nullptr;
    // Nothing opens for an event without a rules popup. The payload shares the event as an
    // ALiveEvent, so the rules popup has to ask for that type.
    if (!_currentACommunityEvent || !_currentACommunityEvent->TryGetRulesPopup(config) || !config)
        return;
    uiflow::UIFlowManager::OpenElement(
        *config, uiflow::Payload::Share<liveevents::ALiveEvent>(_currentACommunityEvent),
        uiflow::OpenType::STACK);
}

void CommunityEventPopUpDisplayer::OnClickTrailer() {
    // The link is read again at the click rather than kept from the opening, so it is the one the
    // game data holds at that moment.
    const auto data = gamedata::GameDataLoader::GetGameData();
    if (openUrl && data) openUrl->OpenUrlLink(data->GeneralConfig().LiveOpsTrailerLink());
}

// ---- Time left ---------------------------------------------------------------------------------

void CommunityEventPopUpDisplayer::WriteTimeLeft() {
    if (!eventTimerText) return;
    // With no event or no timer the text is emptied, so that an old time does not stay on screen.
    events::LiveTimer* timer =
        _currentACommunityEvent ? _currentACommunityEvent->Timer.Get() : nullptr;
    eventTimerText->SetText(timer ? TimeManager::FormatTimeShort(timer->GetRemainingSeconds())
                                  : "");
}

engine::Routine CommunityEventPopUpDisplayer::TimerRoutine() {
    while (true) {
        // Fetched anew on each turn, as the event or its timer may have gone during the wait. A
        // missing timer is the loop's own way out; otherwise it runs until OnClose stops it.
        events::LiveTimer* timer =
            _currentACommunityEvent ? _currentACommunityEvent->Timer.Get() : nullptr;
        if (!timer) {
            if (eventTimerText) eventTimerText->SetText("");
            co_return;
        }
        // The wait depends on the time remaining, so the pace of the refresh can change as the end
        // comes nearer.
        const float delay = TimeManager::GetUpdateDelay(
            engine::TimeSpan::FromSeconds(double(timer->GetRemainingSeconds())));
        WriteTimeLeft();
        co_await engine::WaitSeconds(std::chrono::duration<double>(delay));
    }
}

// ---- The scene ---------------------------------------------------------------------------------

void CommunityEventPopUpDisplayer::SetupScene() {
    // Dereferenced without a test: _currentACommunityEvent must be set before this is called, as
    // OnOpen does.
    liveevents::ACommunityEvent& event = *_currentACommunityEvent;
    const auto road = event.GaugeRewardRoad();
    const size_t count = road ? road->RewardElements().size() : 0;
    // Finished takes both conditions: the last milestone claimed and the community at its maximum.
    // For 5 rewards the claimed index must be 4. While the final milestone is still to be paid,
    // the event counts as running, so its fill can take place first. Both sides are made int64_t
    // so that an index of -1 compares as 0 claimed rewards.
    _isEventFinished = int64_t(count) == int64_t(event.LastClaimedRewardIndex()) + 1 &&
                       event.GetCommunityProgressionValue() >= event.GetMaxProgressionValue();
    if (bannerAnimator) bannerAnimator->SetBool(IsDone, _isEventFinished);
    for (const auto& object : toDeactivateOnEventFinished)
        if (object) object->SetActive(!_isEventFinished);
    if (totalTraveledDistanceText)
        totalTraveledDistanceText->SetText(
            utils::StringExtensions::Humanize(event.PlayerContribution()));
    if (totalTraveledDistanceImage) {
        auto* social = social::QuorvaneSocialService::Instance();
        const auto profile = social ? social->SocialProfile() : nullptr;
        // A new player's profile may hold no icon yet: the share then wears a default one.
        const std::string icon =
            profile && profile->icon && !profile->icon->empty()
                ? *profile->icon
                : CoachIconInventoryManager::DEFAULT_PROFILE_COACH_ICON_IDS.front();
        const std::string sprite = SpriteName(icon);
        // With no picture found, the image keeps the one it has.
        if (!sprite.empty()) totalTraveledDistanceImage->SetSprite(sprite);
    }
}

void CommunityEventPopUpDisplayer::SetupRandomSkins() {
    // Also callable on its own through the registered method, so a draw still waiting is dropped
    // before a new one begins.
    _skinRoutine.Stop();
    _skinRoutine = SkinRoutine();
}

engine::Routine CommunityEventPopUpDisplayer::SkinRoutine() {
    // Waits a frame, so that the activity test below sees the champs as they stand once the
    // opening has finished.
    co_await engine::NextFrame{};
    SkinService* skins = SkinService::Instance();
    if (!skins || characterSkins.empty() || !_currentACommunityEvent) co_return;
    // Holds the skins that may not be drawn: first the road's final reward, when that is a skin,
    // then each skin picked. Two champs therefore do not get the same one.
    std::vector<std::string> banned;
    if (const auto road = _currentACommunityEvent->GaugeRewardRoad();
        road && !road->RewardElements().empty())
        if (const auto last = skins->GetSkin(road->RewardElements().back()->resourceId))
            banned.push_back(last->SkinId());
    const auto factory = gamedata::RequirementsFactory::Current();
    for (const auto& champ : characterSkins) {
        // A hidden champ is passed over before the draw, so it does not use up a skin that a
        // visible one could wear.
        if (!champ || !champ->GetSceneObject().ActiveInHierarchy()) continue;
        // Rebuilt for each champ, because the banned list grows with each pick.
        std::vector<SkinPtr> eligible;
        for (const SkinPtr& skin : skins->AllSkins()) {
            if (!skin || std::find(banned.begin(), banned.end(), skin->SkinId()) != banned.end())
                continue;
            if (factory && !factory->IsValid(std::optional<std::string>(skin->ShowRequirementId())))
                continue;
            eligible.push_back(skin);
        }
        // No skin left for this champ: it keeps the one it wears.
        if (eligible.empty()) continue;
        // The integer range leaves out its upper bound, so 3 eligible skins give an index from 0
        // to 2. The empty check above makes sure there is at least one.
        const SkinPtr picked = eligible[size_t(engine::Random::Range(0, int(eligible.size())))];
        banned.push_back(picked->SkinId());
        champ->SetSkin(picked, IdleType::IDLE);
    }
}

// ---- The periodic update -----------------------------------------------------------------------

void CommunityEventPopUpDisplayer::OnUpdate() {
    // Offline, neither the bubbles nor the gauge move; the progress is picked up on a later
    // update, since the recorded value has not changed.
    if (!IsOnline() || !_currentACommunityEvent) return;
    // Placed before the _isUpdating test, so bubbles keep appearing while the gauge fills.
    SpawnBubbles();
    if (_isUpdating) return;
    UpdateGauge(_currentACommunityEvent->LastRecordedProgressionValue(),
                _currentACommunityEvent->GetCommunityProgressionValue());
}

namespace {

/// The length of a race drawn from the catalogue. A hand-made race whose track this build does
/// not hold has no sequence to measure, so another is drawn, a few times at most.
int64_t RandomRaceLength(const RaceDataGenerator* catalogue, const RaceManager* races) {
    constexpr int kDraws = 8;
    for (int draw = 0; catalogue && draw < kDraws; ++draw) {
        const auto race = catalogue->GetRandomRace();
        // An empty draw ends the search at once; only a hand-made race that cannot be measured
        // leads to another.
        if (!race) return 0;
        RaceLocalData* data = nullptr;
        const bool handMade = dynamic_cast<const CustomRace*>(race.get()) != nullptr;
        // Only hand-made races are checked against the local data. Without a race manager they
        // cannot be checked, so they are passed over as well.
        if (handMade && (!races || !races->TryGetLocalRaceDataFromName(race->RaceId(), data)))
            continue;
        return RaceManager::GetRaceLength(race->Sequence());
    }
    return 0;
}

}  // namespace

void CommunityEventPopUpDisplayer::SpawnBubbles() {
    if (_isEventFinished || !_travelBubblePool) return;
    auto* icons = CoachIconInventoryManager::Instance();
    auto* races = RunningManager<RaceManager>();
    // Held in a local for the whole loop, as RandomRaceLength is only given the raw pointer.
    const auto catalogue = races ? races->GetRaceDataGenerator() : nullptr;
    const int count = engine::Random::Range(1, BUBBLE_MAX_COUNT);
    for (int i = 0; i < count; ++i) {
        const int64_t distance = RandomRaceLength(catalogue.get(), races);
        // A length of 0 means no race could be measured. That bubble is left out, so fewer than
        // count may appear.
        if (distance <= 0) continue;
        TravelDistanceBubble& bubble = _travelBubblePool->Get(bubbleParent.Get());
        const std::string icon =
            icons ? icons->GetRandomAvailableCoachIconIdForAi() : std::string();
        // Each bubble draws its own delay, which spreads the batch out instead of showing it all
        // at once. OnBubbleEnd returns each one to the pool when its clip is over.
        bubble.SetDistance(SpriteName(icon), distance,
                           engine::Random::Range(BUBBLE_DELAY_MIN, BUBBLE_DELAY_MAX),
                           engine::Callback<void(TravelDistanceBubble&)>(
                               this, &CommunityEventPopUpDisplayer::OnBubbleEnd));
    }
}

void CommunityEventPopUpDisplayer::OnBubbleEnd(TravelDistanceBubble& bubble) {
    if (_travelBubblePool) _travelBubblePool->Release(bubble);
}

void CommunityEventPopUpDisplayer::DebugUpdateGaugeOnlyWithSteps(int64_t start, int64_t end) {
    // Goes through the real update: it also records the progress, grants the rewards passed and
    // may end on the reward page.
    UpdateGauge(start, end);
}

void CommunityEventPopUpDisplayer::ResetRewardsUIState() {
    if (verticalGaugeRewardUI) verticalGaugeRewardUI->ResetRewardsUIState();
}

// Pays the milestones between the two values first and animates afterwards, so the rewards do not
// depend on the animation running to its end. _isUpdating stays set until OnWaitEnd, or is cleared
// here when there is no road.
void CommunityEventPopUpDisplayer::UpdateGauge(int64_t initialValue, int64_t newValue) {
    if (!_currentACommunityEvent) return;
    liveevents::ACommunityEvent& event = *_currentACommunityEvent;
    _isUpdating = true;
    // Saved first, so that a closing during the fill does not pay the same milestones again.
    event.SetLastRecordedProgressionValue(newValue);
    // OnWaitEnd looks at this list to choose between staying open and going to the reward page, so
    // nothing may remain from an earlier fill.
    _rewards.clear();
    const auto road = event.GaugeRewardRoad();
    if (!road) {
        _isUpdating = false;
        return;
    }
    // A gauge road repeats its last section past its end; the community's road ends there, so
    // a value beyond it pays and fills up to the end alone, and nothing twice.
    const int64_t end = std::min(newValue, road->MaxValue());
    // Keeps the start from lying beyond the end. On a road ending at 1000, going from 1200 to 1300
    // becomes 1000 to 1000, with no distance to fill; going from 900 to 1300 becomes 900 to 1000.
    const int64_t start = std::min(initialValue, end);
    const auto reached = road->GetRewardElementsInRange(start, end);
    // The index moves to the furthest milestone reached, whether or not its reward is kept by the
    // filter below, because SetupScene compares it with the number of milestones.
    if (!reached.empty()) {
        const auto& elements = road->RewardElements();
        const auto found = std::find(elements.begin(), elements.end(), reached.back());
        if (found != elements.end())
            event.SetLastClaimedRewardIndex(int32_t(found - elements.begin()));
    }
    auto* inventory = RunningManager<InventoryManager>();
    for (const RoadElementPtr& element : reached) {
        ResourcePtr resource = InventoryResourceFactory::ResourceFromResourceId(
            element->resourceId, element->resourceQuantity);
        // Unknown resources, multipliers and rewards the inventory would compensate are not
        // granted here. Milestones can therefore be reached with _rewards left empty, and the
        // popup then simply stays open.
        if (!resource || dynamic_cast<const MultiplierInventoryResource*>(resource.get())) continue;
        if (inventory && inventory->WillBeCompensated(resource.get())) continue;
        _rewards.push_back(std::move(resource));
    }
    if (!_rewards.empty() && inventory) {
        RewardsVisibilityParams visibility;
        visibility.addRewards = true;
        visibility.showAllCurrencies = true;
        inventory->AddResourcesToInventory(_rewards, visibility, {});
        // The popup cannot be closed by its buttons between the granting and the reward page;
        // OnWaitEnd gives them back.
        SetCloseButtonsInteractable(false);
    }
    // With no gauge to animate, the chain goes on directly, so that the flag and the buttons are
    // still released after the pause.
    if (!verticalGaugeRewardUI) {
        OnGaugeAnimationEnd();
        return;
    }
    // Kept in a member so that OnClose can kill it.
    _gaugeSequence = verticalGaugeRewardUI->AnimateCurrency(start, end, *road);
    _gaugeSequence.OnComplete(
        engine::Callback<void()>(this, &CommunityEventPopUpDisplayer::OnGaugeAnimationEnd));
}

void CommunityEventPopUpDisplayer::OnGaugeAnimationEnd() {
    // A separate sequence, also killed by OnClose, so closing during the pause does not open the
    // reward page later.
    _waitSequence = engine::animation::Sequence::Create(*this);
    _waitSequence.AppendInterval(kPauseAfterFill);
    _waitSequence.OnComplete(
        engine::Callback<void()>(this, &CommunityEventPopUpDisplayer::OnWaitEnd));
}

void CommunityEventPopUpDisplayer::OnWaitEnd() {
    // Done before the branch, so the buttons work again whether or not there were rewards; the
    // popup may be shown again later.
    SetCloseButtonsInteractable(true);
    if (_rewards.empty()) {
        _isUpdating = false;
        return;
    }
    // The popup is closed and queued before the reward page opens, so the page does not come up
    // over it. The event goes into PopupsToReopen as the key to showing the popup again.
    if (_linkedConfig) uiflow::UIFlowManager::CloseElement(*_linkedConfig);
    if (auto* manager = liveevents::LiveEventManager::Instance())
        manager->PopupsToReopen.push_back(_currentACommunityEvent);
    _isUpdating = false;
    if (RewardManager* rewards = RewardManager::Instance()) rewards->OpenRewardPage();
}

void CommunityEventPopUpDisplayer::SetCloseButtonsInteractable(bool interactable) {
    for (const auto& button : CloseButtons())
        if (button) button->SetInteractable(interactable);
}

// ---- Registration ------------------------------------------------------------------------------

REGISTER_TYPE(TravelDistanceBubble, engine::Behaviour) {
    type.FullName("GameEvents.UI.EventBanners.TravelDistanceBubble");
    type.Field("coachIconImage", &TravelDistanceBubble::coachIconImage, engine::Optional);
    // The only field here not marked optional; the picture and the animation may be left out, and
    // SetDistance tests for each.
    type.Field("distanceText", &TravelDistanceBubble::distanceText);
    type.Field("bubbleAnimation", &TravelDistanceBubble::bubbleAnimation, engine::Optional);
    type.Field("bubbleAnimationClip", &TravelDistanceBubble::bubbleAnimationClip, engine::Optional);
}

REGISTER_TYPE(CommunityEventPopUpDisplayer, uiflow::UIFlowComponent) {
    using T = CommunityEventPopUpDisplayer;
    type.FullName("GameEvents.UI.CommunityEventPopUpDisplayer");
    type.Field("eventDescriptionText", &T::eventDescriptionText, engine::Optional);
    type.Field("endsInText", &T::endsInText, engine::Optional);
    type.Field("eventTimerText", &T::eventTimerText, engine::Optional);
    type.Field("infoButton", &T::infoButton, engine::Optional);
    type.Field("clockAnimation", &T::clockAnimation, engine::Optional);
    // The only field of the popup not marked optional. The code still tests it, and UpdateGauge
    // has a path without it.
    type.Field("verticalGaugeRewardUI", &T::verticalGaugeRewardUI);
    type.Field("travelDistanceBubblePrefab", &T::travelDistanceBubblePrefab, engine::Optional);
    type.Field("toDeactivateOnEventFinished", &T::toDeactivateOnEventFinished, engine::Optional);
    type.Field("trailerAnimation", &T::trailerAnimation, engine::Optional);
    type.Field("trailerButton", &T::trailerButton, engine::Optional);
    type.Field("openUrl", &T::openUrl, engine::Optional);
    type.Field("characterSkins", &T::characterSkins, engine::Optional);
    type.Field("bannerAnimator", &T::bannerAnimator, engine::Optional);
    type.Field("bubbleParent", &T::bubbleParent, engine::Optional);
    type.Field("totalTraveledDistanceText", &T::totalTraveledDistanceText, engine::Optional);
    type.Field("totalTraveledDistanceImage", &T::totalTraveledDistanceImage, engine::Optional);
    // These methods are registered under the given strings, so renaming one in C++ does not change
    // the name it is looked up by.
    type.Method("OnClickInfoButton", &T::OnClickInfoButton);
    type.Method("SetupRandomSkins", &T::SetupRandomSkins);
    type.Method("ResetRewardsUIState", &T::ResetRewardsUIState);
}

}  // namespace game::events
