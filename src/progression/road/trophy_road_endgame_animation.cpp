/*
 * Plays the trophy gain or loss on the road after a race, drives the particle bursts that go with
 * a gain, and fills the popup shown for a new league. PlayChangeTrophyAnimation starts
 * ChangeRoutine, which moves a trophy count along a curve, finds the road element that holds that
 * count on each pass, and stops for a milestone when the count crosses into another element. A
 * milestone may pause the particles and the gauge sound while a popup opened through the UI flow
 * is polled until it closes. The popup gets its two leagues in the open payload, prepares its
 * gadget cards hidden, and bumps them in one by one when DisplayGadgetsAnim runs. The onEndAnim
 * callback is called last, after the running flag is cleared.
 */
#include "progression/road/trophy_road_endgame_animation.h"

#include <algorithm>
#include <cmath>

#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/resources/resource_asset_center.h"
#include "core/settings/haptic_manager.h"
#include "core/visual/flexible_grid_layout.h"
#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/particles.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_manager.h"
#include "gadgets/gadget_pool_manager.h"
#include "progression/road/league_level_elements.h"
#include "progression/road/road_screen_math.h"
#include "progression/road/trophy_road_list_entries.h"
#include "progression/road/trophy_road_ui_element.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "race/runtime/effects/particle_system_actions.h"
#include "race/runtime/race.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

using haptic::HapticFeedbackType;
using haptic::HapticManager;
using uiflow::SfxTag;
using uiflow::SoundManager;
using uiflow::UIFlowManager;
using uiflow::UIIds;

namespace {

engine::Task<void> Wait(float seconds) {
    return engine::WaitSeconds(std::chrono::duration<double>(seconds));
}

SoundManager* Sounds() { return RunningManager<SoundManager>(); }

// A negative handle means no sound. The handle is reset through the reference, so a second stop
// does nothing; ChangeRoutine relies on this, since its gauge sound may already be stopped for a
// popup when the closing code stops it again.
void StopSound(int32_t& handle) {
    if (handle < 0) return;
    if (SoundManager* sounds = Sounds()) sounds->StopSfx(handle);
    handle = -1;
}

// Without a sound manager the result is -1, which StopSound ignores, so callers need no check of
// their own.
int32_t StartGaugeSound(bool up) {
    SoundManager* sounds = Sounds();
    if (!sounds) return -1;
    return up ? sounds->PlayGaugeUpSound() : sounds->PlayGaugeDownSound();
}

}  // namespace

// ---- TrophyParticlesController ----

float TrophyParticlesController::GetInterval(int32_t n) const {
    // A count of zero or less falls back to the base interval and so never reaches the division
    // below.
    if (n <= 0) return baseInterval;
    // With the default 0.2 s and a limit of 4 s, 10 trophies take 2 s and keep 0.2 s, while 40
    // would take 8 s and are squeezed to 4 / 40 = 0.1 s.
    if (baseInterval * static_cast<float>(n) > maxTime) return maxTime / static_cast<float>(n);
    return baseInterval;
}

int32_t TrophyParticlesController::DisplayedCount(int32_t q) const {
    return maxDisplayedParticles > 0 && maxDisplayedParticles < q ? maxDisplayedParticles : q;
}

int32_t TrophyParticlesController::BurstCount(int32_t q) const {
    // The product is truncated: with the default factor of 0.5, 5 trophies give 2 bursts and a
    // single trophy gives none.
    return static_cast<int32_t>(quantityFactor * static_cast<float>(DisplayedCount(q)));
}

// The interval comes from the displayed trophies, not from the bursts. With the defaults, 40
// trophies make 20 bursts 0.1 s apart, so this answers 2 s.
float TrophyParticlesController::EmissionTime(int32_t q) const {
    return static_cast<float>(BurstCount(q)) * GetInterval(DisplayedCount(q));
}

// Runs on each EnableParticles but does nothing once an emitter is held, which keeps the death
// handler from being added again. The notifier is preferred over a bare particle system because it
// alone reports landings.
void TrophyParticlesController::FindEmitter() {
    if (!_uiParticle || _particleSystem) return;
    if (auto* actions = _uiParticle->GetComponentInChildren<ParticleSystemActions>(true)) {
        _particleSystemActions = actions;
        _particleSystem = actions->ParticleSystem();
        actions->OnParticlesDeath.Add(this, &TrophyParticlesController::OnParticlesDeath);
        return;
    }
    _particleSystem = _uiParticle->GetComponentInChildren<engine::render::ParticleSystem>(true);
}

