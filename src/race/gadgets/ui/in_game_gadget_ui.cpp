/*
 * Drives the in-race gadget widget: use count, infinity sign, lock, boost marks and gauge clips.
 * The game-wide bus supplies the figures component and the use-count-over notice, while the
 * followed player's own bus supplies the gadget's start and its bonus enters and exits.
 * OnCompetitorInit sets the widget up for a gadget, then bonus events and gauge callbacks change
 * it. The previous and current pairs of use count and boost index let OnGaugeKeep take back the
 * last bonus exit. Init must come first, because it hides the groups and records the deactivated
 * bar's resting offset.
 */
#include "race/gadgets/ui/in_game_gadget_ui.h"

#include <cmath>

#include "core/events/event_bus.h"
#include "engine/animation/animator.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/text/number_format.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "race/gadgets/behaviour/gadget_behaviour.h"
#include "race/gadgets/behaviour/gadget_conditions.h"
#include "race/gadgets/ui/deterministic_gauge_bar.h"
#include "race/gadgets/ui/graphics_gadget_behaviour_ui.h"
#include "race/runtime/characters/gadget_ui_events.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/characters/race_lookups.h"
#include "race/runtime/hud/gadget_stacking_ui.h"
#include "race/runtime/race_manager.h"
#include "race/simulation/core/competitor.h"
#include "race/simulation/gadgets/gadget_events.h"
#include "race/simulation/gadgets/gadget_extra_data.h"
#include "race/simulation/gadgets/gadget_initializers.h"
#include "race/simulation/gadgets/gadget_state_machine_data.h"
#include "ui/widgets/state_reset.h"

