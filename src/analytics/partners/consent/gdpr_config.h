#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"

namespace engine::text {
class FontAsset;
}
namespace engine::ui {
class Text;
}

namespace pellwick::gdpr {

/// One processing purpose of the game's own consent popup.
struct PurposeConfig {
    std::string Id;
    bool Mandatory = false;
    std::vector<std::string> Partners;
    std::string TitleKey;
    std::string DescriptionKey;
};

/// A partner that a purpose shares data with, and its privacy policy's page.
struct PartnerConfig {
    std::string Name;
    std::string Url;
};

/// The font the popup's texts take in the languages whose script the game's font lacks.
struct CustomFont {
    static constexpr const char* FONTS_FOLDER = "GDPRInternal/Fonts/";

    std::string isoCode;
    std::string fontAssetName;
    engine::Ref<engine::text::FontAsset> _fontAssets;

    /// The font, read from the resources on first use and kept until it is unloaded; null (with
    /// the loader's error) when it is missing.
    engine::text::FontAsset* GetFontType();
    /// Lets go of the font; the next use reads it again.
    void UnloadFontAssets() { _fontAssets = {}; }
};

/// The fixed part of the consent popup: the purposes, the partners, the fonts and the maker's
/// pages. The purposes and fonts are built here; the addresses are settings of the asset.
struct StaticConfig {
    StaticConfig();

    std::string TermsLink;
    std::string PrivacyPolicyLink;
    std::vector<PurposeConfig> Purposes;
    std::vector<PartnerConfig> _partners;
    std::vector<CustomFont> _customFonts;

    /// The first partner whose name equals `name` ignoring letter case; none without one.
    std::optional<std::string> GetPartnerUrl(std::string_view name) const;
    /// The first custom font whose language code occurs in the culture's name ("zh" in
    /// "zh-TW"); null when the culture has none.
    CustomFont* GetFont(std::string_view cultureName);
    void UnloadAssets();
};

/// The texts of the popup in one language.
struct LanguageLocalisation {
    /// A language code ("fr") or a language and region ("fr-CA").
    std::string isoCode;
    engine::OrderedMap<std::string, std::string> localisationMap;

    std::optional<std::string> GetTranslation(std::string_view key) const;
    void AddTranslation(std::string key, std::string text) {
        localisationMap[std::move(key)] = std::move(text);
    }
};

/// The settings of the game's own consent popup ("PellwickServices/Core/GDPR"): its texts per
/// language, its pages' addresses, its partners and the consent route's base address.
class GdprConfig : public engine::Object {
public:
    /// The asset, loaded on first use and kept; null (with the loader's error) when missing.
    static GdprConfig* Instance();

    /// The localisation of the player's language: its full culture name, else its language
    /// code, else the first one listed; none without localisations.
    const LanguageLocalisation* GetLanguageLocalisation() const;
    std::optional<std::string> GetTranslation(std::string_view key) const;
    /// The culture the popup reads in: the game's current language code.
    static std::string GetCultureInfo();
    std::string GetTermsUrl() const;
    std::string GetPrivacyPolicyUrl() const;
    /// Gives each present label the custom font of the player's culture; without one the
    /// labels keep the font of their layout.
    void GetFontAsset(const std::vector<engine::Ref<engine::ui::Text>>& texts);
    /// Lets go of every custom font loaded (at each close of the popup).
    void UnloadAssets() { staticConfig.UnloadAssets(); }

    std::string customTermsUrl;
    std::string customPrivacyPolicyUrl;
    std::vector<LanguageLocalisation> LanguageLocalisations;
    StaticConfig staticConfig;
    /// Root of the back end that takes the consent uploads, without a "/" at its end.
    std::string consentApiUrl;

private:
    REFLECT(GdprConfig);
};

}  // namespace pellwick::gdpr
