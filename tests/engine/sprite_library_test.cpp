#include "engine/render/sprite.h"

#include <gtest/gtest.h>

#include "engine/render/texture_atlas.h"

namespace engine::render {
namespace {

TEST(SpriteLibrary, ReadsTheSizeOfAnSvgWhateverItsUnitsAndNeverThrowsOnABadOne) {
    TextureAtlas atlas;
    SpriteLibrary library(atlas);
    const std::pair<std::string_view, glm::vec2> cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0,0,64,32"><rect width="64" height="32"/></svg>)", {64, 32}},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="48px" height="24px"><rect width="48" height="24"/></svg>)", {48, 24}},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="wide" height="tall"><rect width="8" height="8"/></svg>)", {128, 128}},
    };
    int index = 0;
    for (const auto& [svg, size] : cases) {
        const Sprite& sprite = library.AddSvg("case" + std::to_string(index++), svg);
        EXPECT_EQ(sprite.size, size) << svg;
    }
}

}  // namespace
}  // namespace engine::render
