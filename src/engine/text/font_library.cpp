/*
 * Finds installed fonts through Fontconfig, opens them with FreeType and chooses a file for a
 * character or a family. FontLibrary builds its chain once: one bold Quicksand if there is one,
 * then the Noto families by rank. FontFor takes the first file in the chain that covers a
 * character, and FileFor looks a family up by name, asking Fontconfig again if the chain lacks it.
 * Both remember their answers, failures included. A FontFile reads its file when a face is first
 * needed and owns its faces, which must be released before the FreeType library.
 */
#include "engine/text/font_library.h"

#include <fmt/format.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <tuple>

#include "engine/base/log.h"

namespace engine::text {

// Takes ownership of the charset, which may be null. The file is not touched yet, so a bad path
// shows up at the first Open.
FontFile::FontFile(FT_LibraryRec_* library, std::string path, int index, std::string family,
                   bool bold, void* charset)
    : _library(library),
      _path(std::move(path)),
      _index(index),
      _family(std::move(family)),
      _bold(bold),
      _charset(charset) {}

// The faces read from _bytes, so they are released here in the body, before the members are
// destroyed.
FontFile::~FontFile() {
    for (auto& [size, face] : _sizes) FT_Done_Face(face);
    if (_probe) FT_Done_Face(_probe);
    if (_charset) FcCharSetDestroy(static_cast<FcCharSet*>(_charset));
}

// Makes a new face on each call, for the caller to keep and release. The file is read once and its
// bytes are shared: FreeType does not copy them, so _bytes must stay unchanged while a face is
// open. The index picks one font from a collection file.
FT_FaceRec_* FontFile::Open() {
    if (_bytes.empty()) {
        std::ifstream file(_path, std::ios::binary);
        _bytes.assign(std::istreambuf_iterator<char>(file), {});
        if (_bytes.empty())
            throw std::runtime_error(fmt::format("font {}: cannot read the file", _path));
    }
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(_library, _bytes.data(), static_cast<FT_Long>(_bytes.size()), _index,
                           &face) != 0) {
        throw std::runtime_error(fmt::format("font {}: not a font FreeType can read", _path));
    }
    return face;
}

bool FontFile::Covers(char32_t codePoint) {
    // Fontconfig's coverage answers without reading the font file.
    if (_charset) return FcCharSetHasChar(static_cast<FcCharSet*>(_charset), codePoint);
    return GlyphIndex(codePoint) != 0;
}

// Returns the first version record that yields text, or an empty string if none does.
std::string FontFile::Version() {
    if (!_probe) _probe = Open();
    const FT_UInt count = FT_Get_Sfnt_Name_Count(_probe);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(_probe, i, &name) != 0 || name.name_id != TT_NAME_ID_VERSION_STRING)
            continue;
        // Macintosh Roman names are bytes; Windows names are UTF-16 big-endian.
        std::string text;
        if (name.platform_id == TT_PLATFORM_MACINTOSH) {
            text.assign(reinterpret_cast<const char*>(name.string), name.string_len);
        } else {
            // Keeps the ASCII part: the bytes 00 56 form 0x56, "V", while units from 0x80 up are
            // dropped. Testing k + 1 keeps an odd length from reading past the end.
            for (FT_UInt k = 0; k + 1 < name.string_len; k += 2) {
                const unsigned unit = (name.string[k] << 8) | name.string[k + 1];
                if (unit < 0x80) text.push_back(static_cast<char>(unit));
            }
        }
        if (!text.empty()) return text;
    }
    return "";
}

// The probe face never gets a size, since looking up an index needs none. The result is 0 if the
// font lacks the character.
uint32_t FontFile::GlyphIndex(char32_t codePoint) {
    if (!_probe) _probe = Open();
    return FT_Get_Char_Index(_probe, codePoint);
}

// Sizes are keyed in 1/64 pixel, rounded, with one pixel as the least: 17.5 becomes 1120, and 0
// becomes 64. Each size has its own face, so a face handed out earlier is not resized by a later
// call. The faces stay with this object.
FT_FaceRec_* FontFile::FaceAt(float pixels) {
    const int key = std::max(64, static_cast<int>(pixels * 64.0f + 0.5f));
    if (auto found = _sizes.find(key); found != _sizes.end()) return found->second;
    FT_Face face = Open();
    // At 72 dpi a point equals a pixel, so the key serves directly as the height; width 0 means
    // the same as the height.
    FT_Set_Char_Size(face, 0, key, 72, 72);
    _sizes.emplace(key, face);
    return face;
}

