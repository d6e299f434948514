// The season's popups on the home page: the new season's announcement while the season is over.
#include "missions/mission_context.h"
#include "missions/mission_screens.h"
#include "missions/season_manager.h"
#include "ui/flow/popups/popup_chain.h"

namespace game::missions {
namespace {

bool OfferNewSeason() {
    SeasonManager* seasons = MissionContext::Seasons();
    if (!seasons || !seasons->TryOpenNextSeasonPopup()) return false;
    // The popup's screen is made only as it opens, so nothing of it hears the request yet.
    MissionScreens::Open(uiflow::UIIds::MissionPassNewSeasonPopup);
    return true;
}

}  // namespace

QUORVANE_HOME_POPUP(First, 150, "new season", &OfferNewSeason);

}  // namespace game::missions
