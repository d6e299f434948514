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

/// Packs small pictures (sprites and glyphs alike) into square pages, so that most of a frame's
/// quads share one texture and draw in one call. Each page keeps a white block at its corner
/// for flat colour. When no page has room a new one opens and a collection is asked for: the
/// canvases then mark the pages they draw from, and the others are emptied for reuse, their
/// pictures forgotten by those who cached them (glyphs and sprites rasterise again when next
/// needed). Pages are streamed textures: drawn by a renderer that holds pixels, they live on the
/// GPU alone and a new picture travels as a patch of itself. Main thread only.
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
    /// listeners which pages lost their pictures. Answers how many pages were emptied.
    size_t Collect(const std::vector<const Texture*>& used);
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
    static bool Empty(const PageState& page);
    AtlasRegion Region(Texture* page, int x, int y, int w, int h) const;

    int _pageSize;
    std::vector<PageState> _pages;
    bool _collectionWanted = false;
    std::vector<EmptiedListener> _emptiedListeners;
};

}  // namespace engine::render