void TrophyParticlesController::EnableParticles(int32_t q) {
    FindEmitter();
    // Shown before the burst count is tested, so a quantity too small for a burst still activates
    // the object.
    if (_uiParticle) _uiParticle->SetActive(true);
    // Clears a pause left from an earlier run; otherwise the new bursts would play at simulation
    // speed 0.
    Resume();
    const int32_t bursts = BurstCount(q);
    if (!_particleSystem || bursts <= 0) return;
    // Ends a run still under way before the cycle count and interval are changed, so that Play
    // starts with the new values.
    _particleSystem->Stop(true);
    // A count of 0 cycles would repeat for ever: at least one burst was asked for here.
    _particleSystem->cycles = bursts;
    _particleSystem->interval = GetInterval(DisplayedCount(q));
    _particleSystem->Play();
}

void TrophyParticlesController::OnParticlesDeath(int) {
    // The flag governs the click as well as the haptic: when it is off, neither happens.
    if (!hapticsOnParticlesDeath) return;
    HapticManager::SetHaptic(HapticFeedbackType::ImpactLight);
    if (clickSoundOnParticlesDeath.empty()) return;
    if (SoundManager* sounds = Sounds())
        sounds->PlaySfx(uiflow::ClipId(clickSoundOnParticlesDeath), SfxTag::UI);
}

void TrophyParticlesController::DisableParticles() {
    // Gives the emitter its own speed back before it is hidden, so no pause carries over to the
    // next use.
    Resume();
    if (_particleSystem) _particleSystem->Stop(true);
    if (_uiParticle) _uiParticle->SetActive(false);
}

void TrophyParticlesController::Pause() {
    // A second pause is ignored. Otherwise the saved speed would be overwritten with 0 and Resume
    // could not bring the movement back.
    if (_paused || !_particleSystem) return;
    _paused = true;
    _speedBeforePause = _particleSystem->simulationSpeed;
    _particleSystem->simulationSpeed = 0;
}

void TrophyParticlesController::Resume() {
    if (!_paused) return;
    _paused = false;
    if (_particleSystem) _particleSystem->simulationSpeed = _speedBeforePause;
}

// Takes back the handler added in FindEmitter, so the notifier does not call into a destroyed
// controller.
void TrophyParticlesController::OnDestroy() {
    if (_particleSystemActions)
        _particleSystemActions->OnParticlesDeath.Remove(
            this, &TrophyParticlesController::OnParticlesDeath);
}

// ---- TrophyRoadEndgameAnimation ----

TrophyRoadManager* TrophyRoadEndgameAnimation::Manager() const { return RoadScreenManager(); }

float TrophyRoadEndgameAnimation::GetFillDurationFromTrophies(int32_t n) const {
    // Losses are negative and land here too. From the threshold on, time grows in proportion: with
    // the default 1.3 s, 74 trophies take 1.3 s, 75 also take 1.3 s and 150 take 2.6 s.
    if (n < FILL_DURATION_TROPHY_THRESHOLD) return _fillDuration;
    return _fillDuration / static_cast<float>(FILL_DURATION_TROPHY_THRESHOLD) *
           static_cast<float>(n);
}

void TrophyRoadEndgameAnimation::PlayChangeTrophyAnimation(int32_t trophyCount,
                                                           int32_t trophiesToAdd,
                                                           int32_t maxTrophyCountReached,
                                                           int32_t crownsToAdd,
                                                           std::function<void()> onEndAnim) {
    // Remembers where the last road entry begins, because the element lookup treats any count from
    // there on as belonging to that entry. With an empty scroller or an entry without a level, the
    // former value stays.
    if (_scroller && _scroller->ItemCount() > 0) {
        const auto& last = _scroller->Item(_scroller->ItemCount() - 1).scrollableElement;
        if (last && last->TrophyRoadLevel())
            _lastElementStartTrophyCount = last->TrophyRoadLevel()->FromTrophies();
    }
    // Set before the task is made, so TrophyAnimationIsRunning answers true as soon as this call
    // has been made. A task held from an earlier run is replaced by the new one.
    _isRunning = true;
    _routine.emplace(ChangeRoutine(trophyCount, trophiesToAdd, maxTrophyCountReached, crownsToAdd,
                                   std::move(onEndAnim)));
}

