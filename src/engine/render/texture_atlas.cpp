#include "engine/render/texture_atlas.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace engine::render {
namespace {

constexpr int kWhiteSize = 4;
constexpr int kPad = 1;

/// Copies `image` into `pixels` with its top-left border pixel at (x, y): the picture, then its
/// edges repeated once outward.
void CopyWithBorder(const Image& image, Image& pixels, int x, int y) {
    for (int row = -kPad; row < image.Height() + kPad; ++row) {
        const int sourceRow = std::clamp(row, 0, image.Height() - 1);
        for (int col = -kPad; col < image.Width() + kPad; ++col) {
            const int sourceCol = std::clamp(col, 0, image.Width() - 1);
            std::memcpy(pixels.Row(y + kPad + row) + (x + kPad + col) * 4,
                        image.Row(sourceRow) + sourceCol * 4, 4);
        }
    }
}

// A page's pixels: clear, but for the white block in its corner.
Image BlankPage(int size) {
    Image pixels(size, size);
    for (int y = 0; y < kWhiteSize; ++y) {
        for (int x = 0; x < kWhiteSize; ++x) pixels.SetPixel(x, y, {1, 1, 1, 1});
    }
    return pixels;
}

void ForgetPictures(Texture& page, int size) {
    if (page.HasPixels()) {
        page.EditImage() = BlankPage(size);
    } else {
        // On the GPU the old pictures stay until new ones cover them: nothing samples a place
        // that no region names, and every region is written whole with its border. The white
        // block is never written over.
        page.DropPendingPatches();
    }
}

}  // namespace

TextureAtlas::TextureAtlas(int pageSize) : _pageSize(pageSize) {}

TextureAtlas& TextureAtlas::Shared() {
    static TextureAtlas atlas;
    return atlas;
}

TextureAtlas::PageState& TextureAtlas::NewPage() {
    // A page opened since the pictures were moved: whether they fit is judged afresh.
    _moved = false;
    _movesBlocked = false;
    PageState& page = _pages.emplace_back();
    page.texture = std::make_unique<Texture>(BlankPage(_pageSize));
    // A page is the largest picture of a frame: a renderer that holds pixels keeps it alone.
    page.texture->streamed = true;
    Reset(page);
    return page;
}

void TextureAtlas::Reset(PageState& page) {
    // A page that never had a shelf is still the blank it was made from.
    if (!page.shelves.empty()) ForgetPictures(*page.texture, _pageSize);
    page.shelves.clear();
    page.shelves.push_back({0, kWhiteSize, kWhiteSize});
    page.top = kWhiteSize;
}

bool TextureAtlas::Empty(const PageState& page) {
    return page.shelves.size() == 1 && page.shelves.front().x == kWhiteSize;
}

/// Empties the page and tells the listeners that its pictures are gone.
void TextureAtlas::Forget(PageState& page) {
    Reset(page);
    for (EmptiedListener listener : _emptiedListeners) listener(*page.texture);
}

AtlasCollection TextureAtlas::Collect(const std::vector<const Texture*>& used) {
    _collectionWanted = false;
    AtlasCollection done;
    const auto drawn = [&](const PageState& page) {
        return std::find(used.begin(), used.end(), page.texture.get()) != used.end();
    };
    for (PageState& page : _pages) {
        if (drawn(page) || Empty(page)) continue;
        Forget(page);
        ++done.emptied;
    }
    // From the back, so that the first page stays when every page goes.
    for (size_t i = _pages.size(); i-- > 0 && _pages.size() > 1;) {
        if (!Empty(_pages[i]) || drawn(_pages[i])) continue;
        _pages.erase(_pages.begin() + std::ptrdiff_t(i));
        ++done.released;
    }
    const auto filled = std::count_if(_pages.begin(), _pages.end(),
                                      [](const PageState& page) { return !Empty(page); });
    // Pictures that came back to an older page since the last move did not fit on the newest:
    // moving them again would only rasterise them again, until the pages in use change.
    if (done.released > 0) _movesBlocked = false;
    if (_moved && filled > 1) _movesBlocked = true;
    _moved = false;
    if (filled > 1 && !_movesBlocked && _pages.back().top <= _pageSize / 2) {
        // What is still drawn from the older pages is rasterised again on the newest, which
        // has room for a screen's pictures; what does not fit there falls back into the
        // emptied pages, and a later collection finds those in use and keeps them.
        for (size_t i = 0; i + 1 < _pages.size(); ++i) {
            if (Empty(_pages[i])) continue;
            Forget(_pages[i]);
            ++done.emptied;
            done.picturesInUseMoved = true;
        }
        _moved = true;
        _collectionWanted = true;
    }
    return done;
}

