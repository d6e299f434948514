#pragma once

#include <string>
#include <vector>

#include "engine/assets/addressables.h"
#include "engine/async/routine.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace game::events {

/// Builds, while the bottom bar stands idle, the templates that the first opening of the events
/// page would otherwise build inside the tap: the page's own and every banner template it lists.
/// It waits `delaySeconds` of real time from its first enabling, then reads one template at a
/// time on a disk worker and builds it at the start of a frame, and holds them for its life. A
/// template that fails to load is left to the page, which reports it when it needs it.
class EventsPageAhead : public engine::Behaviour {
public:
    /// The addresses whose templates it holds, in the order they were built.
    std::vector<std::string> HeldAddresses() const;
    /// Whether every template has been tried.
    bool Done() const { return _done; }

    float delaySeconds = 0.5f;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(EventsPageAhead);

    static engine::Routine BuildAhead(EventsPageAhead* host);
    /// Holds the template at `address`, built now unless it is loaded.
    static engine::Task<void> Hold(EventsPageAhead* host, std::string address);

    std::vector<engine::PrefabHandle> _held;
    engine::Routine _building;
    bool _waited = false;
    bool _done = false;
};

}  // namespace game::events