// Answers the element that stands for a trophy count, or null. Entries without an element instance
// are passed over in the direction of the change, so the result may belong to a level further
// along than the count itself.
TrophyRoadUiElement* TrophyRoadEndgameAnimation::FindFirstVisibleRaceUiElementByTrophyCount(
    int32_t count, int32_t change) {
    if (!_scroller || _scroller->ItemCount() == 0) return nullptr;
    const int total = static_cast<int>(_scroller->ItemCount());
    // Counts past the last entry's start have no later entry to move to, so that entry is answered
    // directly, or null while it has no instance.
    if (count >= _lastElementStartTrophyCount) {
        const auto& last = _scroller->Item(total - 1).scrollableElement;
        return last ? last->UiElementInstance() : nullptr;
    }
    TrophyRoadManager& manager = *Manager();
    int index = manager.GetLevelIndex(manager.GetTrophyRoadLevelFromTrophies(count));
    const int step = change >= 1 ? 1 : -1;
    // A gain searches towards higher indexes and a loss towards lower ones. An index outside the
    // list skips the loop and gives null.
    for (; index >= 0 && index < total; index += step) {
        const auto& entry = _scroller->Item(index).scrollableElement;
        if (entry && entry->UiElementInstance()) return entry->UiElementInstance();
    }
    return nullptr;
}

