#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/events/event_bus.h"
#include "core/managers/manager.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui
namespace game::events {
class EventBusScriptable;
}

namespace game::uiflow {

class LanguageSettingsPopup;

/// How one language shows in the language list, when not by its plain name.
struct LanguageSettingsDisplayData {
    LanguageSettingsDisplayData() = default;
    explicit LanguageSettingsDisplayData(std::string name) : language(std::move(name)) {}

    std::string language;         // as the table names it: "English"
    std::string displayedText;    // the name as written in that language; may be empty
    std::string displayedSprite;  // a picture shown in place of any text; may be empty
};

/// Told on the game-wide bus when the player confirms another language; codes are the table's.
struct LanguageSwitchEvent : events::IEvent {
    std::string oldLanguageCode;
    std::string newLanguageCode;
};

/// The game's side of the active language: its name in the player's data under "Language"
/// (what analytics and payloads report), how each language shows in the language list, and
/// the switch itself (table, stored name, analytics, reload of the game, bus event). The stored
/// name follows the table's active language and never chooses it. A manager of "Main".
class LanguageSettingsManager : public AMonoManager {
public:
    static constexpr const char* LANGUAGE = "Language";

    /// The stored language name; none when nothing was ever stored.
    std::optional<std::string> Language() const;
    /// Stores the name, marked for upload.
    void SetLanguage(const std::string& name);

    const std::map<std::string, std::string>& LocalizedLanguages() const {
        return _localizedLanguages;
    }
    const std::map<std::string, std::string>& SpriteLanguages() const { return _spritedLanguages; }
    std::optional<std::string> TryGetLocalizedLanguage(const std::string& language) const;
    std::optional<std::string> TryGetSpriteLanguage(const std::string& language) const;

    /// Makes the code active, reports and stores the change; no reload.
    void SwitchLanguage(const std::string& newLanguageCode);
    /// The switch the language popup confirms: also reloads the game and tells the bus.
    void ConfirmSwitchLanguage(const std::string& newLanguageCode);

protected:
    void OnStart() override;

private:
    REFLECT(LanguageSettingsManager);

    std::vector<LanguageSettingsDisplayData> _correspondingLanguageSprites;
    engine::Ref<events::EventBusScriptable> _eventBusScriptable;

    std::map<std::string, std::string> _spritedLanguages;
    std::map<std::string, std::string> _localizedLanguages;
};

/// One entry of the language list: a name, a displayed text or a picture, and a check mark.
class LanguageButton : public engine::Behaviour {
public:
    void SetupButton(const std::string& language, bool isCurrent, LanguageSettingsPopup* popup);
    void SetupButton(const std::string& language, const std::string& displayedText, bool isCurrent,
                     LanguageSettingsPopup* popup);
    /// The picture form: the label stays empty.
    void SetupButtonSprite(const std::string& language, const std::string& sprite, bool isCurrent,
                           LanguageSettingsPopup* popup);
    void SetCheckmark(bool on);
    /// The entry's click handler.
    void SelectLanguage();

    const std::string& ButtonLanguage() const { return buttonLanguage; }

private:
    REFLECT(LanguageButton);

    void Setup(const std::string& language, const std::string& label, const std::string& sprite,
               bool isCurrent, LanguageSettingsPopup* popup);

    engine::Ref<LanguageSettingsPopup> languageSettingsPopup;
    engine::Ref<engine::ui::Text> label;
    engine::Ref<engine::ui::Image> picture;
    engine::Ref<engine::SceneObject> checkmark;
    std::string buttonLanguage;
};

}  // namespace game::uiflow
