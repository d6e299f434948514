// The carousel and its navigator on a strip of three elements 200 units wide, driven by real
// pointer events through the event system: where a release takes it, drag thresholds, the
// rubber band, moves that are refused, and the navigator's buttons.

#include "ui/flow/widgets/carousel.h"

#include <gtest/gtest.h>

#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_event.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets/button.h"
#include "support/engine_test.h"
#include "ui/flow/widgets/carousel_navigator.h"

namespace game::uiflow {
namespace {

using engine::SceneObject;
using engine::ui::RectTransform;
using Kind = engine::ui::InputEvent::Kind;

// Builds a small carousel out of RectTransforms and drives it with dispatched pointer events,
// running frames between them so that drags and moves advance as in play. Element i is shown when
// the container stands at x = -200 * i, so most tests read the container's position next to the
// current index. Event handlers record move starts, drag starts and drag stops, which shows
// refused or repeated moves that the final position would hide. A test that starts an animated
// move has to settle it before it reads the resting position.
RectTransform& Rect(std::string name, engine::Transform* parent, glm::vec2 size) {
    auto& rect = static_cast<RectTransform&>(
        SceneObject::Create(std::move(name), engine::TypeOf<RectTransform>(), parent)
            .GetTransform());
    rect.SetAnchorMin({0.5f, 0.5f});
    rect.SetAnchorMax({0.5f, 0.5f});
    rect.SetSizeDelta(size);
    return rect;
}

class CarouselTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The clock starts again at frame 0: no press of an earlier test may count as this one's.
        engine::ui::EventSystem::Reset();
        // A hundred pixels an inch and no canvas scaler: a pixel of travel is a canvas unit.
        engine::ui::Screen::SetDpi(100);
        RectTransform& root = Rect("Strip", nullptr, {600, 300});
        RectTransform& container = Rect("Container", &root, {0, 0});
        for (int i = 0; i < 3; ++i) Rect("Element" + std::to_string(i), &container, {200, 300});
        carousel = &root.GetSceneObject().AddComponent<Carousel>();
        carousel->container = engine::Ref<RectTransform>(&container);
        carousel->speed = 2000;
        // The elements are laid out before the carousel opens, and the recorders are attached
        // after it has opened, so nothing raised by the opening is counted.
        carousel->PositionChildren();
        carousel->OnOpen();
        carousel->OnCarouselMoveStart.Add(
            carousel, "starts", [this](Carousel*, int index) { starts.push_back(index); });
        carousel->OnCarouselStartDragging.Add(carousel, "drag", [this] { ++dragStarts; });
        carousel->OnCarouselStopDragging.Add(carousel, "stop", [this] { ++dragStops; });
        RunFrames(1);
    }
    void TearDown() override {
        // A test may end with the finger still down. The release is sent while the carousel
        // exists, so the press is not left hanging when its target is destroyed.
        if (engine::ui::EventSystem::PointerHeld()) Send(Kind::PointerUp, 0);
        engine::Object::DestroyImmediate(&carousel->GetSceneObject());
        EngineTest::TearDown();
    }
    // Runs one frame per event, so the moves of a swipe arrive one by one and not as a single
    // jump.
    static void Send(Kind kind, float x) {
        engine::ui::EventSystem::Dispatch({kind, {x, 480}});
        RunFrames(1);
    }
    /// A finger pressed at x = 270 that slides `dx` pixels in ten moves and lifts.
    static void Swipe(float dx, bool release = true) {
        Send(Kind::PointerMove, 270);
        Send(Kind::PointerDown, 270);
        for (int i = 1; i <= 10; ++i)
            Send(Kind::PointerMove, 270 + dx * static_cast<float>(i) / 10);
        if (release) Send(Kind::PointerUp, 270 + dx);
    }
    // The limit of 600 frames turns a move that never ends into a failure instead of a hang. The
    // assertion leaves only this helper, so the calling test still runs its remaining checks.
    void Settle() {
        for (int i = 0; i < 600 && carousel->IsMoving(); ++i) RunFrames(1);
        ASSERT_FALSE(carousel->IsMoving());
    }
    float X() const { return carousel->container->AnchoredPosition().x; }