// Each pass adds one frame's time, turns it into a trophy count and compares the element for that
// count with the one from the pass before. Time spent in the waits and popups inside a pass is not
// added up, so the fill goes on from where it stopped.
engine::Task<void> TrophyRoadEndgameAnimation::ChangeRoutine(int32_t trophyCount, int32_t change,
                                                             int32_t maxReached, int32_t crowns,
                                                             std::function<void()> onEndAnim) {
    TrophyRoadManager& manager = *Manager();
    const bool goingUp = change > 0;
    const bool goingDown = change < 0;
    const int32_t current = trophyCount;
    const int32_t target = trophyCount + change;
    const bool isLastIslandLevel = target >= manager.MaxTrophiesGeneratedLevel();
    const int32_t champion = manager.ChampionTrophiesValue();
    // True when this change crosses the champion value: with a value of 1000, going from 980 to
    // 1010 counts, while starting at 1000 does not.
    const bool reachIslandsCycle = current < champion && champion <= target;
    // A loss fills in the base time, whatever its size.
    const float duration = GetFillDurationFromTrophies(change);
    float elapsed = 0;
    TrophyRoadUiElement* previous = FindFirstVisibleRaceUiElementByTrophyCount(current, change);
    if (previous) previous->TriggerDarken(false);
    co_await Wait(_delayBeforeStart);
    // The trophies get a head start on the gauge. A loss has no burst and goes straight to the
    // fill.
    if (goingUp && _trophyParticlesController) {
        _trophyParticlesController->EnableParticles(change);
        co_await Wait(_delayBeforeFillJauge);
    }
    int32_t sound = StartGaugeSound(goingUp);
    bool endAtOnce = false;
    // Without a visible element for the starting count there is nothing to fill, and the routine
    // goes on to its closing steps.
    while (elapsed < duration && previous) {
        elapsed += static_cast<float>(engine::Clock::DeltaTime());
        // An empty curve means a linear fill.
        const float progress = _fillCurve.Keys().empty() ? elapsed / duration
                                                         : _fillCurve.Evaluate(elapsed / duration);
        // The clamp keeps a curve that overshoots from showing more than the target, and
        // truncation works towards the starting count in both directions: from 100 to 130 at 0.55
        // shows 116, from 100 to 70 shows 84. Nothing sets the target after the loop, so the curve
        // has to end at 1 for the gauge to land on it.
        const int32_t shown =
            current + static_cast<int32_t>(std::trunc(std::clamp(progress, 0.0f, 1.0f) *
                                                      static_cast<float>(target - current)));
        TrophyRoadUiElement* element = FindFirstVisibleRaceUiElementByTrophyCount(shown, change);
        bool changed = true;
        // When the target reaches the last generated level, moving to another element is not the
        // test. The milestone waits until the count reaches the element's own upper bound, and
        // setting the elapsed time to the full duration makes this the last pass.
        if (isLastIslandLevel) {
            if (element && shown < element->NextTrophyCount())
                changed = false;
            else
                elapsed = duration;
        } else if (element == previous) {
            changed = false;
        }
        if (changed) {
            // Brings the element being left up to date first, since from here on the slider calls
            // go mostly to the next one.
            if (goingUp || (goingDown && previous))
                previous->SetTrophySliderFromTrophyQuantity(shown, true, false);
            if (!element) element = FindFirstVisibleRaceUiElementByTrophyCount(shown, change);
            if (reachIslandsCycle) {
                // Different leagues at the two ends of the element being left mean that it closes
                // its league, which calls for the champion popup.
                LeaguePtr next = manager.GetLeagueFromTrophies(previous->NextTrophyCount());
                LeaguePtr start = manager.GetLeagueFromTrophies(previous->StartingTrophyCount());
                if (next != start) {
                    StopSound(sound);
                    {
                        // Within this block `shown` is the popup's id and hides the trophy count
                        // of the same name.
                        const UIIds shown = ShowPopup(
                            _newLeagueChampionPopupConfig, UIIds::TrophyRoadNewLeaguePopUp_Champion,
                            uiflow::Payload::Of(TrophyRoadNewLeaguePopup::OpenParam{next, start}));
                        // Polling starts a frame after the open call, so a popup that is not yet
                        // reported as open is not taken for one already closed.
                        co_await engine::NextFrame{};
                        while (UIFlowManager::IsOpened(shown)) co_await engine::NextFrame{};
                    }
                    // The popup stands in for the usual ending: the closing race display and delay
                    // are skipped, but the callback still runs.
                    endAtOnce = true;
                    break;
                }
                if (element) {
                    // Still inside the same league: the gauge is set to exactly the champion
                    // value, whatever count this frame came to, and the loop ends after this pass.
                    previous->SetTrophySliderFromTrophyQuantity(champion, true, true);
                    float wait = 0;
                    if (auto* last = dynamic_cast<TrophyRoadLastLeagueUiElement*>(previous)) {
                        last->SetIsUnlocked(true);
                        wait = last->PlayCompleteAnim();
                    }
                    elapsed = duration;
                    co_await Wait(wait);
                }
            } else if (goingUp && element) {
                // Losses never get here; for them the gauge simply moves on to the neighbouring
                // element. A league intro and a race level are both milestones but are revealed
                // differently.
                const bool nextIsNewLeague =
                    dynamic_cast<TrophyRoadLeagueIntroUiElement*>(element) != nullptr;
                co_await Wait(_pauseWhenReachMilestone);
                if (SoundManager* sounds = Sounds()) sounds->PlayUIValidSound();
                if (nextIsNewLeague) {
                    element->SetTrophySliderFromTrophyQuantity(element->StartingTrophyCount(), true,
                                                               false);
                    // Strict on purpose of the rule "never reached before": with a league starting
                    // at 300, a former best of 299 opens the popup and a former best of 300 does
                    // not.
                    if (maxReached < element->StartingTrophyCount()) {
                        // The burst freezes in place and the gauge falls silent while the popup is
                        // up. Both must be started again below, or the rest of the fill would run
                        // without them.
                        if (_trophyParticlesController) _trophyParticlesController->Pause();
                        StopSound(sound);
                        const int32_t leagueIndex = manager.GetLevelIndex(
                            manager.GetTrophyRoadLevelFromTrophies(element->StartingTrophyCount()));
                        co_await Wait(_pauseWhenReachLeagueAnimation);
                        // The cast relies on nextIsNewLeague, which was set by a dynamic_cast of
                        // this same element.
                        auto* intro = static_cast<TrophyRoadLeagueIntroUiElement*>(element);
                        const UIIds shown = ShowPopup(
                            _newLeaguePopupConfig, UIIds::TrophyRoadNewLeaguePopUp,
                            uiflow::Payload::Of(TrophyRoadNewLeaguePopup::OpenParam{
                                intro->League(),
                                manager.GetLeagueFromTrophies(previous->StartingTrophyCount())}));
                        co_await engine::NextFrame{};
                        while (UIFlowManager::IsOpened(shown)) co_await engine::NextFrame{};
                        if (_trophyParticlesController) _trophyParticlesController->Resume();
                        co_await Wait(_delayAfterBackFromNewLeaguePopup);
                        sound = StartGaugeSound(true);
                        // Unlocked after the popup has closed, just before the road scrolls to the
                        // league, so the change happens in view of the player.
                        intro->SetIsUnlocked(true);
                        if (_scroller)
                            _scroller->GoToItem(leagueIndex, 0.37f, 0.5f, true,
                                                &_newLeagueScrollParam);
                    }
                }
                const bool isRace = !nextIsNewLeague;
                // A race level above the player's former best gets the full treatment: event,
                // crowns and reveal. A gain that passes several such levels comes through here
                // once for each one it stops at.
                if (isRace && maxReached < element->StartingTrophyCount()) {
                    element->SetTrophySliderFromTrophyQuantity(element->StartingTrophyCount(), true,
                                                               false);
                    element->ToggleRaceReveal(true);
                    if (_trophyParticlesController) _trophyParticlesController->Pause();
                    StopSound(sound);
                    GameManager* gameManager = GameManager::Instance();
                    auto* bus = gameManager ? gameManager->GetManager<events::EventBusScriptable>()
                                            : nullptr;
                    // Without a game manager or bus the event is left out and the animation
                    // carries on.
                    if (bus)
                        bus->GetEventBus().DispatchEvent(TrophyRoadRaceUpdateEvent(
                            element->StartingTrophyCount(), manager.GetTrophyRoadLevelFromTrophies(
                                                                element->StartingTrophyCount())));
                    const bool runtime = element->GetRaceHolderUi() &&
                                         dynamic_cast<RuntimeRace*>(
                                             element->GetRaceHolderUi()->AssociatedRace().get());
                    // The unlock answers how many seconds it needs; the fill waits that long
                    // before particles and sound come back.
                    const float wait = element->TriggerNewLevelUnlock(runtime, crowns, true);
                    element->ShowRace(true, true);
                    co_await Wait(wait);
                    if (_trophyParticlesController) _trophyParticlesController->Resume();
                    sound = StartGaugeSound(true);
                } else if (!isLastIslandLevel) {
                    // Taken by race levels reached before and by league intros. No event is sent
                    // and no crowns are passed, and the particles and sound are not paused.
                    element->ToggleRaceReveal(true);
                    const bool runtime = element->GetRaceHolderUi() &&
                                         dynamic_cast<RuntimeRace*>(
                                             element->GetRaceHolderUi()->AssociatedRace().get());
                    const float wait = element->TriggerNewLevelUnlock(runtime, 0, false);
                    element->ShowRace(true, true);
                    co_await Wait(wait);
                }
                // The new level unlocks before the one behind it is marked complete. At the last
                // generated level there is nothing further to unlock, so the island's end plays
                // its own completion instead.
                if (!isLastIslandLevel) element->TriggerUnlock();
                previous->TriggerComplete();
                if (isLastIslandLevel) {
                    if (auto* end = dynamic_cast<TrophyRoadIslandEndUiElement*>(element))
                        co_await Wait(end->PlayCompleteAnim());
                }
            }
        }
        // `previous` keeps the last element found, which the closing steps still use.
        if (!element) break;
        element->SetTrophySliderFromTrophyQuantity(shown, true, false);
        // This is what the next pass compares against; without it the same milestone would be
        // played again on every frame.
        previous = element;
        co_await engine::NextFrame{};
    }
    if (!endAtOnce) {
        StopSound(sound);
        if (previous) previous->ShowRace(true, true);
        co_await Wait(_delayBeforeEnd);
    }
    // Cleared before the callback, so code run from it sees the animation as finished.
    _isRunning = false;
    if (onEndAnim) onEndAnim();
}

