/*
 * Keeps the finished steps in one record shared by the whole process, read from the data cache on
 * first use and written back only by Save or ClearAll. Every read and mark goes through Item,
 * which does the lazy load; Save does not, so it belongs after a call that has loaded.
 */
#include "shell/tutorial/tutorial_inventory.h"

#include <algorithm>
#include <memory>

#include "core/data/game_services.h"
#include "data/cloud/data_cache.h"
#include "engine/reflect/type_registry.h"

namespace game::tutorial::data {

REGISTER_TYPE(TutorialSectionData) {
    type.Field("tutorialSectionId", &TutorialSectionData::tutorialSectionId);
    type.Field("tutorialStepsDone", &TutorialSectionData::tutorialStepsDone);
}

REGISTER_TYPE(TutorialInventoryItem) {
    type.Field("stepsDoneBySectionId", &TutorialInventoryItem::stepsDoneBySectionId);
}

namespace {

TutorialInventoryItem _tutorialInventoryItemLoaded;
// Tells a loaded but empty record from one not read yet.
bool _hasBeenLoad = false;

}  // namespace

// The pointer leads into the record itself, so adding a section or reloading can leave it
// dangling.
const std::vector<std::string>* TutorialInventoryItem::TryGetValue(
    const std::string& sectionId) const {
    for (const TutorialSectionData& section : stepsDoneBySectionId) {
        if (section.tutorialSectionId == sectionId) return &section.tutorialStepsDone;
    }
    return nullptr;
}

std::vector<std::string>* TutorialInventoryItem::TryGetValue(const std::string& sectionId) {
    return const_cast<std::vector<std::string>*>(
        static_cast<const TutorialInventoryItem*>(this)->TryGetValue(sectionId));
}

// The record is emptied first, so a missing cache or entry gives an empty one, which then stands
// until Load or Forget.
void TutorialInventory::Load() {
    _tutorialInventoryItemLoaded = {};
    if (auto* cache = GameServices::DataCache()) {
        if (const auto stored = cache->GetObject<TutorialInventoryItem>(TUTORIAL_INVENTORY))
            _tutorialInventoryItemLoaded = *stored;
    }
    _hasBeenLoad = true;
}

void TutorialInventory::Save() {
    auto* cache = GameServices::DataCache();
    if (!cache) return;
    // Hands over a copy, so later marks do not reach what was stored.
    cache->SetObject(TUTORIAL_INVENTORY,
                     std::make_shared<TutorialInventoryItem>(_tutorialInventoryItemLoaded),
                     /*saveOnline=*/true, /*wrapInCacheObject=*/true, /*saveNow=*/false);
}

bool TutorialInventory::IsStepDone(const std::string& sectionId, const std::string& stepId) {
    const auto* steps = Loaded().TryGetValue(sectionId);
    return steps && std::find(steps->begin(), steps->end(), stepId) != steps->end();
}

void TutorialInventory::MarkStepAsDone(const std::string& sectionId, const std::string& stepId) {
    auto* steps = Item().TryGetValue(sectionId);
    if (!steps) {
        _tutorialInventoryItemLoaded.stepsDoneBySectionId.push_back({sectionId, {stepId}});
        return;
    }
    if (std::find(steps->begin(), steps->end(), stepId) == steps->end()) steps->push_back(stepId);
}

// The section's entry stays even when its last step goes, so its list can be empty rather than
// null.
void TutorialInventory::MarkStepAsUnDone(const std::string& sectionId, const std::string& stepId) {
    if (auto* steps = Item().TryGetValue(sectionId))
        steps->erase(std::remove(steps->begin(), steps->end(), stepId), steps->end());
}

void TutorialInventory::ClearAll() {
    _tutorialInventoryItemLoaded = {};
    // Counts as loaded, or the next use would read the store again.
    _hasBeenLoad = true;
    Save();
}

const TutorialInventoryItem& TutorialInventory::Loaded() { return Item(); }

void TutorialInventory::Forget() {
    _tutorialInventoryItemLoaded = {};
    _hasBeenLoad = false;
}

TutorialInventoryItem& TutorialInventory::Item() {
    if (!_hasBeenLoad) Load();
    return _tutorialInventoryItemLoaded;
}

}  // namespace game::tutorial::data
