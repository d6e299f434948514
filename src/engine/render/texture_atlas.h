#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/render/texture.h"

namespace engine::render {

/// A place in an atlas: the page and the pixel rectangle there, with its UVs.
struct AtlasRegion {
    Texture* page = nullptr;
    int x = 0, y = 0, width = 0, height = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

/// What a collection of the atlas did.
struct AtlasCollection {
    size_t emptied = 0;   // pages whose pictures were forgotten
    size_t released = 0;  // empty pages let go, texture and all
    /// Pictures still drawn were forgotten too: whoever draws them must rasterise them again.
    bool picturesInUseMoved = false;
};

/// Packs small pictures (sprites and glyphs alike) into square pages, so that most of a frame's
/// quads share one texture and draw in one call. Each page keeps a white block at its corner
/// for flat colour. When no page has room a new one opens and a collection is asked for: the
/// canvases then mark the pages they draw from, and the others are emptied, their pictures
/// forgotten by those who cached them (glyphs and sprites rasterise again when next needed).
/// An emptied page that nothing draws from is let go, so the atlas keeps no spare page. While
/// the newest page is at most half full, the pictures still drawn from older pages are moved
/// there (forgotten, to be rasterised again), so that the pages filled by screens long closed
/// go too and a run settles back on one page. Pages are streamed textures: drawn by a renderer
/// that holds pixels, they live on the GPU alone and a new picture travels as a patch of itself.
/// A page's texture lives until a collection lets the page go. Main thread only.
class TextureAtlas {
public:
    explicit TextureAtlas(int pageSize = 2048);

    /// Copies `image` into a page, with a one-pixel border repeated around it so that filtering
    /// never bleeds in a neighbour. Throws std::length_error if it is larger than a page.
    AtlasRegion Add(const Image& image);
    /// A white region for untextured quads, on the page most recently added to.
    AtlasRegion White() const;
    size_t PageCount() const { return _pages.size(); }
    Texture& Page(size_t index) { return *_pages[index].texture; }

    /// Whether a page opened since the last collection, so that unused ones may be emptied.
    bool CollectionWanted() const { return _collectionWanted; }
    /// Empties every page that `used` does not name, keeping the white block, and tells the
    /// listeners which pages lost their pictures; lets go of the empty pages that `used` does not
    /// name, keeping at least one; then, while the newest page is at most half full, empties the
    /// older pages still drawn from as well, so that their pictures move to the newest. A page
    /// emptied while in use is let go by a later collection, which it asks for.
    AtlasCollection Collect(const std::vector<const Texture*>& used);
    /// Rows of a page, from its top, that its pictures have taken (the white block's included).
    int RowsTaken(size_t index) const { return _pages[index].top; }
    /// Empties every page, telling the listeners, and lets go of all but the first: what is
    /// drawn next is rasterised again onto that one, and the pictures of screens closed since
    /// take no more room. Whoever draws from the atlas must build what it draws again.
    void Compact();
    /// Called with each emptied page, so that caches of regions on it forget them.
    using EmptiedListener = void (*)(const Texture& page);
    void AddEmptiedListener(EmptiedListener listener);

    /// The shared atlas of the process, created on first use.
    static TextureAtlas& Shared();

private:
    struct Shelf {
        int y, height, x;
    };
    struct PageState {
        std::unique_ptr<Texture> texture;
        std::vector<Shelf> shelves;
        int top = 0;
    };

    std::optional<AtlasRegion> TryPlace(PageState& page, const Image& image);
    PageState& NewPage();
    void Reset(PageState& page);
    void Forget(PageState& page);
    static bool Empty(const PageState& page);
    AtlasRegion Region(Texture* page, int x, int y, int w, int h) const;

    int _pageSize;
    std::vector<PageState> _pages;
    bool _collectionWanted = false;
    bool _moved = false;         // the last collection moved pictures in use to the newest page
    bool _movesBlocked = false;  // they did not all fit there
    std::vector<EmptiedListener> _emptiedListeners;
};

}  // namespace engine::render
