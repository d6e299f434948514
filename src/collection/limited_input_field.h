#pragma once

#include <cstdint>
#include <string>

#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class InputField;
class Text;
}  // namespace engine::ui

namespace game::characters {

/// A name entry with a shortest and a longest length: the field refuses characters past the
/// longest, and a counter, when there is one, shows "typed/longest", coloured as valid while the
/// entry is at least the shortest. Lengths count characters, not bytes. Main thread only.
class LimitedInputField : public engine::Behaviour {
public:
    /// Puts `text` in without telling anyone, with the two limits.
    void Init(const std::string& text, int32_t minimum, int32_t maximum);
    void SetCharacterLimitMax(int32_t maximum);
    void SetCharacterLimitMin(int32_t minimum) { _characterLimitMin = minimum; }
    /// Whether the entry is at least the shortest length.
    bool IsValid() const;
    /// The entry as it stands.
    std::string value() const;

    engine::Ref<engine::ui::InputField> inputField;
    engine::Ref<engine::ui::Text> characterCountIndicator;
    engine::render::Color lengthValidColor{1, 1, 1, 1};
    engine::render::Color lengthErrorColor{1, 0, 0, 1};
    /// Raised after the counter has followed a change of the entry.
    engine::Signal<std::string> OnValueChange;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(LimitedInputField);

    void OnTextChanged(std::string text);
    void OnEndEdit(std::string text);
    void ShowCount(const std::string& text);

    int32_t _characterLimitMax = 12;
    int32_t _characterLimitMin = 1;
};

}  // namespace game::characters
