#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "core/terrain/terrain.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "inventory/resources/resource_kinds.h"

namespace game {
class ARacer;
class CustomAnalyticsManager;
class InventoryManager;
class TerrainType;
struct InventoryItemAddedEvent;
namespace events {
class EventBusScriptable;
}
namespace uiflow {
class Payload;
}
namespace gamedata {
class RequirementsFactory;
}
}  // namespace game

namespace game::upgrader {
class PowerTrainingContainer;
enum class PowerTrainingType : int32_t;
}  // namespace game::upgrader

namespace game::training {

class PlayerTraining;
class TrainingCycle;
struct TrainingCycleElement;
class TrainingData;
class TrainingDataGenerator;
class TrainingEvent;
class TrainingPackData;
class TrainingRaritySpecs;
class TrainingSlot;

/// The player's training: the power that the four terrain levels make up, the row of training
/// slots with its one queued slot, collecting a finished bag (free or for gems), the bags
/// handed out after races, and the cards and event power waiting for the level-up popup.
///
/// A manager of the main scene. The look-ups of the training tables are class-wide, set when
/// the manager starts. Every operation runs on the main thread.
class TrainingManager : public AMonoManager {
public:
    enum class TrainingBagType : int32_t { Run = 0, Swim = 1, Climb = 2, Fly = 3 };

    static constexpr const char* POWER_TEXT_STYLE_KEY = "Star";
    static constexpr const char* TRAINING_LOCATION = "training_slot_popup";
    static constexpr const char* TRAINING_SOURCE = "training";
    static constexpr const char* COLLECT_FROM_GEMS_SOURCE = "collect_from_gems";
    static constexpr const char* NUMBER_OF_RACES_COUNTER_FOR_TRAINING_BAGS_KEY =
        "game.training.races_counter_for_training_bag";
    static constexpr const char* QUEUED_SLOT_KEY = "queued_slot";
    static constexpr const char* QUEUING_COUNT_KEY = "queuing_bags.queueing_count";
    static constexpr const char* LAST_TRAINING_TYPES_KEY = "game.trainings.LastTrainingTypes";
    static constexpr const char* LAST_PACK_ID_KEY = "game.trainings.lastPackId";

    /// The started manager of the main scene, or null.
    static TrainingManager* Instance();

    // ---- Look-ups of the training tables ------------------------------------------------------

    /// The card of that id, else of the id in lower case, else none.
    static std::shared_ptr<const TrainingData> GetTrainingDataFromId(const std::string& id);
    /// None before the manager starts and for an id the pack table lacks.
    static std::shared_ptr<const TrainingPackData> GetTrainingPackDataFromId(const std::string& id);
    /// A granted card as the training points it gives: the card's points times its quantity,
    /// on the card's terrain. None, after a log line, for a card the table lacks.
    static ResourcePtr GenerateTrainingInventoryResource(const IInventoryResource& card);
    static std::shared_ptr<TrainingDataGenerator> GetTrainingDataGenerator();

    // ---- Power ---------------------------------------------------------------------------------

    /// The player's own power, made on first use and kept.
    upgrader::PowerTrainingContainer& DefaultPowerTrainingContainer();
    /// A new container like the default one.
    std::unique_ptr<upgrader::PowerTrainingContainer> GetDefaultTrainingContainer();
    /// The power in force: the default container itself outside event lobbies, else a fresh
    /// copy of the current event's container.
    upgrader::PowerTrainingContainer& GetPowerTrainingContainer();
    /// A container for an event power id; an empty id is the player's own power.
    std::unique_ptr<upgrader::PowerTrainingContainer> GetPowerTrainingContainer(
        const std::string& specialTrainingId, const std::string& iconId,
        upgrader::PowerTrainingType type);
    /// The cached level of that terrain in `container` (default: the player's); no inventory
    /// read.
    int32_t GetPlayerLevel(TrackTerrain terrain,
                           const upgrader::PowerTrainingContainer* container = nullptr);
    int32_t GetPlayerLevel(const TerrainType* terrain,
                           const upgrader::PowerTrainingContainer* container = nullptr);
    /// Reads the inventory: the sum of the levels (one level for a unified event power).
    int32_t GetTotalPower(upgrader::PowerTrainingContainer* container = nullptr);
    /// Every terrain of the lowest level, in list order.
    std::vector<TrackTerrain> GetWeakestTerrain();
    /// The inventory's "training_<type>".
    int32_t GetPowerLevelByType(game::TrainingType type);
    /// Reads the four levels again, tells the bus and writes them into the player's race data.
    void UpdateTrainingsFromInventory();
    /// Writes the container's levels (default: the player's) into the player champ's data.
    void SetPlayerLevels(upgrader::PowerTrainingContainer* container = nullptr);
    const std::vector<engine::Ref<PlayerTraining>>& PlayerTrainings() const {
        return _playerTraining;
    }
    /// The rarity spec whose asset name equals `name`, case ignored.
    TrainingRaritySpecs* GetTrainingRarityFromName(const std::string& name) const;

