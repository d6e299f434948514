/*
 * Maps layer names to numbers and mask bits by a linear search of one small table. Numbers without
 * an entry, such as 3, have an empty name.
 */
#include "engine/scene/layers.h"

#include <array>

namespace engine {

namespace {

// The numbers are stored in scenes and prefabs: append, never renumber.
constexpr std::array<std::pair<int, std::string_view>, 8> kLayers{{
    {0, "Default"},
    {1, "TransparentFX"},
    {2, "Ignore Raycast"},
    {4, "Water"},
    {5, "UI"},
    {8, "RacePreview"},
    {9, "CharacterNoCollision"},
    {10, "Collectible"},
}};

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    for (const auto& [number, layer] : kLayers) {
        if (layer == name) return number;
    }
    return -1;
}

std::string Layers::LayerToName(int layer) {
    for (const auto& [number, name] : kLayers) {
        if (number == layer) return std::string(name);
    }
    return {};
}

unsigned Layers::Mask(std::string_view name) {
    const int layer = NameToLayer(name);
    // "UI" is layer 5 and gives 32. An unknown name must not reach the shift, as shifting by -1 is
    // undefined.
    return layer < 0 ? 0u : 1u << unsigned(layer);
}

}  // namespace engine