FontLibrary::FontLibrary() {
    // Must come before FindFonts, which hands the library to each FontFile.
    if (FT_Init_FreeType(&_freetype) != 0) throw std::runtime_error("cannot start FreeType");
    FindFonts();
}

FontLibrary::~FontLibrary() {
    // The files release their faces as they go, which must happen while FreeType is still running.
    _chain.clear();
    _others.clear();
    FT_Done_FreeType(_freetype);
}

FontLibrary& FontLibrary::Shared() {
    // Never deleted, so font pointers held elsewhere stay valid until the process ends.
    static FontLibrary& library = *new FontLibrary;
    return library;
}

namespace {

// The charset is a reference the holder owns: it either passes to a FontFile or has to be
// destroyed.
struct Candidate {
    std::string path;
    int index;
    std::string family;
    bool bold;
    FcCharSet* charset;
};

// Noto Sans before its script-specific families before serif and other designs; bold first.
std::tuple<int, int, std::string> FallbackRank(const Candidate& c) {
    int design = 3;
    if (c.family == "Noto Sans") {
        design = 0;
    } else if (c.family.starts_with("Noto Sans ") && c.family.find("Mono") == std::string::npos) {
        design = 1;
    } else if (c.family.starts_with("Noto Serif")) {
        design = 2;
    }
    // Weight outranks design: a bold Noto Serif, {0, 2}, comes before a regular Noto Sans, {1, 0}.
    // "Noto Sans Mono" keeps design 3.
    return {c.bold ? 0 : 1, design, c.family};
}

// Lists upright fonts of exactly regular or bold weight whose first family name starts with the
// prefix. A prefix also matches longer names, so callers wanting one family compare the name
// again. The caller owns the charsets returned.
std::vector<Candidate> ListFonts(const char* familyPrefix) {
    FcInit();
    // An empty pattern matches every font; the filtering happens in the loop.
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects =
        FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_WEIGHT, FC_SLANT, FC_CHARSET, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    std::vector<Candidate> found;
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        // These defaults stand when a font does not state the property.
        int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch) continue;
        FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
        FcPatternGetInteger(set->fonts[i], FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(set->fonts[i], FC_SLANT, 0, &slant);
        const std::string name = reinterpret_cast<const char*>(family);
        if (!name.starts_with(familyPrefix) || slant != FC_SLANT_ROMAN) continue;
        if (weight != FC_WEIGHT_BOLD && weight != FC_WEIGHT_REGULAR) continue;
        FcCharSet* charset = nullptr;
        if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &charset) == FcResultMatch) {
            // Strings and charset belong to the set, which is destroyed below, so the names are
            // copied and the charset gets a reference of its own.
            charset = FcCharSetCopy(charset);
        }
        found.push_back(
            {reinterpret_cast<const char*>(file), index, name, weight == FC_WEIGHT_BOLD, charset});
    }
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

}  // namespace

