// The mountain quest's own bookkeeping: the footprints last seen on its gauge, kept with the
// inventory over restarts, and its chapters, read from the game data's requirements.
#include "events/mountainquest/mountain_quest_manager.h"

#include <gtest/gtest.h>

#include "events_fixture.h"
#include "gamedata/gamedata_fixture.h"
#include "gamedata/requirements/requirements_factory.h"

namespace game::events {
namespace {

/// Requirement rows as the game data's table: each chapter asks for trophies.
std::shared_ptr<gamedata::RequirementsFactory> Chapters(
    const std::vector<std::pair<int, int>>& trophiesByChapter,
    std::unique_ptr<gamedata::BalancingLoader>& loader) {
    std::string rows = "[";
    for (const auto& [chapter, trophies] : trophiesByChapter) {
        if (rows.size() > 1) rows += ",";
        rows += R"({"REQUIREMENT_ID":"requirements_winter2024_event_chapter)" +
                std::to_string(chapter) + R"(","REQUIREMENT_TYPE":"Trophies","OPERATION":">=",)" +
                R"("REQUIREMENT_VALUE":")" + std::to_string(trophies) + R"(","ADDITIONAL_VALUE":""})";
    }
    rows += "]";
    auto factory = std::make_shared<gamedata::RequirementsFactory>();
    loader = std::make_unique<gamedata::BalancingLoader>(
        std::vector<std::shared_ptr<gamedata::DataClassGenerator>>{factory});
    loader->Start(gamedata::testing::ShippedDocument({{"game_data.REQUIREMENTS", rows}}));
    return factory;
}

class MountainQuestTest : public testing::EventsTest {
protected:
    MountainQuestManager quest;
    std::unique_ptr<gamedata::BalancingLoader> loader;
};

TEST_F(MountainQuestTest, TheCurrentChapterIsTheFirstWhoseRequirementsHold) {
    const struct {
        std::vector<std::pair<int, int>> chapters;
        size_t count;
        int32_t current;
    } cases[] = {
        {{{1, 1000}, {2, 0}, {3, 0}}, 3, 2},
        {{{1, 1000}, {2, 1000}, {3, 1000}}, 3, 0},
        // Chapters are numbered without gaps: one missing ends them.
        {{{1, 1000}, {3, 0}}, 1, 0},
        {{}, 0, 0},
    };
    for (const auto& c : cases) {
        quest.LoadChapters(Chapters(c.chapters, loader));
        EXPECT_EQ(quest.ChapterCount(), c.count) << c.chapters.size();
        EXPECT_EQ(quest.GetCurrentChapterIndex(), c.current) << c.chapters.size();
    }
}

TEST_F(MountainQuestTest, TheLastSeenFootprintsFollowTheInventoryOverARestart) {
    EXPECT_EQ(quest.LastSeenFootprint(), 0);
    Grant({{MountainQuestManager::CURRENT_FOOTPRINT, 130}});
    EXPECT_EQ(quest.CurrentFootprint(), 130);
    quest.SetLastSeenFootprint(40);
    EXPECT_EQ(quest.LastSeenFootprint(), 40);
    RestartAll();
    EXPECT_EQ(quest.LastSeenFootprint(), 40);
    quest.RefreshLastSeenFootprint();
    EXPECT_EQ(quest.LastSeenFootprint(), 130);
}

}  // namespace
}  // namespace game::events
