/*
 * Selects the initial remote assets to download, resolves a language code to a font or a label,
 * and clears downloaded bundles. Selection goes through SelectDownloadAssetsIn, which filters
 * entries by their download flag and, on request, by their requirements; the getters for
 * mandatory, optional and combined assets return copies built from it. Selections and look-ups
 * read the configured lists without changing them, so they can be repeated in any order. The
 * registrations at the end bind field names to the members those methods read.
 */
#include "content/remote/addressable_cdn_settings.h"

#include "engine/reflect/type_registry.h"
#include "engine/text/font_asset.h"
#include "inventory/currencies/currency.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"

namespace game::addressables_cdn {

using pellwick::logging::ZemLog;

// With no currency assigned the quantity counts as 0, so SuperiorOrEqual with an amount of 5 does
// not hold, since 0 is not at least 5.
bool CurrencyRequirement::FitRequirement() const {
    const int32_t current = _currency ? _currency->CurrentValue() : 0;
    return gamedata::OperationUtil::Compare(_operation, current, _currencyAmount);
}

// Stops at the first unmet requirement. An empty list passes, because nothing in it can fail.
bool InitialDownloadAsset::FitRequirements() const {
    for (const engine::Ref<AddressableRequirement>& requirement : requirements) {
        if (requirement && !requirement->FitRequirement()) return false;
    }
    return true;
}

// The pointers appended here point into `entries`, so the caller must keep that vector alive and
// unresized while using them. `selected` is not cleared first, which lets a caller gather several
// lists into one.
void AddressableCDNSettings::SelectDownloadAssetsIn(
    const std::vector<InitialDownloadAsset>& entries, bool checkRequirements,
    std::vector<const engine::AssetReference*>& selected) {
    for (const InitialDownloadAsset& entry : entries) {
        if (!entry.Download()) continue;
        // Turning the check off skips only the requirements; an entry whose download flag is false
        // has already been dropped above.
        if (checkRequirements && !entry.FitRequirements()) continue;
        selected.push_back(&entry.assetReference);
    }
}

// Returns copies, so the result does not depend on the lifetime of `entries`. A copy is a
// different object, however, and GetInitialDownloadAsset will not find an entry for it.
std::vector<engine::AssetReference> AddressableCDNSettings::GetDownloadAssetsIn(
    const std::vector<InitialDownloadAsset>& entries, bool checkRequirements) {
    std::vector<const engine::AssetReference*> chosen;
    SelectDownloadAssetsIn(entries, checkRequirements, chosen);
    std::vector<engine::AssetReference> selected;
    selected.reserve(chosen.size());
    for (const engine::AssetReference* reference : chosen) selected.push_back(*reference);
    return selected;
}

std::vector<engine::AssetReference> AddressableCDNSettings::GetMandatoryDownloadAssets(
    bool checkRequirements) const {
    return GetDownloadAssetsIn(mandatoryInitialDownloadAssetsToAutoLoad, checkRequirements);
}

std::vector<engine::AssetReference> AddressableCDNSettings::GetOptionalDownloadAssets(
    bool checkRequirements) const {
    return GetDownloadAssetsIn(optionalInitialDownloadAssetsToAutoLoad, checkRequirements);
}

std::vector<engine::AssetReference> AddressableCDNSettings::GetAllAssetsToLoad(
    bool checkRequirements) const {
    // The two selections are joined without removing duplicates: an asset listed as both optional
    // and mandatory appears twice.
    std::vector<engine::AssetReference> all = GetOptionalDownloadAssets(checkRequirements);
    // The getter returns a fresh vector that lives until the loop ends, so moving out of it
    // empties temporary copies and leaves the settings intact.
    for (engine::AssetReference& reference : GetMandatoryDownloadAssets(checkRequirements))
        all.push_back(std::move(reference));
    return all;
}

const InitialDownloadAsset* AddressableCDNSettings::GetInitialDownloadAsset(
    const engine::AssetReference& reference) const {
    for (const auto* entries :
         {&optionalInitialDownloadAssetsToAutoLoad, &mandatoryInitialDownloadAssetsToAutoLoad}) {
        for (const InitialDownloadAsset& entry : *entries) {
            // Compares object addresses, not contents, so two entries naming the same asset stay
            // distinct. Pass a reference obtained from the entry itself or through
            // SelectDownloadAssetsIn; a copy yields null.
            if (&entry.assetReference == &reference) return &entry;
        }
    }
    return nullptr;
}

bool AddressableCDNSettings::TryGetFontAssetFromLanguage(std::string_view code,
                                                         engine::AssetReference& reference) const {
    for (const FontLanguageCodes& entry : fontAssetToLanguageCodes) {
        for (const std::string& listed : entry.languageCodes) {
            // The whole string must match: "en" does not find an entry listing "en-US". When two
            // entries list the same code, the earlier one wins.
            if (listed != code) continue;
            reference = entry.fontAsset;
            return true;
        }
    }
    // The output is reset on a miss, so a value the caller held from an earlier look-up cannot
    // pass for a result.
    reference = {};
    return false;
}

bool AddressableCDNSettings::TryGetLabelFromLanguage(std::string_view code,
                                                     engine::AssetLabelReference& label) const {
    for (const LabelLanguageCodes& entry : assetLabelReferenceToLanguageCodes) {
        for (const std::string& listed : entry.languageCodes) {
            if (listed != code) continue;
            label = entry.label;
            return true;
        }
    }
    // The label is written even though the answer is false, so a caller can use it either way and
    // read the result only to learn whether the code was listed.
    label = defaultAssetLabelReference;
    return false;
}

void AddressableCDNSettings::ClearCache(
    const std::vector<engine::AssetReference>* references) const {
    // Null means the initial assets, while a non-null empty list clears nothing. Requirements are
    // ignored because an asset may have been downloaded while they held and still be cached after
    // they stop holding.
    const std::vector<engine::AssetReference> all =
        references ? *references : GetAllAssetsToLoad(false);
    for (const engine::AssetReference& reference : all) {
        try {
            engine::Content::ClearDependencyCache({reference.address});
        } catch (const std::exception& error) {
            ZemLog::Error(LOG_EMITTER,
                          "Error clearing cache for " + reference.address + ": " + error.what());
        }
    }
}

void AddressableCDNSettings::ClearAllCachedAssets() const { engine::Content::ClearAll(); }

void AddressableCDNSettings::ClearAllCachedAssetsAndUnloadThem() const {
    // Unloading comes first so that opened bundles are closed before their downloaded data is
    // cleared.
    engine::Content::UnloadAll();
    engine::Content::ClearAll();
}

REGISTER_TYPE(CurrencyRequirement, AddressableRequirement) {
    type.FullName("AddressablesCDN.DownloadRequirements.CurrencyRequirement");
    type.Field("_currencyAmount", &CurrencyRequirement::_currencyAmount);
    type.Field("_operation", &CurrencyRequirement::_operation);
    type.Field("_currency", &CurrencyRequirement::_currency);
}

REGISTER_TYPE(InitialDownloadAsset) {
    type.FullName("AddressablesCDN.AddressableCDNSettings.InitialDownloadAsset");
    type.Field("name", &InitialDownloadAsset::name, engine::Optional);
    type.Field("assetReference", &InitialDownloadAsset::assetReference);
    type.Field("requirements", &InitialDownloadAsset::requirements, engine::Optional);
    type.Field("download", &InitialDownloadAsset::download, engine::Optional);
}

REGISTER_TYPE(FontLanguageCodes) {
    type.Field("fontAsset", &FontLanguageCodes::fontAsset);
    type.Field("languageCodes", &FontLanguageCodes::languageCodes);
}

REGISTER_TYPE(LabelLanguageCodes) {
    type.Field("label", &LabelLanguageCodes::label);
    type.Field("languageCodes", &LabelLanguageCodes::languageCodes);
}

// `_fontAssetByLabel` is deliberately absent from these fields, since SetFontAssetByLabel supplies
// it while the game runs.
REGISTER_TYPE(AddressableCDNSettings, engine::Object) {
    type.FullName("AddressablesCDN.AddressableCDNSettings");
    type.Field("autoLoadAtInit", &AddressableCDNSettings::autoLoadAtInit, engine::Optional);
    type.Field("optionalInitialDownloadAssetsToAutoLoad",
               &AddressableCDNSettings::optionalInitialDownloadAssetsToAutoLoad, engine::Optional);
    type.Field("mandatoryInitialDownloadAssetsToAutoLoad",
               &AddressableCDNSettings::mandatoryInitialDownloadAssetsToAutoLoad, engine::Optional);
    type.Field("mandatoryLabelToLoad", &AddressableCDNSettings::mandatoryLabelToLoad,
               engine::Optional);
    type.Field("optionalLabelToLoad", &AddressableCDNSettings::optionalLabelToLoad,
               engine::Optional);
    type.Field("preloadedLabels", &AddressableCDNSettings::preloadedLabels, engine::Optional);
    type.Field("fontAssetToLanguageCodes", &AddressableCDNSettings::fontAssetToLanguageCodes,
               engine::Optional);
    type.Field("assetLabelReferenceToLanguageCodes",
               &AddressableCDNSettings::assetLabelReferenceToLanguageCodes, engine::Optional);
    type.Field("latinDefaultFontAssetRef", &AddressableCDNSettings::latinDefaultFontAssetRef,
               engine::Optional);
    type.Field("defaultAssetLabelReference", &AddressableCDNSettings::defaultAssetLabelReference,
               engine::Optional);
}

}  // namespace game::addressables_cdn
