/*
 * Checks that the level cheats keep a gadget within its rarity's range, even when the step is as
 * large as an int32_t allows. One cheat component names the gadget by id, and the level component
 * acts on that selection.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "devtools/cheats/gadget_cheats.h"
#include "engine/scene/scene_object.h"
#include "gadgets/gadgets_fixture.h"

namespace game::testing {
namespace {

using equipments::cheats::GadgetCheats;
using equipments::cheats::GadgetLevelCheats;
using equipments::cheats::GadgetSelection;

class GadgetLevelCheatTest : public GadgetsTest {
protected:
    void SetUp() override {
        GadgetsTest::SetUp();
        gameManager->RegisterManager(*gadgets);
        _object = &engine::SceneObject::Create("Cheats");
        selection = &_object->AddComponent<GadgetCheats>();
        selection->gadgetSelection = GadgetSelection::Id;
        selection->gadgetId = "gadget_wings";
        levels = &_object->AddComponent<GadgetLevelCheats>();
        levels->Init(selection);
    }
    void TearDown() override {
        // Destroys the object with both cheat components before the base fixture takes down the
        // managers.
        engine::Object::DestroyImmediate(_object);
        GadgetsTest::TearDown();
    }

    GadgetCheats* selection = nullptr;
    GadgetLevelCheats* levels = nullptr;

private:
    engine::SceneObject* _object = nullptr;
};

TEST_F(GadgetLevelCheatTest, AddedLevelsStopAtTheRaritysRangeHoweverLargeTheStep) {
    const auto wings = Gadget("gadget_wings");
    ASSERT_TRUE(wings);
    const int32_t start = wings->StartingLevel();
    const int32_t top = wings->MaxLevel();
    ASSERT_LT(start, top);
    struct Case {
        int32_t step, level;
    };
    // The steps build on one another. For a range of 3 to 10 the level goes 4, 10, 5, 3; adding
    // INT32_MAX to 4 in plain 32-bit arithmetic would overflow.
    const Case cases[] = {
        {1, start + 1}, {INT32_MAX, top}, {-5, std::max(start, top - 5)}, {INT32_MIN, start}};
    for (const auto& [step, level] : cases) {
        levels->level = step;
        levels->AddLevel();
        EXPECT_EQ(wings->ItemLevel(), level) << step;
    }
    // Here the number is the wanted level itself, not a step, and it is held to the top as well.
    levels->level = INT32_MAX;
    levels->SetLevel();
    EXPECT_EQ(wings->ItemLevel(), top);
}

}  // namespace
}  // namespace game::testing
