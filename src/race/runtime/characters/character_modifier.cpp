/*
 * Decides which modifiers a racer carries and turns them into movement speed, gadget effects and a
 * UI event. Choosing comes first: the lobby type, and in an event its level, fill four grouped
 * containers. Hooking the current gadget then routes its state changes to enter and leave
 * handlers, which test the containers against the equipment remembered at hooking time and write a
 * bonus together with its kind into the movement component. The lobby display reads the same
 * containers for the gadget it is given. A second, smaller component computes no speed: it follows
 * the racer's own event bus and only switches effects.
 */
#include "race/runtime/characters/character_modifier.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/events/event_bus_scriptable.h"
#include "core/gameevents/current_game_event.h"
#include "core/managers/game_manager.h"
#include "engine/time/random.h"
#include "gadgets/equipment.h"
#include "gamedata/data_class_generator.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "race/opponents/character_data.h"
#include "race/runtime/characters/character_movement.h"
#include "race/runtime/characters/modifier_fx.h"
#include "race/runtime/characters/modifier_gadgets.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/characters/race_lookups.h"
#include "race/simulation/gadgets/gadget_events.h"
#include "race/simulation/gadgets/gadget_initializers.h"
#include "race/simulation/gadgets/gadget_state_machine_data.h"
#include "race/simulation/modifiers/display_modifiers.h"
#include "race/simulation/modifiers/modifier_data.h"
#include "services/logging/zem_log.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/ui_ids.h"

