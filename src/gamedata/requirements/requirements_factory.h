#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/ordered_map.h"
#include "gamedata/data_class_generator.h"
#include "gamedata/requirements/requirement.h"

namespace pellwick::data::date {
class OnlineDateService;
class LocalDateService;
}  // namespace pellwick::data::date
namespace pellwick::data::inventory {
class PlayerInventoryService;
}
namespace pellwick::analytics::tracking {
class SessionTrackerService;
}

namespace game::gamedata {

class RequirementConfig;

/// Turns every REQUIREMENTS row into its kind at start and answers whether a requirement id
/// holds. An id without rows, or an empty id, holds. Kinds are shared: callers get lists that
/// the factory keeps. Main thread only; evaluations never interleave.
class RequirementsFactory : public DataClassGenerator {
public:
    static constexpr const char* TROPHIES_RESOURCE_ID = "currency_trophies";

    /// Builds the kinds of the game data's rows (which hold the live rows), then of the news
    /// section's.
    void Initialize() override;
    /// The same from given configurations, in order.
    void Initialize(const std::vector<const RequirementConfig*>& configs);

    /// The kind of one row; an unknown type string gives an always-true kind.
    static std::shared_ptr<IRequirement> GetRequirement(const SerializedRequirementItem& row);
    /// The id's kinds, or the shared always-true list for an empty id or one without rows.
    const RequirementList& GetRequirement(const std::optional<std::string>& requirementId) const;
    bool TryGetRequirements(const std::string& requirementId,
                            const RequirementList*& requirements) const;
    /// The kinds of the list that are of kind T, in order; true when there is one.
    template <class T>
    static bool TryGetRequirements(const RequirementList& requirements,
                                   std::vector<std::shared_ptr<T>>& found) {
        found.clear();
        for (const auto& requirement : requirements) {
            if (auto kind = std::dynamic_pointer_cast<T>(requirement))
                found.push_back(std::move(kind));
        }
        return !found.empty();
    }

    /// Every kind holds. A payload is handed to each payload kind for this evaluation only.
    bool IsValid(const RequirementList& requirements, const std::any& payload = {});
    bool IsValid(const std::optional<std::string>& requirementId, const std::any& payload = {});
    /// Whether the requirement would hold with that many trophies.
    bool IsValidOverrideTrophies(const std::optional<std::string>& requirementId, int32_t trophies);

    /// The factory of the loaded game: the registered one, or null.
    static std::shared_ptr<RequirementsFactory> Current();

    // What the kinds read. Each resolves on first use and answers null while it is missing.
    pellwick::data::date::OnlineDateService* OnlineDateService();
    pellwick::data::date::LocalDateService* LocalDateService();
    pellwick::analytics::tracking::SessionTrackerService* SessionTracker();
    pellwick::data::inventory::PlayerInventoryService* PlayerInventory();
    /// The quantity the player holds of a resource id; 0 without an inventory.
    int32_t GetQuantity(const std::string& resourceId);
    /// The trophies held now and the most ever held.
    int32_t Trophies();
    int32_t MaxTrophies();

    /// What the currency that counts the trophies answers: the count now and the most ever held.
    struct TrophyCount {
        int32_t current = 0;
        int32_t best = 0;
    };
    /// None while the currency is not there (tools and tests without the currency manager),
    /// when the factory reads the trophy currency's own store instead.
    using TrophyCounter = std::optional<TrophyCount> (*)();
    /// The inventory's currencies, which own that currency, install the counter from their own
    /// source while the program starts; a second install stops the program with an error.
    static bool InstallTrophyCounter(TrophyCounter counter);
    /// The installed counter's answer; none without one.
    static std::optional<TrophyCount> CountedTrophies();

    /// Guards a check that may lead back to itself ("Is Loot Pool Valid" inside that pool's own
    /// requirement): true when the check of `kind` for `id` is already under way, which is then
    /// logged. The key is the pair itself, so that a check that runs every frame builds no text.
    bool IsReentered(std::string_view kind, std::string_view id) const;
    /// Marks the check of `kind` for `id` as under way while it lives; both texts must outlive it.
    class CheckScope {
    public:
        CheckScope(RequirementsFactory& factory, std::string_view kind, std::string_view id);
        ~CheckScope();
        CheckScope(const CheckScope&) = delete;
        CheckScope& operator=(const CheckScope&) = delete;

    private:
        RequirementsFactory& _factory;
    };

    const engine::OrderedMap<std::string, RequirementList>& Requirements() const {
        return _requirements;
    }

private:
    engine::OrderedMap<std::string, RequirementList> _requirements;
    // The checks under way, innermost last; its room is kept, so that a check allocates only
    // when it nests deeper than any before it.
    std::vector<std::pair<std::string_view, std::string_view>> _checking;
};

}  // namespace game::gamedata
