/*
 * Takes one racer through a race, from dressing and equipping it to reporting its finish. A set-up
 * routine fills the racer's record, waits for its skin, then puts on gadget, name tag and
 * modifiers. SetRace places the racer on the start gate, and StartRace passes that gate and starts
 * the running. From then on MoveStep moves the racer and passes each gate it has arrived at, which
 * picks the next gate, the terrain and the speed. The shared state is the gate being run to, the
 * current terrain, and the lane number, which indexes the lengths and points of every gate.
 */
#include "race/runtime/characters/race_character.h"
#include "race/runtime/characters/champ_skins.h"

#include "progression/trophyroad/trophy_road_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/terrain/terrain_type.h"
#include "engine/async/scheduler.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/text/terms.h"
#include "engine/time/clock.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "gadgets/character_equipment_graphics.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_manager.h"
#include "inventory/perma_boost_inventory.h"
#include "progression/training/power_training_container.h"
#include "progression/training/training_manager.h"
#include "race/generation/cameras/camera_parameters.h"
#include "race/generation/waygates/way_gate.h"
#include "race/opponents/character_data.h"
#include "race/runtime/characters/character_animator.h"
#include "race/runtime/characters/character_emoji_displayer.h"
#include "race/runtime/characters/character_events.h"
#include "race/runtime/characters/character_modifier.h"
#include "race/runtime/characters/character_movement.h"
#include "race/runtime/characters/player_name_handler.h"
#include "race/runtime/characters/race_character_setup.h"
#include "race/runtime/characters/race_emoji_reactions.h"
#include "race/runtime/characters/race_lookups.h"
#include "race/runtime/characters/racer_gadgets.h"
#include "race/runtime/hud/equipment_in_game_ui.h"
#include "race/runtime/race_manager.h"
#include "race/runtime/track/deterministic_character_movement.h"
#include "race/runtime/track/race_behavior.h"
#include "race/simulation/permaboost/permaboost_factory.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"
#include "social/game/quorvane_social_service.h"
#include "race/racers/race_vip_look.h"

