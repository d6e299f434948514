/*
 * Turns the gadget events of the player's character into a fill ratio, which is drawn by moving
 * the right edge of the bars. `OnCharactersSetup` resets the state and follows the new player;
 * from then on the character's event bus drives `DeterministicGaugeBar`. The enter handlers first
 * end the running routine, then store a start distance, start ratio and total distance, which
 * `BarUpdate` evaluates once a frame through `ProcessRatio`. The displayers at the end work from
 * live gadget values instead: `Init` must come before `LaunchProgressBar`, and the subclass picks
 * the routine that moves the bar.
 */
#include "race/gadgets/ui/deterministic_gauge_bar.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/events/event_bus.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/async/scheduler.h"
#include "engine/base/numeric.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "race/gadgets/behaviour/gadget_behaviour.h"
#include "race/gadgets/behaviour/gadget_behaviours_manager.h"
#include "race/gadgets/ui/graphics_gadget_behaviour_ui.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/characters/race_lookups.h"
#include "race/runtime/race_manager.h"
#include "race/runtime/track/deterministic_character_movement.h"
#include "race/simulation/core/competitor.h"
#include "race/simulation/gadgets/gadget_events.h"
#include "race/simulation/gadgets/gadget_extra_data.h"
#include "race/simulation/gadgets/gadget_initializers.h"
#include "race/simulation/gadgets/gadget_state_machine_data.h"

