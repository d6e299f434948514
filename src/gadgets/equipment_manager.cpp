/*
 * Runs the player's gadget collection: it fills the catalogue from the balancing, answers look-ups
 * and sorts, remembers the gadget in use, and reacts to grants. OnStart has to run first, since it
 * fills the catalogue, subscribes to the event bus and publishes the instance. A grant arrives
 * through OnBeforeInventoryAdd, which may raise the unlock, availability and upgradable events and
 * put a first gadget in use. Choices are written to the data cache and committed through the local
 * cache, while progress stays in the inventory behind each gadget. Screens learn of changes
 * through EquipmentEvent assets.
 */
#include "gadgets/equipment_manager.h"

#include "core/data/game_services.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "data/cloud/data_cache.h"
#include "data/data_cache_local.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/unicode.h"
#include "gadgets/equipment_event.h"
#include "gadgets/equipment_rarity_specs.h"
#include "gadgets/gadget_data_generator.h"
#include "gadgets/player_racer_gadget.h"
#include "gadgets/simulation_data_generators.h"
#include "gadgets/visuals/visual_gadget_so.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/requirements_factory.h"
#include "gamedata/tables/misc_tables.h"
#include "inventory/currencies/currency.h"
#include "inventory/inventory_events.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "inventory/rewards/reward_model.h"
#include "progression/trophyroad/league.h"
#include "race/simulation/modifiers/gadget_modifiers.h"
#include "services/logging/zem_log.h"

