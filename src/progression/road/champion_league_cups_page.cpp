/*
 * Runs the page that celebrates a won cup and rolls a row of pictures to the current one. OnOpen
 * stores the parameter and starts OpeningRoutine, which gathers the data, fills the page, plays
 * clips and then waits for a tap, hands over to the reward page or rolls at once. RollRoutine
 * drives the row controller, and a second controller follows the row's change event to keep the
 * background matching. The step in progress is held in _opening, which a tap to roll replaces. The
 * AnimEvent methods rely on counts and cards that the routines prepared beforehand.
 */
#include "progression/road/champion_league_cups_page.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/animation/animator.h"
#include "engine/animation/tween.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/time/random.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "gadgets/screens/equipment_slot_ui.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "progression/road/league_info_buttons.h"
#include "progression/road/milestone_cards.h"
#include "progression/road/road_screen_math.h"
#include "progression/road/trophy_road_menu.h"
#include "progression/trophyroad/endless/endless_cycle_manager.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "rewards/page/reward_manager.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

using uiflow::UIFlowManager;

namespace {

float Frame() { return static_cast<float>(engine::Clock::DeltaTime()); }

// A curve without keys counts as not authored and gives the fallback instead: 1 for speed and
// scale, 0 for the height offset.
float Evaluate(const engine::animation::AnimationCurve& curve, float t, float otherwise) {
    return curve.Keys().empty() ? otherwise : curve.Evaluate(t);
}

/// The elastic settle of the snap: past the target and back, dying out.
float OutElastic(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr float period = 0.3f;
    // With a period of 0.3, t = 0.15 gives 1 + 2^-1.5, about 1.35, which is 35% past the target; t
    // = 0.3 gives 1 - 0.125 = 0.875, short of it. The guards above make the ends exactly 0 and 1.
    return std::pow(2.0f, -10 * t) * std::sin((t - period / 4) * 6.2831853f / period) + 1;
}

}  // namespace

// ---- ElementToRoll ----

engine::ui::RectTransform& ElementToRoll::RectTransform() const {
    // The cast is unchecked, so the component must sit on a UI object whose transform is a
    // RectTransform.
    return static_cast<engine::ui::RectTransform&>(GetTransform());
}

// An empty name leaves the current picture in place.
void ElementToRoll::SetSprite(const std::string& sprite) {
    if (iconImage && !sprite.empty()) iconImage->SetSprite(sprite);
}

const std::string& ElementToRoll::Sprite() const {
    static const std::string none;
    return iconImage ? iconImage->SpriteName() : none;
}

// ---- ElementRollUiController ----

void ElementRollUiController::Start() {
    for (const auto& slot : elementToRolls)
        if (slot) slot->SetController(this);
}

float ElementRollUiController::X(const ElementToRoll& slot) const {
    return slot.RectTransform().AnchoredPosition().x;
}

void ElementRollUiController::Init(const std::vector<std::string>& sprites) {
    _randomSprites = sprites;
    for (const auto& slot : elementToRolls)
        if (slot) slot->SetSprite(RandomSprite());
}

// Picks at random while avoiding the picture drawn last and, once locked, the final picture, which
// is then reserved for slot 1. An empty pool gives an empty name.
std::string ElementRollUiController::RandomSprite() {
    const int n = static_cast<int>(_randomSprites.size());
    if (n == 0) return "";
    const auto allowed = [this](const std::string& sprite, bool strict) {
        if (_finalSpriteLock && sprite == _finalSprite) return false;
        return !strict || sprite != _previousRandomIcon;
    };
    int index = engine::Random::Range(0, n);
    if (_randomSprites[index] == _previousRandomIcon) index = (index + 1) % n;
    // With one or two pictures nothing else may be left: then a repeat, and at last the final
    // picture itself, is accepted rather than drawing for ever.
    if (!allowed(_randomSprites[index], false)) {
        int found = -1;
        // The strict pass refuses the final picture and the last one, the second pass only the
        // final one. With A, B and C, C final and B last, a draw of B steps to C, which is
        // refused, and the search finds A. With only A and B, B final and A last, the strict pass
        // finds nothing and the second accepts A again.
        for (const bool strict : {true, false}) {
            for (int step = 1; step <= n && found < 0; ++step) {
                const int candidate = (index + step) % n;
                if (allowed(_randomSprites[candidate], strict)) found = candidate;
            }
            if (found >= 0) break;
        }
        if (found >= 0) index = found;
    }
    _previousRandomIcon = _randomSprites[index];
    return _previousRandomIcon;
}