namespace game {

using deterministic::GadgetStateMachineType;

REGISTER_TYPE(InGameGadgetUI, engine::Behaviour) {
    using W = InGameGadgetUI;
    type.Field("_attachToPlayer", &W::_attachToPlayer);
    type.Field("_commonGadgetEffects", &W::_commonGadgetEffects);
    type.Field("_updateCountEffects", &W::_updateCountEffects);
    type.Field("_useCountOverEffects", &W::_useCountOverEffects);
    type.Field("_prevUseCountText", &W::_prevUseCountText, engine::FieldFlags::Optional);
    type.Field("_useCountText", &W::_useCountText);
    type.Field("_infinityCanvasGroup", &W::_infinityCanvasGroup);
    type.Field("_lockCanvasGroup", &W::_lockCanvasGroup);
    type.Field("_useCountCanvasGroup", &W::_useCountCanvasGroup);
    type.Field("_deactivatedBar", &W::_deactivatedBar, engine::FieldFlags::Optional);
    type.Field("gadgetStackingUI", &W::gadgetStackingUI, engine::FieldFlags::Optional);
    type.Field("_allCanvasGroups", &W::_allCanvasGroups);
    type.Field("_stateResetter", &W::_stateResetter, engine::FieldFlags::Optional);
    type.Field("_gaugeBar", &W::_gaugeBar);
    type.Field("_boostSpeeds", &W::_boostSpeeds);
    type.Field("_lockAnimation", &W::_lockAnimation, engine::FieldFlags::Optional);
    type.Field("_lockStart", &W::_lockStart);
    type.Field("_lockEnd", &W::_lockEnd);
    type.Field("_lockHidden", &W::_lockHidden);
    type.Field("_gaugeAnimation", &W::_gaugeAnimation, engine::FieldFlags::Optional);
    type.Field("_gaugeInit", &W::_gaugeInit);
    type.Field("_gaugeEnter", &W::_gaugeEnter);
    type.Field("_gaugeExit", &W::_gaugeExit);
    type.Field("_gaugeBoostEnter", &W::_gaugeBoostEnter);
    type.Field("_gaugeBoostExit", &W::_gaugeBoostExit);
    type.Field("_gaugeMalusEnter", &W::_gaugeMalusEnter);
    type.Field("_gaugeMalusExit", &W::_gaugeMalusExit);
    type.Field("_gaugeChargeEnter", &W::_gaugeChargeEnter);
    type.Field("_gaugeChargeExit", &W::_gaugeChargeExit);
}

namespace {

void SetAlpha(const engine::Ref<engine::ui::CanvasGroup>& group, float alpha) {
    if (engine::ui::CanvasGroup* canvas = group.Get()) canvas->SetAlpha(alpha);
}

// An empty clip name is skipped, so whatever the player is running carries on.
void Play(const engine::Ref<engine::animation::ClipPlayer>& player, const std::string& clip) {
    if (engine::animation::ClipPlayer* target = player.Get(); target && !clip.empty()) {
        target->Play(clip);
    }
}

}  // namespace

// Init runs here without a character, so a caller wanting to supply its own must call Init
// earlier; once initialised, later calls return at once.
void InGameGadgetUI::Awake() {
    Init();
    if (events::EventBus* bus = GameEventBus()) {
        bus->AddListener(this, &InGameGadgetUI::OnCharactersSetup);
    }
    // Each gauge callback holds one handler, so these assignments replace any handler set before.
    if (DeterministicGaugeBar* gauge = _gaugeBar.Get()) {
        gauge->OnGaugeKeep = {this, &InGameGadgetUI::OnGaugeKeep};
        gauge->OnGaugeEnter = {this, &InGameGadgetUI::OnGaugeEnter};
        gauge->OnGaugeExit = {this, &InGameGadgetUI::OnGaugeExit};
        gauge->OnGaugeBoostEnter = {this, &InGameGadgetUI::OnGaugeBoostEnter};
        gauge->OnGaugeBoostExit = {this, &InGameGadgetUI::OnGaugeBoostExit};
        gauge->OnGaugeMalusEnter = {this, &InGameGadgetUI::OnGaugeMalusEnter};
        gauge->OnGaugeMalusExit = {this, &InGameGadgetUI::OnGaugeMalusExit};
        gauge->OnGaugeChargeEnter = {this, &InGameGadgetUI::OnGaugeChargeEnter};
        gauge->OnGaugeChargeExit = {this, &InGameGadgetUI::OnGaugeChargeExit};
    }
}

void InGameGadgetUI::Start() {
    // A page made after the race was set up takes the race as it is, after its gauge did.
    if (_deterministicCharacter) return;
    RaceManager* race = FindRaceManager();
    Character* player = race ? race->Player() : nullptr;
    if (!player) return;
    // The event is built locally and handed straight to the handler, not dispatched, so other
    // listeners do not see a second setup.
    CharactersSetupEvent setup;
    setup.player = player;
    OnCharactersSetup(setup);
    // Must follow OnCharactersSetup, since OnCompetitorInit passes the followed character to the
    // stacking arrows. If there is no past start to replay, the listener just added receives the
    // coming one.
    if (auto start = LastGadgetStart(*player)) OnCompetitorInit(*start);
}

void InGameGadgetUI::Init(Character* character) {
    if (_isInit) return;
    _character = character ? character : GetComponentInParent<Character>();
    // Captured before the widget is used, because OnCompetitorInit restores the bar to this offset
    // for each new gadget.
    if (_deactivatedBar) _deactivatedBarOffsetMax = _deactivatedBar->OffsetMax();
    // The widget stays hidden until OnCompetitorInit finds gadget data and raises these groups.
    for (const auto& group : _allCanvasGroups) SetAlpha(group, 0);
    if (events::EventBus* bus = GameEventBus()) {
        bus->AddListener(this, &InGameGadgetUI::OnActivateGadgetUI, true);
        bus->AddListener(this, &InGameGadgetUI::OnUseCountOver);
    }
    _isInit = true;
}

void InGameGadgetUI::OnDestroy() {
    if (events::EventBus* bus = GameEventBus()) {
        bus->RemoveListener(this, &InGameGadgetUI::OnActivateGadgetUI);
        bus->RemoveListener(this, &InGameGadgetUI::OnUseCountOver);
        bus->RemoveListener(this, &InGameGadgetUI::OnCharactersSetup);
    }
    Unfollow();
}

// Does nothing when nobody is followed. The reference itself is kept; OnCharactersSetup overwrites
// it with the next player.
void InGameGadgetUI::Unfollow() {
    Character* followed = _deterministicCharacter.Get();
    if (!followed) return;
    events::EventBus& bus = followed->EventBus();
    bus.RemoveListener(this, &InGameGadgetUI::OnBonusEnter);
    bus.RemoveListener(this, &InGameGadgetUI::OnBonusExit);
    bus.RemoveListener(this, &InGameGadgetUI::OnCompetitorInit);
}

// With _attachToPlayer set, the event must concern this widget's own character. In either case the
// racer must be the player, so an event without a character changes nothing.
void InGameGadgetUI::OnActivateGadgetUI(ActivateGadgetUIEvent& event) {
    if (_attachToPlayer && !event.IsSameCharacter(_character.Get())) return;
    const Character* racer = event.character.Get();
    if (racer && racer->isPlayer) _graphicsGadgetBehaviourUI = event.graphicsGadgetBehaviourUI;
}

void InGameGadgetUI::OnCharactersSetup(CharactersSetupEvent event) {
    Character* player = event.player.Get();
    if (!player) return;
    // Dropping the old subscriptions first keeps a repeated setup of the same player from
    // registering the handlers twice. A setup without a player returns earlier and leaves the
    // current one followed.
    Unfollow();
    events::EventBus& bus = player->EventBus();
    bus.AddListener(this, &InGameGadgetUI::OnBonusEnter);
    bus.AddListener(this, &InGameGadgetUI::OnBonusExit);
    bus.AddListener(this, &InGameGadgetUI::OnCompetitorInit);
    _deterministicCharacter = player;
}

// Hidden means there is nothing to show at all. Unlimited uses, being negative, also pass the
// below-1 test, so such a gadget needs a distance, a duration, charge depletion or a remove-speed
// state to be visible: a distance of 30 is enough.
bool InGameGadgetUI::IsHiddenUIGadget() const {
    const GraphicsGadgetBehaviourUI* figures = _graphicsGadgetBehaviourUI.Get();
    if (!figures) return true;
    return figures->MaxUseCount() < 1 && figures->MaxDistance() <= 0 &&
           figures->MaxDuration() <= 0 && !figures->IsDepletionCharge() && !_hasRemoveSpeedState;
}

void InGameGadgetUI::OnCompetitorInit(deterministic::CompetitorInitEvent& event) {
    // The reset comes first so that the gauge clip and the settings below are applied on top of
    // it.
    if (pellwick::statereset::StateResetter* resetter = _stateResetter.Get())
        resetter->ResetStates();
    PlayGauge(_gaugeInit);
    const auto data =
        event.competitorData
            ? event.competitorData->TryGetData<deterministic::GadgetStateMachineData>()
            : nullptr;
    if (!data) return;
    const bool stack = data->Type == GadgetStateMachineType::Stack;
    _isBoostGadget = data->Type == GadgetStateMachineType::Boost;
    ShowBoostMarks(0);
    int32_t start = 0;
    int32_t maximum = 0;
    std::shared_ptr<deterministic::StackGadgetStateMachineExtraData> stacks;
    // Other gadget types, or a stack without its extra data, give the arrows a start and maximum
    // of 0.
    if (stack &&
        data->TryGetExtraData(deterministic::GadgetStateMachineRemoteLink::Stack, stacks)) {
        start = stacks->StartStackCount();
        maximum = stacks->MaxStackCount();
    }
    if (GadgetStackingUI* arrows = gadgetStackingUI.Get()) {
        arrows->Init(_deterministicCharacter.Get(), maximum, start);
    }
    // Equal values mean there is no exit to take back yet, and a bonus exit that reports this same
    // count is ignored.
    _previousUseCount = _currentUseCount = event.initUseCount;
    // Everything is shown first, then the parts this gadget lacks are hidden below.
    for (const auto& group : _allCanvasGroups) SetAlpha(group, 1);
    // A negative count stands for unlimited uses. Joined with an infinite bonus distance it hides
    // the widget, except for a stack gadget, which still has its arrows to show.
    if (event.initUseCount < 0) {
        if (std::isinf(event.bonusDistance) && event.bonusDistance > 0 && !stack) {
            // Neither uses nor distance: the gadget has no widget.
            for (const auto& group : _allCanvasGroups) SetAlpha(group, 0);
            return;
        }
        if (_useCountText) _useCountText->SetText("");
        SetAlpha(_infinityCanvasGroup, 1);
    } else {
        SetAlpha(_infinityCanvasGroup, 0);
        if (_useCountText) _useCountText->SetText(engine::FormatInteger(event.initUseCount));
    }
    SetAlpha(_lockCanvasGroup, 0);
    if (_deactivatedBar) _deactivatedBar->SetOffsetMax(_deactivatedBarOffsetMax);
    // A loading gadget starts locked, and the gauge calls EndLock once its charge is full. The
    // return keeps the hidden-lock clip below from replacing the one just started.
    if (data->Type == GadgetStateMachineType::Loading) {
        Play(_lockAnimation, _lockStart);
        SetAlpha(_lockCanvasGroup, 1);
        if (DeterministicGaugeBar* gauge = _gaugeBar.Get()) {
            gauge->OnChargeRatioFull = {this, &InGameGadgetUI::EndLock};
        }
        return;
    }
    Play(_lockAnimation, _lockHidden);
    if (data->Type == GadgetStateMachineType::Boost) {
        _previousBoostIndex = 0;
        _currentBoostIndex = 0;
        ShowBoostMarks(0);
    }
}

void InGameGadgetUI::EndLock() {
    Play(_lockAnimation, _lockEnd);
    SetAlpha(_lockCanvasGroup, 0);
    if (DeterministicGaugeBar* gauge = _gaugeBar.Get()) {
        // Clears the callback only while it is still this handler, so one that somebody else has
        // installed since survives. Clearing it also makes the unlock happen once per loading
        // gadget.
        if (gauge->OnChargeRatioFull ==
            DeterministicGaugeBar::Action(this, &InGameGadgetUI::EndLock)) {
            gauge->OnChargeRatioFull = DeterministicGaugeBar::Action();
        }
    }
}

void InGameGadgetUI::ShowBoostMarks(int32_t count) {
    // One widget serves every gadget: only a boost gadget shows its steps.
    if (!_isBoostGadget) count = 0;
    // With three marks, a count of 2 lights the first two and darkens the third; a count above the
    // number of marks lights them all.
    for (size_t i = 0; i < _boostSpeeds.size(); ++i) {
        if (engine::SceneObject* mark = _boostSpeeds[i].Get()) mark->SetActive(int32_t(i) < count);
    }
}

// The index rises for every kind of gadget, but ShowBoostMarks lights marks for a boost gadget
// alone.
void InGameGadgetUI::OnBonusEnter(deterministic::GadgetBonusSpeedEnterEvent&) {
    ++_currentBoostIndex;
    ShowBoostMarks(_currentBoostIndex);
}

void InGameGadgetUI::OnBonusExit(deterministic::GadgetBonusSpeedExitEvent& event) {
    // From a start of 3, an exit reporting 3 is dropped, while one reporting 2 goes on and leaves
    // previous 3 and current 2.
    if (event.defaultUseCount == _previousUseCount) return;
    UpdateDeterministicUseCount(true, event.defaultUseCount);
    // Runs after the count update on purpose: if that update's first effect is now playing,
    // UseCountOver holds back its own effects.
    if (event.defaultUseCount == 0) UseCountOver();
    // Saved for OnGaugeKeep. The marks are not redrawn here, so they stay lit until the next enter
    // or keep.
    _previousBoostIndex = _currentBoostIndex;
    _currentBoostIndex = 0;
}

void InGameGadgetUI::UpdateDeterministicUseCount(bool playEffects, int32_t count) {
    SetAlpha(_useCountCanvasGroup, 1);
    SetAlpha(_lockCanvasGroup, 0);
    // Unlimited uses return before the stored counts and the previous text are touched.
    if (count < 0) {
        if (_useCountText) _useCountText->SetText("");
        SetAlpha(_infinityCanvasGroup, 1);
        return;
    }
    // The old text has to be copied before the new count overwrites it; OnGaugeKeep reads it back.
    if (_prevUseCountText && _useCountText) _prevUseCountText->SetText(_useCountText->GetText());
    SetAlpha(_infinityCanvasGroup, 0);
    _previousUseCount = _currentUseCount;
    _currentUseCount = count;
    if (_useCountText) _useCountText->SetText(engine::FormatInteger(count));
    if (playEffects) _updateCountEffects.Trigger();
}

void InGameGadgetUI::UpdateUseCount(bool playEffects) {
    const GraphicsGadgetBehaviourUI* figures = _graphicsGadgetBehaviourUI.Get();
    const GadgetBehaviour* behaviour = figures ? figures->GetGadgetBehaviour() : nullptr;
    const GadgetBehaviourData* data = behaviour ? behaviour->GetGadgetBehaviourData() : nullptr;
    const int32_t used = data ? data->currentUseCount : 0;
    // Shows what is left: a maximum of 3 with 1 used gives 2. Without figures the maximum counts
    // as 0.
    UpdateUseCount(playEffects, (figures ? figures->MaxUseCount() : 0) - used);
}

// Changes texts and groups but not the stored previous and current counts, unlike
// UpdateDeterministicUseCount. Unlimited is judged by the maximum, not by the count passed in.
void InGameGadgetUI::UpdateUseCount(bool playEffects, int32_t count) {
    SetAlpha(_useCountCanvasGroup, 1);
    SetAlpha(_lockCanvasGroup, 0);
    const GraphicsGadgetBehaviourUI* figures = _graphicsGadgetBehaviourUI.Get();
    if (figures && figures->MaxUseCount() < 0) {
        if (_useCountText) _useCountText->SetText("");
        SetAlpha(_infinityCanvasGroup, 1);
        return;
    }
    if (_prevUseCountText && _useCountText) _prevUseCountText->SetText(_useCountText->GetText());
    SetAlpha(_infinityCanvasGroup, 0);
    if (_useCountText) _useCountText->SetText(engine::FormatInteger(count));
    if (playEffects) _updateCountEffects.Trigger();
}

void InGameGadgetUI::OnUseCountOver(UseCountOverEvent) { UseCountOver(); }

// Needs the figures component received through OnActivateGadgetUI; without it, or for a racer
// other than the player, nothing plays.
void InGameGadgetUI::UseCountOver() {
    const GraphicsGadgetBehaviourUI* figures = _graphicsGadgetBehaviourUI.Get();
    const GadgetBehaviour* behaviour = figures ? figures->GetGadgetBehaviour() : nullptr;
    const GadgetBehaviourData* data = behaviour ? behaviour->GetGadgetBehaviourData() : nullptr;
    const Character* racer = data ? data->character.Get() : nullptr;
    if (!racer || !racer->isPlayer) return;
    // Looks at the first effect of the list alone to tell whether the count change is still being
    // shown.
    if (!_updateCountEffects.effects.empty() && _updateCountEffects.effects.front() &&
        _updateCountEffects.effects.front()->IsPlaying()) {
        return;
    }
    _useCountOverEffects.Trigger();
}

// Undoes the last bonus exit when the gauge carries on. After an exit that took 3 uses to 2 with
// boost index 1, the text and count return to 3 and the index becomes 2. The index is assigned,
// not incremented, so an enter that arrived in between is not counted twice.
void InGameGadgetUI::OnGaugeKeep() {
    if (_useCountText && _prevUseCountText) _useCountText->SetText(_prevUseCountText->GetText());
    _currentUseCount = _previousUseCount;
    _currentBoostIndex = _previousBoostIndex + 1;
    ShowBoostMarks(_currentBoostIndex);
    // Both effect lists and the running clips are stopped, since they would go on showing a use
    // that has been taken back.
    _useCountOverEffects.Stop();
    _updateCountEffects.Stop();
    if (_gaugeAnimation) _gaugeAnimation->Stop();
    if (_lockAnimation) _lockAnimation->Stop();
}

void InGameGadgetUI::PlayGauge(const std::string& clip) {
    // Recorded even when the clip is empty or there is no player to run it.
    _currentGaugeClip = clip;
    Play(_gaugeAnimation, clip);
}

}  // namespace game
