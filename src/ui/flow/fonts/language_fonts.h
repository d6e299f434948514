#pragma once

#include <string_view>

#include "engine/assets/addressables.h"
#include "engine/object/ref.h"

namespace engine::text {
class FontAsset;
}

namespace game::uiflow {

/// Where the fonts of the languages come from: the plan of the downloaded content names the
/// font of each language, and its font loader the font it brought in for the language in use.
/// The content registers the one source, once, from its own code:
///
///     QUORVANE_LANGUAGE_FONTS("downloaded content", &ContentLanguageFonts);
///
/// A second registration stops the program with an error naming both. Without one, no language
/// has a font of its own.
class LanguageFonts {
public:
    using Source = LanguageFonts* (*)();

    virtual ~LanguageFonts() = default;

    /// The first font listed for the language code, exactly.
    virtual bool TryGetFontAssetFromLanguage(std::string_view code,
                                             engine::AssetReference& reference) const = 0;
    /// The font brought in for the language in use, or none.
    virtual engine::Ref<engine::text::FontAsset> FontAssetByLabel() const = 0;

    static void Register(std::string_view name, Source source);
    /// The registered source's answer, or none.
    static LanguageFonts* Get();
};

#define QUORVANE_LANGUAGE_FONTS_JOIN2(a, b) a##b
#define QUORVANE_LANGUAGE_FONTS_JOIN(a, b) QUORVANE_LANGUAGE_FONTS_JOIN2(a, b)
/// Makes `source` (a function answering the fonts of the languages) the one source of them.
#define QUORVANE_LANGUAGE_FONTS(name, source)                                                 \
    [[maybe_unused]] static const bool QUORVANE_LANGUAGE_FONTS_JOIN(qvLanguageFonts_, __LINE__) = \
        (::game::uiflow::LanguageFonts::Register(name, source), true)

}  // namespace game::uiflow
