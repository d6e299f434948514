// expect: a coroutine takes its parameters by value
// A reference parameter can name a temporary that dies at the caller's first wait.
#include <string>

#include "engine/async/task.h"

engine::Task<size_t> Measure(std::string name) { co_return name.size(); }

struct Screen : engine::Object {
    engine::Task<void> Open(std::string id) { co_return; }
};

#ifdef TRAP
struct Popup : engine::Object {
    engine::Task<void> Open(const std::string& id) { co_return; }
};
#endif
