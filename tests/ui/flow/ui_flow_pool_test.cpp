// The pool and the screen element with the game's own flow assets: one instance per screen
// under its layer's container, shown and hidden as the flow opens and closes it, close
// strategies, delayed showing, animated closing and loading by address.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/events/event_bus_scriptable.h"
#include "engine/animation/animator.h"
#include "engine/assets/addressables.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/reflect/json.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "ui/flow/flow_fixture.h"
#include "ui/flow/ui_flow_behaviours.h"
#include "ui/flow/ui_flow_element.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/ui_flow_pool.h"

namespace game::uiflow {
namespace {

using StateEnum = UIConfig::StateEnum;

// Fixture for the tests below. They drive screens through UIFlowManager by id or by config, then
// look up the resulting instance through the pool. The loading screen's config serves most of
// them; a test that needs another close strategy or an address makes its own config with Extra.
class UIFlowPoolTest : public testing::FlowTest {
protected:
    /// Frames until the screen has opened, for up to ten seconds of wall time: its prefab is
    /// read by a worker, which a loaded machine may hold back for many frames.
    static void RunFramesUntilOpened(const UIConfig& config) {
        // The steady clock never jumps back, so the limit holds even if the system time changes.
        // Running out of time is not reported here: the loop just ends, which is why callers check
        // Opened() themselves afterwards.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!config.Opened() && std::chrono::steady_clock::now() < end) {
            // A frame lets the flow take up a finished load, and the sleep leaves the worker time
            // to run instead of spinning through frames.
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // The base set-up goes first, since the lookup needs the flow to be in place. A failed ASSERT
    // here makes gtest skip the test body, so tests can dereference loading without a check.
    void SetUp() override {
        FlowTest::SetUp();
        ASSERT_TRUE(UIFlowManager::TryGetConfig(UIIds::LoadingUIElement, loading));
    }
    /// A config made in code on a layer of the set, cloning the loading screen's template.
    UIConfig& Extra(UIIds id, UILayerIds layerId, std::string element, std::string address = {}) {
        UILayer* layer = nullptr;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns a reference.
        EXPECT_TRUE(UIFlowManager::TryGetLayer(layerId, layer));
        UIConfig& config = engine::New<UIConfig>();
        config.SetName(NameOf(id));
        config.Setup(id, layer, std::move(element), std::move(address));
        // The list is taken as a copy, extended and handed back whole, so the configs already in
        // the set stay. Init comes last so that it works on the list with the new config in it.
        std::vector<engine::Ref<UIConfig>> list = configs->UIConfigs();
        list.emplace_back(&config);
        extra.emplace_back(&config);
        configs->SetUIConfigs(list);
        configs->Init();
        return config;
    }
    float Alpha(UIFlowElement& element) {
        return element.GetComponent<engine::ui::CanvasGroup>()->Alpha();
    }

    UIConfig* loading = nullptr;
    std::vector<engine::Ref<UIConfig>> extra;
};

TEST_F(UIFlowPoolTest, AScreenIsMadeOnceUnderItsLayerAndShownAndHiddenWithTheFlow) {
    UIFlowManager::OpenElement(UIIds::LoadingUIElement);
    // The template is at hand: the open ends inside OpenElement.
    EXPECT_TRUE(UIFlowManager::IsOpened(UIIds::LoadingUIElement));
    UIFlowElement* element = pool->ElementOf(*loading);
    ASSERT_TRUE(element);
    EXPECT_EQ(loading->InstantiatedElement(), element);
    UILayer* layer = loading->Layer();
    engine::Transform* container = pool->ContainerOf(*layer);
    ASSERT_TRUE(container);
    EXPECT_EQ(container->GetSceneObject().Name(), "LoadingLayer");
    EXPECT_EQ(element->GetTransform().Parent(), container);
    EXPECT_TRUE(element->IsShown());
    EXPECT_EQ(Alpha(*element), 1);
    UIFlowManager::CloseElement(UIIds::LoadingUIElement);
    // With its default strategy a closed screen is hidden by an alpha of 0 while its object stays
    // active; the DESACTIVATE strategy tested further down switches the object off instead.
    EXPECT_FALSE(element->IsShown());
    EXPECT_EQ(Alpha(*element), 0);
    EXPECT_TRUE(element->GetSceneObject().ActiveSelf());  // KEEP
    UIFlowManager::OpenElement(UIIds::LoadingUIElement);
    // The second open shows the same instance, and the load count is still 1 after two opens and
    // one close.
    EXPECT_EQ(pool->ElementOf(*loading), element);
    EXPECT_EQ(engine::Addressables::LoadCount("ui/flow/loading_ui_element"), 1);
}

TEST_F(UIFlowPoolTest, AClosedScreenSwitchesOffTheListedKindsUntilItOpensAgain) {
    BehaviourType text;
    engine::ReadJsonText(R"({"typeName": "Text"})", engine::TypeOf<BehaviourType>(), &text, {});
    ASSERT_EQ(text.type(), &engine::TypeOf<engine::ui::Text>());
    // A kind name that matches no type leaves type() null. It goes into the list beside Text, so
    // closing and opening must also cope with an entry that has no type.
    BehaviourType unknown;
    engine::ReadJsonText(R"({"typeName": "NoSuchKind"})", engine::TypeOf<BehaviourType>(), &unknown,
                         {});
    EXPECT_EQ(unknown.type(), nullptr);
    UIFlowManager::deactivableBehaviours() = {text, unknown};
    UIFlowManager::OpenElement(UIIds::LoadingUIElement);
    UIFlowElement* element = pool->ElementOf(*loading);
    ASSERT_TRUE(element);
    // The label sits on the screen's object or below it, so this covers behaviours found in the
    // hierarchy and not just the element itself.
    auto* label = element->GetSceneObject().GetComponentInChildren<engine::ui::Text>();
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->Enabled());
    UIFlowManager::CloseElement(UIIds::LoadingUIElement);
    EXPECT_FALSE(label->Enabled());
    UIFlowManager::OpenElement(UIIds::LoadingUIElement);
    EXPECT_TRUE(label->Enabled());
}

TEST_F(UIFlowPoolTest, CloseStrategiesDeactivateOrDestroyTheInstance) {
    UIConfig& deactivated =
        Extra(UIIds::PopupQuit, UILayerIds::PopupsLayer, "ui/flow/loading_ui_element");
    deactivated.SetCloseStrategy(UIConfig::CloseStrategy::DESACTIVATE);
    UIFlowManager::OpenElement(deactivated);
    UIFlowElement* element = pool->ElementOf(deactivated);
    // The clone names the loading screen's config; the pool keys it by the config it made it for.
    ASSERT_TRUE(element);
    element->SetUIConfig(&deactivated);
    EXPECT_TRUE(element->GetSceneObject().ActiveSelf());
    UIFlowManager::CloseElement(deactivated);
    EXPECT_FALSE(element->GetSceneObject().ActiveSelf());
    UIFlowManager::OpenElement(deactivated);
    EXPECT_TRUE(element->GetSceneObject().ActiveSelf());
    // The reference turns false once its object is destroyed, which a raw pointer could not show.
    engine::Ref<UIFlowElement> kept(element);
    // The strategy passed to the call wins over the config's own DESACTIVATE for this close. A
    // frame is run before the check to let the destruction finish.
    UIFlowManager::CloseElement(deactivated, {}, UIConfig::CloseStrategy::DESTROY);
    RunFrames(1);
    EXPECT_FALSE(kept);
}

TEST_F(UIFlowPoolTest, ACloseDuringTheOpenDelayKeepsTheScreenHidden) {
    // This first open and close only serve to make the instance, so that its delay can be set
    // before the open under test.
    UIFlowManager::OpenElement(UIIds::LoadingUIElement);
    UIFlowManager::CloseElement(UIIds::LoadingUIElement);
    UIFlowElement* element = pool->ElementOf(*loading);
    ASSERT_TRUE(element);
    element->openDelay = 0.2f;
    UIFlowManager::OpenElement(UIIds::LoadingUIElement);
    EXPECT_FALSE(element->IsShown());
    UIFlowManager::CloseElement(UIIds::LoadingUIElement);
    // 0.5 s outlasts the 0.2 s delay, so a show left pending by the close would have happened by
    // now.
    RunSeconds(0.5);
    EXPECT_FALSE(element->IsShown());
    EXPECT_EQ(Alpha(*element), 0);
    // The same open without a close does show the screen after the delay, which proves that the
    // close was what kept it hidden above.
    UIFlowManager::OpenElement(UIIds::LoadingUIElement);
    RunSeconds(0.5);
    EXPECT_TRUE(element->IsShown());
}

TEST_F(UIFlowPoolTest, OpeningAgainDuringTheCloseAnimationKeepsTheScreenShown) {
    UIFlowManager::OpenElement(UIIds::LoadingUIElement);
    UIFlowElement* element = pool->ElementOf(*loading);
    ASSERT_TRUE(element);
    // A screen that plays a clip as it closes and hides when the clip's time is up.
    auto& player = element->GetSceneObject().AddComponent<engine::animation::ClipPlayer>();
    // The clip name and time are written through reflection by field name. In gives an untyped
    // address, so each cast must match the field's declared type: a string and a float.
    element->SetCloseAnimation(&player);
    *static_cast<std::string*>(
        engine::TypeOf<UIFlowElement>().FindField("_closeClip")->In(element)) =
        "ui/flow/clips/FlyingTextRise";
    *static_cast<float*>(
        engine::TypeOf<UIFlowElement>().FindField("_closeAnimationTime")->In(element)) = 0.5f;
    UIFlowManager::CloseElement(UIIds::LoadingUIElement);
    // 0.2 s of the 0.5 s closing time: the close is under way but has not hidden the screen yet.
    RunSeconds(0.2);
    EXPECT_TRUE(element->GetSceneObject().ActiveSelf()) << "still animating";
    UIFlowManager::OpenElement(UIIds::LoadingUIElement);
    // This brings the total to 1.2 s since the close began, well past the 0.5 s at which it would
    // have hidden the screen.
    RunSeconds(1);
    EXPECT_TRUE(UIFlowManager::IsOpened(UIIds::LoadingUIElement));
    EXPECT_TRUE(element->IsShown()) << "the close's end must not hide the screen opened again";
    EXPECT_EQ(Alpha(*element), 1);
    UIFlowManager::CloseElement(UIIds::LoadingUIElement);
    RunSeconds(1);
    EXPECT_FALSE(element->IsShown()) << "a close left to run hides it after its clip's time";
}

TEST_F(UIFlowPoolTest, AScreenAtAnAddressLoadsOnceEvenWhenOpenedTwice) {
    UIConfig& remote = Extra(UIIds::PopupQuit, UILayerIds::PopupsLayer,
                             "ui/flow/loading_ui_element", "ui/flow/loading_ui_element");
    UIFlowManager::OpenElement(remote);
    EXPECT_EQ(remote.State(), StateEnum::LOADING);
    UIFlowManager::OpenElement(remote);  // a double tap while it loads
    RunFramesUntilOpened(remote);
    EXPECT_TRUE(remote.Opened());
    EXPECT_TRUE(pool->ElementOf(remote));
    EXPECT_EQ(remote.InstantiatedElement(), nullptr);  // made by address, not cloned
    // One child in the container shows that the second open joined the load in progress and did
    // not make another instance.
    EXPECT_EQ(pool->ContainerOf(*remote.Layer())->ChildCount(), 1);
}

TEST_F(UIFlowPoolTest, AnAddressThatFailsLogsAndTheOpenGoesOnWithoutAScreen) {
    UIConfig& broken = Extra(UIIds::PopupQuit, UILayerIds::PopupsLayer,
                             "ui/flow/loading_ui_element", "ui/flow/no_such_screen");
    UIFlowManager::OpenElement(broken);
    RunFramesUntilOpened(broken);
    // A failed load still brings the config to the opened state, so code that finds a config open
    // must allow for ElementOf giving null.
    EXPECT_TRUE(broken.Opened());
    EXPECT_FALSE(pool->ElementOf(broken));
}

TEST_F(UIFlowPoolTest, TheLoadingIndicatorShowsWhileAScreenLoadsByAddressAndCloses) {
    // The indicator of the main scene's screen root, on the game-wide bus the pool speaks on.
    auto* bus = engine::Resources::Load<events::EventBusScriptable>("Game/EventBusScriptable");
    ASSERT_TRUE(bus);
    engine::SceneObject& holder = engine::SceneObject::Create("LoadingIndicator");
    // The object is inactive while the component is added and its bus field filled in, so the
    // indicator first becomes active with the bus already set.
    holder.SetActive(false);
    auto& indicator = holder.AddComponent<UILoadingElement>();
    const engine::FieldInfo* field =
        engine::TypeOf<UILoadingElement>().FindField("_eventBusScriptable");
    ASSERT_TRUE(field);
    *static_cast<engine::Ref<events::EventBusScriptable>*>(field->In(&indicator)) = bus;
    holder.SetActive(true);
    std::vector<std::string> errors;
    // Collects the text of entries of kind Error and above, so the test can tell a quiet load from
    // a failed one.
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& entry) {
        if (entry.kind >= engine::LogKind::Error) errors.emplace_back(entry.text);
    });

