/*
 * Checks a pool that hands out copies of a template component and takes them back. Whether a copy
 * is free is told by the alpha of its CanvasGroup, 1 when handed out and 0 when returned, while a
 * returned copy's object stays active. The template therefore carries a CanvasGroup beside its
 * Image.
 */
#include <gtest/gtest.h>

#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "support/engine_test.h"
#include "ui/widgets/ui_component_pool.h"

namespace game::ui {
namespace {

using engine::SceneObject;
using engine::ui::Image;

class UIComponentPoolTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        home = &SceneObject::Create("Home", engine::TypeOf<engine::ui::RectTransform>(), nullptr);
        auto& object =
            SceneObject::Create("Card", engine::TypeOf<engine::ui::RectTransform>(), nullptr);
        object.AddComponent<engine::ui::CanvasGroup>();
        templateImage = &object.AddComponent<Image>();
        // The template is inactive, yet a copy from GetNew must come out active.
        object.SetActive(false);
    }
    static float Alpha(const Image& image) {
        return image.GetSceneObject().GetComponent<engine::ui::CanvasGroup>()->Alpha();
    }
    SceneObject* home = nullptr;
    Image* templateImage = nullptr;
};

TEST_F(UIComponentPoolTest, CopiesAreHandedOutByAlphaAndMadeOnlyWhenNoneIsFree) {
    UIComponentPool<Image> pool(*templateImage, home->GetTransform(), 3);
    EXPECT_EQ(home->GetTransform().ChildCount(), 3u);
    Image* first = &pool.GetNew();
    EXPECT_TRUE(first->GetSceneObject().ActiveSelf());
    EXPECT_FLOAT_EQ(Alpha(*first), 1);
    pool.GetNew();
    Image& third = pool.GetNew();
    EXPECT_EQ(pool.Count(), 3u);
    // All three prepared copies are out, so this call has to make a fourth.
    pool.GetNew();
    EXPECT_EQ(pool.Count(), 4u);

    pool.Free(third);
    EXPECT_FLOAT_EQ(Alpha(third), 0);
    EXPECT_TRUE(third.GetSceneObject().ActiveSelf());
    EXPECT_EQ(&pool.GetNew(), &third);
    EXPECT_FLOAT_EQ(Alpha(third), 1);

    // A stranger is ignored; a copy destroyed elsewhere is skipped, never handed out again.
    pool.Free(*templateImage);
    EXPECT_EQ(pool.Count(), 4u);
    pool.Free(*first);
    engine::Object::DestroyImmediate(&first->GetSceneObject());
    // The destroyed copy was the one free, so a fifth is made.
    Image& fresh = pool.GetNew();
    EXPECT_NE(&fresh, first);
    EXPECT_EQ(pool.Count(), 5u);
}

}  // namespace
}  // namespace game::ui
