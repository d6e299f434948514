// The balancing document's skin rows and coach icons as their data generators keep them.
#include <gtest/gtest.h>

#include "collection/coach_icons/coach_icon_data_generator.h"
#include "collection/skins/skins_data_generator.h"
#include "gamedata/gamedata_fixture.h"

namespace game::testing {
namespace {

// Loads the shipped balancing document with one table replaced through the real loader, then reads
// what the skin and coach icon generators kept. The generators are shared with the loader, so once
// the constructor has run Start the tests can query them directly. The cases turn on duplicate
// ids, which the two generators settle in opposite ways.
struct Generators {
    std::shared_ptr<SkinsDataGenerator> skins = std::make_shared<SkinsDataGenerator>();
    std::shared_ptr<CoachIconDataGenerator> icons = std::make_shared<CoachIconDataGenerator>();
    gamedata::BalancingLoader loader;

    // Members are initialised in the order they are declared, so both generators exist before the
    // loader takes them; loader must stay last.
    explicit Generators(std::vector<std::pair<std::string, std::string>> edits)
        : loader({std::make_shared<gamedata::RequirementsFactory>(), skins, icons}) {
        loader.Start(gamedata::testing::ShippedDocument(edits));
    }
};

TEST(CollectionGenerators, ALaterSkinRowOfAnIdWinsTheMapAndAnInjectionReplacesTheFirstOnly) {
    Generators data({{"game_data.SKIN",
                      R"([{"SKIN_ID":"skin_a","WEIGHT":1},{"SKIN_ID":"skin_b","WEIGHT":2},
                          {"SKIN_ID":"skin_a","WEIGHT":3}])"}});
    ASSERT_EQ(data.skins->Skins().size(), 3u);
    EXPECT_EQ(data.skins->SkinsDictionary.at("skin_a").WEIGHT, 3);
    // The injection overwrites the map entry and the first row of that id: the weights 1, 2, 3
    // become 9, 2, 3.
    data.skins->InjectSkin({"skin_a", "", 9, "category_skins", ""});
    EXPECT_EQ(data.skins->SkinsDictionary.at("skin_a").WEIGHT, 9);
    EXPECT_EQ(data.skins->Skins()[0].WEIGHT, 9);
    EXPECT_EQ(data.skins->Skins()[2].WEIGHT, 3);
    data.skins->InjectSkin({"skin_new", "", 4, "", ""});
    EXPECT_EQ(data.skins->Skins().size(), 4u);
    EXPECT_EQ(data.skins->SkinsDictionary.at("skin_new").WEIGHT, 4);
}

TEST(CollectionGenerators, CoachIconsAreFoundByTheirExactIdTheFirstRowFirst) {
    Generators data({{"game_data.COACH_ICON",
                      R"([{"ITEM_ID":"coachicon_a","WEIGHT":1},{"ITEM_ID":"coachicon_b","WEIGHT":2},
                          {"ITEM_ID":"coachicon_a","WEIGHT":3}])"}});
    ASSERT_EQ(data.icons->CoachIconDatas().size(), 3u);
    gamedata::CoachIconData icon;
    // The first row answers, so the weight is 1 and not 3.
    ASSERT_TRUE(data.icons->TryGetCoachIconData("coachicon_a", icon));
    EXPECT_EQ(icon.Weight, 1);
    EXPECT_FALSE(data.icons->TryGetCoachIconData("COACHICON_A", icon));
    EXPECT_FALSE(data.icons->TryGetCoachIconData("coachicon_c", icon));
}

}  // namespace
}  // namespace game::testing
