#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/managers/manager.h"
#include "engine/assets/addressables.h"
#include "engine/reflect/reflect.h"

namespace game::uiflow {

/// The characters one loadable font holds, as Unicode code points.
struct FontAssetChars {
    engine::AssetReference fontAsset;
    std::vector<uint32_t> chars;
};

/// Which loadable font covers which characters, in order of preference, and the one report per
/// device of a character that none of them covers. A data-asset manager of "Main".
///
/// Characters are looked up as UTF-16 units: a character outside the basic plane is its two
/// surrogates, which no list holds.
class FontsCharactersLister : public AScriptableManager {
public:
    static constexpr const char* ALREADY_MISSING_CHAR_KEY = "analytics/alreadySentMissingChars";

    /// The first font whose list holds the unit; none reports the unit (once per device).
    std::optional<engine::AssetReference> GetFontAssetReferenceFromChar(char16_t character);
    /// Whether some character of the UTF-8 text is held by no font; only the first such
    /// character is reported. An empty text has none.
    bool HasAnyMissingChar(std::string_view text);

    const std::vector<FontAssetChars>& FontAssetToChars() const { return fontAssetToChars; }

protected:
    void OnStart() override;

private:
    REFLECT(FontsCharactersLister);

    const std::vector<std::unordered_set<uint32_t>>& Lookup();
    void Report(char16_t character);
    std::vector<int32_t>& AlreadySent();

    std::vector<engine::AssetReference> fontAssets;
    std::vector<FontAssetChars> fontAssetToChars;

    std::vector<std::unordered_set<uint32_t>> _lookup;  // built from the lists on first use
    std::optional<std::vector<int32_t>> _alreadySentMissingChars;
};

}  // namespace game::uiflow
