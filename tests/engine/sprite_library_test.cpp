#include "engine/render/sprite.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/async/task.h"
#include "engine/base/log.h"
#include "engine/render/texture_atlas.h"
#include "support/engine_test.h"

namespace engine::render {
namespace {

TEST(SpriteLibrary, ReadsTheSizeOfAnSvgWhateverItsUnitsAndNeverThrowsOnABadOne) {
    TextureAtlas atlas;
    SpriteLibrary library(atlas);
    const std::pair<std::string_view, glm::vec2> cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0,0,64,32"><rect width="64" height="32"/></svg>)",
         {64, 32}},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="48px" height="24px"><rect width="48" height="24"/></svg>)",
         {48, 24}},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="wide" height="tall"><rect width="8" height="8"/></svg>)",
         {128, 128}},
        // Only the root's own attributes count, spaces may stand around the equals sign, and a
        // longer name that ends in "width" is not the width.
        {R"(<svg xmlns="http://www.w3.org/2000/svg" stroke-width="9" width = "40"
             height=  "20"><rect width="8" height="8"/></svg>)",
         {40, 20}},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" data-width="9"><rect width="8" height="8"/></svg>)",
         {128, 128}},
    };
    int index = 0;
    for (const auto& [svg, size] : cases) {
        const Sprite& sprite = library.AddSvg("case" + std::to_string(index++), svg);
        EXPECT_EQ(sprite.size, size) << svg;
    }
}

TEST(SpriteLibrary, AFolderIsListedAndEachPictureRasterisedWhenFirstAskedFor) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "quorvane_sprites_by_need";
    fs::remove_all(folder);
    fs::create_directories(folder / "icons");
    for (const char* name : {"a", "b", "icons/c"}) {
        std::ofstream(folder / (std::string(name) + ".svg"))
            << R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><rect width="16" height="16" fill="#FFC933"/></svg>)";
    }
    TextureAtlas atlas;
    SpriteLibrary library(atlas);
    library.LoadFolder(folder.string(), "test/");

    EXPECT_EQ(library.RasterisedCount(), 0u) << "listing reads no picture";
    EXPECT_TRUE(library.Has("test/icons/c"));
    EXPECT_FALSE(library.Has("test/missing"));
    ASSERT_NE(library.Find("test/icons/c"), nullptr);
    EXPECT_EQ(library.Find("test/icons/c")->size, glm::vec2(16, 16));
    EXPECT_EQ(library.RasterisedCount(), 1u) << "only the picture asked for";
    EXPECT_EQ(library.Find("test/missing"), nullptr);
    fs::remove_all(folder);
}

TEST(SpriteLibrary, AnAliasStandsForItsSpriteOneStepDeepAndARealNameComesFirst) {
    TextureAtlas atlas;
    SpriteLibrary library(atlas);
    const char* square =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><rect width="16" height="16"/></svg>)";
    const Sprite& run = library.AddSvg("progression/terrain_run", square);
    const Sprite& own = library.AddSvg("Own", square);
    library.SetAlias("Run", "progression/terrain_run");
    library.SetAlias("Own", "progression/terrain_run");
    library.SetAlias("Twice", "Run");
    library.SetAlias("Lost", "nowhere/at_all");
    EXPECT_EQ(library.Find("Run"), &run);
    EXPECT_TRUE(library.Has("Run"));
    EXPECT_EQ(library.Find("Own"), &own);
    EXPECT_EQ(library.Find("Twice"), nullptr) << "an alias of an alias finds nothing";
    EXPECT_EQ(library.Find("Lost"), nullptr);
    EXPECT_FALSE(library.Has("Lost"));
}

TEST(TextureAtlas, AddingAPictureMarksOnlyItsRegionForUpload) {
    TextureAtlas atlas(256);
    atlas.White();
    atlas.Page(0).MarkUploaded();
    Image picture(10, 6);
    const AtlasRegion region = atlas.Add(picture);
    const Texture::Region dirty = atlas.Page(0).DirtyRegion();
    EXPECT_FALSE(atlas.Page(0).WholeDirty());
    // The region and its one-pixel border of repeated edges.
    EXPECT_EQ(dirty.x0, region.x - 1);
    EXPECT_EQ(dirty.y0, region.y - 1);
    EXPECT_EQ(dirty.x1, region.x + 10 + 1);
    EXPECT_EQ(dirty.y1, region.y + 6 + 1);
}

