#pragma once

#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/flow/fonts/game_font_manager.h"

namespace engine::ui {
class InputField;
class Text;
}  // namespace engine::ui

namespace game::uiflow {

/// Beside a label: gives it the main font, and each time the label lays its text out asks the
/// game font manager, one character at a time, for the characters its font chain lacks. A
/// character whose font was attached rebuilds the label, which checks again from the start.
class MissingCharacterChecker : public engine::Behaviour {
public:
    /// Checks from the start with `forceStart`, else from where the last check stopped, unless
    /// the whole text has been checked.
    void InspectText(bool forceStart);
    void MissingCharacterCallback(MissingCharacterDetectedResolution resolution);

    engine::ui::Text* Label() const { return label.Get(); }

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnLabelRebuilt(engine::ui::Text& text);

    engine::Ref<engine::ui::Text> label;

private:
    REFLECT(MissingCharacterChecker);

    GameFontManager* Manager() const;

    int _nextCharIndex = 0;
    bool _inspectComplete = false;
};

/// The same for the text of an input field, checked again at every change.
class MissingCharacterCheckerInputField : public MissingCharacterChecker {
public:
    void OnInputFieldChange(std::string text);

protected:
    /// Without a label of its own, checks the field's text component.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    REFLECT(MissingCharacterCheckerInputField);

    engine::Ref<engine::ui::InputField> inputField;
};

}  // namespace game::uiflow
