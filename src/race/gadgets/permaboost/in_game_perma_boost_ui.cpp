/*
 * Shows a badge for the speed bonus that the followed racer is running on and slides it between
 * two anchored positions. Speed enter and exit events on that racer's own bus drive Show and Hide,
 * and race start, race finish and the closing leaderboard hide it too. Awake settles which racer
 * is followed, and Start and the setup event fill in the player when no parent is one. The
 * _display flag links the two halves: Show sets it and starts a per-frame routine, which ends once
 * Hide has cleared it.
 */
#include "race/gadgets/permaboost/in_game_perma_boost_ui.h"

#include <cmath>

#include "core/events/event_bus.h"
#include "core/resources/resource_asset_center.h"
#include "engine/animation/tween.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "inventory/perma_boost_inventory.h"
#include "race/gadgets/permaboost/perma_boost_behaviours.h"
#include "race/gadgets/permaboost/perma_boost_controller.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/characters/race_lookups.h"
#include "race/runtime/race_manager.h"
#include "race/simulation/permaboost/permaboost_factory.h"
#include "race/simulation/permaboost/permaboost_nodes.h"
#include "race/simulation/permaboost/permaboost_tables.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::permaboost {

using deterministic::PermaBoostBonusMode;
using deterministic::PermaBoostTypes;
using uiflow::UIFlowManager;
using uiflow::UIIds;

REGISTER_TYPE(InGamePermaBoostUI, engine::Behaviour) {
    using B = InGamePermaBoostUI;
    type.Field("permaBoostUIHolder", &B::permaBoostUIHolder);
    type.Field("permaBootImage", &B::permaBootImage);
    type.Field("gadgetUiCanvasGroup", &B::gadgetUiCanvasGroup, engine::FieldFlags::Optional);
    type.Field("withoutGadgetPosition", &B::withoutGadgetPosition);
    type.Field("withGadgetPosition", &B::withGadgetPosition);
    type.Field("resourceAssetCenter", &B::resourceAssetCenter, engine::FieldFlags::Optional);
}

void InGamePermaBoostUI::Awake() {
    _rectTransform = GetComponent<engine::ui::RectTransform>();
    // Hiding first makes the badge start switched off, whatever active state the holder was
    // authored with.
    Hide();
    UIFlowManager::AddListener(UIFlowManager::State::Close, UIIds::InGameLeaderboard,
                               {this, &InGamePermaBoostUI::OnLeaderboardClosed});
    if (RaceManager* race = FindRaceManager()) {
        race->OnRaceStarted.Add(this, &InGamePermaBoostUI::OnRaceStarted);
    }
    // A racer among the parents settles the choice: the early return leaves _followsPlayer false,
    // so neither Start nor a setup event picks another racer.
    if (Character* racer = GetComponentInParent<Character>()) {
        Follow(racer);
        return;
    }
    // On the race page: the player of each race set up.
    _followsPlayer = true;
    if (events::EventBus* bus = GameEventBus()) {
        bus->AddListener(this, &InGamePermaBoostUI::OnCharactersSetup);
    }
}

// Picks up a player that already exists by now, so the badge does not depend on a setup event
// still to come.
void InGamePermaBoostUI::Start() {
    if (!_followsPlayer || _character) return;
    RaceManager* race = FindRaceManager();
    if (Character* player = race ? race->Player() : nullptr) Follow(player);
}

void InGamePermaBoostUI::OnDestroy() {
    Unfollow();
    UIFlowManager::RemoveListener(UIFlowManager::State::Close, UIIds::InGameLeaderboard,
                                  {this, &InGamePermaBoostUI::OnLeaderboardClosed});
    if (RaceManager* race = FindRaceManager()) {
        race->OnRaceStarted.Remove(this, &InGamePermaBoostUI::OnRaceStarted);
    }
    if (events::EventBus* bus = GameEventBus()) {
        bus->RemoveListener(this, &InGamePermaBoostUI::OnCharactersSetup);
    }
}

// Setup events can name the same player again; returning early then keeps the handlers from being
// added twice. Passing null only drops the current racer.
void InGamePermaBoostUI::Follow(Character* character) {
    if (character == _character.Get()) return;
    Unfollow();
    _character = character;
    if (!character) return;
    character->EventBus().AddListener(this, &InGamePermaBoostUI::OnSpeedEnter);
    character->EventBus().AddListener(this, &InGamePermaBoostUI::OnSpeedExit);
    character->onCharacterFinishedRace.Add(this, &InGamePermaBoostUI::OnFinishedRace);
}

void InGamePermaBoostUI::Unfollow() {
    Character* character = _character.Get();
    // Cleared before the null test, so the field ends up empty on both ways out.
    _character = {};
    if (!character) return;
    character->EventBus().RemoveListener(this, &InGamePermaBoostUI::OnSpeedEnter);
    character->EventBus().RemoveListener(this, &InGamePermaBoostUI::OnSpeedExit);
    character->onCharacterFinishedRace.Remove(this, &InGamePermaBoostUI::OnFinishedRace);
}