void ElementRollUiController::Roll(const std::string& finalSprite) {
    // The final picture joins the pool if it is missing, so that TellCentred can give it an index.
    // Appended at the end, it leaves the earlier indexes, which the background shares, unchanged.
    if (std::find(_randomSprites.begin(), _randomSprites.end(), finalSprite) ==
        _randomSprites.end())
        _randomSprites.push_back(finalSprite);
    _finalSprite = finalSprite;
    _roll = RollRoutine();
}

void ElementRollUiController::DebugAnimateRoll() {
    if (!_randomSprites.empty()) Roll(_randomSprites.front());
}

void ElementRollUiController::Place(ElementToRoll& slot) const {
    const float x = X(slot);
    // Maps x from the range -outLimit to outLimit onto 0 to 1 for the curves: with an outLimit of
    // 400, -400 gives 0, the centre 0.5, and 400 or beyond 1. The test for 0 avoids a division by
    // zero.
    const float p = outLimit == 0 ? 0 : std::clamp((outLimit + x) / (2 * outLimit), 0.0f, 1.0f);
    if (!slot.holderTransform) return;
    slot.holderTransform->SetLocalScale(slot.holderBaseScale *
                                        Evaluate(xPositionToScaleCurve, p, 1));
    // The height curve counts in hundreds of units: a value of 0.2 moves the holder by 20. Scale
    // and offset start from the stored base values, so nothing adds up from frame to frame.
    slot.holderTransform->SetLocalPosition(
        slot.holderBaseLocalPosition +
        glm::vec3(0, 100 * Evaluate(xPositionToYPositionCurve, p, 0), 0));
}

// Shifts the row by dx, negative for leftward. A slot that passes the left limit is used again one
// spacing beyond the rightmost slot, with a new picture; with keepFinal, slot 1 comes round with
// its picture unchanged.
void ElementRollUiController::MoveAll(float dx, bool keepFinal) {
    for (size_t i = 0; i < elementToRolls.size(); ++i) {
        ElementToRoll* slot = elementToRolls[i].Get();
        if (!slot) continue;
        engine::ui::RectTransform& rect = slot->RectTransform();
        float x = X(*slot) + dx;
        if (x < -outLimit) {
            if (!(keepFinal && i == 1)) slot->SetSprite(RandomSprite());
            float rightmost = x;
            for (const auto& other : elementToRolls)
                if (other && other.Get() != slot) rightmost = std::max(rightmost, X(*other));
            x = rightmost + elementSpacing;
        }
        rect.SetAnchoredPosition({x, rect.AnchoredPosition().y});
        Place(*slot);
    }
}

// Centred means the smallest distance from x = 0, the earlier slot winning a tie. The event fires
// only when the pool index changes, although this runs on each frame of a roll. A picture outside
// the pool counts as -1.
void ElementRollUiController::TellCentred() {
    const ElementToRoll* centred = nullptr;
    for (const auto& slot : elementToRolls)
        if (slot && (!centred || std::fabs(X(*slot)) < std::fabs(X(*centred))))
            centred = slot.Get();
    if (!centred) return;
    const auto found = std::find(_randomSprites.begin(), _randomSprites.end(), centred->Sprite());
    const int32_t index =
        found == _randomSprites.end() ? -1 : static_cast<int32_t>(found - _randomSprites.begin());
    if (index == _currentSpriteIndex) return;
    _currentSpriteIndex = index;
    onCurrentElementChange.Invoke();
}