// The configuration takes precedence and its own id is the one answered; `id` serves when no
// configuration is set. ChangeRoutine polls the answered id, so it must be that of the popup
// really opened.
UIIds TrophyRoadEndgameAnimation::ShowPopup(engine::Ref<uiflow::UIConfig> config, UIIds id,
                                            uiflow::Payload payload) {
    if (config) {
        UIFlowManager::OpenElement(*config, payload);
        // Watched through the flow: a configuration asset loaded apart from the flow's own copy
        // would never see the popup close.
        return config->Id();
    }
    UIFlowManager::OpenElement(id, payload);
    return id;
}

// Unlike ChangeRoutine, this stays on one element and has no milestones. The element is held by
// Ref and tested on each pass, so the fill stops if it goes away during a wait.
engine::Routine TrophyRoadEndgameAnimation::ChangeTrophyInChampion(
    engine::Ref<TrophyRoadUiElement> element, int32_t trophyCount, int32_t trophiesToAdd,
    std::function<void()> onEndAnim) {
    // Clears what is left of an earlier burst, including a pause, even when this change is a loss
    // and starts no new one.
    if (_championTrophyParticlesController) _championTrophyParticlesController->DisableParticles();
    if (trophiesToAdd > 0 && _championTrophyParticlesController) {
        _championTrophyParticlesController->EnableParticles(trophiesToAdd);
        co_await Wait(_delayBeforeFillJauge);
    }
    int32_t sound = StartGaugeSound(trophiesToAdd > 0);
    auto* champion = dynamic_cast<TrophyRoadChampionLeagueUiElement*>(element.Get());
    if (champion) champion->StartBumpAnimation();
    const float duration = GetFillDurationFromTrophies(trophiesToAdd);
    for (float elapsed = 0; elapsed < duration && element;) {
        elapsed += static_cast<float>(engine::Clock::DeltaTime());
        const float progress = _fillCurve.Keys().empty() ? elapsed / duration
                                                         : _fillCurve.Evaluate(elapsed / duration);
        element->SetTrophySliderFromTrophyQuantity(
            trophyCount + static_cast<int32_t>(std::trunc(std::clamp(progress, 0.0f, 1.0f) *
                                                          static_cast<float>(trophiesToAdd))),
            true, false);
        co_await engine::NextFrame{};
    }
    // Sets the exact final count, so the result does not depend on where the curve ends.
    if (element)
        element->SetTrophySliderFromTrophyQuantity(trophyCount + trophiesToAdd, true, false);
    // `champion` is a plain pointer into the element, so it is used here only if the Ref still
    // holds.
    if (champion && element) champion->StopBumpAnimation();
    // Outside the element tests, so the gauge sound ends even when the element has gone.
    StopSound(sound);
    co_await Wait(_delayBeforeEnd);
    if (onEndAnim) onEndAnim();
}

