#pragma once

#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace game {

/// What the force-upgrade popup shows.
enum class ForceUpgradeState : int32_t { Update = 0 };

/// The loading screen's popup that says this version of the game is too old to play and links
/// to the store page. Once shown, the boot goes no further.
class ForceUpgradePopup : public engine::Behaviour {
public:
    /// "market://details?id=" and the application's identifier.
    static std::string StoreLink();

    ForceUpgradeState updateState = ForceUpgradeState::Update;

    /// Opens the application's store page. Bound to the popup's button.
    void GoToStore();

protected:
    void OnEnable() override;

private:
    REFLECT(ForceUpgradePopup);

    engine::Ref<engine::ui::Text> titleText;
    engine::Ref<engine::ui::Text> updateText;
    engine::Ref<engine::ui::Text> buttonText;
    engine::Ref<engine::ui::Image> buttonImg;
    // Terms of the texts, and the button's sprite.
    std::string updateTitleText;
    std::string updateMainText;
    std::string updateButtonText;
    std::string updateButtonImg;
};

}  // namespace game