namespace game {

using engine::Ref;

REGISTER_TYPE(CharacterTerrainSpeed) {
    type.Field("terrain", &CharacterTerrainSpeed::terrain);
    type.Field("speed", &CharacterTerrainSpeed::speed);
}

REGISTER_TYPE(Character, ARacer) {
    type.Field("characterEquipmentGraphics", &Character::characterEquipmentGraphics,
               engine::Optional);
    type.Field("characterMovement", &Character::characterMovement, engine::Optional);
    type.Field("deterministicCharacterMovement", &Character::deterministicCharacterMovement,
               engine::Optional);
    type.Field("characterBehaviour", &Character::characterBehaviour, engine::Optional);
    type.Field("characterAnimator", &Character::characterAnimator, engine::Optional);
    type.Field("emojiDisplayer", &Character::emojiDisplayer, engine::Optional);
    type.Field("characterModifier", &Character::characterModifier, engine::Optional);
    type.Field("isPlayer", &Character::isPlayer);
    // The order of this list matters: ResetCharacter starts the racer on the terrain of the first
    // entry, and SetSpeedsFromData fills the first four by position.
    type.Field("characterTerrainSpeeds", &Character::characterTerrainSpeeds);
    type.Field("onCharacterFinishedRace", &Character::onCharacterFinishedRace);
    type.Field("playerNameHandler", &Character::playerNameHandler, engine::Optional);
    type.Field("arrow", &Character::arrow, engine::Optional);
    type.Field("arrowColor", &Character::arrowColor);
}

// The sign of the rate picks the mode, and a rate of exactly 0 counts as a discharge.
StartChargeGadgetEvent::StartChargeGadgetEvent(deterministic::DeterministicTerrain terrain,
                                               float chargePerMeter)
    : mode(chargePerMeter > 0 ? GadgetChargeTransferMode::Charge
                              : GadgetChargeTransferMode::Discharge) {
    this->terrain = terrain;
}

namespace {

// Two absent terrains are the same, an absent and a present one are not. Equals is reached only
// with both present.
bool SameTerrain(const TerrainType* a, const TerrainType* b) {
    if (!a || !b) return a == b;
    return a->Equals(b);
}

}  // namespace

// A record linked before Awake is kept; only a racer without one gets an empty record.
void Character::Awake() {
    EventBus();
    if (!linkedCharacterData) linkedCharacterData = std::make_shared<CharacterData>();
    _nextGates.reserve(4);
}

// Built on first use, so a caller that comes before Awake gets the same bus as later ones.
events::EventBus& Character::EventBus() {
    if (!_eventBus) _eventBus = std::make_unique<events::EventBus>(10);
    return *_eventBus;
}

// A null record becomes an empty one, since the set-up and ToString use the record without
// checking it.
void Character::SetLinkedCharacterData(std::shared_ptr<CharacterData> data) {
    linkedCharacterData = data ? std::move(data) : std::make_shared<CharacterData>();
}

void Character::OnEnable() {
    if (auto* social = pellwick::services::ServicesManager::Instance()
                           .GetService<social::QuorvaneSocialService>(true)) {
        // SetPlayerCharacterData later takes the coach icon from this profile.
        userProfile = social->SocialProfile();
    }
    // Every racer listens: the opponents are copies of the player's champ, made as the player
    // and told otherwise after they are enabled, so the countdown itself tells them apart.
    if (_subscribedToCountdown) return;
    // Without a race manager the flag stays false, so the next enabling tries again.
    if (RaceManager* manager = FindRaceManager()) {
        manager->OnCountdownStart.Add(this, &Character::OnCountdownStart);
        _subscribedToCountdown = true;
    }
}

void Character::OnDisable() {
    if (!_subscribedToCountdown) return;
    if (RaceManager* manager = FindRaceManager()) {
        manager->OnCountdownStart.Remove(this, &Character::OnCountdownStart);
    }
    // Cleared even when the manager is already gone; otherwise the racer, enabled again, would
    // never listen to a new one.
    _subscribedToCountdown = false;
}

void Character::OnCountdownStart() {
    if (!isPlayer) RaceEmojiReactions::OnCountdownStarted(*this);
}

// The routine is kept in the list so that StopRoutines can end it halfway. The setting flag stays
// up until the routine's last steps or until that stop.
void Character::SetupCharacterForRace() {
    GetSceneObject().SetActive(true);
    _isSettingCharacter = true;
    _routines.push_back(SetupRoutine());
}

engine::Routine Character::SetupRoutine() {
    gateDistanceDone = 0;
    // The racer wears its skin before its gadget goes onto the skin's bones.
    if (isPlayer) linkedCharacterData->pickedSkin = ChampSkins::CurrentSkin();
    ChampSkins::DressRacer(*this, linkedCharacterData->pickedSkin);
    // The local player's social profile icon is not waited for: the race goes on with the icon
    // as it is, so that a profile that never gets one cannot hold every racer's set-up.
    // The player's record is filled before the skin is waited for: the race is resolved from
    // the records while the skins still load.
    if (isPlayer) SetPlayerCharacterData();
    // Comes after the player's record is refilled, so that the speeds are read from the new
    // values.
    SetSpeedsFromData();
    while (ChampSkins::IsDressing(*this)) co_await engine::NextFrame{};
    // Has to come before the gadget goes on: it clears the gadget speed bonus and the modifier
    // bonus, and would wipe what equipping had added.
    ResetCharacter();
    if (linkedCharacterData->pickedGadget) {
        RacerGadgets::Equip(*this, linkedCharacterData->pickedGadget,
                            linkedCharacterData->gadgetLevel);
    }
    if (CharacterAnimator* animator = characterAnimator.Get()) {
        animator->InitAllTerrainFx();
        animator->SetAllTerrainLayers(false);
    }
    if (PlayerNameHandler* tag = playerNameHandler.Get()) {
        // The tag lives on the name tag layer, outside the racer's objects: its arrow and its
        // emoji bubble are found there.
        if (!arrow) arrow = tag->Arrow();
        // Asking for the tag makes it if need be. It can still be null, without a tag layer or a
        // prefab, and the racer then keeps no emoji displayer.
        if (!emojiDisplayer && tag->Tag()) {
            emojiDisplayer = tag->Tag()->GetSceneObject().GetComponent<CharacterEmojiDisplayer>();
        }
        if (emojiDisplayer) emojiDisplayer->isPlayer = isPlayer;
        if (isPlayer) {
            // The player's own tag shows a fixed translated term in place of the record's name;
            // opponents show the name in their record.
            tag->SetPlayerName(engine::Terms::Get(YOUR_CHAMP_LOCA_KEY), linkedCharacterData->isVip,
                               false);
        } else {
            tag->SetPlayerName(*linkedCharacterData);
        }
        // A VIP racer's arrow takes the VIP pass's main colour while the golden-name perk is on.
        currentArrowColor = arrowColor;
        if (linkedCharacterData->isVip && RaceVipLook::GoldenNameActive()) {
            const engine::render::Color32 vip = RaceVipLook::MainColor();
            // Bytes from 0 to 255 become fractions from 0 to 1: a channel of 51 gives 0.2.
            currentArrowColor = engine::render::Color{vip.r / 255.0f, vip.g / 255.0f,
                                                      vip.b / 255.0f, vip.a / 255.0f};
        }
        if (engine::ui::Graphic* image = arrow.Get()) image->SetColor(currentArrowColor);
    }
    if (CharacterModifier* modifier = characterModifier.Get()) {
        if (!linkedCharacterData->pickedGadget) modifier->UpdateModifiers();
        modifier->Initialize();
    }
    // Runs last, when gadget, tag, arrow colour and modifiers are all in place.
    RaceCharacterSetup::Run(*this);
    _isSettingCharacter = false;
    _routines.push_back(IdleAfterSetup());
    co_return;
}

// Waiting for the end of the frame puts the idle request after the move state that ResetCharacter
// gave the animator.
engine::Routine Character::IdleAfterSetup() {
    co_await engine::EndOfFrame{};
    if (CharacterAnimator* animator = characterAnimator.Get()) {
        animator->SetIdleState(IdleType::IDLE);
    }
}

// The lane number must be stored before LanePosition is asked, which reads it. A race without a
// start gate leaves the racer where it stands and announces no gate.
void Character::SetRace(RaceBehavior& race, int32_t charaId) {
    currentRace = &race;
    characterID = charaId;
    WayGate* start = race.GetStartGate();
    currentWayGate = start;
    if (start) {
        newWaygate.Invoke(*start);
        GetSceneObject().GetTransform().SetPosition(LanePosition(*start));
    }
    msSinceRaceStart = 0;
    onSetRaceEvent.Invoke(*this);
    setRaceBehaviourSet.Invoke(race);
}

// The terrain is settled before the start gate is passed, because passing it looks up the speed by
// the current terrain. With `startRealtime` false no routine is started, and the racer advances
// only when MoveStep is called from elsewhere.
void Character::StartRace(bool startRealtime) {
    if (StartOnOtherTerrainThenRun()) {
        // The check above holds only when there is a current gate, so the gate can be dereferenced
        // here.
        SetState(GetTerrainFromWayGate(*currentWayGate));
    } else if (TerrainType* terrain = currentTerrain.Get()) {
        SetState(terrain);
    }
    // The start gate counts as reached at once, which makes the gate after it the first one to run
    // to. Its listeners still see `isRacing` as false.
    if (WayGate* gate = currentWayGate.Get()) OnWayGateReached(*gate);
    isRacing = true;
    if (startRealtime) _routines.push_back(RealtimeRoutine());
}

void Character::ResetCharacter() {
    // With an empty list the racer keeps the terrain it had.
    if (!characterTerrainSpeeds.empty()) currentTerrain = characterTerrainSpeeds.front().terrain;
    if (CharacterAnimator* animator = characterAnimator.Get()) {
        animator->SetMoveState(CurrentTrackTerrain());
    }
    if (CharacterMovement* mover = characterMovement.Get()) {
        mover->ResetSpeedAdd();
        mover->ResetGadgetSpeedBonus();
        mover->ResetOverrideSpeed();
        mover->ResetModifierBonus();
    }
    // The quaternion's first number is w, so this is the identity: no rotation.
    GetSceneObject().GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
}

void Character::EndRace() {
    // Sent first, while the terrain and the racing flag still hold, so listeners can read the
    // state the race ended in.
    EventBus().DispatchEvent(CharacterEndRaceEvent{.character = this});
    triedDisplayingEndRaceEmoji = false;
    currentTerrain.Reset();
    StopRoutines();
    isRacing = false;
}

void Character::StopRoutines() {
    for (engine::Routine& routine : _routines) routine.Stop();
    _routines.clear();
    // A set-up stopped halfway never reaches the line that lowers this flag.
    if (_isSettingCharacter) _isSettingCharacter = false;
}

void Character::SetEquipmentUI(EquipmentInGameUI& widget) {
    // Equipping comes first, so that the widget reads the record after the player's gadget has
    // been put on.
    if (!gadgetBehaviour) RacerGadgets::EquipPlayer(*this);
    widget.SetItem(linkedCharacterData ? linkedCharacterData->pickedGadget : nullptr, this);
}

// Both references start out equal, but UnEquipCurrentGadget clears only the current one.
void Character::SetGadgetBehaviour(engine::Ref<GadgetBehaviour> behaviour) {
    gadgetBehaviour = behaviour;
    currentGadgetBehaviour = behaviour;
}

void Character::UnEquipCurrentGadget() {
    if (GadgetBehaviour* behaviour = currentGadgetBehaviour.Get())
        RacerGadgets::Destroy(*behaviour);
    currentGadgetBehaviour.Reset();
}

void Character::SetName(bool active) {
    if (PlayerNameHandler* tag = playerNameHandler.Get()) tag->Show(active);
    if (engine::ui::Graphic* image = arrow.Get()) {
        // The arrow is hidden by a fully transparent colour, not switched off. The colour chosen
        // at set-up stays in `currentArrowColor`, so showing it again brings back a VIP's colour
        // too.
        image->SetColor(active ? currentArrowColor : engine::render::Color{0, 0, 0, 0});
    }
}

TrackTerrain Character::CurrentTrackTerrain() const {
    const TerrainType* terrain = currentTerrain.Get();
    return terrain ? terrain->terrain : TrackTerrain::NONE;
}

// The first matching entry wins. A null terrain, or one the racer has no entry for, gives 1.
float Character::GetSpeedByTerrain(const TerrainType* terrain) const {
    for (const CharacterTerrainSpeed& entry : characterTerrainSpeeds) {
        if (entry.terrain && terrain && SameTerrain(entry.terrain.Get(), terrain)) {
            return entry.speed;
        }
    }
    return 1.0f;
}

// The pointer leads into the racer's own list, so it must not be kept across a change of that
// list.
const CharacterTerrainSpeed* Character::GetTerrainSpeedByName(std::string_view name) const {
    for (const CharacterTerrainSpeed& entry : characterTerrainSpeeds) {
        if (entry.terrain && entry.terrain->Name() == name) return &entry;
    }
    return nullptr;
}

// Finds the racer's own terrain object through the name the gate gives; null when no entry bears
// that name.
TerrainType* Character::GetTerrainFromWayGate(const WayGate& gate) const {
    const CharacterTerrainSpeed* entry = GetTerrainSpeedByName(gate.terrainName());
    return entry ? entry->terrain.Get() : nullptr;
}

void Character::SetCharacterSpeed() {
    CharacterMovement* mover = characterMovement.Get();
    if (!mover || !currentTerrain) return;
    mover->SetSpeed(GetSpeedByTerrain(currentTerrain.Get()));
}

// The distance from the start to the gate along this racer's lane. A negative lane number turns
// into a huge index and so falls under the same check as one too large, giving 0.
float Character::LaneLength(const WayGate& gate) const {
    const auto lane = static_cast<size_t>(characterID);
    return lane < gate.raceLengthPerWayPoint.size() ? gate.raceLengthPerWayPoint[lane] : 0.0f;
}

// A lane the gate has no point for falls back to the gate's own position.
glm::vec3 Character::LanePosition(const WayGate& gate) const {
    const auto lane = static_cast<size_t>(characterID);
    return lane < gate.cutsVectors.size() ? gate.GetPositionFromCharacter(characterID)
                                          : gate.GetSceneObject().GetTransform().Position();
}

// Outside a race, or without a gate, the answer is the largest float rather than 0, so callers
// must not take it for a real distance.
float Character::GetCurrentLengthDone() const {
    const WayGate* gate = currentWayGate.Get();
    if (!isRacing || !gate) return std::numeric_limits<float>::max();
    const glm::vec3 position = GetSceneObject().GetTransform().Position();
    const glm::vec3 target = LanePosition(*gate);
    // Along the track only: the lateral gap to the lane point is not distance run.
    const glm::vec2 gap(target.y - position.y, target.z - position.z);
    // With the gate at 120 and the racer 3 off in y and 4 off in z, the gap is 5 and the length
    // done 115. It never exceeds the gate's own length.
    return LaneLength(*gate) - glm::length(gap);
}

float Character::GetTimeSinceRaceStart() const { return static_cast<float>(engine::Clock::Time()); }

float Character::GetRaceCompletion() const {
    const DeterministicCharacterMovement* player = deterministicCharacterMovement.Get();
    return player ? player->RaceCompletion() : 0.0f;
}

std::string Character::ToString() const {
    const CharacterData& data = *linkedCharacterData;
    const std::string gadget =
        data.pickedGadget ? data.pickedGadget->uniqueStringId() : std::string();
    const std::string level = data.pickedGadget ? std::to_string(data.gadgetLevel) : std::string();
    // Cuts towards zero: a level of 12.9 prints as 12.
    const auto truncated = [](float value) { return static_cast<int32_t>(std::trunc(value)); };
    if (isPlayer) {
        auto* road = RunningManager<TrophyRoadManager>();
        // The player's trophies come from the running trophy road, and from the record only when
        // there is none.
        const int32_t trophies = road ? road->GetCurrentTrophiesValue() : data.trophies;
        return fmt::format("LOCAL PLAYER with {}({}) Power: {} ({} / {} / {} / {}), TR: {}", gadget,
                           level, data.powerLevel, truncated(data.runPowerLevel),
                           truncated(data.swimPowerLevel), truncated(data.climbPowerLevel),
                           truncated(data.flyPowerLevel), trophies);
    }
    return fmt::format(
        "Player {} with {}({}) Power: {} ({} / {} / {} / {}), TR: {}", data.characterName, gadget,
        level, data.powerLevel, truncated(data.runPowerLevel), truncated(data.swimPowerLevel),
        truncated(data.climbPowerLevel), truncated(data.flyPowerLevel), data.trophies);
}

engine::Routine Character::RealtimeRoutine() {
    while (isRacing) {
        MoveStep(static_cast<float>(engine::Clock::DeltaTime()));
        // The step itself may have ended the race; leaving here saves waiting for one more frame.
        if (!isRacing) break;
        co_await engine::NextFrame{};
    }
}

void Character::MoveStep(float deltaTime) {
    if (!isRacing) {
        triedDisplayingEndRaceEmoji = false;
        return;
    }
    // Each step is rounded by itself to whole milliseconds: 0.0166 s adds 17.
    msSinceRaceStart += static_cast<int64_t>(std::nearbyint(static_cast<double>(deltaTime) * 1000));
    RaceBehavior* race = currentRace.Get();
    if (race && race->IsPowerGroundRace() && characterBehaviour) {
        characterBehaviour->Race();
    } else if (CharacterMovement* mover = characterMovement.Get()) {
        mover->Move(deltaTime);
    }
    // Gates standing almost at the same spot are all passed within one step, each with its own
    // events.
    while (HasArrivedToWayPoint()) {
        WayGate* gate = currentWayGate.Get();
        // Worked out before the gate is passed, since passing it changes the current gate. The
        // race marks its last gate by naming it as its own successor. That gate stays current and
        // still counts as reached, so without the break below the loop would not end.
        const bool last = !race || race->GetNextGate(gate) == gate;
        OnWayGateReached(*gate);
        if (last || !isRacing) break;
    }
    CheckEndEmoji();
}

bool Character::HasArrivedToWayPoint() const {
    const WayGate* gate = currentWayGate.Get();
    if (!gate) return false;
    // The lane length stands on both sides, so this asks whether the racer is within 0.1 of its
    // lane point: a gap of 0.08 has arrived, one of 0.3 has not.
    return LaneLength(*gate) <= GetCurrentLengthDone() + 0.1f;
}

void Character::OnWayGateReached(WayGate& gate) {
    gateDistanceDone = LaneLength(gate);
    RaceBehavior* race = currentRace.Get();
    // Decides only about the gate's event and its cameras. The next gate, the terrain and the
    // speed follow for every racer, accepted or not.
    const bool accepted = gate.ShouldTrigger(isPlayer, currentPosition);
    if (gate.hasReachEvent && accepted) gate.onReachWayGateEvent.Invoke(gate);
    if (gate.changeCamera && accepted && race) {
        race->SetRaceCamera(gate.cameraId);
        race->SetTargetGroupWeights(gate.playerWeight, gate.aiWeight);
        gate.SetCamera();
    }
    if (gate.ChangeCameraParameters() && accepted && gate.cameraParametersLerp) {
        gate.cameraParametersLerp->StartTransition();
    }
    const bool isEnd = gate.gateType == GateType::End;
    if (isEnd) {
        // The manager hears of the finish first, then the race, then the racer's listeners. The
        // end gate remains the current one.
        if (RaceManager* manager = FindRaceManager()) manager->OnCharacterFinishRace(*this);
        if (race) race->OnCharacterFinishRace(*this);
        onCharacterFinishedRace.Invoke(*this);
    } else if (race) {
        if (WayGate* next = race->GetNextGate(&gate)) {
            currentWayGate = next;
            newWaygate.Invoke(*next);
        }
    }
    if (gate.changeTerrain && !isEnd) {
        // A gate whose terrain matches no entry of the racer leaves its terrain as it was.
        if (TerrainType* terrain = GetTerrainFromWayGate(gate)) SetState(terrain);
    } else if (!gate.changeTerrain && currentTerrain && characterMovement) {
        // Gives back the rotation that SetState withholds when a swimmer comes ashore: the ban
        // lasts until a gate that leaves the terrain unchanged.
        characterMovement->allowRotation = currentTerrain->allowRotation;
    }
    // Must follow the change of terrain, because the speed is looked up by the current one.
    SetCharacterSpeed();
    OnWayGateReachedEvent.Invoke(gate);
}

// Makes the terrain current and tells the animator; a null terrain counts as NONE. The previous
// terrain is read before it is replaced, as the rotation rule needs both.
void Character::SetState(TerrainType* terrain) {
    const TerrainType* previous = currentTerrain.Get();
    if (previous && terrain) {
        if (CharacterMovement* mover = characterMovement.Get()) {
            // From swimming to running, rotation is off whatever the terrain says; into swimming
            // it is always on; any other change follows the new terrain's own flag. A first
            // terrain, with none before it, leaves the flag alone.
            if (terrain->terrain == TrackTerrain::RUN && previous->terrain == TrackTerrain::SWIM) {
                mover->allowRotation = false;
            } else {
                mover->allowRotation =
                    terrain->terrain == TrackTerrain::SWIM || terrain->allowRotation;
            }
        }
    }
    currentTerrain = terrain;
    if (CharacterAnimator* animator = characterAnimator.Get()) {
        animator->SetMoveState(CurrentTrackTerrain());
    }
    if (isPlayer && terrain) {
        if (RaceBehavior* race = currentRace.Get()) race->OnTerrainEnterChangeCamera(*terrain);
    }
}

void Character::CheckEndEmoji() {
    if (!isRacing) {
        triedDisplayingEndRaceEmoji = false;
        return;
    }
    if (isPlayer || triedDisplayingEndRaceEmoji) return;
    if (currentRaceProportion <= EMOJI_END_RACE_PROPORTION) return;
    // Set before the reaction is asked for, so each opponent gets one try per race. The flag is
    // lowered again once the racer no longer races.
    triedDisplayingEndRaceEmoji = true;
    const RaceBehavior* race = currentRace.Get();
    const int32_t winPosition = race ? race->winPosition : 0;
    // True for a racer in a winning place: with a `winPosition` of 3 the third racer passes true
    // and the fourth false.
    RaceEmojiReactions::OnNearFinish(*this, currentPosition <= winPosition);
}

bool Character::StartOnOtherTerrainThenRun() const {
    const WayGate* gate = currentWayGate.Get();
    if (!gate || !gate->changeTerrain || !gate->terrainType) return false;
    return !SameTerrain(gate->terrainType.Get(), currentTerrain.Get());
}

// Looks ahead from `current` and returns false when a gate within the minimum distance changes the
// terrain or ends the race. `_nextGates` is left holding the gates looked at, the one that decided
// included. With either gate null the list is empty and the answer true.
bool Character::CheckNextWayGateAtMinimumDistance(WayGate* current, WayGate* next) {
    _nextGates.clear();
    RaceBehavior* race = currentRace.Get();
    if (!current || !next) return true;
    // All distances are taken from this first gate, not from one gate to the next: with the base
    // at 100, gates at 101 and 103 count as 1 and 3 away.
    const float base = LaneLength(*current);
    // The last gate is its own successor, so comparing it with `current` ends the walk there.
    while (next && LaneLength(*next) - base <= CHANGE_TERRAIN_MINIMUM_DISTANCE && next != current) {
        _nextGates.emplace_back(next);
        if (next->changeTerrain || next->gateType == GateType::End) return false;
        current = next;
        next = race ? race->GetNextGate(next) : nullptr;
    }
    return true;
}

void Character::SetPlayerCharacterData() {
    CharacterData& data = *linkedCharacterData;
    // The gadget in use, at its level (a level of 0 races at 1).
    if (EquipmentManager* gadgets = EquipmentManager::Instance()) {
        // Having no gadget in use clears the one in the record; without an equipment manager the
        // record keeps its own.
        data.pickedGadget = gadgets->CurrentEquipment();
        if (data.pickedGadget) data.gadgetLevel = data.pickedGadget->ItemLevel();
    }
    if (data.pickedGadget && data.gadgetLevel == 0) data.gadgetLevel = 1;
    SetPlayerDataFromUpgrades();
    // Every perma-boost of the tables at the player's level; the locked ones give no bonus.
    if (const auto permaBoosts = permaboost::PlayerPermaBoostInventory()) {
        // Emptied first, or a second set-up would list every boost twice.
        data.permaBoostItems.clear();
        for (const auto& item : permaBoosts->PermaBoostInventoryItems()) {
            data.permaBoostItems.push_back(item.PermaBoostItem);
        }
    }
    if (auto* road = RunningManager<TrophyRoadManager>())
        data.trophies = road->GetCurrentTrophiesValue();
    if (userProfile && userProfile->icon) data.pickedCoachIcon = *userProfile->icon;
    data.isVip = RaceVipLook::IsPlayerVip();
    data.pickedSkin = ChampSkins::CurrentSkin();
}

void Character::SetPlayerDataFromUpgrades() {
    training::TrainingManager* trainings = training::TrainingManager::Instance();
    if (!trainings || !linkedCharacterData) return;
    upgrader::PowerTrainingContainer& power = trainings->GetPowerTrainingContainer();
    // Has to come before the levels are asked for, which are read through this container.
    power.UpdateFromInventory();
    const auto level = [&](TrackTerrain terrain) {
        return static_cast<float>(trainings->GetPlayerLevel(terrain, &power));
    };
    CharacterData& data = *linkedCharacterData;
    data.SetLevels(level(TrackTerrain::RUN), level(TrackTerrain::SWIM), level(TrackTerrain::CLIMB),
                   level(TrackTerrain::FLY));
    // Adds up the four levels as SetLevels left them in the record: 3, 4, 2 and 1 give a power
    // level of 10.
    data.powerLevel = static_cast<int32_t>(data.runPowerLevel + data.swimPowerLevel +
                                           data.climbPowerLevel + data.flyPowerLevel);
}

// Pairs entries with speeds by position alone, as run, swim, climb, fly, and does not look at the
// entry's terrain. A shorter list takes only the first speeds, and entries past the fourth keep
// theirs.
void Character::SetSpeedsFromData() {
    const CharacterData& data = *linkedCharacterData;
    const float speeds[] = {data.runSpeed, data.swimSpeed, data.climbSpeed, data.flySpeed};
    for (size_t i = 0; i < characterTerrainSpeeds.size() && i < 4; ++i) {
        characterTerrainSpeeds[i].speed = speeds[i];
    }
}

}  // namespace game
