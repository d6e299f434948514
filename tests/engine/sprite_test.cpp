#include "engine/render/sprite.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"

namespace engine::render {
namespace {

TEST(SpriteLibrary, SlicesFromTheSvgAndStandsInForWhatIsMissingOrBroken) {
    TextureAtlas atlas(512);
    SpriteLibrary sprites(atlas);
    std::vector<std::string> errors;
    const int sink = Log::AddSink([&](const LogEntry& entry) {
        if (entry.kind == LogKind::Error) errors.emplace_back(entry.text);
    });
    const Sprite& round = sprites.AddSvg(
        "kit/round",
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 128 64" data-border="10 20 30 40" data-pivot="0.5 0">
        <rect width="128" height="64" fill="#FFFFFF"/></svg>)");
    EXPECT_FALSE(round.standIn);
    EXPECT_EQ(round.size, glm::vec2(128, 64));
    EXPECT_EQ(round.border, glm::vec4(10, 20, 30, 40));
    EXPECT_EQ(round.pivot, glm::vec2(0.5f, 0));
    EXPECT_EQ(round.region.width, 128);

    const Sprite& broken = sprites.AddSvg("kit/broken", "<html>not a picture</html>");
    const Sprite& missing = sprites.Get("kit/absent");
    // The second lookup must answer the same object. If it reported the name again, the error
    // count below would be 3 instead of 2.
    EXPECT_EQ(&sprites.Get("kit/absent"), &missing) << "one error per missing name";
    Log::RemoveSink(sink);
    EXPECT_TRUE(broken.standIn);
    EXPECT_TRUE(missing.standIn);
    EXPECT_GT(missing.region.width, 0) << "the stand-in is drawn, not left blank";
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("kit/broken"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("kit/absent"), std::string::npos) << errors[1];
}

}  // namespace
}  // namespace engine::render
