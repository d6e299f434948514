// expect: a coroutine is a method of an engine::Object
// A coroutine of a class that is not an Object would run on after its object is gone.
#include "engine/async/task.h"

struct Countdown : engine::Object {
    int left = 3;
    engine::Task<void> Run() {
        --left;
        co_return;
    }
};

#ifdef TRAP
struct PlainCountdown {
    int left = 3;
    engine::Task<void> Run() {
        --left;
        co_return;
    }
};
#endif
