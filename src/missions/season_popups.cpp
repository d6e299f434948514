// The season's popups on the home page: the greeting of the season pass once it opens, and the
// new season's announcement while the season is over.
#include "missions/mission_context.h"
#include "missions/mission_screens.h"
#include "missions/season_manager.h"
#include "ui/flow/popups/popup_chain.h"

namespace game::missions {
namespace {

// Once, online, while a season runs: the season is loaded first for a player whose pass opened
// during this game (the button of the home page then hears the request and opens the popup).
bool OfferFirstSeason() {
    SeasonManager* seasons = MissionContext::Seasons();
    if (!seasons || !seasons->IsFeatureUnlocked() || seasons->FirstPopupDisplayed()) return false;
    seasons->LoadIfUnlocked();
    return seasons->IsSeasonRunning() && seasons->TryOpenFirstSeasonPopup();
}

bool OfferNewSeason() {
    SeasonManager* seasons = MissionContext::Seasons();
    if (!seasons || !seasons->TryOpenNextSeasonPopup()) return false;
    // The popup's screen is made only as it opens, so nothing of it hears the request yet.
    MissionScreens::Open(uiflow::UIIds::MissionPassNewSeasonPopup);
    return true;
}

}  // namespace

QUORVANE_HOME_POPUP(First, 250, "season pass greeting", &OfferFirstSeason);
QUORVANE_HOME_POPUP(First, 150, "new season", &OfferNewSeason);

}  // namespace game::missions
