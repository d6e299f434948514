/*
 * Checks where a gadget picker takes its gadgets from. One filtered picker is kept through a
 * manager's life, a restart and the manager's destruction, and must follow whichever source is
 * current each time it is asked. The catalogue it is handed holds no gadgets, so an empty list
 * shows that the picker has fallen back to it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gadgets/gadget_catalogue.h"
#include "gadgets/gadgets_fixture.h"
#include "race/simulation/modifiers/gadget_modifiers.h"

namespace game {
namespace {

using deterministic::CategoryFilter;
using deterministic::GadgetPicker;

std::vector<std::string> StringIds(const std::vector<std::shared_ptr<Equipment>>& gadgets) {
    std::vector<std::string> ids;
    for (const auto& gadget : gadgets) ids.push_back(gadget->UniqueStringId());
    return ids;
}

class GadgetPickerTest : public testing::GadgetsTest {};

TEST_F(GadgetPickerTest, ListsTheGadgetsOfTheGamesEquipmentManager) {
    Grant({{"gadget_gills", 1}, {"gadget_rocket", 1}});
    // What the picker was handed stands in only while the game has no equipment manager.
    const auto handed = std::make_shared<GadgetCatalogue>();
    GadgetPicker water(
        {std::make_shared<CategoryFilter>(gamedata::ComparisonOperation::Equal, "water")});
    water.SetEquipmentManager(handed);
    EXPECT_EQ(StringIds(water.GetAllConcernGadgets()), std::vector<std::string>{"gadget_gills"});
    EXPECT_EQ(StringIds(water.GetAvailableConcernGadgets()),
              std::vector<std::string>{"gadget_gills"});
    // A picker built without filters lets every gadget through, so its count equals the manager's.
    GadgetPicker all;
    EXPECT_EQ(all.GetAllConcernGadgets().size(), gadgets->GetAll().size());

    RestartGame();
    EXPECT_EQ(StringIds(water.GetAllConcernGadgets()), std::vector<std::string>{"gadget_gills"})
        << "the new manager's";
    // The fixture's `gadgets` pointer must not be used after this line.
    engine::Object::DestroyImmediate(&gadgets->GetSceneObject());
    EXPECT_TRUE(water.GetAllConcernGadgets().empty()) << "the handed one, once the manager is gone";
}

}  // namespace
}  // namespace game