void TextureAtlas::Compact() {
    for (PageState& page : _pages) {
        if (!Empty(page)) Forget(page);
    }
    if (_pages.size() > 1) _pages.erase(_pages.begin() + 1, _pages.end());
    _collectionWanted = false;
    _moved = false;
    _movesBlocked = false;
}

void TextureAtlas::AddEmptiedListener(EmptiedListener listener) {
    if (std::find(_emptiedListeners.begin(), _emptiedListeners.end(), listener) ==
        _emptiedListeners.end()) {
        _emptiedListeners.push_back(listener);
    }
}

AtlasRegion TextureAtlas::Region(Texture* page, int x, int y, int w, int h) const {
    const float size = static_cast<float>(_pageSize);
    return {page, x, y, w, h, x / size, y / size, (x + w) / size, (y + h) / size};
}

AtlasRegion TextureAtlas::White() const {
    if (_pages.empty()) const_cast<TextureAtlas*>(this)->NewPage();
    const Texture* page = _pages.back().texture.get();
    // Sample the middle of the block so that filtering sees only white.
    AtlasRegion region = Region(const_cast<Texture*>(page), 1, 1, 2, 2);
    return region;
}

std::optional<AtlasRegion> TextureAtlas::TryPlace(PageState& page, const Image& image) {
    const int w = image.Width() + 2 * kPad;
    const int h = image.Height() + 2 * kPad;
    Shelf* chosen = nullptr;
    for (Shelf& shelf : page.shelves) {
        if (shelf.height >= h && shelf.x + w <= _pageSize &&
            (!chosen || shelf.height < chosen->height)) {
            chosen = &shelf;
        }
    }
    if (!chosen) {
        if (page.top + h > _pageSize || w > _pageSize) return std::nullopt;
        page.shelves.push_back({page.top, h, 0});
        page.top += h;
        chosen = &page.shelves.back();
    }
    const int x = chosen->x;
    const int y = chosen->y;
    chosen->x += w;
    if (page.texture->HasPixels()) {
        CopyWithBorder(image, page.texture->EditRegion(x, y, w, h), x, y);
    } else {
        Image patch = page.texture->SparePicture(w, h);
        CopyWithBorder(image, patch, 0, 0);
        page.texture->Write(x, y, std::move(patch));
    }
    return Region(page.texture.get(), x + kPad, y + kPad, image.Width(), image.Height());
}

AtlasRegion TextureAtlas::Add(const Image& image) {
    if (image.Width() + 2 * kPad > _pageSize || image.Height() + 2 * kPad > _pageSize) {
        throw std::length_error("picture larger than an atlas page");
    }
    if (image.Empty()) return White();
    if (_pages.empty()) NewPage();
    // The newest page first, where the pictures of the screen being built are; then the others.
    std::optional<AtlasRegion> region = TryPlace(_pages.back(), image);
    for (size_t i = 0; !region && i < _pages.size(); ++i) region = TryPlace(_pages[i], image);
    if (!region) region = TryPlace(NewPage(), image);
    // Once no page is left empty, the pages no canvas draws from are emptied: a new page then
    // opens only when the pictures in use fill every other.
    if (_pages.size() > 1 && std::none_of(_pages.begin(), _pages.end(), Empty))
        _collectionWanted = true;
    return *region;
}

}  // namespace engine::render
