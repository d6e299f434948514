// Visibility checkers: "seen" marks from scrolling by steps, partial visibility switching
// components, and registration.
#include <gtest/gtest.h>

#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/scroll_view.h"
#include "support/engine_test.h"
#include "ui/flow/visibility/visibility_checker.h"

namespace game::uiflow {
namespace {

using engine::SceneObject;
using engine::ui::RectTransform;

// Builds a 200 by 200 box anchored to its parent's bottom-left corner, with its pivot at its own.
// `position` is therefore where the box's lower left corner lies, and the top edge is at y + 200:
// with y = 10 the box covers 10 to 210. The scroll distances in the tests rest on this.
RectTransform& Box(engine::Transform* parent, std::string name, glm::vec2 position) {
    SceneObject& object =
        SceneObject::Create(std::move(name), engine::TypeOf<RectTransform>(), parent);
    // The cast holds because the object was created with RectTransform as its transform type.
    auto& rect = static_cast<RectTransform&>(object.GetTransform());
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot({0, 0});
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta({200, 200});
    return rect;
}

// Stores the mark and decides nothing, so a test reads exactly what the checker wrote.
struct Slot : IVisibilityCheckerElement {
    RectTransform* rect = nullptr;
    bool seen = false;
    RectTransform* VisibilityRectTransform() override { return rect; }
    bool HasBeenSeenOnScreen() const override { return seen; }
    void SetHasBeenSeenOnScreen(bool value) override { seen = value; }
};

class VisibilityCheckerTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SceneObject& camera = SceneObject::Create("Main Camera");
        camera.SetTag("MainCamera");
        camera.AddComponent<engine::render::Camera>();
        height = engine::ui::Screen::Size().y;
        content = &Box(nullptr, "Content", {0, 0});
        // A wholly on screen, B with its top 100 units past the screen's top, C above it.
        for (auto [slot, y] : {std::pair{&a, 10.0f}, {&b, height - 100}, {&c, height + 300}})
            slot->rect = &Box(content, "Slot", {10, y});
        view = &SceneObject::Create("List").AddComponent<engine::ui::ScrollView>();
        view->content = content;
    }
    /// The content moved by `dy` and the view telling of it, as a scroll does.
    void Scroll(float dy) {
        // The event carries the same (0, 0) each time, so the distance scrolled can't be told from
        // its argument. The content has to move before the event is raised.
        content->SetLocalPosition(content->LocalPosition() + glm::vec3(0, dy, 0));
        view->onValueChanged.Invoke(glm::vec2(0, 0));
    }
    std::vector<IVisibilityCheckerElement*> Slots() { return {&a, &b, &c}; }

    float height = 0;
    RectTransform* content = nullptr;
    engine::ui::ScrollView* view = nullptr;
    Slot a, b, c;
};

TEST_F(VisibilityCheckerTest, SlotsAreMarkedSeenOnceWhollyVisibleAndChecksWaitForAWholeStep) {
    ScrollViewVisibilityChecker checker([this] { return Slots(); }, view, 250);
    checker.RegisterScrollEvent();
    Scroll(0);
    EXPECT_TRUE(a.seen);
    EXPECT_FALSE(b.seen) << "partly visible is not seen";
    EXPECT_FALSE(c.seen);

    Scroll(-100);
    Scroll(-100);
    EXPECT_FALSE(b.seen) << "200 units since the last check: no check yet";
    // The total is now 260 units, past the step of 250. B covers height - 360 to height - 160 and
    // is whole on screen, A has sunk to -250, and C still starts at height + 40.
    Scroll(-60);
    EXPECT_TRUE(a.seen) << "seen stays seen though A has left the screen";
    EXPECT_TRUE(b.seen);
    EXPECT_FALSE(c.seen);

    checker.UnregisterScrollEvent();
    // Brings C to height - 360, wholly on screen, so the missing registration is what keeps it
    // unmarked.
    Scroll(-400);
    EXPECT_FALSE(c.seen) << "unregistered: no check";
    checker.RegisterScrollEvent();
    Scroll(-1);
    EXPECT_TRUE(c.seen) << "a registration checks at the next scroll, whatever the distance";

    checker.ResetSeenOnScreenForAllElements();
    EXPECT_FALSE(a.seen || b.seen || c.seen);
    // C is still wholly on screen, so its mark staying false shows that the step limits direct
    // calls as well as scroll events.
    checker.CheckVisibilityAndUpdateScrollPos();
    EXPECT_FALSE(c.seen) << "1 unit from the last check";
}

TEST_F(VisibilityCheckerTest, PartialElementsSwitchTheirComponentsWithAnyPartOnScreen) {
    auto& near = b.rect->GetSceneObject().AddComponent<PartialVisibilityComponentDesactivator>();
    auto& far = c.rect->GetSceneObject().AddComponent<PartialVisibilityComponentDesactivator>();
    auto& label = c.rect->GetSceneObject().AddComponent<engine::ui::Text>();
    far.behaviours.push_back(&label);
    EXPECT_TRUE(far.IsOnScreen()) << "on when it wakes";
    EXPECT_EQ(far.VisibilityRectTransform(), c.rect);

    ScrollViewPartialVisibilityChecker checker(
        [&] { return std::vector<IPartialVisibilityCheckerElement*>{&near, &far}; }, view, 250);
    checker.RegisterScrollEvent();
    Scroll(0);
    EXPECT_TRUE(near.IsOnScreen()) << "partly on screen";
    EXPECT_FALSE(far.IsOnScreen());
    EXPECT_FALSE(label.Enabled());
    // C drops from height + 300 to height - 50, which shows its lowest 50 units. The move of 350
    // also exceeds the step, so a check runs.
    Scroll(-350);
    EXPECT_TRUE(far.IsOnScreen()) << "its bottom edge now shows";
    EXPECT_TRUE(label.Enabled());
    // For these elements a reset also switches the listed components off, even while the element
    // is on screen.
    checker.ResetSeenOnScreenForAllElements();
    EXPECT_FALSE(near.IsOnScreen() || far.IsOnScreen());
    EXPECT_FALSE(label.Enabled());
}

TEST_F(VisibilityCheckerTest, ACheckerOutlivingItsScrollViewIsHarmless) {
    auto checker = std::make_unique<ScrollViewVisibilityChecker>([this] { return Slots(); },
                                                                 view, 250);
    checker->RegisterScrollEvent();
    // A lies wholly on screen from the start, so its mark staying false below means that the check
    // did nothing once the view was gone.
    engine::Object::DestroyImmediate(&view->GetSceneObject());
    checker->CheckVisibilityAndUpdateScrollPos();
    EXPECT_FALSE(a.seen);
    // The checker is still registered here, so its destructor too runs without the view.
    checker.reset();
}

}  // namespace
}  // namespace game::uiflow
