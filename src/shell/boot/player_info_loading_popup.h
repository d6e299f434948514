#pragma once

#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneObject;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

/// The loading screen's small popup with the game's version and the player's id, which the
/// player can copy to quote it to support.
class PlayerInfoLoadingPopup : public engine::Behaviour {
public:
    /// Fills the version and the id and shows the popup, once the player's data can be read.
    void Show();
    void Hide();
    /// Puts the id on the clipboard.
    void CopyPlayerId();

    const std::string& PlayerId() const { return _playerId; }

private:
    REFLECT(PlayerInfoLoadingPopup);

    static std::string VersionText();
    static std::string FindPlayerId();

    engine::Ref<engine::ui::Text> versionText;
    engine::Ref<engine::ui::Text> playerIdText;
    engine::Ref<engine::ui::Button> copyPlayerIdButton;
    std::string _playerId;
};

}  // namespace game
