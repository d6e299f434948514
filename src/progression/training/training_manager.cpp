/*
 * Runs the player's training bags from the race that hands them out to the collected reward, and
 * turns training quantities in the inventory into power levels. OnStart loads the tables,
 * subscribes to the inventory and the screens, and brings the slots in line with the owned packs.
 * After that, events drive the work: added points or cards refresh the levels, a finished slot
 * starts the queued one, and a click collects or opens the popup. The inventory holds packs,
 * points and the race counter, while the queued slot, its count and the recent bag types are kept
 * in the data cache. Table look-ups share a static generator that is null until EnsureTrainingData
 * has run, and they then answer null or zero.
 */
#include "progression/training/training_manager.h"

#include <algorithm>
#include <cmath>

#include "core/analytics/custom_analytics_manager.h"
#include "core/data/game_services.h"
#include "core/events/event_bus_scriptable.h"
#include "core/gameevents/current_game_event.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/terrain/terrain_type.h"
#include "core/time/time_manager.h"
#include "core/time/timer.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/unicode.h"
#include "engine/time/random.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/inventory_events.h"
#include "inventory/inventory_manager.h"
#include "inventory/inventory_training.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/rewards/resource_center.h"
#include "progression/training/power_training_container.h"
#include "progression/training/training_assets.h"
#include "progression/training/training_data.h"
#include "progression/training/training_slot.h"
#include "race/racers/character_data.h"
#include "race/racers/racer.h"
#include "services/logging/zem_log.h"
#include "ui/flow/payload.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::training {
namespace {

constexpr std::string_view LOG_EMITTER = "TrainingManager";
// The order is part of the contract: ChooseTrainingType's result indexes this array, and
// EnqueueChosenTrainingType turns the position of a match back into a TrainingBagType. The words
// are lower case because pack ids are lowered before they are searched.
constexpr const char* BAG_WORDS[] = {"run", "swim", "climb", "fly"};

using uiflow::UIFlowManager;
using uiflow::UIIds;
using State = UIFlowManager::State;

// May be null. The callers test for that and fall back to their defaults: nothing queued, a count
// of 0, an empty history.
pellwick::data::DataCache* Store() { return GameServices::DataCache(); }

// The index is not checked here; both callers keep it within 0 to 3.
int32_t LevelOf(const upgrader::PowerTrainingContainer& container, size_t index) {
    return container.TrainingLevels[index];
}

}  // namespace

// Static, so that the look-ups work as plain functions without a manager at hand; the inventory,
// for one, calls GenerateTrainingInventoryResource through a pointer.
std::shared_ptr<TrainingDataGenerator> TrainingManager::s_trainingDataGenerator;

TrainingManager* TrainingManager::Instance() { return RunningManager<TrainingManager>(); }

namespace {

// The inventory, below the training, turns cards into points and reads the player's power
// through these.
[[maybe_unused]] const bool registeredInventoryTraining =
    (InventoryTraining::Register({
         .cardPoints = &TrainingManager::GenerateTrainingInventoryResource,
         .playerPower = []() -> std::optional<InventoryTraining::PlayerPower> {
             TrainingManager* training = TrainingManager::Instance();
             // Without a running manager the answer is "unknown", which the inventory can tell
             // apart from a power of zero.
             if (!training) return std::nullopt;
             // The shared container caches its levels: read the inventory first, the question
             // may follow a training grant.
             upgrader::PowerTrainingContainer& power = training->DefaultPowerTrainingContainer();
             power.UpdateFromInventory();
             InventoryTraining::PlayerPower read;
             read.total = power.GetPowerLevel();
             read.run = power.GetRunTrainingLevel();
             read.swim = power.GetSwimTrainingLevel();
             read.climb = power.GetClimbTrainingLevel();
             read.fly = power.GetFlyTrainingLevel();
             return read;
         },
     }),
     true);

}  // namespace

// ---- Look-ups ---------------------------------------------------------------------------------

std::shared_ptr<TrainingDataGenerator> TrainingManager::GetTrainingDataGenerator() {
    return s_trainingDataGenerator;
}

// The exact id wins. The second try lowers only the id that was asked for, so a lower-case table
// key is found from mixed-case input, while a key containing capitals needs the exact spelling.
std::shared_ptr<const TrainingData> TrainingManager::GetTrainingDataFromId(const std::string& id) {
    if (!s_trainingDataGenerator) return nullptr;
    const auto& trainings = s_trainingDataGenerator->GetTrainings();
    if (const auto found = trainings.find(id); found != trainings.end()) return found->second;
    if (const auto found = trainings.find(engine::ToLower(id)); found != trainings.end())
        return found->second;
    return nullptr;
}

std::shared_ptr<const TrainingPackData> TrainingManager::GetTrainingPackDataFromId(
    const std::string& id) {
    // Unlike the card look-up, this one has no lower-case second try: the pack id must match the
    // table key exactly.
    if (!s_trainingDataGenerator) return nullptr;
    const auto& packs = s_trainingDataGenerator->GetTrainingPacks();
    const auto found = packs.find(id);
    return found == packs.end() ? nullptr : found->second;
}

// Turns a stack of cards into one points resource of the card's training type. A card worth 5
// points held 3 times gives a single resource of 15. A null result means the card is not in the
// table, and the caller has to cope with it.
ResourcePtr TrainingManager::GenerateTrainingInventoryResource(const IInventoryResource& card) {
    const auto training = GetTrainingDataFromId(card.ResourceId());
    if (!training) {
        // The grant goes on without these points rather than stopping half written.
        pellwick::logging::ZemLog::Error(LOG_EMITTER,
                                         "[GenerateTrainingInventoryResource] no training card \"" +
                                             card.ResourceId() + "\" in the training table");
        return nullptr;
    }
    return std::make_shared<TrainingInventoryResource>(training->TrainingPoints * card.Quantity(),
                                                       training->TrainingType);
}

// ---- Power ------------------------------------------------------------------------------------

InventoryManager* TrainingManager::Inventory() const { return InventoryManager::Instance(); }

// Built on first use and then shared by everything that passes no container of its own. Its levels
// are cached, so they are as fresh as the last UpdateFromInventory.
upgrader::PowerTrainingContainer& TrainingManager::DefaultPowerTrainingContainer() {
    if (!_defaultPowerTrainingContainer) {
        _defaultPowerTrainingContainer = std::make_unique<upgrader::PowerTrainingContainer>(
            "", Inventory(), upgrader::PowerTrainingContainer::DEFAULT_ICON);
    }
    // The container may have been built while no inventory manager was running; linking it on a
    // later call lets the same object go on being used.
    if (!_defaultPowerTrainingContainer->InventoryManager)
        _defaultPowerTrainingContainer->InventoryManager = Inventory();
    return *_defaultPowerTrainingContainer;
}

