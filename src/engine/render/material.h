#pragma once

#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/object/object.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"

namespace engine::render {

class Texture;

/// How a material takes the light.
enum class Shading : uint8_t {
    Unlit,  // its colour as it is, haze aside
    Lit,    // the world's one light and its ambient, on the faces that turn toward it
};

/// The look of a surface: a base colour, the mesh's vertex colours, a texture through the mesh's
/// UVs (a PNG, or an SVG rasterised at `textureSize`), a greyscale factor, lit or unlit shading,
/// and blending for see-through surfaces, which draw after the opaque world, farthest first.
///
/// A data asset (`type: Material`) under a feature's resources, shared by every renderer that
/// names it; `Clone` makes one that a single renderer may change. A renderer's property block
/// overrides "_Color" (a tint multiplied in) and "_Greyscale" for that renderer alone.
/// Main thread only.
class Material : public Object {
public:
    /// A copy with the same fields, owned by nobody: its caller destroys it.
    Material& Clone() const;
    /// The texture, loaded from `texture` on first use; null when there is none. A file that is
    /// missing, malformed or larger than 2,048 pixels on a side is logged once, naming it, and
    /// the material draws untextured.
    const std::shared_ptr<Texture>& GetTexture() const;
    bool Blended() const { return transparent; }
    /// A float property by id (`MaterialPropertyBlock::PropertyToId`): "_Greyscale", and
    /// "_GreyscaleCoef" as the UI names it, are `greyscale`; any other is kept for the effects
    /// that read it, 0 until set.
    void SetFloat(int id, float value);
    float GetFloat(int id) const;

    Color color = Color::Rgb(0xFFFFFF);
    bool vertexColors = true;  // multiply by the mesh's vertex colours
    std::string texture;       // a path below assets/, ".png" or ".svg"; empty for none
    int textureSize = 128;     // pixels on a side for a rasterised SVG
    glm::vec2 tiling{1, 1};    // times the texture repeats across the mesh's UVs
    float greyscale = 0;       // 0 in full colour, 1 in shades of grey
    Shading shading = Shading::Lit;
    bool transparent = false;  // blended by alpha and sorted; else opaque

private:
    REFLECT(Material);

    mutable std::shared_ptr<Texture> _texture;
    mutable std::string _loaded;  // the path _texture was read from
    std::vector<std::pair<int, float>> _floats;
};

}  // namespace engine::render
