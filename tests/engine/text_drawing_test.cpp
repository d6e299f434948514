#include "engine/text/text_drawing.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../support/offscreen_gl.h"
#include "engine/render/texture_atlas.h"
#include "engine/text/text_layout.h"

namespace engine::text {
namespace {

TEST(TextDrawing, OutlinedTextCoversItsBoxInInkAndWhite) {
    auto& gl = testsupport::OffscreenGl::At(400, 120);
    TextSettings settings;
    settings.size = 48;
    settings.wrap = false;
    const TextLayout layout =
        LayoutText("Hello \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", settings, {0, 0});
    render::DrawList list;
    list.AddRect({0, 0, 400, 120}, render::TextureAtlas::Shared().White(),
                 render::Color::Rgb(0x3FA9F5), {});
    DrawText(list, layout, {20, 20}, 1.0f, {.outlineWidth = 4}, {});
    gl.renderer->BeginFrame(400, 120, {});
    gl.renderer->DrawUi(list);
    const render::Image picture = gl.renderer->ReadPixels();
    if (const char* dir = std::getenv("QUORVANE_PICTURES")) {
        render::WritePngFile(picture, (std::filesystem::path(dir) / "text_drawing.png").string());
    }
    int white = 0, ink = 0;
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 400; ++x) {
            const render::Color c = picture.Pixel(x, y);
            if (c.r > 0.95f && c.g > 0.95f && c.b > 0.95f) ++white;
            if (c.r < 0.2f && c.g < 0.25f && c.b < 0.4f) ++ink;
            if (x > 20 + layout.extent.x + 10)
                EXPECT_NEAR(c.b, 0xF5 / 255.0f, 0.02f) << x << "," << y;
        }
    }
    EXPECT_GT(white, 1500);
    EXPECT_GT(ink, 1000);
}

}  // namespace
}  // namespace engine::text
