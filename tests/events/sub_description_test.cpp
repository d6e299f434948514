// A rule row's picture pops to its full size with an overshoot, after the delay it is given.
#include <gtest/gtest.h>

#include "engine/animation/tween.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "events_fixture.h"
#include "events_screens/event_popup_displayer.h"

namespace game::events {
namespace {

using engine::ui::RectTransform;

class SubDescriptionTest : public testing::EventsTest {};

TEST_F(SubDescriptionTest, APicturePopsAfterItsDelayAndOvershootsOnTheWay) {
    auto& object = engine::SceneObject::Create("Rule", engine::TypeOf<RectTransform>(), nullptr);
    auto& row = object.AddComponent<SubDescriptionUI>();
    auto& picture = engine::SceneObject::Create("Picture", engine::TypeOf<RectTransform>(),
                                                &object.GetTransform());
    // The row is put together by hand, so the test itself fills in the picture that PopIcons will
    // scale.
    row._illustration = &picture.AddComponent<engine::ui::Image>();
    // Zero is the size to wait at: the check at 0.25 s, still inside the 0.3 s delay, expects
    // exactly 0.
    picture.GetTransform().SetLocalScale({0, 0, 0});

    auto sequence = engine::animation::Sequence::Create(object);
    sequence.Append(row.PopIcons(0.3f));
    EXPECT_NEAR(sequence.Duration(), 0.5f, 1e-4f) << "the delay, then 0.2 s of pop";
    const auto scale = [&picture] { return picture.GetTransform().LocalScale().x; };
    RunSeconds(0.25);
    EXPECT_EQ(scale(), 0) << "still waiting";
    float highest = 0;
    // These frames must carry the clock from 0.25 s past the end at 0.5 s. The scale is read after
    // each one because the peak lies within the pop, and the last reading alone would show only
    // the settled size.
    for (int frame = 0; frame < 20; ++frame) {
        RunFrames(1);
        highest = std::max(highest, scale());
    }
    EXPECT_GT(highest, 1.01f) << "a back ease goes past its end";
    EXPECT_NEAR(scale(), 1, 1e-4f);
    engine::Object::DestroyImmediate(&object);
}

}  // namespace
}  // namespace game::events
