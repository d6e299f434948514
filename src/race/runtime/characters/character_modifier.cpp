#include "race/runtime/characters/character_modifier.h"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "engine/time/random.h"
#include "gadgets/equipment.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "race/gadgets/behaviour/gadget_behaviour.h"
#include "race/gadgets/behaviour/gadget_states.h"
#include "race/gadgets/graphics/graphic_gadget_behaviour.h"
#include "race/opponents/character_data.h"
#include "race/runtime/characters/character_movement.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/characters/race_lookups.h"
#include "race/simulation/gadgets/gadget_events.h"
#include "race/simulation/gadgets/gadget_initializers.h"
#include "race/simulation/gadgets/gadget_state_machine_data.h"
#include "services/logging/zem_log.h"

namespace game {

using events::Modifier;
using events::ModifierBonusType;
using ModifierList = std::vector<std::shared_ptr<Modifier>>;

REGISTER_TYPE(CharacterModifier, engine::Behaviour) {
    type.Field("character", &CharacterModifier::character, engine::Optional);
    type.Field("characterMovement", &CharacterModifier::characterMovement, engine::Optional);
}

REGISTER_TYPE(DeterministicCharacterModifier, engine::Behaviour) {
    type.Field("character", &DeterministicCharacterModifier::character, engine::Optional);
}

namespace {

std::optional<int32_t> ReadInteger(const std::string& text) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

float CharacterModifier::ComputeModifierValue(float champSpeed, float gadgetSpeed,
                                              float modifierValue,
                                              ModifierBonusType modifierBonusType) {
    if (modifierBonusType == ModifierBonusType::RawSpeed) return modifierValue;
    return (gadgetSpeed - 1) * champSpeed * (modifierValue - 1);
}

std::optional<std::string> CharacterModifier::PickFromPool(
    const std::vector<ModifierPoolEntry>& pool) {
    int64_t total = 0;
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

ModifierList CharacterModifier::AllModifiers() const {
    ModifierList all;
    const auto append = [&all](const auto& container) {
        for (const auto& [value, group] : container.groups) {
            all.insert(all.end(), group.begin(), group.end());
        }
    };
    append(_speed);
    append(_useCount);
    append(_rawSpeed);
    append(_rawDistance);
    return all;
}

void CharacterModifier::ClearModifiers() {
    _speed = {};
    _useCount = {};
    _rawSpeed = {};
    _rawDistance = {};
    _previousEventModifierId.clear();
}

void CharacterModifier::GroupModifiers(const ModifierList& modifiers) {
    _speed = {};
    _useCount = {};
    _rawSpeed = {};
    _rawDistance = {};
    for (const std::shared_ptr<Modifier>& modifier : modifiers) {
        if (!modifier) continue;
        if (auto* speed = dynamic_cast<events::SpeedModifier*>(modifier.get())) {
            _speed.Add(speed->SpeedValue(), modifier);
        } else if (auto* uses = dynamic_cast<events::UseCountModifier*>(modifier.get())) {
            _useCount.Add(uses->UseNumber(), modifier);
        } else if (auto* added = dynamic_cast<events::AddUseCountModifier*>(modifier.get())) {
            _useCount.Add(added->UseNumber(), modifier);
        } else if (auto* raw = dynamic_cast<events::RawSpeedModifier*>(modifier.get())) {
            _rawSpeed.Add(raw->SpeedValue(), modifier);
        } else if (auto* distance = dynamic_cast<events::RawDistanceModifier*>(modifier.get())) {
            _rawDistance.Add(distance->DistanceValue(), modifier);
        }
    }
}

void CharacterModifier::UpdateModifiers() {
    GameManager* gameManager = GameManager::Instance();
    if (gameManager && gameManager->CurrentLobbyType() == LobbyType::League) {
        auto* road = gameManager->GetManager<TrophyRoadManager>();
        const auto level = road ? road->GetCurrentTrophyRoadLevel() : nullptr;
        const std::string id = level ? level->ModifierID() : std::string();
        if (id.empty()) {
            ClearModifiers();
            _previousTrophyRoadModifierId.clear();
        } else if (id != _previousTrophyRoadModifierId) {
            ClearModifiers();
            GroupModifiers(level->Modifiers());
            _previousTrophyRoadModifierId = id;
        }
        return;
    }
    // TODO(events): in the event lobby, the current event level's fixed list, its seeded pool
    // draw, or in a perk-choice event the player's chosen perk; an opponent takes the forced
    // id, its own chosen perk (CharacterData::chosenModifier, drawn once per race by the set-up)
    // or one PickFromPool draw, where an empty pool gives no modifier.
    const Character* racer = character.Get();
    if (racer && !racer->isPlayer && racer->LinkedCharacterData()->chosenModifier) {
        ClearModifiers();
        GroupModifiers({racer->LinkedCharacterData()->chosenModifier});
    }
}

void CharacterModifier::Initialize() {
    for (const auto& hooked : _hookedStates) {
        if (auto* state = dynamic_cast<AGadgetStateBuilder*>(hooked.Get())) {
            state->enterStateEvent.Remove(this, "add speed on");
            state->leaveStateEvent.Remove(this, "add speed off");
        }
    }
    _hookedStates.clear();
    const Character* racer = character.Get();
    if (GadgetBehaviour* gadget = racer ? racer->CurrentGadgetBehaviour() : nullptr) {
        for (auto* state : gadget->GetAllStateBuildersByType<GadgetAddSpeedStateBuilder>()) {
            if (!state->IsPositiveAddSpeedState()) continue;
            state->enterStateEvent.Add(this, "add speed on",
                                       [this](GadgetData) { OnAddSpeedStateEnter(); });
            state->leaveStateEvent.Add(this, "add speed off",
                                       [this](GadgetData) { OnAddSpeedStateLeave(); });
            _hookedStates.emplace_back(state);
        }
    }
    SetCurrentEquipment(racer ? racer->LinkedCharacterData()->pickedGadget : nullptr);
}

void CharacterModifier::SetCurrentEquipment(std::shared_ptr<Equipment> equipment) {
    _currentEquipment = std::move(equipment);
}

bool CharacterModifier::IsEligible(const ModifierList& group) const {
    if (group.empty() || !_currentEquipment) return false;
    const Character* racer = character.Get();
    const bool opponent = racer && !racer->isPlayer;
    for (const std::shared_ptr<Modifier>& modifier : group) {
        const std::vector<int32_t> ids = modifier->ConcernedGadgetIds();
        if (std::find(ids.begin(), ids.end(), _currentEquipment->uniqueId()) == ids.end()) {
            return false;
        }
        if (opponent && modifier->Type() == events::AffectedEquipmentType::GadgetLevel) {
            const std::optional<int32_t> level = ReadInteger(modifier->RestrictionValue());
            if (!level || racer->LinkedCharacterData()->gadgetLevel < *level) return false;
        }
    }
    return true;
}

template <class Container>
std::optional<float> CharacterModifier::Highest(const Container& container) const {
    std::optional<float> highest;
    for (const auto& [value, group] : container.groups) {
        if (!IsEligible(group)) continue;
        if (!highest || static_cast<float>(value) > *highest) highest = static_cast<float>(value);
    }
    return highest;
}

void CharacterModifier::OnAddSpeedStateEnter() {
    const std::optional<float> raw = Highest(_rawSpeed);
    const std::optional<float> speed = Highest(_speed);
    if (!raw && !speed) return;
    const Character* racer = character.Get();
    if (racer && racer->isPlayer) {
        if (events::EventBus* bus = GameEventBus()) {
            bus->DispatchEvent(EquipmentInGameUIEvent{.Active = true});
        }
    }
    CharacterMovement* mover = characterMovement.Get();
    ToggleModifierFX(true);
    if (!mover) return;
    mover->modifierSpeedBonus = raw ? *raw : *speed;
    mover->modifierBonusType = raw ? ModifierBonusType::RawSpeed : ModifierBonusType::Speed;
}

void CharacterModifier::OnAddSpeedStateLeave() {
    if (CharacterMovement* mover = characterMovement.Get()) mover->ResetModifierBonus();
    const Character* racer = character.Get();
    if (racer && racer->isPlayer) {
        if (events::EventBus* bus = GameEventBus()) {
            bus->DispatchEvent(EquipmentInGameUIEvent{.Active = false});
        }
    }
}

namespace {

void ToggleGadgetModifierFx(const Character* racer, bool active) {
    GadgetBehaviour* gadget = racer ? racer->CurrentGadgetBehaviour() : nullptr;
    if (GraphicGadgetBehaviour* graphics = gadget ? gadget->GetGraphicGadgetBehaviour() : nullptr) {
        graphics->ToggleModifierFxs(active);
    }
}

}  // namespace

void CharacterModifier::ToggleModifierFX(bool isActive) {
    ToggleGadgetModifierFx(character.Get(), isActive);
}

void DeterministicCharacterModifier::Start() {
    if (!character) character = GetComponent<Character>();
    if (Character* racer = character.Get()) {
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
    if (data) _displayModifierFx = !data->AppliedModifierList.empty();
}

void DeterministicCharacterModifier::OnBonusSpeedEnter(
    deterministic::GadgetBonusSpeedEnterEvent& event) {
    if (event.speedMultiplicative >= 1 && _displayModifierFx) Toggle(true);
}

void DeterministicCharacterModifier::OnBonusSpeedExit(deterministic::GadgetBonusSpeedExitEvent&) {
    if (_displayModifierFx) Toggle(false);
}

void DeterministicCharacterModifier::Toggle(bool active) {
    ToggleGadgetModifierFx(character.Get(), active);
}

}  // namespace game