// The caller owns the copy, while the shared container stays with the manager.
std::unique_ptr<upgrader::PowerTrainingContainer> TrainingManager::GetDefaultTrainingContainer() {
    return DefaultPowerTrainingContainer().Copy();
}

// In an event lobby the reference points into _eventPowerTrainingContainer, which the next such
// call replaces. Use it at once and do not hold it across calls; a caller that needs to keep the
// levels should take a copy.
upgrader::PowerTrainingContainer& TrainingManager::GetPowerTrainingContainer() {
    const GameManager* game = GameManager::Instance();
    if (!game || game->CurrentLobbyType() != LobbyType::Event)
        return DefaultPowerTrainingContainer();
    // A fresh copy of the event's own power each time (a unified one stays unified); an event
    // without one races with the player's own power.
    const auto gameEvent = ::game::events::CurrentGameEvent::Get();
    const upgrader::PowerTrainingContainer* own = gameEvent ? gameEvent->PowerContainer() : nullptr;
    _eventPowerTrainingContainer = own ? own->Copy() : DefaultPowerTrainingContainer().Copy();
    if (!_eventPowerTrainingContainer->InventoryManager)
        _eventPowerTrainingContainer->InventoryManager = Inventory();
    return *_eventPowerTrainingContainer;
}

std::unique_ptr<upgrader::PowerTrainingContainer> TrainingManager::GetPowerTrainingContainer(
    const std::string& specialTrainingId, const std::string& iconId,
    upgrader::PowerTrainingType type) {
    // No special training means the default power with the default icon; the icon and type passed
    // in are then ignored.
    if (specialTrainingId.empty()) {
        return std::make_unique<upgrader::PowerTrainingContainer>(
            "", Inventory(), upgrader::PowerTrainingContainer::DEFAULT_ICON);
    }
    std::string id = specialTrainingId;
    // Going through the resource factory replaces the given id with the one the parsed resource
    // reports. An id that parses to nothing is used as it came.
    if (const ResourcePtr parsed = InventoryResourceFactory::ResourceFromResourceId(id, 1))
        id = parsed->ResourceId();
    if (type == upgrader::PowerTrainingType::Unified)
        return std::make_unique<upgrader::UnifiedPowerTrainingContainer>(id, Inventory(), iconId);
    return std::make_unique<upgrader::PowerTrainingContainer>(id, Inventory(), iconId);
}

// Finds the asset for the terrain and lets the overload below do the reading, so both overloads
// give the same level as long as the assets are set. A null container means the player's default
// power.
int32_t TrainingManager::GetPlayerLevel(TrackTerrain terrain,
                                        const upgrader::PowerTrainingContainer* container) {
    for (const auto& asset : _terrainTypes) {
        if (asset && asset->terrain == terrain) return GetPlayerLevel(asset.Get(), container);
    }
    // Without the terrain assets the terrain's position still names its level.
    const auto index = static_cast<int32_t>(terrain) - 1;
    // Terrain values 1 to 4 become level indices 0 to 3. A value of 0 gives -1 and a value of 5
    // gives 4; both fall outside the four levels and yield 0.
    if (index < 0 || index > 3) return 0;
    const auto& levels = container ? *container : DefaultPowerTrainingContainer();
    return LevelOf(levels, static_cast<size_t>(index));
}

// The position of an asset in _terrainTypes is used directly as the index into the container's
// levels, so the list has to keep the order of the levels. Assets match by address or by Equals,
// which also accepts a second instance of the same terrain.
int32_t TrainingManager::GetPlayerLevel(const TerrainType* terrain,
                                        const upgrader::PowerTrainingContainer* container) {
    const auto& levels = container ? *container : DefaultPowerTrainingContainer();
    for (size_t i = 0; i < 4 && i < _terrainTypes.size(); ++i) {
        const TerrainType* asset = _terrainTypes[i].Get();
        if (asset && terrain && (asset == terrain || asset->Equals(terrain)))
            return LevelOf(levels, i);
    }
    // Reached when the terrain is not among the first four assets. The level then comes from the
    // player's own training objects, and the container passed in has no say.
    for (const auto& [asset, training] : _playerUpgradesPerTerrain) {
        if (asset && training && terrain && (asset.Get() == terrain || asset->Equals(terrain)))
            return training->Level();
    }
    return 0;
}

int32_t TrainingManager::GetTotalPower(upgrader::PowerTrainingContainer* container) {
    return (container ? *container : DefaultPowerTrainingContainer()).GetPowerLevel();
}

// Returns more than one terrain on a tie, and an empty list when no terrain asset is set.
std::vector<TrackTerrain> TrainingManager::GetWeakestTerrain() {
    std::vector<TrackTerrain> weakest;
    int32_t lowest = 0;
    for (const auto& asset : _terrainTypes) {
        if (!asset) continue;
        const int32_t level = GetPlayerLevel(asset.Get());
        // Levels 3, 2, 2, 5 run like this: 3 starts the list, the first 2 clears it and becomes
        // the lowest, the second 2 is appended, and 5 is skipped, leaving two terrains. The test
        // for an empty list comes first because lowest holds no real level until then.
        if (weakest.empty() || level < lowest) {
            weakest.clear();
            lowest = level;
        }
        if (level == lowest) weakest.push_back(asset->terrain);
    }
    return weakest;
}

// The level of a type is simply the quantity held under "training_" plus the type's word; without
// an inventory it is 0.
int32_t TrainingManager::GetPowerLevelByType(game::TrainingType type) {
    InventoryManager* inventory = Inventory();
    return inventory ? inventory->GetQuantity("training_" + TrainingTypeWord(type)) : 0;
}

// Re-reads the levels from the inventory and passes them on. OnStart calls it once, and
// OnInventoryItemAdded calls it again for points and cards.
void TrainingManager::UpdateTrainingsFromInventory() {
    // The position in _playerTraining is read as the TrainingType, so the configured list must
    // follow the order of that enum.
    for (size_t i = 0; i < 4 && i < _playerTraining.size(); ++i) {
        if (PlayerTraining* training = _playerTraining[i].Get())
            training->SetLevel(GetPowerLevelByType(game::TrainingType(i)));
    }
    if (auto* bus = Bus())
        bus->GetEventBus().DispatchEvent(upgrader::events::TrainingsUpdatedEvent{});
    DefaultPowerTrainingContainer().UpdateFromInventory();
    // Has to follow UpdateFromInventory, because it copies the levels the container has cached.
    SetPlayerLevels(&DefaultPowerTrainingContainer());
    SetFirstEmptySlot();
}