    UIConfig& remote = Extra(UIIds::PopupQuit, UILayerIds::PopupsLayer, "ui/flow/popups/popup_quit",
                             "ui/flow/popups/popup_quit");
    UIFlowManager::OpenElement(remote);
    EXPECT_EQ(remote.State(), StateEnum::LOADING);
    EXPECT_TRUE(UIFlowManager::IsOpened(UIIds::LoadingUIElement)) << "shown while it loads";
    RunFramesUntilOpened(remote);
    EXPECT_TRUE(remote.Opened());
    EXPECT_FALSE(UIFlowManager::IsOpened(UIIds::LoadingUIElement)) << "gone once it is made";
    // The successful load logged no error, so the single entry expected below can only come from
    // the broken address.
    EXPECT_TRUE(errors.empty());

    // A second id keeps this config apart from the PopupQuit one, which is still open in the same
    // set.
    UIConfig& broken = Extra(UIIds::PopUpPartners, UILayerIds::PopupsLayer,
                             "ui/flow/loading_ui_element", "ui/flow/no_such_screen");
    // An address that names nothing fails at once: the indicator opens and closes in the call.
    UIFlowManager::OpenElement(broken);
    RunFramesUntilOpened(broken);
    EXPECT_FALSE(UIFlowManager::IsOpened(UIIds::LoadingUIElement)) << "a failed load closes it";
    EXPECT_FALSE(pool->ElementOf(broken));
    ASSERT_EQ(errors.size(), 1u);
    // The message names the config by the name Extra gave it from its id, so the log tells which
    // screen failed.
    EXPECT_NE(errors.front().find("failed to load addressable for config PopUpPartners"),
              std::string::npos)
        << errors.front();
    engine::Log::RemoveSink(sink);
    engine::Object::DestroyImmediate(&holder);
}

}  // namespace
}  // namespace game::uiflow
