/*
 * Checks what the canvas system reports as hit, visible and interactable. The tests build a canvas
 * of 1000 by 1000 units on a screen of the same size, so positions can be worked out by hand, with
 * canvas y up and screen y down. Hits are listed from front to back and visible graphics from back
 * to front. Masks, groups and nested canvases change the answers, and the tests switch their
 * settings and ask again on the same scene.
 */
#include "engine/ui/canvas_system.h"

#include <gtest/gtest.h>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "support/allocation_counter.h"
#include "support/engine_test.h"

namespace engine::ui {
namespace {

using CanvasTest = engine::testing::EngineTest;

/// A component of a type that no other test puts under a canvas group.
class Sticker : public Behaviour {};
REGISTER_TYPE(Sticker, Behaviour) { type.FullName("Test.Canvas.Sticker"); }

Image& Box(Transform& parent, std::string name, glm::vec2 position, glm::vec2 size) {
    SceneObject& object = SceneObject::Create(std::move(name), TypeOf<RectTransform>(), &parent);
    auto& rect = static_cast<RectTransform&>(object.GetTransform());
    // Both anchors and the pivot sit on the parent's lower left corner, so the position is an
    // offset from that corner and the size delta is the full size.
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot({0, 0});
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return object.AddComponent<Image>();
}

// Keeps the order of the hits, so the first name is the frontmost graphic.
std::vector<std::string> NamesAt(glm::vec2 screen) {
    std::vector<std::string> names;
    for (const RaycastHit& hit : CanvasSystem::Raycast(screen))
        names.push_back(hit.graphic->GetSceneObject().Name());
    return names;
}

TEST_F(CanvasTest, HitsFollowDrawingOrderMasksGroupsAndSorting) {
    Screen::SetSize({1000, 1000});
    SceneObject& root = SceneObject::Create("Canvas", TypeOf<RectTransform>(), nullptr);
    root.AddComponent<Canvas>();
    Image& back = Box(root.GetTransform(), "Back", {0, 0}, {1000, 1000});
    Image& viewport = Box(back.GetTransform(), "Viewport", {100, 100}, {300, 300});
    viewport.GetSceneObject().AddComponent<Mask>();
    Box(viewport.GetTransform(), "Row", {0, 0}, {800, 100});  // runs out of the mask
    Image& panel = Box(root.GetTransform(), "Panel", {500, 500}, {400, 400});
    auto& group = panel.GetSceneObject().AddComponent<CanvasGroup>();
    Box(panel.GetTransform(), "Button", {50, 50}, {100, 100});
    CanvasSystem::UpdateLayout();

    // Screen y runs down: canvas y 150 is screen y 850.
    EXPECT_EQ(NamesAt({150, 850}), (std::vector<std::string>{"Row", "Viewport", "Back"}));
    // The row runs from canvas x 100 to 900, but the mask ends at 400, so at 600 it can no longer
    // be hit.
    EXPECT_EQ(NamesAt({600, 850}), (std::vector<std::string>{"Back"})) << "the row is masked there";
    // Screen y 400 is canvas y 600. The button covers 500 + 50 to 650 on both axes, and its panel
    // lies right behind it.
    EXPECT_EQ(NamesAt({600, 400}), (std::vector<std::string>{"Button", "Panel", "Back"}));
    // The group takes both the panel and its child out of the hits, and what lies behind them is
    // found instead.
    group.SetBlocksRaycasts(false);
    EXPECT_EQ(NamesAt({600, 400}), (std::vector<std::string>{"Back"}));
    group.SetBlocksRaycasts(true);
    group.SetInteractable(false);
    // The button has no group of its own; it takes the setting from the group on its parent.
    EXPECT_FALSE(CanvasSystem::IsInteractable(panel.GetTransform().Find("Button")->GetTransform()));
    EXPECT_TRUE(CanvasSystem::IsInteractable(back.GetTransform()));

    // A nested canvas that overrides sorting comes in front of later siblings.
    viewport.GetSceneObject().AddComponent<Canvas>().SetOverrideSorting(true);
    viewport.GetSceneObject().GetComponent<Canvas>()->SetSortingOrder(5);
    Box(root.GetTransform(), "Cover", {0, 0}, {1000, 1000});
    EXPECT_EQ(NamesAt({150, 850}).front(), "Row");
    // The mask still cuts the row inside the nested canvas, so here the cover is in front although
    // the viewport's canvas has the higher order.
    EXPECT_EQ(NamesAt({600, 850}).front(), "Cover");
    back.SetRaycastTarget(false);
    EXPECT_EQ(NamesAt({600, 850}), (std::vector<std::string>{"Cover"}));
}

TEST_F(CanvasTest, VisibleGraphicsLeaveOutWhatIsFadedMaskedOrOffScreen) {
    Screen::SetSize({1000, 1000});
    SceneObject& root = SceneObject::Create("Canvas", TypeOf<RectTransform>(), nullptr);
    root.AddComponent<Canvas>();
    Image& viewport = Box(root.GetTransform(), "Viewport", {100, 100}, {300, 300});
    viewport.GetSceneObject().AddComponent<Mask>();
    Box(viewport.GetTransform(), "Row", {200, 0}, {800, 100});     // half out of the mask
    Box(viewport.GetTransform(), "Hidden", {400, 0}, {100, 100});  // wholly out of it
    Box(root.GetTransform(), "Outside", {1200, 0}, {100, 100});
    // Lies on screen and unmasked, so its zero alpha alone has to keep it out.
    Box(root.GetTransform(), "Clear", {0, 0}, {100, 100}).SetColor({1, 1, 1, 0});
    Image& panel = Box(root.GetTransform(), "Panel", {500, 500}, {400, 400});
    auto& group = panel.GetSceneObject().AddComponent<CanvasGroup>();
    // Half faded still counts as visible; only at alpha 0, set at the end, does the panel drop
    // out.
    group.SetAlpha(0.5f);
    CanvasSystem::UpdateLayout();

    std::vector<std::string> names;
    for (const VisibleGraphic& shown : CanvasSystem::VisibleGraphics()) {
        names.push_back(shown.graphic->GetSceneObject().Name());
    }
    // Drawing order, back to front: a parent comes before its child and an earlier sibling before
    // a later one.
    EXPECT_EQ(names, (std::vector<std::string>{"Viewport", "Row", "Panel"}));
    const auto shown = CanvasSystem::VisibleGraphics();
    // The row is cut to the mask: x from 300 to 400, and screen y (down) from 800 to 900.
    EXPECT_EQ(shown[1].area.x0, 300);
    EXPECT_EQ(shown[1].area.x1, 400);
    EXPECT_EQ(shown[1].area.y0, 800);
    EXPECT_EQ(shown[1].area.y1, 900);
    EXPECT_FLOAT_EQ(shown[2].alpha, 0.5f);
    group.SetAlpha(0);
    EXPECT_EQ(CanvasSystem::VisibleGraphics().size(), 2u);
}

TEST_F(CanvasTest, AGroupRefreshedOverAComponentTypeItNeverMetAllocatesNothing) {
    if (!testing::AllocationCounter::Available()) GTEST_SKIP() << "needs the sanitized build";
    Screen::SetSize({1000, 1000});
    SceneObject& root = SceneObject::Create("Canvas", TypeOf<RectTransform>(), nullptr);
    root.AddComponent<Canvas>();
    Image& panel = Box(root.GetTransform(), "Panel", {0, 0}, {400, 400});
    auto& group = panel.GetSceneObject().AddComponent<CanvasGroup>();
    Image& row = Box(panel.GetTransform(), "Row", {0, 0}, {400, 100});
    // Warms up the refresh, so that what it allocates on its first runs is not counted below.
    group.SetInteractable(false);
    group.SetInteractable(true);

    // A popup opened late in a session brings components of types no refresh has met before.
    row.GetSceneObject().AddComponent<Sticker>();
    // Counting starts after the component is added, because adding it may allocate and only the
    // refresh is under test.
    testing::AllocationCounter counter;
    group.SetInteractable(false);
    EXPECT_EQ(counter.Count(), 0u);
    // Proves that the refresh reached the row; without this, a count of zero could also mean that
    // nothing was done.
    EXPECT_FALSE(CanvasSystem::IsInteractable(row.GetTransform()));
}

}  // namespace
}  // namespace engine::ui
