/*
 * Edits one line of UTF-8 text at its end: typed and pasted text is appended, and Backspace drops
 * the last character. These edits and the public setters go through Apply, which filters, cuts,
 * stores and shows the text before it tells listeners. Focus and EndEdit open and close an edit
 * through _focused, and Update redraws the field while that flag is set.
 */
#include "engine/ui/widgets/input_field.h"

#include <cmath>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/clipboard.h"
#include "engine/ui/text.h"

namespace engine::ui {

REGISTER_TYPE(InputField, Selectable) {
    type.FullName("InputField");
    type.Field("text", &InputField::text);
    type.Field("characterLimit", &InputField::characterLimit);
    type.Field("textComponent", &InputField::textComponent);
    type.Field("placeholder", &InputField::placeholder, Optional);
    type.Field("password", &InputField::password, Optional);
}

size_t CountCharacters(std::string_view utf8) {
    size_t count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts code
    // points: the two bytes C3 A9 count as one.
    for (unsigned char c : utf8) count += (c & 0xC0) != 0x80;
    return count;
}

std::string FirstCharacters(std::string_view utf8, size_t count) {
    size_t seen = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
            // Cuts just before the lead byte of the first unwanted character, so a character of
            // several bytes is never split. A count of 0 stops at the first lead byte.
            if (seen == count) return std::string(utf8.substr(0, i));
            ++seen;
        }
    }
    return std::string(utf8);
}

void InputField::SetText(std::string value) { Apply(std::move(value), true); }
void InputField::SetTextWithoutNotify(std::string value) { Apply(std::move(value), false); }

void InputField::Apply(std::string value, bool notify) {
    // Line breaks and other control characters have no place in a one-line field.
    std::erase_if(value, [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    if (characterLimit > 0) value = FirstCharacters(value, static_cast<size_t>(characterLimit));
    // Compared after filtering and cutting, and before the move empties `value`, so typing into a
    // full field raises nothing.
    const bool changed = value != text;
    text = std::move(value);
    Show();
    if (changed && notify) onValueChanged.Invoke(text);
}

void InputField::Focus() {
    if (!IsInteractable()) return;
    // Read before the flag is set, so a second tap into a focused field does not raise onSelect
    // again.
    const bool wasFocused = _focused;
    _focused = true;
    EventSystem::SetFocus(this, this);
    Show();
    if (!wasFocused) onSelect.Invoke(text);
}

void InputField::OnPointerClick(const PointerEvent&) { Focus(); }

void InputField::OnKey(const InputEvent& event) {
    if (event.kind == InputEvent::Kind::Text) {
        SetText(text + event.text);
        return;
    }
    if (event.control && (event.key == "V" || event.key == "v")) {
        SetText(text + Clipboard::Text());
        return;
    }
    if (event.control && (event.key == "C" || event.key == "c")) {
        if (!password) Clipboard::SetText(text);
        return;
    }
    if (event.key == "Backspace" && !text.empty()) {
        // Non-empty valid UTF-8 holds at least one character, so the subtraction does not wrap
        // below zero.
        SetText(FirstCharacters(text, CountCharacters(text) - 1));
    } else if (event.key == "Return" || event.key == "Escape" || event.key == "Tab") {
        EventSystem::SetFocus(nullptr, nullptr);
        EndEdit();
    }
}

void InputField::OnFocusLost() { EndEdit(); }

void InputField::EndEdit() {
    // Both the closing keys and OnFocusLost lead here; the flag lets one edit raise onEndEdit
    // once, whichever comes first.
    if (!_focused) return;
    _focused = false;
    Show();
    onEndEdit.Invoke(text);
}

void InputField::Update() {
    // The caret depends on the clock, shown for the first 0.6 of each second, so the text is drawn
    // again each frame.
    if (_focused) Show();
}

void InputField::Show() {
    // A caret blinks at the end while the field has the focus.
    const bool caret = _focused && std::fmod(Clock::UnscaledTime(), 1.0) < 0.6;
    if (Text* shown = textComponent.Get()) {
        shown->SetRichText(false);
        std::string drawn = text;
        if (password) {
            drawn.clear();
            for (size_t i = CountCharacters(text); i > 0; --i) drawn += "\u2022";
        }
        shown->SetText(drawn + (caret ? "|" : ""));
    }
    if (Text* hint = placeholder.Get()) hint->GetSceneObject().SetActive(text.empty() && !_focused);
}

}  // namespace engine::ui
