/*
 * Checks that moving one corner of a stretched rectangle through its offsets leaves the opposite
 * corner where it was.
 */
#include <gtest/gtest.h>

#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "support/engine_test.h"

namespace engine::ui {
namespace {

using RectOffsetsTest = engine::testing::EngineTest;

TEST_F(RectOffsetsTest, MovesOneCornerAndKeepsTheOther) {
    SceneObject& parent = SceneObject::Create("Parent", TypeOf<RectTransform>(), nullptr);
    auto& parentRect = static_cast<RectTransform&>(parent.GetTransform());
    parentRect.SetSizeDelta({400, 200});
    SceneObject& child = SceneObject::Create("Bar", TypeOf<RectTransform>(), &parentRect);
    auto& rect = static_cast<RectTransform&>(child.GetTransform());
    // Off centre in x, so a setter that ignored the pivot would shift the corner that should stay.
    rect.SetPivot({0.25f, 0.5f});
    // The insets run left, bottom, right, top. The upper offset is measured from the parent's
    // upper right corner, so insets of 30 and 40 read as -30 and -40.
    rect.Stretch({10, 20, 30, 40});
    EXPECT_EQ(rect.OffsetMin(), glm::vec2(10, 20));
    EXPECT_EQ(rect.OffsetMax(), glm::vec2(-30, -40));

    const glm::vec3 upperRight = rect.WorldCorners()[2];
    rect.SetOffsetMin({50, 20});
    EXPECT_EQ(rect.OffsetMin(), glm::vec2(50, 20));
    EXPECT_EQ(rect.OffsetMax(), glm::vec2(-30, -40));
    EXPECT_EQ(rect.WorldCorners()[2], upperRight);
    EXPECT_EQ(rect.GetRect().width, 400 - 50 - 30);

    const glm::vec3 lowerLeft = rect.WorldCorners()[0];
    rect.SetOffsetMax({-100, -40});
    EXPECT_EQ(rect.WorldCorners()[0], lowerLeft);
    // 400 - 50 - 100 = 250, down from 320.
    EXPECT_EQ(rect.GetRect().width, 400 - 50 - 100);
    EXPECT_EQ(rect.OffsetMin(), glm::vec2(50, 20));
}

}  // namespace
}  // namespace engine::ui