engine::Routine ElementRollUiController::RollRoutine() {
    // Without the lock the early part may show any picture, the final one included. _isRolling
    // stays true until the slots have settled or slot 1 proves missing, because the page waits on
    // it.
    _finalSpriteLock = false;
    _isRolling = true;
    ElementToRoll* finalSlot = elementToRolls.size() > 1 ? elementToRolls[1].Get() : nullptr;
    const auto lockFinal = [this, finalSlot] {
        if (finalSlot) finalSlot->SetSprite(_finalSprite);
        _finalSpriteLock = true;
    };
    for (float elapsed = 0; elapsed < duration; elapsed += Frame()) {
        const float t = duration > 0 ? elapsed / duration : 1;
        const float speed = Evaluate(speedCurve, t, 1) * speedMultiplier;
        MoveAll(-speed * Frame(), _finalSpriteLock);
        // Past 80% of the time, so after 2.4 s of a 3 s roll, slot 1 carries the final picture and
        // the other slots no longer draw it. This frame's move is already done, so the lock takes
        // effect from the next one.
        if (t > 0.8f && !_finalSpriteLock) lockFinal();
        TellCentred();
        co_await engine::NextFrame{};
    }
    // Needed when no frame fell in the last fifth, as with a very short or zero duration;
    // otherwise it sets the same values again.
    lockFinal();
    if (!finalSlot) {
        _isRolling = false;
        co_return;
    }
    // The row goes on at the speed the curve has at its end until slot 1 is within snapLimit of
    // the centre. That speed must be above zero for the slot to get there.
    const float endSpeed = Evaluate(speedCurve, 1, 1) * speedMultiplier;
    while (std::fabs(X(*finalSlot)) > snapLimit) {
        MoveAll(-endSpeed * Frame(), true);
        TellCentred();
        co_await engine::NextFrame{};
    }
    // Slots 0, 1 and 2 settle one spacing apart, slot 1 centred.
    std::vector<std::pair<ElementToRoll*, std::pair<float, float>>> moves;
    // With a spacing of 300 the targets are -300, 0 and 300. Start positions are stored because
    // the easing below works from them, not from the current ones; further slots stay where they
    // are.
    for (int i = 0; i < 3 && i < static_cast<int>(elementToRolls.size()); ++i)
        if (ElementToRoll* slot = elementToRolls[i].Get())
            moves.push_back({slot, {X(*slot), static_cast<float>(i - 1) * elementSpacing}});
    for (float elapsed = 0; elapsed < snapDuration;) {
        co_await engine::NextFrame{};
        // Time is added before the easing, so the last pass is capped at 1, where OutElastic
        // returns exactly 1 and the slots land on their targets.
        elapsed += Frame();
        const float eased =
            OutElastic(snapDuration > 0 ? std::min(1.0f, elapsed / snapDuration) : 1);
        for (auto& [slot, fromTo] : moves) {
            engine::ui::RectTransform& rect = slot->RectTransform();
            rect.SetAnchoredPosition(
                {fromTo.first + (fromTo.second - fromTo.first) * eased, rect.AnchoredPosition().y});
            Place(*slot);
        }
        TellCentred();
    }
    _isRolling = false;
}

// ---- FixElementRollUiController ----

void FixElementRollUiController::Init(const std::vector<std::string>& sprites,
                                      ElementRollUiController& row) {
    _sprites = sprites;
    // Subscribes only when the row is a new one, so opening the page again replaces the pictures
    // without adding a second listener.
    if (_elementRollUiController.Get() != &row) {
        _elementRollUiController = &row;
        row.onCurrentElementChange.Add(this, &FixElementRollUiController::OnRowChanged);
    }
}

void FixElementRollUiController::OnRowChanged() {
    if (!image || !_elementRollUiController) return;
    // The row's index is used directly in this list, so both lists must have the same order. The
    // present background stays for -1, for an index beyond this list, such as that of a picture
    // Roll appended, and for an empty name.
    const int32_t index = _elementRollUiController->currentSpriteIndex();
    if (index < 0 || index >= static_cast<int32_t>(_sprites.size()) || _sprites[index].empty())
        return;
    image->SetSprite(_sprites[index]);
}

// ---- ProgressIcon, ProgressIconStateController, CupOnOff ----

void ProgressIcon::Play(const std::string& clip) {
    if (animation && !clip.empty()) animation->Play(clip);
}

// The animated form plays the transition and queues the still state behind it; _isDone is set at
// once, not when the clip ends.
void ProgressIcon::SetDoneState(bool animated) {
    if (animated) {
        Play(doneAnimationClip);
        if (animation && !doneStateClip.empty()) animation->Queue(doneStateClip);
    } else {
        Play(doneStateClip);
    }
    _isDone = true;
}

void ProgressIcon::SetDoingState() {
    Play(doingStateClip);
    _isDone = false;
}

void ProgressIcon::SetToDoState() {
    Play(toDoStateClip);
    _isDone = false;
}

