/*
 * Tracks a quest's progress from two footprint counts held in the inventory and from an ordered
 * list of chapter requirements. OnStart loads that list once through LoadChapters.
 * GetCurrentChapterIndex tests it afresh at every call, so no chapter number is stored.
 */
#include "events/mountainquest/mountain_quest_manager.h"

#include <string>

#include "core/managers/game_manager.h"
#include "core/managers/plain_managers.h"
#include "core/managers/running_manager.h"
#include "engine/reflect/type_registry.h"
#include "events/core/game_event_services.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/inventory_manager.h"

namespace game::events {

QUORVANE_PLAIN_MANAGER(MountainQuestManager);

MountainQuestManager::MountainQuestManager() : VIZORManager("MountainQuestManager") {
    AddManagerDependency<InventoryManager>();
}

MountainQuestManager* MountainQuestManager::Instance() {
    return RunningManager<MountainQuestManager>();
}

int32_t MountainQuestManager::LastSeenFootprint() const {
    return detail::Inventory().GetQuantity(LAST_SEEN_FOOTPRINT);
}

void MountainQuestManager::SetLastSeenFootprint(int32_t value) {
    detail::Inventory().SetQuantity(LAST_SEEN_FOOTPRINT, value);
}

int32_t MountainQuestManager::CurrentFootprint() const {
    return detail::Inventory().GetQuantity(CURRENT_FOOTPRINT);
}

void MountainQuestManager::LoadChapters(std::shared_ptr<gamedata::RequirementsFactory> factory) {
    _requirementsFactory = std::move(factory);
    _chapterRequirements.clear();
    // Without a factory the list stays empty and GetCurrentChapterIndex answers 0.
    if (!_requirementsFactory) return;
    // A chapter that the game data does not configure answers the shared always-true list:
    // the chapters end before it.
    const gamedata::RequirementList& unset = gamedata::AlwaysTrueRequirement::DefaultAsList();
    for (int32_t chapter = 1;; ++chapter) {
        const auto& requirements = _requirementsFactory->GetRequirement(
            CHAPTER_REQUIREMENT_BASE_ID + std::to_string(chapter));
        // Compares addresses, not contents, so the variable must stay a reference: a copy would
        // never match and the loop would not end.
        if (&requirements == &unset) break;
        _chapterRequirements.push_back(requirements);
    }
}

// Tests the chapters in order and stops at the first that holds. With three chapters of which the
// second and third hold, i is 1 and the answer is 2.
int32_t MountainQuestManager::GetCurrentChapterIndex() {
    if (!_requirementsFactory) return 0;
    for (size_t i = 0; i < _chapterRequirements.size(); ++i)
        if (_requirementsFactory->IsValid(_chapterRequirements[i])) return int32_t(i + 1);
    return 0;
}

void MountainQuestManager::OnStart() {
    SetIsStarted(true);
    LoadChapters(gamedata::RequirementsFactory::Current());
}

REGISTER_TYPE(MountainQuestManager, VIZORManager) {
    type.FullName("Game.Events.MountainQuestManager");
}

}  // namespace game::events