void FontLibrary::FindFonts() {
    std::vector<Candidate> primary = ListFonts("Quicksand");
    const auto drop = [](std::vector<Candidate>& list, auto unwanted) {
        // The predicate also frees the charset, which works because erase_if tests each element
        // exactly once.
        std::erase_if(list, [&](const Candidate& c) {
            if (!unwanted(c)) return false;
            if (c.charset) FcCharSetDestroy(c.charset);
            return true;
        });
    };
    drop(primary, [](const Candidate& c) { return c.family != "Quicksand" || !c.bold; });
    std::vector<Candidate> noto = ListFonts("Noto ");
    // The path settles ties, so the order does not depend on how Fontconfig lists the files.
    std::sort(noto.begin(), noto.end(), [](const Candidate& a, const Candidate& b) {
        return std::make_pair(FallbackRank(a), a.path) < std::make_pair(FallbackRank(b), b.path);
    });
    // Emoji and symbol faces draw in colour or in another style: not ours.
    drop(noto, [](const Candidate& c) {
        return c.family.find("Emoji") != std::string::npos ||
               c.family.find("Music") != std::string::npos;
    });
    if (primary.empty()) {
        Log::Error("font Quicksand Bold: not installed (package fonts-quicksand); using Noto Sans",
                   "Fonts");
    }
    // This guarantees a non-empty chain, on which Primary relies.
    if (primary.empty() && noto.empty()) {
        throw std::runtime_error("fonts: neither Quicksand nor Noto is installed");
    }
    if (primary.size() > 1) {
        // Just the first file is used, so the charsets of the others are released before resize
        // discards them.
        for (size_t i = 1; i < primary.size(); ++i) {
            if (primary[i].charset) FcCharSetDestroy(primary[i].charset);
        }
        primary.resize(1);
    }
    for (const Candidate& c : primary) {
        _chain.push_back(
            std::make_unique<FontFile>(_freetype, c.path, c.index, c.family, c.bold, c.charset));
    }
    for (const Candidate& c : noto) {
        _chain.push_back(
            std::make_unique<FontFile>(_freetype, c.path, c.index, c.family, c.bold, c.charset));
    }
}

FontFile& FontLibrary::Primary() { return *_chain.front(); }

// Low code points are remembered in an array, the rest in a map. A null font is a valid answer, so
// the array needs its made flag to tell "no font has it" from "not searched yet".
FontFile* FontLibrary::FontFor(char32_t codePoint) {
    KeptChoice* kept = codePoint < kKeptChoices ? &_latinChoice[codePoint] : nullptr;
    if (kept && kept->made) return kept->font;
    if (!kept)
        if (auto found = _choice.find(codePoint); found != _choice.end()) return found->second;
    FontFile* chosen = nullptr;
    for (const auto& font : _chain) {
        if (font->Covers(codePoint)) {
            chosen = font.get();
            break;
        }
    }
    if (kept)
        *kept = {true, chosen};
    else
        _choice.emplace(codePoint, chosen);
    return chosen;
}

// Tries the chain in the asked weight, then in the other, and then Fontconfig. The suffix keeps
// the weights apart in the memory: "Quicksand/1" is bold, "Quicksand/0" regular.
FontFile* FontLibrary::FileFor(const std::string& family, bool bold) {
    const std::string key = family + (bold ? "/1" : "/0");
    if (auto found = _byFamily.find(key); found != _byFamily.end()) return found->second;
    FontFile* chosen = nullptr;
    for (int pass = 0; pass < 2 && !chosen; ++pass) {
        const bool wanted = pass == 0 ? bold : !bold;
        for (const auto& font : _chain) {
            if (font->Family() == family && font->Bold() == wanted) {
                chosen = font.get();
                break;
            }
        }
    }
    if (!chosen) {
        std::vector<Candidate> found = ListFonts(family.c_str());
        std::sort(found.begin(), found.end(), [bold](const Candidate& a, const Candidate& b) {
            // False sorts before true, so files of the asked weight come first; path and index
            // make the choice repeatable.
            return std::make_tuple(a.bold != bold, a.path, a.index) <
                   std::make_tuple(b.bold != bold, b.path, b.index);
        });
        for (Candidate& c : found) {
            if (!chosen && c.family == family) {
                // Files found here stay out of _chain, so FontFor does not draw on them. The
                // chosen file takes over its charset, and the other candidates' charsets are
                // destroyed.
                _others.push_back(std::make_unique<FontFile>(_freetype, c.path, c.index, c.family,
                                                             c.bold, c.charset));
                chosen = _others.back().get();
            } else if (c.charset) {
                FcCharSetDestroy(c.charset);
            }
        }
    }
    // Null is stored too, so a family that is not installed is listed just once per weight.
    _byFamily.emplace(key, chosen);
    return chosen;
}

// With fallbacks the answer comes from FontFor and is remembered there; without them the first
// font alone is asked.
bool FontLibrary::HasGlyph(char32_t codePoint, bool withFallbacks) {
    if (!withFallbacks) return Primary().Covers(codePoint);
    return FontFor(codePoint) != nullptr;
}

}  // namespace engine::text
