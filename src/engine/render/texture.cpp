/*
 * Tracks where a texture's pixels are and which of them a renderer has yet to send, and pools
 * temporary render targets. Writes go to the CPU image or, while the GPU alone holds the pixels,
 * to a patch list; both raise the version and widen the dirty box. Pictures of sent patches become
 * spares for later ones. The pool, formats and sinks are shared statics without locks, so calls
 * must stay on one thread.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <unordered_map>

#include "engine/render/render_target_format.h"

namespace engine::render {
namespace {

// Never freed: textures held by statics go at exit, after ordinary statics are gone.
std::vector<std::vector<Texture::Released>*>& Sinks() {
    static auto* sinks = new std::vector<std::vector<Texture::Released>*>();
    return *sinks;
}

/// Free temporary targets, oldest first. Bounded so that a burst of sizes is not kept for ever.
constexpr size_t kMaxFreeTemporaries = 8;

struct FreeTemporary {
    std::shared_ptr<Texture> texture;
    std::chrono::steady_clock::time_point since;
};

// Releases append at the back, so the times only grow along the list; trimming and the idle walk
// both rely on it.
std::vector<FreeTemporary>& FreeTemporaries() {
    static auto* free = new std::vector<FreeTemporary>();
    return *free;
}

// The render targets that asked for another storage than the default, by texture; a texture
// leaves as it goes.
std::unordered_map<const Texture*, TargetFormat>& Formats() {
    static auto* formats = new std::unordered_map<const Texture*, TargetFormat>();
    return *formats;
}

// Addresses to compare, never followed: an entry here does not keep its texture alive.
std::vector<const Texture*>& LentTemporaries() {
    static auto* lent = new std::vector<const Texture*>();
    return *lent;
}

}  // namespace

std::shared_ptr<Texture> Texture::GetTemporary(int width, int height) {
    width = width < 1 ? 1 : width;
    height = height < 1 ? 1 : height;
    auto& free = FreeTemporaries();
    std::shared_ptr<Texture> texture;
    for (auto it = free.begin(); it != free.end(); ++it) {
        if (it->texture->Width() == width && it->texture->Height() == height) {
            texture = std::move(it->texture);
            free.erase(it);
            break;
        }
    }
    if (!texture)
        texture =
            MakeRenderTarget(width, height, {TargetColor::Rgba8, TargetDepth::Bits24Stencil8});
    LentTemporaries().push_back(texture.get());
    return texture;
}

void Texture::ReleaseTemporary(const std::shared_ptr<Texture>& texture) {
    auto& lent = LentTemporaries();
    const auto found = std::find(lent.begin(), lent.end(), texture.get());
    // Only a lent texture gets past this, which keeps the pool to the one format GetTemporary
    // makes and turns a second release into a no-op; otherwise one target could be lent to two
    // views.
    if (!texture || found == lent.end()) return;
    lent.erase(found);
    auto& free = FreeTemporaries();
    free.push_back({texture, std::chrono::steady_clock::now()});
    if (free.size() > kMaxFreeTemporaries) free.erase(free.begin());
}

void Texture::LetIdleTemporariesGo(std::chrono::steady_clock::time_point now) {
    auto& free = FreeTemporaries();
    // With a limit of 3 seconds and now at 10, targets released at 6 and 7 go and one released at
    // 8 stays.
    const auto idle = std::chrono::duration<double>(kIdleTemporarySeconds);
    // Oldest first: the first one still within its while ends the walk.
    size_t done = 0;
    while (done < free.size() && now - free[done].since >= idle) ++done;
    free.erase(free.begin(), free.begin() + std::ptrdiff_t(done));
}

size_t Texture::TemporaryPoolSize() { return FreeTemporaries().size(); }

void Texture::RequirePixels() const {
    if (_pixelsOnGpu)
        throw std::logic_error("the texture's pixels are held on the GPU; write them with Write");
}

// One box covers every change, with the untouched pixels between: 5 x 5 at (10, 10), then 10 x 10
// at (30, 0), gives {10, 0, 40, 15}.
void Texture::MarkDirty(int x, int y, int width, int height) {
    ++_version;
    if (_dirty.Empty()) {
        _dirty = {x, y, x + width, y + height};
    } else {
        _dirty = {std::min(_dirty.x0, x), std::min(_dirty.y0, y), std::max(_dirty.x1, x + width),
                  std::max(_dirty.y1, y + height)};
    }
}

void Texture::Write(int x, int y, Image patch) {
    if (!_pixelsOnGpu) {
        _image.Blit(patch, x, y);
        MarkDirty(x, y, patch.Width(), patch.Height());
        return;
    }
    // Marked before the push, because the move there takes the patch whose size is read here.
    MarkDirty(x, y, patch.Width(), patch.Height());
    _patches.push_back({x, y, std::move(patch)});
}

Image Texture::SparePicture(int width, int height) {
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    for (size_t i = _spares.size(); i-- > 0;) {
        // Takes the latest spare with room enough, not the best fit: 64 x 32 needs 8192 bytes.
        if (_spares[i].Capacity() < bytes) continue;
        Image picture = std::move(_spares[i]);
        _spares.erase(_spares.begin() + static_cast<std::ptrdiff_t>(i));
        picture.Reuse(width, height);
        return picture;
    }
    return Image(width, height);
}

void Texture::KeepSpares() {
    // Enough for the glyphs of a screen's first frame; the largest pictures are kept.
    constexpr size_t kMostSpares = 256;
    if (!_patches.empty()) _spares.reserve(kMostSpares);
    for (Patch& patch : _patches) {
        if (_spares.size() < kMostSpares) {
            _spares.push_back(std::move(patch.pixels));
            continue;
        }
        // Once full, a larger patch picture replaces the smallest spare; an equal or smaller one
        // is dropped.
        auto smallest = std::min_element(
            _spares.begin(), _spares.end(),
            [](const Image& a, const Image& b) { return a.Capacity() < b.Capacity(); });
        if (smallest->Capacity() < patch.pixels.Capacity()) *smallest = std::move(patch.pixels);
    }
    _patches.clear();
}

void Texture::GivePixelsToGpu() {
    if (_target || !streamed || _pixelsOnGpu) return;
    // The size is saved before the image is emptied, since Width and Height answer from these
    // fields once the flag is set.
    _width = _image.Width();
    _height = _image.Height();
    _image = Image();
    _pixelsOnGpu = true;
}

void Texture::TakePixelsBack(Image pixels) {
    if (!_pixelsOnGpu) return;
    _image = std::move(pixels);
    // These patches were never sent, so the pixels read back lack them. They are applied in the
    // order written, so that the later wins where two overlap, and before KeepSpares moves their
    // pictures away.
    for (const Patch& patch : _patches) _image.Blit(patch.pixels, patch.x, patch.y);
    KeepSpares();
    _pixelsOnGpu = false;
    gpuName = 0;
    gpuOwner = nullptr;
    // Versions start at 1, so 0 never matches and the next renderer sees the texture as not yet
    // uploaded.
    uploadedVersion = 0;
    ++_version;
    _dirty = {0, 0, _image.Width(), _image.Height()};
    _wholeDirty = true;
}

void Texture::ReleaseGpuCopy() {
    if (gpuName != 0) {
        const int64_t pixels = int64_t(Width()) * Height();
        // Each sink gets the entry whoever made the copy; the owner in it lets a renderer pick out
        // its own. The name is zeroed below, so a second call posts nothing.
        for (std::vector<Released>* sink : Sinks()) sink->push_back({gpuOwner, gpuName, pixels});
    }
    gpuName = 0;
    gpuOwner = nullptr;
    uploadedVersion = 0;
}

Texture::~Texture() {
    ReleaseGpuCopy();
    // A later texture may be allocated at this address and would otherwise inherit the format.
    if (!Formats().empty()) Formats().erase(this);
}

std::shared_ptr<Texture> MakeRenderTarget(int width, int height, TargetFormat format) {
    std::shared_ptr<Texture> texture = Texture::RenderTarget(width, height);
    // Only formats other than the default are stored; FormatOf reads a missing entry as the
    // default.
    if (format != TargetFormat{}) Formats()[texture.get()] = format;
    return texture;
}

TargetFormat FormatOf(const Texture& texture) {
    const auto found = Formats().find(&texture);
    return found == Formats().end() ? TargetFormat{} : found->second;
}

// The pointer is kept as given, so the list must outlive its registration: a texture released
// later still writes to it.
void Texture::AddReleaseSink(std::vector<Released>* sink) { Sinks().push_back(sink); }

void Texture::RemoveReleaseSink(std::vector<Released>* sink) { std::erase(Sinks(), sink); }

}  // namespace engine::render
