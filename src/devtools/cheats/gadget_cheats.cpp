/*
 * Changes what the player's inventory holds for a chosen set of gadgets, on demand from the
 * developer overlay. GadgetCheats turns its selection fields into a list of gadgets. The cheats
 * derived from GadgetInit fetch that list through Targets, write quantities under keys built from
 * each gadget's id, then raise a manager event or have the gadget update its level, or both.
 * Without a selection, an inventory or a running manager the list is empty and nothing is written.
 * GadgetCheatsInit builds the cheat objects once the services are initialized, and the blocks at
 * the end publish fields and methods by name.
 */
#include "devtools/cheats/gadget_cheats.h"

#include <algorithm>
#include <cctype>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "data/inventory/player_inventory_service.h"
#include "devtools/editor/expose_attributes.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_event.h"
#include "gadgets/equipment_manager.h"
#include "gadgets/equipment_rarity_specs.h"
#include "inventory/resources/resource_kinds.h"
#include "services/core/services_manager.h"

namespace game::equipments::cheats {
namespace {

using pellwick::data::inventory::PlayerInventoryService;

// Both prefixes are joined to a gadget's unique id to make an inventory key: the id gadget_wings
// gives equipment_availabilities_gadget_wings. The bare id is a key too, and counts the gadget's
// tokens.
constexpr const char* kAvailability = "equipment_availabilities_";
constexpr const char* kUpgrades = "equipment_upgrades_";
// Unscoped, so that a value converts to the plain int that Raise takes in the header, where this
// enum is not visible.
enum Event { NewAvailable, Unlocked, Upgraded };

std::string Lower(std::string text) {
    // The cast comes first because tolower is undefined for negative values, which a signed char
    // holds for bytes above 127.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

/// A data asset's own name, without the folders it was loaded from.
std::string AssetName(const engine::Object& asset) {
    const std::string& path = asset.Name();
    // For items/rarity/Epic the last slash is at index 12 and Epic is returned; a path without a
    // slash comes back whole.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Gives the name registered for the value in the REGISTER_TYPE blocks below. Ids, rarities and
// types are matched by these names, so changing a registered string changes which gadgets are
// found.
template <class E>
std::string NameOf(E value) {
    return std::string(engine::TypeOf<E>().EnumNameOf(int64_t(value)));
}

}  // namespace

std::string GadgetCheats::IdOfName(GadgetNames gadget) {
    // Hyphens cannot stand in an enumerator's name, so this id is written out; wings, by contrast,
    // simply becomes gadget_wings.
    if (gadget == GadgetNames::darkomobile) return "gadget_dark-o-mobile";
    return "gadget_" + NameOf(gadget);
}

// Returns null, and logs an error, at each call made before the service has started. Once found,
// the service is kept in a reference and later calls skip the look-up while that reference holds.
PlayerInventoryService* GadgetCheats::Inventory() {
    // A look-up made before the service started is not kept: it is tried again.
    if (!_inventory) {
        pellwick::services::ServicesManager& locator =
            pellwick::services::ServicesManager::Instance();
        if (locator.GetServiceStatus<PlayerInventoryService>() ==
            pellwick::services::ServiceStatus::SUCCESS) {
            _inventory = locator.GetService<PlayerInventoryService>();
        } else {
            engine::Log::Error("GadgetCheats: the player inventory service has not started");
        }
    }
    // The reference is typed as a plain Object, hence the cast back; an empty reference stays null
    // through it.
    return dynamic_cast<PlayerInventoryService*>(_inventory.Get());
}

// Null while no manager runs, so both GetEquipmentSelected and Raise test the result.
EquipmentManager* GadgetCheats::Equipments() { return RunningManager<EquipmentManager>(); }

// Only the field that belongs to the current selection mode is read; the others keep their values
// unused. The shared pointers in the result keep the gadgets alive while a cheat works through
// them.
std::vector<std::shared_ptr<Equipment>> GadgetCheats::GetEquipmentSelected() {
    std::vector<std::shared_ptr<Equipment>> selected;
    EquipmentManager* equipments = Equipments();
    if (!equipments) return selected;
    const auto add = [&](const std::shared_ptr<Equipment>& gadget) {
        // Null entries are dropped here, so the cheats can use every selected gadget without a
        // test.
        if (gadget) selected.push_back(gadget);
    };
    // There is no default case: a value outside the five modes selects nothing.
    switch (gadgetSelection) {
        case GadgetSelection::All:
            for (const auto& gadget : equipments->GetAll()) add(gadget);
            break;
        case GadgetSelection::Id:
            add(equipments->GetEquipmentByStringId(gadgetId));
            break;
        case GadgetSelection::Name:
            add(equipments->GetEquipmentByStringId(IdOfName(name)));
            break;
        case GadgetSelection::Rarity:
            for (const auto& gadget : equipments->GetAll()) {
                // A rarity is recognised by the name of its specs asset, compared without regard
                // to case: an asset ending in /epic matches Epic. A gadget without specs is passed
                // over.
                const EquipmentRaritySpecs* specs = gadget->ItemRarity();
                if (specs && Lower(AssetName(*specs)) == Lower(NameOf(rarity))) add(gadget);
            }
            break;
        case GadgetSelection::Type:
            // A gadget without tags has no type: it is never selected by one.
            for (const auto& gadget : equipments->GetAll()) {
                // Only the first tag counts, and case matters: tags Mecha, Sport make a gadget
                // Mecha and not Sport.
                if (!gadget->TagIds().empty() && gadget->TagIds().front() == NameOf(type))
                    add(gadget);
            }
            break;
    }
    return selected;
}

PlayerInventoryService* GadgetInit::Inventory() {
    return gadgetCheats ? gadgetCheats->Inventory() : nullptr;
}

// The list is empty when the inventory is missing. The cheats rely on this: they take the
// inventory pointer before the loop and use it inside without testing it.
std::vector<std::shared_ptr<Equipment>> GadgetInit::Targets() {
    if (!gadgetCheats || !Inventory()) return {};
    return gadgetCheats->GetEquipmentSelected();
}

// The manager is looked up anew for each event. Any value of which other than NewAvailable and
// Unlocked raises the upgraded event.
void GadgetInit::Raise(const std::shared_ptr<Equipment>& gadget, int which) {
    EquipmentManager* equipments = gadgetCheats ? gadgetCheats->Equipments() : nullptr;
    if (!equipments) return;
    EquipmentEvent* event = which == NewAvailable ? equipments->OnEquipmentAvailableEvent()
                            : which == Unlocked   ? equipments->OnEquipmentUnlockedEvent()
                                                  : equipments->OnEquipmentUpgradedEvent();
    if (event) event->Invoke(gadget);
}

// The event is raised when availability is taken away as well, so a handler cannot infer the new
// state from being called.
void GadgetAvailabilityCheats::SetAvailable(bool available) {
    PlayerInventoryService* inventory = Inventory();
    for (const auto& gadget : Targets()) {
        inventory->SetQuantity(kAvailability + gadget->UniqueStringId(), available ? 1 : 0, true);
        Raise(gadget, NewAvailable);
    }
}

// Adding starts from the gadget's current level, setting from zero. With a start of 1, a top of 10
// and the gadget at 8, adding 5 asks for 13 and gets 10, stored as 9 upgrades; setting 0 gives
// level 1 and 0 upgrades.
void GadgetLevelCheats::ChangeLevel(bool add) {
    PlayerInventoryService* inventory = Inventory();
    for (const auto& gadget : Targets()) {
        const std::string& id = gadget->UniqueStringId();
        const int32_t start = gadget->StartingLevel();
        // Summed wide: a huge step reaches the top instead of wrapping below the start.
        const int64_t asked = add ? int64_t(gadget->ItemLevel()) + level : int64_t(level);
        // The upper bound is raised to the start if the maximum lies below it, because clamp is
        // undefined when its bounds are reversed. The result fits 32 bits since both bounds do.
        const auto wanted = int32_t(
            std::clamp<int64_t>(asked, start, std::max(start, gadget->MaxLevel())));
        inventory->DeleteResource(kUpgrades + id, true);
        // Upgrades count from the starting level, while the resource written next holds the level
        // itself. The two describe the same level and have to be written together.
        inventory->SetQuantity(kUpgrades + id, wanted - start, true);
        inventory->SetQuantity(EquipmentLevelInventoryResource::GetResourceIdFromUniqueId(id),
                               wanted, true);
        Raise(gadget, Upgraded);
    }
}

// With 5 in the field and 20 tokens held, adding stores 25 and setting stores 5. No manager event
// is raised for tokens.
void GadgetTokensCheats::ChangeTokens(bool add) {
    PlayerInventoryService* inventory = Inventory();
    for (const auto& gadget : Targets()) {
        inventory->SetQuantity(gadget->UniqueStringId(),
                               add ? tokens + gadget->CurrentTokenCount() : tokens, true);
        // Comes after the write, so that the gadget works from the new count.
        gadget->UpdateItemLevel();
    }
}

// Unlocking makes the gadget available and sees that it holds a token. Locking clears
// availability, tokens and upgrades, so a gadget unlocked again does not get its old progress
// back.
void GadgetUnlockCheats::Unlock(bool unlock) {
    PlayerInventoryService* inventory = Inventory();
    for (const auto& gadget : Targets()) {
        const std::string& id = gadget->UniqueStringId();
        inventory->SetQuantity(kAvailability + id, unlock ? 1 : 0, true);
        if (unlock) {
            const int32_t held = inventory->GetQuantity(id);
            // Tokens already held are kept: 0 becomes 1, and 7 stays 7.
            inventory->SetQuantity(id, held > 1 ? held : 1, true);
        } else {
            inventory->DeleteResource(id, true);
            inventory->SetQuantity(kUpgrades + id, 0, true);
            // Raised only when locking, the one direction in which the upgrades are reset.
            Raise(gadget, Upgraded);
        }
        // These two are raised in both directions, after all the quantities are written, so
        // handlers read the finished state from the inventory.
        Raise(gadget, NewAvailable);
        Raise(gadget, Unlocked);
        gadget->UpdateItemLevel();
    }
}

// The routine is started and not awaited, so Awake returns while the services may still be
// starting.
void GadgetCheatsInit::Awake() { WaitForServices(); }

engine::Routine GadgetCheatsInit::WaitForServices() {
    // The services start on the game's thread: wait frame by frame, never blocking it.
    while (!pellwick::services::ServicesManager::Instance().IsInitialized())
        co_await engine::NextFrame{};
    InstantiateCheats();
}

void GadgetCheatsInit::InstantiateCheats() {
    // The method is public and the waiting routine calls it too; the flag lets only the first call
    // build the objects.
    if (_made) return;
    _made = true;
    engine::Transform* parent = &GetTransform();
    // The cheat's type appears in no argument and cannot be deduced, which is why the calls below
    // name it through the template operator.
    const auto make = [&]<class Cheat>(const char* objectName) {
        engine::SceneObject& object = engine::SceneObject::Create(objectName, parent);
        // Init hands over the shared selection. A cheat given none stays in the scene but finds no
        // targets.
        object.AddComponent<Cheat>().Init(gadgetCheats.Get());
    };
    make.template operator()<GadgetUnlockCheats>("Unlock");
    make.template operator()<GadgetLevelCheats>("Level");
    make.template operator()<GadgetTokensCheats>("Tokens");
    make.template operator()<GadgetAvailabilityCheats>("Availability");
}

REGISTER_TYPE(GadgetSelection) {
    type.FullName("Game.Equipments.Cheats.GadgetSelection")
        .Value("All", GadgetSelection::All)
        .Value("Id", GadgetSelection::Id)
        .Value("Name", GadgetSelection::Name)
        .Value("Rarity", GadgetSelection::Rarity)
        .Value("Type", GadgetSelection::Type);
}

// These names are compared with the rarity assets' names, ignoring case.
REGISTER_TYPE(GadgetRarity) {
    type.FullName("Game.Equipments.Cheats.GadgetRarity")
        .Value("Common", GadgetRarity::Common)
        .Value("Rare", GadgetRarity::Rare)
        .Value("Epic", GadgetRarity::Epic)
        .Value("Legendary", GadgetRarity::Legendary);
}

// These names are compared exactly with a gadget's first tag, so their capitals matter.
REGISTER_TYPE(GadgetType) {
    type.FullName("Game.Equipments.Cheats.GadgetType")
        .Value("Sport", GadgetType::Sport)
        .Value("Mecha", GadgetType::Mecha)
        .Value("Magical", GadgetType::Magical)
        .Value("Spooky", GadgetType::Spooky)
        .Value("Yummy", GadgetType::Yummy);
}

// The position in this list is the enumerator's value: shoes is 0, swimgear 1. The order must
// follow the enum in the header, since an entry inserted in only one of them would shift every
// later name and point the selection at another gadget.
REGISTER_TYPE(GadgetNames) {
    type.FullName("Game.Equipments.Cheats.GadgetNames");
    static const char* const names[] = {"shoes",
                                        "swimgear",
                                        "climbingaxes",
                                        "wings",
                                        "skate",
                                        "sailboard",
                                        "jetpack",
                                        "paraglider",
                                        "thunderbackpack",
                                        "waterbackpack",
                                        "crystalbackpack",
                                        "windbackpack",
                                        "ostrichbot",
                                        "eaglebot",
                                        "geckobot",
                                        "swordfishbot",
                                        "swimmingbubble",
                                        "runningbubble",
                                        "turtlebot",
                                        "cheetahbot",
                                        "gorillabot",
                                        "phoenixbot",
                                        "overboard",
                                        "jetwing",
                                        "propulser",
                                        "kayak",
                                        "jetski",
                                        "hook",
                                        "torpedo",
                                        "wingedshoes",
                                        "fairypotion",
                                        "mermaidpotion",
                                        "lakedragon",
                                        "mountaindragon",
                                        "frogprince",
                                        "unicorn",
                                        "flapbat",
                                        "cursedbroom",
                                        "darkomobile",
                                        "elfshoes",
                                        "candycanes",
                                        "icepotion",
                                        "toypotion",
                                        "plane",
                                        "snowscooter",
                                        "beachracer",
                                        "ninetailsfox",
                                        "spider",
                                        "grimoire",
                                        "submarine",
                                        "swan",
                                        "dreadrocket",
                                        "tentacuddles",
                                        "batplane",
                                        "sleddog",
                                        "waverunners",
                                        "soaringdragon",
                                        "waterfalldragon",
                                        "cauldron",
                                        "raymanta",
                                        "sodabag",
                                        "popcornbag",
                                        "muffinballoon"};
    // The loop runs over the strings, so an enumerator added to the enum has a registered name
    // only once its string is added here.
    for (int32_t i = 0; i < int32_t(std::size(names)); ++i) type.Value(names[i], GadgetNames(i));
}

REGISTER_TYPE(GadgetCheats, engine::Behaviour) {
    type.FullName("Game.Equipments.Cheats.GadgetCheats")
        .Field("gadgetId", &GadgetCheats::gadgetId)
        .Field("name", &GadgetCheats::name)
        .Field("rarity", &GadgetCheats::rarity)
        .Field("type", &GadgetCheats::type)
        .Field("gadgetSelection", &GadgetCheats::gadgetSelection);
}

// The reference is optional because Init fills it in when the object is made at run time.
REGISTER_TYPE(GadgetInit, engine::Behaviour) {
    type.FullName("Game.Equipments.Cheats.GadgetInit")
        .Field("gadgetCheats", &GadgetInit::gadgetCheats, engine::Optional);
}

REGISTER_TYPE(GadgetAvailabilityCheats, GadgetInit) {
    type.FullName("Game.Equipments.Cheats.GadgetAvailabilityCheats");
}

REGISTER_TYPE(GadgetLevelCheats, GadgetInit) {
    type.FullName("Game.Equipments.Cheats.GadgetLevelCheats")
        .Field("level", &GadgetLevelCheats::level);
}

REGISTER_TYPE(GadgetTokensCheats, GadgetInit) {
    type.FullName("Game.Equipments.Cheats.GadgetTokensCheats")
        .Field("tokens", &GadgetTokensCheats::tokens);
}

REGISTER_TYPE(GadgetUnlockCheats, GadgetInit) {
    type.FullName("Game.Equipments.Cheats.GadgetUnlockCheats");
}

// Also optional: when it is unset, the cheats are still made, with no selection.
REGISTER_TYPE(GadgetCheatsInit, engine::Behaviour) {
    type.FullName("Game.Equipments.Cheats.GadgetCheatsInit")
        .Field("gadgetCheats", &GadgetCheatsInit::gadgetCheats, engine::Optional);
}

using pellwick::ingame::editor::ExposeFieldAttribute;
using pellwick::ingame::editor::ExposeMethodAttribute;
using pellwick::ingame::editor::ExposeSettings;

namespace {
// One settings object for all the members below puts them under the same heading, so the selection
// stands beside the actions that use it.
const ExposeSettings kGadgets{.GroupName = "Gadgets"};
}

EXPOSE_MEMBERS(GadgetCheats) {
    expose.Class()
        .Field("gadgetId", ExposeFieldAttribute(kGadgets))
        .Field("name", ExposeFieldAttribute(kGadgets))
        .Field("rarity", ExposeFieldAttribute(kGadgets))
        .Field("type", ExposeFieldAttribute(kGadgets))
        .Field("gadgetSelection", ExposeFieldAttribute(kGadgets));
}

// SetAvailable has two overloads; the cast picks the one without arguments, the form that needs no
// value from the overlay.
EXPOSE_MEMBERS(GadgetAvailabilityCheats) {
    using C = GadgetAvailabilityCheats;
    expose.Class()
        .Method("SetAvailable", static_cast<void (C::*)()>(&C::SetAvailable), {},
                ExposeMethodAttribute(kGadgets))
        .Method("SetUnavailable", &C::SetUnavailable, {}, ExposeMethodAttribute(kGadgets));
}

// Both methods read the one level field: as the target for SetLevel, as the step for AddLevel.
EXPOSE_MEMBERS(GadgetLevelCheats) {
    using C = GadgetLevelCheats;
    expose.Class()
        .Field("level", ExposeFieldAttribute(kGadgets))
        .Method("SetLevel", &C::SetLevel, {}, ExposeMethodAttribute(kGadgets))
        .Method("AddLevel", &C::AddLevel, {}, ExposeMethodAttribute(kGadgets));
}

// As with levels, the field is the new count for SetTokens and the amount to add for AddTokens.
EXPOSE_MEMBERS(GadgetTokensCheats) {
    using C = GadgetTokensCheats;
    expose.Class()
        .Field("tokens", ExposeFieldAttribute(kGadgets))
        .Method("SetTokens", &C::SetTokens, {}, ExposeMethodAttribute(kGadgets))
        .Method("AddTokens", &C::AddTokens, {}, ExposeMethodAttribute(kGadgets));
}

// Unlock is overloaded like SetAvailable and needs the same cast, while Lock has a single form.
EXPOSE_MEMBERS(GadgetUnlockCheats) {
    using C = GadgetUnlockCheats;
    expose.Class()
        .Method("Unlock", static_cast<void (C::*)()>(&C::Unlock), {},
                ExposeMethodAttribute(kGadgets))
        .Method("Lock", &C::Lock, {}, ExposeMethodAttribute(kGadgets));
}

}  // namespace game::equipments::cheats
