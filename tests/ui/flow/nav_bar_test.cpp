// The bottom bar and its buttons over the real flow with screens made in code: which button is
// lit, what repeated clicks open, the lock message on the game-wide bus, the gold theme, and
// the live event button without a connection.

#include "ui/flow/navbar/nav_bar.h"

#include <gtest/gtest.h>

#include "core/events/event_bus_scriptable.h"
#include "engine/assets/resources.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets/button.h"
#include "support/engine_test.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/navbar/nav_bar_element.h"
#include "liveevents/live_event_nav_bar_element.h"
#include "ui/flow/themes/graphic_ui_theme.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/ui_flow_pool.h"

namespace game::uiflow {
namespace {

using engine::SceneObject;

/// Hears the floating messages sent on the game-wide bus.
class MessageLog : public engine::Object {
public:
    void OnFlyText(FlyingTextEvent event) { messages.push_back(event.message); }
    std::vector<std::string> messages;
};

/// A button that some new content makes golden, as the feature buttons are.
class NewsButton : public NavBarElement {
public:
    // The flag is read at each call, so a test can flip it at any time. The button's look follows
    // only when the button next asks.
    bool TryGolden() const override { return hasNews; }
    bool hasNews = false;

private:
    REFLECT(NewsButton);
};

REGISTER_TYPE(NewsButton, NavBarElement) {}

// Builds a small but real flow for each test: a page layer, a popup layer, four configs and a bar
// with two buttons. The plain pointers refer to engine objects, and the fixture destroys only the
// bar by hand.
class NavBarTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The flow manager keeps static state, so it is cleared before the layers are made and
        // again in TearDown. Otherwise pages opened by one test could still count as open in the
        // next.
        UIFlowManager::ResetStatics();
        page = &Layer(UILayerIds::PageLayer, OpenType::STACK);
        popups = &Layer(UILayerIds::PopupsLayer, OpenType::ENQUEUE);
        auto& layers = engine::New<UILayersSet>();
        layers.SetUILayers({engine::Ref<UILayer>(page), engine::Ref<UILayer>(popups)});
        layers.Init();
        // This must exist before the first Config call, which writes into it.
        configs = &engine::New<UIConfigsSet>();
        engine::New<UIFlowPool>().Init();
        home = &Config(UIIds::MainPage, page);
        shop = &Config(UIIds::ShopPage, page);
        events = &Config(UIIds::EventsPage, page);
        popup = &Config(UIIds::PopupSettings, popups);
        bus = engine::Resources::Load<events::EventBusScriptable>("Game/EventBusScriptable");
        ASSERT_TRUE(bus);
        log = &engine::New<MessageLog>();
        // The log listens on the same bus that Button hands to each element. A message sent by a
        // button therefore lands in the log's list.
        bus->GetEventBus().AddListener(log, &MessageLog::OnFlyText);