// Copies the levels into the linked character's data. It is a snapshot: a later change of power
// reaches the character through another call. Without a player, or without linked character data,
// nothing happens.
void TrainingManager::SetPlayerLevels(upgrader::PowerTrainingContainer* container) {
    ARacer* champ = player.Get();
    if (!champ || !champ->LinkedCharacterData()) return;
    auto& levels = container ? *container : DefaultPowerTrainingContainer();
    CharacterData& data = *champ->LinkedCharacterData();
    data.runPowerLevel = static_cast<float>(levels.GetRunTrainingLevel());
    data.swimPowerLevel = static_cast<float>(levels.GetSwimTrainingLevel());
    data.climbPowerLevel = static_cast<float>(levels.GetClimbTrainingLevel());
    data.flyPowerLevel = static_cast<float>(levels.GetFlyTrainingLevel());
    data.powerLevel = levels.GetPowerLevel();
}

// Ignores case and returns the first match in list order, or null.
TrainingRaritySpecs* TrainingManager::GetTrainingRarityFromName(const std::string& name) const {
    for (const auto& rarity : _timedTrainingRarities) {
        if (rarity && engine::EqualsIgnoreCase(rarity->Name(), name)) return rarity.Get();
    }
    return nullptr;
}

// Pairs each training with its terrain for the fallback in GetPlayerLevel. The list is cleared
// first, so a repeated call leaves no duplicates, and trainings without a terrain are left out.
void TrainingManager::InitPlayerTrainings() {
    _playerUpgradesPerTerrain.clear();
    for (const auto& training : _playerTraining) {
        if (training && training->LinkedTerrain())
            _playerUpgradesPerTerrain.emplace_back(training->LinkedTerrain(), training);
    }
}

// ---- Start ------------------------------------------------------------------------------------

void TrainingManager::EnsureTrainingData() {
    // The game-data loader builds the training tables when it knows this generator; until then
    // the manager builds them from the loaded balancing itself.
    if (auto listed = gamedata::DataClassGenerator::GetDataGenerator<TrainingDataGenerator>()) {
        _trainingDataGenerator = std::move(listed);
    } else {
        auto made = std::make_shared<TrainingDataGenerator>();
        try {
            // Throws when the balancing cannot be turned into tables. The error is logged and the
            // start goes on.
            made->Initialize();
        } catch (const std::exception& error) {
            pellwick::logging::ZemLog::Error(
                LOG_EMITTER,
                std::string("[OnStart] the training tables are unusable: ") + error.what());
            // A fresh generator replaces the one that threw, so that no half-filled table is used.
            made = std::make_shared<TrainingDataGenerator>();
        }
        made->Register();
        _trainingDataGenerator = std::move(made);
    }
    // Both pointers share one generator: the static one serves the look-ups, the member keeps it
    // with this manager.
    s_trainingDataGenerator = _trainingDataGenerator;
    _requirementsFactory = gamedata::RequirementsFactory::Current();
    // GetCurrentTrainingCycle asks this factory whether a cycle's requirement is met, so one is
    // made and registered when none is current.
    if (!_requirementsFactory) {
        _requirementsFactory = std::make_shared<gamedata::RequirementsFactory>();
        _requirementsFactory->Initialize();
        _requirementsFactory->Register();
    }
}

// The order matters. The tables come first because filling the slots reads the packs, and the
// slots are connected before the main page is listened to, since its first opening may start a
// queued training whose end has to be heard.
void TrainingManager::OnStart() {
    ClearStartedWithoutNotice();
    EnsureTrainingData();
    // The 0 is not the player's count. This object carries values into the inventory, and the real
    // count is read back from there by NumberOfRacesCounter.
    _raceCounterResource = std::make_shared<DefaultInventoryResource>(
        NUMBER_OF_RACES_COUNTER_FOR_TRAINING_BAGS_KEY, 0);
    if (auto* bus = Bus())
        bus->GetEventBus().AddListener(this, &TrainingManager::OnInventoryItemAdded);
    // Without the screens' configs (a test of training alone) there are no screens to hear.
    _listensToScreens = UIFlowManager::ConfigsSet();
    if (_listensToScreens) {
        UIFlowManager::AddListener(
            State::Open, UIIds::PopupTraining_Upgrade,
            uiflow::CallbackDelegate(this, &TrainingManager::OnTrainingPopupOpened));
        UIFlowManager::AddListener(
            State::Close, UIIds::PopupTraining_Upgrade,
            uiflow::CallbackDelegate(this, &TrainingManager::OnTrainingPopupClosed));
    }
    // Set once the listeners are in place, so that Unsubscribe takes them off one time and does
    // nothing for a manager that did not get this far.
    _subscribed = true;
    UpdateTrainingsFromInventory();
    InitPlayerTrainings();
    InitTrainingSlots();
    onInitialized.Invoke();
    SetPlayerLevels(&DefaultPowerTrainingContainer());
    if (_listensToScreens) {
        UIFlowManager::AddListener(
            State::Open, UIIds::MainPage,
            uiflow::CallbackDelegate(this, &TrainingManager::OnMainPageOpened));
    }
    SetIsStarted(true);
}

// The counterpart of OnStart and InitTrainingSlots: a listener added there needs its removal here.
// The flag makes a second call harmless.
void TrainingManager::Unsubscribe() {
    if (!_subscribed) return;
    _subscribed = false;
    if (auto* bus = Bus())
        bus->GetEventBus().RemoveListener(this, &TrainingManager::OnInventoryItemAdded);
    // Two conditions: the manager registered with the screens at its start, and their configs are
    // still set now.
    if (_listensToScreens && UIFlowManager::ConfigsSet()) {
        UIFlowManager::RemoveListener(
            State::Open, UIIds::PopupTraining_Upgrade,
            uiflow::CallbackDelegate(this, &TrainingManager::OnTrainingPopupOpened));
        UIFlowManager::RemoveListener(
            State::Close, UIIds::PopupTraining_Upgrade,
            uiflow::CallbackDelegate(this, &TrainingManager::OnTrainingPopupClosed));
        UIFlowManager::RemoveListener(
            State::Open, UIIds::MainPage,
            uiflow::CallbackDelegate(this, &TrainingManager::OnMainPageOpened));
    }
    for (const auto& slot : _trainingSlots) {
        if (slot) slot->OnFinishTraining().Remove(this, &TrainingManager::OnSlotFinished);
    }
    if (instantTraining)
        instantTraining->OnFinishTraining().Remove(this, &TrainingManager::OnSlotFinished);
}

void TrainingManager::OnDestroyed() {
    // The listeners go before the base class tears the manager down, so that no event reaches it
    // afterwards.
    Unsubscribe();
    AMonoManager::OnDestroyed();
}

game::events::EventBusScriptable* TrainingManager::Bus() const { return _eventBusScriptable.Get(); }

// Points and cards both lead to a refresh of the levels; a resource that is neither is ignored.
void TrainingManager::OnInventoryItemAdded(InventoryItemAddedEvent added) {
    if (As<TrainingInventoryResource>(added.resource) ||
        As<TrainingCardInventoryResource>(added.resource))
        UpdateTrainingsFromInventory();
}

