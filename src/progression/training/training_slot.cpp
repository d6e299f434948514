/*
 * Carries one training slot from EMPTY through READY_TO_START and IN_PROGRESS to READY_TO_COLLECT
 * and back, saving its state under keys built from the slot's order number. InitTrainingSlot puts
 * a pack in, StartTraining runs the timer, OnTimerDone marks the bag finished and tells listeners,
 * and Collect frees the slot. The status is read from the store once and then cached, while the
 * pack id is looked up again on each call. InitSlotGemsDelegate supplies the price function and
 * picks up a training that was already in progress.
 */
#include "progression/training/training_slot.h"

#include <algorithm>

#include "core/data/game_services.h"
#include "core/events/event_bus_scriptable.h"
#include "core/time/timer.h"
#include "engine/reflect/type_registry.h"
#include "progression/training/training_assets.h"
#include "progression/training/training_data.h"
#include "progression/training/training_manager.h"
#include "services/logging/zem_log.h"

namespace game::training {
namespace {

constexpr std::string_view LOG_EMITTER = "TrainingSlot";
// Marks the keys that are migrated from; the current keys have no prefix. For slot 2 the status
// moves from "new_training_slot_2_status" to "training_slot_2_status", with
// "migrated_new_training_slot_2_status" as the flag.
constexpr const char* OLD_PREFIX = "new_";
constexpr const char* MIGRATED_PREFIX = "migrated_new_";

const char* StatusName(TrainingSlot::Status status) {
    switch (status) {
        case TrainingSlot::Status::EMPTY:
            return "EMPTY";
        case TrainingSlot::Status::READY_TO_START:
            return "READY_TO_START";
        case TrainingSlot::Status::IN_PROGRESS:
            return "IN_PROGRESS";
        case TrainingSlot::Status::READY_TO_COLLECT:
            return "READY_TO_COLLECT";
    }
    // Reached only by a value outside the four named ones, since each case returns.
    return "UNKNOWN";
}

pellwick::data::DataCache* Store() { return GameServices::DataCache(); }

}  // namespace

// The number is the slot's _mainOrder, so two slots with the same order would share one saved
// state, and changing an order points the slot at other saved data.
std::string TrainingSlot::TrainingSlotStatusKey(int32_t slotNumber) {
    return "training_slot_" + std::to_string(slotNumber) + "_status";
}

std::string TrainingSlot::TrainingSlotPackDataKey(int32_t slotNumber) {
    return "training_slot_" + std::to_string(slotNumber) + "_pack_data";
}

// Answers true at most once per stored key, because the flag is saved before returning. A caller
// that gets true must copy the old value right then; asking again will not offer it.
bool TrainingSlot::ShouldMigrate(const std::string& key) {
    if (migrated) return false;
    auto* store = Store();
    if (!store || !store->HasDataKey(OLD_PREFIX + key)) return false;
    const std::string flagKey = MIGRATED_PREFIX + key;
    migrated = store->GetBool(flagKey, false);
    if (migrated) return false;
    store->SetBool(flagKey, true);
    return true;
}

TrainingSlot::Status TrainingSlot::CurrentStatus() {
    if (_isStatusSet) return _currentStatus;
    _isStatusSet = true;
    auto* store = Store();
    if (!store) return _currentStatus = Status::EMPTY;
    const std::string key = TrainingSlotStatusKey(_mainOrder);
    if (ShouldMigrate(key)) {
        const auto old = store->GetObject<Status>(OLD_PREFIX + key);
        store->SetObject(key, std::make_shared<Status>(old ? *old : Status::EMPTY));
        store->DeleteKey(OLD_PREFIX + key);
    }
    const auto stored = store->GetObject<Status>(key);
    Status status = stored ? *stored : Status::EMPTY;
    // READY_TO_COLLECT is taken as the highest status, so one numbered above it would read back as
    // EMPTY until this bound is moved.
    if (int32_t(status) < 0 || int32_t(status) > int32_t(Status::READY_TO_COLLECT)) {
        // A status this build does not know reads as an empty slot; its bag goes back to the
        // inventory's count when the manager rebuilds the slots.
        pellwick::logging::ZemLog::Error(LOG_EMITTER, "[CurrentStatus] unknown status " +
                                                          std::to_string(int32_t(status)) +
                                                          " saved for " + key);
        status = Status::EMPTY;
    }
    return _currentStatus = status;
}

// Updates the cache even when there is no store, so the slot still works within the session. With
// saveNow false the value is set in the store but no save is requested, which leaves that to the
// caller.
void TrainingSlot::SetCurrentStatus(Status status, bool saveNow) {
    _currentStatus = status;
    _isStatusSet = true;
    auto* store = Store();
    if (!store) return;
    store->SetObject(TrainingSlotStatusKey(_mainOrder), std::make_shared<Status>(status), true);
    if (!saveNow) return;
    if (auto* local = GameServices::DataCacheLocal()) local->SaveSoon();
}

// Looks in the file store first and then in the local cache. With no id in either it returns a
// blank pack, but an id the pack table lacks gives null, so callers must check the result.
std::shared_ptr<const TrainingPackData> TrainingSlot::CurrentTrainingPackData() {
    const std::string key = TrainingSlotPackDataKey(_mainOrder);
    auto* store = Store();
    std::string packId;
    if (store) {
        if (ShouldMigrate(key)) {
            store->SetStringInFile(key, store->GetStringFromFile(OLD_PREFIX + key).value_or(""));
            store->DeleteKey(OLD_PREFIX + key);
        }
        packId = store->GetStringFromFile(key).value_or("");
    }
    if (packId.empty()) {
        if (auto* local = GameServices::DataCacheLocal()) packId = local->GetString(key);
    }
    if (packId.empty()) return std::make_shared<const TrainingPackData>("", "", "", "", 0, 1);
    return TrainingManager::GetTrainingPackDataFromId(packId);
}

void TrainingSlot::SetCurrentTrainingPackData(const TrainingPackData& pack) {
    if (auto* store = Store())
        store->SetStringInFile(TrainingSlotPackDataKey(_mainOrder), pack.PackId(), true);
}

// A running slot is priced by the time left, any other by its pack's full duration. The result is
// 0 without a timer or before InitSlotGemsDelegate has run, and CurrentGemPriceString shows 0 as
// FREE.
int32_t TrainingSlot::CurrentGemPrice() {
    Timer* timer = _timer.Get();
    if (!timer || !_currentGemPriceAction) return 0;
    if (CurrentStatus() == Status::IN_PROGRESS) return _currentGemPriceAction(timer->TimeLeft());
    const auto pack = CurrentTrainingPackData();
    return _currentGemPriceAction(pack ? pack->PackDuration() : 0);
}

std::string TrainingSlot::CurrentGemPriceString() {
    const int32_t price = CurrentGemPrice();
    return price < 1 ? "FREE" : std::to_string(price);
}

std::string TrainingSlot::GetTimeLeft(bool ignoreZero) {
    Timer* timer = _timer.Get();
    return timer ? timer->GetDurationLeftFormat(ignoreZero) : std::string();
}

void TrainingSlot::InitSlotGemsDelegate(GetGemPriceDelegate price) {
    _getGemPriceAction = price;
    _currentGemPriceAction = std::move(price);
    Timer* timer = _timer.Get();
    if (!timer || CurrentStatus() != Status::IN_PROGRESS) return;
    // The time may have run out before this call; the slot then goes straight to READY_TO_COLLECT
    // instead of having its timer started.
    if (timer->IsFinished()) {
        OnTimerDone();
        return;
    }
    timer->StartTimer(false);
}

// Prepares the timer with the full duration but does not start it. StartTraining refuses a slot
// that is not READY_TO_START, so this has to come first.
void TrainingSlot::InitTrainingSlot(const TrainingPackData& pack, bool saveNow) {
    SetCurrentStatus(Status::READY_TO_START, saveNow);
    SetCurrentTrainingPackData(pack);
    if (Timer* timer = _timer.Get()) {
        timer->SetDuration(pack.PackDuration());
        timer->SetTimer();
    }
}

// The keys mirror what InitTrainingSlot writes, status and pack id, plus the timer's own three. A
// further saved value there needs its key here too.
void TrainingSlot::MakeRoomForPack() {
    auto* store = Store();
    if (!store) return;
    store->MakeRoomForText(TrainingSlotStatusKey(_mainOrder));
    store->MakeRoomForText(TrainingSlotPackDataKey(_mainOrder));
    if (const Timer* timer = _timer.Get()) {
        for (const std::string* key :
             {&timer->ObjectKey(), &timer->StartTimeKey(), &timer->DurationKey()})
            store->MakeRoomForText(*key);
    }
}

void TrainingSlot::StartTraining(int32_t offset) {
    if (CurrentStatus() != Status::READY_TO_START) {
        pellwick::logging::ZemLog::Warning(LOG_EMITTER, "Init Slot first");
        return;
    }
    Timer* timer = _timer.Get();
    const auto pack = CurrentTrainingPackData();
    // The offset is time already served: a duration of 3600 with offset 600 leaves 3000, while
    // offset 4000 leaves -400, which is clamped to 0 and finished at once below. A missing pack
    // counts as duration 0.
    const int32_t left = (pack ? pack->PackDuration() : 0) - offset;
    // Added before the timer can finish, so that ForceFinish below also reaches OnTimerFinished.
    if (timer)
        timer->AddFinishListener(engine::Callback<void()>(this, &TrainingSlot::OnTimerFinished));
    // Must precede both immediate finishes below: they set READY_TO_COLLECT, which a later write
    // of IN_PROGRESS would overwrite.
    SetCurrentStatus(Status::IN_PROGRESS);
    if (!timer) {
        OnTimerDone();
        return;
    }
    timer->SetDuration(std::max(left, 0));
    timer->SetTimer();
    if (left < 1) {
        timer->ForceFinish();
        return;
    }
    timer->StartTimer(false);
}

void TrainingSlot::OnTimerFinished() { OnTimerDone(); }

void TrainingSlot::OnTimerDone() {
    if (Timer* timer = _timer.Get()) timer->StopTimer();
    // Set before the signal and the bus event, so listeners that ask for the status already see
    // READY_TO_COLLECT.
    SetCurrentStatus(Status::READY_TO_COLLECT);
    _onFinishTraining.Invoke(*this);
    if (_eventBusScriptable)
        _eventBusScriptable->GetEventBus().DispatchEvent(events::TrainingSlotDoneEvent{});
}

// Only frees the slot: it grants no reward and does not check the status, so the caller decides
// when collecting is allowed. The pack id stays stored.
void TrainingSlot::Collect(bool saveNow) {
    SetCurrentStatus(Status::EMPTY, saveNow);
    if (Timer* timer = _timer.Get()) {
        // Names the same object and method as the listener added in StartTraining, which is the
        // one to take off before the slot is used again.
        timer->RemoveFinishListener(engine::Callback<void()>(this, &TrainingSlot::OnTimerFinished));
        timer->StopTimer();
    }
}

void TrainingSlot::Reset() {
    Collect();
    // Collect leaves the old pack id behind, so it is overwritten here with that of a default
    // pack.
    SetCurrentTrainingPackData(TrainingPackData());
}

std::string TrainingSlot::ToString() {
    const Status status = CurrentStatus();
    std::string text = Name() + " : " + StatusName(status);
    if (status == Status::EMPTY) return text;
    const auto pack = CurrentTrainingPackData();
    if (pack) text += " " + pack->Terrain() + " " + pack->PackRarity();
    if (status == Status::IN_PROGRESS) text += " " + GetTimeLeft(true);
    return text;
}

void TrainingSlot::DEBUG() { pellwick::logging::ZemLog::Info(LOG_EMITTER, ToString()); }

REGISTER_TYPE(TrainingSlot::Status) {
    type.FullName("Game.Training.TrainingSlot.Status");
    type.Value("EMPTY", TrainingSlot::Status::EMPTY);
    type.Value("READY_TO_START", TrainingSlot::Status::READY_TO_START);
    type.Value("IN_PROGRESS", TrainingSlot::Status::IN_PROGRESS);
    type.Value("READY_TO_COLLECT", TrainingSlot::Status::READY_TO_COLLECT);
}

// Only the order, the timer and the event bus are reflected; the price functions and the cached
// status are filled in at run time.
REGISTER_TYPE(TrainingSlot, engine::Object) {
    type.Field("_mainOrder", &TrainingSlot::_mainOrder);
    type.Field("_timer", &TrainingSlot::_timer);
    type.Field("_eventBusScriptable", &TrainingSlot::_eventBusScriptable);
}

}  // namespace game::training
