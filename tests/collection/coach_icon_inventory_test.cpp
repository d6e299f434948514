// The coach icon inventory on the shipped COACH_ICON table: what the player owns, what grants
// add, and the icons that computer-driven players show.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "collection/coach_icons/coach_icon_data_generator.h"
#include "collection/coach_icons/coach_icon_inventory_manager.h"
#include "engine/time/random.h"
#include "gamedata/gamedata_fixture.h"
#include "inventory/inventory_fixture.h"
#include "social/ui/screen_helpers.h"

namespace game::testing {
namespace {

// Runs the icon inventory on the loaded balancing table and compares what it reports with what was
// granted. Load parses the table, with a test's edits if any, and only then creates and starts the
// manager, which needs that data. It is called by each test and not by SetUp, so a test can grant
// items before the manager exists. The remaining tests draw icons for computer players and check
// names taken from profiles.
class CoachIconInventoryTest : public TypedInventoryTest {
protected:
    void Load(std::vector<std::pair<std::string, std::string>> edits = {}) {
        generator = std::make_shared<CoachIconDataGenerator>();
        data = std::make_unique<gamedata::BalancingLoader>(
            std::vector<std::shared_ptr<gamedata::DataClassGenerator>>{
                std::make_shared<gamedata::RequirementsFactory>(), generator});
        // The edits replace whole tables by name, so a test that passes its own COACH_ICON rows
        // sees only those icons.
        data->Start(gamedata::testing::ShippedDocument(edits));
        icons = &engine::New<CoachIconInventoryManager>();
        gameManager->RegisterManager(*icons);
        icons->DoStart();
    }
    void TearDown() override {
        // The pointer is null if a test never reached the manager's creation. The manager is
        // stopped before the data and the base fixture go.
        if (icons) {
            icons->DoDestroy();
            engine::Object::DestroyImmediate(icons);
        }
        data.reset();
        TypedInventoryTest::TearDown();
    }