float ProgressIcon::DoneAnimationTime() const {
    return doneAnimationClip.empty() ? 0
                                     : engine::animation::ClipPlayer::ClipLength(doneAnimationClip);
}

// Icons below count are done, the one at count is in progress and later ones are to do. With three
// icons, 1 gives done, doing, to do; -1 gives three to do, and 3 gives three done.
void ProgressIconStateController::Set(int32_t count, bool animate) {
    // Callbacks left from an earlier call could otherwise mark icons done after this call has set
    // them differently.
    _animationSequence.Kill(false);
    _animationSequence = engine::animation::Sequence::Create(*this);
    for (size_t i = 0; i < icons.size(); ++i) {
        ProgressIcon* icon = icons[i].Get();
        if (!icon) continue;
        const int32_t position = static_cast<int32_t>(i);
        if (position > count) {
            icon->SetToDoState();
        } else if (position == count) {
            icon->SetDoingState();
        } else if (!icon->IsDone() && animate) {
            // The icon may be destroyed before its turn, so the callback holds a Ref and checks
            // it. Its done flag stays false until then. With an interval of 0.5, two new icons
            // start at 0 and 0.5 s.
            engine::Ref<ProgressIcon> held = icon;
            _animationSequence.AppendCallback(engine::Callback<void()>(this, position, [held] {
                if (held) held->SetDoneState(true);
            }));
            _animationSequence.AppendInterval(animationInterval);
        } else {
            icon->SetDoneState(false);
        }
    }
}

// Shows each icon as done without animation, after dropping steps that are still waiting.
void ProgressIconStateController::Reset() {
    _animationSequence.Kill(false);
    for (const auto& icon : icons)
        if (icon) icon->SetDoneState(false);
}

void CupOnOff::SetIsDone(bool done) {
    const std::string& clip = done ? doneStateClip : toDoStateClip;
    if (animation && !clip.empty()) animation->Play(clip);
}

// Returns how long the clip runs so that a caller can wait for it, or 0 when nothing was played.
float CupOnOff::DoneAnimated() {
    if (!animation || doneAnimationClip.empty()) return 0;
    animation->Play(doneAnimationClip);
    return engine::animation::ClipPlayer::ClipLength(doneAnimationClip);
}

// ---- ChampionLeagueCupsPage ----

std::string ChampionLeagueCupsPage::CupCounterText(int32_t count, int32_t total) {
    const std::map<std::string, std::string> tags = {
        {"{[CURRENT_CUP_COUNT]}", std::to_string(count)},
        {"{[TOTAL_CUP_COUNT]}", std::to_string(total)}};
    return uiflow::Localize::TranslateWithTags("X_MEGA_CUP_COMPLETED", &tags);
}

void ChampionLeagueCupsPage::OnOpen(const uiflow::Payload& payload) {
    // A payload of another type starts nothing. The parameter is copied because OpeningRoutine
    // reads it in later frames, after this call has returned.
    const auto* param = payload.TryAs<OpenParam>();
    if (!param) return;
    _openParam = *param;
    _opening = OpeningRoutine();
}

// The closing clip is started but not waited for; the road page is opened in the same call, or not
// at all without a road manager.
void ChampionLeagueCupsPage::OnClose(const uiflow::Payload&) {
    if (animation && !closedAnimationClip.empty()) animation->Play(closedAnimationClip);
    TrophyRoadManager* road = RoadScreenManager();
    if (!road) return;
    UIFlowManager::OpenElement(uiflow::UIIds::TrophyRoadPage,
                               uiflow::Payload::Of(TrophyRoadMenu::NewIslandOpenParam{
                                   road->MaxTrophiesGeneratedLevel() - 1}));
}

// The clip name is copied into the coroutine, which may outlive the caller's string. A missing
// player or an empty name ends at once, so an unset clip costs no time.
engine::Task<void> ChampionLeagueCupsPage::PlayAndWait(std::string clip) {
    if (!animation || clip.empty()) co_return;
    animation->Play(clip);
    co_await engine::WaitSeconds(
        std::chrono::duration<double>(engine::animation::ClipPlayer::ClipLength(clip)));
}

