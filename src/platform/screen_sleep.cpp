#include "platform/screen_sleep.h"

#include "engine/base/log.h"

namespace platform {
namespace {

bool& KeptAwake() {
    static bool keptAwake = false;
    return keptAwake;
}

}  // namespace

void ScreenSleep::KeepAwake() {
    if (KeptAwake()) return;
    KeptAwake() = true;
    engine::Log::Info("kept awake", "ScreenSleep");
}

void ScreenSleep::UseSystemTimeOut() {
    if (!KeptAwake()) return;
    KeptAwake() = false;
    engine::Log::Info("system time-out", "ScreenSleep");
}

bool ScreenSleep::IsKeptAwake() { return KeptAwake(); }

void ScreenSleep::Reset() { KeptAwake() = false; }

}  // namespace platform
