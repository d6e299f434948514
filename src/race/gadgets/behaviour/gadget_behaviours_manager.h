#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "engine/assets/addressables.h"
#include "engine/base/ordered_map.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"

namespace game {

class Character;
class CharacterEquipmentGraphics;
class Equipment;
class GadgetBehaviour;
namespace deterministic {
struct CompetitorInitEvent;
}

/// Puts gadget behaviours on champs and keeps track of them: the behaviours equipped for the
/// race being set up (in equip order), and the behaviour it last put on each champ.
class GadgetBehavioursManager : public AMonoManager {
public:
    /// Replaces the champ's behaviour by a new instance of the gadget's template at `gadgetLevel`
    /// and answers it; none, changing nothing, when the gadget has no template. Unless
    /// `ignoreFromCurrentGadgets`, the behaviour joins the race list.
    GadgetBehaviour* EquipToCharacter(Character& character, std::shared_ptr<Equipment> equipment,
                                      int32_t gadgetLevel, bool ignoreFromCurrentGadgets = false);
    /// The champ's picked gadget at its item level, outside the race list; none without one.
    GadgetBehaviour* EquipPlayerToCharacter(Character& character);
    /// Destroys the behaviour last put on the champ; a champ the manager does not know is left.
    void UnEquipCharacter(Character& character);
    /// Empties the race list; destroys nothing.
    void UnEquipAllCharacters() { _currentGadgets.clear(); }
    /// The first behaviour of the race list for that gadget, or none.
    GadgetBehaviour* GetGadgetBehaviour(const Equipment* equipment) const;
    const std::vector<engine::Ref<GadgetBehaviour>>& CurrentGadgets() const {
        return _currentGadgets;
    }

    /// The gadget start the racer's last resolution announced (`CompetitorInitEvent`), for the
    /// in-race widgets that open after it; none before a resolution of a racer it equipped.
    const deterministic::CompetitorInitEvent* LastCompetitorInit(const Character& character) const;

    /// The behaviour template of a gadget, held while the manager lives: the root behaviour of
    /// its stored prefab, or none. A screen reads it without making an instance.
    GadgetBehaviour* BehaviourTemplate(const Equipment& equipment);
    /// Dresses a menu champ in the gadget's look: copies of the models its template rigs to the
    /// champ, shown on the bones that `champ` names, with no behaviour, state or effect. The
    /// copies are answered for the caller to destroy; they also go with the champ's model.
    /// None when the gadget has no template.
    std::vector<engine::Ref<engine::SceneObject>> PutLookOn(CharacterEquipmentGraphics& champ,
                                                            const Equipment& equipment);
    /// The prefab address of a gadget's behaviour template, as its visual asset names it; empty
    /// when it has none or the address names no prefab (logged).
    static std::string TemplateAddress(const Equipment& equipment);

protected:
    void OnStart() override { SetIsStarted(true); }

private:
    REFLECT(GadgetBehavioursManager);

    std::vector<engine::Ref<GadgetBehaviour>> _currentGadgets;
    engine::OrderedMap<const Character*, engine::Ref<GadgetBehaviour>> _gadgetToCharacter;
    std::map<std::string, engine::PrefabHandle> _templates;
    std::map<const Character*, std::shared_ptr<deterministic::CompetitorInitEvent>> _lastInits;
};

}  // namespace game
