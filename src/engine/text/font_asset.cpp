/*
 * Resolves a font asset to installed font files and answers which characters it can draw. File
 * asks the shared FontLibrary for one family and weight; Chain walks the asset and its fallbacks,
 * and HasCharacter searches the result.
 */
#include "engine/text/font_asset.h"

#include <algorithm>

#include "engine/reflect/type_registry.h"
#include "engine/render/material.h"
#include "engine/text/font_library.h"

namespace engine::text {

REGISTER_TYPE(FontAsset, Object) {
    type.Field("family", &FontAsset::family);
    type.Field("bold", &FontAsset::bold, Optional);
    type.Field("fallbackFonts", &FontAsset::fallbackFonts, Optional);
    type.Field("materials", &FontAsset::materials, Optional);
}

namespace {

// Fallback lists are data and may loop back; a chain deeper than this is cut.
constexpr int MaxChainDepth = 8;

// Adds the font's own file before those of its fallbacks. Assets are marked before the descent, so
// A to B to A stops at the second A. Files are compared separately, as two assets can lead to one
// file. An asset without an installed file still contributes its fallbacks.
void Collect(const FontAsset& font, int depth, std::vector<const FontAsset*>& seen,
             std::vector<FontFile*>& out) {
    if (depth > MaxChainDepth || std::find(seen.begin(), seen.end(), &font) != seen.end()) return;
    seen.push_back(&font);
    if (FontFile* file = font.File(); file && std::find(out.begin(), out.end(), file) == out.end())
        out.push_back(file);
    for (const Ref<FontAsset>& fallback : font.FallbackFonts()) {
        if (fallback) Collect(*fallback, depth + 1, seen, out);
    }
}

}  // namespace

FontFile* FontAsset::File() const { return FontLibrary::Shared().FileFor(family, bold); }

bool FontAsset::HasCharacter(char32_t codePoint, bool searchFallbacks) const {
    if (!searchFallbacks) {
        FontFile* file = File();
        return file && file->Covers(codePoint);
    }
    thread_local std::vector<FontFile*> chain;
    // Chain appends, so files left from the previous call must go first.
    chain.clear();
    Chain(chain);
    return std::any_of(chain.begin(), chain.end(),
                       [codePoint](FontFile* file) { return file->Covers(codePoint); });
}

void FontAsset::Chain(std::vector<FontFile*>& out) const {
    thread_local std::vector<const FontAsset*> seen;
    seen.clear();
    Collect(*this, 0, seen, out);
}

void FontAsset::AddFallback(FontAsset& fallback) {
    fallbackFonts.emplace_back(&fallback);
    ++_version;
}

}  // namespace engine::text
