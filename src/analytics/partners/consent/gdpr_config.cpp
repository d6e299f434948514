/*
 * Supplies the consent popup's settings: purposes, partner links, fonts, translations and legal
 * links. The purposes and fonts are fixed in the StaticConfig constructor, while the links,
 * partners and translations are registered as fields at the end. GdprConfig reads the current
 * culture at each request and picks the translation table and font from it, so a language change
 * shows at the next lookup.
 */
#include "analytics/partners/consent/gdpr_config.h"

#include "engine/assets/resources.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/font_asset.h"
#include "engine/text/unicode.h"
#include "engine/ui/text.h"
#include "platform/localization.h"
#include "services/core/config_getter.h"

namespace pellwick::gdpr {

StaticConfig::StaticConfig() {
    // The number serves only to build the two text names: 3 gives PURPOSE_3_TITLE and
    // PURPOSE_3_DESCRIPTION. Renumbering a purpose therefore changes which texts it asks for.
    const auto purpose = [](int number, const char* id, bool mandatory,
                            std::vector<std::string> partners) {
        const std::string prefix = "PURPOSE_" + std::to_string(number);
        return PurposeConfig{id, mandatory, std::move(partners), prefix + "_TITLE",
                             prefix + "_DESCRIPTION"};
    };
    // Purposes 3 and 4 are the ones not mandatory. A partner may stand under several purposes, as
    // Applovin does under 4 to 7, so a change to a partner may touch more than one list.
    Purposes = {
        purpose(1, "debug_maintain", true, {"Helpshift", "Keywords"}),
        purpose(2, "first_party_analytics", true, {}),
        purpose(3, "third_party_analytics", false, {"GameAnalytics"}),
        purpose(4, "in_app_monetisation", false,
                {"AdColony", "Adnet.qq", "Applovin", "Chartboost", "Pangle", "Facebook", "Fyber",
                 "Google AdMob", "InMobi", "IronSource", "Mintegral", "MyTarget", "Ogury", "TapJoy",
                 "EngineAds", "Vungle", "Yandex"}),
        purpose(5, "user_acquisition_performance_opti", true,
                {"AdColony", "Applovin", "Chartboost", "IronSource", "Mintegral", "TapJoy",
                 "Vungle", "Facebook"}),
        purpose(6, "revenue_attribution", true, {"Adjust", "Firebase", "Applovin", "Zemalytics"}),
        purpose(7, "install_attribution", true,
                {"Adjust", "Applovin", "Zemalytics", "Firebase", "Facebook"}),
        purpose(8, "product_functionality", true, {}),
    };
    // The last member starts empty: a font is loaded when GetFontType first needs it, so players
    // of other languages do not pay for it.
    _customFonts = {
        {"zh", "NotoSansTC-Regular SDF", {}},
        {"ko", "NotoSansKR-Regular SDF", {}},
        {"ja", "NotoSansJP-Regular SDF", {}},
    };
}

engine::text::FontAsset* CustomFont::GetFontType() {
    // A load that yields nothing is tried again at the next call, and callers must be ready for
    // null. The entry keeps the reference; the caller gets a borrowed pointer.
    if (!_fontAssets) {
        _fontAssets = engine::Resources::Load<engine::text::FontAsset>(std::string(FONTS_FOLDER) +
                                                                       fontAssetName);
    }
    return _fontAssets.Get();
}

CustomFont* StaticConfig::GetFont(std::string_view cultureName) {
    for (CustomFont& font : _customFonts) {
        // The code may stand anywhere in the culture name, so both "zh" and "zh-TW" find the "zh"
        // entry, and the first match wins. An empty code is skipped because find would report it
        // in every name.
        if (!font.isoCode.empty() && cultureName.find(font.isoCode) != std::string_view::npos)
            return &font;
    }
    return nullptr;
}

void StaticConfig::UnloadAssets() {
    // The entries themselves stay in the list, so GetFont goes on finding them afterwards.
    for (CustomFont& font : _customFonts) font.UnloadFontAssets();
}

// Compares without regard to case, and the first match wins. No value means the partner is not
// listed; a listed partner with an empty link gives an empty text instead.
std::optional<std::string> StaticConfig::GetPartnerUrl(std::string_view name) const {
    const std::string wanted = engine::ToLower(name);
    for (const PartnerConfig& partner : _partners) {
        if (engine::ToLower(partner.Name) == wanted) return partner.Url;
    }
    return std::nullopt;
}

std::optional<std::string> LanguageLocalisation::GetTranslation(std::string_view key) const {
    const auto found = localisationMap.find(std::string(key));
    if (found == localisationMap.end()) return std::nullopt;
    return found->second;
}

GdprConfig* GdprConfig::Instance() {
    return services::ConfigGetter::Kept<GdprConfig>("PellwickServices/Core", "GDPR");
}

std::string GdprConfig::GetCultureInfo() { return platform::Localization::CurrentLanguageCode(); }

const LanguageLocalisation* GdprConfig::GetLanguageLocalisation() const {
    if (LanguageLocalisations.empty()) return nullptr;
    const std::string culture = GetCultureInfo();
    // Keeps the part before the first separator: "pt-BR" and "pt_BR" both give "pt". Without a
    // separator find_first_of returns npos and the whole code stays.
    const std::string language = culture.substr(0, culture.find_first_of("-_"));
    for (const LanguageLocalisation& localisation : LanguageLocalisations) {
        // The first entry that fits either form wins, so for the culture "pt-BR" a "pt" entry
        // placed earlier hides a "pt-BR" entry placed later. Put regional entries before the
        // general one.
        if (localisation.isoCode == culture || localisation.isoCode == language)
            return &localisation;
    }
    // An unlisted language gets the first entry, which makes that entry the default.
    return &LanguageLocalisations.front();
}

std::optional<std::string> GdprConfig::GetTranslation(std::string_view key) const {
    const LanguageLocalisation* localisation = GetLanguageLocalisation();
    // Searches the chosen language alone: a key it lacks gives no value, even when another
    // language has it.
    return localisation ? localisation->GetTranslation(key) : std::nullopt;
}

std::string GdprConfig::GetTermsUrl() const {
    // A custom link replaces the built-in one only when it is not empty.
    return customTermsUrl.empty() ? staticConfig.TermsLink : customTermsUrl;
}

std::string GdprConfig::GetPrivacyPolicyUrl() const {
    return customPrivacyPolicyUrl.empty() ? staticConfig.PrivacyPolicyLink : customPrivacyPolicyUrl;
}

void GdprConfig::GetFontAsset(const std::vector<engine::Ref<engine::ui::Text>>& texts) {
    CustomFont* custom = staticConfig.GetFont(GetCultureInfo());
    // Cultures without a custom font leave the texts in the font they have, and so does a font
    // that fails to load.
    if (!custom) return;
    engine::text::FontAsset* font = custom->GetFontType();
    if (!font) return;
    for (const auto& text : texts) {
        if (text) text->SetFont(font);
    }
}

REGISTER_TYPE(PartnerConfig) {
    type.FullName("Pellwick.GDPR.PellwickPopup.PartnerConfig")
        .Field("Name", &PartnerConfig::Name)
        .Field("Url", &PartnerConfig::Url);
}

REGISTER_TYPE(StaticConfig) {
    // Purposes and _customFonts are not registered here, so they keep the values the constructor
    // gave them.
    type.FullName("Pellwick.GDPR.PellwickPopup.StaticConfig")
        .Field("TermsLink", &StaticConfig::TermsLink)
        .Field("PrivacyPolicyLink", &StaticConfig::PrivacyPolicyLink)
        .Field("_partners", &StaticConfig::_partners);
}

REGISTER_TYPE(LanguageLocalisation) {
    type.FullName("Pellwick.GDPR.PellwickPopup.LanguageLocalisation")
        .Field("isoCode", &LanguageLocalisation::isoCode)
        .Field("localisationMap", &LanguageLocalisation::localisationMap);
}

REGISTER_TYPE(GdprConfig, engine::Object) {
    type.FullName("Pellwick.GDPR.GdprConfig")
        .Field("customTermsUrl", &GdprConfig::customTermsUrl, engine::Optional)
        .Field("customPrivacyPolicyUrl", &GdprConfig::customPrivacyPolicyUrl, engine::Optional)
        .Field("LanguageLocalisations", &GdprConfig::LanguageLocalisations)
        .Field("staticConfig", &GdprConfig::staticConfig)
        .Field("consentApiUrl", &GdprConfig::consentApiUrl);
}

}  // namespace pellwick::gdpr
