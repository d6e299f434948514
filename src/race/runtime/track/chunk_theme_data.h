#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::render {
class Material;
}

namespace game {

/// A dressing of the track chunks: the theme's own version of each of the chunks' named
/// materials, matched by name, so that one chunk mesh serves several race themes.
class ChunkThemeData : public engine::Object {
public:
    static constexpr std::array<std::string_view, 17> MaterialNames{"Climb.mat",
                                                                    "Climb_End.mat",
                                                                    "End_01.mat",
                                                                    "End_02.mat",
                                                                    "Grass.mat",
                                                                    "Rock.mat",
                                                                    "Run.mat",
                                                                    "Start.mat",
                                                                    "Start_Offset.mat",
                                                                    "Start_Offset2.mat",
                                                                    "Start_Revert.mat",
                                                                    "Start_Revert_Offset.mat",
                                                                    "Start_Revert_Offset2.mat",
                                                                    "Start_Revert_Offset3.mat",
                                                                    "Water.mat",
                                                                    "Water_Wall.mat",
                                                                    "Bridge.mat"};

    /// The index of `name` among the material names (exact, case-sensitive); -1 when absent.
    static int32_t GetMaterialIndexByName(std::string_view name);
    /// The theme's material for `name`; null when the name is not listed or the theme has none.
    engine::render::Material* GetMatchingMaterial(std::string_view name) const;

    /// Loaded materials, index for index with the names above.
    std::vector<engine::Ref<engine::render::Material>> loadedMaterials;
    std::string targetFolder;

private:
    REFLECT(ChunkThemeData);
};

/// Dresses the mesh of its object with a chunk theme.
class MeshTheme : public engine::Behaviour {
public:
    /// Every material of the object's renderers whose name the theme lists takes the theme's.
    void ApplyTheme(const ChunkThemeData& theme);

private:
    REFLECT(MeshTheme);
};

}  // namespace game
