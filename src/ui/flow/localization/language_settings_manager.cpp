/*
 * Keeps the stored language name in step with the active language of the localization table and
 * carries out a switch. At start the display entries are sorted into one map of pictures and one
 * of texts, then the stored name is compared with the active one. A later switch passes through
 * SwitchLanguage, which reports to analytics, sets the table and stores the name;
 * ConfirmSwitchLanguage wraps it with the reload and the bus event. The buttons hold language
 * names, and turn them into codes only when clicked.
 */
#include "ui/flow/localization/language_settings_manager.h"

#include <stdexcept>

#include "core/analytics/custom_analytics_manager.h"
#include "core/data/game_services.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "data/cloud/data_cache.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "platform/localization.h"
#include "ui/flow/popups/language_settings_popup.h"
#include "ui/flow/reload_game_event.h"

namespace game::uiflow {
namespace {

// May be null, in which case SwitchLanguage goes ahead without reporting.
CustomAnalyticsManager* Catalogue() { return RunningManager<CustomAnalyticsManager>(); }

}  // namespace

// None also stands for a missing data cache, so a caller cannot tell that apart from a name never
// stored.
std::optional<std::string> LanguageSettingsManager::Language() const {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    if (!cache) return std::nullopt;
    return cache->GetStringFromFile(LANGUAGE);
}

// Without a data cache the name is dropped without a message.
void LanguageSettingsManager::SetLanguage(const std::string& name) {
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->SetStringInFile(LANGUAGE, name, true, false);
}

std::optional<std::string> LanguageSettingsManager::TryGetLocalizedLanguage(
    const std::string& language) const {
    const auto found = _localizedLanguages.find(language);
    if (found == _localizedLanguages.end()) return std::nullopt;
    return found->second;
}

std::optional<std::string> LanguageSettingsManager::TryGetSpriteLanguage(
    const std::string& language) const {
    const auto found = _spritedLanguages.find(language);
    if (found == _spritedLanguages.end()) return std::nullopt;
    return found->second;
}

void LanguageSettingsManager::OnStart() {
    // Cleared first, so that a repeated start does not take its own earlier entries for
    // duplicates.
    _spritedLanguages.clear();
    _localizedLanguages.clear();
    for (const LanguageSettingsDisplayData& entry : _correspondingLanguageSprites) {
        if (entry.displayedSprite.empty()) continue;
        // An emplace does not overwrite, so a second picture for the same language shows up as a
        // failed insertion and stops the start with an exception. Pictures and texts are checked
        // apart: one entry may give both, or two entries one each.
        if (!_spritedLanguages.emplace(entry.language, entry.displayedSprite).second)
            throw std::invalid_argument("[LanguageSettingsManager] two pictures for " +
                                        entry.language);
    }
    for (const LanguageSettingsDisplayData& entry : _correspondingLanguageSprites) {
        if (entry.displayedText.empty()) continue;
        if (!_localizedLanguages.emplace(entry.language, entry.displayedText).second)
            throw std::invalid_argument("[LanguageSettingsManager] two texts for " +
                                        entry.language);
    }
    const std::string activeCode = platform::Localization::CurrentLanguageCode();
    const std::string activeName = platform::Localization::GetLanguageFromCode(activeCode);
    const std::optional<std::string> stored = Language();
    if (!stored || stored->empty()) {
        // With nothing stored before, the name is only written; no change of language is reported
        // to analytics.
        SetLanguage(activeName);
    } else if (*stored != activeName) {
        // Passes the code that is already active, so the table keeps its language and the stored
        // name gives way. With "German" stored and English active, analytics hear of a change from
        // German to English and "English" is stored.
        SwitchLanguage(activeCode);
    }
    SetIsStarted(true);
}

void LanguageSettingsManager::SwitchLanguage(const std::string& newLanguageCode) {
    const std::string newName = platform::Localization::GetLanguageFromCode(newLanguageCode);
    // Must come before SetLanguage below: the old name is read from the store, and afterwards it
    // would equal the new one.
    if (CustomAnalyticsManager* catalogue = Catalogue())
        catalogue->ChangeLanguageAnalytics(Language().value_or(""), newName);
    if (!platform::Localization::SetCurrentLanguageCode(newLanguageCode)) {
        engine::Log::Error("no language of code " + newLanguageCode, "LanguageSettingsManager");
    }
    SetLanguage(newName);
}

void LanguageSettingsManager::ConfirmSwitchLanguage(const std::string& newLanguageCode) {
    // Read before the switch, as the table gives only the language active at the time of asking.
    const std::string oldCode = platform::Localization::CurrentLanguageCode();
    SwitchLanguage(newLanguageCode);
    // The loading screen hears it on the game-wide bus and reloads the game at once.
    if (_eventBusScriptable) {
        _eventBusScriptable->GetEventBus().DispatchEvent(ReloadGameButtonClickEvent{}, false);
    } else {
        engine::Log::Error("no bus to ask the loading screen to reload the game",
                           "LanguageSettingsManager");
    }
    LanguageSwitchEvent event;
    event.oldLanguageCode = oldCode;
    // Read back from the table and not copied from the argument, so the event names the language
    // actually in effect.
    event.newLanguageCode = platform::Localization::CurrentLanguageCode();
    if (_eventBusScriptable) _eventBusScriptable->GetEventBus().DispatchEvent(event, false);
}

// ---- LanguageButton ---------------------------------------------------------------------

void LanguageButton::Setup(const std::string& language, const std::string& text,
                           const std::string& sprite, bool isCurrent,
                           LanguageSettingsPopup* popup) {
    // Keeps the language's name, not the text shown, because SelectLanguage looks the code up by
    // it. A button that shows its language in that language's own writing still resolves this way.
    buttonLanguage = language;
    if (label) label->SetText(text);
    if (picture) {
        // The picture's object is switched off for an empty sprite, so a button set up again as
        // text does not keep showing its former picture.
        picture->GetSceneObject().SetActive(!sprite.empty());
        if (!sprite.empty()) picture->SetSprite(sprite);
    }
    SetCheckmark(isCurrent);
    languageSettingsPopup = popup;
}

void LanguageButton::SetupButton(const std::string& language, bool isCurrent,
                                 LanguageSettingsPopup* popup) {
    // The name serves as the displayed text too, for a language without a display entry of its
    // own.
    Setup(language, language, {}, isCurrent, popup);
}

void LanguageButton::SetupButton(const std::string& language, const std::string& displayedText,
                                 bool isCurrent, LanguageSettingsPopup* popup) {
    Setup(language, displayedText, {}, isCurrent, popup);
}

void LanguageButton::SetupButtonSprite(const std::string& language, const std::string& sprite,
                                       bool isCurrent, LanguageSettingsPopup* popup) {
    // The empty text also clears whatever the label showed before.
    Setup(language, {}, sprite, isCurrent, popup);
}

void LanguageButton::SetCheckmark(bool on) {
    if (checkmark) checkmark->SetActive(on);
}

// Does nothing until one of the setup methods has supplied a popup.
void LanguageButton::SelectLanguage() {
    if (!languageSettingsPopup) return;
    // A name the table does not know gives the empty code, and the popup is still called with it.
    const std::string code =
        platform::Localization::GetLanguageCode(buttonLanguage).value_or(std::string());
    languageSettingsPopup->SelectLanguageCode(code);
    engine::Log::Info("Selected " + code, "LanguageButton");
}

REGISTER_TYPE(LanguageSettingsDisplayData) {
    type.Field("language", &LanguageSettingsDisplayData::language);
    type.Field("displayedText", &LanguageSettingsDisplayData::displayedText, engine::Optional);
    type.Field("displayedSprite", &LanguageSettingsDisplayData::displayedSprite, engine::Optional);
}

REGISTER_TYPE(LanguageSettingsManager, AMonoManager) {
    // Optional: without the list both display maps stay empty and the look-ups in them answer
    // none.
    type.Field("_correspondingLanguageSprites",
               &LanguageSettingsManager::_correspondingLanguageSprites, engine::Optional);
    type.Field("_eventBusScriptable", &LanguageSettingsManager::_eventBusScriptable);
}

REGISTER_TYPE(LanguageButton, engine::Behaviour) {
    type.Field("label", &LanguageButton::label);
    type.Field("picture", &LanguageButton::picture, engine::Optional);
    type.Field("checkmark", &LanguageButton::checkmark);
    type.Method("SelectLanguage", &LanguageButton::SelectLanguage);
}

}  // namespace game::uiflow
