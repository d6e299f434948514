// The bottom bar's collection button: the bar hands it to the collection's bar manager as it
// wakes, and the collection screens point it at the collection page shown last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection/screens/collection_nav_bar_element.h"
#include "collection/screens/collection_navbar.h"
#include "core/managers/test_game_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets/button.h"
#include "support/engine_test.h"
#include "ui/flow/navbar/nav_bar.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {
namespace {

using engine::SceneObject;

class CollectionNavBarTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        uiflow::UIFlowManager::ResetStatics();
        root = &SceneObject::Create("Game");
        gameManager = &root->AddComponent<TestGameManager>();
        navbars = &engine::New<CollectionNavbarManager>();
        gameManager->RegisterManager(*navbars);
        navbars->SafeStart();
        gadgets = &engine::New<uiflow::UIConfig>();
        skins = &engine::New<uiflow::UIConfig>();
    }
    void TearDown() override {
        if (barObject) engine::Object::DestroyImmediate(barObject);
        engine::Object::DestroyImmediate(gadgets);
        engine::Object::DestroyImmediate(skins);
        engine::Object::DestroyImmediate(navbars);
        engine::Object::DestroyImmediate(root);
        uiflow::UIFlowManager::ResetStatics();
        EngineTest::TearDown();
    }
    /// A new bar, inactive until the test wakes it.
    uiflow::NavBar& Bar() {
        if (barObject) engine::Object::DestroyImmediate(barObject);
        barObject = &SceneObject::Create("Bar");
        barObject->SetActive(false);
        bar = &barObject->AddComponent<uiflow::NavBar>();
        return *bar;
    }
    template <class T>
    T& Button(const std::string& name) {
        SceneObject& object = SceneObject::Create(name, &barObject->GetTransform());
        auto& element = object.AddComponent<T>();
        element._button =
            engine::Ref<engine::ui::Button>(&object.AddComponent<engine::ui::Button>());
        element._linkedConfigs = {engine::Ref<uiflow::UIConfig>(gadgets),
                                  engine::Ref<uiflow::UIConfig>(skins)};
        bar->_elements.emplace_back(&element);
        return element;
    }

    SceneObject* root = nullptr;
    TestGameManager* gameManager = nullptr;
    CollectionNavbarManager* navbars = nullptr;
    uiflow::UIConfig* gadgets = nullptr;
    uiflow::UIConfig* skins = nullptr;
    SceneObject* barObject = nullptr;
    uiflow::NavBar* bar = nullptr;
};

TEST_F(CollectionNavBarTest, TheBarHandsItsFirstCollectionButtonUnlessItNamesOne) {
    struct Case {
        const char* name;
        std::vector<bool> collection;  // which of the bar's buttons are collection buttons
        int named;                     // the button the bar names, or -1
        int handed;                    // the button handed, or -1 for none
    };
    const Case cases[] = {
        {"the first collection button", {false, true, true}, -1, 1},
        {"the one the bar names", {false, true, true}, 2, 2},
        {"no collection button", {false, false}, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bar();
        std::vector<uiflow::NavBarElement*> buttons;
        for (size_t i = 0; i < c.collection.size(); ++i) {
            const std::string name = "Button" + std::to_string(i);
            buttons.push_back(c.collection[i] ? &Button<CollectionNavBarElement>(name)
                                              : &Button<uiflow::NavBarElement>(name));
        }
        if (c.named >= 0) bar->collectionElement = buttons[c.named];
        navbars->navbarElement = buttons[0];
        barObject->SetActive(true);
        uiflow::NavBarElement* handed = c.handed >= 0 ? buttons[c.handed] : nullptr;
        EXPECT_EQ(bar->collectionElement.Get(), handed);
        EXPECT_EQ(navbars->navbarElement.Get(), handed);
        // The collection screens point the handed button, and only it, at the page shown.
        navbars->SetConfig(skins);
        for (uiflow::NavBarElement* button : buttons)
            EXPECT_EQ(button->Index(), button == handed ? 1 : 0) << button->GetSceneObject().Name();
    }
}

// Asking whether the button is golden shows nothing: the bubble changes only as the button
// updates its look (enabled, or a page opened).
TEST_F(CollectionNavBarTest, AskingForGoldShowsNothingAndTheLookUpdateHidesTheBubble) {
    Bar();
    auto& button = Button<CollectionNavBarElement>("Collection");
    SceneObject& bubble = SceneObject::Create("Bubble", &button.GetTransform());
    auto& group = bubble.AddComponent<engine::ui::CanvasGroup>();
    group.SetAlpha(0.5f);
    button.bubbleHolderCanvas = engine::Ref<engine::ui::CanvasGroup>(&group);
    EXPECT_FALSE(button.TryGolden());
    EXPECT_FALSE(button.TryGolden());
    EXPECT_EQ(group.Alpha(), 0.5f);
    button.UpdateTheme();
    EXPECT_EQ(group.Alpha(), 0.0f) << "the hall of fame is locked: no bubble, at once";
}

}  // namespace
}  // namespace game