    Carousel* carousel = nullptr;
    std::vector<int> starts;
    int dragStarts = 0;
    int dragStops = 0;
};

// Half an element is 100 units: a slide of 150 goes past it and one of 80 does not. A slide to the
// right reveals the previous element, and with no neighbour on that side the carousel returns to
// where it was.
TEST_F(CarouselTest, AReleaseGoesToTheNeighbourPastHalfAnElementOrBack) {
    struct Case {
        int from;
        float dx;
        int to;
    };
    const Case cases[] = {
        {0, 150, 0},   // right at the first element: no neighbour, back to it
        {2, 150, 1},   // right: the previous element
        {0, -150, 1},  // left: the next one
        {1, -80, 1},   // under half an element: back to the same
        {2, -150, 2},  // left at the last: back to it
    };
    for (const Case& c : cases) {
        carousel->MoveToElement(c.from, true);
        // Placing the carousel on its first element is a move too, so the list is emptied before
        // the swipe to keep only what the release causes.
        starts.clear();
        Swipe(c.dx);
        Settle();
        EXPECT_EQ(carousel->CurrentElementIndex(), c.to) << c.from << " " << c.dx;
        EXPECT_FLOAT_EQ(carousel->PositionRatio(), static_cast<float>(c.to));
        EXPECT_FLOAT_EQ(X(), -200.0f * static_cast<float>(c.to));
        // Going back to the same element still counts as a move and is announced once, like a move
        // to a neighbour.
        EXPECT_EQ(starts, std::vector<int>{c.to}) << c.from << " " << c.dx;
    }
    // The drag counters are not reset in the loop: five swipes must give exactly one start and one
    // stop each.
    EXPECT_EQ(dragStarts, 5);
    EXPECT_EQ(dragStops, 5);
}

// At 100 pixels an inch, half an inch is 50 pixels, so a slide of 40 never becomes a drag. It must
// leave no trace: no drag events, no move and no shift of the container.
TEST_F(CarouselTest, APressThatBarelyMovesIsNoDrag) {
    Swipe(40);  // under half an inch
    RunFrames(2);
    EXPECT_EQ(dragStarts, 0);
    EXPECT_EQ(dragStops, 0);
    EXPECT_TRUE(starts.empty());
    EXPECT_FLOAT_EQ(X(), 0);
}

TEST_F(CarouselTest, PastTheFirstElementTheBorderCurveResists) {
    // A straight line from (0, 0) to (1000, 300) returns 0.3 of the distance. The distance counts
    // from x = 160, where the drag began, so moving to 360 is 200 units and gives 60. Counted from
    // the press at 100 it would be 260 units and give 78.
    carousel->borderDragCurve = engine::animation::AnimationCurve::Linear(0, 0, 1000, 300);
    Send(Kind::PointerMove, 100);
    Send(Kind::PointerDown, 100);
    Send(Kind::PointerMove, 160);  // the drag starts here
    EXPECT_TRUE(carousel->IsDragging());
    Send(Kind::PointerMove, 360);
    EXPECT_NEAR(X(), 60, 0.01) << "200 units past the end move it by the curve's 60";
    Send(Kind::PointerUp, 360);
    Settle();
    EXPECT_FLOAT_EQ(X(), 0);
}

TEST_F(CarouselTest, MovesAreRefusedOutOfRangeOrWhileOneRuns) {
    std::vector<std::string> order;
    carousel->OnCarouselMoved.Add(carousel, "moved",
                                  [&order](Carousel*) { order.push_back("moved"); });
    carousel->OnCarouselMoveEnded.Add(carousel, "ended",
                                      [&order](Carousel*) { order.push_back("ended"); });
    carousel->MoveToElement(2, true);
    EXPECT_EQ(order, (std::vector<std::string>{"moved", "ended"})) << "both within the call";
    // Valid indices run from 0 to 2. Requests for 3 and -1 are ignored, whether instant or
    // animated, and the index stays at 2.
    carousel->MoveToElement(3, true);
    carousel->MoveToElement(-1, false);
    EXPECT_EQ(carousel->CurrentElementIndex(), 2);
    carousel->MoveToElement(0, false);
    ASSERT_TRUE(carousel->IsMoving());
    carousel->MoveToElement(1, true);
    // The index switches to the target as soon as a move starts, so it already reads 0 while the
    // container is still travelling. Even an instant request is refused until that move ends.
    EXPECT_EQ(carousel->CurrentElementIndex(), 0) << "a move that runs keeps its target";
    Settle();
    EXPECT_FLOAT_EQ(X(), 0);
}

