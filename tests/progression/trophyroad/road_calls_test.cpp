// The road's rules reach the gadgets and the race catalogue above them through calls those
// register as the program starts; each registration is made once and a second is refused.
#include <gtest/gtest.h>

#include <stdexcept>

#include "progression/trophyroad/road_gadgets.h"
#include "progression/trophyroad/road_races.h"

namespace game::testing {
namespace {

TEST(RoadCalls, TheGadgetsAndTheRaceCatalogueRegisterTheirCallsOnceAsTheProgramStarts) {
    EXPECT_THROW(RoadGadgets::Register({}), std::logic_error);
    EXPECT_THROW(RoadRaces::Register(nullptr), std::logic_error);
}

}  // namespace
}  // namespace game::testing