void InGamePermaBoostUI::OnCharactersSetup(CharactersSetupEvent event) {
    if (Character* player = event.player.Get()) {
        // The old badge must go before the switch: once Follow has removed the handlers from the
        // previous racer, that racer's exit event can no longer hide it.
        Hide();
        Follow(player);
    }
}

// The event names a terrain and a mode but no item, so the inventory is searched for a boost
// matching both. Mode End looks for an `end` boost and every other mode for a `start` boost. The
// first match is shown; without one the badge stays as it is.
void InGamePermaBoostUI::OnSpeedEnter(deterministic::PermaBoostSpeedEnterEvent& event) {
    const TrackTerrain terrain = deterministic::DeterministicTerrainUtility::Cast(event.terrain);
    const PermaBoostTypes type =
        event.mode == PermaBoostBonusMode::End ? PermaBoostTypes::end : PermaBoostTypes::start;
    const auto inventory = PlayerPermaBoostInventory();
    if (!inventory) return;
    for (const auto& [id, boost] : inventory->AllPermaBoostItemData()) {
        if (boost && boost->Terrain() == terrain && boost->PermaBoostType() == type) {
            Show(boost->ItemID());
            return;
        }
    }
}

void InGamePermaBoostUI::OnSpeedExit(deterministic::PermaBoostSpeedExitEvent&) { Hide(); }
void InGamePermaBoostUI::OnFinishedRace() { Hide(); }
void InGamePermaBoostUI::OnLeaderboardClosed(const uiflow::Payload&) { Hide(); }
void InGamePermaBoostUI::OnRaceStarted(ARace&) { Hide(); }

void InGamePermaBoostUI::OnPermaBoostStart(PermaBoostBehavior& behaviour) {
    if (behaviour.PermaBoostItem()) Show(behaviour.PermaBoostItem()->ItemID());
}

void InGamePermaBoostUI::OnPermaBoostEnd(PermaBoostBehavior&) { Hide(); }

void InGamePermaBoostUI::Show(const std::string& itemId) {
    // Must be true before the routine starts, because its loop tests the flag first and would
    // otherwise finish without placing the badge.
    _display = true;
    if (permaBoostUIHolder) permaBoostUIHolder->SetActive(true);
    // Show can come while the badge is already up; stopping the earlier routine leaves a single
    // loop moving it.
    _positionRoutine.Stop();
    _positionRoutine = PositionRoutine();
    ResourceAssetCenter* center = resourceAssetCenter.Get();
    const engine::render::Sprite* sprite = center ? center->GetSpriteByResourceId(itemId) : nullptr;
    if (engine::ui::Image* image = permaBootImage.Get()) {
        image->SetSprite(sprite ? sprite->name : std::string());
    }
}

// The routine is not stopped here but leaves its loop on its next pass. _wasBesideGadget keeps its
// value, so the next Show knows where the badge was last sent.
void InGamePermaBoostUI::Hide() {
    _display = false;
    if (permaBoostUIHolder) permaBoostUIHolder->SetActive(false);
}

void InGamePermaBoostUI::MoveTo(glm::vec2 position) {
    engine::ui::RectTransform* rect = _rectTransform.Get();
    if (!rect) return;
    // Ends a running move before the start point is read, so two tweens never write the position
    // together. A move from 0 to 100 interrupted at 50 continues from 50.
    engine::animation::Sequence::KillAll(*rect);
    const glm::vec2 from = rect->AnchoredPosition();
    engine::animation::Tweener move;
    move.duration = MOVE_SECONDS;
    // The tween holds a Ref and tests it on each step, since the transform may be destroyed during
    // the move. Positions are rounded to whole units: from 10 to 25 at 0.5 gives 17.5, set as 18.
    move.apply = [target = engine::Ref<engine::ui::RectTransform>(rect), from,
                  position](float eased) {
        if (!target) return;
        const glm::vec2 at = from + (position - from) * eased;
        target->SetAnchoredPosition({std::round(at.x), std::round(at.y)});
    };
    engine::animation::Sequence::Create(*rect).Append(std::move(move));
}

// Moves only when the widget's visibility differs from _wasBesideGadget. Calling MoveTo every
// frame would kill and restart the tween each time. Any alpha above 0 counts as shown, and a
// missing canvas group counts as hidden.
engine::Routine InGamePermaBoostUI::PositionRoutine() {
    while (_display) {
        const engine::ui::CanvasGroup* gadget = gadgetUiCanvasGroup.Get();
        const bool gadgetShown = gadget && gadget->Alpha() > 0;
        if (gadgetShown && !_wasBesideGadget) {
            MoveTo(withGadgetPosition);
            _wasBesideGadget = true;
        } else if (!gadgetShown && _wasBesideGadget) {
            MoveTo(withoutGadgetPosition);
            _wasBesideGadget = false;
        }
        co_await engine::NextFrame{};
    }
}

}  // namespace game::permaboost
