/*
 * Checks three helpers around a scroll view: one that bumps elements as they scroll into view, one
 * that snaps the content to an element, and a rectangle overlap test for culling. The scenes are
 * built from bare rects with plain numbers, so scrolling is done by setting the content's position
 * directly. Scale stands for the state of a bump, and a log of drag events for the course of a
 * snap.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_curve.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets/scroll_view.h"
#include "support/engine_test.h"
#include "ui/widgets/curve_behaviours.h"
#include "ui/widgets/scroll_view_helpers.h"

namespace game::ui {
namespace {

using engine::SceneObject;
using engine::ui::RectTransform;

// Passing null as the parent makes a root. The position is relative to the parent, so a rect under
// the content moves along when the content scrolls.
RectTransform& UI(const char* name, engine::Transform* parent, glm::vec2 size, glm::vec2 at) {
    auto& object = SceneObject::Create(name, engine::TypeOf<RectTransform>(), parent);
    auto& rect = static_cast<RectTransform&>(object.GetTransform());
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(at);
    return rect;
}

/// A card of a collection slot with its bump, counting the bumps it starts.
struct Slot : IScrollBounceElement {
    explicit Slot(RectTransform& rect) : rect(&rect) {
        // The object is inactive while the bump is added, so startOnEnable is already false when
        // it is first enabled and no bump starts by itself.
        rect.GetSceneObject().SetActive(false);
        bump = &rect.GetSceneObject().AddComponent<BumpBehaviour>();
        bump->startOnEnable = false;
        bump->loop = false;
        // The scale runs from 0.5 to 1 in 0.2 seconds. The tests use this: 0.5 means not yet
        // bumped, 1 means the bump has finished.
        const auto curve = engine::animation::AnimationCurve::Linear(0, 0.5f, 0.2f, 1);
        bump->xScaleCurve = bump->yScaleCurve = bump->zScaleCurve = curve;
        rect.GetSceneObject().SetActive(true);
    }
    BumpBehaviour* GetBumpBehaviour() override { return bump; }
    RectTransform& GetRectTransform() override { return *rect; }
    RectTransform* rect;
    BumpBehaviour* bump;
};

class ScrollViewHelpersTest : public engine::testing::EngineTest {};

TEST_F(ScrollViewHelpersTest, ElementsBumpApartAsTheyComeIntoViewAndCloseCancelsTheRest) {
    auto& view = UI("View", nullptr, {400, 400}, {0, 0});
    auto& content = UI("Content", &view, {400, 2000}, {0, 0});
    auto& scroll = view.GetSceneObject().AddComponent<engine::ui::ScrollView>();
    scroll.content = &content;
    // Unrestricted movement keeps the scroll view from pulling the content back from where the
    // test puts it.
    scroll.movementType = engine::ui::ScrollView::Movement::Unrestricted;
    auto& threshold = UI("Threshold", &view, {400, 10}, {0, -100});
    std::vector<std::unique_ptr<Slot>> slots;
    std::vector<IScrollBounceElement*> elements;
    // The slots lie at -200, -350, -500 and -650, all below the threshold at -100. Moving the
    // content up by 600 puts them at 400, 250, 100 and -50, all above it.
    for (int i = 0; i < 4; ++i) {
        slots.push_back(
            std::make_unique<Slot>(UI("Slot", &content, {100, 100}, {0, -200 - 150.f * i})));
        elements.push_back(slots.back().get());
    }
    auto& bouncer = view.GetSceneObject().AddComponent<ScrollViewElementBouncer>();
    bouncer.scrollRect = &scroll;
    bouncer.bounceRect = &threshold;
    // The test scrolls right after OnOpen, so the short pause in checking has to be off or the
    // crossing could be missed.
    bouncer.disableCheckForASmallDelayOnContentChange = false;
    bouncer.OnOpen(elements);
    // Opening sets the elements to the start of their curve before a frame has run.
    for (const auto& slot : slots) EXPECT_FLOAT_EQ(slot->rect->LocalScale().x, 0.5f);

    content.SetAnchoredPosition({0, 600});  // all four pass the threshold in one frame
    RunFrames(1);
    bouncer.OnClose();  // the three delayed bumps must not run on a closed page
    RunSeconds(1);
    for (size_t i = 1; i < slots.size(); ++i)
        EXPECT_FLOAT_EQ(slots[i]->rect->LocalScale().x, 0.5f) << i;
    // The first element had started its bump before the close, and is allowed to finish it.
    EXPECT_FLOAT_EQ(slots[0]->rect->LocalScale().x, 1);

    // Left open, every element bumps in its turn.
    content.SetAnchoredPosition({0, 0});
    // The content goes back down and a frame passes before reopening, so the elements have the
    // threshold to cross again.
    RunFrames(1);
    bouncer.OnOpen(elements);
    content.SetAnchoredPosition({0, 600});
    RunSeconds(1);
    for (size_t i = 0; i < slots.size(); ++i)
        EXPECT_FLOAT_EQ(slots[i]->rect->LocalScale().x, 1) << i;
}

TEST_F(ScrollViewHelpersTest, ASnapPutsTheElementAtTheViewsOriginAndTellsTheDragEnds) {
    auto& view = UI("View", nullptr, {400, 400}, {0, 0});
    auto& content = UI("Content", &view, {400, 4000}, {0, 0});
    auto& target = UI("Target", &content, {100, 100}, {30, -1500});
    view.GetSceneObject().SetActive(false);
    auto& scroll = view.GetSceneObject().AddComponent<engine::ui::ScrollView>();
    scroll.content = &content;
    scroll.movementType = engine::ui::ScrollView::Movement::Unrestricted;
    auto& reset = view.GetSceneObject().AddComponent<ResetScrollRect>();
    reset.resetOnEnable = false;
    view.GetSceneObject().SetActive(true);

    reset.SnapTo(target, false);
    // The content moves by the opposite of the target's position: (30, -1500) becomes (-30, 1500).
    EXPECT_NEAR(content.AnchoredPosition().y, 1500, 1e-3);
    EXPECT_NEAR(content.AnchoredPosition().x, -30, 1e-3);

    struct Drags : engine::Object {
        void Start(bool byPlayer) { log.push_back(byPlayer ? "start" : "snap start"); }
        void End(bool byPlayer) { log.push_back(byPlayer ? "end" : "snap end"); }
        std::vector<std::string> log;
    };
    auto& drags = engine::New<Drags>();
    reset.StartDragEvent.Add(&drags, &Drags::Start);
    reset.EndDragEvent.Add(&drags, &Drags::End);
    // Scrolls back to the start so that the timed snap has a distance to cover.
    content.SetAnchoredPosition({0, 0});
    float duration = 0;
    reset.SnapToYTimed(target, 0.2f, [&](float seconds) { duration = seconds; });
    EXPECT_TRUE(reset.isSnapping);
    // The callback has delivered the duration by the time the call returns, as no frame has run
    // yet. Running 0.6 seconds afterwards is twice that length.
    EXPECT_NEAR(duration, 0.3f, 1e-3);
    RunSeconds(0.6);
    EXPECT_FALSE(reset.isSnapping);
    EXPECT_NEAR(content.AnchoredPosition().y, 1500, 1e-3);
    // Both events must carry false, since the snap moved the content and not the player, and each
    // must fire exactly once.
    EXPECT_EQ(drags.log, (std::vector<std::string>{"snap start", "snap end"}));
}

TEST_F(ScrollViewHelpersTest, CullingHidesWhatLiesWhollyOutside) {
    // A box is given as left, top, right, bottom. Sharing only an edge is no overlap: the second
    // case begins at x = 10 where the box ends, and the third has its bottom at y = 10, the box's
    // top.
    const std::pair<glm::vec4, bool> cases[] = {{{0, 10, 10, 0}, true},
                                                {{10, 10, 20, 0}, false},
                                                {{5, 20, 8, 10}, false},
                                                {{-5, 5, 5, -5}, true}};
    const glm::vec4 box{0, 10, 10, 0};
    for (const auto& [other, overlaps] : cases)
        EXPECT_EQ(UICulling::AreIntersecting(box, other), overlaps) << other.x << "," << other.y;
}

}  // namespace
}  // namespace game::ui
