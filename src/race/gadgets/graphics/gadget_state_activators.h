#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "race/gadgets/behaviour/gadget_behaviour.h"
#include "core/terrain/terrain.h"

namespace game {

class Character;
class CharacterEquipmentGraphics;
class EquipmentInGameUI;
class GadgetEvent;
class GraphicGadgetBehaviour;
class GraphicStateGadgetBehaviour;
class RaceTerrainEvent;
class StartChargeGadgetEvent;
class EquipGadgetEvent;
class UnequipGadgetEvent;
class EndChargeGadgetEvent;
namespace events {
class EventBus;
class EventBusScriptable;
}  // namespace events
namespace deterministic {
struct GadgetBoostEnterEvent;
struct GadgetChargeTransferEnterEvent;
struct GadgetChargedEvent;
struct GadgetStackingEvent;
}  // namespace deterministic

/// Stands for one state of a gadget: entered, it shows the gadget's models for that state,
/// restarts its effects, poses the champ, switches the in-race equipment widget and tells the
/// in-race gadget UI; left, it plays its exit effects and hides what it showed.
///
/// The plain kind follows only its state builder's enter, update and leave events (the gadget's
/// own machine, stepped by the test scene). The kinds below follow the racer's own bus, on which
/// playback replays the race's recorded gadget events. Main thread only.
class GraphicGadgetStateActivator : public engine::Behaviour {
public:
    void Init(CharacterEquipmentGraphics* graphics);

    virtual void OnEnter(const GadgetEvent* event, bool updateEquipmentUI);
    virtual void OnEnterPlayFxs();
    virtual void OnEnter(GadgetData data);
    virtual void OnUpdate();
    virtual void OnUpdate(GadgetData data);
    virtual void OnLeave(const GadgetEvent* event);
    virtual void OnLeavePlayFxs();
    virtual void OnLeave(GadgetData data);
    virtual void BindCharacter(Character* character);
    virtual void UnBindCharacter();
    /// Poses a menu champ with the gadget on `terrain`.
    void OnEnterUI(TrackTerrain terrain);
    /// Takes the common settings of `other` (not its related state).
    void CopyComponent(const GraphicGadgetStateActivator& other);

    AGadgetStateBuilder* RelatedState() const { return _relatedState.Get(); }
    bool ActivateDeactivateGadgetGraphic() const { return activateDeactivateGadgetGraphic; }
    Character* GetCharacter() const { return _character.Get(); }
    GadgetBehaviour* GetGadgetBehaviour() const { return _gadgetBehaviour.Get(); }
    int32_t UpgradeCount() const { return _upgradeCount; }
    GraphicStateGadgetBehaviour* StateGadgetBehaviour() const {
        return _graphicStateGadgetBehaviour.Get();
    }
    const std::vector<GadgetFx>& OnEnterFxs() const { return _onEnterFxs; }
    const std::vector<GadgetFx>& OnExitFxs() const { return _onExitFxs; }
    const std::vector<GadgetFx>& OnIdleFxs() const { return _onIdleFxs; }
    const std::vector<GadgetFx>& OnUpdateStateFxs() const { return _onUpdateStateFxs; }

    engine::Signal<GraphicGadgetStateActivator&> onEnter;
    engine::Signal<GraphicGadgetStateActivator&> onLeave;

    engine::Ref<AGadgetStateBuilder> _relatedState;
    std::vector<GadgetFx> _onEnterFxs;
    std::vector<GadgetFx> _onExitFxs;
    std::vector<GadgetFx> _onIdleFxs;
    std::vector<GadgetFx> _onUpdateStateFxs;
    bool activateDeactivateGadgetGraphic = true;
    bool _activateDeactivateEquipmentGraphic = true;
    engine::Ref<events::EventBusScriptable> _eventBusScriptable;
    engine::Ref<GadgetBehaviour> _gadgetBehaviour;
    engine::Ref<GraphicGadgetBehaviour> _graphicGadgetBehaviour;
    engine::Ref<GraphicStateGadgetBehaviour> _graphicStateGadgetBehaviour;

protected:
    void OnDestroy() override;