// A missing island leaves the name and pictures alone but still updates the counter. The count is
// kept at 0 or above, since the opening passes -1 when no cup is won yet.
void ChampionLeagueCupsPage::ShowCup(const IslandSO* island, int32_t count) {
    if (island) {
        SetCupName(island);
        if (_openParam.showCurrentCup) SetCupImage(island->trophyIcon);
        SetCupBackgroundIllustration(island->trophyBackgroundIllustration);
    }
    if (megaCountCountText)
        megaCountCountText->SetText(CupCounterText(std::max(count, 0), _cycleIslandCount));
}

void ChampionLeagueCupsPage::SetCupName(const IslandSO* island) {
    if (cupTitleText) cupTitleText->Set(island);
}

void ChampionLeagueCupsPage::PrepareUiData() {
    // Cleared before the early return, so a page opened without endless data or an island keeps no
    // values from its last opening.
    _allIslandCupIcons.clear();
    _allIslandBackgroundIllustrations.clear();
    _previousIslandSo = nullptr;
    _currentIslandSo = nullptr;
    _islandDoneCount = 0;
    _cycleIslandCount = 0;
    _cycleRewardId.clear();
    EndlessCycleManager* endless = RoadScreenEndless();
    const GeneratedIsland* island = RoadScreenIsland();
    if (!endless || !island) return;
    // A missing island keeps its place, so that the cups and illustrations stay in step.
    for (const IslandSO* data : endless->IslandDatas()) {
        _allIslandCupIcons.push_back(data ? data->trophyIcon : "");
        _allIslandBackgroundIllustrations.push_back(data ? data->trophyBackgroundIllustration : "");
    }
    _currentIslandSo = island->islandSo();
    _previousIslandSo = endless->PreviousIslandSO();
    const CupsPageAnimState mode = _openParam.animState;
    if (!_previousIslandSo) {
        // The opening shows the previous cup, so the current one stands in when there is none.
        // Only the two modes that follow a won cup report this as an error.
        _previousIslandSo = _currentIslandSo;
        if (mode == CupsPageAnimState::OpenValidIsland || mode == CupsPageAnimState::OpenValidCycle)
            engine::Log::Error(
                "[ChampionLeagueCupsPage.PrepareUiData] No previous island data "
                "found (current island data is used instead",
                LOG_EMITTER);
    }
    // The number of the current island, counted from 0, doubles as the count of cups won in this
    // cycle: on island 2, two are done.
    _islandDoneCount = island->IslandNumber();
    const GeneratedCycle* cycle = endless->CurrentGeneratedCycle().get();
    _cycleIslandCount = cycle ? cycle->TotalIslandCount() : 0;
    int32_t prestige = cycle ? cycle->Prestige() : island->Prestige();
    // On the first island of a new cycle the page still shows the cycle just completed. The
    // very first cup opens no completed cycle: nothing is won yet.
    if (_islandDoneCount == 0 && mode != CupsPageAnimState::OpenFirstCup) {
        // For example, island 0 at prestige 2 becomes three cups done at prestige 1, so the count
        // and the reward belong to the finished cycle.
        _islandDoneCount = 3;
        prestige -= 1;
    }
    _cycleRewardId = endless->GetSerializedRewardFromPrestige(prestige).REWARD_ID;
}

engine::Routine ChampionLeagueCupsPage::OpeningRoutine() {
    co_await engine::NextFrame{};
    PrepareUiData();
    if (elementRollUiController) elementRollUiController->Init(_allIslandCupIcons);
    if (backgroundRollUiController && elementRollUiController)
        backgroundRollUiController->Init(_allIslandBackgroundIllustrations,
                                         *elementRollUiController);
    if (tapToContinueButton) tapToContinueButton->GetSceneObject().SetActive(false);
    DestroyGadgetSlots();
    if (cycleRewardResourceDisplayer) {
        cycleRewardResourceDisplayer->Set(
            _cycleRewardId.empty()
                ? nullptr
                : InventoryResourceFactory::ResourceFromResourceId(_cycleRewardId, 1));
    }
    // Before a win is celebrated the counter starts one cup behind, and AnimEventUpdateMegaCupText
    // brings it up to date: with two done it goes from 1 to 2. When only the roll is left, it
    // shows the full count from the start.
    ShowCup(_previousIslandSo.Get(), _openParam.animState == CupsPageAnimState::RollCups
                                         ? _islandDoneCount
                                         : _islandDoneCount - 1);
    if (cupIconStateController) cupIconStateController->Set(_islandDoneCount - 1, false);
    switch (_openParam.animState) {
        case CupsPageAnimState::OpenFirstCup:
            co_await PlayAndWait(openFirstCupAnimationClip);
            ShowTapButton(&ChampionLeagueCupsPage::OnTapRollWithoutPreparation);
            break;
        case CupsPageAnimState::OpenValidIsland:
            co_await PlayAndWait(openAnimationClip);
            ShowTapButton(&ChampionLeagueCupsPage::OnTapRollWithPreparation);
            break;
        case CupsPageAnimState::OpenValidCycle:
            co_await PlayAndWait(openAnimationClip);
            co_await PlayAndWait(cycleCompleteAnimationClip);
            // The cycle's rewards were granted for the page; it comes back after them to roll.
            RewardManager::AddUIConfigToReopen(
                Id(), uiflow::Payload::Of(OpenParam{CupsPageAnimState::RollCups, false}));
            UIFlowManager::OpenElement(uiflow::UIIds::RewardPage);
            break;
        case CupsPageAnimState::RollCups:
            co_await RollRoutine(true);
            break;
    }
}

