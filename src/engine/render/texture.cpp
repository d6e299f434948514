#include "engine/render/texture.h"

#include <algorithm>

namespace engine::render {
namespace {

// Never freed: textures held by statics go at exit, after ordinary statics are gone.
std::vector<std::vector<Texture::Released>*>& Sinks() {
    static auto* sinks = new std::vector<std::vector<Texture::Released>*>();
    return *sinks;
}

/// Free temporary targets, oldest first. Bounded so that a burst of sizes is not kept for ever.
constexpr size_t kMaxFreeTemporaries = 8;

std::vector<std::shared_ptr<Texture>>& FreeTemporaries() {
    static auto* free = new std::vector<std::shared_ptr<Texture>>();
    return *free;
}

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
        if ((*it)->Width() == width && (*it)->Height() == height) {
            texture = *it;
            free.erase(it);
            break;
        }
    }
    if (!texture) texture = RenderTarget(width, height);
    LentTemporaries().push_back(texture.get());
    return texture;
}

void Texture::ReleaseTemporary(const std::shared_ptr<Texture>& texture) {
    auto& lent = LentTemporaries();
    const auto found = std::find(lent.begin(), lent.end(), texture.get());
    if (!texture || found == lent.end()) return;
    lent.erase(found);
    auto& free = FreeTemporaries();
    free.push_back(texture);
    if (free.size() > kMaxFreeTemporaries) free.erase(free.begin());
}

size_t Texture::TemporaryPoolSize() { return FreeTemporaries().size(); }

Texture::~Texture() {
    if (gpuName == 0) return;
    for (std::vector<Released>* sink : Sinks()) sink->push_back({gpuOwner, gpuName});
}

void Texture::AddReleaseSink(std::vector<Released>* sink) { Sinks().push_back(sink); }

void Texture::RemoveReleaseSink(std::vector<Released>* sink) { std::erase(Sinks(), sink); }

}  // namespace engine::render
