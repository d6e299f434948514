#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct FT_FaceRec_;
struct FT_LibraryRec_;

namespace engine::text {

/// One font file found through Fontconfig, opened with FreeType at as many sizes as are asked
/// for (each size is its own FreeType face, since a face holds one size at a time).
class FontFile {
public:
    /// `charset` is the file's Fontconfig coverage (an FcCharSet the file takes over), or null.
    FontFile(FT_LibraryRec_* library, std::string path, int index, std::string family, bool bold,
             void* charset);
    ~FontFile();
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    const std::string& Path() const { return _path; }
    const std::string& Family() const { return _family; }
    bool Bold() const { return _bold; }
    /// The version the file's name table gives ("Version 2.007"), or the empty text.
    std::string Version();
    /// Whether the file has a glyph for the code point.
    bool Covers(char32_t codePoint);
    /// The face set to `pixels` (quantised to 1/64). Lives as long as the file.
    FT_FaceRec_* FaceAt(float pixels);
    uint32_t GlyphIndex(char32_t codePoint);

private:
    FT_FaceRec_* Open();

    FT_LibraryRec_* _library;
    std::string _path;
    int _index;
    std::string _family;
    bool _bold;
    void* _charset;
    std::vector<uint8_t> _bytes;  // shared by every face of the file
    FT_FaceRec_* _probe = nullptr;
    std::unordered_map<int, FT_FaceRec_*> _sizes;  // by size in 1/64 pixel
};

/// The fonts of the game: Quicksand Bold first, then Noto faces for the scripts it lacks, in a
/// fixed order so that every machine with the same packages picks the same fallback. Main thread
/// only; the shared library lives to the end of the process.
class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();

    /// The first font of the chain (Quicksand Bold).
    FontFile& Primary();
    /// The font that draws `codePoint`: the primary when it covers it, else the first fallback
    /// that does; nothing when no font on the machine has it.
    FontFile* FontFor(char32_t codePoint);
    /// Whether the glyph exists in the primary font, or with fallbacks in any font of the chain.
    bool HasGlyph(char32_t codePoint, bool withFallbacks);
    /// How many fonts the chain holds (the primary and every Noto face found).
    size_t ChainLength() const { return _chain.size(); }
    /// The installed file of a family in the bold or regular face (the other face when only
    /// that one is installed); null when no file of the family is installed. Files outside the
    /// chain are opened on first use and kept.
    FontFile* FileFor(const std::string& family, bool bold);

    static FontLibrary& Shared();

private:
    void FindFonts();

    FT_LibraryRec_* _freetype = nullptr;
    std::vector<std::unique_ptr<FontFile>> _chain;
    /// The choice of each code point asked for: Latin ones in room kept from the start, so that
    /// a text's first layout makes no entry for them.
    static constexpr char32_t kKeptChoices = 0x250;
    struct KeptChoice {
        bool made = false;
        FontFile* font = nullptr;
    };
    std::array<KeptChoice, kKeptChoices> _latinChoice{};
    std::unordered_map<char32_t, FontFile*> _choice;
    std::vector<std::unique_ptr<FontFile>> _others;        // families asked for by name only
    std::unordered_map<std::string, FontFile*> _byFamily;  // "family/1" for bold, "/0" regular
};

}  // namespace engine::text
