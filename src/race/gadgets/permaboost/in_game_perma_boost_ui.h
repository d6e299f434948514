#pragma once

#include <glm/vec2.hpp>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/flow/payload.h"

namespace engine {
class SceneObject;
namespace ui {
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace ui
}  // namespace engine

namespace game {

class ARace;
class Character;
class ResourceAssetCenter;
struct CharactersSetupEvent;
namespace deterministic {
struct PermaBoostSpeedEnterEvent;
struct PermaBoostSpeedExitEvent;
}  // namespace deterministic

namespace permaboost {

class PermaBoostBehavior;

/// The race page's badge of the player's perma-boost: the boost's picture while its bonus runs,
/// moved aside while the gadget widget shows. It follows the racer it sits under, else the
/// race's player.
class InGamePermaBoostUI : public engine::Behaviour {
public:
    static constexpr float MOVE_SECONDS = 0.1f;

    bool IsDisplayed() const { return _display; }
    bool IsBesideGadget() const { return _wasBesideGadget; }
    Character* FollowedCharacter() const { return _character.Get(); }

    /// Handlers for the controller's start and end notifications; nothing subscribes them.
    void OnPermaBoostStart(PermaBoostBehavior& behaviour);
    void OnPermaBoostEnd(PermaBoostBehavior& behaviour);

    engine::Ref<engine::SceneObject> permaBoostUIHolder;
    engine::Ref<engine::ui::Image> permaBootImage;
    engine::Ref<engine::ui::CanvasGroup> gadgetUiCanvasGroup;
    glm::vec2 withoutGadgetPosition{0, 0};
    glm::vec2 withGadgetPosition{0, 0};
    engine::Ref<ResourceAssetCenter> resourceAssetCenter;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    REFLECT(InGamePermaBoostUI);

    void Follow(Character* character);
    void Unfollow();
    void OnCharactersSetup(CharactersSetupEvent event);
    void OnSpeedEnter(deterministic::PermaBoostSpeedEnterEvent& event);
    void OnSpeedExit(deterministic::PermaBoostSpeedExitEvent& event);
    void OnFinishedRace();
    void OnLeaderboardClosed(const uiflow::Payload& payload);
    void OnRaceStarted(ARace& race);
    void Show(const std::string& itemId);
    void Hide();
    void MoveTo(glm::vec2 position);
    engine::Routine PositionRoutine();

    engine::Ref<engine::ui::RectTransform> _rectTransform;
    engine::Ref<Character> _character;
    engine::Routine _positionRoutine;
    bool _display = false;
    bool _wasBesideGadget = false;
    bool _followsPlayer = false;
};

}  // namespace permaboost
}  // namespace game
