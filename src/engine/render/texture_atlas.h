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
/// for flat colour. Regions live as long as the atlas. Main thread only.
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
    AtlasRegion Region(Texture* page, int x, int y, int w, int h) const;

    int _pageSize;
    std::vector<PageState> _pages;
};

}  // namespace engine::render