// ---- TrophyRoadNewLeaguePopup ----

UIIds TrophyRoadNewLeaguePopup::Id() const {
    return _uiConfig ? _uiConfig->Id() : UIIds::TrophyRoadNewLeaguePopUp;
}

// A payload without a league leaves the popup as it was. _league has to be set before
// ShowLeagueGadgets, which reads it.
void TrophyRoadNewLeaguePopup::OnOpen(const uiflow::Payload& payload) {
    const auto* param = payload.TryAs<OpenParam>();
    if (!param || !param->league) return;
    _league = param->league;
    auto* manager = RoadScreenManager();
    if (_previousLeagueIcon && param->previousLeague) {
        const std::string sprite = ResourceSpriteName(param->previousLeague->LeagueId());
        // An empty sprite name keeps the image already in place.
        if (!sprite.empty()) _previousLeagueIcon->SetSprite(sprite);
    }
    if (_newLeagueIcon) {
        const std::string sprite = ResourceSpriteName(_league->LeagueId());
        if (!sprite.empty()) _newLeagueIcon->SetSprite(sprite);
    }
    if (_newLeagueNameText) {
        // From the champion value up, the shared champion title replaces the league's own name.
        const bool champion = manager && _league->Trophies() >= manager->ChampionTrophiesValue();
        _newLeagueNameText->SetText(champion ? uiflow::Localize::Translate(CHAMPION_LOCA_KEY)
                                             : _league->LocalizedDisplayName());
    }
    if (_topPlayerText)
        _topPlayerText->SetText(uiflow::Localize::TranslateSingleXParam(
            "TOP_OF_PLAYERS", std::to_string(_league->PercentDisplay())));
    // The cards are made and hidden before the opening clip starts, and whether there are any
    // decides which clip is played.
    const bool withGadgets = ShowLeagueGadgets();
    const std::string& clip =
        withGadgets ? _openAnimationClipWithGadget : _openAnimationClipWithoutGadget;
    if (_animation && !clip.empty()) _animation->Play(clip);
}

