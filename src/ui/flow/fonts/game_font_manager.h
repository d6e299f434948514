#pragma once

#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "engine/assets/addressables.h"
#include "engine/async/task.h"
#include "engine/object/callback.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"

namespace engine::text {
class FontAsset;
}
namespace game::events {
class EventBusScriptable;
}

namespace game::uiflow {

class FontsCharactersLister;
struct LanguageSwitchEvent;

/// The fallback fonts attached to the main font, in the order they were added; kept on the
/// device so that the next start attaches them again.
struct SavedFontAssetReference {
    std::vector<engine::AssetReference> fallbackFontReferences;
};

enum class MissingCharacterDetectedResolution { Success = 0, Fail = 1 };

/// The fonts of the active language that a language's font lists.
struct FontLanguageCodesEntry {
    engine::AssetReference fontAsset;
    std::vector<std::string> languageCodes;
};

/// The main font of the active language and its fallbacks: fallbacks saved by earlier runs are
/// attached again at start, and a character that a label cannot draw loads the font that holds
/// it and attaches it. A data-asset manager of "Main"; main thread only.
class GameFontManager : public AScriptableManager {
public:
    static constexpr const char* LOG_EMITTER = "GameFontManager";
    static constexpr const char* SAVED_FONTS_DATA_KEY = "GameFont.FontToFallbackFonts";

    using MissingCharacterCallbackType = engine::Callback<void(MissingCharacterDetectedResolution)>;

    /// The main font of the active language, found once and kept until the language changes;
    /// null (logged at every read) when the content has none for it.
    engine::text::FontAsset* MainFont();
    /// Finds, loads and attaches the font that holds the character, then tells the callback
    /// (which may be empty). Requests for one font while it loads share its load. `Fail` when
    /// no listed font holds it, there is no main font, the font does not load or does not in
    /// fact hold the character; a font whose load gave nothing answers `Fail` for the rest of
    /// the run.
    engine::Task<void> MissingCharacterDetected(char16_t missingCharacter,
                                                MissingCharacterCallbackType callback);
    /// Appends the fallback to the font's list unless they are the same font.
    static void AddFallbackFont(engine::text::FontAsset& font, engine::text::FontAsset& fallback);
    /// Calls `callback` when the font's load ends; an empty callback is ignored.
    void AddFontAssetUpdatedCallback(const engine::AssetReference& reference,
                                     MissingCharacterCallbackType callback);
    void OnLanguageSwitch(LanguageSwitchEvent event);

    /// The first font listed for the language code.
    bool TryGetFontFromLanguage(const std::string& code, engine::AssetReference& reference) const;
    /// The address a reference loads from.
    static std::string GetAssetReferencePathName(const engine::AssetReference& reference);

    const SavedFontAssetReference& SavedFonts() const { return _savedFontAssetReference; }
    /// Stops listening and forgets the main font and the pending requests.
    void DoDestroy() override;

protected:
    void OnStart() override;

private:
    REFLECT(GameFontManager);

    struct PendingCallbacks {
        engine::AssetReference reference;
        std::vector<MissingCharacterCallbackType> callbacks;
    };

    engine::Task<void> RestoreFallbackFonts();
    /// The font at the reference, or null when it does not load (logged).
    engine::Task<engine::text::FontAsset*> LoadFont(engine::AssetReference reference);
    void CallBack(const engine::AssetReference& reference,
                  MissingCharacterDetectedResolution resolution);
    void Remember(const engine::AssetReference& reference);
    static bool Contains(const std::vector<engine::AssetReference>& list,
                         const engine::AssetReference& reference);

    std::vector<FontLanguageCodesEntry> fontAssetToLanguageCodes;
    engine::Ref<FontsCharactersLister> fontsCharactersLister;
    engine::Ref<events::EventBusScriptable> eventBusScriptable;

    std::vector<PendingCallbacks> _fontAssetReferenceToCallbacks;
    SavedFontAssetReference _savedFontAssetReference;
    engine::Ref<engine::text::FontAsset> _mainFont;
    std::vector<engine::AssetReference> _currentlyLoadingAssets;
    std::vector<engine::AssetReference> _failedAssets;  // loads that gave no font, this run
};

}  // namespace game::uiflow