namespace game {
namespace {

using pellwick::logging::ZemLog;

// Being local to the function, the static is built on the first call, so it does not depend on the
// initialisation order of other translation units.
engine::Ref<EquipmentManager>& Started() {
    static engine::Ref<EquipmentManager> instance;
    return instance;
}

// Null when no event bus owner is running; both callers then skip their listener work.
events::EventBus* Bus() {
    auto* owner = RunningManager<events::EventBusScriptable>();
    return owner ? &owner->GetEventBus() : nullptr;
}

/// The gadgets the balancing's data generator made, in row order. The game-data loader of the
/// main scene runs the simulation's generators; without it (a test's scene) the gadget manager
/// runs them over the loaded balancing.
std::shared_ptr<deterministic::GadgetDataGenerator> Generator() {
    using deterministic::GadgetDataGenerator;
    if (auto generator = gamedata::DataClassGenerator::GetDataGenerator<GadgetDataGenerator>())
        return generator;
    // Both objects are static so that the generators and the loader stay alive after this function
    // returns, because the gadgets are looked up through the registered generator.
    static std::unique_ptr<deterministic::SimulationDataGenerators> generators;
    static std::unique_ptr<gamedata::BalancingLoader> loader;
    generators = std::make_unique<deterministic::SimulationDataGenerators>();
    try {
        if (!gamedata::GameDataLoader::GadgetsData()) {
            loader = std::make_unique<gamedata::BalancingLoader>(generators->List());
            loader->Start();
        } else {
            // Each pass finishes over the whole list before the next begins, so by the time
            // references are set every generator in the list has been registered and initialised,
            // whatever its position.
            const auto list = generators->List();
            for (const auto& generator : list) generator->Register();
            for (const auto& generator : list) generator->Initialize();
            for (const auto& generator : list) generator->SetDataClassReferences();
        }
    } catch (const std::exception& error) {
        // A failed read is logged and not passed on. The look-up below still runs, and OnStart
        // leaves the catalogue unfilled if it yields null.
        ZemLog::Error(EquipmentManager::LOG_EMITTER,
                      std::string("[OnStart] the gadgets could not be read: ") + error.what());
    }
    return gamedata::DataClassGenerator::GetDataGenerator<GadgetDataGenerator>();
}

// Reduces a comparison result of any size to -1, 0 or 1: Sign(7) is 1 - 0 = 1 and Sign(-7) is 0 -
// 1 = -1. CompareByRarityAndLeague needs that bound for its weighting.
int Sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

EquipmentManager* EquipmentManager::Instance() { return Started().Get(); }

// ---- Start and stop --------------------------------------------------------------------------

void EquipmentManager::OnStart() {
    if (const auto generator = Generator()) {
        EquipmentList all;
        for (const auto& [id, gadget] : generator->GadgetsByStringId()) all.push_back(gadget);
        _catalogue.SetEquipments(std::move(all));
    }
    for (const auto& gadget : GetAll()) {
        // A visual asset that is already set is kept; only gadgets without one are matched by
        // string id.
        if (!gadget->visualGadgetSO())
            gadget->SetVisualGadgetSO(VisualGadgetSO::FindByStringId(gadget->UniqueStringId()));
        // This also fills the gadget's inventory keys, so it has to come before the search for
        // owned gadgets below.
        gadget->SetGadgetLocalizedTextFromData();
    }
    // -1 means that nothing is in use, either because nothing was saved or because the player took
    // the gadget off. In both cases the first owned gadget is saved as the one in use, without
    // raising the pick event.
    if (CurrentInUseItemId() == -1) {
        const EquipmentList owned = GetAllUnlocked();
        if (!owned.empty()) SetCurrentInUseItemId(owned.front()->UniqueId());
    }
    if (events::EventBus* bus = Bus()) {
        bus->AddListener(this, &EquipmentManager::OnInventoryItemAdded);
        bus->AddListener(this, &EquipmentManager::OnBeforeInventoryAdd);
        // Records that the listeners were really added, so that OnDestroy removes them only in
        // that case.
        _listening = true;
    }
    Started() = engine::Ref<EquipmentManager>(this);
    // The picker is handed the address of a member of this manager, which is why OnDestroy has to
    // make it forget that address before the catalogue goes away.
    deterministic::GadgetPicker::SetGameEquipmentManager(&_catalogue);
    SetIsStarted(true);
}

void EquipmentManager::OnDestroy() {
    deterministic::GadgetPicker::ForgetGameEquipmentManager(&_catalogue);
    if (_listening) {
        // The bus is looked up again instead of being kept from OnStart, since its owner may have
        // stopped running before this manager does.
        if (events::EventBus* bus = Bus()) {
            bus->RemoveListener(this, &EquipmentManager::OnInventoryItemAdded);
            bus->RemoveListener(this, &EquipmentManager::OnBeforeInventoryAdd);
        }
        _listening = false;
    }
    AMonoManager::OnDestroy();
}

// ---- Look-ups --------------------------------------------------------------------------------

std::shared_ptr<Equipment> EquipmentManager::GetEquipmentById(int32_t id) const {
    return _catalogue.GetEquipmentById(id);
}

std::shared_ptr<Equipment> EquipmentManager::GetEquipmentByStringId(std::string_view id) const {
    return _catalogue.GetEquipmentByStringId(id);
}

bool EquipmentManager::TryGetEquipmentByStringId(std::string_view id,
                                                 std::shared_ptr<Equipment>& found) const {
    return _catalogue.TryGetEquipmentByStringId(id, found);
}

std::shared_ptr<Equipment> EquipmentManager::GetEquipmentByStringIdWithFallback(
    std::string_view id) const {
    // An unknown id gives the first gadget of the catalogue, so the answer is null only when the
    // catalogue is empty.
    if (auto found = GetEquipmentByStringId(id)) return found;
    return GetAll().empty() ? nullptr : GetAll().front();
}

bool EquipmentManager::IsAvailable(std::string_view id) const {
    // An unknown id counts as not available.
    const auto gadget = GetEquipmentByStringId(id);
    return gadget && gadget->IsAvailable();
}

bool EquipmentManager::IsSpecificAvailable(std::string_view id) const {
    const auto gadget = GetEquipmentByStringId(id);
    return gadget && gadget->SpecificAvailability();
}

EquipmentManager::EquipmentList EquipmentManager::GetAllAiGadgetsFromRequirement(
    int32_t trophies) const {
    const auto requirements = gamedata::RequirementsFactory::Current();
    EquipmentList kept;
    for (const auto& gadget : GetAll()) {
        const std::string& id = gadget->AiRequirement();
        // A gadget is dropped only when it names a requirement, the requirements are loaded, and
        // the given trophies fail it. Without loaded requirements all gadgets are kept.
        if (id.empty() || !requirements || requirements->IsValidOverrideTrophies(id, trophies))
            kept.push_back(gadget);
    }
    return kept;
}

// ---- Rarities --------------------------------------------------------------------------------

EquipmentRaritySpecs* EquipmentManager::GetEquipmentRaritiesFromString(
    std::string_view name) const {
    // Only the searched name is lowered, so a rarity id has to be lower case itself to match.
    const std::string lower = engine::ToLower(name);
    for (const auto& rarity : _equipmentRarities) {
        const Rarity* linked = rarity ? rarity->LinkedRarity() : nullptr;
        if (linked && linked->RarityId() == lower) return rarity.Get();
    }
    // The catalogue is asked only when no rarities were assigned to this manager. With a filled
    // list, a name that is not in it goes straight to the exception.
    if (_equipmentRarities.empty()) {
        if (EquipmentRaritySpecs* found = _catalogue.GetEquipmentRaritiesFromString(lower))
            return found;
    }
    throw gamedata::UnknownImportedValueException(lower);
}

std::vector<EquipmentRaritySpecs*> EquipmentManager::GetEquipmentRaritiesFromOperation(
    gamedata::ComparisonOperation operation, std::string_view name) const {
    // Throws for an unknown name, so the loop below has a rarity to compare with.
    const EquipmentRaritySpecs* named = GetEquipmentRaritiesFromString(name);
    std::vector<EquipmentRaritySpecs*> kept;
    for (const auto& rarity : _equipmentRarities) {
        if (!rarity) continue;
        // The listed rarity is the left operand and the named one the right, so "greater" keeps
        // rarities that compare above the named one. Equality is identity of the object, not an
        // equal rank.
        if (gamedata::OperationUtil::Compare(
                operation, static_cast<const EquipmentRaritySpecs*>(rarity.Get()), named,
                [](const EquipmentRaritySpecs* a, const EquipmentRaritySpecs* b) {
                    return a->CompareTo(b);
                },
                [](const EquipmentRaritySpecs* a, const EquipmentRaritySpecs* b) {
                    return a == b;
                })) {
            kept.push_back(rarity.Get());
        }
    }
    return kept;
}

std::vector<std::shared_ptr<IInventoryResource>> EquipmentManager::GetItemModelsFromEquipments(
    const EquipmentList& equipments) {
    std::vector<std::shared_ptr<IInventoryResource>> models;
    for (const auto& gadget : equipments) {
        models.push_back(
            InventoryResourceFactory::ResourceFromResourceId(gadget->UniqueStringId(), 0));
    }
    return models;
}

// ---- Sorting ---------------------------------------------------------------------------------

void EquipmentManager::SortByRarity(EquipmentList& equipments) {
    GadgetCatalogue::SortByRarity(equipments);
}

void EquipmentManager::SortByLeague(EquipmentList& equipments) {
    engine::StableSort(equipments, [](const auto& a, const auto& b) {
        const std::shared_ptr<League> left = a->EquipmentLeague();
        // A gadget without a league is never ordered before another one by this test.
        return left && left->CompareTo(b->EquipmentLeague().get()) < 0;
    });
}

int EquipmentManager::CompareByRarityAndLeague(const Equipment& a, const Equipment& b) {
    const bool aHas = a.IsUnlockedInTrophyRoad();
    const bool bHas = b.IsUnlockedInTrophyRoad();
    // Two gadgets without a league are equal, so that the order stays consistent.
    if (!aHas && !bHas) return 0;
    // Gadgets without a league go after those that have one, whatever their rarity. From here on
    // both leagues exist, so the dereference in the last line holds.
    if (!aHas) return 1;
    if (!bHas) return -1;
    const EquipmentRaritySpecs* left = a.equipmentRarity();
    // A gadget without a rarity comes before one that has a rarity, and two without are equal.
    // Otherwise the result is cut to -1, 0 or 1, so it cannot outweigh the league: an earlier
    // league with a higher rarity gives 1 + 10 * -1 = -9, still before.
    const int byRarity =
        left ? Sign(left->CompareTo(b.equipmentRarity())) : (b.equipmentRarity() ? -1 : 0);
    // The league decides; the rarity breaks ties.
    return byRarity + 10 * Sign(a.EquipmentLeague()->CompareTo(b.EquipmentLeague().get()));
}

void EquipmentManager::SortByRarityAndLeague(EquipmentList& equipments) {
    engine::StableSort(equipments, [](const auto& a, const auto& b) {
        return CompareByRarityAndLeague(*a, *b) < 0;
    });
}

// ---- The gadget in use -------------------------------------------------------------------------

int32_t EquipmentManager::CurrentInUseItemId() const {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    // Without a cache or a saved value the answer is -1, the same as after UnEquip.
    const int32_t saved = cache ? cache->GetInt(CURRENT_IN_USE_ITEM_ID_KEY, -1) : -1;
    // Numeric ids may leave gaps, so a saved id above the count is kept when a gadget has it.
    if (saved > TotalEquipment() && !GetEquipmentById(saved)) return 0;
    // With 12 gadgets, a saved 15 arrives here only if some gadget has the id 15; otherwise 0 was
    // returned above. An id up to 12 is returned without checking that a gadget has it.
    return saved;
}

void EquipmentManager::SetCurrentInUseItemId(int32_t id) {
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->SetInt(CURRENT_IN_USE_ITEM_ID_KEY, id, true);
    // A grant's first gadget goes in use in the commit of its tokens: a commit of its own would
    // carry the half of the grant already written.
    if (_inGrant) return;
    // The cache holds the new id already; this call commits it.
    if (pellwick::data::DataCacheLocal* local = GameServices::DataCacheLocal()) local->Save();
}

std::shared_ptr<Equipment> EquipmentManager::CurrentEquipment() const {
    const int32_t id = CurrentInUseItemId();
    // Any negative id means that nothing is in use. Other ids go to the catalogue, so callers must
    // still expect null.
    return id < 0 ? nullptr : GetEquipmentById(id);
}

bool EquipmentManager::PickEquipment(std::shared_ptr<Equipment> equipment) {
    if (!equipment) {
        // Null takes the current gadget off without raising the pick event, and the result is
        // false because nothing was picked. UnEquip is the variant that tells the listeners.
        UnEquipNoListeners();
        return false;
    }
    // Picking the gadget already in use changes nothing and raises no event.
    if (equipment->UniqueId() == CurrentInUseItemId()) return false;
    // The id is saved before the event, so a listener that asks for CurrentEquipment gets the new
    // gadget. PlayerRacerGadget is set after the event and still holds the earlier choice while
    // listeners run.
    SetCurrentInUseItemId(equipment->UniqueId());
    Raise(OnPickItemEvent, equipment);
    SetPickedGadget(equipment);
    return true;
}

bool EquipmentManager::PickEquipment(std::string_view id) {
    const auto gadget = GetEquipmentByStringId(id);
    return gadget ? PickEquipment(gadget) : false;
}

void EquipmentManager::UnEquip() {
    SetCurrentInUseItemId(-1);
    Raise(OnPickItemEvent, nullptr);
    SetPickedGadget(nullptr);
}

void EquipmentManager::UnEquipNoListeners() {
    SetCurrentInUseItemId(-1);
    SetPickedGadget(nullptr);
}

void EquipmentManager::SetPickedGadget(std::shared_ptr<Equipment> equipment) {
    PlayerRacerGadget::Set(std::move(equipment));
}

std::string EquipmentManager::FavoriteItemId() const {
    if (pellwick::data::DataCache* cache = GameServices::DataCache()) {
        // The favourite is sought in three steps: the cache's file, then the local cache, then the
        // gadget with numeric id 1. Empty strings count as not saved, and the result is empty when
        // no step finds anything.
        if (auto saved = cache->GetStringFromFile(FAVORITE_ITEM_ID_KEY); saved && !saved->empty())
            return *saved;
    }
    if (pellwick::data::DataCacheLocal* local = GameServices::DataCacheLocal()) {
        if (std::string older = local->GetString(FAVORITE_ITEM_ID_KEY); !older.empty())
            return older;
    }
    const auto first = GetEquipmentById(1);
    return first ? first->UniqueStringId() : std::string();
}

void EquipmentManager::SetFavoriteItemId(std::string_view id) {
    // Only the cache's file is written. Since FavoriteItemId reads it first, a value left in the
    // local cache no longer matters once this one is stored.
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->SetStringInFile(FAVORITE_ITEM_ID_KEY, id, true);
    if (pellwick::data::DataCacheLocal* local = GameServices::DataCacheLocal()) local->Save();
}

// ---- Tokens, availability and upgrades ---------------------------------------------------------

void EquipmentManager::OnBeforeInventoryAdd(BeforeInventoryAddEvent event) {
    if (!event.RewardModel) return;
    // The earlier value is restored instead of false, so a grant started by a listener during this
    // one does not end the outer grant's state early.
    const bool outer = _inGrant;
    _inGrant = true;
    // Restoring in a destructor covers an exception from a listener too. A flag left set would
    // stop SetCurrentInUseItemId from committing later picks.
    struct Leave {
        bool& flag;
        bool value;
        ~Leave() { flag = value; }
    } leave{_inGrant, outer};
    // The tokens are not counted yet: the unlock listeners see the gadget as it was.
    for (const auto& resource : event.RewardModel->ServerResources) {
        // Other kinds of resource in the reward are passed over. The resource id of a token is the
        // string id of its gadget.
        if (std::dynamic_pointer_cast<const EquipmentTokenInventoryResource>(resource))
            AddTokenToEquipment(resource->ResourceId());
    }
}

void EquipmentManager::OnInventoryItemAdded(InventoryItemAddedEvent event) {
    // The availability resource's own id names no gadget, so this changes nothing: a granted
    // availability acts through the inventory alone.
    if (std::dynamic_pointer_cast<const EquipmentAvailabilityInventoryResource>(event.resource)) {
        MakeEquipmentAvailable(event.resource->ResourceId());
    }
}

void EquipmentManager::AddTokenToEquipment(std::string_view id) {
    const auto gadget = GetEquipmentByStringId(id);
    if (!gadget) return;
    // Taken before the level and availability are touched, so that the upgradable event is raised
    // only on a change from not upgradable to upgradable.
    const bool wasUpgradable = gadget->CanBeUpgrade();
    // Writes no token itself. For a gadget not owned yet, the listeners are told first and its
    // level is then brought within the rarity's range.
    if (gadget->IsLocked()) {
        Raise(OnUnlockItemEvent, gadget);
        gadget->UpdateItemLevel();
    }
    MakeEquipmentAvailable(id);
    // The granted tokens are counted after this reaction, so a grant that reaches a milestone
    // is seen here only through tokens the gadget already had.
    if (!wasUpgradable && gadget->CanBeUpgrade()) Raise(OnNewUpgradableItemEvent, gadget);
    // The first gadget gained goes in use by itself; a later one leaves the player's choice alone.
    if (!CurrentEquipment()) PickEquipment(gadget);
}

void EquipmentManager::MakeEquipmentAvailable(std::string_view id) {
    const auto gadget = GetEquipmentByStringId(id);
    // An owned gadget already counts as available, so it gets no availability item and no event.
    // The check also keeps repeated calls from raising the event again.
    if (!gadget || gadget->IsAvailable()) return;
    gadget->MakeAvailable();
    Raise(OnNewAvailableItemEvent, gadget);
}

bool EquipmentManager::CanBuyEquipment(const Equipment& equipment) const {
    const Currency* gold = _currency.Get();
    // Spending is asked as a negative addition: a cost of 250 asks whether -250 can be added.
    // Tokens are not looked at here, and without a currency asset the answer is false.
    return gold && gold->CanAddCurrency(-equipment.GetCost());
}

void EquipmentManager::UpgradeEquipment(std::string_view id) {
    // Only announces the upgrade. Neither the level, the tokens nor the gold is changed here, so
    // that work belongs to the listeners of the event.
    if (const auto gadget = GetEquipmentByStringId(id)) DispatchUpgradeEquipmentEvent(gadget);
}

void EquipmentManager::DispatchUpgradeEquipmentEvent(std::shared_ptr<Equipment> equipment) {
    if (equipment) Raise(OnUpgradeItemEvent, std::move(equipment));
}

void EquipmentManager::Raise(const engine::Ref<EquipmentEvent>& event,
                             std::shared_ptr<Equipment> equipment) {
    // An event asset that is not assigned is skipped, so no caller has to check for it.
    if (EquipmentEvent* asset = event.Get()) asset->Invoke(std::move(equipment));
}

void EquipmentManager::DEBUGMakeAllAvailable() {
    for (const auto& gadget : GetAll()) {
        if (!gadget->IsAvailable()) MakeEquipmentAvailable(gadget->UniqueStringId());
    }
}

void EquipmentManager::DEBUGUnlockAll() {
    for (const auto& gadget : GetAll()) {
        if (!gadget->IsLocked()) continue;
        // Unlock writes a token, so the gadget is owned when AddTokenToEquipment runs: the unlock
        // and availability events are not raised, but the gadget may still be put in use.
        gadget->Unlock();
        AddTokenToEquipment(gadget->UniqueStringId());
    }
}

// The strings are the names reflection knows the members by. They are separate from the C++ names,
// so renaming a member does not rename its entry.
REGISTER_TYPE(EquipmentManager, AMonoManager) {
    type.FullName("Game.EquipmentManager");
    type.Field("_equipmentRarities", &EquipmentManager::_equipmentRarities);
    type.Field("OnNewAvailableItemEvent", &EquipmentManager::OnNewAvailableItemEvent);
    type.Field("OnUnlockItemEvent", &EquipmentManager::OnUnlockItemEvent);
    type.Field("OnUpgradeItemEvent", &EquipmentManager::OnUpgradeItemEvent);
    type.Field("OnNewUpgradableItemEvent", &EquipmentManager::OnNewUpgradableItemEvent);
    type.Field("OnPickItemEvent", &EquipmentManager::OnPickItemEvent);
    type.Field("_currency", &EquipmentManager::_currency);
    type.Field("DEBUGEquipmentId", &EquipmentManager::DEBUGEquipmentId,
               engine::FieldFlags::Optional);
    type.Method("DEBUGMakeAvailable", &EquipmentManager::DEBUGMakeAvailable);
    type.Method("DEBUGAddToken", &EquipmentManager::DEBUGAddToken);
    type.Method("DEBUGUpgradeItem", &EquipmentManager::DEBUGUpgradeItem);
    type.Method("DEBUGPickItem", &EquipmentManager::DEBUGPickItem);
    type.Method("DEBUGMakeAllAvailable", &EquipmentManager::DEBUGMakeAllAvailable);
    type.Method("DEBUGUnlockAll", &EquipmentManager::DEBUGUnlockAll);
}

}  // namespace game
