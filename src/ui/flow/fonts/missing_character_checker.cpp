/*
 * Looks through a label's laid-out text for characters its font lacks and asks the game font
 * manager for them one at a time. A rebuild of the label starts the search again at the first
 * character; the manager's answer comes back through a callback, which resumes it where it
 * stopped. The position and the completion flag are the only state carried between those steps.
 * The input field form adds a second trigger, the field's change event.
 */
#include "ui/flow/fonts/missing_character_checker.h"

#include <fmt/format.h>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/text/font_asset.h"
#include "engine/text/utf.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/input_field.h"
#include "extensions/tasks/tasks_extensions.h"
#include "services/logging/zem_log.h"

namespace game::uiflow {

GameFontManager* MissingCharacterChecker::Manager() const {
    return RunningManager<GameFontManager>();
}

// Without a label the checker stays idle: it sets no font, subscribes to nothing, and InspectText
// returns early.
void MissingCharacterChecker::Awake() {
    if (!label) label = GetSceneObject().GetComponent<engine::ui::Text>();
    if (!label) return;
    if (GameFontManager* manager = Manager()) {
        if (engine::text::FontAsset* mainFont = manager->MainFont()) label->SetFont(mainFont);
    }
    label->OnPreRender().Add(this, &MissingCharacterChecker::OnLabelRebuilt);
}

void MissingCharacterChecker::OnDestroy() {
    if (label) label->OnPreRender().Remove(this, &MissingCharacterChecker::OnLabelRebuilt);
}

void MissingCharacterChecker::OnLabelRebuilt(engine::ui::Text&) { InspectText(true); }

void MissingCharacterChecker::InspectText(bool forceStart) {
    if (forceStart) {
        _inspectComplete = false;
        _nextCharIndex = 0;
    } else if (_inspectComplete) {
        return;
    }
    if (!label) return;
    // Positions count UTF-16 units, not bytes, so the index kept between calls refers to this
    // converted text and not to the label's own string.
    const std::u16string text = engine::ToUtf16(label->Layout().plain);
    const int length = static_cast<int>(text.size());
    const int start = _nextCharIndex;
    for (int i = 0; i < length; ++i) {
        // The search wraps round: with 5 characters and a start of 3 it visits 3, 4, 0, 1, 2. An
        // empty text never enters the loop, so the remainder is never taken by zero.
        const int index = (i + start) % length;
        // The flag is set before the last character is looked up. If that one is missing it is
        // still requested, but the callback's InspectText(false) then returns at once.
        if (index == length - 1) {
            _nextCharIndex = 0;
            _inspectComplete = true;
        }
        const char16_t unit = text[static_cast<size_t>(index)];
        // Line breaks and tabs are layout, not glyphs.
        if (unit < 0x20 || label->HasCharacter(unit)) continue;
        _nextCharIndex = index + 1;
        pellwick::logging::ZemLog::Debug(
            fmt::format("[MissingCharacterChecker] {} step {}: U+{:04X} is not in font {}",
                        GetSceneObject().Name(), i, static_cast<unsigned>(unit),
                        label->Font() ? label->Font()->Name() : std::string("(library)")));
        GameFontManager* manager = Manager();
        if (!manager) return;
        pellwick::extensions::TasksExtensions::HandleBackgroundException(
            manager->MissingCharacterDetected(
                unit, GameFontManager::MissingCharacterCallbackType(
                          this, &MissingCharacterChecker::MissingCharacterCallback)));
        return;
    }
}

// Resumes the check whatever the resolution, so a character that no font could supply does not
// hold up those after it.
void MissingCharacterChecker::MissingCharacterCallback(
    MissingCharacterDetectedResolution resolution) {
    if (resolution == MissingCharacterDetectedResolution::Success && label)
        label->ForceMeshUpdate();
    InspectText(false);
}

// The field's text component must be in place before the base Awake runs, as that would otherwise
// take a Text from this object and subscribe to it.
void MissingCharacterCheckerInputField::Awake() {
    if (!label && inputField) label = inputField->textComponent;
    MissingCharacterChecker::Awake();
}

void MissingCharacterCheckerInputField::Start() {
    if (inputField)
        inputField->onValueChanged.Add(this,
                                       &MissingCharacterCheckerInputField::OnInputFieldChange);
}

void MissingCharacterCheckerInputField::OnDestroy() {
    if (inputField)
        inputField->onValueChanged.Remove(this,
                                          &MissingCharacterCheckerInputField::OnInputFieldChange);
    MissingCharacterChecker::OnDestroy();
}

void MissingCharacterCheckerInputField::OnInputFieldChange(std::string) { InspectText(true); }

REGISTER_TYPE(MissingCharacterChecker, engine::Behaviour) {
    type.Field("label", &MissingCharacterChecker::label, engine::Optional);
}

REGISTER_TYPE(MissingCharacterCheckerInputField, MissingCharacterChecker) {
    type.Field("inputField", &MissingCharacterCheckerInputField::inputField, engine::Optional);
}

}  // namespace game::uiflow