void TrainingManager::OnTrainingPopupOpened(const uiflow::Payload& payload) {
    // A payload that holds no slot leaves the remembered slot as it was.
    if (auto* slot = payload.TryAs<engine::Ref<TrainingSlot>>())
        _currentTrainingSlotPopupOpened = *slot;
}

void TrainingManager::OnTrainingPopupClosed(const uiflow::Payload&) {
    _currentTrainingSlotPopupOpened = nullptr;
}

// On false the slot is set to null, so whatever the caller had in it is overwritten.
bool TrainingManager::TryGetCurrentRealTrainingBagPopupOpened(TrainingSlot*& slot) const {
    slot = _currentTrainingSlotPopupOpened.Get();
    return slot != nullptr;
}

void TrainingManager::OnMainPageOpened(const uiflow::Payload&) {
    // Runs once in the life of the manager. The flag is set before the work, so opening the main
    // page again does not start a queued training a second time.
    if (initQueueSlot) return;
    initQueueSlot = true;
    InitQueueSlot();
}

int32_t TrainingManager::GetNumberOfPacksInInventory() {
    InventoryManager* inventory = Inventory();
    if (!inventory || !s_trainingDataGenerator) return 0;
    int32_t count = 0;
    // Sums the owned copies over the packs the table knows. A negative quantity counts as 0, so it
    // cannot hide other packs: 2 and -1 give 2, not 1.
    for (const auto& [id, pack] : s_trainingDataGenerator->GetTrainingPacks())
        count += std::max(inventory->GetQuantity(id), 0);
    return count;
}

// Works in three steps: clear slots without a usable pack, refill the whole row if it disagrees
// with the inventory, then connect the slots. Connecting comes last, so the clearing and refilling
// happen before this manager listens to the slots.
void TrainingManager::InitTrainingSlots() {
    for (const auto& slot : _trainingSlots) {
        if (!slot) continue;
        const auto pack = slot->CurrentTrainingPackData();
        // Two cases end in the same clearing. A null pack means the slot holds an id the table
        // lacks, which is logged; a pack with an empty id is cleared without a message.
        if (!pack || pack->PackId().empty()) {
            if (!pack) {
                pellwick::logging::ZemLog::Error(
                    LOG_EMITTER, "[InitTrainingSlots] " + slot->Name() +
                                     " holds a bag the pack table does not know; it is emptied");
            }
            // The slots are rebuilt from the inventory at every start, so emptying and
            // filling them here is written behind the frame.
            slot->Collect(false);
        }
    }
    // The row is refilled when it holds nothing, or when it shows more bags than the player owns.
    // Three taken slots with two owned packs are cleared and refilled with two. Two taken slots
    // with three owned packs are left alone, which keeps their progress.
    if (HasOnlyEmptySlot() || CountTakenSlots() > GetNumberOfPacksInInventory()) {
        for (const auto& slot : _trainingSlots) {
            if (slot) slot->Collect(false);
        }
        InventoryManager* inventory = Inventory();
        if (inventory && s_trainingDataGenerator) {
            for (const auto& [id, pack] : s_trainingDataGenerator->GetTrainingPacks()) {
                const int32_t owned = inventory->GetQuantity(id);
                // Places one slot per owned copy and stops when the row is full; packs beyond that
                // stay in the inventory. A quantity of 0 or less places nothing.
                for (int32_t i = 0; i < owned && HasEmptySlot(); ++i) AddNewPack(*pack, false);
            }
        }
        // The marks set earlier during the start described the row before it was refilled.
        SetFirstEmptySlot();
    }
    // One deferred save covers the emptying and filling above, which were done without saving at
    // once.
    if (auto* local = GameServices::DataCacheLocal()) local->SaveSoon();
    // Captures this, so the function may be used only while the manager is alive.
    const auto price = [this](int32_t seconds) { return GetGemsPriceBySeconds(seconds); };
    auto initialise = [&](TrainingSlot* slot) {
        if (!slot) return;
        slot->OnFinishTraining().Add(this, &TrainingManager::OnSlotFinished);
        slot->InitSlotGemsDelegate(price);
    };
    for (const auto& slot : _trainingSlots) initialise(slot.Get());
    // The instant training gets the same finish handler and price function as the slots in the
    // row, and Unsubscribe takes the handler off it separately.
    initialise(instantTraining.Get());
}

// ---- Slots ------------------------------------------------------------------------------------

std::vector<TrainingSlot*> TrainingManager::AllTrainings() const {
    // Null entries are dropped, so a position in this list can differ from the index in
    // _trainingSlots. Use SlotIndex for an index that is going to be stored.
    std::vector<TrainingSlot*> slots;
    for (const auto& slot : _trainingSlots) {
        if (slot) slots.push_back(slot.Get());
    }
    return slots;
}

// Also true when the row has no slots at all, because all_of holds for an empty list.
bool TrainingManager::HasOnlyEmptySlot() const {
    return std::ranges::all_of(AllTrainings(), [](TrainingSlot* slot) { return slot->IsEmpty(); });
}

bool TrainingManager::HasEmptySlot() const { return FindEmptySlot() != nullptr; }

// Takes the first empty slot in row order, so bags fill the row from its start. Null means the row
// is full.
TrainingSlot* TrainingManager::FindEmptySlot() const {
    // Asked at a race's finish: the slots are walked where they are held.
    for (const auto& slot : _trainingSlots) {
        if (slot && slot->IsEmpty()) return slot.Get();
    }
    return nullptr;
}

void TrainingManager::MakeRoomForNewPack() {
    for (const auto& slot : _trainingSlots) {
        if (slot) slot->MakeRoomForPack();
    }
}

int32_t TrainingManager::CountTakenSlots() const {
    int32_t taken = 0;
    for (TrainingSlot* slot : AllTrainings()) taken += slot->IsEmpty() ? 0 : 1;
    return taken;
}

bool TrainingManager::IsAnySlotInProgress() const {
    return GetCurrentInProgressTraining() != nullptr;
}

// Returns the first running slot of the row. StartTraining refuses to start a second one while
// this finds something.
TrainingSlot* TrainingManager::GetCurrentInProgressTraining() const {
    for (TrainingSlot* slot : AllTrainings()) {
        if (slot->IsInProgress()) return slot;
    }
    return nullptr;
}

std::shared_ptr<const TrainingPackData> TrainingManager::GetCurrentTrainingPackData() const {
    TrainingSlot* slot = GetCurrentInProgressTraining();
    return slot ? slot->CurrentTrainingPackData() : nullptr;
}

// Holds the rule of one training at a time: while a slot of the row is running, the answer is no,
// however many others are ready.
bool TrainingManager::CanStartTraining() const {
    if (IsAnySlotInProgress()) return false;
    return std::ranges::any_of(AllTrainings(),
                               [](TrainingSlot* slot) { return slot->CanStartTraining(); });
}

bool TrainingManager::CanCollect(TrainingSlot& slot) const { return slot.CanCollect(); }

