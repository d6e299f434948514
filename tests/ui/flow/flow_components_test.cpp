// The game's screen widgets against the real flow: a widget follows its screen's opening and
// closing and updates once a frame while open; the game's button logs clicks that come too
// fast; the UI start waits for its conditions; the element registry keeps names per layer.

#include "ui/flow/components/ui_flow_component.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/event_system.h"
#include "gamedata/unlock/unlock_condition.h"
#include "ui/flow/flow_fixture.h"

namespace game::uiflow {
namespace {

class CountingWidget : public UIFlowComponent {
public:
    void OnUpdate() override { ++updates; }
    int updates = 0;
};

REGISTER_TYPE(CountingWidget, UIFlowComponent) {}

/// A widget that shows its own object as it opens and builds what its update reads after that,
/// as a pooled screen's behaviour does.
class ShowingWidget : public UIFlowComponent {
public:
    void OnOpen(const Payload& payload) override {
        GetSceneObject().SetActive(true);
        built = true;
        UIFlowComponent::OnOpen(payload);
    }
    void OnClose(const Payload& payload) override {
        UIFlowComponent::OnClose(payload);
        built = false;
    }
    void OnUpdate() override {
        ++updates;
        if (!built) ++updatesBeforeBuilt;
    }
    bool built = false;
    int updates = 0;
    int updatesBeforeBuilt = 0;
};

REGISTER_TYPE(ShowingWidget, UIFlowComponent) {}

class FlowComponentsTest : public testing::FlowTest {};

TEST_F(FlowComponentsTest, AWidgetFollowsItsScreenAndUpdatesOnceAFrameWhileOpen) {
    UIConfig& quit = Config(UIIds::PopupQuit);
    UIFlowManager::OpenElement(UIIds::PopupQuit);
    RunFrames(5);
    ASSERT_TRUE(quit.Opened());
    // Made under a screen that is already open: open at once.
    engine::SceneObject& object = engine::SceneObject::Create("Widget");
    object.SetActive(false);
    auto& widget = object.AddComponent<CountingWidget>();
    widget._linkedConfig = &quit;
    widget.hasUpdate = true;
    object.SetActive(true);
    EXPECT_TRUE(widget.IsOpen());
    EXPECT_TRUE(widget.IsLinked());
    RunFrames(10);
    const int afterTen = widget.updates;
    EXPECT_GE(afterTen, 9);
    // Opened again without a close: still one update a frame.
    widget.OnOpen(Payload{});
    RunFrames(10);
    EXPECT_LE(widget.updates - afterTen, 10);
    UIFlowManager::CloseElement(UIIds::PopupQuit);
    RunFrames(5);
    EXPECT_FALSE(widget.IsOpen());
    const int closed = widget.updates;
    RunFrames(10);
    EXPECT_EQ(widget.updates, closed) << "no update once closed";
    UIFlowManager::OpenElement(UIIds::PopupQuit);
    RunFrames(5);
    EXPECT_TRUE(widget.IsOpen()) << "the next opening reaches it";
    engine::Object::DestroyImmediate(&object);
}

// A widget hidden while its screen was closed, which shows its object inside its own open: the
// enabling that showing makes does not start its updates before its open has run.
TEST_F(FlowComponentsTest, AWidgetThatShowsItselfAsItOpensUpdatesOnlyOnceItsOpenHasRun) {
    UIConfig& quit = Config(UIIds::PopupQuit);
    engine::SceneObject& object = engine::SceneObject::Create("Widget");
    object.SetActive(false);
    auto& widget = object.AddComponent<ShowingWidget>();
    widget._linkedConfig = &quit;
    widget.hasUpdate = true;
    widget._updateDelay = 1;
    object.SetActive(true);
    ASSERT_TRUE(widget.IsLinked());
    object.SetActive(false);
    for (int opening = 0; opening < 2; ++opening) {
        UIFlowManager::OpenElement(UIIds::PopupQuit);
        RunFrames(5);
        ASSERT_TRUE(quit.Opened());
        EXPECT_TRUE(widget.IsOpen()) << opening;
        EXPECT_GE(widget.updates, 1) << opening;
        EXPECT_EQ(widget.updatesBeforeBuilt, 0) << opening;
        UIFlowManager::CloseElement(UIIds::PopupQuit);
        RunFrames(5);
        object.SetActive(false);
    }
    engine::Object::DestroyImmediate(&object);
}

TEST_F(FlowComponentsTest, AClickTooSoonAfterAnotherButtonActsAndIsLogged) {
    std::vector<std::string> lines;
    const int sink = engine::Log::AddSink(
        [&](const engine::LogEntry& entry) { lines.emplace_back(entry.text); });
    engine::SceneObject& a = engine::SceneObject::Create("First");
    engine::SceneObject& b = engine::SceneObject::Create("Second");
    auto& first = a.AddComponent<UIFlowButton>();
    auto& second = b.AddComponent<UIFlowButton>();
    int clicks = 0;
    first.onClick.Add(&first, "count", [&] { ++clicks; });
    second.onClick.Add(&second, "count", [&] { ++clicks; });
    RunSeconds(1);
    first.OnPointerClick(engine::ui::PointerEvent{});
    RunFrames(3, 1.0 / 60.0);  // 50 ms
    second.OnPointerClick(engine::ui::PointerEvent{});
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(clicks, 2);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line == "<b>[UIFlow]</b> UIFlowButton : Second clicked on "
                                               "button too fast ! ";
                            }),
              1);
}

