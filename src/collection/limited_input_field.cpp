/*
 * Keeps a name entry's counter and its colour in step with the input field. OnEnable subscribes to
 * the field and OnDisable unsubscribes; in between, a change recolours and rewrites the counter
 * before it is passed on through OnValueChange. Init sets the text and limits silently, and
 * IsValid reads the field itself rather than a stored copy.
 */
#include "collection/limited_input_field.h"

#include <fmt/format.h>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/input_field.h"

namespace game::characters {

REGISTER_TYPE(LimitedInputField, engine::Behaviour) {
    using L = LimitedInputField;
    type.FullName("LimitedInputField");
    type.Field("inputField", &L::inputField, engine::Optional);
    type.Field("characterCountIndicator", &L::characterCountIndicator, engine::Optional);
    type.Field("lengthValidColor", &L::lengthValidColor, engine::Optional);
    type.Field("lengthErrorColor", &L::lengthErrorColor, engine::Optional);
    type.Field("_characterLimitMax", &L::_characterLimitMax, engine::Optional);
    type.Field("_characterLimitMin", &L::_characterLimitMin, engine::Optional);
}

void LimitedInputField::Awake() {
    // A field assigned beforehand wins; otherwise the one on the same object is used, if there is
    // one.
    if (!inputField) inputField = GetComponent<engine::ui::InputField>();
}

void LimitedInputField::OnEnable() {
    engine::ui::InputField* field = inputField.Get();
    if (!field) return;
    // Changes are followed only if a counter is there at this point; an entry enabled without one
    // raises no OnValueChange.
    if (characterCountIndicator) {
        // Removing first keeps a repeated enable from subscribing twice.
        field->onValueChanged.Remove(this, &LimitedInputField::OnTextChanged);
        field->onValueChanged.Add(this, &LimitedInputField::OnTextChanged);
    }
    field->onEndEdit.Remove(this, &LimitedInputField::OnEndEdit);
    field->onEndEdit.Add(this, &LimitedInputField::OnEndEdit);
}

void LimitedInputField::OnDisable() {
    if (engine::ui::InputField* field = inputField.Get()) {
        field->onValueChanged.Remove(this, &LimitedInputField::OnTextChanged);
        field->onEndEdit.Remove(this, &LimitedInputField::OnEndEdit);
    }
}

void LimitedInputField::Init(const std::string& text, int32_t minimum, int32_t maximum) {
    engine::ui::InputField* field = inputField.Get();
    // Set without notifying, so OnTextChanged does not run and the counter keeps its colour until
    // the next change.
    if (field) field->SetTextWithoutNotify(text);
    if (characterCountIndicator) ShowCount(text);
    _characterLimitMin = minimum;
    SetCharacterLimitMax(maximum);
    // The new limit may have cut the text: the field shows what it keeps.
    if (field) field->SetTextWithoutNotify(field->GetText());
}

void LimitedInputField::SetCharacterLimitMax(int32_t maximum) {
    _characterLimitMax = maximum;
    engine::ui::InputField* field = inputField.Get();
    if (field) field->characterLimit = maximum;
    if (characterCountIndicator) ShowCount(field ? field->GetText() : std::string());
}

bool LimitedInputField::IsValid() const {
    // The shortest length itself passes: with a minimum of 3, three characters are valid and two
    // are not. The cast keeps the comparison signed, so a minimum of 0 or below accepts an empty
    // entry.
    return static_cast<int64_t>(engine::ui::CountCharacters(value())) >= _characterLimitMin;
}

std::string LimitedInputField::value() const {
    const engine::ui::InputField* field = inputField.Get();
    return field ? field->GetText() : std::string();
}

void LimitedInputField::OnTextChanged(std::string text) {
    if (engine::ui::Text* counter = characterCountIndicator.Get())
        counter->SetColor(IsValid() ? lengthValidColor : lengthErrorColor);
    ShowCount(text);
    OnValueChange.Invoke(text);
}

void LimitedInputField::OnEndEdit(std::string text) {
    // Writes the final text back without raising another change.
    if (engine::ui::InputField* field = inputField.Get()) field->SetTextWithoutNotify(text);
}

// Five characters with a limit of 12 read "5/12"; the shortest length shows only through the
// colour.
void LimitedInputField::ShowCount(const std::string& text) {
    if (engine::ui::Text* counter = characterCountIndicator.Get())
        counter->SetText(
            fmt::format("{0}/{1}", engine::ui::CountCharacters(text), _characterLimitMax));
}

}  // namespace game::characters