    // ---- Slots ---------------------------------------------------------------------------------

    std::vector<TrainingSlot*> AllTrainings() const;
    bool HasOnlyEmptySlot() const;
    bool HasNoTrainings() const { return HasOnlyEmptySlot(); }
    bool HasEmptySlot() const;
    TrainingSlot* FindEmptySlot() const;
    /// Reads ahead, for every slot, what putting a new pack into it saves over
    /// (`TrainingSlot::MakeRoomForPack`): the end of race calls it as the race loads.
    void MakeRoomForNewPack();
    int32_t CountTakenSlots() const;
    bool IsAnySlotInProgress() const;
    TrainingSlot* GetCurrentInProgressTraining() const;
    std::shared_ptr<const TrainingPackData> GetCurrentTrainingPackData() const;
    /// True when nothing trains and at least one slot could start.
    bool CanStartTraining() const;
    bool CanCollect(TrainingSlot& slot) const;
    bool CanCollectTraining() const;
    bool CanCollectAny() const { return CanCollectTraining(); }
    /// Cards or event power wait for the level-up popup.
    bool HasPendingToCollect() const;
    std::deque<std::shared_ptr<const TrainingData>>& TrainingSlotsQueue() {
        return _trainingSlotsQueue;
    }
    std::deque<ResourcePtr>& EventPowerQueue() { return _eventPowerQueue; }
    TrainingEvent* OnStartTraining() const { return _onStartTraining.Get(); }
    TrainingEvent* OnCollectTraining() const { return _onCollectTraining.Get(); }
    TrainingEvent* OnFinishTraining() const { return _onFinishTraining.Get(); }
    TrainingSlot* InstantTraining() const { return instantTraining.Get(); }

    void StartTraining(TrainingSlot& slot);
    void SetQueuedTrainingSlot(TrainingSlot& slot);
    void StartQueuedTrainings(TrainingSlot* previousSlot, bool ignoreElapsedTime);
    void ResetQueueTrainingSlot();
    bool IsAnyTrainingSlotQueued() const;
    bool IsTrainingSlotQueued(const TrainingSlot& slot) const;
    bool TryDequeueTrainingSlot(int32_t& index);
    /// Collects a slot ready to collect; opens the training popup for any other.
    void OnClickTrainingSlot(TrainingSlot& slot);
    void OnCollectTrainingSlot(TrainingSlot& slot);
    void OnCollectTrainingSlotFromGems(TrainingSlot& slot, int32_t gems);
    void CollectTrainingCard(const std::string& trainingId);
    void CollectEventPower(ResourcePtr eventPower);
    /// Puts the bag into the first empty slot; nothing when none is empty. Saved at once unless
    /// `saveNow` is false, in which case the caller saves.
    void AddNewPack(const TrainingPackData& pack, bool saveNow = true);
    /// Whole minutes of the time (at least one), priced at "training_time_minute" each.
    int32_t GetGemsPriceBySeconds(int32_t seconds) const;
    void RefreshTrainings();
    bool TryGetCurrentRealTrainingBagPopupOpened(TrainingSlot*& slot) const;
    void LogSlots() const {}
    void TestSetFirstEmptySlot() { SetFirstEmptySlot(); }

    // ---- Bags after races ----------------------------------------------------------------------

