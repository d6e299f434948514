/*
 * Splits the known coach icons into owned and not owned by the quantities in the inventory at
 * start, then follows inventory events to move newly granted ids across. The id map filled at
 * start decides which icons exist; grants of other ids are ignored. The same map feeds a weighted
 * draw that picks icons for opponents, offered to the AI profiles through a function registered
 * during static initialisation.
 */
#include "collection/coach_icons/coach_icon_inventory_manager.h"

#include "collection/coach_icons/coach_icon_data_generator.h"

#include "core/managers/plain_managers.h"

#include <algorithm>

#include "core/events/event_bus.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/random.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/inventory_events.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/resource_kinds.h"
#include "inventory/rewards/reward_model.h"
#include "race/opponents/ai_profiles.h"

namespace game {
namespace {

// An empty id means no condition. A requirement that cannot be checked because there is no factory
// counts as not met, which keeps its icon out of the draw.
bool RequirementHolds(const std::string& requirementId) {
    if (requirementId.empty()) return true;
    const auto factory = gamedata::RequirementsFactory::Current();
    return factory && factory->IsValid(requirementId);
}

events::EventBusScriptable* Bus() { return RunningManager<events::EventBusScriptable>(); }

}  // namespace

const std::vector<std::string> CoachIconInventoryManager::DEFAULT_PROFILE_COACH_ICON_IDS = {
    "coachicon_base_happy", "coachicon_base_hihi", "coachicon_base_smile", "coachicon_base_tongue"};

CoachIconInventoryManager* CoachIconInventoryManager::Instance() {
    return RunningManager<CoachIconInventoryManager>();
}

void CoachIconInventoryManager::OnStart() {
    // Everything is cleared first, so a repeated start rebuilds the lists instead of adding to
    // them.
    _resourceIdToCoachIconData.clear();
    _ownedCoachIconIds.clear();
    _notOwnedCoachIconIds.clear();
    InventoryManager* inventory = InventoryManager::Instance();
    if (const auto generator =
            gamedata::DataClassGenerator::GetDataGenerator<CoachIconDataGenerator>()) {
        for (const CoachIconData& icon : generator->CoachIconDatas()) {
            // The lists hold each icon once: an id listed twice keeps its first row.
            if (_resourceIdToCoachIconData.contains(icon.ItemID)) continue;
            _resourceIdToCoachIconData.insert_or_assign(icon.ItemID, icon);
            // Without an inventory each icon counts as held 0 times and lands in the not-owned
            // list.
            const int32_t held = inventory ? inventory->GetQuantity(icon.ItemID) : 0;
            (held < 1 ? _notOwnedCoachIconIds : _ownedCoachIconIds).push_back(icon.ItemID);
        }
    }
    // Subscribed after the map and lists are filled, because the handler checks each grant against
    // them.
    if (auto* bus = Bus())
        bus->GetEventBus().AddListener(this, &CoachIconInventoryManager::OnAfterInventoryAdd);
    SetIsStarted(true);
}

void CoachIconInventoryManager::OnAfterInventoryAdd(AfterInventoryAddEvent event) {
    if (!event.rewardModel) return;
    for (const ResourcePtr& resource : event.rewardModel->ServerResources) {
        // A reward can mix kinds of resource; the cast lets only coach icons through, and a null
        // entry fails it too.
        if (!dynamic_cast<const CoachIconInventoryResource*>(resource.get())) continue;
        const std::string& id = resource->ResourceId();
        // Keeps each id in exactly one list. If a reward holds the same new icon twice, the first
        // pass moves it to the owned list and the second stops here.
        if (!_resourceIdToCoachIconData.contains(id) || IsOwned(id)) continue;
        _ownedCoachIconIds.push_back(id);
        std::erase(_notOwnedCoachIconIds, id);
    }
}

void CoachIconInventoryManager::DoDestroy() {
    // The bus is looked up afresh, since it may already be gone when this manager is destroyed.
    if (auto* bus = Bus())
        bus->GetEventBus().RemoveListener(this, &CoachIconInventoryManager::OnAfterInventoryAdd);
}

bool CoachIconInventoryManager::IsOwned(const std::string& coachIconId) const {
    return std::find(_ownedCoachIconIds.begin(), _ownedCoachIconIds.end(), coachIconId) !=
           _ownedCoachIconIds.end();
}

// `data` is written only when the id is found.
bool CoachIconInventoryManager::TryGetCoachIconById(const std::string& resourceId,
                                                    CoachIconData& data) const {
    const auto found = _resourceIdToCoachIconData.find(resourceId);
    if (found == _resourceIdToCoachIconData.end()) return false;
    data = found->second;
    return true;
}

std::string CoachIconInventoryManager::GetDefaultCoachIcon() {
    const int count = static_cast<int>(DEFAULT_PROFILE_COACH_ICON_IDS.size());
    // Relies on the integer Range leaving out its upper bound: with the 4 default ids it must give
    // 0 to 3.
    return DEFAULT_PROFILE_COACH_ICON_IDS[static_cast<size_t>(engine::Random::Range(0, count))];
}

std::string CoachIconInventoryManager::GetRandomAvailableCoachIconIdForAi() const {
    // Each icon the player could meet enters the draw as many times as its weight.
    std::vector<const std::string*> candidates;
    for (const auto& [id, icon] : _resourceIdToCoachIconData) {
        // Both conditions must hold: the one for getting the icon and the one for showing it.
        if (!RequirementHolds(icon.Requirements) || !RequirementHolds(icon.ShowRequirements))
            continue;
        // Icons of weight 3 and 1 give four entries, so they are drawn with chances of 3/4 and
        // 1/4. A weight of 0 or less adds no entry, so such an icon is not drawn. The pointers
        // refer to ids inside the map, which must not change before the draw below.
        for (int32_t i = 0; i < icon.Weight; ++i) candidates.push_back(&icon.ItemID);
    }
    // Reached when no icon meets its requirements, and also when those that do have no positive
    // weight.
    if (candidates.empty()) return GetDefaultCoachIcon();
    const int count = static_cast<int>(candidates.size());
    return *candidates[static_cast<size_t>(engine::Random::Range(0, count))];
}

REGISTER_TYPE(CoachIconInventoryManager, VIZORManager) {
    type.FullName("Game.CoachIcon.Inventory.CoachIconInventoryManager");
}

QUORVANE_PLAIN_MANAGER(CoachIconInventoryManager);

namespace {

// Finds the manager at each call, because the function is registered during static initialisation,
// before the manager needs to exist.
std::string PickOpponentCoachIcon() {
    const CoachIconInventoryManager* icons = CoachIconInventoryManager::Instance();
    return icons ? icons->GetRandomAvailableCoachIconIdForAi() : std::string();
}

// Opponents wear the icons that the player could meet.
[[maybe_unused]] const bool opponentCoachIcons =
    (AiProfile::RegisterCoachIconPicker(&PickOpponentCoachIcon), true);

}  // namespace

}  // namespace game
