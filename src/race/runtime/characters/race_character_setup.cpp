/*
 * Keeps one process-wide list of named steps, which Register fills and Run applies to a racer in
 * turn.
 */
#include "race/runtime/characters/race_character_setup.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/log.h"

namespace game {
namespace {

// Built on the first call, so a registration made during another source's static initialization
// already finds a live list.
std::vector<std::pair<std::string, RaceCharacterSetup::Step>>& Steps() {
    static std::vector<std::pair<std::string, RaceCharacterSetup::Step>> steps;
    return steps;
}

}  // namespace

bool RaceCharacterSetup::Register(std::string_view name, Step step) {
    for (const auto& [registered, unused] : Steps()) {
        if (registered == name)
            throw std::logic_error("the racer set-up step \"" + std::string(name) +
                                   "\" is registered twice");
    }
    Steps().emplace_back(std::string(name), step);
    return true;
}

// A step must not call Register, since growing the vector would invalidate this loop's iterators.
void RaceCharacterSetup::Run(Character& racer) {
    for (const auto& [name, step] : Steps()) {
        // A null step still reserves its name.
        if (!step) continue;
        try {
            step(racer);
        } catch (...) {
            engine::Log::CurrentException("racer set-up step " + name);
        }
    }
}

}  // namespace game
