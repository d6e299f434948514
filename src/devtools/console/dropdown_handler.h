#pragma once

#include <string>

#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class Dropdown;
class InputField;
}  // namespace engine::ui

namespace pellwick::ingame::editor {

/// The share confirmation's choice of destination: the default channel, the application's
/// channel, the backup channel and a custom channel or user typed in.
class DropdownHandler : public engine::Behaviour {
public:
    static DropdownHandler* GetInstance();
    const std::string& GetDropdownResult() const { return result; }
    const std::string& GetAppChannel() const { return appChannel; }
    void DropdownItemSelected(int index);
    bool IsDropDownOpened() const;

    engine::Ref<engine::ui::Dropdown> dropdown;
    engine::Ref<engine::ui::InputField> inputField;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    REFLECT(DropdownHandler);

    std::string appChannel;
    std::string result;
};

}  // namespace pellwick::ingame::editor
