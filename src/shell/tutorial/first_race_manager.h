#pragma once

#include <vector>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneObject;
class Transform;
namespace ui {
class Button;
class CanvasGroup;
}  // namespace ui
}  // namespace engine

namespace game {
class RaceManager;
namespace ui {
class BumpBehaviour;
}  // namespace ui
}  // namespace game

namespace game::tutorial {

/// The tap-to-play screen in front of a brand-new player's very first race: it shows when the
/// race manager has that race ready (`FirstRaceEvent`), lets the tap through only after
/// `tapToPlayDelay` seconds of game time, and the tap hides it and starts the race with the
/// tutorial's countdown. Hidden the rest of the time. Main thread only.
class FirstRaceManager : public engine::Behaviour {
public:
    /// Shows the screen with its prompt bumping; the button wakes after the delay.
    void DisplayUI();
    /// The tap: hides the screen and starts the first race.
    void CloseUI();
    /// Shown (opaque, tappable, blocking what is behind) or hidden (letting every tap through).
    void SetVisible(bool visible);
    bool IsVisible() const;
    bool IsTapToPlayEnabled() const;

    engine::Ref<RaceManager> raceManager;
    engine::Ref<engine::SceneObject> firstRaceUI;
    engine::Ref<engine::ui::Button> tapToPlayButton;
    engine::Ref<engine::Transform> tapToPlay;
    /// Seconds of game time before the tap is taken.
    float tapToPlayDelay = 1;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(FirstRaceManager);

    engine::Routine WaitAndSetEnable();
    engine::Routine EnableBump();
    void SetButtonEnabled(bool enabled);

    std::vector<engine::Ref<ui::BumpBehaviour>> bumps;
    engine::Routine _enableRoutine;
    engine::Routine _bumpRoutine;
};

}  // namespace game::tutorial