// Defined here because the header only declares EquipmentSlotUiPool, and the unique_ptr needs the
// full type to delete it.
TrophyRoadNewLeaguePopup::~TrophyRoadNewLeaguePopup() = default;

EquipmentSlotUiPool* TrophyRoadNewLeaguePopup::SlotPool() {
    // Made with the popup's first gadget: a popup still inactive in its pool has not woken yet.
    if (!_equipmentSlotUiPool && _equipmentSlotUiTemplate)
        _equipmentSlotUiPool = std::make_unique<EquipmentSlotUiPool>(
            _equipmentSlotUiTemplate->GetSceneObject(), nullptr, true, 10, 100);
    return _equipmentSlotUiPool.get();
}

bool TrophyRoadNewLeaguePopup::ShowLeagueGadgets() {
    // The order matters: SlotPool creates the pool when first asked, so a league without gadgets
    // is turned away before that. Once this line is passed, _equipmentSlotUiPool is known to be
    // set and is used directly below.
    if (!_league || !_league->HasGadgetPool() || !SlotPool() || !_equipmentListHolder) return false;
    const auto pool = GadgetPoolManager::GetGadgetPool(_league->GadgetPoolId());
    if (!pool || pool->Gadgets().empty()) return false;
    EquipmentManager::EquipmentList gadgets = pool->Gadgets();
    // The sorted order is the order of the cards in the holder and of their bump-in later.
    EquipmentManager::SortByRarity(gadgets);
    for (const auto& gadget : gadgets) {
        if (!gadget) continue;
        EquipmentSlotUI& slot = _equipmentSlotUiPool->Get(_equipmentListHolder.Get());
        slot.SetEquipment(gadget);
        auto* player = slot.GetSceneObject().GetComponent<engine::animation::ClipPlayer>();
        if (player && !_hideAnimName.empty()) player->Play(_hideAnimName);
        // Stored even when the slot has no player, so there is one entry per card.
        // DisplayGadgetsRoutine passes over the empty ones but keeps their place in the timing.
        _equipmentSlotAnimations.emplace_back(player);
    }
    // Laid out once, after the last card has been added.
    if (_equipmentListHolderGridLayout) _equipmentListHolderGridLayout->OnGridUpdate();
    return true;
}

std::vector<engine::Ref<EquipmentSlotUI>> TrophyRoadNewLeaguePopup::ShownGadgetSlots() const {
    return _equipmentSlotUiPool ? _equipmentSlotUiPool->ActiveObjects()
                                : std::vector<engine::Ref<EquipmentSlotUI>>{};
}

// The bump-in is stopped before its cards go back to the pool. OnOpen adds cards without clearing
// old ones, so this has to run between two openings or the cards would pile up.
void TrophyRoadNewLeaguePopup::OnClose(const uiflow::Payload&) {
    _displayGadgets.Stop();
    _equipmentSlotAnimations.clear();
    if (_equipmentSlotUiPool) _equipmentSlotUiPool->ReleaseAll();
}

void TrophyRoadNewLeaguePopup::PlayNewLeagueSound() {
    if (SoundManager* sounds = Sounds()) sounds->PlayLeagueLevelUpSound(SfxTag::Reward);
}

// The routine is kept in a member so that OnClose can stop it halfway.
void TrophyRoadNewLeaguePopup::DisplayGadgetsAnim() { _displayGadgets = DisplayGadgetsRoutine(); }

engine::Routine TrophyRoadNewLeaguePopup::DisplayGadgetsRoutine() {
    // Works on its own copy of the list, so clearing the member does not disturb a loop that is
    // suspended in a wait.
    const std::vector<engine::Ref<engine::animation::ClipPlayer>> players =
        _equipmentSlotAnimations;
    for (size_t i = 0; i < players.size(); ++i) {
        // The first card appears at once and each later one after a delay: at the default 0.13 s,
        // the fifth starts after 4 * 0.13 = 0.52 s.
        if (i > 0) co_await Wait(_delayBetweenGadgets);
        if (players[i] && !_displayAnimName.empty()) players[i]->Play(_displayAnimName);
    }
}

