// expect: a coroutine takes its parameters by value
#include <vector>

#include "engine/async/routine.h"

struct Host : engine::Object {};

struct Steps {
    static engine::Routine Play(Host* host, std::vector<int> steps) { co_return; }
#ifdef TRAP
    static engine::Routine Replay(Host* host, const std::vector<int>& steps) { co_return; }
#endif
};
