#include "platform/haptics.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/base/log.h"

namespace platform {
namespace {

struct State {
    std::optional<bool> supported;
    std::vector<HapticPattern> played;
};

State& Current() {
    static State state;
    return state;
}

}  // namespace

std::string_view HapticPatternName(HapticPattern pattern) {
    switch (pattern) {
        case HapticPattern::RigidImpact:
            return "rigid impact";
        case HapticPattern::LightImpact:
            return "light impact";
        case HapticPattern::MediumImpact:
            return "medium impact";
        case HapticPattern::HeavyImpact:
            return "heavy impact";
        case HapticPattern::Success:
            return "success";
        case HapticPattern::Warning:
            return "warning";
        case HapticPattern::Failure:
            return "failure";
        case HapticPattern::None:
            break;
    }
    return "none";
}

bool Haptics::IsSupported() {
    State& state = Current();
    if (!state.supported) {
        const char* setting = std::getenv("QUORVANE_HAPTICS");
        state.supported = !(setting && std::string_view(setting) == "none");
    }
    return *state.supported;
}

void Haptics::Play(HapticPattern pattern) {
    if (pattern == HapticPattern::None || !IsSupported()) return;
    Current().played.push_back(pattern);
    engine::Log::Info("played " + std::string(HapticPatternName(pattern)), "Haptics");
}

void Haptics::SetSupported(bool supported) { Current().supported = supported; }

const std::vector<HapticPattern>& Haptics::Played() { return Current().played; }

void Haptics::Reset() { Current() = State(); }

}  // namespace platform