// ---- Registration ----

REGISTER_TYPE(TrophyParticlesController, engine::Behaviour) {
    using P = TrophyParticlesController;
    // The registered string is the name the registry knows a field by, so it has to stay in step
    // with any data that refers to it. Fields marked Optional may be left unset, and the code
    // above tests them before use.
    type.Field("_uiParticle", &P::_uiParticle, engine::Optional);
    type.Field("quantityFactor", &P::quantityFactor);
    type.Field("maxTime", &P::maxTime);
    type.Field("baseInterval", &P::baseInterval);
    type.Field("maxDisplayedParticles", &P::maxDisplayedParticles);
    type.Field("hapticsOnParticlesDeath", &P::hapticsOnParticlesDeath);
    type.Field("clickSoundOnParticlesDeath", &P::clickSoundOnParticlesDeath);
}

// The running flag, the task and the remembered start of the last entry are run-time state and are
// not registered.
REGISTER_TYPE(TrophyRoadEndgameAnimation, engine::Behaviour) {
    using A = TrophyRoadEndgameAnimation;
    type.Field("_delayBeforeStart", &A::_delayBeforeStart);
    type.Field("_delayBeforeFillJauge", &A::_delayBeforeFillJauge);
    type.Field("_fillDuration", &A::_fillDuration);
    type.Field("_fillCurve", &A::_fillCurve);
    type.Field("_pauseWhenReachMilestone", &A::_pauseWhenReachMilestone);
    type.Field("_pauseWhenReachLeagueAnimation", &A::_pauseWhenReachLeagueAnimation);
    type.Field("_delayAfterBackFromNewLeaguePopup", &A::_delayAfterBackFromNewLeaguePopup);
    type.Field("_delayBeforeEnd", &A::_delayBeforeEnd);
    type.Field("_newLeagueScrollParam", &A::_newLeagueScrollParam);
    type.Field("_scroller", &A::_scroller);
    type.Field("_trophyParticlesController", &A::_trophyParticlesController, engine::Optional);
    type.Field("_championTrophyParticlesController", &A::_championTrophyParticlesController,
               engine::Optional);
    type.Field("_newLeaguePopupConfig", &A::_newLeaguePopupConfig, engine::Optional);
    type.Field("_newLeagueChampionPopupConfig", &A::_newLeagueChampionPopupConfig,
               engine::Optional);
}

REGISTER_TYPE(TrophyRoadNewLeaguePopup, uiflow::AUIFlowBehaviour) {
    using P = TrophyRoadNewLeaguePopup;
    type.Field("_delayBetweenGadgets", &P::_delayBetweenGadgets);
    type.Field("_hideAnimName", &P::_hideAnimName);
    type.Field("_displayAnimName", &P::_displayAnimName);
    type.Field("_uiConfig", &P::_uiConfig);
    type.Field("_previousLeagueIcon", &P::_previousLeagueIcon, engine::Optional);
    type.Field("_newLeagueIcon", &P::_newLeagueIcon, engine::Optional);
    type.Field("_newLeagueNameText", &P::_newLeagueNameText, engine::Optional);
    type.Field("_topPlayerText", &P::_topPlayerText, engine::Optional);
    type.Field("_equipmentListHolder", &P::_equipmentListHolder, engine::Optional);
    type.Field("_equipmentListHolderGridLayout", &P::_equipmentListHolderGridLayout,
               engine::Optional);
    type.Field("_animation", &P::_animation, engine::Optional);
    type.Field("_openAnimationClipWithGadget", &P::_openAnimationClipWithGadget);
    type.Field("_openAnimationClipWithoutGadget", &P::_openAnimationClipWithoutGadget);
    type.Field("_equipmentSlotUiTemplate", &P::_equipmentSlotUiTemplate, engine::Optional);
    // Registered by name so that they can be called through the registry; a caller that uses the
    // string depends on its spelling.
    type.Method("PlayNewLeagueSound", &P::PlayNewLeagueSound);
    type.Method("DisplayGadgetsAnim", &P::DisplayGadgetsAnim);
}

}  // namespace game