namespace game {

using deterministic::GadgetStateMachineType;

REGISTER_TYPE(DeterministicTerrainToSprite) {
    type.Field("terrain", &DeterministicTerrainToSprite::terrain);
    type.Field("sprite", &DeterministicTerrainToSprite::sprite);
}

// The optional references may be empty: the code tests them before use or passes them to
// `SetAlpha`, which skips a null group. `Awake` tries to find two of the canvases itself.
REGISTER_TYPE(DeterministicGaugeBar, engine::Behaviour) {
    using G = DeterministicGaugeBar;
    type.Field("bar", &G::bar);
    type.Field("barCanvas", &G::barCanvas, engine::FieldFlags::Optional);
    type.Field("disabledBar", &G::disabledBar, engine::FieldFlags::Optional);
    type.Field("disabledBarCanvas", &G::disabledBarCanvas, engine::FieldFlags::Optional);
    type.Field("chargingBar", &G::chargingBar, engine::FieldFlags::Optional);
    type.Field("chargingBarCanvas", &G::chargingBarCanvas, engine::FieldFlags::Optional);
    type.Field("_terrainToSprites", &G::_terrainToSprites);
    type.Field("_terrainImage", &G::_terrainImage, engine::FieldFlags::Optional);
}

// The inset is stored negated as the x of the bar's upper right offset. For a bar 200 wide at
// ratio 0.25, `SetRatio` passes 150 and the offset becomes -150; y is left as it was.
void SetBarRightInset(engine::ui::RectTransform& bar, float inset) {
    glm::vec2 offset = bar.OffsetMax();
    offset.x = -inset;
    bar.SetOffsetMax(offset);
}

std::shared_ptr<deterministic::CompetitorInitEvent> LastGadgetStart(const Character& racer) {
    auto* gadgets = RunningManager<GadgetBehavioursManager>();
    const deterministic::CompetitorInitEvent* start =
        gadgets ? gadgets->LastCompetitorInit(racer) : nullptr;
    // The result is null when there is no manager or no recorded start, so callers must test it.
    return start ? std::make_shared<deterministic::CompetitorInitEvent>(*start) : nullptr;
}

namespace {

void SetAlpha(const engine::Ref<engine::ui::CanvasGroup>& group, float alpha) {
    if (engine::ui::CanvasGroup* canvas = group.Get()) canvas->SetAlpha(alpha);
}

void Call(const DeterministicGaugeBar::Action& action) {
    if (action) action();
}

}  // namespace

void DeterministicGaugeBar::Awake() {
    if (!barCanvas && bar)
        barCanvas = bar->GetSceneObject().GetComponent<engine::ui::CanvasGroup>();
    if (!chargingBarCanvas && chargingBar) {
        chargingBarCanvas = chargingBar->GetComponentInParent<engine::ui::CanvasGroup>();
    }
    // The width has to be read before `OnCharactersSetup` can run below, because that handler
    // already uses it to empty the bars.
    _width = bar ? bar->Size().x : 0;
    if (events::EventBus* bus = GameEventBus()) {
        bus->AddListener(this, &DeterministicGaugeBar::OnCharactersSetup);
    }
    // A page made after the race was set up takes the race as it is.
    RaceManager* race = FindRaceManager();
    if (Character* player = race ? race->Player() : nullptr) {
        CharactersSetupEvent setup;
        setup.player = player;
        OnCharactersSetup(setup);
        // The gadget start is replayed after the setup handler, which would otherwise wipe the
        // chained distance that `OnCompetitorInit` stores.
        if (auto start = LastGadgetStart(*player)) OnCompetitorInit(*start);
    }
}

void DeterministicGaugeBar::OnDestroy() {
    if (events::EventBus* bus = GameEventBus()) {
        bus->RemoveListener(this, &DeterministicGaugeBar::OnCharactersSetup);
    }
    Unfollow();
    // Stopping the routine directly, not through `KillBarUpdate`, means that no exit callback runs
    // while the widget is being destroyed.
    _barUpdate.Stop();
}

const std::string& DeterministicGaugeBar::TerrainSprite() const {
    static const std::string none;
    const engine::ui::Image* image = _terrainImage.Get();
    return image ? image->SpriteName() : none;
}

// Takes the ratio as given, without clamping; `ProcessRatio` clamps its own result before it calls
// this.
void DeterministicGaugeBar::SetRatio(float ratio) {
    _ratio = ratio;
    const float inset = (1 - ratio) * _width;
    if (bar) SetBarRightInset(*bar, inset);
    if (chargingBar) SetBarRightInset(*chargingBar, inset);
    if (_updateDisabledBar && disabledBar) SetBarRightInset(*disabledBar, inset);
}

void DeterministicGaugeBar::Follow(Character* character) {
    // Dropping the former character first keeps the handlers from being registered twice or left
    // on an old bus.
    Unfollow();
    _character = character;
    // With a null character the movement reference is emptied too, so `Progress` returns 0.
    _characterMovement = character ? character->deterministicCharacterMovement
                                   : engine::Ref<DeterministicCharacterMovement>();
    if (!character) return;
    events::EventBus& bus = character->EventBus();
    bus.AddListener(this, &DeterministicGaugeBar::OnBonusEnter);
    bus.AddListener(this, &DeterministicGaugeBar::OnBonusExit);
    bus.AddListener(this, &DeterministicGaugeBar::OnCompetitorInit);
    bus.AddListener(this, &DeterministicGaugeBar::OnChargeTransferEnter);
    bus.AddListener(this, &DeterministicGaugeBar::OnChargeTransferExit);
    bus.AddListener(this, &DeterministicGaugeBar::OnCharged);
}

// Must mirror the list in `Follow`: a handler added there and not removed here would stay
// registered on the character's bus. `_character` itself is kept, so a caller that is done with it
// has to reset it.
void DeterministicGaugeBar::Unfollow() {
    Character* character = _character.Get();
    if (!character) return;
    events::EventBus& bus = character->EventBus();
    bus.RemoveListener(this, &DeterministicGaugeBar::OnBonusEnter);
    bus.RemoveListener(this, &DeterministicGaugeBar::OnBonusExit);
    bus.RemoveListener(this, &DeterministicGaugeBar::OnCompetitorInit);
    bus.RemoveListener(this, &DeterministicGaugeBar::OnChargeTransferEnter);
    bus.RemoveListener(this, &DeterministicGaugeBar::OnChargeTransferExit);
    bus.RemoveListener(this, &DeterministicGaugeBar::OnCharged);
}

void DeterministicGaugeBar::OnCharactersSetup(CharactersSetupEvent event) {
    Unfollow();
    _character.Reset();
    SetRatio(0);
    // `SetRatio` moves the greyed bar only while `_updateDisabledBar` is set, so it is emptied
    // here explicitly, with an inset equal to the full width.
    if (disabledBar) SetBarRightInset(*disabledBar, _width);
    _gadgetEnterStartDistance = 0;
    _overrideTotalDistance = -1;
    _doOverrideTotalDistance = false;
    // A value of -1 stands for no bonus exit yet, so the chained test in `OnBonusEnter` cannot
    // match a progress of 0 or more.
    _gadgetExitRaceProgress = -1;
    // Handlers left from a previous race are removed.
    OnChargeRatioFull = Action();
    HideAll();
    SetAlpha(barCanvas, 1);
    // The routine is stopped without its exit callback, since the race it belonged to is over for
    // this widget.
    _barUpdate.Stop();
    _barUpdate = engine::Routine();
    Follow(event.player.Get());
}

void DeterministicGaugeBar::OnCompetitorInit(deterministic::CompetitorInitEvent& event) {
    const auto data =
        event.competitorData
            ? event.competitorData->TryGetData<deterministic::GadgetStateMachineData>()
            : nullptr;
    // An event without state machine data leaves the former gadget's settings in place.
    if (!data) return;
    _currentGadgetData = data;
    // For these two types the greyed bar follows every later `SetRatio`, so it already has the
    // right fill when a charge transfer ends and it is shown.
    _updateDisabledBar = data->Type == GadgetStateMachineType::Loading ||
                         data->Type == GadgetStateMachineType::LoadUnload;
    std::shared_ptr<deterministic::ChainedEvolutiveGadgetStateMachineExtraData> chained;
    if (data->TryGetExtraData(deterministic::GadgetStateMachineRemoteLink::Evolutive, chained)) {
        float sum = 0;
        // The steps of a chained gadget share one law over their summed length: steps of 30, 20
        // and 50 drain the bar once over 100.
        for (float distance : chained->Distances) sum += distance;
        _overrideTotalDistance = sum;
        _doOverrideTotalDistance = true;
    }
}

// Also ends the malus display, which lets `ProcessRatio` move the bars again.
void DeterministicGaugeBar::HideAll() {
    SetAlpha(barCanvas, 0);
    SetAlpha(disabledBarCanvas, 0);
    SetAlpha(chargingBarCanvas, 0);
    _malusAnimation = false;
}

float DeterministicGaugeBar::Progress() const {
    const DeterministicCharacterMovement* movement = _characterMovement.Get();
    return movement ? movement->DeterministicRaceProgress : 0;
}

void DeterministicGaugeBar::ProcessRatio() {
    if (_malusAnimation) return;
    const float travelled = Progress() - _gadgetEnterStartDistance;
    // A positive total drains the bar: from ratio 1 over 50, 20 travelled gives 0.6. A negative
    // total fills it: from 0.25 over -40, 15 travelled gives 0.625. An infinite total makes the
    // quotient 0, so the ratio stays where it started.
    SetRatio(std::clamp(_gadgetEnterRatio - travelled / _gadgetEnterTotalDistance, 0.0f, 1.0f));
}

void DeterministicGaugeBar::StartLaw(float start, float ratio, float totalDistance) {
    _gadgetEnterStartDistance = start;
    _gadgetEnterRatio = ratio;
    _gadgetEnterTotalDistance = totalDistance;
}

void DeterministicGaugeBar::StartBar(Action enter, Action exit) {
    _barUpdate = BarUpdate(std::move(enter), std::move(exit));
}

// Runs the enter callback, then loops without an end of its own. Once the law has run out, the
// clamp holds the bar at empty or full until an event stops the routine.
engine::Routine DeterministicGaugeBar::BarUpdate(Action enter, Action exit) {
    _barUpdateEnter = enter;
    Call(enter);
    _barUpdateExit = exit;
    while (true) {
        ProcessRatio();
        co_await engine::NextFrame{};
    }
}

// Does nothing when no routine runs, so an exit callback is not called a second time. The last
// `ProcessRatio` still evaluates the old law, which is why callers must call this before
// `StartLaw` and before setting their own ratio.
void DeterministicGaugeBar::KillBarUpdate() {
    if (!_barUpdate.IsRunning()) return;
    _barUpdate.Stop();
    Call(_barUpdateExit);
    ProcessRatio();
    _barUpdate = engine::Routine();
}

void DeterministicGaugeBar::OnBonusEnter(deterministic::GadgetBonusSpeedEnterEvent& event) {
    const float p = Progress();
    const bool chained = IsChainedEvolutive();
    // Continues only if this step begins where the last bonus ended and the shared length is not
    // used up. With a total of 100 started at 200, an exit and new enter at 230 resumes at 0.7:
    // `OnBonusExit` emptied the bar but left the law's fields untouched.
    if (chained && engine::Approximately(p, _gadgetExitRaceProgress) &&
        p - _gadgetEnterStartDistance < _gadgetEnterTotalDistance) {
        // The next step of a chained gadget goes on with the running law.
        StartBar(OnGaugeKeep, OnGaugeExit);
        return;
    }
    HideAll();
    KillBarUpdate();
    SetRatio(1);
    const float length = chained ? _overrideTotalDistance : event.distance;
    const Action enter = chained ? OnGaugeBoostEnter : OnGaugeEnter;
    const Action exit = chained ? OnGaugeBoostExit : OnGaugeExit;
    const bool stack =
        _currentGadgetData && _currentGadgetData->Type == GadgetStateMachineType::Stack;
    // A stack gadget takes this branch even with an infinite length, and its bar then stays full
    // while the routine runs.
    if (std::isfinite(length) || stack) {
        SetAlpha(barCanvas, 1);
        StartLaw(p, _ratio, length);
        StartBar(enter, exit);
        return;
    }
    // A bonus without end just shows the full bar: there is nothing to evaluate, so no routine
    // starts and no enter callback is called.
    if (event.speedMultiplicative >= 1) {
        SetAlpha(barCanvas, 1);
        return;
    }
    SetAlpha(disabledBarCanvas, 1);
    if (disabledBar) SetBarRightInset(*disabledBar, 0);
    if (engine::ui::Image* image = _terrainImage.Get()) {
        // The first entry for the terrain wins. Without a match an empty name is set, so the icon
        // of an earlier malus does not remain.
        std::string sprite;
        for (const DeterministicTerrainToSprite& entry : _terrainToSprites) {
            if (entry.terrain == event.terrain) {
                sprite = entry.sprite;
                break;
            }
        }
        image->SetSprite(sprite);
    }
    // Set before the routine starts, so that `ProcessRatio` returns at once and the old law does
    // not move the bars during the malus.
    _malusAnimation = true;
    StartBar(OnGaugeMalusEnter, OnGaugeMalusExit);
}

void DeterministicGaugeBar::OnBonusExit(deterministic::GadgetBonusSpeedExitEvent&) {
    KillBarUpdate();
    HideAll();
    SetAlpha(barCanvas, 1);
    SetRatio(0);
    // Kept for `OnBonusEnter`, which compares it with the progress at the next bonus to recognise
    // a chained step.
    _gadgetExitRaceProgress = Progress();
}

void DeterministicGaugeBar::OnChargeTransferEnter(
    deterministic::GadgetChargeTransferEnterEvent& event) {
    HideAll();
    KillBarUpdate();
    SetRatio(event.ratio);
    // Only the start point and ratio are new here; the total is worked out below, once the mode is
    // known.
    StartLaw(Progress(), event.ratio, _gadgetEnterTotalDistance);
    Action enter = OnGaugeEnter;
    Action exit = OnGaugeExit;
    float a = 0;
    switch (event.mode) {
        case deterministic::GadgetChargeTransferMode::Discharge:
            SetAlpha(barCanvas, 1);
            // The divisor is the ratio still to be lost. Discharging from 0.6 over a distance of
            // 30 gives a total of 50, and the bar reaches 0 after exactly 30.
            a = event.ratio;
            break;
        case deterministic::GadgetChargeTransferMode::Charge:
            SetAlpha(chargingBarCanvas, 1);
            enter = OnGaugeChargeEnter;
            exit = OnGaugeChargeExit;
            // The divisor is negative here, which turns the draining law into a filling one.
            // Charging from 0.25 over 30 gives 30 / -0.75 = -40, and the bar reaches 1 after 30.
            a = event.ratio - 1;
            break;
        default:
            return;
    }
    // A discharge from empty or a charge from full has no change to show, and dividing by 0 would
    // break the law.
    if (a == 0) return;
    _gadgetEnterTotalDistance = event.distanceToComplete / a;
    StartBar(enter, exit);
}

void DeterministicGaugeBar::OnChargeTransferExit(
    deterministic::GadgetChargeTransferExitEvent& event) {
    HideAll();
    KillBarUpdate();
    SetAlpha(disabledBarCanvas, 1);
    SetRatio(event.ratio);
}

void DeterministicGaugeBar::OnCharged(deterministic::GadgetChargedEvent&) {
    // `OnCharactersSetup` clears this callback, so a handler has to be set again after each setup.
    Call(OnChargeRatioFull);
}

// ---- Bar displayers --------------------------------------------------------------------

void ABarDisplayer::Init(engine::Behaviour& runner, Character* character,
                         GraphicsGadgetBehaviourUI* figures) {
    _fromComponent = &runner;
    _character = character;
    _graphicsGadgetBehaviourUI = figures;
    // The starting look is empty for an inverted bar and full for the others.
    SetInset(_inverted ? _barMaxWidth : 0);
}

void ABarDisplayer::SetInset(float inset) {
    if (engine::ui::RectTransform* bar = _bar.Get()) SetBarRightInset(*bar, inset);
}

GadgetBehaviourData* ABarDisplayer::Data() const {
    GraphicsGadgetBehaviourUI* figures = _graphicsGadgetBehaviourUI.Get();
    GadgetBehaviour* behaviour = figures ? figures->GetGadgetBehaviour() : nullptr;
    return behaviour ? behaviour->GetGadgetBehaviourData() : nullptr;
}

void ABarDisplayer::LaunchProgressBar() {
    StopBarRoutine();
    engine::Behaviour* runner = _fromComponent.Get();
    // Without a prior `Init`, or with an inactive runner, the bar keeps its current inset and no
    // routine starts.
    if (!runner || !runner->IsActiveInHierarchy()) return;
    _barRoutine = LaunchBarRoutine();
}

void ABarDisplayer::StopBarRoutine() {
    _barRoutine.Stop();
    _barRoutine = engine::Routine();
}

// Holds a raw pointer to the displayer, which must therefore stay alive and in place while the
// routine runs. When the progress passes the maximum the routine ends and leaves the last inset
// drawn.
engine::Routine ABarDisplayer::ProgressRoutine(engine::Behaviour*, ABarDisplayer* self,
                                               float initial, float maximum) {
    while (true) {
        const float q = self->CurrentBarProgress() - initial;
        if (q > maximum) co_return;
        // With width 200, start 100 and maximum 50, a progress of 110 gives a share of 0.2: inset
        // 40, or 160 when inverted. A maximum of 0 counts as complete, which avoids a division by
        // zero.
        const float share = maximum > 0 ? q / maximum : 1;
        self->SetInset((self->_inverted ? 1 - share : share) * self->_barMaxWidth);
        co_await engine::NextFrame{};
    }
}

// Tests distance, then duration, then charge, in the same order as `LaunchBarRoutine`; the two
// must agree or the routine would measure one quantity against the limit of another.
float AddSpeedBarDisplayer::CurrentBarProgress() {
    GraphicsGadgetBehaviourUI* figures = _graphicsGadgetBehaviourUI.Get();
    if (!figures) return 0;
    if (figures->MaxDistance() > 0) {
        const Character* character = _character.Get();
        return character ? character->GetCurrentLengthDone() : 0;
    }
    if (figures->MaxDuration() > 0) {
        // Each call advances the timer, so it must be called once a frame. It returns the time
        // before the step, so the first frame draws a share of 0.
        const float before = _startTime;
        _startTime += float(engine::Clock::DeltaTime());
        return before;
    }
    const GadgetBehaviourData* data = Data();
    if (figures->MaxCharge() > 0 && figures->IsDepletionCharge() && data) return data->charge;
    return 0;
}

engine::Routine AddSpeedBarDisplayer::LaunchBarRoutine() {
    GraphicsGadgetBehaviourUI* figures = _graphicsGadgetBehaviourUI.Get();
    if (!figures) return engine::Routine();
    if (figures->MaxDistance() > 0) {
        const GadgetBehaviourData* data = Data();
        const Character* character = _character.Get();
        float start = data ? data->startDistance : -1;
        // A negative start distance means none is known, and the bar then measures from where the
        // character is now.
        if (start < 0) start = character ? character->GetCurrentLengthDone() : 0;
        return ProgressRoutine(_fromComponent.Get(), this, start, figures->MaxDistance());
    }
    if (figures->MaxDuration() > 0) {
        _startTime = 0;
        return ProgressRoutine(_fromComponent.Get(), this, 0, figures->MaxDuration());
    }
    if (figures->MaxCharge() > 0 && figures->IsDepletionCharge()) {
        return DischargeRoutine(_fromComponent.Get(), this, figures->MaxCharge());
    }
    return engine::Routine();
}

engine::Routine AddSpeedBarDisplayer::DischargeRoutine(engine::Behaviour*,
                                                       AddSpeedBarDisplayer* self, float maximum) {
    // The data is fetched anew each frame, and missing data counts as a charge of 0, which ends
    // the routine. `LaunchBarRoutine` starts it only with a maximum above 0, so the division
    // holds: charge 1 of 4 on a width of 200 gives an inset of 150.
    while (true) {
        const GadgetBehaviourData* data = self->Data();
        const float charge = data ? data->charge : 0;
        if (charge <= 0) co_return;
        self->SetInset((1 - charge / maximum) * self->_barMaxWidth);
        co_await engine::NextFrame{};
    }
}

float ChargeBarDisplayer::CurrentBarProgress() {
    const GadgetBehaviourData* data = Data();
    return data ? data->charge : 0;
}

engine::Routine ChargeBarDisplayer::LaunchBarRoutine() {
    // Makes `ProgressRoutine` fill the bar as the charge grows, whatever value the field had
    // before.
    _inverted = true;
    GraphicsGadgetBehaviourUI* figures = _graphicsGadgetBehaviourUI.Get();
    return ProgressRoutine(_fromComponent.Get(), this, 0, figures ? figures->MaxCharge() : 0);
}

}  // namespace game
