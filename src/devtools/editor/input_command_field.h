#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devtools/editor/exposed_representation.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/event_system.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace pellwick::ingame::editor {

/// One group of one exposed class that commands can address: its members and live objects.
struct InputCommand {
    std::string GroupName;
    std::vector<RepresentationPtr> ExposedRepresentations;
    std::vector<engine::Ref<engine::Object>> Instances;
};

/// Completes "Group:Object:Member(arguments)" commands piece by piece and remembers what it
/// picked. Repeated requests on the same typed pieces walk through every match in order and
/// start again after the last.
class AutoCompleter {
public:
    static constexpr char COMMAND_SEPARATOR = ':';

    void InitCommands(std::vector<InputCommand> commands) { _inputCommands = std::move(commands); }
    /// Completes `text` in place; false (leaving it) when no group matches.
    bool TryAutoComplete(std::string& text);
    /// Forgets each pick whose piece of `text` no longer matches the picked name.
    void ClearCommands(const std::string& text);
    bool HasPendingCommand() const;
    /// The picked member's current values (field, property) or command defaults (method).
    Values GetCommandParameters() const;
    /// The declared type of each of those values.
    std::vector<const engine::TypeInfo*> GetCommandParameterTypes() const;
    /// Writes or runs the picked member on the picked object.
    void LaunchCommand(const Values& values) const;
    const InputCommand* PrevInputCommand() const {
        return _prevInputCommand ? &*_prevInputCommand : nullptr;
    }
    engine::Object* PrevInstance() const { return _prevInstance.Get(); }
    const ParentExposedRepresentation* PrevRepresentation() const {
        return _prevCommandRepresentation.get();
    }

    bool TryFindInputCommand(std::string& group, std::string& object, std::string& member);
    bool TryFindInstance(const InputCommand& command, std::string& object, std::string& member);
    bool TryFindCommandRepresentation(const InputCommand& command, engine::Object* object,
                                      std::string& member);
    bool HasInputCommandAfter(int index, const std::string& fragment) const;
    bool HasInstanceAfter(const InputCommand& command, int index,
                          const std::string& fragment) const;
    bool HasCommandRepresentationAfter(const InputCommand& command, engine::Object* object,
                                       int index, const std::string& fragment) const;
    static std::string GetInstanceName(engine::Object* object);
    /// Cuts the text before its first "(".
    static void RemoteParametersFromCommandkey(std::string& text);

private:
    void ForgetGroup();
    void ForgetInstance();
    void ForgetRepresentation();

    // The picks are copies: the candidates are rebuilt on every opening while the picks stay.
    std::optional<InputCommand> _prevInputCommand;
    int _prevInputCommandIndex = -1;
    RepresentationPtr _prevCommandRepresentation;
    int _prevCommandRepresentationIndex = -1;
    /// Picked object; `_hasPrevInstance` tells a picked static row (none) from no pick.
    engine::Ref<engine::Object> _prevInstance;
    bool _hasPrevInstance = false;
    int _prevInstanceIndex = -1;
    std::vector<InputCommand> _inputCommands;
};

/// The last commands sent, kept on the device joined by "|" (entries are not escaped).
class CommandHistory {
public:
    enum class CommandType : int32_t { NONE = 0, PREV = 1, NEXT = 2 };
    static constexpr const char* COMMANDS_LIST_KEY = "ingame_editor_commands_history";
    static constexpr const char* COMMANDS_SEPARATOR = "|";

    explicit CommandHistory(int bufferSize) : _bufferSize(bufferSize) {}
    void LoadCommands();
    void SaveCommands();
    void AddCommand(const std::string& command);
    std::string GetPreviousCommand();
    std::string GetNextCommand();
    void ClearCommandsHistory();
    const std::vector<std::string>& Commands() const { return _commandsList; }

private:
    std::vector<std::string> _commandsList;
    int _bufferSize;
    int _previousBufferIndex = 0;
    CommandType _lastCommandType = CommandType::NONE;
};

/// Helpers of the command field.
struct InputCommandHelper {
    /// The key (by the engine's key name) that types a character: lower-case letters, keypad
    /// digits, 27 punctuation marks, and superscript two on the quote key.
    static const std::map<char32_t, std::string>& ChartoKeycode();
    /// Both present and `reference` contains `typed`, ignoring case.
    static bool ContainsString(std::string_view reference, std::string_view typed);
};

/// Reads the argument list of a command into `values`: the text between the last "(" and the
/// last ")" split at ",", double quotes removed, each piece read (invariant culture) as the
/// declared type of its position. False, leaving the values, when there is no argument list.
/// Throws std::invalid_argument or std::overflow_error for a piece that does not read.
bool TryParseParameters(const std::string& command, Values& values,
                        const std::vector<const engine::TypeInfo*>& declaredTypes);

/// The command line's text field, driven by the device's on-screen keyboard. On the desktop the
/// keyboard is a stand-in that takes the hardware keys while the field has the focus: typed
/// text, Backspace and Control-V edit it, Escape closes it, and Tab, Return, Up and Down are
/// handed to `commandKey` for the window's completion, launch and history.
class MobileInputField : public engine::Behaviour, public engine::ui::KeyHandler {
public:
    const std::string& Text() const { return _currentText; }
    /// Sets the text and, when it changed, opens the keyboard again on it.
    void SetTextAndOpen(const std::string& text);
    /// True when the text changed.
    bool SetText(const std::string& text);
    void DeleteText();
    void Clear();
    void InitFirstInput();
    void OnOpenButtonClick();
    bool IsKeyboardActive() const;

    void OnKey(const engine::ui::InputEvent& event) override;
    void OnFocusLost() override;

    engine::Ref<engine::ui::Text> _textLabel;
    engine::Ref<engine::ui::Button> _openButton;
    /// Raised every frame while the keyboard is open.
    engine::Signal<> inputUpdated;
    /// Tab, Return, Up or Down pressed while the keyboard is open.
    engine::Signal<const std::string&> commandKey;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    REFLECT(MobileInputField);
    void ShowLabel(bool placeholder);

    bool _waitingFirstInput = true;
    std::string _defaultText;
    std::string _currentText;
    // The stand-in keyboard's own state.
    bool _keyboardOpen = false;
    std::string _keyboardText;
};

}  // namespace pellwick::ingame::editor