    /// The last cycle whose requirement holds, else the last cycle; none without cycles.
    std::shared_ptr<const TrainingCycle> GetCurrentTrainingCycle() const;
    /// The element at the cycle's position, modulo its length; none for an empty cycle.
    std::optional<TrainingCycleElement> GetTrainingCycleElement() const;
    /// The pack an element names, or a pack drawn from its group; records the choice.
    std::shared_ptr<const TrainingPackData> GetTrainingPackFromCycleElement(
        const std::optional<TrainingCycleElement>& element);
    TrainingBagType ChooseTrainingType();
    /// One step of the draw: `type` loses the hand-over share of its chance to the others.
    void ComputeProbabilities(std::vector<double>& probabilities, TrainingBagType type) const;
    void EnqueueChosenTrainingType(const std::string& packId);
    std::vector<TrainingBagType> LastTrainingTypes() const;
    void SetLastTrainingTypes(const std::vector<TrainingBagType>& types);
    std::string LastPackId() const;
    void SetLastPackId(const std::string& packId);
    /// Draws the bag in force into `pack`; true when the race counts toward it (won, or the
    /// cycle needs no win) and a slot is empty.
    bool TryGetTrainingBagAfterEndGame(bool won, std::shared_ptr<const TrainingPackData>& pack);
    bool CanReceiveBagAfterLose() const;
    int32_t NumberOfRacesCounter() const;
    void SetNumberOfRacesCounter(int32_t value);
    void IncrementCurrentTrainingCycle();
    /// Marks the first empty slot, which shows the race counter, when the bag in force takes
    /// more than one race.
    void SetFirstEmptySlot();

    // ---- Configuration -------------------------------------------------------------------------

    std::vector<engine::Ref<TrainingSlot>> _trainingSlots;
    engine::Ref<TrainingSlot> instantTraining;
    std::vector<engine::Ref<PlayerTraining>> _playerTraining;
    std::vector<engine::Ref<TerrainType>> _terrainTypes;
    std::vector<engine::Ref<TrainingRaritySpecs>> _timedTrainingRarities;
    engine::Ref<TrainingEvent> _onStartTraining;
    engine::Ref<TrainingEvent> _onCollectTraining;
    engine::Ref<TrainingEvent> _onFinishTraining;
    engine::Ref<game::events::EventBusScriptable> _eventBusScriptable;
    /// The player champ whose race data takes the levels; optional.
    engine::Ref<ARacer> player;
    std::string _trainingPerMinuteResourceId = "training_time_minute";
    double _probabilityHandover = 0.5;
    int32_t _trainingBagsDistributionCount = 2;
    /// Raised once the slots are set up at start.
    engine::Signal<> onInitialized;

protected:
    void OnStart() override;
    void OnDestroyed() override;

private:
    REFLECT(TrainingManager);

    void EnsureTrainingData();
    void InitPlayerTrainings();
    void InitTrainingSlots();
    int32_t GetNumberOfPacksInInventory();
    void InitQueueSlot();
    void OnSlotFinished(TrainingSlot& slot);
    void OnInventoryItemAdded(InventoryItemAddedEvent added);
    void OnTrainingPopupOpened(const uiflow::Payload& payload);
    void OnTrainingPopupClosed(const uiflow::Payload& payload);
    void OnMainPageOpened(const uiflow::Payload& payload);
    int32_t SlotIndex(const TrainingSlot& slot) const;
    int32_t QueuedIndex() const;
    int32_t QueueingCount() const;
    void SetQueueingCount(int32_t count);
    game::events::EventBusScriptable* Bus() const;
    CustomAnalyticsManager* Analytics() const;
    void SendEndTraining(TrainingSlot& slot);
    InventoryManager* Inventory() const;
    void Unsubscribe();

    static std::shared_ptr<TrainingDataGenerator> s_trainingDataGenerator;

    std::shared_ptr<TrainingDataGenerator> _trainingDataGenerator;
    std::shared_ptr<gamedata::RequirementsFactory> _requirementsFactory;
    /// The race counter as the inventory keeps it.
    ResourcePtr _raceCounterResource;
    /// The level of each terrain asset, filled at start from `_playerTraining`.
    std::vector<std::pair<engine::Ref<TerrainType>, engine::Ref<PlayerTraining>>>
        _playerUpgradesPerTerrain;
    std::unique_ptr<upgrader::PowerTrainingContainer> _defaultPowerTrainingContainer;
    std::unique_ptr<upgrader::PowerTrainingContainer> _eventPowerTrainingContainer;
    std::deque<std::shared_ptr<const TrainingData>> _trainingSlotsQueue;
    std::deque<ResourcePtr> _eventPowerQueue;
    int32_t trainingTimeOffset = 0;
    bool initQueueSlot = false;
    bool _subscribed = false;
    bool _listensToScreens = false;
    engine::Ref<TrainingSlot> _currentTrainingSlotPopupOpened;
};

}  // namespace game::training
