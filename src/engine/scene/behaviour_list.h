#pragma once

namespace engine {

class Behaviour;

enum class BehaviourPhase : unsigned char { FixedUpdate, Update, LateUpdate };

/// The live behaviours of every scene, in execution order, and the frame loop's calls to them.
class BehaviourList {
public:
    static void Add(Behaviour* behaviour);
    static void Remove(Behaviour* behaviour);
    static void RunStarts();
    static void Run(BehaviourPhase phase);
    static void SendFocus(bool focused);
    static void SendPause(bool paused);
    static void SendQuit();
    static size_t Count();
};

}  // namespace engine