bool TrainingManager::CanCollectTraining() const {
    return std::ranges::any_of(AllTrainings(),
                               [](TrainingSlot* slot) { return slot->CanCollect(); });
}

// Tells whether cards or event power are still waiting in the two queues that CollectTrainingCard
// and CollectEventPower fill.
bool TrainingManager::HasPendingToCollect() const {
    return !_trainingSlotsQueue.empty() || !_eventPowerQueue.empty();
}

// Compares addresses, not contents, so two slots holding the same pack stay distinct. A slot
// outside the row gives -1 and therefore cannot be queued.
int32_t TrainingManager::SlotIndex(const TrainingSlot& slot) const {
    for (size_t i = 0; i < _trainingSlots.size(); ++i) {
        if (_trainingSlots[i].Get() == &slot) return static_cast<int32_t>(i);
    }
    return -1;
}

// -1 stands for "nothing queued", whether the store is absent, the key is unset or the saved value
// does not fit. With four slots, 0 to 3 are passed on and 4 becomes -1.
int32_t TrainingManager::QueuedIndex() const {
    auto* store = Store();
    const int32_t stored = store ? store->GetInt(QUEUED_SLOT_KEY, -1) : -1;
    // A saved index outside the row (a save of a build with more slots, or a damaged one)
    // queues nothing.
    if (stored < 0 || stored >= static_cast<int32_t>(_trainingSlots.size())) return -1;
    return stored;
}

int32_t TrainingManager::QueueingCount() const {
    auto* store = Store();
    return store ? store->GetInt(QUEUING_COUNT_KEY, 0) : 0;
}

void TrainingManager::SetQueueingCount(int32_t count) {
    if (auto* store = Store()) store->SetInt(QUEUING_COUNT_KEY, count, true);
}

// Starts a slot if it is ready and nothing else is running; otherwise it does nothing and reports
// nothing. The slot begins with the time collected in trainingTimeOffset already counted.
void TrainingManager::StartTraining(TrainingSlot& slot) {
    if (!slot.CanStartTraining() || !CanStartTraining()) return;
    // A slot that is started gives up its place in the queue; otherwise it would still be listed
    // as the next one when it finishes.
    if (IsTrainingSlotQueued(slot)) ResetQueueTrainingSlot();
    const auto pack = slot.CurrentTrainingPackData();
    const int32_t duration = pack ? pack->PackDuration() : 0;
    const int32_t offset = trainingTimeOffset;
    // What the pack cannot use up is carried over: an offset of 500 against a duration of 300
    // leaves 200, and 100 against 300 leaves 0. The slot itself receives the full old offset,
    // which is why that was copied first.
    trainingTimeOffset = offset < duration ? 0 : offset - duration;
    if (_onStartTraining) _onStartTraining->Invoke(slot);
    if (auto* analytics = Analytics(); analytics && pack)
        analytics->StartTrainingAnalytics(pack->PackId(), pack->PackRarity(), duration);
    slot.StartTraining(offset);
    // Left-over time is meant for a queued slot. With none queued it is dropped, so it cannot
    // shorten a training the player starts later.
    if (!IsAnyTrainingSlotQueued()) trainingTimeOffset = 0;
}

// The queue has one place, kept as an index into the row, so queueing another slot replaces the
// earlier one. The count goes up with each queueing and returns to 0 when a queued slot is
// started.
void TrainingManager::SetQueuedTrainingSlot(TrainingSlot& slot) {
    const int32_t index = SlotIndex(slot);
    if (index < 0) return;
    if (auto* store = Store()) store->SetInt(QUEUED_SLOT_KEY, index, true);
    const int32_t count = QueueingCount() + 1;
    SetQueueingCount(count);
    auto* analytics = Analytics();
    if (!analytics) return;
    // The running training is reported next to the queued one. When nothing runs, its pack, time
    // left and duration are sent as empty text.
    TrainingSlot* running = GetCurrentInProgressTraining();
    const auto queuedPack = slot.CurrentTrainingPackData();
    const auto runningPack = running ? running->CurrentTrainingPackData() : nullptr;
    Timer* timer = running ? running->CurrentTimer() : nullptr;
    analytics->OnTrainingBagQueued(
        queuedPack ? queuedPack->PackId() : "", runningPack ? runningPack->PackId() : "",
        running ? running->GetTimeLeft(true) : "",
        timer ? TimeManager::FormatTimeFull(static_cast<int32_t>(timer->Duration()), true, false)
              : "",
        count);
}

void TrainingManager::ResetQueueTrainingSlot() {
    if (auto* store = Store()) store->SetInt(QUEUED_SLOT_KEY, -1, true);
}

bool TrainingManager::IsAnyTrainingSlotQueued() const { return QueuedIndex() != -1; }

bool TrainingManager::IsTrainingSlotQueued(const TrainingSlot& slot) const {
    const int32_t index = QueuedIndex();
    return index != -1 && index == SlotIndex(slot);
}

// Takes the queued index and frees the place in one step, so the same entry cannot be taken twice.
// On false the index is -1.
bool TrainingManager::TryDequeueTrainingSlot(int32_t& index) {
    index = QueuedIndex();
    if (index < 0) {
        // QueuedIndex hides a saved value that does not fit the row, so the raw value is read here
        // to clear it. With four slots, a saved 7 is reset to -1.
        if (auto* store = Store(); store && store->GetInt(QUEUED_SLOT_KEY, -1) != -1)
            ResetQueueTrainingSlot();
        return false;
    }
    ResetQueueTrainingSlot();
    return true;
}

// Starts the slot waiting in the queue. previousSlot is the one that has just finished, or null
// when there is none to take overdue time from.
void TrainingManager::StartQueuedTrainings(TrainingSlot* previousSlot, bool ignoreElapsedTime) {
    int32_t index = -1;
    if (!TryDequeueTrainingSlot(index)) return;
    TrainingSlot* queued = _trainingSlots[static_cast<size_t>(index)].Get();
    // The place in the queue is already free at this point, so a slot that cannot start now has to
    // be queued again. The comparison with previousSlot keeps a finished slot from restarting
    // itself.
    if (!queued || queued == previousSlot || !queued->CanStartTraining()) return;
    // TimeLeft goes below zero once a timer is overdue. At -120 the queued slot is credited with
    // 120, as if it had started the moment the previous one ended; at 30 the maximum gives 0 and
    // nothing is added.
    if (!ignoreElapsedTime && previousSlot && previousSlot->CurrentTimer())
        trainingTimeOffset += std::max(-previousSlot->CurrentTimer()->TimeLeft(), 0);
    StartTraining(*queued);
    SetQueueingCount(0);
}

// The listeners hear of the end first, while the slot still has its timer. StartQueuedTrainings
// then reads the overdue time from the same timer, so stopping it must leave TimeLeft readable.
void TrainingManager::OnSlotFinished(TrainingSlot& slot) {
    if (_onFinishTraining) _onFinishTraining->Invoke(slot);
    if (Timer* timer = slot.CurrentTimer()) timer->StopTimer();
    StartQueuedTrainings(&slot, false);
}