TEST_F(CarouselTest, AMoveCutShortByTheScreensCloseLeavesItFree) {
    carousel->MoveToElement(2, false);
    RunFrames(2);
    ASSERT_TRUE(carousel->IsMoving());
    // Closing has to clear the moving state. If it stayed set, the request after reopening would
    // be refused like any other made during a move.
    carousel->OnClose();
    EXPECT_FALSE(carousel->IsMoving());
    carousel->OnOpen();
    carousel->MoveToElement(1, true);
    EXPECT_EQ(carousel->CurrentElementIndex(), 1);
}

TEST_F(CarouselTest, ACurveThatFallsToZeroStillEndsItsMove) {
    // The curve falls from 1 to 0 at 0.5, and the move must still finish. Settle catches one that
    // stalls, and the exact -400 catches one that stops short of element 2.
    carousel->moveCurve = engine::animation::AnimationCurve::Linear(0, 1, 0.5f, 0);
    carousel->MoveToElement(2, false);
    Settle();
    EXPECT_FLOAT_EQ(X(), -400);
}

TEST_F(CarouselTest, DisablingInputMidDragSnapsWhereTheDragPoints) {
    carousel->MoveToElement(1, true);
    Swipe(-150, false);
    ASSERT_TRUE(carousel->IsDragging());
    // Disabling input ends the drag as a release would: one stop is reported and the slide of 150
    // to the left carries on to element 2, although the finger is still down.
    carousel->DisableInput();
    EXPECT_EQ(dragStops, 1);
    Settle();
    EXPECT_EQ(carousel->CurrentElementIndex(), 2);
    // Lifts the finger where the slide ended, 270 - 150 = 120, after the carousel has already
    // settled.
    Send(Kind::PointerUp, 120);
}

TEST_F(CarouselTest, TheNavigatorShowsItsButtonsByIndexFromTheMovesStart) {
    auto& navigatorObject = SceneObject::Create("Navigator");
    auto& prev = SceneObject::Create("Prev", &navigatorObject.GetTransform())
                     .AddComponent<engine::ui::Button>();
    auto& next = SceneObject::Create("Next", &navigatorObject.GetTransform())
                     .AddComponent<engine::ui::Button>();
    // The navigator's object stays inactive until its carousel and both buttons are assigned, so
    // that it does not wake with empty references.
    navigatorObject.SetActive(false);
    auto& navigator = navigatorObject.AddComponent<CarouselNavigator>();
    navigator.carousel = engine::Ref<Carousel>(carousel);
    navigator.prevButton = engine::Ref<engine::ui::Button>(&prev);
    navigator.nextButton = engine::Ref<engine::ui::Button>(&next);
    navigatorObject.SetActive(true);
    carousel->MoveToElement(0, true);
    EXPECT_FALSE(prev.GetSceneObject().ActiveSelf());
    EXPECT_TRUE(next.GetSceneObject().ActiveSelf());

    // The click starts an animated move from 0 to 1. The previous button appears before the strip
    // arrives, because the navigator follows the start of a move and not its end.
    next.Click();
    EXPECT_TRUE(carousel->IsMoving());
    EXPECT_TRUE(prev.GetSceneObject().ActiveSelf()) << "switched at the move's start";
    Settle();
    navigator.MoveToElement(2, true);
    EXPECT_FALSE(next.GetSceneObject().ActiveSelf());
    // Turning the input off hides the buttons and also makes their clicks do nothing, so clicking
    // prev from code leaves the carousel at 2.
    navigator.DisableInput();
    prev.Click();
    EXPECT_EQ(carousel->CurrentElementIndex(), 2) << "no move while its input is off";
    EXPECT_FALSE(navigator.ButtonsDisplayed());
    // The navigator refers to the carousel, so it is destroyed here, before TearDown destroys the
    // carousel.
    engine::Object::DestroyImmediate(&navigatorObject);
}

}  // namespace
}  // namespace game::uiflow
