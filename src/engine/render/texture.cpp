#include "engine/render/texture.h"

namespace engine::render {
namespace {

// Never freed: textures held by statics go at exit, after ordinary statics are gone.
std::vector<std::vector<Texture::Released>*>& Sinks() {
    static auto* sinks = new std::vector<std::vector<Texture::Released>*>();
    return *sinks;
}

}  // namespace

Texture::~Texture() {
    if (gpuName == 0) return;
    for (std::vector<Released>* sink : Sinks()) sink->push_back({gpuOwner, gpuName});
}

void Texture::AddReleaseSink(std::vector<Released>* sink) { Sinks().push_back(sink); }

void Texture::RemoveReleaseSink(std::vector<Released>* sink) { std::erase(Sinks(), sink); }

}  // namespace engine::render
