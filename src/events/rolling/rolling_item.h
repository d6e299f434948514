#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/component.h"
#include "events/rolling/rolling_timer.h"
#include "gamedata/requirements/requirement.h"

namespace game::gamedata {
class RequirementsFactory;
class SlotDataGenerator;
struct SerializeGameEventItem;
struct SpecialOfferData;
}  // namespace game::gamedata

namespace game::events {

class EventSlot;

/// Whatever rotates through the timed slots (game events, special offers): an id with a
/// priority, a pick weight, an optional group of similar items, the slot that holds it, the
/// requirements that make it available and the timer it runs on. Shared by `shared_ptr`; the
/// data generators make them before the scene's managers start. Main thread only.
class RollingItem {
public:
    RollingItem(std::string id, int32_t priority, int32_t weight, std::string archetypeGroup,
                std::shared_ptr<gamedata::RequirementsFactory> requirementsFactory);
    virtual ~RollingItem() = default;
    RollingItem(const RollingItem&) = delete;
    RollingItem& operator=(const RollingItem&) = delete;

    const std::string& ID() const { return _id; }
    int32_t Priority() const { return _priority; }
    int32_t Weight() const { return _weight; }
    const std::string& ArchetypeGroup() const { return _archetypeGroup; }
    /// Picked by weight in its slot.
    bool IsArchetype() const { return _weight > 0; }
    /// Null until `InitTimer` (or for a special-offer slot item that matched no row).
    RollingTimer* Timer() const { return _timer.Get(); }
    void SetTimer(engine::Owned<RollingTimer> timer) { _timer = std::move(timer); }
    std::shared_ptr<EventSlot> Slot() const { return _slot.lock(); }
    const gamedata::RequirementList& Requirements() const { return _requirements; }
    const std::shared_ptr<gamedata::RequirementsFactory>& RequirementsFactory() const {
        return _requirementsFactory;
    }

    /// 0 for the same item, 1 against none, else ascending priority.
    virtual int32_t CompareTo(const RollingItem* other);
    virtual void SetSlot(const std::shared_ptr<EventSlot>& slot) { _slot = slot; }
    /// A live timer over the dates of the list's online-date requirements (the item's own list
    /// when none is given) whatever the duration; else permanent below one hour; else a loop of
    /// `durationHours` from `startHour`, saved under the item's id.
    virtual void InitTimer(int32_t durationHours, int32_t startHour,
                           const gamedata::RequirementList* requirements = nullptr);
    /// Adds it unless the list holds it; true when added.
    virtual bool AddRequirement(const std::shared_ptr<gamedata::IRequirement>& requirement);
    /// True only when every element was added.
    bool AddRequirement(const gamedata::RequirementList& requirements);
    virtual bool AreRequirementsMet();
    virtual bool IsAvailable() { return !IsCompleted() && AreRequirementsMet(); }
    /// False without a timer.
    virtual bool IsTimerFinished();
    /// False without a timer: an item that never got one is neither running nor finished.
    virtual bool IsInProgress();
    virtual bool IsCompleted() { return false; }
    /// Stops a loop timer.
    virtual void ResetAllSavedData();
    virtual void SetPreviousItems(const std::vector<std::shared_ptr<RollingItem>>&) {}
    /// Called by the slot each time it picks the item.
    virtual void ResetLocalData() {}

    /// The same id, or both in the same non-empty archetype group.
    bool IsSimilar(const RollingItem* other) const;