void TrainingManager::InitQueueSlot() {
    // Picks up a queue entry that was left waiting while nothing is running. No previous slot is
    // given, so no overdue time is added.
    if (!IsAnySlotInProgress() && IsAnyTrainingSlotQueued()) StartQueuedTrainings(nullptr, false);
}

void TrainingManager::OnClickTrainingSlot(TrainingSlot& slot) {
    // A finished bag is collected by the click itself, without the popup.
    if (slot.CanCollect()) {
        OnCollectTrainingSlot(slot);
        return;
    }
    // The slot travels as an engine::Ref because OnTrainingPopupOpened looks for exactly that type
    // in the payload.
    UIFlowManager::OpenElement(UIIds::PopupTraining_Upgrade,
                               uiflow::Payload::Of(engine::Ref<TrainingSlot>(&slot)));
    if (auto* sounds = RunningManager<uiflow::SoundManager>()) sounds->PlayUIAppearSound();
}

// Takes the bag out of the inventory, reports the end, empties the slot and then tells the
// listeners. The readiness check is repeated here because the method can be reached without
// OnClickTrainingSlot.
void TrainingManager::OnCollectTrainingSlot(TrainingSlot& slot) {
    if (!slot.CanCollect()) return;
    const auto pack = slot.CurrentTrainingPackData();
    InventoryManager* inventory = Inventory();
    if (pack && inventory) {
        // A quantity of -1 takes away one owned copy. This keeps the inventory in step with the
        // row; InitTrainingSlots compares the two at the next start.
        std::vector<ResourcePtr> change{
            std::make_shared<TrainingPackInventoryResource>(pack->PackId(), -1)};
        RewardsVisibilityParams visibility;
        visibility.addRewards = visibility.showRewards = visibility.showAllCurrencies = true;
        InventoryAnalyticsParams analytics;
        analytics.location = TRAINING_LOCATION;
        analytics.source = TRAINING_SOURCE;
        inventory->AddResourcesToInventory(change, visibility, analytics);
    }
    // Must come before Collect: it reads the pack and the timer that the slot still holds.
    SendEndTraining(slot);
    slot.Collect();
    // Invoked last, so listeners see the slot already collected.
    if (_onCollectTraining) _onCollectTraining->Invoke(slot);
}

void TrainingManager::OnCollectTrainingSlotFromGems(TrainingSlot& slot, int32_t gems) {
    // Checked before anything is changed, so a refused amount leaves the inventory, the slot and
    // the queue untouched.
    if (!InventoryManager::IsSpendableAmount(gems, "finishing a training")) return;
    // Read before Collect changes the slot; the decision about the queue at the end depends on it.
    const bool wasInProgress = slot.IsInProgress();
    const auto pack = slot.CurrentTrainingPackData();
    InventoryManager* inventory = Inventory();
    if (pack && inventory) {
        // The bag and its price go into the inventory as one change: one copy of the pack and the
        // gems are taken together.
        std::vector<ResourcePtr> change{
            std::make_shared<TrainingPackInventoryResource>(pack->PackId(), -1),
            std::make_shared<GemsInventoryResource>(-gems)};
        RewardsVisibilityParams visibility;
        visibility.addRewards = visibility.showRewards = visibility.showAllCurrencies = true;
        InventoryAnalyticsParams analytics;
        analytics.location = TRAINING_LOCATION;
        analytics.source = COLLECT_FROM_GEMS_SOURCE;
        analytics.costType = "Gems";
        analytics.costValue = static_cast<float>(gems);
        inventory->AddResourcesToInventory(change, visibility, analytics);
    }
    SendEndTraining(slot);
    slot.Collect();
    if (_onCollectTraining) _onCollectTraining->Invoke(slot);
    if (!IsAnyTrainingSlotQueued()) return;
    // Three cases remain. If the collected slot was itself the queued one, its entry is removed.
    // If it was running, the queued slot takes over. Otherwise the queue stays as it is, since
    // this slot was not what it was waiting for.
    if (IsTrainingSlotQueued(slot)) {
        ResetQueueTrainingSlot();
    } else if (wasInProgress) {
        // The player paid to end the training early, so there is no overdue time to credit and the
        // queued slot starts from its beginning.
        StartQueuedTrainings(nullptr, true);
    }
}

CustomAnalyticsManager* TrainingManager::Analytics() const {
    return RunningManager<CustomAnalyticsManager>();
}

// Reads the slot's state, so call it before Collect. Nothing is sent without a pack.
void TrainingManager::SendEndTraining(TrainingSlot& slot) {
    auto* analytics = Analytics();
    const auto pack = slot.CurrentTrainingPackData();
    if (!analytics || !pack) return;
    Timer* timer = slot.CurrentTimer();
    const bool neverStarted = slot.CanStartTraining();
    // A bag that was not started, or still had time left, counts as sped up. Running with 40 left
    // gives speedUp true and neverStarted false; a bag that ran its full time gives false for
    // both.
    const bool speedUp = neverStarted || (timer && slot.IsInProgress() && timer->TimeLeft() > 0);
    analytics->EndTrainingAnalytics(pack->PackId(), pack->PackRarity(), pack->PackDuration(),
                                    speedUp, neverStarted);
}

// Queues the card's table entry until it is collected, as HasPendingToCollect reports. The home
// event is sent even for an unknown id, so the flow goes on.
void TrainingManager::CollectTrainingCard(const std::string& trainingId) {
    if (const auto training = GetTrainingDataFromId(trainingId)) {
        _trainingSlotsQueue.push_back(training);
    } else {
        pellwick::logging::ZemLog::Error(
            LOG_EMITTER, "[CollectTrainingCard] no training card \"" + trainingId + "\"");
    }
    if (auto* bus = Bus()) bus->GetEventBus().DispatchEvent(events::PlayHomeWinStateEvent{});
}

void TrainingManager::CollectEventPower(ResourcePtr eventPower) {
    // A null resource is not queued, but the home event below is sent all the same.
    if (eventPower) _eventPowerQueue.push_back(std::move(eventPower));
    if (auto* bus = Bus()) bus->GetEventBus().DispatchEvent(events::PlayHomeWinStateEvent{});
}

// Does nothing when the row is full, so a caller that has to know whether the bag was placed
// should ask HasEmptySlot first.
void TrainingManager::AddNewPack(const TrainingPackData& pack, bool saveNow) {
    if (TrainingSlot* slot = FindEmptySlot()) slot->InitTrainingSlot(pack, saveNow);
}

