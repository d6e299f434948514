#pragma once

#include <string>
#include <typeindex>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "race/gadgets/behaviour/gadget_behaviour.h"
#include "race/gadgets/ui/deterministic_gauge_bar.h"
#include "ui/service/effects/effect.h"

namespace engine::animation {
class ClipPlayer;
}
namespace engine::ui {
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace engine::ui

namespace game {

class ARace;
class ActivateUIStateEvent;
class Character;
class DeactivateUIStateEvent;
class GadgetBehaviour;
class GraphicGadgetStateActivator;
class GraphicsGadgetBehaviourUI;
class InGameGadgetUI;
class NotActiveUIStateEvent;
class TerrainType;
class UpdateUIStateEvent;

using pellwick::zeruvud::effects::EffectsList;

/// A piece of the in-race gadget widget that follows one kind of state of the gadget's own
/// machine, through the state activators' announcements on the game-wide bus. It listens only
/// between race entered and race finished, and only to the player's racer; an activator whose
/// state is of a subtype of its builder type is not its business. Main thread only.
class AInGameGadgetStateUI : public engine::Behaviour {
public:
    EffectsList _showEffects;
    EffectsList _hideEffects;
    bool _attachToPlayer = true;
    engine::Ref<InGameGadgetUI> _inGameGadgetUI;

protected:
    void Awake() override;
    void OnDestroy() override;
    /// The exact builder class this state UI follows.
    virtual std::type_index BuilderType() const = 0;
    virtual bool DoEnterState(AGadgetStateBuilder& state) = 0;
    virtual bool DoExitState(AGadgetStateBuilder& state) = 0;
    virtual void DoUpdate(AGadgetStateBuilder&) {}

    engine::Ref<Character> _character;
    engine::Ref<GraphicsGadgetBehaviourUI> _graphicsGadgetBehaviourUI;
    engine::Ref<GadgetBehaviour> _gadgetBehaviour;

private:
    REFLECT(AInGameGadgetStateUI);
    void OnRaceEntered(ARace& race);
    void OnRaceFinished(ARace& race);
    void Listen(bool listen);
    /// The event's activator's state when the event is this UI's business, else null.
    AGadgetStateBuilder* Concerned(const Character* racer,
                                   const GraphicGadgetStateActivator* activator) const;
    void OnActivate(ActivateUIStateEvent& event);
    void OnUpdate(UpdateUIStateEvent& event);
    void OnDeactivate(DeactivateUIStateEvent& event);

    bool _listening = false;
};

/// The bar of a positive add-speed state: one bar across consecutive positive states.
class AddSpeedGadgetStateUI : public AInGameGadgetStateUI {
public:
    AddSpeedBarDisplayer addSpeedBarDisplayer;
    EffectsList _useCountOverEffects;

protected:
    std::type_index BuilderType() const override;
    bool DoEnterState(AGadgetStateBuilder& state) override;
    bool DoExitState(AGadgetStateBuilder& state) override;

private:
    REFLECT(AddSpeedGadgetStateUI);
};

/// The bar of a boost, with a backpack mark lit per step taken.
class AddSpeedBoostGadgetStateUI : public AInGameGadgetStateUI {
public:
    std::vector<engine::Ref<engine::SceneObject>> _backpackSpeeds;
    AddSpeedBarDisplayer addSpeedBarDisplayer;

protected:
    std::type_index BuilderType() const override;
    bool DoEnterState(AGadgetStateBuilder& state) override;
    bool DoExitState(AGadgetStateBuilder& state) override;
    void DoUpdate(AGadgetStateBuilder& state) override;

private:
    REFLECT(AddSpeedBoostGadgetStateUI);
    void HideBackpack();
    int32_t _backpackSpeedIndex = 0;
};

/// The filling bar and the lock of a charging gadget.
class ChargingGadgetStateUI : public AInGameGadgetStateUI {
public:
    ChargeBarDisplayer _chargeBarDisplayer;
    engine::Ref<engine::ui::RectTransform> _deactivatedBar;
    std::string _lockEnterClip, _lockLeaveClip, _lockReadyClip;
    engine::Ref<engine::animation::ClipPlayer> _lockAnimation;
    engine::Ref<engine::ui::CanvasGroup> _lockGroup;
    engine::Ref<engine::ui::CanvasGroup> _useCountGroup;

protected:
    std::type_index BuilderType() const override;
    bool DoEnterState(AGadgetStateBuilder& state) override;
    bool DoExitState(AGadgetStateBuilder& state) override;

private:
    REFLECT(ChargingGadgetStateUI);
    void PlayLock(const std::string& clip);
};

struct TerrainToSprite {
    engine::Ref<TerrainType> terrainType;
    std::string sprite;
};

/// The terrain icon of a malus state, entered through an enter-terrain condition.
class RemoveSpeedGadgetStateUI : public AInGameGadgetStateUI {
public:
    std::vector<TerrainToSprite> _terrainToSprites;
    engine::Ref<engine::ui::Image> _terraImage;

protected:
    std::type_index BuilderType() const override;
    bool DoEnterState(AGadgetStateBuilder& state) override;
    bool DoExitState(AGadgetStateBuilder& state) override;

private:
    REFLECT(RemoveSpeedGadgetStateUI);
};

/// The bar of a speed replacement.
class SpeedReplacementStateUI : public AInGameGadgetStateUI {
public:
    AddSpeedBarDisplayer _speedReplacementBarDisplayer;

protected:
    std::type_index BuilderType() const override;
    bool DoEnterState(AGadgetStateBuilder& state) override;
    bool DoExitState(AGadgetStateBuilder& state) override;

private:
    REFLECT(SpeedReplacementStateUI);
};

/// Plays its hide effects when the gadget shows no state, and stops them on the next leave.
class NoActiveGadgetStateUI : public engine::Behaviour {
public:
    EffectsList _hideEffects;
    bool _attachToPlayer = true;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(NoActiveGadgetStateUI);
    bool Concerned(const Character* racer) const;
    void OnNotActive(NotActiveUIStateEvent& event);
    void OnDeactivate(DeactivateUIStateEvent& event);

    engine::Ref<Character> _character;
};

}  // namespace game
