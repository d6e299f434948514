// A list item's culling: shown while it overlaps its container, hidden once wholly outside.
#include <gtest/gtest.h>

#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "support/engine_test.h"
#include "ui/flow/ui_culling.h"

namespace game::UIFlow {
namespace {

class UICullingTest : public engine::testing::EngineTest {};

TEST_F(UICullingTest, BoxesOverlapOnlyWhenEveryEdgeCrossesStrictly) {
    // The numbers are left, top, right and bottom, with y growing upwards, so this box spans 0 to
    // 100 both ways.
    const UICulling::Box container{0, 100, 100, 0};
    EXPECT_TRUE(UICulling::AreIntersecting({10, 90, 50, 40}, container));
    // Left and top lie outside the container, but the corner at (5, 95) is within it, and that is
    // enough.
    EXPECT_TRUE(UICulling::AreIntersecting({-20, 110, 5, 95}, container));  // a corner inside
    EXPECT_FALSE(UICulling::AreIntersecting({0, 0, 50, -40}, container));   // touching the bottom
    // Its left edge, 120, is past the container's right edge, 100, although the heights overlap.
    EXPECT_FALSE(UICulling::AreIntersecting({120, 90, 150, 40}, container));
}

TEST_F(UICullingTest, AnItemMovedOutOfItsContainerFadesOutAndWithoutContainerTheCullingStops) {
    engine::SceneObject& root =
        engine::SceneObject::Create("Root", engine::TypeOf<engine::ui::RectTransform>(), nullptr);
    root.AddComponent<engine::ui::Canvas>();
    auto& view = static_cast<engine::ui::RectTransform&>(root.GetTransform());
    view.SetSizeDelta({400, 400});
    engine::SceneObject& item =
        engine::SceneObject::Create("Item", engine::TypeOf<engine::ui::RectTransform>(), &view);
    auto& rect = static_cast<engine::ui::RectTransform&>(item.GetTransform());
    rect.SetSizeDelta({100, 100});
    // The culling shows and hides the item through this group's alpha; the object itself is not
    // switched off.
    auto& group = item.AddComponent<engine::ui::CanvasGroup>();
    auto& culling = item.AddComponent<UICulling>();
    culling.SetContainer(&view);
    RunFrames(1);
    EXPECT_EQ(group.Alpha(), 1);
    // An item 100 high moved by 1000 is far outside a container 400 high, so no edge of it can
    // still overlap.
    rect.SetAnchoredPosition({0, 1000});
    RunFrames(1);
    EXPECT_EQ(group.Alpha(), 0);
    // With no container there is nothing to compare with, so the component disables itself on the
    // next frame.
    culling.SetContainer(nullptr);
    RunFrames(1);
    EXPECT_FALSE(culling.Enabled());
    engine::Object::DestroyImmediate(&root);
}

}  // namespace
}  // namespace game::UIFlow
