/*
 * Drives the gadget widget from two kinds of event bus. The game-wide bus switches the boost
 * effect during the widget's whole life. SetItem puts the widget on a racer's own bus, where speed
 * state events swap the idle and active looks and the competitor's init event passes the stack
 * counts on to the arrows. The speed and end-of-race listeners come off when that racer's race
 * ends, while the init listener stays until the next SetItem with a gadget renews it or OnDestroy
 * removes it.
 */
#include "race/runtime/hud/equipment_in_game_ui.h"

#include "core/managers/game_manager.h"

#include <algorithm>

#include "core/events/event_bus.h"
#include "core/resources/resource_asset_center.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/particles.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_rarity_specs.h"
#include "race/runtime/characters/character_events.h"
#include "race/runtime/characters/character_modifier.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/characters/race_lookups.h"
#include "race/runtime/hud/gadget_stacking_ui.h"
#include "race/simulation/core/competitor.h"
#include "race/simulation/gadgets/gadget_events.h"
#include "race/simulation/gadgets/gadget_extra_data.h"
#include "race/simulation/gadgets/gadget_initializers.h"
#include "race/simulation/gadgets/gadget_state_machine_data.h"

namespace game {

void EquipmentInGameUI::Awake() {
    // For the widget's whole life: the modifier's boost can start before the race is set up.
    if (events::EventBus* bus = GameEventBus()) {
        // SetInGameFx has two overloads, so the cast picks the one that takes the event; the bool
        // overload does the work.
        bus->AddListener(this, static_cast<void (EquipmentInGameUI::*)(EquipmentInGameUIEvent)>(
                                   &EquipmentInGameUI::SetInGameFx));
    }
}

void EquipmentInGameUI::OnDestroy() {
    // The widget can go with its race screen while the game-wide bus and the racers stay.
    if (events::EventBus* bus = GameEventBus()) {
        // The cast must name the same overload that Awake added, or the listener taken off would
        // be a different one.
        bus->RemoveListener(this, static_cast<void (EquipmentInGameUI::*)(EquipmentInGameUIEvent)>(
                                      &EquipmentInGameUI::SetInGameFx));
    }
    for (const auto& racer : _listenedRacers) {
        if (!racer) continue;
        UnsubscribeEvents(racer.Get());
        // UnsubscribeEvents leaves the init listener on, so it is taken off separately here.
        racer->EventBus().RemoveListener(this, &EquipmentInGameUI::OnCompetitorInitEvent);
    }
    _listenedRacers.clear();
}

// Listeners come first and the look second, so a racer without a gadget still gets its speed and
// end-of-race listeners and is still remembered for OnDestroy. A null racer skips the listeners,
// but the gadget is shown all the same.
void EquipmentInGameUI::SetItem(std::shared_ptr<Equipment> gadget, Character* racer) {
    if (racer) {
        events::EventBus& bus = racer->EventBus();
        // Each race sets the widget up again on the same racer: taken off first, so that the
        // finish of that race takes the only copies off.
        UnsubscribeEvents(racer);
        bus.AddListener(this, &EquipmentInGameUI::OnGadgetStateEnter);
        bus.AddListener(this, &EquipmentInGameUI::OnGadgetStateExit);
        bus.AddListener(this, &EquipmentInGameUI::OnCharacterEndRace);
        // Each racer is listed once, however many races it runs, so OnDestroy visits its bus a
        // single time.
        if (std::find(_listenedRacers.begin(), _listenedRacers.end(), engine::Ref(racer)) ==
            _listenedRacers.end())
            _listenedRacers.emplace_back(racer);
    }
    if (!gadget) {
        GetSceneObject().SetActive(false);
        return;
    }
    GetSceneObject().SetActive(true);
    // OnCompetitorInitEvent hands this racer to the stacking arrows, so it is set before the init
    // listener goes on.
    _character = racer;
    if (racer) {
        // Taken off first, so that a second race on the same racer listens once.
        racer->EventBus().RemoveListener(this, &EquipmentInGameUI::OnCompetitorInitEvent);
        racer->EventBus().AddListener(this, &EquipmentInGameUI::OnCompetitorInitEvent);
    }
    // A race that finishes while the speed state runs can leave the active look on, since the exit
    // event is no longer listened for after the finish. Each new setup therefore starts from the
    // idle look.
    ShowLook(false);
    const std::string icon = gadget->FullIcon();
    for (const auto& image : equipmentIcon) {
        if (image) image->SetSprite(icon);
    }
    // Every frame is set, not just the matching one, so the frame of an earlier gadget with
    // another rarity is switched off.
    for (const RaritySceneObject& frame : raritySceneObjects) {
        if (frame.sceneObject)
            frame.sceneObject->SetActive(frame.rarity.Get() == gadget->equipmentRarity());
    }
    engine::ui::Image* tag = tagImage.Get();
    ResourceAssetCenter* center = resourceAssetCenter.Get();
    // Only the gadget's first tag is shown. The image is left as it is when the gadget has no tags
    // or the center finds no sprite for the first one.
    if (tag && center && !gadget->TagIds().empty()) {
        if (const auto* sprite = center->GetSpriteByResourceId(gadget->TagIds().front()))
            tag->SetSprite(sprite->name);
    }
}

// The idle list is set before the active one, so the active list decides for an object that is in
// both: with true it is switched off and then on, with false on and then off.
void EquipmentInGameUI::ShowLook(bool active) {
    _activeLook = active;
    SetActiveList(inactiveSceneObjects, !active);
    SetActiveList(activeSceneObjects, active);
}

void EquipmentInGameUI::SetState(bool active) {
    // The widget runs no routine of its own that an idle look would have to stop.
    ShowLook(active);
}

void EquipmentInGameUI::OnGadgetStateEnter(deterministic::GadgetBonusSpeedEnterEvent&) {
    ShowLook(true);
}

void EquipmentInGameUI::OnGadgetStateExit(deterministic::GadgetBonusSpeedExitEvent&) {
    SetState(false);
}

// Uses the racer named by the event rather than _character. The init listener is kept.
void EquipmentInGameUI::OnCharacterEndRace(CharacterEndRaceEvent event) {
    UnsubscribeEvents(event.character.Get());
}

void EquipmentInGameUI::SetInGameFx(EquipmentInGameUIEvent event) { SetInGameFx(event.Active); }

void EquipmentInGameUI::SetInGameFx(bool active) {
    engine::render::ParticleSystem* fx = inGameFx.Get();
    if (!fx) return;
    // Repeated events are harmless to the effect: Play is called only while it is not playing, and
    // Stop only while it is.
    if (active) {
        if (!fx->IsPlaying()) fx->Play();
    } else if (fx->IsPlaying()) {
        fx->Stop(true);
        // The particle systems below the effect are stopped one by one as well, but only when the
        // effect itself was playing.
        for (auto* child :
             fx->GetSceneObject().GetComponentsInChildren<engine::render::ParticleSystem>())
            child->Stop(true);
    }
}

// Prepares the arrows from the competitor's gadget data. A competitor without state machine data
// leaves them untouched.
void EquipmentInGameUI::OnCompetitorInitEvent(deterministic::CompetitorInitEvent& event) {
    const auto data =
        event.competitorData
            ? event.competitorData->TryGetData<deterministic::GadgetStateMachineData>()
            : nullptr;
    if (!data) return;
    // The zeros stand for a gadget that does not stack, and a maximum of 0 makes the arrows' Init
    // hide them. A stacking gadget with a start of 1 and a maximum of 3 passes those numbers on
    // instead.
    int32_t start = 0;
    int32_t maximum = 0;
    std::shared_ptr<deterministic::StackGadgetStateMachineExtraData> stacks;
    // The type is tested first, so the stack data is looked up only for a stacking gadget, and
    // stacks is read only after the lookup succeeds.
    if (data->Type == deterministic::GadgetStateMachineType::Stack &&
        data->TryGetExtraData(deterministic::GadgetStateMachineRemoteLink::Stack, stacks)) {
        start = stacks->StartStackCount();
        maximum = stacks->MaxStackCount();
    }
    if (GadgetStackingUI* arrows = gadgetStackingUI.Get())
        arrows->Init(_character.Get(), maximum, start);
}

// Must mirror the three listeners that SetItem adds before its gadget check; one added there and
// not here would pile up with each race. SetItem also calls this for a racer it has not listened
// to yet.
void EquipmentInGameUI::UnsubscribeEvents(Character* racer) {
    if (!racer) return;
    events::EventBus& bus = racer->EventBus();
    bus.RemoveListener(this, &EquipmentInGameUI::OnGadgetStateEnter);
    bus.RemoveListener(this, &EquipmentInGameUI::OnGadgetStateExit);
    bus.RemoveListener(this, &EquipmentInGameUI::OnCharacterEndRace);
}

void EquipmentInGameUI::SetActiveList(const std::vector<engine::Ref<engine::SceneObject>>& objects,
                                      bool active) {
    // Empty references in the list are skipped.
    for (const auto& object : objects) {
        if (object) object->SetActive(active);
    }
}

REGISTER_TYPE(RaritySceneObject) {
    type.Field("sceneObject", &RaritySceneObject::sceneObject);
    type.Field("rarity", &RaritySceneObject::rarity);
}

// Every field is optional, which is why the methods above test each reference before using it. A
// new field registered this way needs the same test.
REGISTER_TYPE(EquipmentInGameUI, engine::Behaviour) {
    using engine::FieldFlags;
    type.FullName("Game.EquipmentInGameUI");
    type.Field("resourceAssetCenter", &EquipmentInGameUI::resourceAssetCenter,
               FieldFlags::Optional);
    type.Field("inactiveSceneObjects", &EquipmentInGameUI::inactiveSceneObjects,
               FieldFlags::Optional);
    type.Field("activeSceneObjects", &EquipmentInGameUI::activeSceneObjects, FieldFlags::Optional);
    type.Field("equipmentIcon", &EquipmentInGameUI::equipmentIcon, FieldFlags::Optional);
    type.Field("raritySceneObjects", &EquipmentInGameUI::raritySceneObjects, FieldFlags::Optional);
    type.Field("inGameFx", &EquipmentInGameUI::inGameFx, FieldFlags::Optional);
    type.Field("gadgetStackingUI", &EquipmentInGameUI::gadgetStackingUI, FieldFlags::Optional);
    type.Field("tagImage", &EquipmentInGameUI::tagImage, FieldFlags::Optional);
}

// Replaces the widget set before without touching it; null leaves the manager with none.
void GameManager::SetEquipmentInGameUi(EquipmentInGameUI* widget) { _equipmentInGameUi = widget; }

}  // namespace game
