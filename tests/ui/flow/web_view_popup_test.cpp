// The web page popup's page and links, over the engine's web view and the desktop's opener.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/url_opener.h"
#include "engine/app/web_view.h"
#include "engine/scene/scene_object.h"
#include "support/engine_test.h"
#include "shell/menus/web_view_popup.h"

namespace game::uiflow {
namespace {

// Puts a recording handler in place of the desktop's opener. It copies each address, since the
// view it receives need not outlive the call, and reports success, so tests can count how often a
// page was handed over.
class WebViewTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::UrlOpener::SetHandler([this](std::string_view url) {
            opened.emplace_back(url);
            return true;
        });
    }
    void TearDown() override {
        // The handler captures this fixture, so it is taken out before the fixture is destroyed.
        // Left in place, a later open would write to a dead `opened`.
        engine::UrlOpener::SetHandler(nullptr);
        EngineTest::TearDown();
    }
    std::vector<std::string> opened;
};

TEST_F(WebViewTest, ThePageOpensOncePerShowing) {
    engine::SceneObject& object = engine::SceneObject::Create("Page");
    auto& view = object.AddComponent<engine::WebView>();
    view.SetUrl("http://quorvane.localhost/content/ui/flow/news.html");
    EXPECT_TRUE(view.Show());
    EXPECT_TRUE(view.Show());
    EXPECT_EQ(opened.size(), 1u);
    // Hiding ends the showing: the two Shows before it share one open, and the Show after it makes
    // the second.
    view.Hide();
    EXPECT_TRUE(view.Show());
    EXPECT_EQ(opened.size(), 2u);
    object.SetActive(false);
    EXPECT_FALSE(view.IsShown()) << "a hidden screen hides its page";
    view.SetUrl("-x");
    EXPECT_FALSE(view.Show()) << "what would read as an option is never handed over";
    EXPECT_EQ(opened.size(), 2u);
    engine::Object::DestroyImmediate(&object);
}

TEST_F(WebViewTest, OnlyMessageLinksBecomeSecureWebLinks) {
    // The scheme is exchanged while host and path are kept. Nothing after the scheme, another
    // scheme, or no scheme at all gives an empty link.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"webview://quorvane.localhost/links/trailer", "https://quorvane.localhost/links/trailer"},
        {"webview://", ""},
        {"http://elsewhere.example/page", ""},
        {"close", ""}};
    for (const auto& [message, link] : cases)
        EXPECT_EQ(WebViewPopup::ToWebLink(std::string(message)), link) << message;
}

}  // namespace
}  // namespace game::uiflow
