#pragma once

#include <optional>
#include <vector>

#include "core/events/event_bus.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace game {

class Character;
class RaceBehavior;

/// The race HUD's names button was pressed.
struct ToggleNamesDisplayEvent : events::IEvent {};

/// Decides for each race whether the racers' names show over their heads, and lets the player
/// toggle them with the HUD's names button; the player's own champ can keep its name whatever the
/// toggle says. A power-grind race shows no name.
class InGameCharacterNamesDisplay : public engine::Behaviour {
public:
    void OnRaceSet(RaceBehavior& race);
    void OnToggleDisplay(ToggleNamesDisplayEvent event);
    void ApplyDisplay();
    void ForceNoName();
    bool Display() const { return display; }
    /// Whether it listens to the race manager and the bus yet.
    bool IsListening() const { return _listening; }

    bool defaultDisplay = true;
    bool playerAlwaysDisplayed = true;
    /// Seconds of real time before it starts listening.
    float startDelay = 3;

protected:
    void Start() override;

private:
    REFLECT(InGameCharacterNamesDisplay);
    engine::Routine StartRoutine();

    bool display = false;
    /// Absent until a race is set; an absent list counts as no racer.
    std::optional<std::vector<engine::Ref<Character>>> _characters;
    engine::Routine _start;
    bool _listening = false;
};

}  // namespace game
