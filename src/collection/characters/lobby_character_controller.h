#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/lazy.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/flow/payload.h"

namespace game {

class Character;
class GadgetBehavioursManager;
class EquipmentManager;
namespace uiflow {
class UIConfig;
}

namespace characters {

/// Shows its object, a champ model, only while one of its screens is open: hidden once made,
/// shown as a screen of `_configs` opens and hidden as one closes. Main thread only.
class LobbyCharacterController : public engine::Behaviour {
public:
    std::vector<engine::Ref<uiflow::UIConfig>> _configs;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(LobbyCharacterController);

    void OnScreenOpen(const uiflow::Payload& payload);
    void OnScreenClose(const uiflow::Payload& payload);
};

/// A development aid: puts a gadget (by its string id) on a champ, or takes the champ's gadget
/// off, from the developer overlay. The champ is the race character on the same object unless
/// one is set.
class CharacterDebugEquipment : public engine::Behaviour {
public:
    /// Takes the champ's gadget off and puts `_equipmentToPutOn` on at `_gadgetLevel`.
    void SetEquipmentToCharacter();
    void RemoveEquipmentFromCharacter();

    std::string _equipmentToPutOn;
    int32_t _gadgetLevel = 1;
    engine::Ref<Character> _character;

protected:
    void Awake() override;

private:
    REFLECT(CharacterDebugEquipment);

    engine::Lazy<GadgetBehavioursManager> _gadgetBehavioursManager;
    engine::Lazy<EquipmentManager> _equipmentManager;
};

}  // namespace characters
}  // namespace game