    /// Where the item stands in its slot's list, counting from 1; the slot writes it, and it
    /// reads 100 before that.
    int32_t Index = 100;
    /// The duration given to the last `InitTimer`.
    int32_t DurationHours = 0;

protected:
    gamedata::RequirementList _requirements;
    std::shared_ptr<gamedata::RequirementsFactory> _requirementsFactory;

private:
    std::string _id;
    int32_t _priority;
    int32_t _weight;
    std::string _archetypeGroup;
    engine::Owned<RollingTimer> _timer;
    std::weak_ptr<EventSlot> _slot;
};

/// Adds `item` unless the list holds an equal one; true when added.
template <class T>
bool AddIfMissing(std::vector<T>& list, const T& item) {
    for (const T& held : list) {
        if (held == item) return false;
    }
    list.push_back(item);
    return true;
}

class RollingItemsManager;

/// A feature driven by the rolling-items controller: started once, updated by a frame routine
/// that lives as long as the main scene, and told when the scene goes.
class IRollingItemsParser {
public:
    virtual ~IRollingItemsParser() = default;
    virtual void InitParser(RollingItemsManager& rollingItemsManager) = 0;
    /// With `loop` false, one pass; else it runs until the scene goes.
    virtual engine::Routine OnParserUpdate(bool loop) = 0;
    virtual void OnParserDestroy() = 0;
};

/// Sets up the items that rotate in the special-offer slots (their requirements, their timers)
/// and looks up an event's or an offer's balancing row from its id.
class RollingItemsManager : public engine::Object {
public:
    RollingItemsManager() { SetOutlivesScenes(); }

    void Init(std::shared_ptr<gamedata::SlotDataGenerator> slotDataGenerator,
              std::shared_ptr<gamedata::RequirementsFactory> requirementsFactory);
    const std::shared_ptr<gamedata::SlotDataGenerator>& SlotDataGenerator() const {
        return _slotDataGenerator;
    }
    const std::shared_ptr<gamedata::RequirementsFactory>& RequirementsFactory() const {
        return _requirementsFactory;
    }
    /// The first game-event row of that id, in table order; false and an empty row otherwise.
    static bool TryGetEventItemById(const std::string& id, gamedata::SerializeGameEventItem& row);
    /// The special offer of that id; false and an empty offer otherwise.
    static bool TryGetSpecialOfferById(const std::string& id, gamedata::SpecialOfferData& offer);

private:
    REFLECT(RollingItemsManager);

    void InitRollingItems();

    std::shared_ptr<gamedata::SlotDataGenerator> _slotDataGenerator;
    std::shared_ptr<gamedata::RequirementsFactory> _requirementsFactory;
};

/// The scene manager that starts the rolling-items manager and then drives its parsers (the
/// objects of `_managers` that are parsers, in that order) with frame routines of its own.
class RollingItemsManagerController : public AMonoManager {
public:
    /// One more pass of every parser, as the shop asks when the player enters the main menu.
    void ForceParserUpdate();
    const std::vector<IRollingItemsParser*>& Parsers() const { return _parsers; }
    RollingItemsManager* Manager() const { return _rollingItemsManager.Get(); }

    /// Set by the scene (each the first component of the object a path names); tests fill them
    /// in code.
    std::vector<engine::Ref<engine::Component>> _managers;
    engine::Ref<RollingItemsManager> _rollingItemsManager;

protected:
    void OnStart() override;
    void OnDestroyed() override;

private:
    REFLECT(RollingItemsManagerController);

    static engine::Routine RunParser(RollingItemsManagerController* host,
                                     engine::Ref<engine::Component> parser, bool loop);

    std::vector<IRollingItemsParser*> _parsers;
    std::vector<engine::Ref<engine::Component>> _parserObjects;
    std::vector<engine::Routine> _routines;
};

/// A condition an item may carry besides the balancing's requirements.
class Requirement {
public:
    virtual ~Requirement() = default;
    virtual bool AreRequirementsMet() = 0;
};

/// Holds while the player owns at least the listed quantity of each resource.
class UserInventoryRequirement : public Requirement {
public:
    UserInventoryRequirement() = default;
    explicit UserInventoryRequirement(std::map<std::string, int32_t> requiredItems)
        : _requiredItems(std::move(requiredItems)) {}

    /// False, leaving the quantity, when the id is listed already.
    bool AddRequiredItem(const std::string& resourceId, int32_t quantity);
    bool AreRequirementsMet() override;

private:
    std::map<std::string, int32_t> _requiredItems;
};

}  // namespace game::events