void ChampionLeagueCupsPage::ShowTapButton(void (ChampionLeagueCupsPage::*action)()) {
    if (!tapToContinueButton) return;
    _tapAction = action;
    tapToContinueButton->GetSceneObject().SetActive(true);
    // Listeners are cleared first, so a tap runs just the latest action. The button hides itself
    // before the action starts, which keeps a double tap from running it twice.
    tapToContinueButton->onClick.RemoveAll();
    tapToContinueButton->onClick.Add(this, engine::CallbackKey("tap"), [this] {
        if (tapToContinueButton) tapToContinueButton->GetSceneObject().SetActive(false);
        if (_tapAction) (this->*_tapAction)();
    });
}

// Replaces the routine that showed the button; showing it was that routine's last step, so nothing
// is cut off.
void ChampionLeagueCupsPage::OnTapRollWithoutPreparation() { _opening = RollRoutine(false); }

void ChampionLeagueCupsPage::OnTapRollWithPreparation() { _opening = RollRoutine(true); }

void ChampionLeagueCupsPage::OnTapClose() { UIFlowManager::CloseElement(Id()); }

engine::Routine ChampionLeagueCupsPage::RollRoutine(bool withPreparation) {
    if (withPreparation) co_await PlayAndWait(prepareRollAnimationClip);
    const IslandSO* current = _currentIslandSo.Get();
    if (elementRollUiController && current) {
        elementRollUiController->Roll(current->trophyIcon);
        while (elementRollUiController->IsRolling()) co_await engine::NextFrame{};
    }
    // The name changes after the row has stopped, so it does not give the cup away during the
    // roll. The cards are made before the selection clip because AnimEventSpawnFeaturedGadgets can
    // only animate cards that exist.
    if (current) SetCupName(current);
    SpawnFeaturedGadgets();
    co_await PlayAndWait(selectCupAnimationClip);
    ShowTapButton(&ChampionLeagueCupsPage::OnTapClose);
}

void ChampionLeagueCupsPage::DestroyGadgetSlots() {
    for (const engine::Ref<EquipmentSlotUI>& slot : _instantiatedEquipmentSlotUis) {
        if (!slot) continue;
        engine::SceneObject& card = slot->GetSceneObject();
        // Out of the holder's layout now; the destruction itself waits for the frame's end.
        card.GetTransform().SetParent(nullptr);
        engine::Object::Destroy(&card);
    }
    _instantiatedEquipmentSlotUis.clear();
}

void ChampionLeagueCupsPage::SpawnFeaturedGadgets() {
    // Old cards go first, so a repeated call does not pile them up.
    DestroyGadgetSlots();
    const GeneratedIsland* island = RoadScreenIsland();
    const IslandSO* islandSo = island ? island->islandSo() : nullptr;
    if (!islandSo || !featuredGadgetTemplate || !cupFeaturedGadgetHolder) return;
    for (const auto& gadget : islandSo->FeaturedGadgetsToDisplay()) {
        if (!gadget) continue;
        engine::SceneObject& card = engine::SceneObject::Instantiate(
            featuredGadgetTemplate->GetSceneObject(), cupFeaturedGadgetHolder.Get());
        card.SetActive(true);
        auto* slot = card.GetComponent<EquipmentSlotUI>();
        if (!slot) continue;
        slot->SetEquipment(gadget, true);
        slot->ForceUnlocked(true, true);
        _instantiatedEquipmentSlotUis.emplace_back(slot);
    }
}