TEST(SpriteLibrary, ASpriteWhosePageWasEmptiedIsRasterisedAgainInPlace) {
    TextureAtlas atlas(64);
    SpriteLibrary library(atlas);
    const Sprite& sprite = library.AddSvg(
        "dot",
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><rect width="16" height="16"/></svg>)");
    // Fill the page and open others, then empty every page: nothing draws from them.
    for (int i = 0; i < 8; ++i) atlas.Add(Image(40, 40));
    ASSERT_GT(atlas.PageCount(), 1u);
    EXPECT_TRUE(atlas.CollectionWanted());
    // The library listens to the shared atlas only; a private one tells it by hand here.
    const Texture* page = sprite.region.page;
    const size_t pages = atlas.PageCount();
    EXPECT_EQ(atlas.Collect({}).emptied, pages);
    const_cast<Sprite&>(sprite).evicted = true;
    ASSERT_EQ(sprite.region.page, page);
    library.Restore(sprite);
    EXPECT_FALSE(sprite.evicted);
    EXPECT_EQ(sprite.size, glm::vec2(16, 16));
    EXPECT_EQ(library.Find("dot"), &sprite) << "the same record, so holders of it see the change";
    const Texture::Region dirty = sprite.region.page->DirtyRegion();
    EXPECT_FALSE(dirty.Empty());
}

}  // namespace
}  // namespace engine::render

namespace engine::render {
namespace {

class SpritePreparing : public testing::EngineTest {};

/// Whether the atlas holds `image` at `region`, pixel for pixel.
bool Holds(const AtlasRegion& region, const Image& image) {
    if (region.width != image.Width() || region.height != image.Height()) return false;
    const Image& page = region.page->GetImage();
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            if (page.Pixel(region.x + x, region.y + y) != image.Pixel(x, y)) return false;
        }
    }
    return true;
}

TEST_F(SpritePreparing, AListedSpriteIsRasterisedOnAWorkerAsFindWouldHaveMadeIt) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "quorvane_sprites_prepared";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string marked =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 12" data-border="2 3 4 5" data-pivot="0.25 1"><circle cx="6" cy="6" r="5" fill="#FF4D5E"/></svg>)";
    std::ofstream(folder / "marked.svg") << marked;
    std::ofstream(folder / "late.svg") << marked;
    std::ofstream(folder / "broken.svg") << "<svg this is no picture";
    SpriteLibrary& library = SpriteLibrary::Shared();
    library.LoadFolder(folder.string(), "prepared_test/");
    const size_t before = library.RasterisedCount();

    Task<void> preparing =
        SpriteLibrary::PrepareAsync({"prepared_test/marked", "prepared_test/marked", "not a sprite",
                                     "prepared_test/broken", "prepared_test/late"});
    EXPECT_EQ(library.RasterisedCount(), before) << "nothing is rasterised on the game's thread";
    // Asked for before the worker is done: made now, and the worker's copy dropped.
    const Sprite* late = library.Find("prepared_test/late");
    ASSERT_NE(late, nullptr);
    // Frames cost next to nothing here: the bound is the worker's time, not a count of frames.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!preparing.IsCompleted() && std::chrono::steady_clock::now() < deadline) RunFrames();
    ASSERT_TRUE(preparing.IsCompleted());
    EXPECT_EQ(library.RasterisedCount(), before + 2) << "marked and late, each once";
    EXPECT_EQ(library.Find("prepared_test/late"), late);

    const Sprite* sprite = library.Find("prepared_test/marked");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(library.RasterisedCount(), before + 2) << "found ready, not rasterised again";
    EXPECT_EQ(sprite->size, glm::vec2(24, 12));
    EXPECT_EQ(sprite->border, glm::vec4(2, 3, 4, 5));
    EXPECT_EQ(sprite->pivot, glm::vec2(0.25f, 1));
    EXPECT_FALSE(sprite->standIn);
    EXPECT_TRUE(Holds(sprite->region, RasterizeSvg(marked, 24, 12, "marked")));

    // The broken one stays listed, and its first use reports it by name.
    EXPECT_TRUE(library.Has("prepared_test/broken"));
    std::vector<std::string> errors;
    const int sink = Log::AddSink([&](const LogEntry& entry) {
        if (entry.kind == LogKind::Error) errors.emplace_back(entry.text);
    });
    EXPECT_TRUE(library.Get("prepared_test/broken").standIn);
    Log::RemoveSink(sink);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("prepared_test/broken"), std::string::npos) << errors[0];
    fs::remove_all(folder);
}

}  // namespace
}  // namespace engine::render
