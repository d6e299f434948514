#pragma once

#include <string>

namespace game::shell {

/// Says in one short sentence where a resource is found ("At 500 trophies", "In events"), from
/// its first place in the redirection table, for screens that have no room for the popup. An
/// event or daily-race place wins over the others, since it is the quickest way to the item.
/// Stateless; main thread only.
class SmallRedirectionTextHandler {
public:
    static constexpr const char* SMALL_REDIRECTION_PREFIX = "SMALL_REDIRECTION_";
    /// The named parameter of the league sentence.
    static constexpr const char* PLACEHOLDER_LEAGUE = "LEAGUE";

    /// The sentence for the resource; empty when the table has no place for it or names a
    /// league the trophy road lacks. Requirements of the rows play no part.
    static std::string GetSmallRedirectionText(const std::string& resourceId);
};

}  // namespace game::shell
