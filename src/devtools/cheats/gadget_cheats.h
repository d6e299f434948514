#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace pellwick::data::inventory {
class PlayerInventoryService;
}

namespace game {
class Equipment;
class EquipmentManager;
}  // namespace game

namespace game::equipments::cheats {

enum class GadgetSelection : int32_t { All = 0, Id = 1, Name = 2, Rarity = 3, Type = 4 };
enum class GadgetRarity : int32_t { Common = 0, Rare = 1, Epic = 2, Legendary = 3 };
enum class GadgetType : int32_t { Sport = 0, Mecha = 1, Magical = 2, Spooky = 3, Yummy = 4 };
/// Every gadget by name; "gadget_" and the name is its id (darkomobile's is dark-o-mobile).
enum class GadgetNames : int32_t {
    shoes,
    swimgear,
    climbingaxes,
    wings,
    skate,
    sailboard,
    jetpack,
    paraglider,
    thunderbackpack,
    waterbackpack,
    crystalbackpack,
    windbackpack,
    ostrichbot,
    eaglebot,
    geckobot,
    swordfishbot,
    swimmingbubble,
    runningbubble,
    turtlebot,
    cheetahbot,
    gorillabot,
    phoenixbot,
    overboard,
    jetwing,
    propulser,
    kayak,
    jetski,
    hook,
    torpedo,
    wingedshoes,
    fairypotion,
    mermaidpotion,
    lakedragon,
    mountaindragon,
    frogprince,
    unicorn,
    flapbat,
    cursedbroom,
    darkomobile,
    elfshoes,
    candycanes,
    icepotion,
    toypotion,
    plane,
    snowscooter,
    beachracer,
    ninetailsfox,
    spider,
    grimoire,
    submarine,
    swan,
    dreadrocket,
    tentacuddles,
    batplane,
    sleddog,
    waverunners,
    soaringdragon,
    waterfalldragon,
    cauldron,
    raymanta,
    sodabag,
    popcornbag,
    muffinballoon,
};

/// The gadgets a cheat acts on, chosen in the developer overlay's "Gadgets" group.
class GadgetCheats : public engine::Behaviour {
public:
    /// The chosen gadgets, in the gadget manager's order.
    std::vector<std::shared_ptr<Equipment>> GetEquipmentSelected();
    /// The player inventory once its service has started; looked up again while missing.
    pellwick::data::inventory::PlayerInventoryService* Inventory();
    EquipmentManager* Equipments();
    /// The id the selection by name targets.
    static std::string IdOfName(GadgetNames name);

    std::string gadgetId;
    GadgetNames name = GadgetNames::shoes;
    GadgetRarity rarity = GadgetRarity::Common;
    GadgetType type = GadgetType::Sport;
    GadgetSelection gadgetSelection = GadgetSelection::All;

private:
    REFLECT(GadgetCheats);

    engine::Ref<engine::Object> _inventory;
};

/// A cheat of the overlay's "Gadgets" group, acting on what its selection chose.
class GadgetInit : public engine::Behaviour {
public:
    void Init(GadgetCheats* cheats) { gadgetCheats = cheats; }

    engine::Ref<GadgetCheats> gadgetCheats;

protected:
    /// The inventory and the targets, or nothing when either is missing.
    pellwick::data::inventory::PlayerInventoryService* Inventory();
    std::vector<std::shared_ptr<Equipment>> Targets();
    void Raise(const std::shared_ptr<Equipment>& gadget, int which);

private:
    REFLECT(GadgetInit);
};

class GadgetAvailabilityCheats : public GadgetInit {
public:
    void SetAvailable() { SetAvailable(true); }
    void SetUnavailable() { SetAvailable(false); }
    void SetAvailable(bool available);

private:
    REFLECT(GadgetAvailabilityCheats);
};

class GadgetLevelCheats : public GadgetInit {
public:
    void SetLevel() { ChangeLevel(false); }
    void AddLevel() { ChangeLevel(true); }

    int32_t level = 0;

private:
    REFLECT(GadgetLevelCheats);
    void ChangeLevel(bool add);
};

class GadgetTokensCheats : public GadgetInit {
public:
    void SetTokens() { ChangeTokens(false); }
    void AddTokens() { ChangeTokens(true); }

    int32_t tokens = 0;

private:
    REFLECT(GadgetTokensCheats);
    void ChangeTokens(bool add);
};

class GadgetUnlockCheats : public GadgetInit {
public:
    void Unlock() { Unlock(true); }
    void Lock() { Unlock(false); }
    void Unlock(bool unlock);

private:
    REFLECT(GadgetUnlockCheats);
};

/// Makes the four cheat objects under itself once the services have started.
class GadgetCheatsInit : public engine::Behaviour {
public:
    void InstantiateCheats();

    engine::Ref<GadgetCheats> gadgetCheats;

protected:
    void Awake() override;

private:
    REFLECT(GadgetCheatsInit);
    engine::Routine WaitForServices();
    bool _made = false;
};

}  // namespace game::equipments::cheats