// Repeats the opening with the counts of the last PrepareUiData: text and icons go back one cup,
// then the clip and the tap follow as in the OpenValidIsland mode.
void ChampionLeagueCupsPage::DebugOpenAnimationSequence() {
    if (megaCountCountText)
        megaCountCountText->SetText(
            CupCounterText(std::max(_islandDoneCount - 1, 0), _cycleIslandCount));
    if (cupIconStateController) cupIconStateController->Set(_islandDoneCount - 1, false);
    _opening = DebugOpenRoutine();
}

engine::Routine ChampionLeagueCupsPage::DebugOpenRoutine() {
    co_await PlayAndWait(openAnimationClip);
    ShowTapButton(&ChampionLeagueCupsPage::OnTapRollWithPreparation);
}

void ChampionLeagueCupsPage::AnimEventSpawnFeaturedGadgets() {
    float delay = 0;
    for (const engine::Ref<EquipmentSlotUI>& slot : _instantiatedEquipmentSlotUis) {
        if (!slot) continue;
        engine::Transform& transform = slot->GetTransform();
        // Set at once on each card, so those waiting for their delay are not seen early. With an
        // interval of 0.1 the cards pop in at 0, 0.1 and 0.2 s; a destroyed card takes no turn.
        transform.SetLocalScale({0, 0, 0});
        auto pop =
            engine::animation::Tweens::LocalScale(transform, {1, 1, 1}, equipmentSlotSpawnDuration);
        pop.SetEase(engine::animation::Ease::OutBack);
        auto sequence = engine::animation::Sequence::Create(slot->GetSceneObject());
        if (delay > 0) sequence.AppendInterval(delay);
        sequence.Append(std::move(pop));
        delay += equipmentSlotSpawnInterval;
    }
}

// Builds on the opening's Set with a count one lower: with two done, icon 0 is already done, icon
// 1 plays its animation and icon 2 becomes the one in progress.
void ChampionLeagueCupsPage::AnimEventUpdateMegaCupIcon() {
    if (cupIconStateController) cupIconStateController->Set(_islandDoneCount, true);
}

void ChampionLeagueCupsPage::AnimEventUpdateMegaCupText() {
    if (megaCountCountText)
        megaCountCountText->SetText(CupCounterText(_islandDoneCount, _cycleIslandCount));
}

void ChampionLeagueCupsPage::SetCupImage(const std::string& sprite) {
    if (currentCupImage && !sprite.empty()) currentCupImage->SetSprite(sprite);
}

void ChampionLeagueCupsPage::SetCupBackgroundIllustration(const std::string& sprite) {
    if (currentBackgroundIllustrationImage && !sprite.empty())
        currentBackgroundIllustrationImage->SetSprite(sprite);
}

// ---- Registration ----

REGISTER_TYPE(ElementToRoll, engine::Behaviour) {
    type.Field("iconImage", &ElementToRoll::iconImage, engine::Optional);
    type.Field("holderTransform", &ElementToRoll::holderTransform, engine::Optional);
    type.Field("holderBaseScale", &ElementToRoll::holderBaseScale);
    type.Field("holderBaseLocalPosition", &ElementToRoll::holderBaseLocalPosition);
}

REGISTER_TYPE(ElementRollUiController, engine::Behaviour) {
    using R = ElementRollUiController;
    // Order matters here: slot 1 receives the final picture, and slots 0 and 2 settle to its left
    // and right.
    type.Field("elementToRolls", &R::elementToRolls);
    type.Field("elementSpacing", &R::elementSpacing);
    type.Field("outLimit", &R::outLimit);
    type.Field("duration", &R::duration);
    type.Field("speedCurve", &R::speedCurve);
    type.Field("speedMultiplier", &R::speedMultiplier);
    type.Field("xPositionToScaleCurve", &R::xPositionToScaleCurve);
    type.Field("xPositionToYPositionCurve", &R::xPositionToYPositionCurve);
    type.Field("snapLimit", &R::snapLimit);
    type.Field("snapDuration", &R::snapDuration);
    type.Method("DebugAnimateRoll", &R::DebugAnimateRoll);
}

