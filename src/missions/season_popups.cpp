// The season's popups on the home page: the new season's announcement while the season is over.
#include "missions/mission_context.h"
#include "missions/season_manager.h"
#include "ui/flow/popups/popup_chain.h"

namespace game::missions {
namespace {

bool OfferNewSeason() {
    SeasonManager* seasons = MissionContext::Seasons();
    return seasons && seasons->TryOpenNextSeasonPopup();
}

}  // namespace

QUORVANE_HOME_POPUP(First, 150, "new season", &OfferNewSeason);

}  // namespace game::missions
