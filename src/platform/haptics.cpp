#include "platform/haptics.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/base/log.h"

namespace platform {
namespace {

constexpr size_t kJournalRoom = 4096;

struct State {
    // The journal's room is made with it, before the first play.
    State() { played.reserve(kJournalRoom); }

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
    // The journal keeps the latest plays in room made once, so that a play never allocates.
    std::vector<HapticPattern>& played = Current().played;
    if (played.size() == kJournalRoom)
        played.erase(played.begin(), played.begin() + kJournalRoom / 2);
    played.push_back(pattern);
    // Written in room of its own: a burst of landing coins logs a line each.
    const std::string_view name = HapticPatternName(pattern);
    char line[48];
    const int length =
        std::snprintf(line, sizeof line, "played %.*s", int(name.size()), name.data());
    engine::Log::Info(std::string_view(line, size_t(std::clamp(length, 0, int(sizeof line) - 1))),
                      "Haptics");
}

void Haptics::SetSupported(bool supported) { Current().supported = supported; }

const std::vector<HapticPattern>& Haptics::Played() { return Current().played; }

void Haptics::Reset() { Current() = State(); }

}  // namespace platform
