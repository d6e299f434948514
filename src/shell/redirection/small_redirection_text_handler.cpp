/*
 * Turns a resource id into one translated sentence saying where the resource is found. The lookup
 * goes from the redirection table to a single row, then to a translation term built from the row's
 * type, with the row's target filled in where the sentence needs it. Absent game data, rows or
 * league give an empty string.
 */
#include "shell/redirection/small_redirection_text_handler.h"

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/tables/collection_tables.h"
#include "progression/trophyroad/league.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/redirection/small_redirection_text.h"

namespace game::shell {

using gamedata::SerializedRedirectionItem;
using uiflow::Localize;
using Kind = SerializedRedirectionItem::RedirectionTypeEnum;

namespace {

// The first event or daily-race row wins; otherwise the first row. Trophies, League, Event gives
// Event, while Trophies, League gives Trophies.
const SerializedRedirectionItem* PickRow(const std::vector<SerializedRedirectionItem>& rows) {
    for (const auto& row : rows) {
        if (row.RedirectionType() == Kind::Event || row.RedirectionType() == Kind::DailyRace)
            return &row;
    }
    return rows.empty() ? nullptr : &rows.front();
}

std::string LeagueText(const std::string& term, const std::string& leagueId) {
    auto* road = RunningManager<TrophyRoadManager>();
    LeaguePtr league;
    // The trophy road is needed to turn the id into a display name, so without it there is no
    // sentence.
    if (!road || !road->TryGetLeagueFromId(leagueId, league) || !league) return {};
    return Localize::Translate(term, SmallRedirectionTextHandler::PLACEHOLDER_LEAGUE,
                               league->LocalizedDisplayName());
}

}  // namespace

std::string SmallRedirectionTextHandler::GetSmallRedirectionText(const std::string& resourceId) {
    auto data = gamedata::GameDataLoader::GetGameData();
    if (!data) return {};
    const SerializedRedirectionItem* row =
        PickRow(data->RedirectionConfig().GetRedirectionsForResource(resourceId));
    if (!row) return {};
    // Each row type has its own term, so a new type needs a matching translation.
    const std::string term =
        SMALL_REDIRECTION_PREFIX + SerializedRedirectionItem::TypeName(row->RedirectionType());
    switch (row->RedirectionType()) {
        case Kind::Trophies:
        case Kind::FeatureLocked:
            // For these two types the target id itself is the sentence's parameter.
            return Localize::TranslateSingleXParam(term, row->TargetId());
        case Kind::League:
            return LeagueText(term, row->TargetId());
        default:
            return Localize::Translate(term);
    }
}

QUORVANE_SMALL_REDIRECTION_TEXT("redirections", &SmallRedirectionTextHandler::GetSmallRedirectionText);

}  // namespace game::shell
