#include "engine/render/texture_atlas.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/allocation_counter.h"

namespace engine::render {
namespace {

std::vector<const Texture*>& Forgotten() {
    static std::vector<const Texture*> pages;
    return pages;
}

void NoteForgotten(const Texture& page) { Forgotten().push_back(&page); }

std::vector<const Texture*> Pages(TextureAtlas& atlas) {
    std::vector<const Texture*> pages;
    for (size_t i = 0; i < atlas.PageCount(); ++i) pages.push_back(&atlas.Page(i));
    return pages;
}

// Pages of 64 pixels: a 40-pixel picture, with its border, fills a page's height.
constexpr int kPage = 64;
const Image kTall(40, 40);
const Image kWide(30, 20);

/// An atlas of such pages that notes each page it empties in `Forgotten()`, noted afresh.
struct NotingAtlas : TextureAtlas {
    NotingAtlas() : TextureAtlas(kPage) {
        Forgotten().clear();
        AddEmptiedListener(NoteForgotten);
    }
};

TEST(TextureAtlas, LetsGoOfTheEmptiedPagesThatNothingDrawsFromAndKeepsThoseInUse) {
    TextureAtlas atlas(kPage);
    std::vector<AtlasRegion> regions;
    for (int i = 0; i < 4; ++i) regions.push_back(atlas.Add(kTall));
    ASSERT_EQ(atlas.PageCount(), 4u);
    ASSERT_TRUE(atlas.CollectionWanted());
    // The second and the newest pages are still drawn from; the newest is full, so nothing moves.
    const AtlasCollection done = atlas.Collect({regions[1].page, regions[3].page});
    EXPECT_EQ(done.emptied, 2u);
    EXPECT_EQ(done.released, 2u);
    EXPECT_FALSE(done.picturesInUseMoved);
    EXPECT_EQ(Pages(atlas), (std::vector<const Texture*>{regions[1].page, regions[3].page}));
    // Nothing drawn: one empty page stays, to hold the white block.
    EXPECT_EQ(atlas.Collect({}).released, 1u);
    EXPECT_EQ(atlas.PageCount(), 1u);
    EXPECT_EQ(atlas.White().page, &atlas.Page(0));
}

TEST(TextureAtlas, MovesThePicturesInUseOffOlderPagesWhileTheNewestHasRoomAndThenLetsThemGo) {
    NotingAtlas atlas;
    const AtlasRegion old = atlas.Add(kTall);
    // A small picture that fits neither beside nor under the tall one opens a second page.
    const AtlasRegion small = atlas.Add(kWide);
    ASSERT_NE(small.page, old.page);
    ASSERT_TRUE(atlas.CollectionWanted());
    AtlasCollection done = atlas.Collect({old.page, small.page});
    EXPECT_TRUE(done.picturesInUseMoved) << "the newest page has room for the older one's";
    EXPECT_EQ(done.released, 0u) << "the older page is still drawn from until canvases redraw";
    EXPECT_EQ(Forgotten(), std::vector<const Texture*>{old.page});
    EXPECT_TRUE(atlas.CollectionWanted()) << "a collection lets the older page go";
    // Drawn again, the picture lands on the newest page.
    const AtlasRegion again = atlas.Add(Image(20, 20));
    EXPECT_EQ(again.page, small.page);
    done = atlas.Collect({small.page});
    EXPECT_EQ(done.released, 1u);
    EXPECT_EQ(Pages(atlas), std::vector<const Texture*>{small.page});
}

TEST(TextureAtlas, StopsMovingPicturesThatCameBackToAnOlderPageUntilThePagesInUseChange) {
    NotingAtlas atlas;
    const AtlasRegion old = atlas.Add(kTall);
    const AtlasRegion small = atlas.Add(kWide);
    ASSERT_TRUE(atlas.Collect({old.page, small.page}).picturesInUseMoved);
    // Drawn again, the tall picture fits only on the emptied older page.
    const AtlasRegion back = atlas.Add(kTall);
    ASSERT_EQ(back.page, old.page);
    Forgotten().clear();
    for (int round = 0; round < 3; ++round) {
        const AtlasCollection done = atlas.Collect({old.page, small.page});
        EXPECT_FALSE(done.picturesInUseMoved) << round;
        EXPECT_EQ(done.emptied, 0u) << round;
    }
    EXPECT_TRUE(Forgotten().empty()) << "nothing is rasterised again in a loop";
    EXPECT_EQ(atlas.PageCount(), 2u);
    // Once the pages in use change, moving is judged afresh.
    ASSERT_EQ(atlas.Collect({old.page}).released, 1u);
    const AtlasRegion other = atlas.Add(kWide);
    ASSERT_NE(other.page, old.page);
    EXPECT_TRUE(atlas.Collect({old.page, other.page}).picturesInUseMoved);
}

TEST(TextureAtlas, CompactingEmptiesEveryPageAndKeepsTheFirstForWhatIsDrawnNext) {
    NotingAtlas atlas;
    const AtlasRegion first = atlas.Add(kTall);
    const AtlasRegion second = atlas.Add(kTall);
    ASSERT_EQ(atlas.PageCount(), 2u);
    atlas.Compact();
    EXPECT_EQ(Forgotten(), (std::vector<const Texture*>{first.page, second.page}));
    EXPECT_EQ(Pages(atlas), std::vector<const Texture*>{first.page});
    EXPECT_FALSE(atlas.CollectionWanted());
    EXPECT_EQ(atlas.RowsTaken(0), 4) << "the white block alone";
    EXPECT_EQ(atlas.White().page, first.page);
    // What is drawn next fills the kept page from its top again.
    EXPECT_EQ(atlas.Add(kTall).page, first.page);
    EXPECT_EQ(atlas.PageCount(), 1u);
}

// A page the GPU holds takes each new picture as a patch: once a renderer has sent patches, a
// new one is made in their room, so that a screen's first frame (its glyphs) allocates nothing.
TEST(TextureAtlas, APictureForAPageTheGpuHoldsTravelsInTheRoomOfAPatchSentBefore) {
    if (!testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    TextureAtlas atlas(kPage);
    atlas.Add(kWide);
    Texture& page = atlas.Page(0);
    page.streamed = true;
    page.GivePixelsToGpu();
    Image dot(6, 5, {1, 0, 0, 1});
    atlas.Add(dot);
    ASSERT_EQ(page.PendingPatches().size(), 1u);
    page.MarkUploaded();
    dot = Image(5, 4, {0, 1, 0, 1});
    AtlasRegion region;
    size_t allocations = 0;
    {
        testing::AllocationCounter counter;
        region = atlas.Add(dot);
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    ASSERT_EQ(page.PendingPatches().size(), 1u);
    const Texture::Patch& patch = page.PendingPatches()[0];
    EXPECT_EQ(patch.pixels.Width(), 5 + 2);
    EXPECT_EQ(patch.pixels.Height(), 4 + 2);
    EXPECT_EQ(patch.x, region.x - 1);
    for (const auto [x, y] : {std::pair{0, 0}, std::pair{6, 5}, std::pair{3, 2}})
        EXPECT_EQ(patch.pixels.Pixel(x, y).g, 1.0f) << "the picture and its border, all green";
}

}  // namespace
}  // namespace engine::render