namespace game {

using events::Modifier;
using events::ModifierBonusType;
using events::ModifierUtility;
using ModifierList = std::vector<std::shared_ptr<Modifier>>;

REGISTER_TYPE(CharacterModifier, engine::Behaviour) {
    type.Field("character", &CharacterModifier::character, engine::Optional);
    type.Field("characterMovement", &CharacterModifier::characterMovement, engine::Optional);
    type.Field("defaultGadgetModifierFxs", &CharacterModifier::defaultGadgetModifierFxs,
               engine::Optional);
    type.Field("eventBus", &CharacterModifier::eventBus, engine::Optional);
}

REGISTER_TYPE(DeterministicCharacterModifier, engine::Behaviour) {
    type.Field("character", &DeterministicCharacterModifier::character, engine::Optional);
    type.Field("defaultGadgetModifierFxs",
               &DeterministicCharacterModifier::defaultGadgetModifierFxs, engine::Optional);
}

namespace {

/// The racer's current gadget's graphics, or none.
GraphicGadgetBehaviour* CurrentGraphics(const Character* racer) {
    GadgetBehaviour* gadget = racer ? racer->CurrentGadgetBehaviour() : nullptr;
    return gadget ? ModifierGadgets::GraphicsOf(*gadget) : nullptr;
}

void ToggleFxs(GraphicGadgetBehaviour* graphics, bool active,
               const std::vector<engine::Ref<AModifierFx>>& fxs) {
    if (graphics) ModifierGadgets::ToggleFxs(*graphics, active, fxs);
}

}  // namespace

// With champ speed 10, gadget speed 1.5 and a modifier of 1.2, the result is 0.5 x 10 x 0.2 = 1. A
// gadget speed of 1 or a modifier of 1 gives 0, so 1 is the neutral value here, whereas a raw
// speed is neutral at 0.
float CharacterModifier::ComputeModifierValue(float champSpeed, float gadgetSpeed,
                                              float modifierValue,
                                              ModifierBonusType modifierBonusType) {
    if (modifierBonusType == ModifierBonusType::RawSpeed) return modifierValue;
    return (gadgetSpeed - 1) * champSpeed * (modifierValue - 1);
}

// Each positive weight covers a stretch of the draw as wide as itself. With weights 2, -1 and 3
// the total is 5; a draw of 3 passes the first entry and drops to 1, the second is skipped, and 1
// is below 3, so the third is picked.
std::optional<std::string> CharacterModifier::PickFromPool(
    const std::vector<ModifierPoolEntry>& pool) {
    int64_t total = 0;
    // Summed in 64 bits so that several large weights do not overflow an int. Negative weights
    // count as 0, to agree with the loop below that skips them.
    for (const ModifierPoolEntry& entry : pool) total += std::max(0, entry.WEIGHT);
    if (total <= 0) return std::nullopt;
    int64_t draw = engine::Random::Range(0, static_cast<int>(std::min<int64_t>(total, INT32_MAX)));
    for (const ModifierPoolEntry& entry : pool) {
        if (entry.WEIGHT <= 0) continue;
        if (draw < entry.WEIGHT) return entry.MODIFIER_ID;
        draw -= entry.WEIGHT;
    }
    return pool.back().MODIFIER_ID;
}

void CharacterModifier::Awake() {
    if (!character) character = GetComponent<Character>();
    if (!characterMovement) characterMovement = GetComponent<CharacterMovement>();
}

// The gadget's states must stop calling this component once it is disabled. Enabling it again
// hooks nothing by itself: Initialize has to run again.
void CharacterModifier::OnDisable() { Unhook(); }

ModifierList CharacterModifier::AllModifiers() const {
    ModifierList all;
    const auto append = [&all](const auto& container) {
        for (const auto& [value, group] : container.groups) {
            all.insert(all.end(), group.begin(), group.end());
        }
    };
    append(_groupedSpeedModifierContainer);
    append(_groupedUseCountModifierContainer);
    append(_groupedRawSpeedModifierContainer);
    append(_groupedRawDistanceModifierContainer);
    return all;
}

// Forgets the remembered id too, so the next UpdateModifiers cannot take the emptied containers
// for up to date. A caller that remembers an id must therefore set it after this call.
void CharacterModifier::ClearModifiers() {
    _groupedSpeedModifierContainer.Clear();
    _groupedUseCountModifierContainer.Clear();
    _groupedRawSpeedModifierContainer.Clear();
    _groupedRawDistanceModifierContainer.Clear();
    _previousEventModifierId.clear();
}

// All four containers are overwritten, so nothing of the earlier set survives. The remembered id
// is left alone; setting it is the caller's part.
void CharacterModifier::GroupModifiers(const ModifierList& modifiers) {
    events::GroupedModifiers grouped = ModifierUtility::GroupModifiers(modifiers);
    _groupedSpeedModifierContainer = std::move(grouped.speed);
    _groupedUseCountModifierContainer = std::move(grouped.useCount);
    _groupedRawSpeedModifierContainer = std::move(grouped.rawSpeed);
    _groupedRawDistanceModifierContainer = std::move(grouped.rawDistance);
}

TrophyRoadManager* CharacterModifier::GetTrophyRoadManager() {
    if (!_trophyRoadManager) {
        if (GameManager* game = GameManager::Instance()) {
            _trophyRoadManager = game->GetManager<TrophyRoadManager>();
        }
    }
    return _trophyRoadManager.Get();
}

void CharacterModifier::UpdateModifiers() {
    GameManager* gameManager = GameManager::Instance();
    if (gameManager && gameManager->CurrentLobbyType() == LobbyType::League) {
        TrophyRoadManager* road = GetTrophyRoadManager();
        const auto level = road ? road->GetCurrentTrophyRoadLevel() : nullptr;
        // A missing road or level gives an empty id, which clears the modifiers. Past that test
        // the level is known to exist, so the later branch uses it without a check.
        const std::string id = level ? level->ModifierID() : std::string();
        if (id.empty()) {
            ClearModifiers();
        } else if (id != _previousEventModifierId) {
            ClearModifiers();
            GroupModifiers(level->Modifiers());
            _previousEventModifierId = id;
        }
        return;
    }
    if (!gameManager || gameManager->CurrentLobbyType() != LobbyType::Event) return;
    const auto gameEvent = events::CurrentGameEvent::Get();
    const auto level = gameEvent ? gameEvent->CurrentLevel() : nullptr;
    if (!level) return;
    if (gameEvent->ProgressType() == events::GameEventProgressType::PerkChoice) {
        UpdatePerkModifiers(*gameEvent, *level);
        return;
    }
    const auto fixed = level->FixedModifiers();
    if (fixed.empty()) {
        // A pool's draw is seeded: it gives the same modifiers until the event resets the seed.
        ClearModifiers();
        const auto drawn = level->DrawModifiersFromPool();
        if (drawn && !drawn->empty()) GroupModifiers(*drawn);
        _previousEventModifierId = level->ModifierId();
        return;
    }
    // The same id keeps the containers as they are, which saves regrouping on every refresh.
    if (level->ModifierId() == _previousEventModifierId) return;
    ClearModifiers();
    GroupModifiers(fixed);
    _previousEventModifierId = level->ModifierId();
}

namespace {

/// The modifiers of the table under that id; empty for an unknown id.
ModifierList ListedModifiers(const std::string& id) {
    const auto modifiers =
        gamedata::DataClassGenerator::GetDataGenerator<deterministic::ModifierDataGenerator>();
    if (!modifiers) return {};
    const auto& dictionary = modifiers->ModifiersDictionary();
    const auto found = dictionary.find(id);
    if (found == dictionary.end()) return {};
    return ModifierList(found->second.begin(), found->second.end());
}

}  // namespace

// For an opponent the sources are tried in order: the forced id, the modifier in its own character
// data, then a weighted draw from the level's pool. The first that yields something ends the
// search. A level without a pool gives an opponent nothing, even when an id is forced, since that
// test comes first.
void CharacterModifier::UpdatePerkModifiers(events::IGameEvent& gameEvent,
                                            events::IGameEventLevel& level) {
    const Character* racer = character.Get();
    if (racer && racer->isPlayer) {
        GroupModifiers({gameEvent.ChosenPerk()});
        return;
    }
    ClearModifiers();
    if (!level.HasModifierPool()) return;
    const std::string forced = gameEvent.ForcedAiPerkModifierId();
    if (!forced.empty()) {
        // A forced id missing from the table does not end the search: the opponent falls through
        // to its own modifier or the draw.
        if (const ModifierList listed = ListedModifiers(forced); !listed.empty()) {
            GroupModifiers(listed);
            return;
        }
    }
    const CharacterData* data = racer ? racer->LinkedCharacterData().get() : nullptr;
    if (data && data->chosenModifier) {
        GroupModifiers({data->chosenModifier});
        return;
    }
    std::vector<ModifierPoolEntry> pool;
    for (const auto& [id, weight] : level.ModifierPoolWeights()) pool.push_back({id, weight});
    const auto picked = PickFromPool(pool);
    if (!picked) return;
    const ModifierList listed = ListedModifiers(*picked);
    if (listed.empty()) {
        pellwick::logging::ZemLog::Error("CharacterModifier",
                                         "Could not find modifier with id " + *picked);
        return;
    }
    GroupModifiers({listed.front()});
}

void CharacterModifier::Unhook() { ModifierGadgets::Unhook(*this, _hookedStates); }

void CharacterModifier::Initialize() {
    // Comes before the return below, so the earlier gadget's states are let go even when the racer
    // now has no gadget.
    Unhook();
    const Character* racer = character.Get();
    GadgetBehaviour* gadget = racer ? racer->CurrentGadgetBehaviour() : nullptr;
    if (!gadget) return;
    const GadgetBehaviourData* data = ModifierGadgets::DataOf(*gadget);
    // Null for a gadget without data; the enter handlers and IsEligible then treat no modifier as
    // applying.
    _currentEquipment = data ? ModifierGadgets::EquipmentOf(*data) : nullptr;
    ModifierGadgets::Hook(*this, *gadget, _hookedStates);
}

bool CharacterModifier::IsEligible(const ModifierList& group) const {
    return _currentEquipment &&
           ModifierUtility::IsEquipmentEligible(*_currentEquipment, group, character.Get());
}

// Compares the address of the gadget's data, not its contents, so two gadgets with equal values
// stay apart, and a late call from a gadget the racer no longer holds is ignored.
bool CharacterModifier::IsCurrentGadget(const GadgetBehaviourData* data) const {
    const Character* racer = character.Get();
    const GadgetBehaviour* gadget = racer ? racer->CurrentGadgetBehaviour() : nullptr;
    return data && gadget && ModifierGadgets::DataOf(*gadget) == data;
}

void CharacterModifier::DispatchInGameUI(bool active) {
    const Character* racer = character.Get();
    if (!racer || !racer->isPlayer) return;
    // The bus asset assigned to this component wins; the game-wide bus is the fallback, and
    // without either nothing is sent.
    events::EventBus* bus = eventBus ? &eventBus->GetEventBus() : GameEventBus();
    if (bus) bus->DispatchEvent(EquipmentInGameUIEvent{.Active = active});
}

// Raw speed takes precedence: when both kinds apply, only the highest raw speed is handed over,
// and the two are not added up. The movement holds one value and one kind, which TotalSpeed reads
// together, so both are written here, and OnAddSpeedStateLeave puts the value back to neutral.
void CharacterModifier::OnAddSpeedStateEnter(GadgetBehaviourData* data) {
    if (!IsCurrentGadget(data) || !_currentEquipment) return;
    const Equipment& gadget = *_currentEquipment;
    const Character* racer = character.Get();
    const bool rawEligible =
        ModifierUtility::IsEquipmentEligible(gadget, _groupedRawSpeedModifierContainer, racer);
    const bool speedEligible =
        ModifierUtility::IsEquipmentEligible(gadget, _groupedSpeedModifierContainer, racer);
    if (!rawEligible && !speedEligible) return;
    DispatchInGameUI(true);
    CharacterMovement* mover = characterMovement.Get();
    if (rawEligible) {
        ToggleModifierFX(true);
        if (!mover) return;
        mover->modifierSpeedBonus = ModifierUtility::GetHighestRawSpeedForEquipment(
            gadget, _groupedRawSpeedModifierContainer, racer);
        mover->modifierBonusType = ModifierBonusType::RawSpeed;
    } else {
        ToggleModifierFX(true);
        if (!mover) return;
        mover->modifierSpeedBonus = ModifierUtility::GetHighestSpeedForEquipment(
            gadget, _groupedSpeedModifierContainer, racer);
        mover->modifierBonusType = ModifierBonusType::Speed;
    }
}

// Does not ask again whether a modifier applied. The reset only puts back a neutral value, so it
// changes no speed when the matching enter found nothing eligible; the UI event goes out in that
// case too.
void CharacterModifier::OnAddSpeedStateLeave(GadgetBehaviourData* data) {
    if (!IsCurrentGadget(data)) return;
    if (CharacterMovement* mover = characterMovement.Get()) mover->ResetModifierBonus();
    DispatchInGameUI(false);
}

void CharacterModifier::OnAddUseCountStateEnter(GadgetBehaviourData* data) {
    const Character* racer = character.Get();
    if (!racer || !racer->CurrentGadgetBehaviour() || !IsCurrentGadget(data)) return;
    if (_currentEquipment && ModifierUtility::IsEquipmentEligible(
                                 *_currentEquipment, _groupedUseCountModifierContainer, racer)) {
        ToggleModifierFX(true);
    }
}

void CharacterModifier::OnAddUseCountStateLeave(GadgetBehaviourData*) {}

// The containers are refreshed first, as the eligibility tests below read them. Those tests use
// the equipment of the gadget passed in, not the one remembered by Initialize, so a gadget can be
// shown without being hooked.
void CharacterModifier::RefreshModifierDisplay(GadgetBehaviour& shown) {
    UpdateModifiers();
    // False when neither lobby page is open, which turns the effects off on an eligible gadget
    // instead of leaving them as they were.
    const bool display = uiflow::UIFlowManager::IsOpened(uiflow::UIIds::LobbyPage) ||
                         uiflow::UIFlowManager::IsOpened(uiflow::UIIds::LobbyPageEvents);
    const GadgetBehaviourData* data = ModifierGadgets::DataOf(shown);
    const std::shared_ptr<Equipment> equipment =
        data ? ModifierGadgets::EquipmentOf(*data) : nullptr;
    if (!equipment) return;
    const Equipment& gadget = *equipment;
    const Character* racer = character.Get();
    GraphicGadgetBehaviour* graphics = ModifierGadgets::GraphicsOf(shown);
    if (ModifierUtility::IsEquipmentEligible(gadget, _groupedSpeedModifierContainer, racer))
        ToggleModifierFX(display, graphics);
    if (ModifierUtility::IsEquipmentEligible(gadget, _groupedUseCountModifierContainer, racer))
        ToggleModifierFX(display, graphics);
    if (ModifierUtility::IsEquipmentEligible(gadget, _groupedRawSpeedModifierContainer, racer))
        ToggleModifierFX(display, graphics);
}

void CharacterModifier::ToggleModifierFX(bool isActive, GraphicGadgetBehaviour* graphics) {
    if (!graphics) graphics = CurrentGraphics(character.Get());
    ToggleFxs(graphics, isActive, defaultGadgetModifierFxs);
}

void DeterministicCharacterModifier::Start() {
    if (!character) character = GetComponent<Character>();
    if (Character* racer = character.Get()) {
        // Listens on the racer's own bus rather than the game-wide one. OnDestroy removes the same
        // three handlers, so that the bus does not call a destroyed component.
        events::EventBus& bus = racer->EventBus();
        bus.AddListener(this, &DeterministicCharacterModifier::OnCompetitorInit);
        bus.AddListener(this, &DeterministicCharacterModifier::OnBonusSpeedEnter);
        bus.AddListener(this, &DeterministicCharacterModifier::OnBonusSpeedExit);
    }
}

void DeterministicCharacterModifier::OnDestroy() {
    if (Character* racer = character.Get()) {
        events::EventBus& bus = racer->EventBus();
        bus.RemoveListener(this, &DeterministicCharacterModifier::OnCompetitorInit);
        bus.RemoveListener(this, &DeterministicCharacterModifier::OnBonusSpeedEnter);
        bus.RemoveListener(this, &DeterministicCharacterModifier::OnBonusSpeedExit);
    }
}

void DeterministicCharacterModifier::OnCompetitorInit(deterministic::CompetitorInitEvent& event) {
    if (!event.competitorData) return;
    const auto data = event.competitorData->TryGetData<deterministic::GadgetStateMachineData>();
    // Has to happen before the first bonus event, since the flag starts false and keeps the
    // effects off. Without gadget data the earlier answer stands.
    if (data) _displayModifierFx = !data->AppliedModifierList.empty();
}

void DeterministicCharacterModifier::OnBonusSpeedEnter(
    deterministic::GadgetBonusSpeedEnterEvent& event) {
    // A multiplier of 1 or more lights the effects; a slowdown such as 0.8 does not.
    if (event.speedMultiplicative >= 1 && _displayModifierFx) Toggle(true);
}

void DeterministicCharacterModifier::OnBonusSpeedExit(deterministic::GadgetBonusSpeedExitEvent&) {
    if (_displayModifierFx) Toggle(false);
}

void DeterministicCharacterModifier::Toggle(bool active) {
    ToggleFxs(CurrentGraphics(character.Get()), active, defaultGadgetModifierFxs);
}

}  // namespace game
