/*
 * Resolves the main font of the active language and extends it with fallback fonts on demand. A
 * request for a missing character asks the lister for a font, queues the callback under that
 * font's reference, loads the font, attaches it to the main font and answers the queue. A fallback
 * attached while the settings list a font for the language is also saved, and startup loads the
 * saved ones before the manager counts as started. Loads suspend, so the main font is looked up
 * again after a load, and the lists of loading and failed fonts decide whether a request starts a
 * load, joins one or fails at once.
 */
#include "ui/flow/fonts/game_font_manager.h"

#include <fmt/format.h>
#include <algorithm>
#include <memory>

#include "core/data/game_services.h"
#include "core/events/event_bus_scriptable.h"
#include "data/data_cache_local.h"
#include "engine/assets/content_store.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/font_asset.h"
#include "engine/text/terms.h"
#include "engine/text/utf.h"
#include "extensions/tasks/tasks_extensions.h"
#include "services/logging/zem_log.h"
#include "ui/flow/fonts/fonts_characters_lister.h"
#include "ui/flow/fonts/language_fonts.h"
#include "ui/flow/localization/language_settings_manager.h"

namespace game::uiflow {

using pellwick::logging::ZemLog;
using Resolution = MissingCharacterDetectedResolution;

namespace {

LanguageFonts* ContentFonts() { return LanguageFonts::Get(); }

// Wraps one UTF-16 unit as text for the log: U+00E9 becomes the two bytes C3 A9.
std::string CharacterText(char16_t character) {
    return engine::ToUtf8(std::u16string(1, character));
}

}  // namespace

// Tries the cached font, then the one the settings list for the language, then the settings' font
// by label. The language's font counts only when its content is already loaded; otherwise the font
// by label is taken and stays cached until the next language switch.
engine::text::FontAsset* GameFontManager::MainFont() {
    if (_mainFont) return _mainFont.Get();
    const std::string code = engine::Terms::Language();
    auto* settings = ContentFonts();
    engine::AssetReference reference;
    if (settings && settings->TryGetFontAssetFromLanguage(code, reference) &&
        engine::Content::IsLoaded(reference.address)) {
        auto* font =
            dynamic_cast<engine::text::FontAsset*>(engine::Content::LoadAsset(reference.address));
        _mainFont = engine::Ref<engine::text::FontAsset>(font);
        return font;
    }
    if (settings && settings->FontAssetByLabel()) {
        _mainFont = settings->FontAssetByLabel();
        return _mainFont.Get();
    }
    ZemLog::Error(LOG_EMITTER, "[MainFont Getter] Font not found for language " + code);
    return nullptr;
}

// Only drops the cached font; the next `MainFont` call resolves the new language. Fallbacks
// attached to the previous font stay on it.
void GameFontManager::OnLanguageSwitch(LanguageSwitchEvent) { _mainFont = {}; }

void GameFontManager::AddFallbackFont(engine::text::FontAsset& font,
                                      engine::text::FontAsset& fallback) {
    if (&font == &fallback) return;
    font.AddFallback(fallback);
}

// Keeps one entry per reference, with its callbacks in the order they were added. `CallBack`
// relies on this: it answers and removes just the first entry that matches.
void GameFontManager::AddFontAssetUpdatedCallback(const engine::AssetReference& reference,
                                                  MissingCharacterCallbackType callback) {
    if (!callback) return;
    for (PendingCallbacks& pending : _fontAssetReferenceToCallbacks) {
        if (pending.reference == reference) {
            pending.callbacks.push_back(std::move(callback));
            return;
        }
    }
    _fontAssetReferenceToCallbacks.push_back({reference, {std::move(callback)}});
}

bool GameFontManager::Contains(const std::vector<engine::AssetReference>& list,
                               const engine::AssetReference& reference) {
    return std::find(list.begin(), list.end(), reference) != list.end();
}

void GameFontManager::CallBack(const engine::AssetReference& reference, Resolution resolution) {
    const auto found = std::find_if(
        _fontAssetReferenceToCallbacks.begin(), _fontAssetReferenceToCallbacks.end(),
        [&](const PendingCallbacks& pending) { return pending.reference == reference; });
    if (found == _fontAssetReferenceToCallbacks.end()) return;
    // Taken out first: a callback may ask for another character of the same font.
    std::vector<MissingCharacterCallbackType> callbacks = std::move(found->callbacks);
    _fontAssetReferenceToCallbacks.erase(found);
    for (MissingCharacterCallbackType& callback : callbacks) callback(resolution);
}

// Takes the reference by value because the coroutine's frame must own it across the suspension. A
// load that throws a standard exception and an asset that is not a font both end as null, so
// callers have a single failure to test.
engine::Task<engine::text::FontAsset*> GameFontManager::LoadFont(engine::AssetReference reference) {
    engine::Object* asset = nullptr;
    try {
        asset = co_await engine::Addressables::LoadAssetAsync(
            reference.address, &engine::TypeOf<engine::text::FontAsset>());
    } catch (const std::exception& error) {
        ZemLog::Error(LOG_EMITTER,
                      "the font " + reference.address + " did not load: " + error.what());
        co_return nullptr;
    }
    co_return dynamic_cast<engine::text::FontAsset*>(asset);
}

engine::Task<void> GameFontManager::MissingCharacterDetected(
    char16_t missingCharacter, MissingCharacterCallbackType callback) {
    // Holds the callback by reference, so it is of use only until the callback is moved into the
    // queue further down; from there on, answers go through `CallBack`.
    const auto fail = [&callback] {
        if (callback) callback(Resolution::Fail);
    };
    engine::text::FontAsset* mainFont = MainFont();
    if (!fontsCharactersLister) {
        fail();
        co_return;
    }
    const std::optional<engine::AssetReference> found =
        fontsCharactersLister->GetFontAssetReferenceFromChar(missingCharacter);
    // Without a main font there is nothing to attach a fallback to.
    if (!found || !mainFont || Contains(_failedAssets, *found)) {
        fail();
        co_return;
    }
    const engine::AssetReference reference = *found;
    // Queued before the loading test so that a request joining a running load has its callback in
    // place when it returns. With two requests for one font, the second ends here at once, and the
    // first answers both when its load finishes.
    AddFontAssetUpdatedCallback(reference, std::move(callback));
    if (Contains(_currentlyLoadingAssets, reference)) co_return;
    _currentlyLoadingAssets.push_back(reference);
    engine::text::FontAsset* loaded = co_await LoadFont(reference);
    if (!loaded) {
        ZemLog::Error(LOG_EMITTER,
                      fmt::format("No fontAsset found from the fontAssetReference {0}. (missing "
                                  "character = {1})",
                                  reference.address, CharacterText(missingCharacter)));
        // Stays marked for the run, so that no later request loads it again.
        _failedAssets.push_back(reference);
        // The font is in `_failedAssets` by now, so a callback that asks for it again gets `Fail`
        // at once instead of waiting on a load that has ended.
        CallBack(reference, Resolution::Fail);
        co_return;
    }
    // The list may be wrong about the font: attaching it would not help the label, which
    // would ask again without end.
    if (!loaded->HasCharacter(missingCharacter, false)) {
        ZemLog::Error(LOG_EMITTER, fmt::format("The font {0} does not hold the character {1} "
                                               "it is listed for",
                                               reference.address, CharacterText(missingCharacter)));
        // Unmarked before the callbacks run: a request made from inside a callback would otherwise
        // queue behind a load that is already over and get no answer from it. The font is not
        // added to the failed ones, so a later request may load it again.
        std::erase(_currentlyLoadingAssets, reference);
        CallBack(reference, Resolution::Fail);
        co_return;
    }
    // The language may have changed while the font loaded.
    mainFont = MainFont();
    if (!mainFont) {
        std::erase(_currentlyLoadingAssets, reference);
        CallBack(reference, Resolution::Fail);
        co_return;
    }
    AddFallbackFont(*mainFont, *loaded);
    engine::Log::Info("the font " + reference.address + " is attached to " + mainFont->Name(),
                      LOG_EMITTER);
    // Serves only as the output argument; what matters is whether the settings list a font for the
    // language. If they do not, the fallback stays attached but is not saved.
    engine::AssetReference languageFont;
    if (auto* settings = ContentFonts();
        settings && settings->TryGetFontAssetFromLanguage(engine::Terms::Language(), languageFont))
        Remember(reference);
    std::erase(_currentlyLoadingAssets, reference);
    CallBack(reference, Resolution::Success);
}

// The list has no duplicates, and a new reference goes to the end, which keeps the order of
// attachment. The whole list is written again as a copy, apart from the member that goes on
// growing; without a local cache it is kept in memory only.
void GameFontManager::Remember(const engine::AssetReference& reference) {
    std::vector<engine::AssetReference>& saved = _savedFontAssetReference.fallbackFontReferences;
    if (Contains(saved, reference)) return;
    saved.push_back(reference);
    if (pellwick::data::DataCacheLocal* local = GameServices::DataCacheLocal()) {
        local->SetObject(SAVED_FONTS_DATA_KEY,
                         std::make_shared<SavedFontAssetReference>(_savedFontAssetReference),
                         false);
    }
}

void GameFontManager::OnStart() {
    if (eventBusScriptable) {
        // Removing first keeps a repeated start from leaving two subscriptions. Listening begins
        // before the restore, so a language switch during its loads already clears the cached main
        // font.
        eventBusScriptable->GetEventBus().RemoveListener(this, &GameFontManager::OnLanguageSwitch);
        eventBusScriptable->GetEventBus().AddListener(this, &GameFontManager::OnLanguageSwitch);
    }
    pellwick::extensions::TasksExtensions::HandleBackgroundException(RestoreFallbackFonts());
}

// Callbacks still waiting are dropped without being called. The saved fallback list and the failed
// fonts are left alone.
void GameFontManager::DoDestroy() {
    if (eventBusScriptable)
        eventBusScriptable->GetEventBus().RemoveListener(this, &GameFontManager::OnLanguageSwitch);
    _mainFont = {};
    _fontAssetReferenceToCallbacks.clear();
    _currentlyLoadingAssets.clear();
    AScriptableManager::DoDestroy();
}

// Loads the saved fonts one after another, so they are attached in saved order: with A, B and C
// saved and B failing to load, A and then C are attached. The main font is read anew after each
// load because the language may have changed meanwhile.
engine::Task<void> GameFontManager::RestoreFallbackFonts() {
    std::shared_ptr<SavedFontAssetReference> stored;
    if (pellwick::data::DataCacheLocal* local = GameServices::DataCacheLocal())
        stored = local->GetObject<SavedFontAssetReference>(SAVED_FONTS_DATA_KEY, nullptr, false);
    _savedFontAssetReference = stored ? *stored : SavedFontAssetReference{};
    // A copy: the list may grow while fonts load.
    const std::vector<engine::AssetReference> saved =
        _savedFontAssetReference.fallbackFontReferences;
    for (const engine::AssetReference& reference : saved) {
        engine::text::FontAsset* loaded = co_await LoadFont(reference);
        if (!loaded) {
            // A font gone from the content must not keep the manager from starting.
            ZemLog::Error(LOG_EMITTER, "the saved fallback font " + reference.address +
                                           " did not load; it is skipped");
            continue;
        }
        engine::text::FontAsset* mainFont = MainFont();
        // Ends the loop rather than the method, so the manager is still marked as started when
        // there is no main font.
        if (!mainFont) break;
        AddFallbackFont(*mainFont, *loaded);
        engine::Log::Info("the saved fallback font " + reference.address + " is attached again",
                          LOG_EMITTER);
    }
    // Reached only after the saved fonts have been gone through, so the manager does not count as
    // started while they load.
    SetIsStarted(true);
}

// Codes must match exactly: an entry for "pt" does not answer "pt-BR". When several entries name
// the code, the earliest wins; when none does, `reference` is left unchanged. `MainFont` does not
// use this list but asks `LanguageFonts`.
bool GameFontManager::TryGetFontFromLanguage(const std::string& code,
                                             engine::AssetReference& reference) const {
    for (const FontLanguageCodesEntry& entry : fontAssetToLanguageCodes) {
        if (std::find(entry.languageCodes.begin(), entry.languageCodes.end(), code) !=
            entry.languageCodes.end()) {
            reference = entry.fontAsset;
            return true;
        }
    }
    return false;
}

std::string GameFontManager::GetAssetReferencePathName(const engine::AssetReference& reference) {
    return reference.address;
}

REGISTER_TYPE(SavedFontAssetReference) {
    type.FullName("Game.Uiflow.SavedFontAssetReference");
    type.Field("fallbackFontReferences", &SavedFontAssetReference::fallbackFontReferences);
}

REGISTER_TYPE(MissingCharacterDetectedResolution) {
    type.Value("Success", MissingCharacterDetectedResolution::Success);
    type.Value("Fail", MissingCharacterDetectedResolution::Fail);
}

REGISTER_TYPE(FontLanguageCodesEntry) {
    type.FullName("Game.Uiflow.FontLanguageCodesEntry");
    type.Field("fontAsset", &FontLanguageCodesEntry::fontAsset);
    type.Field("languageCodes", &FontLanguageCodesEntry::languageCodes);
}

// Only the content fields are registered; the cached main font, the queued callbacks and the lists
// of loading, failed and saved fonts are run-time state.
REGISTER_TYPE(GameFontManager, AScriptableManager) {
    type.Field("fontAssetToLanguageCodes", &GameFontManager::fontAssetToLanguageCodes,
               engine::Optional);
    type.Field("fontsCharactersLister", &GameFontManager::fontsCharactersLister);
    type.Field("eventBusScriptable", &GameFontManager::eventBusScriptable);
}

}  // namespace game::uiflow
