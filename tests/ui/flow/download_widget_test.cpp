// The download indicator wakes only when content is downloading as its screen opens.
#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets/button.h"
#include "ui/flow/flow_fixture.h"
#include "ui/flow/widgets/curve_speed_rotate.h"
#include "content/remote/download_widget.h"

namespace game::uiflow {
namespace {

// Places the indicator's prefab under the screens' root, links it to the quit popup's config and
// opens that popup while nothing is downloading. The popup must open as usual while the widget
// stays closed: no rotation, no progress and no click listener.
class DownloadWidgetTest : public testing::FlowTest {};

TEST_F(DownloadWidgetTest, WithNoDownloadTheScreenOpensWithTheIndicatorAsleep) {
    engine::SceneObject& object =
        engine::AssetDatabase::Instantiate("ui/flow/download_widget", &root->GetTransform());
    auto& widget = *object.GetComponent<DownloadWidget>();
    widget._linkedConfig = &Config(UIIds::PopupQuit);
    widget.LinkBehaviourToUIElement();
    ASSERT_TRUE(widget.IsLinked());
    auto& button = *object.GetComponent<engine::ui::Button>();
    // Counted after linking and before the screen opens, so a listener added by the opening would
    // show as a difference.
    const size_t listeners = button.onClick.Count();
    UIFlowManager::OpenElement(UIIds::PopupQuit);
    RunFrames(2);
    ASSERT_TRUE(Config(UIIds::PopupQuit).State() == UIConfig::StateEnum::OPENED);
    EXPECT_FALSE(widget.IsWidgetOpen());
    EXPECT_FALSE(object.GetComponent<CurveSpeedRotate>()->IsRotating());
    auto& bar = *object.Find("Progress/Fill")->GetComponent<engine::ui::Image>();
    // Calls the update directly; three quarters would show as 0.75 on an open widget, but here the
    // fill stays 0.
    widget.UpdateProgressBar(0.75f);
    EXPECT_EQ(bar.FillAmount(), 0.0f) << "a sleeping widget leaves its bar";
    EXPECT_EQ(button.onClick.Count(), listeners) << "the tap is not hooked";
}

}  // namespace
}  // namespace game::uiflow
