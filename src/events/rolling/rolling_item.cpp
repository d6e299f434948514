/*
 * Carries the shared behaviour of items that rotate through timed slots, gives them their
 * requirements and timers, and drives the parsers built on top of them. On start the controller
 * makes sure a manager exists and initialises it; the manager then walks the slots and looks up
 * the balancing row of each item. Only after that are the parsers initialised, and their update
 * routines begin once the last one is ready. An item answers whether it runs by combining its
 * timer with its requirements, so requirements must be in place before the timer is built.
 */
#include "events/rolling/rolling_item.h"

#include "data/inventory/player_inventory_service.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "events/game/game_event_data_generators.h"
#include "gamedata/data_class_generator.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/date_interval.h"
#include "gamedata/requirements/requirement_kinds.h"
#include "gamedata/requirements/requirements_factory.h"
#include "services/core/services_manager.h"

namespace game::events {
namespace {

// The online-date requirements of a list, as `DateInterval` reads them.
struct DatedBound {
    // Both pointers are borrowed from the list and the factory given to `DatedBounds`, so a bound
    // must not outlive either.
    const gamedata::OnlineDateRequirement* requirement;
    gamedata::RequirementsFactory* factory;
    gamedata::ComparisonOperation RequirementOperation() const {
        return requirement->RequirementOperation();
    }
    int64_t Value() const { return requirement->Value(*factory); }
};

// Keeps the order of the list and skips requirements of other kinds. An empty result tells
// `InitTimer` that no dates govern the item.
std::vector<DatedBound> DatedBounds(const gamedata::RequirementList& requirements,
                                    gamedata::RequirementsFactory* factory) {
    std::vector<DatedBound> bounds;
    for (const auto& requirement : requirements) {
        if (const auto* dated =
                dynamic_cast<const gamedata::OnlineDateRequirement*>(requirement.get()))
            bounds.push_back({dated, factory});
    }
    return bounds;
}

}  // namespace

RollingItem::RollingItem(std::string id, int32_t priority, int32_t weight,
                         std::string archetypeGroup,
                         std::shared_ptr<gamedata::RequirementsFactory> requirementsFactory)
    : _requirementsFactory(std::move(requirementsFactory)),
      _id(std::move(id)),
      _priority(priority),
      _weight(weight),
      _archetypeGroup(std::move(archetypeGroup)) {}

// The sign gives the order: priority 2 against 5 yields -3, so the lower number sorts first. The
// difference of two priorities has to fit in 32 bits.
int32_t RollingItem::CompareTo(const RollingItem* other) {
    if (other == this) return 0;
    if (!other) return 1;
    return _priority - other->_priority;
}

void RollingItem::InitTimer(int32_t durationHours, int32_t startHour,
                            const gamedata::RequirementList* requirements) {
    // Kept even when dates or a permanent timer win below, so this value alone does not tell which
    // kind of timer the item got.
    DurationHours = durationHours;
    // Without an explicit list the item's own requirements decide, so one added after this call
    // has no effect on the timer's kind.
    const gamedata::RequirementList& list = requirements ? *requirements : _requirements;
    // Dates take precedence over the duration: 24 hours with a dated requirement gives a live
    // timer, 24 without one a loop, and 0 without one a permanent timer.
    if (const auto bounds = DatedBounds(list, _requirementsFactory.get()); !bounds.empty()) {
        const auto interval =
            gamedata::DateInterval::GetDateInterval(bounds, "rolling item: " + _id);
        _timer = engine::Owned<RollingTimer>(
            engine::New<LiveTimer>(interval.StartDate(), interval.EndDate()));
    } else if (durationHours < 1) {
        _timer = engine::Owned<RollingTimer>(engine::New<PermanentTimer>());
    } else {
        _timer = engine::Owned<RollingTimer>(engine::New<LoopTimer>(_id, startHour, durationHours));
    }
}

// Shared pointers compare by address, so the same object is refused the second time, while two
// separately built requirements with equal content both enter the list.
bool RollingItem::AddRequirement(const std::shared_ptr<gamedata::IRequirement>& requirement) {
    return AddIfMissing(_requirements, requirement);
}

bool RollingItem::AddRequirement(const gamedata::RequirementList& requirements) {
    bool all = true;
    // The call stands left of `&&` so that it runs for every element; the other way round, the
    // first refusal would stop the rest from being added. An empty list answers true.
    for (const auto& requirement : requirements) all = AddRequirement(requirement) && all;
    return all;
}

// With no factory to evaluate them, the requirements count as met, whatever the list holds.
bool RollingItem::AreRequirementsMet() {
    return _requirementsFactory ? _requirementsFactory->IsValid(_requirements) : true;
}

bool RollingItem::IsTimerFinished() { return _timer && _timer->IsFinished(); }

// Availability counts as well as the clock: an item whose requirements fail is not in progress
// even inside its window. `IsTimerFinished` looks at the timer alone, so both can be false at
// once.
bool RollingItem::IsInProgress() { return _timer && IsAvailable() && _timer->IsInProgress(); }

void RollingItem::ResetAllSavedData() {
    if (auto* loop = dynamic_cast<LoopTimer*>(_timer.Get())) loop->ResetSavedData();
}

// The test for an empty group keeps ungrouped items with different ids from all counting as
// similar to one another.
bool RollingItem::IsSimilar(const RollingItem* other) const {
    if (!other) return false;
    if (_id == other->_id) return true;
    return !_archetypeGroup.empty() && _archetypeGroup == other->_archetypeGroup;
}

// ---- The manager --------------------------------------------------------------------------------

void RollingItemsManager::Init(std::shared_ptr<gamedata::SlotDataGenerator> slotDataGenerator,
                               std::shared_ptr<gamedata::RequirementsFactory> requirementsFactory) {
    _slotDataGenerator = std::move(slotDataGenerator);
    _requirementsFactory = std::move(requirementsFactory);
    // Comes last because the pass reads both members stored above.
    InitRollingItems();
}

bool RollingItemsManager::TryGetEventItemById(const std::string& id,
                                              gamedata::SerializeGameEventItem& row) {
    // Cleared before the lookups so that each failing return leaves an empty row instead of the
    // caller's earlier content.
    row = {};
    const auto data = gamedata::GameDataLoader::GetGameData();
    if (!data) return false;
    const auto& rows = data->GameEventConfig().GameEventDictionary();
    const auto found = rows.find(id);
    if (found == rows.end()) return false;
    row = found->second;
    return true;
}

bool RollingItemsManager::TryGetSpecialOfferById(const std::string& id,
                                                 gamedata::SpecialOfferData& offer) {
    offer = {};
    const auto data = gamedata::GameDataLoader::GetGameData();
    if (!data) return false;
    const auto& offers = data->SpecialOfferConfig().SpecialOffers();
    const auto found = offers.find(id);
    if (found == offers.end()) return false;
    offer = found->second;
    return true;
}

void RollingItemsManager::InitRollingItems() {
    // Without a generator there are no slots to walk, and the items keep whatever timers they had.
    if (!_slotDataGenerator) return;
    for (const auto& slot : _slotDataGenerator->SlotsSpecialEventsDescriptor().Slots()) {
        for (const auto& item : slot->RollingItems()) {
            gamedata::SerializeGameEventItem row;
            gamedata::SpecialOfferData offer;
            std::string requirementId;
            int32_t hours = 0;
            // The event table is asked first, so an id found in both tables is set up as an event.
            if (TryGetEventItemById(item->ID(), row)) {
                requirementId = row.REQUIREMENT_START;
                hours = row.TIMER;
            } else if (TryGetSpecialOfferById(item->ID(), offer)) {
                requirementId = offer.RequirementId();
                hours = offer.ShowDuration();
            } else {
                // An item that matches neither table gets no requirement and no timer here.
                continue;
            }
            if (!requirementId.empty() && _requirementsFactory)
                item->AddRequirement(_requirementsFactory->GetRequirement(requirementId));
            // Must follow `AddRequirement`: no list is passed, so the timer looks for dates in the
            // item's own list. The start hour matters only if a loop timer results.
            item->InitTimer(hours, slot->StartHour());
        }
    }
}

// ---- The controller -----------------------------------------------------------------------------

void RollingItemsManagerController::OnStart() {
    // A manager set beforehand is kept; one is made only when the reference is empty.
    if (!_rollingItemsManager) {
        auto& made = engine::New<RollingItemsManager>();
        made.SetName("RollingItemsManager");
        made.SetOwner(this);
        _rollingItemsManager = engine::Ref<RollingItemsManager>(&made);
    }
    // Runs before any `InitParser`, so parsers meet items whose requirements and timers are
    // already set up.
    _rollingItemsManager->Init(
        gamedata::DataClassGenerator::GetDataGenerator<gamedata::SlotDataGenerator>(),
        gamedata::RequirementsFactory::Current());
    SetIsStarted(true);
    for (const engine::Ref<engine::Component>& listed : _managers) {
        // A path names an object, whose first component is its transform: the parser is the
        // first of its components that is one.
        engine::Ref<engine::Component> object = listed;
        // The listed component is tried first, then the other components of its object; the first
        // parser found wins.
        auto* parser = dynamic_cast<IRollingItemsParser*>(object.Get());
        if (!parser && object) {
            for (engine::Component* component : object->GetSceneObject().Components()) {
                if ((parser = dynamic_cast<IRollingItemsParser*>(component))) {
                    object = engine::Ref<engine::Component>(component);
                    break;
                }
            }
        }
        if (!parser) continue;
        // The two lists grow together, so one index means the same parser in both; `OnDestroyed`
        // relies on that.
        _parsers.push_back(parser);
        _parserObjects.push_back(object);
        parser->InitParser(*_rollingItemsManager);
    }
    // A separate loop, so that no routine starts from here before all parsers have been
    // initialised.
    for (const auto& object : _parserObjects) _routines.push_back(RunParser(this, object, true));
}

// Starts one extra pass per parser beside the looping routines, which go on as before.
void RollingItemsManagerController::ForceParserUpdate() {
    for (const auto& object : _parserObjects) _routines.push_back(RunParser(this, object, false));
}

engine::Routine RollingItemsManagerController::RunParser(RollingItemsManagerController*,
                                                         engine::Ref<engine::Component> parser,
                                                         bool loop) {
    // Looked up again from the reference, which the routine holds by value; if it is empty, the
    // cast gives null and the routine ends at once.
    auto* found = dynamic_cast<IRollingItemsParser*>(parser.Get());
    if (!found) co_return;
    co_await found->OnParserUpdate(loop);
}

void RollingItemsManagerController::OnDestroyed() {
    for (size_t i = 0; i < _parsers.size(); ++i) {
        // The reference is tested before the raw pointer is used, because the raw pointer cannot
        // show that its object is gone.
        if (_parserObjects[i]) _parsers[i]->OnParserDestroy();
    }
    _parsers.clear();
    _parserObjects.clear();
    AMonoManager::OnDestroyed();
}

// ---- Inventory requirement ----------------------------------------------------------------------

bool UserInventoryRequirement::AddRequiredItem(const std::string& resourceId, int32_t quantity) {
    return _requiredItems.emplace(resourceId, quantity).second;
}

// Owning exactly the quantity is enough: 5 of 5 passes, 4 of 5 fails. A resource missing from the
// inventory fails even for a quantity of 0. Without an inventory service nothing counts as owned,
// so only an empty list of required items holds.
bool UserInventoryRequirement::AreRequirementsMet() {
    std::map<std::string, int32_t> owned;
    if (auto* inventory = pellwick::services::ServicesManager::Instance()
                              .GetService<pellwick::data::inventory::PlayerInventoryService>()) {
        for (const auto& item : inventory->Inventory()) owned[item.resourceId] = item.quantity;
    }
    for (const auto& [id, quantity] : _requiredItems) {
        const auto found = owned.find(id);
        if (found == owned.end() || found->second < quantity) return false;
    }
    return true;
}

REGISTER_TYPE(RollingItemsManager, engine::Object) {
    type.FullName("Game.Events.RollingItemsManager");
}

REGISTER_TYPE(RollingItemsManagerController, AMonoManager) {
    type.FullName("Game.Events.RollingItemsManagerController");
    // Both fields may stay unset: an empty list starts no parser, and `OnStart` makes a missing
    // manager.
    type.Field("_managers", &RollingItemsManagerController::_managers, engine::Optional);
    type.Field("_rollingItemsManager", &RollingItemsManagerController::_rollingItemsManager,
               engine::Optional);
}

}  // namespace game::events
