#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::animation {
class Animator;
}
namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace game::events {

class AGameEvent;

/// Gives the gold of a reveal: granted at once, then flown from the banner to the gold
/// counter. The open events page hands its handler to the event center, where the banners
/// find it.
class GameEventRevealHandler : public engine::Behaviour {
public:
    static constexpr const char* REVEAL_SOURCE = "event reveal";

    void GiveGoldFrom(engine::Transform* start, const std::shared_ptr<AGameEvent>& gameEvent);

    int32_t amountToGiveOnReveal = 50;

private:
    REFLECT(GameEventRevealHandler);
};

/// The cover of a banner whose event the player has not revealed yet. Its first tap plays
/// the reveal, marks the event revealed for good and gives the reveal's gold.
class NewEventBannerLayer : public engine::Behaviour {
public:
    static constexpr const char* RevealTrigger = "Reveal";
    static constexpr const char* RevealInstantTrigger = "RevealInstant";
    static constexpr const char* ResetTrigger = "Reset";
    /// Events that never show the cover.
    static constexpr std::array<std::string_view, 3> eventsIgnored = {
        "beginnerchampionship", "fortunewheel", "fortunewheel2"};

    void Init(const std::shared_ptr<AGameEvent>& gameEvent);
    void OnClick();

    engine::Ref<engine::animation::Animator> animator;
    /// What the cover hides: the banner's face, shown once the event is revealed.
    std::vector<engine::Ref<engine::SceneObject>> _coveredObjects;

private:
    REFLECT(NewEventBannerLayer);
    void SetCovered(bool covered);
    void Fire(const char* trigger);
    void GiveGold();

    std::shared_ptr<AGameEvent> _gameEvent;
};

}  // namespace game::events
