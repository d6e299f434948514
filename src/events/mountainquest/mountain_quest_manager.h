#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/managers/manager.h"
#include "engine/reflect/reflect.h"
#include "gamedata/requirements/requirement.h"

namespace game::gamedata {
class RequirementsFactory;
}

namespace game::events {

/// Keeps what the mountain quest needs beyond its event: the footprint count the player last
/// saw the gauge climb to, and the chapters of the quest, each a requirement of the game data
/// ("requirements_winter2024_event_chapter" + n, from 1 without gaps). The chapters are read
/// once, when the manager starts. A plain manager. Main thread only.
class MountainQuestManager : public VIZORManager {
public:
    static constexpr const char* LAST_SEEN_FOOTPRINT = "mountain_quest.last_seen_footprint";
    static constexpr const char* CURRENT_FOOTPRINT = "currency_footprint";
    static constexpr const char* CHAPTER_REQUIREMENT_BASE_ID =
        "requirements_winter2024_event_chapter";
    static constexpr const char* LOG_EMITTER = "MountainQuestManager";

    MountainQuestManager();
    int32_t Priority() const override { return 0; }

    /// The started manager, or none.
    static MountainQuestManager* Instance();

    int32_t LastSeenFootprint() const;
    void SetLastSeenFootprint(int32_t value);
    int32_t CurrentFootprint() const;
    /// The player has now seen every footprint earned.
    void RefreshLastSeenFootprint() { SetLastSeenFootprint(CurrentFootprint()); }
    /// The first chapter, from 1, whose requirements hold; 0 when none does.
    int32_t GetCurrentChapterIndex();
    size_t ChapterCount() const { return _chapterRequirements.size(); }

    /// Reads the chapters from `factory` (the loaded game's by default).
    void LoadChapters(std::shared_ptr<gamedata::RequirementsFactory> factory);

protected:
    void OnStart() override;

private:
    REFLECT(MountainQuestManager);

    std::shared_ptr<gamedata::RequirementsFactory> _requirementsFactory;
    std::vector<gamedata::RequirementList> _chapterRequirements;
};

}  // namespace game::events