        barObject = &SceneObject::Create("Bar");
        // The bar is put together while inactive, so its layer and its buttons are set before any
        // of its components wake.
        barObject->SetActive(false);
        bar = &barObject->AddComponent<NavBar>();
        bar->_pageLayer = engine::Ref<UILayer>(page);
        homeButton = &Button<NavBarElement>("Home", {home});
        // The order of the pages matters: shop is index 0 and events is index 1, and repeated
        // clicks go through them in that order.
        feedButton = &Button<NewsButton>("Feed", {shop, events});
        barObject->SetActive(true);
        RunFrames(2);
    }
    void TearDown() override {
        // The bus is a loaded asset rather than part of the fixture, so the log has to be taken
        // off it. The listener is named by building it again from the same object and method.
        bus->GetEventBus().RemoveListener<FlyingTextEvent>(
            events::EventListener<FlyingTextEvent>(log, &MessageLog::OnFlyText));
        engine::Object::DestroyImmediate(barObject);
        UIFlowManager::ResetStatics();
        EngineTest::TearDown();
    }
    UILayer& Layer(UILayerIds id, OpenType type) {
        UILayer& layer = engine::New<UILayer>();
        layer.id = id;
        layer.openType = type;
        return layer;
    }
    // Adds one config and hands the whole list to the set again, so the set is usable after each
    // call. The four calls in SetUp initialise it with 1, 2, 3 and then 4 configs.
    UIConfig& Config(UIIds id, UILayer* layer) {
        UIConfig& config = engine::New<UIConfig>();
        config.Setup(id, layer);
        all.emplace_back(&config);
        configs->SetUIConfigs(all);
        configs->Init();
        return config;
    }
    // Makes a button of the given element type under the bar, with its own lit, dim and lock
    // objects. It stays inactive until its fields are filled in. Tests also call this once the bar
    // is running, and must then run frames themselves so that the new button starts.
    template <class T>
    T& Button(std::string name, std::vector<UIConfig*> pages) {
        SceneObject& object = SceneObject::Create(name, &barObject->GetTransform());
        object.SetActive(false);
        auto& lit = SceneObject::Create("Lit", &object.GetTransform());
        auto& dim = SceneObject::Create("Dim", &object.GetTransform());
        auto& lock = SceneObject::Create("Lock", &object.GetTransform());
        // The lock starts hidden, and the test of a locked button shows it by hand.
        lock.SetActive(false);
        auto& button = object.AddComponent<engine::ui::Button>();
        auto& element = object.AddComponent<T>();
        for (UIConfig* config : pages) element._linkedConfigs.emplace_back(config);
        element._activeGameObject = engine::Ref<SceneObject>(&lit);
        element._inactiveGameObject = engine::Ref<SceneObject>(&dim);
        element._lockedGameObject = engine::Ref<SceneObject>(&lock);
        element._button = engine::Ref<engine::ui::Button>(&button);
        element._eventBusScriptable = engine::Ref<events::EventBusScriptable>(bus);
        bar->_elements.emplace_back(&element);
        // During SetUp the bar above is still inactive, so this only sets the button's own flag
        // and the button wakes together with the bar. In a test the bar is already active and the
        // button wakes here.
        object.SetActive(true);
        return element;
    }
    // Both objects must agree: a button showing both or neither of them does not count as lit.
    // Only each object's own flag is read, so the state of its parents plays no part.
    static bool Lit(NavBarElement& element) {
        return element._activeGameObject->ActiveSelf() &&
               !element._inactiveGameObject->ActiveSelf();
    }
    // The frame after the click gives the page change time to happen before the test checks it.
    static void Click(NavBarElement& element) {
        element._button->Click();
        RunFrames(1);
    }

    UILayer* page = nullptr;
    UILayer* popups = nullptr;
    UIConfigsSet* configs = nullptr;
    std::vector<engine::Ref<UIConfig>> all;
    UIConfig *home = nullptr, *shop = nullptr, *events = nullptr, *popup = nullptr;
    events::EventBusScriptable* bus = nullptr;
    MessageLog* log = nullptr;
    SceneObject* barObject = nullptr;
    NavBar* bar = nullptr;
    NavBarElement* homeButton = nullptr;
    NewsButton* feedButton = nullptr;
};

TEST_F(NavBarTest, ClicksCycleAButtonsPagesAndThePageShownLightsItsButton) {
    Click(*homeButton);
    EXPECT_TRUE(home->Opened());
    EXPECT_TRUE(Lit(*homeButton));
    EXPECT_FALSE(Lit(*feedButton));
    Click(*homeButton);
    EXPECT_TRUE(home->Opened()) << "a single page already shown: nothing happens";

    // Each pair holds the page shown and the one the next click must open. After the first click
    // shows shop, three more give events, shop and events, so the step from the last page back to
    // the first is covered too.
    const std::pair<UIConfig*, UIConfig*> expected[] = {
        {shop, events}, {events, shop}, {shop, events}};
    Click(*feedButton);
    EXPECT_TRUE(shop->Opened());
    for (const auto& [shown, next] : expected) {
        EXPECT_TRUE(shown->Opened());
        EXPECT_TRUE(Lit(*feedButton));
        EXPECT_FALSE(Lit(*homeButton));
        Click(*feedButton);
        EXPECT_TRUE(next->Opened());
        EXPECT_FALSE(shown->Opened());
    }
}

