#pragma once

#include <string>
#include <vector>

#include "engine/assets/addressables.h"
#include "engine/assets/content_store.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "gamedata/operation_util.h"
#include "ui/flow/content/addressable_requirement.h"
#include "ui/flow/fonts/language_fonts.h"

namespace engine::text {
class FontAsset;
}

namespace game {
class Currency;
}

namespace game::addressables_cdn {

/// Holds while the player's quantity of a currency compares to an amount as asked, the
/// quantity on the left: SuperiorOrEqual holds when the player has at least the amount.
class CurrencyRequirement : public AddressableRequirement {
public:
    bool FitRequirement() const override;

private:
    REFLECT(CurrencyRequirement);

    int32_t _currencyAmount = 0;
    gamedata::ComparisonOperation _operation = gamedata::ComparisonOperation::Superior;
    engine::Ref<Currency> _currency;
};

/// One piece of initial content with the conditions for downloading it.
struct InitialDownloadAsset {
    /// For authoring only.
    std::string name;
    engine::AssetReference assetReference;
    /// All must hold (an empty slot counts as met).
    std::vector<engine::Ref<AddressableRequirement>> requirements;
    /// Entries with false are never selected.
    bool download = true;

    bool Download() const { return download; }
    bool FitRequirements() const;
};

/// The font asset that serves a list of languages.
struct FontLanguageCodes {
    engine::AssetReference fontAsset;
    std::vector<std::string> languageCodes;
};

/// The content label holding the font assets of a list of languages.
struct LabelLanguageCodes {
    engine::AssetLabelReference label;
    std::vector<std::string> languageCodes;
};

/// The plan for downloaded content: which bundles a start cannot do without, which may come
/// later, which labels to fetch or preload, and the font and label of each language. Language
/// look-ups go through the lists in the order they were written and stop at the first hit.
/// Loaded once, kept for the whole run; the flow's fonts read their languages' fonts from it.
class AddressableCDNSettings : public engine::Object, public uiflow::LanguageFonts {
public:
    static constexpr const char* RESOURCES_PATH = "AddressableCDNSettings";
    static constexpr const char* LOG_EMITTER = "AddressableCDNSettings";

    bool AutoLoadAtInit() const { return autoLoadAtInit; }
    const std::vector<InitialDownloadAsset>& OptionalInitialDownloadAssetsToAutoLoad() const {
        return optionalInitialDownloadAssetsToAutoLoad;
    }
    const std::vector<InitialDownloadAsset>& MandatoryInitialDownloadAssetsToAutoLoad() const {
        return mandatoryInitialDownloadAssetsToAutoLoad;
    }
    const std::vector<engine::AssetLabelReference>& MandatoryLabelToLoad() const {
        return mandatoryLabelToLoad;
    }
    const std::vector<engine::AssetLabelReference>& OptionalLabelToLoad() const {
        return optionalLabelToLoad;
    }
    const std::vector<engine::AssetLabelReference>& GetPreloadLabels() const {
        return preloadedLabels;
    }
    const engine::AssetReference& LatinDefaultFontAssetRef() const {
        return latinDefaultFontAssetRef;
    }
    const engine::AssetLabelReference& DefaultAssetLabelReference() const {
        return defaultAssetLabelReference;
    }
    /// The font that the font loader brought in for the language in use. Filled at run time and
    /// never saved.
    engine::Ref<engine::text::FontAsset> FontAssetByLabel() const override {
        return _fontAssetByLabel;
    }
    void SetFontAssetByLabel(engine::Ref<engine::text::FontAsset> font) {
        _fontAssetByLabel = font;
    }

    std::vector<engine::AssetReference> GetMandatoryDownloadAssets(bool checkRequirements) const;
    std::vector<engine::AssetReference> GetOptionalDownloadAssets(bool checkRequirements) const;
    /// The optional entries' selection, then the mandatory entries'.
    std::vector<engine::AssetReference> GetAllAssetsToLoad(bool checkRequirements) const;
    /// The references of the entries that are marked for download and, when checked, whose
    /// requirements hold, in order.
    static std::vector<engine::AssetReference> GetDownloadAssetsIn(
        const std::vector<InitialDownloadAsset>& entries, bool checkRequirements);
    /// The same selection, appended to `selected` as the entries' own references, which live as
    /// long as these settings.
    static void SelectDownloadAssetsIn(const std::vector<InitialDownloadAsset>& entries,
                                       bool checkRequirements,
                                       std::vector<const engine::AssetReference*>& selected);
    /// The entry that holds this very reference object (not an equal one): optional first.
    const InitialDownloadAsset* GetInitialDownloadAsset(
        const engine::AssetReference& reference) const;

    /// The first font entry listing the code, exactly.
    bool TryGetFontAssetFromLanguage(std::string_view code,
                                     engine::AssetReference& reference) const override;
    /// The first label entry listing the code; on a miss false with the default label.
    bool TryGetLabelFromLanguage(std::string_view code, engine::AssetLabelReference& label) const;

    /// Clears the downloaded bundles of the references (all initial assets when none are
    /// given); a failure for one is logged and the others are still cleared.
    void ClearCache(const std::vector<engine::AssetReference>* references = nullptr) const;
    /// Clears every downloaded bundle.
    void ClearAllCachedAssets() const;
    /// Closes every opened bundle with what was read from it, then clears every download.
    void ClearAllCachedAssetsAndUnloadThem() const;

private:
    REFLECT(AddressableCDNSettings);

    bool autoLoadAtInit = true;
    std::vector<InitialDownloadAsset> optionalInitialDownloadAssetsToAutoLoad;
    std::vector<InitialDownloadAsset> mandatoryInitialDownloadAssetsToAutoLoad;
    std::vector<engine::AssetLabelReference> mandatoryLabelToLoad;
    std::vector<engine::AssetLabelReference> optionalLabelToLoad;
    std::vector<engine::AssetLabelReference> preloadedLabels;
    std::vector<FontLanguageCodes> fontAssetToLanguageCodes;
    std::vector<LabelLanguageCodes> assetLabelReferenceToLanguageCodes;
    engine::AssetReference latinDefaultFontAssetRef;
    engine::AssetLabelReference defaultAssetLabelReference;
    engine::Ref<engine::text::FontAsset> _fontAssetByLabel;
};

}  // namespace game::addressables_cdn
