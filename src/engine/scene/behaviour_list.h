#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

class Behaviour;
enum class BehaviourCall : uint8_t;

enum class BehaviourPhase : unsigned char { FixedUpdate, Update, LateUpdate };

/// The live behaviours of every scene, in execution order, and the frame loop's calls to them.
/// Each callback walks only the behaviours whose class overrides it; the order among those is
/// the order of all. A behaviour enabled during a walk is called from the next walk on; one
/// disabled or destroyed during a walk is not called again.
class BehaviourList {
public:
    static void Add(Behaviour* behaviour);
    static void Remove(Behaviour* behaviour);
    static void RunStarts();
    static void Run(BehaviourPhase phase);
    static void SendFocus(bool focused);
    static void SendPause(bool paused);
    static void SendQuit();
    /// The live behaviours.
    static size_t Count();
    /// The live behaviours that a walk for `call` visits.
    static size_t Takers(BehaviourCall call);
};

}  // namespace engine
