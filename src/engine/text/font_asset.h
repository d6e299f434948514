#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"

namespace engine::render {
class Material;
}

namespace engine::text {

class FontFile;

/// A font that labels can be given: the Fontconfig family the text renderer draws with, whether
/// it is the bold face, the fonts it falls back to for characters it lacks, and the materials
/// made for it. A data asset, read from the game's resources or from a content bundle.
///
/// A label with a font draws only with that font and its fallbacks (depth first, each font
/// once); a character none of them holds is left out, as it would be on a machine without it.
class FontAsset : public Object {
public:
    const std::string& Family() const { return family; }
    bool Bold() const { return bold; }

    /// The installed file of the family, or null when the machine lacks it.
    FontFile* File() const;
    /// Whether this font, or with `searchFallbacks` one of its fallback chain, has a glyph for
    /// the code point. Adds nothing to any glyph cache.
    bool HasCharacter(char32_t codePoint, bool searchFallbacks = true) const;
    /// The files a label with this font draws with, in order of preference, without repeats.
    void Chain(std::vector<FontFile*>& out) const;

    const std::vector<Ref<FontAsset>>& FallbackFonts() const { return fallbackFonts; }
    /// Appends a fallback; labels drawn with this font lay out again at their next layout.
    void AddFallback(FontAsset& fallback);
    /// Grows whenever the chain changes, so that a label can tell that its layout is stale.
    uint32_t Version() const { return _version; }

    /// The materials made for this font; a label's material is one of them or its own.
    const std::vector<Ref<render::Material>>& MaterialPresets() const { return materials; }

private:
    REFLECT(FontAsset);

    std::string family;
    bool bold = true;
    std::vector<Ref<FontAsset>> fallbackFonts;
    std::vector<Ref<render::Material>> materials;
    uint32_t _version = 0;
};

}  // namespace engine::text