    std::shared_ptr<CoachIconDataGenerator> generator;
    std::unique_ptr<gamedata::BalancingLoader> data;
    CoachIconInventoryManager* icons = nullptr;
};

// A friend's profile may name any icon: one the game does not know is shown as the first default
// icon, never looked up as it stands.
TEST_F(CoachIconInventoryTest, AProfilesUnknownIconIsShownAsTheDefaultOne) {
    Load();
    // The right prefix is not enough, as "coachicon_../../x" shows: the whole id must be known. An
    // empty or missing icon is a different case and gives an empty string, not the default icon.
    const std::pair<std::optional<std::string>, std::string> shown[] = {
        {"coachicon_star", "coachicon_star"},
        {"coachicon_base_tongue", "coachicon_base_tongue"},
        {"../../x", "coachicon_base_happy"},
        {"coachicon_../../x", "coachicon_base_happy"},
        {"coachicon_unknown", "coachicon_base_happy"},
        {"", ""},
        {std::nullopt, ""},
    };
    for (const auto& [icon, expected] : shown)
        EXPECT_EQ(social::screens::CoachIcon(icon), expected) << icon.value_or("(none)");
}

TEST_F(CoachIconInventoryTest, IconsHeldAtStartAreOwnedAndGrantsAddOnlyTableIconsOnce) {
    // Granted before the manager starts, so it cannot learn of this icon from a change and has to
    // read the items already held.
    Grant({{"coachicon_star", 1}});
    Load();
    EXPECT_EQ(icons->TotalCoachIcons(), 4);
    EXPECT_EQ(icons->GetAllOwned(), (std::vector<std::string>{"coachicon_star"}));
    EXPECT_EQ(icons->GetAllNotOwned(),
              (std::vector<std::string>{"coachicon_whistle", "coachicon_crown",
                                        "coachicon_icon_friends"}));

    // Three cases in one grant: crown is new, star is already owned and unknown is not in the
    // table. Only crown moves from one list to the other, so the two lists still add up to the 4
    // icons of the table.
    Grant({{"coachicon_crown", 1}, {"coachicon_star", 1}, {"coachicon_unknown", 1}});
    EXPECT_TRUE(icons->IsOwned("coachicon_crown"));
    EXPECT_EQ(icons->GetAllOwned(),
              (std::vector<std::string>{"coachicon_star", "coachicon_crown"}));
    EXPECT_EQ(icons->GetAllNotOwned(),
              (std::vector<std::string>{"coachicon_whistle", "coachicon_icon_friends"}));
    EXPECT_FALSE(icons->IsOwned("coachicon_unknown"));
    CoachIconData found;
    ASSERT_TRUE(icons->TryGetCoachIconById("coachicon_whistle", found));
    EXPECT_EQ(found.Weight, 10);
    EXPECT_FALSE(icons->TryGetCoachIconById("coachicon_unknown", found));
}

// Computer players show the icons the player could meet, each by its weight: below 300 trophies
// only the whistle, from 300 on all three; with no icon left, one of the default icons.
TEST_F(CoachIconInventoryTest, OpponentIconsFollowTheRequirementsAndWeights) {
    Load({{"game_data.COACH_ICON",
           R"([{"ITEM_ID":"coachicon_whistle","WEIGHT":1,"REQUIREMENTS":"","ADDRESSABLE":"a",
                "SHOW_REQUIREMENTS":""},
               {"ITEM_ID":"coachicon_star","WEIGHT":3,"REQUIREMENTS":"","ADDRESSABLE":"b",
                "SHOW_REQUIREMENTS":""},
               {"ITEM_ID":"coachicon_crown","WEIGHT":5,"REQUIREMENTS":"req_trophies_300",
                "ADDRESSABLE":"c","SHOW_REQUIREMENTS":""},
               {"ITEM_ID":"coachicon_none","WEIGHT":0,"REQUIREMENTS":"","ADDRESSABLE":"d",
                "SHOW_REQUIREMENTS":""}])"}});
    // A fixed seed makes the draws the same on every run.
    engine::Random::Seed(11);
    std::map<std::string, int> drawn;
    for (int i = 0; i < 4000; ++i) ++drawn[icons->GetRandomAvailableCoachIconIdForAi()];
    // The size is checked before the lookups below, because operator[] on a map adds the key it
    // does not find.
    EXPECT_EQ(drawn.size(), 2u) << "no crown below 300 trophies, no icon of weight 0";
    // The weights 1 and 3 add up to 4, so 4000 draws give about 1000 and 3000. The standard
    // deviation is about 27, which leaves the margin of 150 wide.
    EXPECT_NEAR(drawn["coachicon_whistle"], 1000, 150);
    EXPECT_NEAR(drawn["coachicon_star"], 3000, 150);

    Grant({{"currency_trophies", 300}});
    drawn.clear();
    // With 300 trophies the crown joins and the weights add up to 9: of 900 draws about 100 are
    // whistles, 300 stars and 500 crowns. The icon of weight 0 still never comes.
    for (int i = 0; i < 900; ++i) ++drawn[icons->GetRandomAvailableCoachIconIdForAi()];
    EXPECT_GT(drawn["coachicon_crown"], 0);
    EXPECT_EQ(drawn.size(), 3u);
}

TEST_F(CoachIconInventoryTest, WithNoIconToMeetOpponentsShowADefaultIcon) {
    Load({{"game_data.COACH_ICON",
           R"([{"ITEM_ID":"coachicon_crown","WEIGHT":5,"REQUIREMENTS":"req_trophies_300",
                "ADDRESSABLE":"c","SHOW_REQUIREMENTS":""}])"}});
    const auto& defaults = CoachIconInventoryManager::DEFAULT_PROFILE_COACH_ICON_IDS;
    for (int i = 0; i < 20; ++i) {
        // No trophies are granted, so the table's only icon stays out of reach. Several draws are
        // made, since any of the defaults may be returned.
        const std::string icon = icons->GetRandomAvailableCoachIconIdForAi();
        EXPECT_NE(std::find(defaults.begin(), defaults.end(), icon), defaults.end()) << icon;
    }
}

}  // namespace
}  // namespace game::testing
