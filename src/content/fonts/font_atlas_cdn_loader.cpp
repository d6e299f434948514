/*
 * Loads at start-up the font and text tables under the label of the current language, falling back
 * first to the Latin default font and then to the English label. The label's first font goes into
 * the shared CDN settings, while the code of the language that loaded is kept in static members
 * and mirrored in the local store. The static queries therefore work without an instance of the
 * service. The stored mark is read at most once until it is forgotten, and a successful start
 * replaces it.
 */
#include "content/fonts/font_atlas_cdn_loader.h"

#include "content/fonts/localization_live_updater.h"
#include "content/remote/addressable_cdn.h"
#include "content/remote/addressable_cdn_settings.h"
#include "core/managers/startup_assets.h"
#include "data/data_cache_local.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/font_asset.h"
#include "engine/text/terms.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"
#include "ui/flow/font_addressables_lister.h"

namespace game::fonts {

using addressables_cdn::AddressableCDN;
using pellwick::logging::ZemLog;
using pellwick::services::ServiceInitializationResponse;
using pellwick::services::ServicesManager;

namespace {

// Null when the service is not available; the callers then use the static accessors of
// `DataCacheLocal` with the same key.
pellwick::data::DataCacheLocal* Store() {
    return ServicesManager::Instance().GetService<pellwick::data::DataCacheLocal>(true);
}

/// The language the loader falls back to, by its name in the imported tables.
std::string EnglishCode() { return engine::Terms::CodeOfLanguage("English").value_or("en"); }

}  // namespace

// The font is loaded from the catalogue the device holds, before the content service updates it.
QUORVANE_READS_CONTENT_BEFORE_UPDATE(FontAtlasCDNLoader);

std::vector<pellwick::services::ServiceClass> FontAtlasCDNLoader::GetDependencyClasses() {
    return {&engine::TypeOf<pellwick::data::DataCacheLocal>(),
            &engine::TypeOf<LocalizationLiveUpdater>()};
}

engine::Task<ServiceInitializationResponse> FontAtlasCDNLoader::AsyncInit() {
    co_return co_await InitAsync();
}

void FontAtlasCDNLoader::ResetService() { AddressableCDN::Settings()->SetFontAssetByLabel({}); }

engine::Task<ServiceInitializationResponse> FontAtlasCDNLoader::InitAsync() {
    auto* settings = AddressableCDN::Settings();
    const std::string code = engine::Terms::Language();
    engine::AssetLabelReference label;
    // A language without a label is only logged: the load below is still tried with `label` as it
    // stands, and the English fallback follows if that gives no font.
    if (!settings->TryGetLabelFromLanguage(code, label)) {
        ZemLog::Error(LOG_EMITTER, "Could not find any AssetLabelReference linked to " + code +
                                       ", will load default assets");
    }
    if (co_await LoadAssetsFromLabelAsync(label)) {
        MarkCurrentFontLoaded();
        co_return ServiceInitializationResponse::Success();
    }
    // The language is switched before the second load because `MarkCurrentFontLoaded` reads the
    // current language: the mark then names English, not the language whose assets failed. The
    // switch remains in force even if this load fails too.
    engine::Terms::SetLanguage(EnglishCode());
    if (co_await LoadAssetsFromLabelAsync(settings->DefaultAssetLabelReference())) {
        MarkCurrentFontLoaded();
        co_return ServiceInitializationResponse::Success();
    }
    ZemLog::Error("Could not load default font in english");
    co_return ServiceInitializationResponse::Failure();
}

engine::Task<bool> FontAtlasCDNLoader::LoadAssetsFromLabelAsync(engine::AssetLabelReference label) {
    const std::vector<std::string> locations = engine::Content::AddressesOf(label.labelString);
    if (locations.empty()) {
        ZemLog::Error(LOG_EMITTER, "Fail to LoadResourceLocationsAsync with " + label.labelString);
        co_return false;
    }
    std::vector<engine::Ref<engine::Object>> assets;
    try {
        for (const std::string& address : locations) {
            // An address that yields no asset is skipped, but an exception ends the whole label,
            // and the assets collected so far are not handed on.
            if (engine::Object* asset = engine::Content::LoadAsset(address))
                assets.emplace_back(asset);
        }
    } catch (const std::exception& error) {
        ZemLog::Error(LOG_EMITTER, "Fail to LoadAssetsAsync from " +
                                       std::to_string(locations.size()) +
                                       " locations: " + error.what());
        co_return false;
    }
    co_return co_await HandleDownloadedAssets(std::move(assets));
}

engine::Task<bool> FontAtlasCDNLoader::HandleDownloadedAssets(
    std::vector<engine::Ref<engine::Object>> assets) {
    auto* settings = AddressableCDN::Settings();
    // Emptied before the search, so that a label without a font does not leave the font of an
    // earlier language in the settings. It stays empty when the Latin default is used instead.
    settings->SetFontAssetByLabel({});
    engine::text::FontAsset* selected = nullptr;
    for (const engine::Ref<engine::Object>& asset : assets) {
        // Only the first font counts. A second one fails this test, then fails the cast to a text
        // asset as well, and is ignored. A table that cannot be imported is logged without failing
        // the load.
        if (auto* font = dynamic_cast<engine::text::FontAsset*>(asset.Get()); font && !selected) {
            selected = font;
            settings->SetFontAssetByLabel(engine::Ref<engine::text::FontAsset>(font));
        } else if (auto* table = dynamic_cast<engine::TextAsset*>(asset.Get());
                   table && asset->Name().ends_with(".csv")) {
            // A label's texts join the language's terms.
            if (const std::string error = engine::Terms::ImportCsv(table->Text(), "");
                !error.empty())
                ZemLog::Error(LOG_EMITTER, "Error while importing " + asset->Name() + ": " + error);
        }
    }
    // Reached with no font when the label held only texts or other assets; those texts have been
    // imported by then and stay so.
    if (!selected) selected = co_await DownloadDefaultAtlas();
    if (!selected) {
        ZemLog::Error(LOG_EMITTER, "Failed to download ");
        co_return false;
    }
    co_return true;
}

engine::Task<engine::text::FontAsset*> FontAtlasCDNLoader::DownloadDefaultAtlas() {
    const std::string& address = AddressableCDN::Settings()->LatinDefaultFontAssetRef().address;
    engine::text::FontAsset* font = nullptr;
    try {
        // An asset of another type gives null through the cast, so the caller sees the same result
        // as for a failed load, though only an exception is logged here.
        font = dynamic_cast<engine::text::FontAsset*>(engine::Content::LoadAsset(address));
    } catch (const std::exception& error) {
        ZemLog::Error(LOG_EMITTER,
                      "the Latin default font did not load: " + std::string(error.what()));
    }
    co_return font;
}

bool FontAtlasCDNLoader::IsCurrentFontAlreadyLoaded() {
    return IsFontAlreadyLoaded(engine::Terms::Language());
}

bool FontAtlasCDNLoader::IsFontAlreadyLoaded(const std::string& code) {
    // The stored mark is read on the first call only, which keeps later calls, possibly one per
    // frame, away from the store.
    if (!_alreadyCheckPrefsForLoadedFont) {
        auto* store = Store();
        _fontAlreadyLoaded =
            store ? store->GetString(FONT_ALREADY_LOADED_KEY)
                  : pellwick::data::DataCacheLocal::GetStringStatic(FONT_ALREADY_LOADED_KEY);
        _alreadyCheckPrefsForLoadedFont = true;
    }
    // This is a substring search: a stored "pt-BR" also answers for "pt", but a stored "pt" does
    // not answer for "pt-BR". The empty code is excluded because `find` matches an empty string at
    // position 0 of any text.
    if (!code.empty() && _fontAlreadyLoaded.find(code) != std::string::npos) return true;
    auto* settings = AddressableCDN::Settings();
    const std::string current = engine::Terms::Language();
    engine::AssetReference reference;
    if (!settings->TryGetFontAssetFromLanguage(current, reference)) {
        ZemLog::Error(LOG_EMITTER, "Font not found for language " + current);
        return false;
    }
    // The Latin default counts as loaded without asking the content store; another font has to be
    // loaded there already. Either way the mark is written, so the next query for the current
    // language ends at the search above.
    if (reference.address == settings->LatinDefaultFontAssetRef().address ||
        engine::Content::IsLoaded(reference.address)) {
        MarkCurrentFontLoaded();
        return true;
    }
    return false;
}

void FontAtlasCDNLoader::MarkCurrentFontLoaded() {
    const std::string code = engine::Terms::Language();
    // Avoids a store write when nothing changes. The flag is tested too because, before the first
    // read, an empty `_fontAlreadyLoaded` says nothing about what the store holds.
    if (_alreadyCheckPrefsForLoadedFont && code == _fontAlreadyLoaded) return;
    _fontAlreadyLoaded = code;
    // Set here as well, so that a later query trusts the value just assigned instead of reading
    // the store.
    _alreadyCheckPrefsForLoadedFont = true;
    if (auto* store = Store()) {
        store->SetString(FONT_ALREADY_LOADED_KEY, code);
    } else {
        pellwick::data::DataCacheLocal::SetStringStatic(FONT_ALREADY_LOADED_KEY, code);
    }
}

bool FontAtlasCDNLoader::TryGetFontAssetReference(std::string_view fileName,
                                                  engine::AssetReference& reference) {
    // Only a lister that was found is kept. A call made before the start-up registry exists
    // returns false and leaves the next call free to look again.
    if (!_fontAddressablesLister) {
        FontAddressablesLister* lister = nullptr;
        if (auto* registry = ScriptablesAtStartup::Instance()) registry->TryGetScriptable(lister);
        if (!lister) return false;
        _fontAddressablesLister = engine::Ref<engine::Object>(lister);
    }
    // The static cast holds because the only assignment to this reference, just above, stores a
    // `FontAddressablesLister`.
    auto* lister = static_cast<FontAddressablesLister*>(_fontAddressablesLister.Get());
    return lister->TryGetFontAddressable(fileName, reference);
}

// Clears the copy in memory and the flag together, so the next query reads the store again; the
// stored value itself is untouched.
void FontAtlasCDNLoader::ForgetMark() {
    _fontAlreadyLoaded.clear();
    _alreadyCheckPrefsForLoadedFont = false;
}

REGISTER_TYPE(FontAtlasCDNLoader, pellwick::services::Service) {
    type.Interface<pellwick::services::IServiceWithDependencies>()
        .Interface<pellwick::services::IServiceTimeoutOverride>();
}

}  // namespace game::fonts
