// A list row's culling runs while its screen is open, also for rows made while it is open.
#include <gtest/gtest.h>

#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "ui/flow/flow_fixture.h"
#include "ui/widgets/scroll_view_helpers.h"

namespace game::ui {
namespace {

using engine::SceneObject;
using engine::ui::RectTransform;

// Builds rows on top of the flow fixture, whose popup stands in for the list's screen. A culled
// row has alpha 0 and a visible one alpha 1.
class ListCullingTest : public uiflow::testing::FlowTest {
protected:
    RectTransform& Rect(const char* name, engine::Transform* parent, glm::vec2 size) {
        auto& object = SceneObject::Create(name, engine::TypeOf<RectTransform>(), parent);
        auto& rect = static_cast<RectTransform&>(object.GetTransform());
        rect.SetSizeDelta(size);
        return rect;
    }
    /// A row under the container, culled while the quit popup is open.
    UICulling& Row(RectTransform& container, glm::vec2 at) {
        RectTransform& rect = Rect("Row", &container, {100, 100});
        rect.SetAnchoredPosition(at);
        // The row is built while inactive, so the culling component first becomes active with its
        // config, container and canvas group in place.
        rect.GetSceneObject().SetActive(false);
        rect.GetSceneObject().AddComponent<engine::ui::CanvasGroup>();
        auto& culling = rect.GetSceneObject().AddComponent<UICulling>();
        culling._linkedConfig = &Config(uiflow::UIIds::PopupQuit);
        culling._container = &container;
        rect.GetSceneObject().SetActive(true);
        return culling;
    }
    static float Alpha(UICulling& culling) {
        return culling.GetSceneObject().GetComponent<engine::ui::CanvasGroup>()->Alpha();
    }
};

TEST_F(ListCullingTest, ARowIsCheckedWhileItsScreenIsOpenOnly) {
    RectTransform& container = Rect("List", &root->GetTransform(), {400, 400});
    container.GetSceneObject().AddComponent<engine::ui::Canvas>();
    // An offset of 1000 puts a 100 high row well clear of the 400 high list, so alpha 1 can come
    // only from the check not running.
    UICulling& early = Row(container, {0, 1000});
    RunFrames(2);
    EXPECT_EQ(Alpha(early), 1) << "its screen is closed: nothing is checked";

    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::PopupQuit);
    RunFrames(2);
    EXPECT_EQ(Alpha(early), 0);
    // This row did not exist when the popup opened, so it cannot rely on the opening to start its
    // checks.
    UICulling& late = Row(container, {0, -1000});
    RunFrames(2);
    EXPECT_EQ(Alpha(late), 0) << "a row made in an open screen is checked from the start";
    // Moving the row back in shows that the check repeats and also restores the alpha.
    static_cast<RectTransform&>(late.GetTransform()).SetAnchoredPosition({0, 0});
    RunFrames(2);
    EXPECT_EQ(Alpha(late), 1);

    uiflow::UIFlowManager::CloseElement(uiflow::UIIds::PopupQuit);
    RunFrames(2);
    // Out of the list again, but with the popup closed the alpha keeps its last value, 1.
    static_cast<RectTransform&>(late.GetTransform()).SetAnchoredPosition({0, 1000});
    RunFrames(2);
    EXPECT_EQ(Alpha(late), 1) << "closed again: the row is left as it was";
}

}  // namespace
}  // namespace game::ui