TEST_F(NavBarTest, APopupOverThePageLightsNothingElse) {
    Click(*feedButton);
    // The popup is opened through the manager, not by a button, and sits on the popup layer. The
    // bar was given the page layer, where shop is still the page shown.
    UIFlowManager::OpenElement(*popup);
    RunFrames(1);
    EXPECT_TRUE(popup->Opened());
    EXPECT_TRUE(Lit(*feedButton));
    EXPECT_FALSE(Lit(*homeButton));
}

TEST_F(NavBarTest, SetIndexPicksTheNextPageAmongTheButtonsOwn) {
    // Events is not shown yet, so the click opens events itself rather than the page after it.
    feedButton->SetIndex(events);
    Click(*feedButton);
    EXPECT_TRUE(events->Opened());
    feedButton->SetIndex(home);  // not among its pages
    EXPECT_EQ(feedButton->Index(), 1);
    // Events is now on screen at index 1 of two pages, so the click moves on and wraps round to
    // index 0, shop.
    feedButton->SetIndex(events);
    Click(*feedButton);
    EXPECT_TRUE(shop->Opened()) << "its page is shown: the one after it opens";
}

TEST_F(NavBarTest, ALockedButtonFliesItsConditionAndOpensNothing) {
    NavBarElement& locked = Button<NavBarElement>("Locked", {events});
    locked.trophyNumberCondition = 300;  // read when the button starts, at the next frame
    locked._lockedGameObject->SetActive(true);
    RunFrames(2);
    Click(locked);
    EXPECT_FALSE(events->Opened());
    ASSERT_EQ(log->messages.size(), 1u);
    // Only the number is looked for, so the wording around it may change freely.
    EXPECT_NE(log->messages[0].find("300"), std::string::npos) << log->messages[0];
}

TEST_F(NavBarTest, SomethingNewTurnsTheButtonGoldAtTheNextPageOpening) {
    auto& normal = engine::New<GraphicUITheme>();
    normal._colorList = {engine::render::Color::Rgb(0x29C5F6)};
    auto& gold = engine::New<GraphicUITheme>();
    gold._colorList = {engine::render::Color::Rgb(0xFFC933)};
    auto& face = feedButton->GetSceneObject().AddComponent<engine::ui::Image>();
    auto& applier = feedButton->GetSceneObject().AddComponent<GraphicUIThemeApplier>();
    // The 0 is an index into a theme's colour list, so the face takes the single colour of
    // whichever theme is applied.
    applier._imageColors = {{engine::Ref<engine::ui::Graphic>(&face), 0}};
    feedButton->graphicUIThemeApplier = engine::Ref<GraphicUIThemeApplier>(&applier);
    feedButton->normalTheme = engine::Ref<GraphicUITheme>(&normal);
    feedButton->goldTheme = engine::Ref<GraphicUITheme>(&gold);
    feedButton->UpdateTheme();
    EXPECT_EQ(face.GetColor(), engine::render::Color::Rgb(0x29C5F6));
    feedButton->hasNews = true;
    // Setting the flag repaints nothing by itself. Opening home through the other button is what
    // makes this one ask TryGolden again.
    Click(*homeButton);
    EXPECT_EQ(feedButton->CurrentTheme(), &gold);
    EXPECT_EQ(face.GetColor(), engine::render::Color::Rgb(0xFFC933));
    feedButton->hasNews = false;
    Click(*feedButton);
    EXPECT_EQ(face.GetColor(), engine::render::Color::Rgb(0x29C5F6));
}

TEST_F(NavBarTest, TheLiveEventButtonOfflineOnlySaysSo) {
    LiveEventNavBarElement& live = Button<LiveEventNavBarElement>("Live", {events});
    RunFrames(2);
    Click(live);
    EXPECT_FALSE(events->Opened());
    // The whole list is compared, so a second message would fail too. The expected text comes from
    // the same translation key, which keeps the check independent of the language.
    EXPECT_EQ(log->messages, std::vector<std::string>{
                                 Localize::Translate("PLEASE_CHECK_YOUR_INTERNET_CONNECTION")});
}

}  // namespace
}  // namespace game::uiflow
