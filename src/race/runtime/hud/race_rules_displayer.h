#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace game::events {
class Modifier;
}

namespace game {

/// The rule cards that the in-race page fills each time it opens: the player's modifiers and, in
/// an event race, its level's restrictions. The events feature's cards derive from it, so that
/// the race's page can fill them without knowing the events. Main thread only.
class ARaceRulesDisplayer : public engine::Behaviour {
public:
    /// Hides every card and starts counting again.
    virtual void ClearModifiersAndRestrictions() = 0;
    /// One card per group of modifiers that share a value; `overrideDescription` replaces the
    /// text under each card's title.
    virtual void AddModifiers(const std::vector<std::shared_ptr<events::Modifier>>& modifiers,
                              const std::optional<std::string>& overrideDescription = {}) = 0;
    /// One card for the restrictions of that id; nothing for an empty or unknown id.
    virtual void AddRestrictionsOf(const std::string& restrictionId) = 0;

private:
    REFLECT(ARaceRulesDisplayer);
};

}  // namespace game
