#pragma once

#include <memory>
#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"

namespace engine {
namespace animation {
class ClipPlayer;
}
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace game::events {

class PowerGrindGameEvent;

/// The power-grind lobby's main button: it asks for a training, then confirms it, then plays or
/// offers more tickets, and says "loading" while the race is still being set up.
class PowerGrindPlayButton : public engine::Behaviour {
public:
    static constexpr const char* LOADING = "LOADING";

    void Init(std::shared_ptr<PowerGrindGameEvent> gameEvent);
    /// The race is still loading.
    void SetLock(bool locked);
    /// Shows the state the event and the tickets call for.
    void AutoSetState();

    engine::Ref<engine::ui::Text> label;
    engine::Ref<engine::ui::Image> background;
    std::string greyedBackgroundSprite;
    std::string goldBackgroundSprite;
    /// The tints of the two looks, for a background drawn from one white sprite.
    engine::render::Color greyedBackgroundColor{0.62f, 0.66f, 0.74f, 1};
    engine::render::Color goldBackgroundColor{1, 0.79f, 0.2f, 1};
    /// Taken from the same object when left unset.
    engine::Ref<engine::animation::ClipPlayer> animationComponent;
    std::string selectTrainingLocaKey;
    std::string playLocaKey;
    std::string getMoreTicketLocaKey;
    std::string selectTrainingGreyedAnimationClip;
    std::string selectTrainingAnimationClip;
    std::string playByTicketAnimationClip;
    std::string getMoreTicketAnimationClip;

protected:
    void Awake() override;

private:
    REFLECT(PowerGrindPlayButton);

    void Show(bool gold, const std::string& clip, const std::string& term);

    std::shared_ptr<PowerGrindGameEvent> _powerGrindGameEvent;
    bool _isPlayedLocked = false;
};

}  // namespace game::events
