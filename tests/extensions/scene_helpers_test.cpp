/*
 * Checks the scene helpers against live engine objects: the tests create objects, call a helper
 * and read the outcome back from transforms, rectangles and components. Small builders at the top
 * make named children and rectangles measured from their parent's lower-left corner. Work that the
 * engine puts off, such as destruction, delays and polled conditions, shows only once the fixture
 * has run frames, so the order of calls, frames and expectations matters. Screen size, time scale
 * and pointer events go through static engine calls, not through an object that a test holds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets/button.h"
#include "extensions/scene/component_extensions.h"
#include "extensions/scene/event_system_extensions.h"
#include "extensions/scene/rect_transform_extensions.h"
#include "extensions/scene/scene_object_extensions.h"
#include "extensions/scene/transform_utils.h"
#include "support/engine_test.h"

namespace pellwick::extensions {
namespace {

using engine::SceneObject;
using engine::Transform;
using engine::ui::RectTransform;
// Stands for a component the setter must leave alone: (N, 5, N) applied to (1, 2, 3) gives (1, 5,
// 3).
constexpr float N = TransformUtils::kKeep;

class SceneHelpersTest : public engine::testing::EngineTest {};

SceneObject& Child(SceneObject& parent, std::string name) {
    return SceneObject::Create(std::move(name), &parent.GetTransform());
}

// Both anchors and the pivot sit at the lower-left corner, so position is the rectangle's
// lower-left corner relative to the parent's and the size delta is its whole size. Position (100,
// 100) with size (200, 200) thus spans 100 to 300 on both axes. A null parent makes a root
// rectangle.
RectTransform& Box(Transform* parent, std::string name, glm::vec2 position, glm::vec2 size) {
    SceneObject& object =
        SceneObject::Create(std::move(name), engine::TypeOf<RectTransform>(), parent);
    // The cast holds because the object was created with RectTransform as its transform type.
    auto& rect = static_cast<RectTransform&>(object.GetTransform());
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot({0, 0});
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}

// Writes each transform as name@parent, so that equally named objects can be told apart. Every
// transform passed in needs a parent, since Parent() is dereferenced.
std::vector<std::string> Names(const std::vector<Transform*>& transforms) {
    std::vector<std::string> names;
    for (const Transform* t : transforms)
        names.push_back(t->GetSceneObject().Name() + "@" + t->Parent()->GetSceneObject().Name());
    return names;
}

TEST_F(SceneHelpersTest, PartialSettersKeepTheComponentsPassedAsNaN) {
    Transform& t = SceneObject::Create("Mover").GetTransform();
    t.SetPosition({1, 2, 3});
    TransformUtils::SetPosition(t, N, 5, N);
    EXPECT_EQ(t.Position(), glm::vec3(1, 5, 3));
    // Arguments left out count as kept, so only x changes. The object has no parent, which makes
    // its local and world positions the same.
    TransformUtils::SetLocalPosition(t, 7);
    EXPECT_EQ(t.LocalPosition(), glm::vec3(7, 5, 3));

    t.SetLocalEulerAngles({30, 0, 45});
    TransformUtils::SetLocalRotation(t, N, 90, N);
    const glm::vec3 angles = t.LocalEulerAngles();
    EXPECT_NEAR(angles.x, 30, 1e-3);
    EXPECT_NEAR(angles.y, 90, 1e-3);
    EXPECT_NEAR(angles.z, 45, 1e-3);

    // A new object has scale 1, so y is still 1 after x and z are set one by one.
    TransformUtils::SetScale(t, 2, N, N);
    TransformUtils::SetScaleZ(t.GetSceneObject(), 4);
    EXPECT_EQ(t.LocalScale(), glm::vec3(2, 1, 4));
    TransformUtils::SetAllScale(t, 3);
    EXPECT_EQ(t.LocalScale(), glm::vec3(3));

    Transform& copy = SceneObject::Create("Copy").GetTransform();
    TransformUtils::ApplyFrom(copy, t);
    EXPECT_EQ(copy.Position(), t.Position());
    EXPECT_EQ(copy.LocalScale(), t.LocalScale());
    TransformUtils::Reset(copy);
    EXPECT_EQ(copy.Position(), glm::vec3(0));
    EXPECT_EQ(copy.LocalScale(), glm::vec3(1));

    // Angles are in degrees, counter-clockwise from the positive x axis.
    EXPECT_FLOAT_EQ(TransformUtils::ToAngle({0, 1}), 90);
    EXPECT_FLOAT_EQ(TransformUtils::ToAngle({-1, 0}), 180);
    const glm::vec3 euler = TransformUtils::ToVector(TransformUtils::ToQuaternion({0, -90, 0}));
    EXPECT_NEAR(euler.y, 270, 1e-3) << "angles come back in [0, 360)";
    for (int i = 0; i < 50; ++i) {
        // The size is a full extent centred on the origin: (2, 4, 0) allows x from -1 to 1, y from
        // -2 to 2, and z only at 0.
        const glm::vec3 point = TransformUtils::RandomPointInside({2, 4, 0});
        EXPECT_TRUE(std::abs(point.x) <= 1 && std::abs(point.y) <= 2 && point.z == 0);
    }
}

TEST_F(SceneHelpersTest, FindsChildrenByNameDirectChildrenFirst) {
    SceneObject& root = SceneObject::Create("Root");
    SceneObject& first = Child(root, "First");
    // The nested "Line" is created first and lies under the first child, so a plain depth-first
    // search would return it. The expected parent shows that direct children are tried before
    // deeper ones.
    Child(first, "Line");
    Child(root, "Line");
    EXPECT_EQ(TransformUtils::FindChildWithName(root.GetTransform(), "Line")->Parent(),
              &root.GetTransform());
    // The search also covers the transform it starts from, and the next check shows that case
    // counts and that a miss gives null.
    EXPECT_EQ(TransformUtils::FindChildWithName(root.GetTransform(), "Root"), &root.GetTransform());
    EXPECT_EQ(TransformUtils::FindChildWithName(root.GetTransform(), "line"), nullptr);

    SceneObject& tree = SceneObject::Create("Tree");
    SceneObject& a = Child(tree, "Match");
    Child(a, "Match");
    Child(tree, "Other");
    Child(tree, "Match");
    // Collecting all matches goes depth first, unlike the single search: the nested match comes
    // before the later direct child of the tree.
    EXPECT_EQ(Names(TransformUtils::FindChildrenWithName(tree.GetTransform(), "Match")),
              (std::vector<std::string>{"Match@Tree", "Match@Match", "Match@Tree"}));
}

TEST_F(SceneHelpersTest, WalksLayersNamesAndDestroysChildrenAtTheEndOfTheFrame) {
    SceneObject& canvas = SceneObject::Create("Canvas");
    SceneObject& panel = Child(canvas, "Panel");
    SceneObject& button = Child(panel, "Button");
    EXPECT_EQ(SceneObjectExtensions::GetHierarchyName(button), "Canvas/Panel/Button");
    EXPECT_EQ(SceneObjectExtensions::GetHierarchyName(canvas), "Canvas");

    // The starting object gets the layer too, as do descendants below the direct children.
    SceneObjectExtensions::SetLayerToAllChildren(canvas, 5);
    EXPECT_EQ(canvas.Layer(), 5);
    EXPECT_EQ(button.Layer(), 5);

    EXPECT_EQ(SceneObjectExtensions::GetChildren(canvas), (std::vector<SceneObject*>{&panel}));
    TransformUtils::DestroyAllChildren(button.GetTransform());
    // The reference follows the object's life: it tests true while the panel exists and false once
    // it has been destroyed.
    const engine::Ref<SceneObject> panelRef(panel);
    TransformUtils::DestroyAllChildren(canvas.GetTransform());
    EXPECT_TRUE(panelRef) << "destruction waits for the end of the frame";
    RunFrames(1);
    EXPECT_FALSE(panelRef);
    EXPECT_TRUE(SceneObjectExtensions::IsDestroyed(panelRef));
    EXPECT_EQ(canvas.GetTransform().ChildCount(), 0u);

    int visits = 0;
    SceneObject& list = SceneObject::Create("List");
    Child(list, "A");
    Child(list, "B");
    TransformUtils::ForAllChildren(list, [&](Transform& child) {
        ++visits;
        // Adds a sibling to the list while the list is being walked. The two visits leave four
        // children, yet the walk covers just the two that were there at the start.
        Child(child.GetSceneObject().GetTransform().Parent()->GetSceneObject(), "Added");
    });
    EXPECT_EQ(visits, 2) << "children added by the action are not walked";
}

TEST_F(SceneHelpersTest, TellsSceneObjectsFromToolingObjects) {
    SceneObject& plain = SceneObject::Create("Plain");
    SceneObject& locked = SceneObject::Create("Locked");
    locked.SetHideFlags(engine::HideFlags::NotEditable);
    SceneObject& hidden = SceneObject::Create("Hidden");
    hidden.SetHideFlags(engine::HideFlags::HideAndDontSave);
    SceneObject& gone = SceneObject::Create("Gone");
    const engine::Ref<SceneObject> goneRef(gone);
    // Immediate destruction leaves the reference dead without running a frame, so the calls below
    // get an object that is already gone.
    engine::Object::DestroyImmediate(&gone);
    EXPECT_TRUE(SceneObjectExtensions::IsSceneObject(plain));
    EXPECT_FALSE(SceneObjectExtensions::IsSceneObject(locked));
    EXPECT_FALSE(SceneObjectExtensions::IsSceneObject(hidden));
    EXPECT_FALSE(SceneObjectExtensions::IsSceneObject(goneRef));
    // A dead reference has to be accepted quietly here; the same call on a live object switches it
    // off.
    SceneObjectExtensions::SetActiveIfNeeded(goneRef, false);
    SceneObjectExtensions::SetActiveIfNeeded(plain, false);
    EXPECT_FALSE(plain.ActiveSelf());
    EXPECT_EQ(SceneObjectExtensions::GetRectTransform(plain), nullptr);
    EXPECT_TRUE(SceneObjectUtils::HasComponent<Transform>(plain));
    EXPECT_FALSE(SceneObjectUtils::HasComponent<engine::ui::Button>(plain));
}

TEST_F(SceneHelpersTest, RunsDelayedAndConditionalActionsOnTheirHost) {
    SceneObject& host = SceneObject::Create("Host");
    engine::Component& component = host.GetTransform();
    int now = 0;
    ComponentExtensions::ExecuteWithDelay(component, 0, [&now] { ++now; });
    EXPECT_EQ(now, 1) << "no delay runs inside the call";

    int game = 0, real = 0;
    ComponentExtensions::ExecuteWithDelay(component, 0.5f, [&game] { ++game; });
    // The last argument selects real time instead of scaled game time.
    ComponentExtensions::ExecuteWithDelay(component, 0.5f, [&real] { ++real; }, true);
    engine::Clock::SetTimeScale(0);
    // Sixty frames are about one second, well past the half-second delay, but at time scale 0 no
    // game time has gone by.
    RunFrames(60);
    EXPECT_EQ(game, 0) << "game time stands still";
    EXPECT_EQ(real, 1) << "real time runs on";
    engine::Clock::SetTimeScale(1);
    RunSeconds(0.6);
    EXPECT_EQ(game, 1);

    int when = 0;
    // A condition that already holds runs its action inside the call, with no frame needed.
    ComponentExtensions::ExecuteWhen(component, [] { return true; }, [&when] { ++when; });
    EXPECT_EQ(when, 1);
    bool ready = false;
    ComponentExtensions::ExecuteWhen(component, [&ready] { return ready; }, [&when] { ++when; });
    RunFrames(3);
    EXPECT_EQ(when, 1);
    ready = true;
    RunFrames(2);
    EXPECT_EQ(when, 2);

    SceneObject& doomed = SceneObject::Create("Doomed");
    bool late = false;
    int neverRan = 0;
    ComponentExtensions::ExecuteWhen(
        doomed.GetTransform(), [&late] { return late; }, [&neverRan] { ++neverRan; });
    // Two frames pass before the condition turns true, so the host is gone by then and its waiting
    // action is dropped with it.
    engine::Object::Destroy(&doomed);
    RunFrames(2);
    late = true;
    RunFrames(2);
    EXPECT_EQ(neverRan, 0);
}

TEST_F(SceneHelpersTest, RescalesAndSetsEdgesOfRectangles) {
    RectTransform& parent = Box(nullptr, "Parent", {0, 0}, {400, 300});
    RectTransform& fit = Box(&parent, "Fit", {0, 0}, {200, 100});
    // The default mode fits the rectangle inside the target with its proportions kept: the smaller
    // of 100/200 and 100/100 is 0.5, which gives 100 by 50.
    TransformUtils::Rescale(fit, 100, 100);
    EXPECT_EQ(fit.Size(), glm::vec2(100, 50));
    RectTransform& cover = Box(&parent, "Cover", {0, 0}, {200, 100});
    // Covering takes the larger factor instead, here 100/100 = 1, so the size stays 200 by 100 and
    // the width overhangs the target.
    TransformUtils::Rescale(cover, 100, 100, RESCALE_MODE::COVER);
    EXPECT_EQ(cover.Size(), glm::vec2(200, 100));

    SceneObject& barObject = SceneObject::Create("Bar", engine::TypeOf<RectTransform>(), &parent);
    auto& bar = static_cast<RectTransform&>(barObject.GetTransform());
    bar.Stretch();
    // Each edge is given as an inset from the parent's matching edge. Right and top are stored
    // negated in OffsetMax, so the width is 400 - 10 - 100 = 290 and the height 300 - 30 - 20 =
    // 250.
    ShellRectTransformExtensions::SetRight(bar, 100);
    ShellRectTransformExtensions::SetLeft(bar, 10);
    ShellRectTransformExtensions::SetTop(bar, 20);
    ShellRectTransformExtensions::SetBottom(bar, 30);
    EXPECT_EQ(bar.OffsetMin(), glm::vec2(10, 30));
    EXPECT_EQ(bar.OffsetMax(), glm::vec2(-100, -20));
    EXPECT_EQ(bar.Size(), glm::vec2(290, 250)) << "the gauge fills by its right edge";
    EXPECT_EQ(RectTransformExtensions::MinX(bar), 10);
    EXPECT_EQ(RectTransformExtensions::MinY(bar), 30);
    // The upper edges follow from the parent's size: 400 - 100 = 300 and 300 - 20 = 280.
    EXPECT_EQ(RectTransformExtensions::MaxX(bar), 300);
    EXPECT_EQ(RectTransformExtensions::MaxY(bar), 280);
    EXPECT_EQ(ComponentExtensions::GetRectTransform(bar), &bar);
}

TEST_F(SceneHelpersTest, CountsCornersInsideTheCameraViewport) {
    engine::ui::Screen::SetSize({1000, 1000});
    SceneObject& cameraObject = SceneObject::Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    auto& camera = cameraObject.AddComponent<engine::render::Camera>();
    RectTransform& inside = Box(nullptr, "Inside", {100, 100}, {200, 200});
    // Spans x from 800 to 1000 on a screen 1000 wide: the two left corners count as inside, the
    // two on the border don't, so it is visible but not fully.
    RectTransform& onEdge = Box(nullptr, "OnEdge", {800, 100}, {200, 200});
    RectTransform& outside = Box(nullptr, "Outside", {1200, 100}, {100, 100});
    EXPECT_TRUE(ShellRectTransformExtensions::IsFullyVisible(&inside));
    EXPECT_TRUE(ShellRectTransformExtensions::IsVisible(&onEdge));
    EXPECT_FALSE(ShellRectTransformExtensions::IsFullyVisible(&onEdge))
        << "a right edge on the screen's border is outside";
    EXPECT_FALSE(ShellRectTransformExtensions::IsVisible(&outside));
    EXPECT_FALSE(ShellRectTransformExtensions::IsVisible(nullptr));
    // The viewport now ends at pixel 500 across, which leaves out the rectangle starting at 800
    // and keeps the one from 100 to 300.
    camera.viewport = {0, 0, 0.5f, 1};
    EXPECT_FALSE(ShellRectTransformExtensions::IsVisibleFrom(&onEdge, camera));
    EXPECT_TRUE(ShellRectTransformExtensions::IsVisibleFrom(&inside, camera));
    cameraObject.SetActive(false);
    EXPECT_FALSE(ShellRectTransformExtensions::IsVisible(&inside)) << "no main camera";

    // A canvas laid out for 1080 x 1920 on a 540 x 960 screen: its units are half pixels, and
    // it is drawn over the whole screen, main camera or not.
    engine::ui::Screen::SetSize({540, 960});
    RectTransform& root = Box(nullptr, "Canvas", {0, 0}, {1080, 1920});
    root.GetSceneObject().AddComponent<engine::ui::CanvasScaler>();
    root.GetSceneObject().AddComponent<engine::ui::Canvas>().FitScreen({540, 960});
    // In canvas units the card reaches x = 1000, beyond the 540 pixel screen. It passes only
    // because corners are halved to pixels before the test; its near corner lands at (350, 750).
    RectTransform& card = Box(&root, "Card", {700, 1500}, {300, 300});
    EXPECT_TRUE(ShellRectTransformExtensions::IsFullyVisible(&card))
        << "the card's far corner is at pixel (500, 900)";
    // Runs from y = -100 to 200, so the lower corners fall at pixel -50 and the upper ones at 100:
    // partly visible.
    RectTransform& below = Box(&root, "Below", {700, -100}, {300, 300});
    EXPECT_FALSE(ShellRectTransformExtensions::IsFullyVisible(&below));
    EXPECT_TRUE(ShellRectTransformExtensions::IsVisible(&below));
}

TEST_F(SceneHelpersTest, KnowsWhetherThePointerIsOverAnActiveButton) {
    engine::ui::Screen::SetSize({1000, 1000});
    SceneObject& root = SceneObject::Create("Canvas", engine::TypeOf<RectTransform>(), nullptr);
    root.AddComponent<engine::ui::Canvas>();
    RectTransform& picture = Box(&root.GetTransform(), "Picture", {0, 0}, {300, 300});
    picture.GetSceneObject().AddComponent<engine::ui::Image>();
    RectTransform& button = Box(&root.GetTransform(), "Play", {500, 500}, {200, 200});
    button.GetSceneObject().AddComponent<engine::ui::Image>();
    button.GetSceneObject().AddComponent<engine::ui::Button>();
    RunFrames(1);

    // Pointer y counts down from the top while rectangles count up from the bottom. On this 1000
    // pixel screen (600, 400) is therefore height 600, inside the button's 500 to 700, and (100,
    // 900) is height 100, on the picture.
    const auto pointAt = [](float x, float y) {
        engine::ui::InputEvent move;
        move.kind = engine::ui::InputEvent::Kind::PointerMove;
        move.position = {x, y};
        engine::ui::EventSystem::Dispatch(move);
    };
    pointAt(600, 400);
    EXPECT_TRUE(EventSystemExtensions::IsTouchOverUIObject());
    pointAt(100, 900);
    EXPECT_FALSE(EventSystemExtensions::IsTouchOverUIObject()) << "a picture is not a button";
    pointAt(950, 50);
    EXPECT_FALSE(EventSystemExtensions::IsTouchOverUIObject());
    // Clears the state left by the dispatched moves, which is held by the event system and not by
    // this test.
    engine::ui::EventSystem::Reset();
}

}  // namespace
}  // namespace pellwick::extensions
