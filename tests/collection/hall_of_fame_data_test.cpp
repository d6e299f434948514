// The hall of fame's section of the balancing document as the game-data loader reads it: its
// three tables grouped by frame and by gallery.
#include <gtest/gtest.h>

#include "gamedata/balancing_check.h"
#include "gamedata/gamedata_fixture.h"
#include "gamedata/tables/hall_of_fame_tables.h"

namespace game::testing {
namespace {

using gamedata::testing::LoadedGameData;
using gamedata::testing::ShippedDocument;

// Keeps the order of the items, so a comparison also checks table order. A null id becomes the
// text "null" instead of being dereferenced or dropped.
std::vector<std::string> Ids(const std::vector<gamedata::SerializedFrameItem>& items) {
    std::vector<std::string> ids;
    for (const auto& item : items) ids.push_back(item.ITEM_ID.value_or("null"));
    return ids;
}

TEST(HallOfFameData, TheShippedTablesGroupEveryFrameUnderItsGallery) {
    // The loading is done by this object, and the section is then read through a static accessor,
    // so it has to be created first and stay in scope while the configuration is used.
    LoadedGameData data(ShippedDocument());
    const auto hall = gamedata::GameDataLoader::HallOfFameData();
    ASSERT_NE(hall, nullptr);
    const gamedata::FrameConfig& config = hall->FrameConfig();
    ASSERT_EQ(config.Galleries.size(), 2u);
    for (const auto& gallery : config.Galleries) {
        // Asserted because the next line reads the pool with at, which needs the key to be
        // present.
        ASSERT_TRUE(config.FramePools.contains(*gallery.GALLERY_ID)) << *gallery.GALLERY_ID;
        for (const auto& frame : config.FramePools.at(*gallery.GALLERY_ID))
            EXPECT_FALSE(config.FrameItemPools.at(*frame.FRAME_ID).empty()) << *frame.FRAME_ID;
    }
}

TEST(HallOfFameData, RowsArePooledByTheirKeysInTableOrderAndNullKeysAreLeftOut) {
    // The rows mix the cases: g1 appears twice, g_empty has no frames, f_loose has a null gallery,
    // and the items of f1 are separated by rows of other frames.
    LoadedGameData data(ShippedDocument(
        {{"hall_of_fame.GALLERIES",
          R"([{"GALLERY_ID":"g1","VIEW_ORDER":2},{"GALLERY_ID":"g1","VIEW_ORDER":1},
              {"GALLERY_ID":"g_empty"}])"},
         {"hall_of_fame.FRAMES",
          R"([{"FRAME_ID":"f1","GALLERY_ID":"g1"},{"FRAME_ID":"f_loose","GALLERY_ID":null},
              {"FRAME_ID":"f2","GALLERY_ID":"g1"}])"},
         {"hall_of_fame.FRAME_ITEMS",
          R"([{"FRAME_ID":"f1","ITEM_ID":"a"},{"FRAME_ID":"f2","ITEM_ID":"b"},
              {"FRAME_ID":null,"ITEM_ID":"c"},{"FRAME_ID":"f1","ITEM_ID":"d"},
              {"FRAME_ID":"","ITEM_ID":"e"}])"}}));
    const gamedata::FrameConfig& config = gamedata::GameDataLoader::HallOfFameData()->FrameConfig();
    EXPECT_EQ(config.Frames.size(), 3u) << "a frame without gallery is still listed";
    EXPECT_EQ(config.Galleries.size(), 3u) << "both rows of g1";
    // Pools are made from the frame rows and not from the gallery rows. f_loose has no key to be
    // pooled under, and g_empty is named by no frame, so g1 is the only pool.
    ASSERT_EQ(config.FramePools.size(), 1u);
    EXPECT_EQ(config.FramePools.at("g1").size(), 2u);
    EXPECT_FALSE(config.FramePools.contains("g_empty"));
    // Items a and d come together although two rows stand between them, and in the order of the
    // table.
    EXPECT_EQ(Ids(config.FrameItemPools.at("f1")), (std::vector<std::string>{"a", "d"}));
    EXPECT_EQ(Ids(config.FrameItemPools.at("")), (std::vector<std::string>{"e"}));
    // The pools belong to f1, f2 and the frame of item e. Item c has a null frame and is in none
    // of them.
    EXPECT_EQ(config.FrameItemPools.size(), 3u);
}

TEST(HallOfFameData, EmptyTablesGiveEmptyPools) {
    LoadedGameData data(ShippedDocument({{"hall_of_fame.GALLERIES", "[]"},
                                         {"hall_of_fame.FRAMES", "[]"},
                                         {"hall_of_fame.FRAME_ITEMS", "[]"}}));
    // The section is dereferenced without a check: tables without rows still give a configuration,
    // only one with nothing in it.
    const gamedata::FrameConfig& config = gamedata::GameDataLoader::HallOfFameData()->FrameConfig();
    EXPECT_TRUE(config.Frames.empty());
    EXPECT_TRUE(config.Galleries.empty());
    EXPECT_TRUE(config.FramePools.empty());
    EXPECT_TRUE(config.FrameItemPools.empty());
}

TEST(HallOfFameData, NegativeRewardsAreRefusedNamingTheirTableRowAndColumn) {
    // The check takes the document itself and returns its findings as a list, so no game data has
    // to be loaded. The first row, with 5, is the valid counterpart to the second, with -5.
    const auto refused = gamedata::CheckBalancing(
        ShippedDocument(
            {{"hall_of_fame.FRAME_ITEMS",
              R"([{"FRAME_ID":"diorama_picnic","ITEM_ID":"emoji_smile",
                               "REVEAL_REWARD_QUANTITY":5},
                              {"FRAME_ID":"diorama_picnic","ITEM_ID":"skin_sunny",
                               "REVEAL_REWARD_QUANTITY":-5}])"}}),
        gamedata::BalancingSections());
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].table, "hall_of_fame/FRAME_ITEMS");
    // Rows are counted from 1: the second row is reported as 2.
    EXPECT_EQ(refused[0].row, 2u);
    EXPECT_EQ(refused[0].column, "REVEAL_REWARD_QUANTITY");
}

}  // namespace
}  // namespace game::testing