int32_t TrainingManager::GetGemsPriceBySeconds(int32_t seconds) const {
    // Counts whole minutes, rounded down, with a minimum of one: 150 seconds cost 2 minutes, 45
    // seconds cost 1. The minimum also keeps zero or negative time from asking for a price of
    // nothing.
    const int32_t minutes = std::max(seconds / 60, 1);
    return ResourceCenter::GetResourcePrice(_trainingPerMinuteResourceId, minutes);
}

void TrainingManager::RefreshTrainings() {
    if (auto* bus = Bus()) bus->GetEventBus().DispatchEvent(events::ForceRefreshTrainingSlotUI{});
}

// ---- Bags after races -------------------------------------------------------------------------

std::shared_ptr<const TrainingCycle> TrainingManager::GetCurrentTrainingCycle() const {
    if (!s_trainingDataGenerator) return nullptr;
    const auto& cycles = s_trainingDataGenerator->GetTrainingCycles();
    if (cycles.empty()) return nullptr;
    // Walks the table from its end, so the latest cycle that is open to the player wins. A cycle
    // without a requirement is open at once and ends the search, hiding those before it.
    for (auto it = cycles.rbegin(); it != cycles.rend(); ++it) {
        const auto& cycle = it->second;
        if (cycle->requirementId.empty()) return cycle;
        if (_requirementsFactory && _requirementsFactory->IsValid(cycle->requirementId))
            return cycle;
    }
    // No cycle qualified. The last one is used, so a filled table always yields a cycle.
    return std::prev(cycles.end())->second;
}

std::optional<TrainingCycleElement> TrainingManager::GetTrainingCycleElement() const {
    const auto cycle = GetCurrentTrainingCycle();
    if (!cycle || cycle->trainingCycleList.empty()) {
        pellwick::logging::ZemLog::Error(
            LOG_EMITTER, cycle ? "[GetTrainingCycleElement] the training cycle \"" +
                                     cycle->cycleId + "\" has no element"
                               : "[GetTrainingCycleElement] the balancing has no training cycle");
        return std::nullopt;
    }
    const auto count = static_cast<int32_t>(cycle->trainingCycleList.size());
    const int32_t position = cycle->CurrentCycleIndex();
    // Wraps the position into the list, whatever its sign. With 4 elements, position 5 gives 1;
    // position -1 gives -1 % 4 = -1, then 3 after adding 4. Without the addition a negative
    // position would become a huge index.
    const int32_t index = ((position % count) + count) % count;
    return cycle->trainingCycleList[static_cast<size_t>(index)];
}

std::shared_ptr<const TrainingPackData> TrainingManager::GetTrainingPackFromCycleElement(
    const std::optional<TrainingCycleElement>& element) {
    // Besides returning a pack, this records it: the last pack id is stored, and a draw from a
    // group also extends the history of bag types. A second call with the same element may
    // therefore return another pack.
    if (!element || !s_trainingDataGenerator) return nullptr;
    std::vector<std::shared_ptr<const TrainingPackData>> candidates;
    for (const auto& [id, pack] : s_trainingDataGenerator->GetTrainingPacks()) {
        // The element's id may name a group, whose packs are gathered as candidates, or one single
        // pack, which is returned at once without a draw and without entering the type history.
        if (pack->GroupId() == element->trainingId) {
            candidates.push_back(pack);
        } else if (pack->PackId() == element->trainingId) {
            SetLastPackId(pack->PackId());
            return pack;
        }
    }
    // The terrain is drawn before the pack, so the balance between terrains does not depend on how
    // many packs of each the group holds.
    const std::string word = BAG_WORDS[static_cast<size_t>(ChooseTrainingType())];
    const auto hasWord = [&](const auto& pack) {
        return engine::ToLower(pack->PackId()).find(word) != std::string::npos;
    };
    // The filter applies only if a candidate carries the drawn word. Otherwise it would empty the
    // list, so the whole group stays in the draw.
    if (std::ranges::any_of(candidates, hasWord))
        std::erase_if(candidates, [&](const auto& pack) { return !hasWord(pack); });
    if (candidates.empty()) {
        pellwick::logging::ZemLog::Error(
            LOG_EMITTER, "[GetTrainingPackFromCycleElement] \"" + element->trainingId +
                             "\" names neither a pack nor a group of packs");
        return nullptr;
    }
    // The result is used as an index, which relies on Range leaving out its upper bound.
    const auto& chosen = candidates[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int>(candidates.size())))];
    SetLastPackId(chosen->PackId());
    EnqueueChosenTrainingType(chosen->PackId());
    return chosen;
}

// Starts from an even quarter for each type and lowers the chance of the recent ones, then draws
// once. The longer a type's recent run, the smaller its share.
TrainingManager::TrainingBagType TrainingManager::ChooseTrainingType() {
    std::vector<double> probabilities(4, 0.25);
    for (const TrainingBagType type : LastTrainingTypes())
        ComputeProbabilities(probabilities, type);
    const double roll = engine::Random::Value();
    double sum = 0;
    for (size_t i = 0; i < probabilities.size(); ++i) {
        sum += probabilities[i];
        // The roll falls into the first type whose running sum exceeds it. With shares 0.1, 0.3,
        // 0.3, 0.3 and a roll of 0.35, the sums are 0.1 and 0.4, so index 1 is taken.
        if (sum > roll) return TrainingBagType(i);
    }
    // Rounding can leave the final sum slightly below 1; a roll above it ends here.
    return TrainingBagType::Fly;
}

void TrainingManager::ComputeProbabilities(std::vector<double>& probabilities,
                                           TrainingBagType type) const {
    const auto index = static_cast<size_t>(type);
    if (index >= probabilities.size()) return;
    // Copied before the loop, because the loop overwrites this entry and the types after it still
    // need the old value.
    const double share = probabilities[index];
    const double others = static_cast<double>(probabilities.size() - 1);
    for (size_t i = 0; i < probabilities.size(); ++i) {
        if (i == index) {
            probabilities[i] = share * (1 - _probabilityHandover);
        } else {
            probabilities[i] += share * _probabilityHandover / others;
        }
    }
}

// Appends the type named in the pack id to the history that ChooseTrainingType reads. The first
// word of BAG_WORDS found in the id decides; an id with none of them adds no entry.
void TrainingManager::EnqueueChosenTrainingType(const std::string& packId) {
    std::deque<TrainingBagType> queue;
    for (const TrainingBagType type : LastTrainingTypes()) queue.push_back(type);
    const std::string lower = engine::ToLower(packId);
    for (size_t i = 0; i < 4; ++i) {
        if (lower.find(BAG_WORDS[i]) != std::string::npos) {
            queue.push_back(TrainingBagType(i));
            break;
        }
    }
    // The oldest entries sit at the front and go first: with a limit of 3, a fourth entry pushes
    // out the first. A limit of 0 or less trims nothing.
    while (_trainingBagsDistributionCount > 0 &&
           static_cast<int32_t>(queue.size()) > _trainingBagsDistributionCount)
        queue.pop_front();
    SetLastTrainingTypes({queue.begin(), queue.end()});
}