REGISTER_TYPE(FixElementRollUiController, engine::Behaviour) {
    type.Field("image", &FixElementRollUiController::image, engine::Optional);
}

REGISTER_TYPE(ProgressIcon, engine::Behaviour) {
    type.Field("animation", &ProgressIcon::animation, engine::Optional);
    type.Field("toDoStateClip", &ProgressIcon::toDoStateClip);
    type.Field("doneAnimationClip", &ProgressIcon::doneAnimationClip);
    type.Field("doneStateClip", &ProgressIcon::doneStateClip);
    type.Field("doingStateClip", &ProgressIcon::doingStateClip);
}

REGISTER_TYPE(ProgressIconStateController, engine::Behaviour) {
    // An icon's place in the list is compared with the count, so the list has to follow the order
    // in which cups are won.
    type.Field("icons", &ProgressIconStateController::icons);
    type.Field("animationInterval", &ProgressIconStateController::animationInterval);
}

REGISTER_TYPE(CupOnOff, engine::Behaviour) {
    type.Field("animation", &CupOnOff::animation, engine::Optional);
    type.Field("toDoStateClip", &CupOnOff::toDoStateClip);
    type.Field("doneAnimationClip", &CupOnOff::doneAnimationClip);
    type.Field("doneStateClip", &CupOnOff::doneStateClip);
}

REGISTER_TYPE(ChampionLeagueCupsPage::CupsPageAnimState) {
    using S = ChampionLeagueCupsPage::CupsPageAnimState;
    type.Value("OpenFirstCup", S::OpenFirstCup);
    type.Value("OpenValidIsland", S::OpenValidIsland);
    type.Value("OpenValidCycle", S::OpenValidCycle);
    type.Value("RollCups", S::RollCups);
}

REGISTER_TYPE(ChampionLeagueCupsPage, uiflow::AUIFlowBehaviour) {
    using P = ChampionLeagueCupsPage;
    // References marked Optional are checked for null before the page uses them, so a layout may
    // leave them out; clip names are checked for being empty instead.
    type.Field("cupTitleText", &P::cupTitleText, engine::Optional);
    type.Field("cycleRewardResourceDisplayer", &P::cycleRewardResourceDisplayer, engine::Optional);
    type.Field("featuredGadgetTemplate", &P::featuredGadgetTemplate, engine::Optional);
    type.Field("cupFeaturedGadgetHolder", &P::cupFeaturedGadgetHolder, engine::Optional);
    type.Field("elementRollUiController", &P::elementRollUiController, engine::Optional);
    type.Field("backgroundRollUiController", &P::backgroundRollUiController, engine::Optional);
    type.Field("megaCountCountText", &P::megaCountCountText, engine::Optional);
    type.Field("cupIconStateController", &P::cupIconStateController, engine::Optional);
    type.Field("tapToContinueButton", &P::tapToContinueButton, engine::Optional);
    type.Field("currentCupImage", &P::currentCupImage, engine::Optional);
    type.Field("currentBackgroundIllustrationImage", &P::currentBackgroundIllustrationImage,
               engine::Optional);
    type.Field("animation", &P::animation, engine::Optional);
    type.Field("openFirstCupAnimationClip", &P::openFirstCupAnimationClip);
    type.Field("openAnimationClip", &P::openAnimationClip);
    type.Field("cycleCompleteAnimationClip", &P::cycleCompleteAnimationClip);
    type.Field("prepareRollAnimationClip", &P::prepareRollAnimationClip);
    type.Field("selectCupAnimationClip", &P::selectCupAnimationClip);
    type.Field("closedAnimationClip", &P::closedAnimationClip);
    type.Field("equipmentSlotSpawnDuration", &P::equipmentSlotSpawnDuration);
    type.Field("equipmentSlotSpawnInterval", &P::equipmentSlotSpawnInterval);
    // Registered by name because the routines above do not call these themselves.
    type.Method("AnimEventSpawnFeaturedGadgets", &P::AnimEventSpawnFeaturedGadgets);
    type.Method("AnimEventUpdateMegaCupIcon", &P::AnimEventUpdateMegaCupIcon);
    type.Method("AnimEventUpdateMegaCupText", &P::AnimEventUpdateMegaCupText);
    type.Method("DebugOpenAnimationSequence", &P::DebugOpenAnimationSequence);
}

}  // namespace game
