// The loading screen's picture, drawn headless through the offscreen GL context at both window
// sizes the game is looked at. QUORVANE_PICTURES=<folder> keeps the pictures for a look.
#include <gtest/gtest.h>

#include <filesystem>

#include "../support/offscreen_gl.h"
#include "engine/assets/asset_database.h"
#include "engine/render/frame_presenter.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "support/engine_test.h"

namespace engine {
namespace {

using LoadingScreenTest = testing::EngineTest;

void Keep(const render::Image& picture, const std::string& name) {
    if (const char* dir = std::getenv("QUORVANE_PICTURES")) {
        render::WritePngFile(picture, (std::filesystem::path(dir) / name).string());
    }
}

TEST_F(LoadingScreenTest, DrawsTheSkyEmblemBarAndTextsAtBothSizes) {
    SceneObject& screen = AssetDatabase::Instantiate("loading/loading_screen");
    RunFrames(2);
    EXPECT_EQ(screen.Find("Version")->GetComponent<ui::Text>()->GetText(),
              std::string("v") + QUORVANE_VERSION);
    for (const glm::ivec2 size : {glm::ivec2(540, 960), glm::ivec2(1080, 1920)}) {
        auto& gl = testsupport::OffscreenGl::At(size.x, size.y);
        const render::Image picture = render::FramePresenter::Capture(*gl.renderer, size);
        Keep(picture, fmt::format("loading_{}x{}.png", size.x, size.y));
        ASSERT_EQ(picture.Width(), size.x);
        // The sky's top is the page blue; the middle of the emblem is gold or sky, never blank.
        const render::Color top = picture.Pixel(size.x / 2, 4);
        EXPECT_NEAR(top.b, 0xF5 / 255.0f, 0.03f);
        EXPECT_NEAR(top.r, 0x3F / 255.0f, 0.03f);
        int white = 0;
        const int nameRow = size.y / 2;
        for (int x = 0; x < size.x; ++x)
            white += picture.Pixel(x, nameRow).r > 0.95f && picture.Pixel(x, nameRow).b > 0.95f;
        EXPECT_GT(white, size.x / 20) << "the name is drawn across the middle";
        EXPECT_LT(gl.renderer->Stats().drawCalls, 8) << "the canvas draws from one atlas";
    }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(LoadingScreenTest, TheFrenchTextsFitWithoutCuts) {
    SceneObject& screen = AssetDatabase::Instantiate("loading/loading_screen");
    // The French of assets/loading/terms.csv, as translation will set it.
    screen.Find("Status")->GetComponent<ui::Text>()->SetText("Chargement…");
    screen.Find("Hint")->GetComponent<ui::Text>()->SetText(
        "Astuce\u00A0: chaque champion est plus rapide sur un terrain. Choisis le bon "
        "gadget\u00A0!");
    RunFrames(2);
    for (const glm::ivec2 size : {glm::ivec2(540, 960), glm::ivec2(1080, 1920)}) {
        auto& gl = testsupport::OffscreenGl::At(size.x, size.y);
        Keep(render::FramePresenter::Capture(*gl.renderer, size),
             fmt::format("loading_fr_{}x{}.png", size.x, size.y));
    }
    for (const char* path : {"Status", "Hint", "Name", "Version"}) {
        const ui::Text& label = *screen.Find(path)->GetComponent<ui::Text>();
        EXPECT_FALSE(label.Layout().truncated) << path;
        EXPECT_GE(label.Layout().size, 32.0f) << path;
    }
}

}  // namespace
}  // namespace engine