TEST_F(FlowComponentsTest, TheStartOpensItsFirstScreenOnlyWhenEveryConditionHolds) {
    auto& locked = engine::New<gamedata::UnlockCondition>();
    locked.conditionType = gamedata::ConditionType::IsOldPlayer;  // no versioning tool: false
    auto& open = engine::New<gamedata::UnlockCondition>();
    open.conditionType = gamedata::ConditionType::IsOldPlayer;
    open.reverseCondition = true;
    engine::SceneObject& object = engine::SceneObject::Create("Bootstrap");
    auto& bootstrap = object.AddComponent<QuorvaneUIBootstrap>();
    bootstrap.initialUIId = UIIds::PopupQuit;
    bootstrap._initialUIConditions = {&open, &locked};
    bootstrap.OpenInitialConfig();
    RunFrames(5);
    EXPECT_FALSE(Config(UIIds::PopupQuit).Opened());
    bootstrap._initialUIConditions = {&open};
    bootstrap.OpenInitialConfig();
    RunFrames(5);
    EXPECT_TRUE(Config(UIIds::PopupQuit).Opened());
    engine::Object::DestroyImmediate(&object);
    engine::Object::DestroyImmediate(&locked);
    engine::Object::DestroyImmediate(&open);
}

TEST(UIFlowElementReferencer, NamesPerLayerAreAddedOnceRenamedInPlaceAndSorted) {
    UIFlowElementReferencer registry;
    EXPECT_FALSE(registry.References().ContainsKey(9));
    EXPECT_TRUE(registry.References().GetLayer(9).value.empty());
    EXPECT_TRUE(registry.References().ContainsKey(9)) << "the look-up leaves an empty entry";
    registry.AddReference("ShopPage", 4);
    registry.AddReference("MainPage", 4);
    registry.AddReference("MainPage", 4);
    registry.ModifyReference("ShopPage", "AShopPage", 4);
    registry.ModifyReference("Missing", "QuitPopup", 5);
    registry.SortElements();
    EXPECT_EQ(registry.SortedReferences(), (std::vector<std::string>{"AShopPage", "MainPage", "QuitPopup"}));
    const UIFlowElementReferencer* shipped = UIFlowElementReferencer::Instance();
    ASSERT_TRUE(shipped);
    EXPECT_TRUE(shipped->references.ContainsKey(4));
}

}  // namespace
}  // namespace game::uiflow
