/*
 * Turns typed text of the form group, object, member and arguments into a call on a live object,
 * and supplies the text field and history around it. While its keyboard is open, the field copies
 * the keyboard text into its own text each frame and raises a signal, and it passes completion,
 * launch and history keys on through a second one. AutoCompleter splits the text at the colons,
 * completes each piece and remembers what it picked; ClearCommands drops picks that the edited
 * text no longer names. TryParseParameters then fills the picked member's values, and
 * LaunchCommand hands them to the member. CommandHistory keeps the sent lines in the preferences
 * and steps through them with one shared index.
 */
#include "devtools/editor/input_command_field.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/preferences.h"
#include "engine/ui/clipboard.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/input_field.h"

namespace pellwick::ingame::editor {
namespace {

struct Pieces {
    std::vector<std::string> all;
    // Reads a missing piece as empty text, so a command that stops after its group can be handled
    // like a full one without checking the count.
    std::string Get(size_t i) const { return i < all.size() ? all[i] : std::string(); }
};

// Gives back at least one piece: "a:b" makes two, "a:" makes "a" and an empty one, and empty text
// makes a single empty piece. Callers can therefore tell a typed separator with nothing after it
// from no separator at all.
Pieces Split(const std::string& text, char separator) {
    Pieces pieces;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            pieces.all.push_back(text.substr(start));
            return pieces;
        }
        pieces.all.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// The cast matters because std::tolower is undefined for negative values, which a plain char can
// hold for bytes above 127.
char Lower(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

// Compares byte by byte without regard to case, so "play" is found in "MyPlayer". An empty `typed`
// counts as contained in any reference, which is why the completion code goes through Matches
// instead.
bool InputCommandHelper::ContainsString(std::string_view reference, std::string_view typed) {
    if (reference.empty() && typed.empty()) return true;
    const auto found = std::search(reference.begin(), reference.end(), typed.begin(), typed.end(),
                                   [](char a, char b) { return Lower(a) == Lower(b); });
    return found != reference.end() || typed.empty();
}

// The table is built on the first call and shared by later ones. It turns 'a' into "A" and '5'
// into "Keypad 5"; an upper-case letter or '%' has no entry, so a lookup must allow for a miss.
const std::map<char32_t, std::string>& InputCommandHelper::ChartoKeycode() {
    static const std::map<char32_t, std::string> table = [] {
        std::map<char32_t, std::string> made;
        for (char c = 'a'; c <= 'z'; ++c) made[char32_t(c)] = std::string(1, char(c - 'a' + 'A'));
        for (char c = '0'; c <= '9'; ++c) made[char32_t(c)] = std::string("Keypad ") + c;
        for (char c : std::string_view("!\"#$&'()*+,-./:;<=>?@[\\]^_`"))
            made[char32_t(c)] = std::string(1, c);
        // The quote character already maps to this key, so two characters share it and the table
        // cannot be reversed without losing one.
        made[U'\u00B2'] = "'";
        return made;
    }();
    return table;
}

std::string AutoCompleter::GetInstanceName(engine::Object* object) {
    return ExposedMembers::GetInstanceName(object);
}

void AutoCompleter::RemoteParametersFromCommandkey(std::string& text) {
    const size_t open = text.find('(');
    if (open != std::string::npos) text.resize(open);
}

namespace {

// Unlike ContainsString, refuses an empty fragment; otherwise a piece not typed yet would match
// the first candidate in the list.
bool Matches(std::string_view name, std::string_view fragment) {
    return !fragment.empty() && InputCommandHelper::ContainsString(name, fragment);
}

// Equal length together with containment amounts to equality without regard to case: "speed" names
// "Speed", but "Spee" does not.
bool SameName(std::string_view name, std::string_view piece) {
    return !piece.empty() && name.size() == piece.size() &&
           InputCommandHelper::ContainsString(name, piece);
}

}  // namespace

// Tells the walk whether a further match follows position `index`. If so the position is stored,
// otherwise -1 is, which makes the next request start again at the front. With matches at 0 and 2,
// requests pick 0 (storing 0), then 2 (storing -1), then 0 again.
bool AutoCompleter::HasInputCommandAfter(int index, const std::string& fragment) const {
    for (size_t k = size_t(index) + 1; k < _inputCommands.size(); ++k) {
        if (Matches(_inputCommands[k].GroupName, fragment)) return true;
    }
    return false;
}

bool AutoCompleter::HasInstanceAfter(const InputCommand& command, int index,
                                     const std::string& fragment) const {
    for (size_t k = size_t(index) + 1; k < command.Instances.size(); ++k) {
        if (Matches(GetInstanceName(command.Instances[k].Get()), fragment)) return true;
    }
    return false;
}

// The object is passed along because a command key is asked for per object; the search must see
// the same keys as the walk in TryFindCommandRepresentation.
bool AutoCompleter::HasCommandRepresentationAfter(const InputCommand& command,
                                                  engine::Object* object, int index,
                                                  const std::string& fragment) const {
    for (size_t k = size_t(index) + 1; k < command.ExposedRepresentations.size(); ++k) {
        if (Matches(command.ExposedRepresentations[k]->GetCommandKey(object), fragment))
            return true;
    }
    return false;
}

// Works on copies of the pieces, so `text` is untouched when no group is found. If "pla" leads to
// the group Player and its only object Hero, the result is "Player:Hero:", whose trailing
// separator is ready for a member. Without an object the result ends after the group's separator.
bool AutoCompleter::TryAutoComplete(std::string& text) {
    const Pieces pieces = Split(text, COMMAND_SEPARATOR);
    std::string group = pieces.Get(0);
    std::string object = pieces.Get(1);
    std::string member = pieces.Get(2);
    if (!TryFindInputCommand(group, object, member)) return false;
    text = group + COMMAND_SEPARATOR + object;
    if (!object.empty()) text += COMMAND_SEPARATOR + member;
    return true;
}

bool AutoCompleter::TryFindInputCommand(std::string& group, std::string& object,
                                        std::string& member) {
    // Once an object piece is typed and the group piece is exactly the picked name, the group is
    // settled and the request moves on to the object. Without this branch the loop below would
    // refuse the picked group and look for another one.
    if (!object.empty() && _prevInputCommand && _prevInputCommand->GroupName == group) {
        group = _prevInputCommand->GroupName;
        TryFindInstance(*_prevInputCommand, object, member);
        return true;
    }
    for (size_t k = 0; k < _inputCommands.size(); ++k) {
        const InputCommand& candidate = _inputCommands[k];
        if (!Matches(candidate.GroupName, group)) continue;
        const bool take =
            !_prevInputCommand || (candidate.GroupName != _prevInputCommand->GroupName &&
                                   int(k) > _prevInputCommandIndex);
        if (!take) continue;
        // Must run before `group` is overwritten on the next line, since the search for later
        // matches needs the typed fragment, not the completed name. The object and member walks
        // depend on the same order.
        _prevInputCommandIndex = HasInputCommandAfter(int(k), group) ? int(k) : -1;
        group = candidate.GroupName;
        _prevInputCommand = candidate;
        // The result is ignored on purpose of the return value: finding the group is enough for
        // success, even if no object or member could be completed.
        TryFindInstance(*_prevInputCommand, object, member);
        return true;
    }
    return false;
}

// Tries three ways in turn: keep the picked object when a member is being typed after its exact
// name, take the only object of the group, or walk through the objects whose names match. An
// earlier pick counts only while its reference still yields an object.
bool AutoCompleter::TryFindInstance(const InputCommand& command, std::string& object,
                                    std::string& member) {
    engine::Object* picked = _prevInstance.Get();
    const bool hasPick = _hasPrevInstance && picked;
    if (!member.empty() && hasPick && GetInstanceName(picked) == object) {
        object = GetInstanceName(picked);
        TryFindCommandRepresentation(command, picked, member);
        return true;
    }
    // A single object is taken without comparing it to the typed piece, so the object is filled in
    // even when nothing was typed for it, where Matches would refuse. The index is set to -1
    // because no later object exists to continue from.
    if (command.Instances.size() == 1 && command.Instances[0]) {
        engine::Object* only = command.Instances[0].Get();
        if (!hasPick || GetInstanceName(picked) != GetInstanceName(only)) {
            _prevInstanceIndex = -1;
            object = GetInstanceName(only);
            _prevInstance = only;
            _hasPrevInstance = true;
            TryFindCommandRepresentation(command, only, member);
            return true;
        }
    }
    for (size_t k = 0; k < command.Instances.size(); ++k) {
        engine::Object* candidate = command.Instances[k].Get();
        if (!candidate) continue;
        const std::string name = GetInstanceName(candidate);
        if (!Matches(name, object)) continue;
        const bool take =
            !hasPick || (name != GetInstanceName(picked) && int(k) > _prevInstanceIndex);
        if (!take) continue;
        _prevInstanceIndex = HasInstanceAfter(command, int(k), object) ? int(k) : -1;
        object = name;
        _prevInstance = candidate;
        _hasPrevInstance = true;
        TryFindCommandRepresentation(command, candidate, member);
        return true;
    }
    return false;
}

bool AutoCompleter::TryFindCommandRepresentation(const InputCommand& command,
                                                 engine::Object* object, std::string& member) {
    // Typed arguments would spoil the comparison, so "Jump(3)" is searched as "Jump". The cut is
    // made on the caller's string and remains when no member matches.
    RemoteParametersFromCommandkey(member);
    const std::string pickedKey =
        _prevCommandRepresentation ? _prevCommandRepresentation->GetCommandKey(object) : "";
    std::optional<std::string> fallback;
    for (size_t k = 0; k < command.ExposedRepresentations.size(); ++k) {
        const RepresentationPtr& representation = command.ExposedRepresentations[k];
        const std::string key = representation->GetCommandKey(object);
        if (!Matches(key, member)) continue;
        const bool take = !_prevCommandRepresentation ||
                          (key != pickedKey && int(k) > _prevCommandRepresentationIndex);
        if (!take) {
            // Remembers a match that the walk refuses, for instance the only matching member when
            // it is already picked. If nothing further is found, its key is still written, so
            // repeating the request keeps the member complete instead of failing.
            fallback = key;
            continue;
        }
        _prevCommandRepresentationIndex =
            HasCommandRepresentationAfter(command, object, int(k), member) ? int(k) : -1;
        member = key;
        _prevCommandRepresentation = representation;
        return true;
    }
    if (fallback) {
        member = *fallback;
        return true;
    }
    return false;
}

// Pick and position are dropped together. With no pick the next walk takes its first match
// whatever the position, and -1 keeps an old position from skipping entries later.
void AutoCompleter::ForgetGroup() {
    _prevInputCommand.reset();
    _prevInputCommandIndex = -1;
}

void AutoCompleter::ForgetInstance() {
    _prevInstance = nullptr;
    _hasPrevInstance = false;
    _prevInstanceIndex = -1;
}

void AutoCompleter::ForgetRepresentation() {
    _prevCommandRepresentation.reset();
    _prevCommandRepresentationIndex = -1;
}

void AutoCompleter::ClearCommands(const std::string& text) {
    if (text.empty()) {
        ForgetGroup();
        ForgetInstance();
        ForgetRepresentation();
        return;
    }
    // A pick is kept only while its piece still names it, so that an edited command never
    // launches the member picked before the edit.
    const Pieces pieces = Split(text, COMMAND_SEPARATOR);
    if (!_prevInputCommand || !SameName(_prevInputCommand->GroupName, pieces.Get(0))) ForgetGroup();
    if (pieces.all.size() >= 2) {
        engine::Object* picked = _prevInstance.Get();
        if (!picked || !SameName(GetInstanceName(picked), pieces.Get(1))) ForgetInstance();
    }
    if (pieces.all.size() >= 3) {
        std::string member = pieces.Get(2);
        // The arguments have to go before the comparison: SameName needs equal lengths, and
        // "Jump(3)" is longer than the member name "Jump".
        RemoteParametersFromCommandkey(member);
        if (!_prevCommandRepresentation ||
            !SameName(_prevCommandRepresentation->MemberName(), member)) {
            ForgetRepresentation();
        }
    }
}

bool AutoCompleter::HasPendingCommand() const {
    return _prevInputCommand && _hasPrevInstance && _prevInstance && _prevCommandRepresentation;
}

// The returned list also serves as the template for TryParseParameters, which replaces its
// elements by position and never adds one. It is empty when no member is picked.
Values AutoCompleter::GetCommandParameters() const {
    if (!_prevCommandRepresentation) return {};
    return _prevCommandRepresentation->Get(_prevInstance.Get());
}

std::vector<const engine::TypeInfo*> AutoCompleter::GetCommandParameterTypes() const {
    if (!_prevCommandRepresentation) return {};
    return _prevCommandRepresentation->DeclaredTypes();
}

// Checks only that a member is picked. Whether an object is picked and still present is what
// HasPendingCommand answers, so ask that first.
void AutoCompleter::LaunchCommand(const Values& values) const {
    if (!_prevCommandRepresentation) return;
    _prevCommandRepresentation->Set(_prevInstance.Get(), values);
}

// Overwrites `values` in place, from left to right. For Move(3,"4") with two values the pieces are
// 3 and 4 once the quotes are gone. Pieces beyond the last value are ignored, and values without a
// piece keep what they held. If a later piece throws, earlier values have already been replaced,
// so a caller that needs the old ones must keep a copy.
bool TryParseParameters(const std::string& command, Values& values,
                        const std::vector<const engine::TypeInfo*>& declaredTypes) {
    const size_t open = command.rfind('(');
    const size_t close = command.rfind(')');
    // A last ")" before the last "(" closes nothing: the command has no argument list.
    if (open == std::string::npos || close == std::string::npos || close < open) return false;
    const Pieces pieces = Split(command.substr(open + 1, close - open - 1), ',');
    // The bound on `values` also covers "Run()": its empty argument text still splits into one
    // empty piece, which is not read when the member takes no values.
    for (size_t i = 0; i < pieces.all.size() && i < values.size(); ++i) {
        std::string piece = pieces.all[i];
        std::erase(piece, '"');
        // The declared type comes first; the type of the current value is only a substitute for a
        // position without one. With neither there is nothing to read the piece as, hence the
        // exception.
        const engine::TypeInfo* type =
            i < declaredTypes.size() && declaredTypes[i] ? declaredTypes[i] : values[i].Type();
        if (!type)
            throw std::invalid_argument("Object reference not set to an instance of an object.");
        values[i] = engine::ParseInvariant(piece, *type);
    }
    return true;
}

void CommandHistory::LoadCommands() {
    const std::string stored = engine::Preferences::GetString(COMMANDS_LIST_KEY, "");
    _commandsList = Split(stored, COMMANDS_SEPARATOR[0]).all;
    _previousBufferIndex = _commandsList.empty() ? 0 : int(_commandsList.size()) - 1;
}

// Writes the whole list each time, with separators only between entries, so that splitting three
// joined commands gives three again. An entry that contains the separator would come back as two.
void CommandHistory::SaveCommands() {
    std::string joined;
    for (size_t i = 0; i < _commandsList.size(); ++i) {
        if (i > 0) joined += COMMANDS_SEPARATOR;
        joined += _commandsList[i];
    }
    engine::Preferences::SetString(COMMANDS_LIST_KEY, joined);
    engine::Log::Info("historic of commands : " + joined);
}

// One entry is added per call, so removing one is enough to return to the limit. The index then
// points at the new command and the direction is cleared, which makes the next GetPreviousCommand
// return the command just sent. Repeated commands are stored again.
void CommandHistory::AddCommand(const std::string& command) {
    _commandsList.push_back(command);
    if (int(_commandsList.size()) > _bufferSize) _commandsList.erase(_commandsList.begin());
    _previousBufferIndex = int(_commandsList.size()) - 1;
    _lastCommandType = CommandType::NONE;
    SaveCommands();
}

// After a step back the index names the entry before the one shown; after a step forward it names
// the one shown. With a, b, c stored, calls give c, b, a and then c again, because a negative
// index wraps to the newest entry.
std::string CommandHistory::GetPreviousCommand() {
    if (_commandsList.empty()) return {};
    int i = _previousBufferIndex;
    // After a forward step the index is still on the entry being shown, so one extra step back
    // avoids returning the same command twice.
    if (_lastCommandType == CommandType::NEXT) _previousBufferIndex = i = i - 1;
    if (i < 0) i = int(_commandsList.size()) - 1;
    if (i >= int(_commandsList.size())) i = int(_commandsList.size()) - 1;
    const std::string result = _commandsList[size_t(i)];
    _previousBufferIndex = i - 1;
    _lastCommandType = CommandType::PREV;
    return result;
}

std::string CommandHistory::GetNextCommand() {
    if (_commandsList.empty()) return {};
    // After a backward step the index lies one before the shown entry, so two steps are needed. If
    // b of a, b, c was shown, the index is 0 and 0 + 1 + 1 gives c.
    int i = _previousBufferIndex + 1 + (_lastCommandType == CommandType::PREV ? 1 : 0);
    _previousBufferIndex = i;
    if (i >= 0 && i <= int(_commandsList.size()) - 1) {
        _lastCommandType = CommandType::NEXT;
        return _commandsList[size_t(i)];
    }
    // Going past the newest entry returns empty text and parks the index on that entry with no
    // direction, so the next backward step shows the newest command again.
    _previousBufferIndex = int(_commandsList.size()) - 1;
    _lastCommandType = CommandType::NONE;
    return {};
}

void CommandHistory::ClearCommandsHistory() {
    _commandsList.clear();
    _previousBufferIndex = 0;
    SaveCommands();
}

void MobileInputField::Awake() {
    if (!_textLabel) _textLabel = GetComponent<engine::ui::Text>();
    // The label's own text becomes the placeholder, so it has to be read before ShowLabel writes
    // to the same label.
    if (_textLabel) _defaultText = _textLabel->GetText();
    if (_openButton) _openButton->onClick.Add(this, &MobileInputField::OnOpenButtonClick);
    ShowLabel(true);
}

void MobileInputField::OnDestroy() {
    // Undoes the registration made in Awake, so that a button that outlives this field does not
    // call into a destroyed one.
    if (_openButton) _openButton->onClick.Remove(this, &MobileInputField::OnOpenButtonClick);
}

// Rich text is on only for the placeholder, whose italic tags must be interpreted. Typed text is
// shown with it off, so tags that a user types appear as plain characters.
void MobileInputField::ShowLabel(bool placeholder) {
    engine::ui::Text* label = _textLabel.Get();
    if (!label) return;
    label->SetRichText(placeholder);
    label->SetText(placeholder ? "<i>" + _defaultText + "</i>" : _currentText);
}

void MobileInputField::OnOpenButtonClick() {
    _keyboardOpen = true;
    // The keyboard starts from the current text; otherwise the next Update would replace that text
    // with whatever the keyboard held before.
    _keyboardText = _currentText;
    engine::ui::EventSystem::SetFocus(this, this);
}

bool MobileInputField::IsKeyboardActive() const { return _keyboardOpen; }

// An unchanged text leaves the label alone, so the placeholder stays visible when empty text is
// set on an empty field. The keyboard's own text is not touched, and while the keyboard is open
// the next Update copies it back over a text set here; SetTextAndOpen brings both in line.
bool MobileInputField::SetText(const std::string& text) {
    if (text == _currentText) return false;
    _currentText = text;
    ShowLabel(false);
    return true;
}

void MobileInputField::SetTextAndOpen(const std::string& text) {
    if (SetText(text)) OnOpenButtonClick();
}

void MobileInputField::DeleteText() {
    if (_currentText.empty()) return;
    std::string shorter = _currentText;
    shorter.pop_back();
    SetText(shorter);
}

// Empties both copies, because an open keyboard would otherwise restore the old text in the next
// Update. The keyboard is not closed.
void MobileInputField::Clear() {
    _currentText.clear();
    _keyboardText.clear();
    _waitingFirstInput = true;
    ShowLabel(true);
}

void MobileInputField::InitFirstInput() {
    if (!_waitingFirstInput) return;
    _waitingFirstInput = false;
    SetText("");
}

void MobileInputField::Update() {
    if (!_keyboardOpen) return;
    // Comes before the copy because it may empty the text. A text "abc" set before the first frame
    // is emptied and then restored from the keyboard, so listeners of inputUpdated see "abc".
    InitFirstInput();
    SetText(_keyboardText);
    inputUpdated.Invoke();
}

// Edits only the keyboard's text; the field's text, the label and the signal follow in the next
// Update.
void MobileInputField::OnKey(const engine::ui::InputEvent& event) {
    using Kind = engine::ui::InputEvent::Kind;
    if (event.kind == Kind::Text) {
        _keyboardText += event.text;
        return;
    }
    if (event.control && (event.key == "V" || event.key == "v")) {
        _keyboardText += engine::ui::Clipboard::Text();
    } else if (event.key == "Backspace") {
        if (!_keyboardText.empty()) {
            // Drops the last character, not only its last byte.
            size_t cut = _keyboardText.size() - 1;
            // In UTF-8 the bytes after the first of a character have 10 as their top bits, which
            // this mask tests. For "é", stored as C3 A9, the cut moves from A9 back to C3 and both
            // bytes go.
            while (cut > 0 && (static_cast<unsigned char>(_keyboardText[cut]) & 0xC0) == 0x80)
                --cut;
            _keyboardText.resize(cut);
        }
    } else if (event.key == "Escape") {
        engine::ui::EventSystem::SetFocus(nullptr, nullptr);
        // Called directly so that the keyboard closes whether or not giving up the focus reports
        // back here. A second call does no harm, since it only clears a flag.
        OnFocusLost();
    } else if (event.key == "Tab" || event.key == "Return" || event.key == "Up" ||
               event.key == "Down") {
        // The stand-in keyboard types the text; these keys belong to the command line.
        commandKey.Invoke(event.key);
    }
}

void MobileInputField::OnFocusLost() { _keyboardOpen = false; }

REGISTER_TYPE(MobileInputField, engine::Behaviour) {
    // Both references are optional, which is why Awake, OnDestroy and ShowLabel test them before
    // use.
    type.FullName("Pellwick.InGame.Editor.InputCommandField.MobileInputField")
        .Field("_textLabel", &MobileInputField::_textLabel, engine::Optional)
        .Field("_openButton", &MobileInputField::_openButton, engine::Optional);
}

}  // namespace pellwick::ingame::editor