    void ActivateDeactivateGraphic(bool active, const GraphicGadgetStateActivator* next);
    void ActivateDeactivateEquipmentGraphics(bool active, bool updateEquipmentUI);
    void SetEnterAnimation(TrackTerrain terrain, bool forceRebind);
    void SetDeterministicEnterAnimation(bool force);
    void PlaceFxs(const std::vector<GadgetFx>& fxs) const;
    static void RestartFxs(const std::vector<GadgetFx>& fxs);
    static void StopFxs(const std::vector<GadgetFx>& fxs);
    /// The update effects the event-driven update restarts for `UpgradeCount`.
    void RestartUpdateFxs(bool fromMachine);
    EquipmentInGameUI* EquipmentWidget();
    events::EventBus* Bus() const;
    bool IsPlayer() const;

    engine::Ref<Character> _character;
    engine::Ref<CharacterEquipmentGraphics> _characterEquipmentGraphics;
    int32_t _upgradeCount = -1;

private:
    REFLECT(GraphicGadgetStateActivator);
    void UpdateAnimationSpeedMultiplier(float speed);
    void OnEnterData(GadgetData data) { OnEnter(data); }
    void OnLeaveData(GadgetData data) { OnLeave(data); }
    void OnUpdateData(GadgetData data) { OnUpdate(data); }

    engine::Ref<EquipmentInGameUI> _equipmentInGameUI;
    bool _subscribedToMovement = false;
};

enum class GadgetState : int32_t { Unequipped = 0, Equipped = 1 };

/// The activators that follow the racer's equip and unequip records, collapsing the changes of
/// one frame into one transition at the frame's end.
class AGraphicGadgetStateActivatorEquipGadget : public GraphicGadgetStateActivator {
public:
    void BindCharacter(Character* character) override;
    void UnBindCharacter() override;

protected:
    virtual void EquipGadgetEvent(GadgetEvent& event) = 0;
    virtual void StartChargeEvent(StartChargeGadgetEvent& event) = 0;
    virtual void HandleGadgetAnim(TrackTerrain terrain);
    virtual void UnequipGadgetEvent(GadgetEvent& event);
    void EndChargeEvent(GadgetEvent& event);
    void SetGadgetState(GadgetState state);
    void StartGadgetStateCheckRoutine();
    virtual void CheckGadgetState();

    GadgetState previousGadgetState = GadgetState::Unequipped;
    GadgetState currentGadgetState = GadgetState::Unequipped;
    TrackTerrain currentTerrain = TrackTerrain::NONE;
    bool _isRoutineRunning = false;

private:
    REFLECT(AGraphicGadgetStateActivatorEquipGadget);
    static engine::Routine CheckGadgetStateRoutine(
        engine::Ref<AGraphicGadgetStateActivatorEquipGadget> self);
    void OnEquip(game::EquipGadgetEvent& event);
    void OnUnequip(game::UnequipGadgetEvent& event);
    void OnStartCharge(StartChargeGadgetEvent& event);
    void OnEndCharge(game::EndChargeGadgetEvent& event);

    engine::Routine _checkRoutine;
};

/// Equipped only on its own terrain; replays its enter effects when the racer reaches the
/// finish on it.
class GraphicGadgetStateActivatorEquipGadget : public AGraphicGadgetStateActivatorEquipGadget {
public:
    void BindCharacter(Character* character) override;
    void UnBindCharacter() override;

    TrackTerrain terrain = TrackTerrain::NONE;

protected:
    void EquipGadgetEvent(GadgetEvent& event) override;
    void StartChargeEvent(StartChargeGadgetEvent& event) override;
    void OnTerrainChanged(RaceTerrainEvent& event);

