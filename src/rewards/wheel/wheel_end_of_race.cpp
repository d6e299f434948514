/*
 * Keeps one program-wide pair of callbacks that Register fills and the other two methods forward
 * to; a callback left null makes its method do nothing.
 */
#include "rewards/wheel/wheel_end_of_race.h"

#include <stdexcept>

namespace game::rewards {
namespace {

WheelEndOfRace::Calls& Registered() {
    // Built on first use, so registering also works during static initialization.
    static WheelEndOfRace::Calls calls;
    return calls;
}

}  // namespace

void WheelEndOfRace::Register(const Calls& calls) {
    if (Registered().refreshChamp || Registered().wheelEnds)
        throw std::logic_error("the wheel's end-of-race calls are registered twice");
    Registered() = calls;
}

void WheelEndOfRace::RefreshChamp() {
    if (Registered().refreshChamp) Registered().refreshChamp();
}

void WheelEndOfRace::WheelEnds() {
    if (Registered().wheelEnds) Registered().wheelEnds();
}

}  // namespace game::rewards
