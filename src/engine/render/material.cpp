/*
 * Registers the shading modes and the material's fields by name, copies materials, keeps their
 * float properties and loads their texture on demand. Float ids come from
 * `MaterialPropertyBlock::PropertyToId`; two of them lead to the `greyscale` field and the rest to
 * a small list searched from the front. The texture is read on the first `GetTexture` call after
 * the path changes, and the result, null included, is held until the path changes again.
 */
#include "engine/render/material.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/asset_paths.h"
#include "engine/render/image.h"
#include "engine/render/material_property_block.h"
#include "engine/render/texture.h"

namespace engine::render {

REGISTER_TYPE(Shading) {
    type.Value("Unlit", Shading::Unlit);
    type.Value("Lit", Shading::Lit);
}

REGISTER_TYPE(Material, Object) {
    type.FullName("Material");
    type.Field("color", &Material::color);
    type.Field("vertexColors", &Material::vertexColors);
    type.Field("texture", &Material::texture);
    type.Field("textureSize", &Material::textureSize);
    type.Field("tiling", &Material::tiling);
    type.Field("greyscale", &Material::greyscale);
    type.Field("shading", &Material::shading);
    type.Field("transparent", &Material::transparent);
}

Material& Material::Clone() const {
    Material& copy = New<Material>();
    copy.SetName(Name() + " (Clone)");
    copy.color = color;
    copy.vertexColors = vertexColors;
    copy.texture = texture;
    copy.textureSize = textureSize;
    copy.tiling = tiling;
    copy.greyscale = greyscale;
    copy.shading = shading;
    copy.transparent = transparent;
    // The texture and the path it came from go together: the copy shares the loaded texture, and a
    // load that failed is neither tried nor logged again for it.
    copy._texture = _texture;
    copy._loaded = _loaded;
    copy._floats = _floats;
    return copy;
}

namespace {

bool IsGreyscale(int id) {
    // Ids are handed out at run time in order of first use, so they cannot be constants; each is
    // looked up once and kept.
    static const int greyscaleId = MaterialPropertyBlock::PropertyToId("_Greyscale");
    static const int coefficientId = MaterialPropertyBlock::PropertyToId("_GreyscaleCoef");
    return id == greyscaleId || id == coefficientId;
}

}  // namespace

void Material::SetFloat(int id, float value) {
    if (IsGreyscale(id)) {
        greyscale = value;
        return;
    }
    // An id already in the list is overwritten in place, so it holds at most one entry per id.
    for (auto& [key, kept] : _floats) {
        if (key == id) {
            kept = value;
            return;
        }
    }
    _floats.emplace_back(id, value);
}

float Material::GetFloat(int id) const {
    if (IsGreyscale(id)) return greyscale;
    for (const auto& [key, kept] : _floats) {
        if (key == id) return kept;
    }
    return 0;
}

namespace {

constexpr int kLargestSide = 2048;

Image ReadTexture(const std::string& relative, int size) {
    const std::string path = AssetPath(relative);
    if (relative.ends_with(".svg")) {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw ImageError("cannot read the texture " + path);
        std::stringstream text;
        text << in.rdbuf();
        return RasterizeSvg(text.str(), size, size, path);
    }
    return ReadImageFile(path);
}

}  // namespace

const std::shared_ptr<Texture>& Material::GetTexture() const {
    if (_loaded == texture) return _texture;
    // Noted before the load is tried: a path that fails leaves `_texture` null, and later calls
    // return at the first test instead of reading the file and logging on every draw.
    _loaded = texture;
    _texture.reset();
    if (texture.empty()) return _texture;
    try {
        // Both ends are allowed: 2048 passes and 2049 throws. The throw lands in the catch below,
        // so the caller gets null, not an exception.
        if (textureSize < 1 || textureSize > kLargestSide) {
            throw ImageError("textureSize " + std::to_string(textureSize) + " of " + texture +
                             " is outside 1.." + std::to_string(kLargestSide));
        }
        Image image = ReadTexture(texture, textureSize);
        if (image.Width() > kLargestSide || image.Height() > kLargestSide) {
            throw ImageError(texture + " is " + std::to_string(image.Width()) + "x" +
                             std::to_string(image.Height()) + ", larger than " +
                             std::to_string(kLargestSide) + " on a side");
        }
        _texture = std::make_shared<Texture>(std::move(image), true);
        _texture->repeat = true;
        _texture->mipmaps = true;
    } catch (const ImageError& error) {
        Log::Error(std::string("material '") + Name() + "': " + error.what(), "Material");
    }
    return _texture;
}

}  // namespace engine::render