    TrackTerrain previousTerrain = TrackTerrain::NONE;

private:
    REFLECT(GraphicGadgetStateActivatorEquipGadget);
};

/// Equipped whatever the terrain.
class GraphicGadgetStateActivatorGenericEquipGadget
    : public AGraphicGadgetStateActivatorEquipGadget {
protected:
    void EquipGadgetEvent(GadgetEvent& event) override;
    void StartChargeEvent(StartChargeGadgetEvent& event) override;

private:
    REFLECT(GraphicGadgetStateActivatorGenericEquipGadget);
};

/// A generic equip whose update effects follow the boost steps.
class GraphicGadgetStateActivatorGenericEquipBoostGadget
    : public GraphicGadgetStateActivatorGenericEquipGadget {
public:
    void BindCharacter(Character* character) override;
    void UnBindCharacter() override;

private:
    REFLECT(GraphicGadgetStateActivatorGenericEquipBoostGadget);
    void OnBoostEnter(deterministic::GadgetBoostEnterEvent& event);
};

/// The effects of a stack count on a terrain.
struct StackTerrainOnUpdateFx {
    std::vector<engine::Ref<engine::SceneObject>> fxList;
    deterministic::DeterministicTerrain terrain = deterministic::DeterministicTerrain::None;
    int32_t stackCount = 0;
};

/// A generic equip whose update effects show the stack count held on the current terrain.
class GraphicGadgetStateActivatorGenericEquipStackGadget
    : public GraphicGadgetStateActivatorGenericEquipGadget {
public:
    /// stack + (terrain + stack)(terrain + stack + 1) / 2.
    static int32_t CantorPair(int32_t terrain, int32_t stackCount);

    void BindCharacter(Character* character) override;
    void UnBindCharacter() override;
    /// Chooses the configured count nearest `count` for `terrain` (the lower on a tie) and
    /// restarts its effects; a terrain without counts changes nothing.
    void UpdateStackFx(deterministic::DeterministicTerrain terrain, int32_t count);
    int32_t CurrentStackCount() const { return _currentStackCount; }

    std::vector<StackTerrainOnUpdateFx> stackTerrainOnUpdateFxs;

protected:
    void Awake() override;

private:
    REFLECT(GraphicGadgetStateActivatorGenericEquipStackGadget);
    void OnStacking(deterministic::GadgetStackingEvent& event);
    void OnTerrainChanged(RaceTerrainEvent& event);

    std::map<int32_t, std::vector<int32_t>> _countsByTerrain;
    int32_t _currentStackCount = 0;
};

/// Plays effects only, as the racer enters and leaves its terrain with the gadget equipped.
class GraphicGadgetStateActivatorFxsEquipGadget : public AGraphicGadgetStateActivatorEquipGadget {
public:
    void BindCharacter(Character* character) override;
    void UnBindCharacter() override;

    TrackTerrain terrain = TrackTerrain::NONE;

protected:
    void EquipGadgetEvent(GadgetEvent& event) override;
    void UnequipGadgetEvent(GadgetEvent& event) override;
    void StartChargeEvent(StartChargeGadgetEvent& event) override;
    void CheckGadgetState() override;

private:
    REFLECT(GraphicGadgetStateActivatorFxsEquipGadget);
    void OnTerrainChanged(RaceTerrainEvent& event);
    void PlayFor(TrackTerrain playTerrain);

    TrackTerrain _current = TrackTerrain::NONE;
    TrackTerrain _previous = TrackTerrain::NONE;
};

/// Entered when the charge is full.
class GraphicGadgetStateActivatorChargeFull : public GraphicGadgetStateActivator {
public:
    void BindCharacter(Character* character) override;
    void UnBindCharacter() override;

private:
    REFLECT(GraphicGadgetStateActivatorChargeFull);
    void OnCharged(deterministic::GadgetChargedEvent& event);
};

/// Entered while a charge fills, left when it ends.
class GraphicGadgetStateActivatorStartChargeGadget : public GraphicGadgetStateActivator {
public:
    void BindCharacter(Character* character) override;
    void UnBindCharacter() override;

private:
    REFLECT(GraphicGadgetStateActivatorStartChargeGadget);
    void OnTransferEnter(deterministic::GadgetChargeTransferEnterEvent& event);
    void OnEndCharge(game::EndChargeGadgetEvent& event);
};

/// Entered while the racer is on its terrain.
class GraphicGadgetStateActivatorTerrain : public GraphicGadgetStateActivator {
public:
    void BindCharacter(Character* character) override;
    void UnBindCharacter() override;

    TrackTerrain terrain = TrackTerrain::NONE;

private:
    REFLECT(GraphicGadgetStateActivatorTerrain);
    void OnTerrainChanged(RaceTerrainEvent& event);

    TrackTerrain _previousTerrain = TrackTerrain::NONE;
};

/// Flashes (enters and leaves at once) on every terrain change.
class GraphicGadgetStateActivatorGenericTerrain : public GraphicGadgetStateActivator {
public:
    void BindCharacter(Character* character) override;
    void UnBindCharacter() override;

private:
    REFLECT(GraphicGadgetStateActivatorGenericTerrain);
    void OnTerrainChanged(RaceTerrainEvent& event);
};

}  // namespace game
