#pragma once

#include <string>

#include "engine/object/signal.h"
#include "engine/ui/widgets/selectable.h"

namespace engine::ui {

class Text;

/// A line of text the player types. A tap gives it the focus; Return or a tap elsewhere ends the
/// edit; Control-V pastes and Control-C copies the text. The limit counts characters, not
/// bytes. While empty it shows its placeholder. A password field shows a dot for each character
/// and copies nothing.
class InputField : public Selectable, public PointerClickHandler, public KeyHandler {
public:
    const std::string& GetText() const { return text; }
    void SetText(std::string value);
    /// Sets the text without raising onValueChanged.
    void SetTextWithoutNotify(std::string value);
    bool IsFocused() const { return _focused; }
    void Focus();

    void OnPointerClick(const PointerEvent& event) override;
    void OnKey(const InputEvent& event) override;
    void OnFocusLost() override;

    int characterLimit = 0;  // 0: no limit
    bool password = false;
    Ref<Text> textComponent;
    Ref<Text> placeholder;
    Signal<std::string> onValueChanged;
    Signal<std::string> onEndEdit;
    /// The field takes the focus (a tap into it), with its text then.
    Signal<std::string> onSelect;

protected:
    void Start() override { Show(); }
    void Update() override;

private:
    REFLECT(InputField);
    // Written through the setter only, which shows the change.
    std::string text;
    void Apply(std::string value, bool notify);
    void Show();
    void EndEdit();

    bool _focused = false;
};

/// Counts the characters (code points) of UTF-8 text.
size_t CountCharacters(std::string_view utf8);
/// The first `count` characters of UTF-8 text.
std::string FirstCharacters(std::string_view utf8, size_t count);

}  // namespace engine::ui
