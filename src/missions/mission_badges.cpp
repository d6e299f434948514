// The badge of the missions: missions to claim, and new ones.
#include "missions/mission_context.h"
#include "missions/mission_manager.h"
#include "ui/flow/badges/badge_counts.h"
#include "ui/flow/badges/red_dot_kinds.h"

namespace game {

REGISTER_RED_DOT_KIND(MissionsRedDotEvent);

namespace missions {
namespace {

int32_t CountClaimableMissions() {
    MissionManager* missions = MissionContext::Missions();
    return missions ? missions->CountClaimableMissions() : 0;
}

int32_t CountNewMissions() {
    MissionManager* missions = MissionContext::Missions();
    return missions ? missions->CountNewMissions() : 0;
}

}  // namespace
}  // namespace missions

QUORVANE_BADGE_COUNT(ClaimableMissions, &missions::CountClaimableMissions);
QUORVANE_BADGE_COUNT(NewMissions, &missions::CountNewMissions);

}  // namespace game
