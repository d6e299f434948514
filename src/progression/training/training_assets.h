#pragma once

#include <cstdint>
#include <string>

#include "core/events/event_bus.h"
#include "engine/object/callback.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"

namespace game {
class Rarity;
class TerrainType;
}  // namespace game

namespace game::training {

class TrainingSlot;

/// One rarity of timed training, as the screens show it: its rarity, duration and value.
class TrainingRaritySpecs : public engine::Object {
public:
    Rarity* LinkedRarity() const { return rarity.Get(); }
    int32_t Duration() const { return _duration; }
    int32_t TrainingValue() const { return _trainingValue; }
    const std::string& DataPrefix() const { return _dataPrefix; }
    /// The asset's name in upper case.
    std::string DisplayName() const;
    /// The duration in the full time format, zero parts left out; empty without a duration.
    std::string GetDurationString() const;

    engine::Ref<Rarity> rarity;

private:
    REFLECT(TrainingRaritySpecs);

    int32_t _duration = 0;
    int32_t _trainingValue = 0;
    std::string _dataPrefix;
};

/// The training level of one terrain. A level saved under "<asset name>_level" above 1 wins
/// (older saves kept it there); otherwise the level is the inventory's "training_<terrain>".
class PlayerTraining : public engine::Object {
public:
    TerrainType* LinkedTerrain() const { return _linkedTerrain.Get(); }
    int32_t Level() const;
    void SetLevel(int32_t value);
    void LevelUp(int32_t value) { SetLevel(Level() + value); }
    /// Orders by the terrain asset names, ordinal.
    int32_t CompareTo(const PlayerTraining& other) const;

    engine::Ref<TerrainType> _linkedTerrain;

private:
    REFLECT(PlayerTraining);

    std::string LevelKey() const;
};

/// A shared channel of training slot changes (started, collected, finished) that analytics,
/// notifications and the home champ listen to.
class TrainingEvent : public engine::Object {
public:
    using Listener = engine::Callback<void(TrainingSlot&)>;

    void AddListener(Listener listener) { _event.Add(std::move(listener)); }
    void RemoveListener(const Listener& listener) { _event.Remove(listener); }
    void Invoke(TrainingSlot& slot) { _event.Invoke(slot); }

private:
    REFLECT(TrainingEvent);

    engine::Signal<TrainingSlot&> _event;
};

}  // namespace game::training

namespace game::upgrader::events {
/// The training levels were read again from the inventory.
struct TrainingsUpdatedEvent : game::events::IEvent {};
}  // namespace game::upgrader::events

namespace game::training::events {
/// A training slot's countdown ended.
struct TrainingSlotDoneEvent : game::events::IEvent {};
/// Training slot views are to refill themselves (the saves of the slots were rewritten).
struct ForceRefreshTrainingSlotUI : game::events::IEvent {};
/// Training was collected: the home champ cheers.
struct PlayHomeWinStateEvent : game::events::IEvent {};
}  // namespace game::training::events
