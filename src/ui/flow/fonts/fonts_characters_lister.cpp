/*
 * Finds, for a UTF-16 unit, the first font in list order whose characters include it, and reports
 * a unit that no font holds. Lookups go through hash sets built from the lists on first use. A
 * miss passes to the reporting step, which sends it to analytics unless the list of units already
 * sent, kept in the local cache, has it.
 */
#include "ui/flow/fonts/fonts_characters_lister.h"

#include <algorithm>
#include <memory>

#include "core/analytics/custom_analytics_manager.h"
#include "core/data/game_services.h"
#include "core/managers/game_manager.h"
#include "data/data_cache_local.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/utf.h"

namespace game::uiflow {

void FontsCharactersLister::OnStart() { SetIsStarted(true); }

// Set i belongs to entry i of `fontAssetToChars`, which lets a hit in the lookup index the font
// directly. Only a differing count triggers a rebuild.
const std::vector<std::unordered_set<uint32_t>>& FontsCharactersLister::Lookup() {
    if (_lookup.size() != fontAssetToChars.size()) {
        _lookup.clear();
        for (const FontAssetChars& entry : fontAssetToChars)
            _lookup.emplace_back(entry.chars.begin(), entry.chars.end());
    }
    return _lookup;
}

std::optional<engine::AssetReference> FontsCharactersLister::GetFontAssetReferenceFromChar(
    char16_t character) {
    const auto& lookup = Lookup();
    for (size_t i = 0; i < lookup.size(); ++i) {
        if (lookup[i].contains(character)) return fontAssetToChars[i].fontAsset;
    }
    Report(character);
    return std::nullopt;
}

bool FontsCharactersLister::HasAnyMissingChar(std::string_view text) {
    // U+1F600 arrives as D83D then DE00, and the loop stops at the first of them that no list
    // holds.
    for (const char16_t unit : engine::ToUtf16(text)) {
        if (!GetFontAssetReferenceFromChar(unit)) return true;
    }
    return false;
}

// Reads the local cache on the first call only; without a stored list it starts empty and lives in
// memory from then on.
std::vector<int32_t>& FontsCharactersLister::AlreadySent() {
    if (!_alreadySentMissingChars) {
        std::shared_ptr<std::vector<int32_t>> stored;
        if (pellwick::data::DataCacheLocal* local = GameServices::DataCacheLocal())
            stored = local->GetObject<std::vector<int32_t>>(ALREADY_MISSING_CHAR_KEY);
        _alreadySentMissingChars = stored ? *stored : std::vector<int32_t>{};
    }
    return *_alreadySentMissingChars;
}

void FontsCharactersLister::Report(char16_t character) {
    std::vector<int32_t>& sent = AlreadySent();
    if (std::find(sent.begin(), sent.end(), int32_t(character)) != sent.end()) return;
    if (GameManager* gameManager = GameManager::Instance()) {
        if (auto* analytics = gameManager->GetManager<CustomAnalyticsManager>())
            analytics->MissingCharacterAnalytics(character);
    }
    sent.push_back(character);
    // Stores a copy, so later additions to `sent` do not alter the stored object.
    if (pellwick::data::DataCacheLocal* local = GameServices::DataCacheLocal())
        local->SetObject(ALREADY_MISSING_CHAR_KEY, std::make_shared<std::vector<int32_t>>(sent));
}

REGISTER_TYPE(FontAssetChars) {
    type.FullName("Game.Uiflow.FontAssetChars");
    type.Field("fontAsset", &FontAssetChars::fontAsset);
    type.Field("chars", &FontAssetChars::chars);
}

REGISTER_TYPE(FontsCharactersLister, AScriptableManager) {
    type.Field("fontAssets", &FontsCharactersLister::fontAssets, engine::Optional);
    type.Field("fontAssetToChars", &FontsCharactersLister::fontAssetToChars);
}

}  // namespace game::uiflow
