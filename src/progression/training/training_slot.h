#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"

namespace game {
class Timer;
namespace events {
class EventBusScriptable;
}
}  // namespace game

namespace game::training {

class TrainingPackData;
class TrainingSlot;

/// A slot's event, with the slot as its argument.
using TrainingSlotEvent = engine::Signal<TrainingSlot&>;

/// One training slot of the home row: it holds a bag and trains it for the bag's duration. Its
/// status, bag id and countdown are saved with the player's data under keys made from
/// `_mainOrder`, so the countdown goes on while the game is closed. A slot never looks at its
/// neighbours; the queue and the rewards are the training manager's. A data asset; the
/// status is read from the store once and then cached. Main thread only.
class TrainingSlot : public engine::Object {
public:
    enum class Status : int32_t {
        EMPTY = 0,
        READY_TO_START = 1,
        IN_PROGRESS = 2,
        READY_TO_COLLECT = 3
    };
    /// Seconds of training in, gems out.
    using GetGemPriceDelegate = std::function<int32_t(int32_t seconds)>;

    static std::string TrainingSlotStatusKey(int32_t slotNumber);
    static std::string TrainingSlotPackDataKey(int32_t slotNumber);

    Status CurrentStatus();
    /// Stores the status, in the saves' commit at the end of the frame unless `saveNow` is
    /// false, in which case the caller saves.
    void SetCurrentStatus(Status status, bool saveNow = true);
    Status GetStatus() { return CurrentStatus(); }
    bool IsEmpty() { return CurrentStatus() == Status::EMPTY; }
    bool CanStartTraining() { return CurrentStatus() == Status::READY_TO_START; }
    bool IsInProgress() { return CurrentStatus() == Status::IN_PROGRESS; }
    bool CanCollect() { return CurrentStatus() == Status::READY_TO_COLLECT; }

    /// The saved bag: none when the pack table lacks its id; an empty bag (no id, races 1)
    /// when nothing is saved.
    std::shared_ptr<const TrainingPackData> CurrentTrainingPackData();
    void SetCurrentTrainingPackData(const TrainingPackData& pack);
    void OverrideCurrentTrainingPackData(const TrainingPackData& pack) {
        SetCurrentTrainingPackData(pack);
    }

    Timer* CurrentTimer() const { return _timer.Get(); }
    TrainingSlotEvent& OnFinishTraining() { return _onFinishTraining; }
    int32_t MainOrder() const { return _mainOrder; }

    /// Gems to finish now: of the time left while in progress, else of the bag's whole
    /// duration; 0 without a timer or a price function.
    int32_t CurrentGemPrice();
    /// "FREE" below 1 gem, else the number.
    std::string CurrentGemPriceString();
    /// The time left, never below 0, in the full time format.
    std::string GetTimeLeft(bool ignoreZero);

    /// The manager hands this over once at start. A bag whose time was up while the game was
    /// shut completes here; a bag still training gets its countdown followed again.
    void InitSlotGemsDelegate(GetGemPriceDelegate price);
    /// Puts a new bag into the slot, ready to start; on disk before it answers unless
    /// `saveNow` is false, in which case the caller saves.
    void InitTrainingSlot(const TrainingPackData& pack, bool saveNow = true);
    /// Reads ahead what `InitTrainingSlot` compares its saves with (the slot's status, pack
    /// and timer, and the timer's keys of older versions), so that a pack put into the slot
    /// in a frame that must not allocate reads no file. Changes nothing stored.
    void MakeRoomForPack();
    /// Starts the countdown, `offset` seconds already done; an offset that leaves less than a
    /// second finishes at once. Only from READY_TO_START.
    void StartTraining(int32_t offset);
    void OnTimerDone();
    void Accelerate() { OnTimerDone(); }
    /// Empties the slot; the saved bag id stays until a new bag is put in. Without `saveNow` the
    /// caller saves.
    void Collect(bool saveNow = true);
    void SetAsEmpty() { Collect(); }
    /// Empties the slot and forgets its bag.
    void Reset();

    std::string ToString();
    void DEBUG();

    bool IsFirstEmptySlot = false;

    int32_t _mainOrder = 0;
    engine::Ref<Timer> _timer;
    engine::Ref<game::events::EventBusScriptable> _eventBusScriptable;

private:
    REFLECT(TrainingSlot);

    bool ShouldMigrate(const std::string& key);
    void OnTimerFinished();

    Status _currentStatus = Status::EMPTY;
    bool _isStatusSet = false;
    bool migrated = false;
    GetGemPriceDelegate _getGemPriceAction;
    GetGemPriceDelegate _currentGemPriceAction;
    TrainingSlotEvent _onFinishTraining;
};

}  // namespace game::training
