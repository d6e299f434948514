/*
 * Checks how touches and screen insets reach the UI: joystick axes and presses through GameInput,
 * taps on world objects through ClickDetector, and panels fitted to the safe area. The tests build
 * small canvases in code, send pointer events or change Screen, and run frames so that the
 * components can react. GameInput, Screen and EventSystem hold static state, which has to be reset
 * between tests. Most expected anchors are an inset in pixels divided by the screen size.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "devtools/editor/utility/canvas_helper.h"
#include "engine/physics/collider.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "service_fixture.h"
#include "shop/ads/screens/ad_screens.h"
#include "ui/service/input/click_detector.h"
#include "ui/service/input/game_input.h"
#include "ui/service/input/joystick.h"
#include "ui/service/safe_area/safe_area_container.h"

namespace pellwick::ui {
namespace {

using engine::SceneObject;
using engine::ui::RectTransform;
using engine::ui::Screen;
using input_system::DynamicJoystick;
using input_system::GameInput;
using safe_area::RectOffset;
using safe_area::SimpleSafeAreaContainer;

// Asks for a RectTransform at creation, which is what makes the cast below valid.
SceneObject& Rect(const char* name, engine::Transform* parent, glm::vec2 size) {
    SceneObject& object = SceneObject::Create(name, engine::TypeOf<RectTransform>(), parent);
    static_cast<RectTransform&>(object.GetTransform()).SetSizeDelta(size);
    return object;
}

// The cast is unchecked, so pass only objects created with a RectTransform, as Rect does.
RectTransform& RectOf(SceneObject& object) {
    return static_cast<RectTransform&>(object.GetTransform());
}

class InputTest : public testing::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        GameInput::Reset();
        // A side of 1000 makes the fractions easy to read: 40 pixels become an anchor of 0.04.
        Screen::SetSize({1000, 1000});
        Screen::SetSafeAreaInsets({0, 0, 0, 0});
    }
    void TearDown() override {
        GameInput::Reset();
        Screen::SetSafeAreaInsets({0, 0, 0, 0});
        ServiceTest::TearDown();
    }

    /// A full-screen stick whose background is 200 across.
    DynamicJoystick& MakeJoystick(float deadZone = 0) {
        SceneObject& canvas = Rect("Canvas", nullptr, {1000, 1000});
        canvas.AddComponent<engine::ui::Canvas>();
        SceneObject& area = Rect("Stick", &canvas.GetTransform(), {1000, 1000});
        SceneObject& background = Rect("Background", &area.GetTransform(), {200, 200});
        SceneObject& handle = Rect("Handle", &background.GetTransform(), {80, 80});
        auto& stick = area.AddComponent<DynamicJoystick>();
        // The component is added first and gets its parts afterwards, but before the frame below
        // runs.
        stick.background = &RectOf(background);
        stick.handle = &RectOf(handle);
        stick.deadZone = deadZone;
        RunFrames(1);
        return stick;
    }
    // Fills in only the position; the other fields of the event keep their defaults.
    static engine::ui::PointerEvent At(float x, float y) {
        engine::ui::PointerEvent event;
        event.position = {x, y};
        return event;
    }
};

TEST_F(InputTest, TheJoystickWritesBothAxesWithinItsDeadZoneAndEdge) {
    DynamicJoystick& stick = MakeJoystick(0.2f);
    const glm::vec3 rest = stick.background->LocalPosition();
    // The press lands on the centre of the stick, and the drags below are measured from there
    // against a radius of 100.
    stick.OnPointerDown(At(500, 500));
    EXPECT_EQ(GameInput::GetAxis("Horizontal"), 0);
    stick.OnDrag(At(510, 500));  // 0.1 of the radius: inside the dead zone
    EXPECT_EQ(GameInput::GetAxis("Horizontal"), 0);
    EXPECT_EQ(GameInput::GetAxis("Vertical"), 0);
    // 50 pixels each way over a radius of 100 gives 0.5 on both axes. The dead zone only cuts off
    // small input: what lies beyond it is not rescaled, or these values would differ from 0.5.
    stick.OnDrag(At(550, 450));  // right and up (pixels run down)
    EXPECT_FLOAT_EQ(GameInput::GetAxis("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(GameInput::GetAxis("Vertical"), 0.5f);
    // 400 pixels would be 4 radii; the input is cut back to length 1.
    stick.OnDrag(At(900, 500));  // far past the edge
    EXPECT_FLOAT_EQ(glm::length(stick.Input()), 1);
    EXPECT_FLOAT_EQ(GameInput::GetAxisRaw("Horizontal"), 1);

    // The stick is still held over here, so the zeros come from the switch and not from a release.
    GameInput::DisableInput = true;
    EXPECT_EQ(GameInput::GetAxis("Horizontal"), 0);
    EXPECT_FALSE(GameInput::GetMouseButton(0));
    EXPECT_EQ(GameInput::MousePosition(), glm::vec2(0, 0));
    // The switch is static and has to be off again, or the zeros after the release would prove
    // nothing.
    GameInput::DisableInput = false;

    stick.OnPointerUp(At(900, 500));
    EXPECT_EQ(GameInput::GetAxis("Horizontal"), 0);
    EXPECT_EQ(GameInput::GetAxis("Vertical"), 0);
    // The release returns the background to its resting x and y, with z set to 0.
    EXPECT_EQ(stick.background->LocalPosition(), glm::vec3(glm::vec2(rest), 0));
}

TEST_F(InputTest, PressesAreReadInTheirFrameAndTheUITestIsKeptForTheFrame) {
    SceneObject& canvas = Rect("Canvas", nullptr, {1000, 1000});
    canvas.AddComponent<engine::ui::Canvas>();
    Rect("Panel", &canvas.GetTransform(), {400, 400}).AddComponent<engine::ui::Image>();
    RunFrames(2);
    // The hit test needs the panel's rectangle, so the layout is brought up to date before the
    // press is sent.
    engine::ui::CanvasSystem::UpdateLayout();
    engine::ui::InputEvent down;
    down.kind = engine::ui::InputEvent::Kind::PointerDown;
    down.position = {500, 500};
    engine::ui::EventSystem::Dispatch(down);
    RunFrames(1);
    EXPECT_TRUE(GameInput::GetMouseButtonDown(0));
    EXPECT_TRUE(GameInput::GetMouseButton(0));
    // The first question in this frame, asked while the pointer is over the panel; its answer is
    // the one kept.
    EXPECT_TRUE(GameInput::IsPointerOverUIElement());
    engine::ui::InputEvent move;
    move.kind = engine::ui::InputEvent::Kind::PointerMove;
    move.position = {5, 5};
    engine::ui::EventSystem::Dispatch(move);
    // The pointer is already at (5, 5), off the panel, but no frame has run since the first
    // answer.
    EXPECT_TRUE(GameInput::IsPointerOverUIElement(true)) << "the first answer holds for the frame";
    RunFrames(1);
    EXPECT_FALSE(GameInput::GetMouseButtonDown(0));
    EXPECT_FALSE(GameInput::IsPointerOverUIElement());
    // Copies the move to keep its position; only the kind changes.
    engine::ui::InputEvent up = move;
    up.kind = engine::ui::InputEvent::Kind::PointerUp;
    engine::ui::EventSystem::Dispatch(up);
    RunFrames(1);
    EXPECT_TRUE(GameInput::GetMouseButtonUp(0));
    engine::ui::EventSystem::Reset();
}

class SafeAreaTest : public InputTest {
protected:
    // Returns the container and hands the canvas back through canvasOut, for tests that change the
    // canvas later.
    SimpleSafeAreaContainer& MakeContainer(SceneObject*& canvasOut) {
        SceneObject& canvas = Rect("Canvas", nullptr, {1000, 1000});
        canvas.AddComponent<engine::ui::Canvas>();
        SceneObject& safe = Rect("Safe", &canvas.GetTransform(), {0, 0});
        canvasOut = &canvas;
        return safe.AddComponent<SimpleSafeAreaContainer>();
    }
};

TEST_F(SafeAreaTest, InsetsAreWidenedToTheMinimumsAndOneAxisCanBeIgnored) {
    SceneObject* canvas = nullptr;
    SimpleSafeAreaContainer& container = MakeContainer(canvas);
    RectTransform& rect = *container.rectTransformTarget;
    const struct {
        glm::vec4 insets;  // left, right, top, bottom
        int minimumLeft;
        bool conformY;
        glm::vec2 min, max;
    } cases[] = {
        {{40, 0, 0, 0}, 60, true, {0.06f, 0}, {1, 1}},
        {{40, 0, 0, 0}, 20, true, {0.04f, 0}, {1, 1}},
        {{0, 0, 100, 50}, 0, true, {0, 0.05f}, {1, 0.9f}},
        {{0, 0, 100, 50}, 0, false, {0, 0}, {1, 1}},
    };
    // One container serves the four cases, so each also shows that values left by the case before
    // are replaced.
    for (const auto& c : cases) {
        Screen::SetSafeAreaInsets(c.insets);
        container.SetMinimumOffset({c.minimumLeft, 0, 0, 0});
        container.SetConform(true, c.conformY);
        RunFrames(1);
        EXPECT_NEAR(rect.AnchorMin().x, c.min.x, 1e-5f);
        EXPECT_NEAR(rect.AnchorMin().y, c.min.y, 1e-5f);
        EXPECT_NEAR(rect.AnchorMax().x, c.max.x, 1e-5f);
        EXPECT_NEAR(rect.AnchorMax().y, c.max.y, 1e-5f);
    }
}

TEST_F(SafeAreaTest, AResizeOrAScaleOfTheCanvasAppliesAgainOnTheNextFrame) {
    SceneObject* canvas = nullptr;
    SimpleSafeAreaContainer& container = MakeContainer(canvas);
    RectTransform& rect = *container.rectTransformTarget;
    Screen::SetSafeAreaInsets({100, 0, 0, 0});
    RunFrames(1);
    EXPECT_NEAR(rect.AnchorMin().x, 0.1f, 1e-5f);
    // Anchors moved by hand stay until something that bears on them changes.
    rect.SetAnchors({0, 0}, {1, 1});
    RunFrames(1);
    EXPECT_EQ(rect.AnchorMin().x, 0);
    // The inset is unchanged; the new scale alone has to make the container apply it again.
    canvas->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    RunFrames(1);
    EXPECT_NEAR(rect.AnchorMin().x, 0.1f, 1e-5f);
    // Cleared by hand once more, so the next check cannot pass on the anchors left from before.
    rect.SetAnchors({0, 0}, {1, 1});
    Screen::SetSize({2000, 1000});  // turned to landscape
    RunFrames(1);
    // The same 100 pixels are now a share of 2000, hence 0.05, while the offset itself is still
    // given in pixels.
    EXPECT_NEAR(rect.AnchorMin().x, 0.05f, 1e-5f);
    EXPECT_EQ(container.GetSafeAreaOffset().left, 100);
}

TEST_F(SafeAreaTest, WithoutACanvasItLogsOnceAndSwitchesOff) {
    SceneObject& alone = Rect("Alone", nullptr, {10, 10});
    auto& container = alone.AddComponent<SimpleSafeAreaContainer>();
    // Several frames, so a container that kept on trying would log more than once.
    RunFrames(3);
    EXPECT_FALSE(container.Enabled());
    int logged = 0;
    for (const std::string& line : errors)
        logged += line.find("Safe Area was ignored") != std::string::npos;
    EXPECT_EQ(logged, 1);
    EXPECT_FALSE(safe_area::DeviceNotchChecker::HasNotch());
}

// The screen's one watcher, behind the ads screens' canvas and the overlay's: a panel stretched
// between its anchors has a size delta of (0, 0), so its size is read as laid out.
class SafeAreaWatchTest : public SafeAreaTest {
protected:
    template <class WatchedCanvas>
    void Check() {
        Screen::SetSize({1080, 1920});
        // Left and right take 40 each and top and bottom 60 each, which leaves 1000 by 1800 of the
        // 1080 by 1920 screen.
        Screen::SetSafeAreaInsets({40, 40, 60, 60});
        SceneObject& canvas = Rect("Canvas", nullptr, {1080, 1920});
        canvas.AddComponent<engine::ui::Canvas>();
        // Nothing passes this panel to WatchedCanvas; the component has to find it beneath its
        // canvas.
        RectTransform& panel = RectOf(Rect("SafeArea", &canvas.GetTransform(), {0, 0}));
        panel.SetAnchors({0, 0}, {1, 1});
        EXPECT_EQ(WatchedCanvas::GetSafeAreaSize(), glm::vec2(0, 0)) << "no canvas watched yet";
        canvas.AddComponent<WatchedCanvas>();
        RunFrames(1);
        EXPECT_EQ(panel.SizeDelta(), glm::vec2(0, 0));
        EXPECT_NEAR(WatchedCanvas::GetSafeAreaSize().x, 1000, 1e-3f);
        EXPECT_NEAR(WatchedCanvas::GetSafeAreaSize().y, 1800, 1e-3f);
        EXPECT_EQ(WatchedCanvas::GetCanvasSize(), glm::vec2(1080, 1920));

        // A canvas made later is fitted by the first one's watch when the safe area moves.
        SceneObject& other = Rect("Other", nullptr, {1080, 1920});
        other.AddComponent<engine::ui::Canvas>();
        RectTransform& otherPanel = RectOf(Rect("SafeArea", &other.GetTransform(), {0, 0}));
        other.AddComponent<WatchedCanvas>();
        RunFrames(1);
        // Only the top is inset now, so the upper anchor is 1800/1920. The height is 1800 as
        // before, and it is the width, grown from 1000 to 1080, that shows the change.
        Screen::SetSafeAreaInsets({0, 0, 120, 0});
        RunFrames(1);
        for (RectTransform* fitted : {&panel, &otherPanel}) {
            EXPECT_NEAR(fitted->AnchorMin().x, 0, 1e-5f);
            EXPECT_NEAR(fitted->AnchorMax().y, 1800.0f / 1920.0f, 1e-5f);
        }
        EXPECT_NEAR(WatchedCanvas::GetSafeAreaSize().x, 1080, 1e-3f);
        EXPECT_NEAR(WatchedCanvas::GetSafeAreaSize().y, 1800, 1e-3f);
        // Both canvases must go at once: the size is expected to be zero right after, and the next
        // Check in the same test begins by expecting that no canvas is watched.
        engine::Object::DestroyImmediate(&canvas);
        engine::Object::DestroyImmediate(&other);
        EXPECT_EQ(WatchedCanvas::GetSafeAreaSize(), glm::vec2(0, 0)) << "gone with their canvases";
    }
};

TEST_F(SafeAreaWatchTest, TheWatcherFitsThePanelsAndAnswersTheirLaidOutSizeInBothPlaces) {
    Check<ads::SafeAreaCanvas>();
    Check<ingame::editor::utility::CanvasHelper>();
}

}  // namespace
}  // namespace pellwick::ui

namespace pellwick::ui {
namespace {

/// Counts its clicks.
class Clickable : public engine::Behaviour, public input_system::IClickableObject {
public:
    void OnClicked() override { ++clicks; }
    int clicks = 0;
};

REGISTER_TYPE(Clickable, engine::Behaviour) {}

class ClickDetectorTest : public InputTest {
protected:
    // Runs a frame after each event, so a press and its release fall in different frames and the
    // detector can see both.
    void Pointer(engine::ui::InputEvent::Kind kind, glm::vec2 at) {
        engine::ui::InputEvent event;
        event.kind = kind;
        event.position = at;
        engine::ui::EventSystem::Dispatch(event);
        RunFrames(1);
    }
};

TEST_F(ClickDetectorTest, AShortTapOnTheWorldClicksTheObjectAndALongDragDoesNot) {
    using Kind = engine::ui::InputEvent::Kind;
    SceneObject& camera = SceneObject::Create("Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<engine::render::Camera>();
    // The box stays at the origin, ten units in front of the camera, so it appears at the middle
    // of the screen, around (500, 500).
    camera.GetTransform().SetPosition({0, 0, -10});
    SceneObject& box = SceneObject::Create("Box");
    box.AddComponent<engine::physics::BoxCollider>();
    auto& clickable = box.AddComponent<Clickable>();
    SceneObject::Create("Detector").AddComponent<input_system::ClickDetector>();
    RunFrames(2);

    Pointer(Kind::PointerDown, {500, 500});
    // Three pixels of drift are well under the limit, so this still counts as a tap.
    Pointer(Kind::PointerUp, {503, 500});
    EXPECT_EQ(clickable.clicks, 1);
    // 0.015 screen widths is 15 pixels here: a release that far away ends the press unclicked.
    Pointer(Kind::PointerDown, {500, 500});
    Pointer(Kind::PointerMove, {515, 500});
    // Exactly 15 pixels from the press, so reaching the limit is already too far. The count stays
    // at 1.
    Pointer(Kind::PointerUp, {515, 500});
    EXPECT_EQ(clickable.clicks, 1);
    // A fresh press starts the timing of the following tap.
    Pointer(Kind::PointerDown, {505, 500});
    Pointer(Kind::PointerUp, {505, 500});
    EXPECT_EQ(clickable.clicks, 2);
    // A tap beside the box clicks nothing.
    Pointer(Kind::PointerDown, {50, 50});
    Pointer(Kind::PointerUp, {50, 50});
    EXPECT_EQ(clickable.clicks, 2);
    // The event system is static and would carry its pointer state over into the next test.
    engine::ui::EventSystem::Reset();
}

}  // namespace
}  // namespace pellwick::ui