// Returns the history with the oldest entry first. If none is stored yet, an empty one is written,
// so later reads find it.
std::vector<TrainingManager::TrainingBagType> TrainingManager::LastTrainingTypes() const {
    auto* store = Store();
    if (!store) return {};
    const auto stored = store->GetObject<std::vector<TrainingBagType>>(LAST_TRAINING_TYPES_KEY);
    if (!stored) {
        store->SetObject(LAST_TRAINING_TYPES_KEY, std::make_shared<std::vector<TrainingBagType>>(),
                         true);
        return {};
    }
    std::vector<TrainingBagType> types;
    for (const TrainingBagType type : *stored) {
        // A damaged history loses the entries that name no terrain, not the draw.
        if (static_cast<int32_t>(type) >= 0 && static_cast<int32_t>(type) < 4)
            types.push_back(type);
    }
    return types;
}

// Replaces the whole stored history; EnqueueChosenTrainingType has already trimmed it.
void TrainingManager::SetLastTrainingTypes(const std::vector<TrainingBagType>& types) {
    if (auto* store = Store())
        store->SetObject(LAST_TRAINING_TYPES_KEY,
                         std::make_shared<std::vector<TrainingBagType>>(types), true);
}

std::string TrainingManager::LastPackId() const {
    auto* store = Store();
    return store ? store->GetStringFromFile(LAST_PACK_ID_KEY).value_or("") : std::string();
}

void TrainingManager::SetLastPackId(const std::string& packId) {
    if (auto* store = Store()) store->SetStringInFile(LAST_PACK_ID_KEY, packId, true);
}

bool TrainingManager::TryGetTrainingBagAfterEndGame(bool won,
                                                    std::shared_ptr<const TrainingPackData>& pack) {
    const auto cycle = GetCurrentTrainingCycle();
    // The pack is drawn before the outcome is judged, so it can be set although the method returns
    // false, as after a lost race in a cycle that asks for a win, or when the row is full. Go by
    // the return value, not by the pointer.
    pack = GetTrainingPackFromCycleElement(GetTrainingCycleElement());
    // A cycle without a bag to give hands out nothing, rather than a bag that is not there.
    if (!cycle || !pack) return false;
    return (!cycle->shouldWinToGetABag || won) && HasEmptySlot();
}

// No cycle at all counts as no.
bool TrainingManager::CanReceiveBagAfterLose() const {
    const auto cycle = GetCurrentTrainingCycle();
    return cycle && !cycle->shouldWinToGetABag;
}

int32_t TrainingManager::NumberOfRacesCounter() const {
    InventoryManager* inventory = Inventory();
    return inventory ? inventory->GetQuantity(NUMBER_OF_RACES_COUNTER_FOR_TRAINING_BAGS_KEY) : 0;
}

void TrainingManager::SetNumberOfRacesCounter(int32_t value) {
    InventoryManager* inventory = Inventory();
    if (!inventory) return;
    // Before OnStart has made the carrier resource, the value is written under its key directly.
    // Afterwards the resource is updated first, so it and the inventory hold the same number.
    if (!_raceCounterResource) {
        inventory->SetQuantity(NUMBER_OF_RACES_COUNTER_FOR_TRAINING_BAGS_KEY, value);
        return;
    }
    _raceCounterResource->SetQuantity(value);
    inventory->SetQuantity(*_raceCounterResource, value);
}

// The index simply keeps growing; GetTrainingCycleElement wraps it to the length of the list.
void TrainingManager::IncrementCurrentTrainingCycle() {
    if (const auto cycle = GetCurrentTrainingCycle())
        cycle->SetCurrentCycleIndex(cycle->CurrentCycleIndex() + 1);
}

// Marks the first empty slot when the pack now due takes more than one race to earn, and clears
// the mark on the other slots. It gets the pack through GetTrainingPackFromCycleElement, so it
// takes part in the recording done there.
void TrainingManager::SetFirstEmptySlot() {
    const auto pack = GetTrainingPackFromCycleElement(GetTrainingCycleElement());
    bool marked = false;
    for (TrainingSlot* slot : AllTrainings()) {
        // The marked flag stops after the first hit. For a row of taken, empty, empty, only the
        // second slot is marked; for a pack that needs one race, none is.
        const bool mark = pack && pack->NumberOfRacesToGet() > 1 && !marked && slot->IsEmpty();
        slot->IsFirstEmptySlot = mark;
        marked = marked || mark;
    }
}

// These four types must stay in step with BAG_WORDS, the four starting probabilities and the range
// check in LastTrainingTypes; a further type would have to be added in each of those places.
REGISTER_TYPE(TrainingManager::TrainingBagType) {
    type.FullName("Game.Training.TrainingManager.TrainingBagType");
    type.Value("Run", TrainingManager::TrainingBagType::Run);
    type.Value("Swim", TrainingManager::TrainingBagType::Swim);
    type.Value("Climb", TrainingManager::TrainingBagType::Climb);
    type.Value("Fly", TrainingManager::TrainingBagType::Fly);
}

// The strings are the names by which the fields are bound, so renaming a member must not change
// them by accident. The fields marked Optional may stay unset, and the code above tests each of
// them before use.
REGISTER_TYPE(TrainingManager, AMonoManager) {
    type.Field("_trainingSlots", &TrainingManager::_trainingSlots);
    type.Field("instantTraining", &TrainingManager::instantTraining, engine::FieldFlags::Optional);
    // The order counts: position i is taken as TrainingType i when the levels are read.
    type.Field("_playerTraining", &TrainingManager::_playerTraining);
    // The order counts here too: the first four entries index the levels of a power container.
    type.Field("_terrainTypes", &TrainingManager::_terrainTypes);
    type.Field("_timedTrainingRarities", &TrainingManager::_timedTrainingRarities);
    type.Field("_onStartTraining", &TrainingManager::_onStartTraining,
               engine::FieldFlags::Optional);
    type.Field("_onCollectTraining", &TrainingManager::_onCollectTraining,
               engine::FieldFlags::Optional);
    type.Field("_onFinishTraining", &TrainingManager::_onFinishTraining,
               engine::FieldFlags::Optional);
    type.Field("_eventBusScriptable", &TrainingManager::_eventBusScriptable);
    type.Field("player", &TrainingManager::player, engine::FieldFlags::Optional);
    type.Field("_trainingPerMinuteResourceId", &TrainingManager::_trainingPerMinuteResourceId);
    // A fraction of a type's share: 0 keeps the draw even, while 1 takes the whole share from a
    // type that was just given.
    type.Field("_probabilityHandover", &TrainingManager::_probabilityHandover);
    // The number of past bags remembered. A larger number lets older bags go on weighing on the
    // draw.
    type.Field("_trainingBagsDistributionCount", &TrainingManager::_trainingBagsDistributionCount);
}

}  // namespace game::training
