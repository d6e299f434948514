/*
 * Keeps two sorted lists for the whole program, one of steps and one of routes, and calls the
 * entries that match a phase or point. Both lists go through the same Insert, which refuses a
 * clash and sorts at once. Run and TryRoute can therefore walk a list front to back and filter by
 * kind.
 */
#include "race/runtime/end_of_race_steps.h"

#include <stdexcept>
#include <string>

#include "engine/base/stable_sort.h"

namespace game {
namespace {

// The name is a view, so the text given at registration must live as long as the program, as a
// string literal does.
template <class Kind, class Function>
struct Entry {
    Kind kind;
    int32_t order;
    std::string_view name;
    Function function;
};

template <class Kind, class Function>
void Insert(std::vector<Entry<Kind, Function>>& entries, Entry<Kind, Function> entry) {
    for (const auto& other : entries) {
        // Only entries of one kind can clash: Settle 100 and AfterGrant 100 may stand together, a
        // second Settle 100 throws before the list is changed.
        if (other.kind == entry.kind && other.order == entry.order) {
            throw std::logic_error("the end-of-race entries \"" + std::string(other.name) +
                                   "\" and \"" + std::string(entry.name) + "\" share an order");
        }
    }
    entries.push_back(entry);
    // Orders are unique within a kind, so this order is total.
    engine::StableSort(entries, [](const auto& a, const auto& b) { return a.order < b.order; });
}

using StepEntry = Entry<EndOfRaceSteps::Phase, EndOfRaceSteps::Step>;
using RouteEntry = Entry<EndOfRaceSteps::Point, EndOfRaceSteps::Route>;

std::vector<StepEntry>& Steps() {
    // Built on first use, because registrations run from static initialisers in other sources,
    // whose order against this one is not fixed.
    static std::vector<StepEntry> steps;
    return steps;
}

std::vector<RouteEntry>& Routes() {
    static std::vector<RouteEntry> routes;
    return routes;
}

}  // namespace

void EndOfRaceSteps::Add(Phase phase, int32_t order, std::string_view name, Step step) {
    Insert(Steps(), StepEntry{phase, order, name, step});
}

void EndOfRaceSteps::AddRoute(Point point, int32_t order, std::string_view name, Route route) {
    Insert(Routes(), RouteEntry{point, order, name, route});
}

void EndOfRaceSteps::Run(Phase phase, EndOfRace& race) {
    // A step must not register another one: adding to the vector would invalidate this loop's
    // iterators.
    for (const StepEntry& entry : Steps()) {
        if (entry.kind == phase) entry.function(race);
    }
}

bool EndOfRaceSteps::TryRoute(Point point, const EndOfRace& race) {
    for (const RouteEntry& entry : Routes()) {
        // Routes after the first that answers true are not called. A point without routes gives
        // false, which leaves the default to the caller.
        if (entry.kind == point && entry.function(race)) return true;
    }
    return false;
}

}  // namespace game
