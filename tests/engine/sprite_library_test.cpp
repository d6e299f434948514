#include "engine/render/sprite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/texture_atlas.h"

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
    EXPECT_EQ(atlas.Collect({}), atlas.PageCount());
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
