// expect: a coroutine is a method of an engine::Object
// The captures of a lambda coroutine live in the lambda, which usually ends before the coroutine.
#include "engine/async/routine.h"

engine::Routine Count(int* counter) {
    ++*counter;
    co_return;
}

void Start(int* counter) {
    Count(counter);
#ifdef TRAP
    [counter]() -> engine::Routine {
        ++*counter;
        co_return;
    }();
#endif
}
